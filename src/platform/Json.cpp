// JSON writer for the state dump.
#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace lumina {

// Builds JSON text in out_ as calls arrive, with needComma_ as the only state. Each value calls
// Separate, which writes a comma after an earlier sibling. Begin calls and Key clear the flag, so
// the first member and a key's value get no comma, and End calls set it again. Example:
// BeginObject, Key("a"), Value(1), Key("b"), Value(2), EndObject gives {"a":1,"b":2}. Nesting is
// not checked, so the caller must pair the calls.
void TJsonWriter::Separate()
{
    if (needComma_) out_ += ',';
    needComma_ = true;
}

TJsonWriter& TJsonWriter::BeginObject()
{
    Separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

TJsonWriter& TJsonWriter::EndObject()
{
    out_ += '}';
    needComma_ = true;
    return *this;
}

TJsonWriter& TJsonWriter::BeginArray()
{
    Separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

TJsonWriter& TJsonWriter::EndArray()
{
    out_ += ']';
    needComma_ = true;
    return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view key)
{
    Value(key);
    out_ += ':';
    needComma_ = false;
    return *this;
}

TJsonWriter& TJsonWriter::Value(int64_t v)
{
    Separate();
    out_ += std::to_string(v);
    return *this;
}

TJsonWriter& TJsonWriter::Value(double v)
{
    if (!std::isfinite(v)) return Null();
    Separate();
    char text[32];
    // 32 characters hold the longest shortest form of any finite double.
    const auto result = std::to_chars(text, text + sizeof text, v);
    out_.append(text, result.ptr);
    return *this;
}

TJsonWriter& TJsonWriter::Value(bool v)
{
    Separate();
    out_ += v ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::Null()
{
    Separate();
    out_ += "null";
    return *this;
}

TJsonWriter& TJsonWriter::Value(std::string_view utf8)
{
    Separate();
    out_ += '"';
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else {
                out_ += ch;
            }
        }
    }
    out_ += '"';
    return *this;
}

}  // namespace lumina
