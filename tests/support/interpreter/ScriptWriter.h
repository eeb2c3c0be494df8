// Fixture event scripts written block by block: heads raise the indent, else and case markers close one
// body and open the next, end markers close the block; every body ends with its blank line as the
// editor writes it, and the script with its end line.
#pragma once

#include "data/LD_Event.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lumina::test {

class TScriptWriter {
public:
    // A line at the current indent.
    TScriptWriter& Add(int32_t code, std::initializer_list<int32_t> args = {}, std::string_view text = {});
    // A line at an explicit indent (broken scripts).
    TScriptWriter& AddAt(int32_t code, int32_t indent, std::initializer_list<int32_t> args = {});
    // A block head; the lines after it are its body, one indent deeper.
    TScriptWriter& Begin(int32_t code, std::initializer_list<int32_t> args = {}, std::string_view text = {});
    // Ends the current body and starts the next one under a marker at the head's indent (else, case).
    TScriptWriter& Next(int32_t code, std::initializer_list<int32_t> args = {}, std::string_view text = {});
    // Ends the current body and the block with its end marker at the head's indent.
    TScriptWriter& End(int32_t code);

    // Common shapes.
    TScriptWriter& If(std::initializer_list<int32_t> condition) { return Begin(12010, condition); }
    TScriptWriter& Else() { return Next(22010); }
    TScriptWriter& EndIf() { return End(22011); }
    TScriptWriter& Loop() { return Begin(12210); }
    TScriptWriter& EndLoop() { return End(22210); }
    TScriptWriter& Break() { return Add(12220); }
    TScriptWriter& Label(int32_t n) { return Add(12110, {n}); }
    TScriptWriter& Jump(int32_t n) { return Add(12120, {n}); }
    TScriptWriter& Switch(int32_t n, bool on) { return Add(10210, {0, n, 0, on ? 0 : 1}); }
    // Variable n (op 0 set, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder) by a constant.
    TScriptWriter& Var(int32_t n, int32_t op, int32_t value) { return Add(10220, {0, n, 0, op, 0, value}); }
    TScriptWriter& Wait(int32_t tenths) { return Add(11410, {tenths}); }
    TScriptWriter& CallCommon(int32_t id) { return Add(12330, {0, id}); }

    int32_t Indent() const { return indent_; }
    // The lines with the end line (code 0, indent 0) appended; the blocks must all be closed.
    TLcfEventScriptList Finish() const;
    // The same, packed.
    std::vector<uint8_t> FinishBytes() const;

private:
    struct TLine {
        int32_t Code;
        int32_t Indent;
        std::string Text;
        std::vector<int32_t> Args;
    };
    std::vector<TLine> lines_;
    int32_t indent_ = 0;
};

}  // namespace lumina::test
