// Fixture event scripts written block by block.
#include "support/interpreter/ScriptWriter.h"

#include <stdexcept>

namespace lumina::test {

TScriptWriter& TScriptWriter::Add(int32_t code, std::initializer_list<int32_t> args, std::string_view text)
{
    // The text is copied into the line, since the string_view need not outlive the call.
    lines_.push_back({code, indent_, std::string(text), std::vector<int32_t>(args)});
    return *this;
}

TScriptWriter& TScriptWriter::AddAt(int32_t code, int32_t indent, std::initializer_list<int32_t> args)
{
    // Leaves indent_ unchanged, so later lines return to the tracked indent.
    lines_.push_back({code, indent, {}, std::vector<int32_t>(args)});
    return *this;
}

TScriptWriter& TScriptWriter::Begin(int32_t code, std::initializer_list<int32_t> args, std::string_view text)
{
    Add(code, args, text);
    ++indent_;
    return *this;
}

// Trace: If at indent 0 puts the head at 0 and the body at 1. Else writes code 10 at 1, the marker
// at 0, then raises back to 1 for the next body.
TScriptWriter& TScriptWriter::Next(int32_t code, std::initializer_list<int32_t> args, std::string_view text)
{
    if (indent_ == 0) throw std::logic_error("script writer: a marker outside any block");
    Add(10);
    --indent_;
    Add(code, args, text);
    ++indent_;
    return *this;
}

// The body's code 10 line goes first, then the end marker at the head's indent.
TScriptWriter& TScriptWriter::End(int32_t code)
{
    if (indent_ == 0) throw std::logic_error("script writer: an end outside any block");
    Add(10);
    --indent_;
    return Add(code);
}

// lines_ is left as it is, so each call builds a fresh script with its own end line.
TLcfEventScriptList TScriptWriter::Finish() const
{
    if (indent_ != 0) throw std::logic_error("script writer: a block is not closed");
    TLcfEventScriptList script;
    for (const TLine& line : lines_) script.Add(line.Code, line.Indent, line.Text, line.Args);
    script.Add(0, 0, {});
    return script;
}

std::vector<uint8_t> TScriptWriter::FinishBytes() const
{
    std::vector<uint8_t> bytes;
    // Packed with the list's own Encode.
    Finish().Encode(bytes);
    return bytes;
}

}  // namespace lumina::test
