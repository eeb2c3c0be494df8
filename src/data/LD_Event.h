// Map events: event scripts (command lines and their packed form), the base of every record that
// carries a script, page conditions, pages and the event list of a map.
#pragma once

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

class TLcfEventScriptList;

// One command line of a script, as a view into its list (valid while the list is unchanged).
class TLcfEventScriptLine {
public:
    int32_t Code() const;
    int32_t Indent() const;
    std::string_view Text() const;
    int ArgCount() const;
    std::span<const int32_t> Args() const;
    // Argument i, or 0 when i is not below the count.
    int32_t Arg(int i) const;

private:
    friend class TLcfEventScriptList;
    TLcfEventScriptLine(const TLcfEventScriptList* list, int index) : list_(list), index_(index) {}
    const TLcfEventScriptList* list_;
    int index_;
};

// The command lines of a script in order. Texts and arguments of all lines share two pools, so a
// script of thousands of lines costs a few allocations and copies as three blocks.
class TLcfEventScriptList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    // Line `index` (0-based); std::out_of_range outside 0..Count()-1.
    TLcfEventScriptLine Line(int index) const;
    TLcfEventScriptLine operator[](int index) const { return Line(index); }

    void Clear();
    void Add(int32_t code, int32_t indent, std::string_view text, std::span<const int32_t> args = {});
    // Changes argument i of a line when i is below the line's count; otherwise nothing.
    void SetArg(int line, int i, int32_t value);

    // Replaces the lines with those packed in `bytes`, read to the end of the block. A text length or
    // argument count beyond the bytes left, or bytes that end inside a line, raise EDecodeError.
    void Decode(std::span<const uint8_t> bytes);
    // The packed form: per line code, indent, text (BER length and bytes), argument count, arguments.
    void Encode(std::vector<uint8_t>& bytes) const;

    bool operator==(const TLcfEventScriptList& other) const;

private:
    friend class TLcfEventScriptLine;
    struct TEntry {
        int32_t Code;
        int32_t Indent;
        uint32_t TextOffset;
        uint32_t TextLength;
        uint32_t ArgOffset;
        uint32_t ArgCount;
    };
    std::vector<TEntry> lines_;
    std::string texts_;
    std::vector<int32_t> args_;
};

// What every record with a script shares (map event pages, common events, battle event pages):
// the script and its packed form, which the subclass places in two chunks (byte count, block). The
// block is decoded straight from the file as it is read, whatever the count chunk says; a block
// whose bytes end inside a line raises EDecodeError, which fails the whole file.
class TLcfBaseEventPageItem : public TCatalogItem {
public:
    // The script of one line of code 0.
    void Clear() override;
    void SaveToStream(TStream& stream) const override;

    // ScriptData into Script; EDecodeError when the bytes end inside a line.
    void DecodeScript();
    void EncodeScript() const;

    TLcfEventScriptList Script;
    // The packed script as last written (or as given to DecodeScript); empty after reading.
    mutable std::vector<uint8_t> ScriptData;

protected:
    explicit TLcfBaseEventPageItem(int32_t id) : TCatalogItem(id) {}
    // The count chunk repeats the block's length; it is written from the block and not used on reading.
    void LoadScriptCount(TStream& stream, int32_t length);
    bool SaveScriptCount(TStream& body) const;
    void LoadScriptBlock(TStream& stream, int32_t length);
    bool SaveScriptBlock(TStream& body) const;
};

// Bits of TLcfEventCondition::ConditionFlags.
enum TEventConditionFlag : uint8_t {
    ecSwitchA = 1,
    ecSwitchB = 2,
    ecVariable = 4,
    ecItem = 8,
    ecActor = 16,
    ecTimer1 = 32,
    ecTimer2 = 64,
};

// When a page is active: every condition whose bit is set must hold.
class TLcfEventCondition : public TCatalogBaseItem {
public:
    TLcfEventCondition() { Clear(); }
    const TCatalogLayout& Layout() const override;

    uint8_t ConditionFlags = 0;
    int32_t SwitchAID = 1;
    int32_t SwitchBID = 1;
    int32_t VariableID = 1;
    int32_t VariableValue = 0;
    int32_t ItemID = 1;
    int32_t ActorID = 1;  // a record without the chunk reads 1, and 1 is left out on writing
    int32_t Timer1Seconds = 0;
    int32_t Timer2Seconds = 0;
    int32_t VariableCompare = 1;  // 0 =, 1 >=, 2 <=, 3 >, 4 <, 5 !=
};

// A page of a map event: condition, look, movement, trigger and script.
class TLcfEventPageItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfEventPageItem(int32_t id = 0) : TLcfBaseEventPageItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    TLcfEventCondition Condition;
    std::string CharSetName;  // empty: the page shows an upper-layer tile
    int32_t CharSetIndex = 0;
    uint8_t Direction = 2;
    int32_t Pattern = 1;
    uint8_t SemiTransparent = 0;
    uint8_t MoveType = 0;
    int32_t MoveFrequency = 3;
    uint8_t Trigger = 0;
    uint8_t Layer = 0;
    uint8_t OverlapForbidden = 0;
    uint8_t AnimationType = 0;
    int32_t MoveSpeed = 3;
    TLcfMoveRoute MoveRoute;
};

inline constexpr char kInvalidEventPage[] = "Pagina dell'azione invalida";
inline constexpr char kInvalidEvent[] = "Azione invalida.";

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
public:
    TLcfEventPage() : TCatalogOf(kInvalidEventPage) {}
};

// A map event: its name, starting tile and pages.
class TLcfEventItem : public TCatalogItem {
public:
    explicit TLcfEventItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    int32_t X = 0;
    int32_t Y = 0;
    TLcfEventPage Pages;
};

class TLcfEvent : public TCatalogOf<TLcfEventItem> {
public:
    TLcfEvent() : TCatalogOf(kInvalidEvent) {}
};

}  // namespace lumina
