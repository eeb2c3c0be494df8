// Map events: scripts and their packed form, page conditions, pages and events.
#include "data/LD_Event.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace lumina {

namespace {

// Pools are addressed with 32-bit offsets.
constexpr size_t kMaxPool = std::numeric_limits<uint32_t>::max();

}  // namespace

// ---- TLcfEventScriptLine ----

int32_t TLcfEventScriptLine::Code() const { return list_->lines_[static_cast<size_t>(index_)].Code; }

int32_t TLcfEventScriptLine::Indent() const { return list_->lines_[static_cast<size_t>(index_)].Indent; }

std::string_view TLcfEventScriptLine::Text() const
{
    const auto& e = list_->lines_[static_cast<size_t>(index_)];
    // Offset and length come from the entry that Add or Decode recorded, so the view covers only
    // this line's part of the shared text pool.
    return std::string_view(list_->texts_).substr(e.TextOffset, e.TextLength);
}

int TLcfEventScriptLine::ArgCount() const
{
    return static_cast<int>(list_->lines_[static_cast<size_t>(index_)].ArgCount);
}

std::span<const int32_t> TLcfEventScriptLine::Args() const
{
    const auto& e = list_->lines_[static_cast<size_t>(index_)];
    // The span points into the shared pool, so adding lines, which may reallocate args_, leaves it
    // dangling.
    return std::span<const int32_t>(list_->args_).subspan(e.ArgOffset, e.ArgCount);
}

int32_t TLcfEventScriptLine::Arg(int i) const
{
    const auto& e = list_->lines_[static_cast<size_t>(index_)];
    // The sign is checked before the unsigned comparison. Any index outside 0..ArgCount()-1 yields
    // 0 rather than throwing.
    return i >= 0 && static_cast<uint32_t>(i) < e.ArgCount ? list_->args_[e.ArgOffset + static_cast<size_t>(i)] : 0;
}

// ---- TLcfEventScriptList ----

TLcfEventScriptLine TLcfEventScriptList::Line(int index) const
{
    // This is the only bounds check: TLcfEventScriptLine indexes lines_ without checking.
    if (index < 0 || index >= Count()) throw std::out_of_range("script line index out of range");
    return TLcfEventScriptLine(this, index);
}

void TLcfEventScriptList::Clear()
{
    lines_.clear();
    texts_.clear();
    args_.clear();
}

void TLcfEventScriptList::Add(int32_t code, int32_t indent, std::string_view text, std::span<const int32_t> args)
{
    // Written as a subtraction so the comparison cannot overflow. It keeps every pool offset and
    // length within 32 bits, so the casts below do not truncate.
    if (text.size() > kMaxPool - texts_.size() || args.size() > kMaxPool - args_.size())
        throw std::length_error("script too large");
    // Each offset is the pool's size before this line's data is appended, so the entry points at
    // exactly what is appended next.
    lines_.push_back({code, indent, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()),
                      static_cast<uint32_t>(args_.size()), static_cast<uint32_t>(args.size())});
    texts_.append(text);
    args_.insert(args_.end(), args.begin(), args.end());
}

void TLcfEventScriptList::SetArg(int line, int i, int32_t value)
{
    // A bad line or argument index is ignored without any error.
    if (line < 0 || line >= Count()) return;
    const TEntry& e = lines_[static_cast<size_t>(line)];
    if (i >= 0 && static_cast<uint32_t>(i) < e.ArgCount) args_[e.ArgOffset + static_cast<size_t>(i)] = value;
}

void TLcfEventScriptList::Decode(std::span<const uint8_t> bytes)
{
    // Clearing first means that after a throw the list holds only the lines decoded before the
    // error.
    Clear();
    // Rejects blocks whose offsets could not fit the 32-bit fields.
    if (bytes.size() > kMaxPool) throw EDecodeError();
    // Sized for a typical script (a line of about a dozen bytes, a third of them text or arguments)
    // so that most scripts decode without growing a pool; never more than the block could fill.
    lines_.reserve(bytes.size() / 12 + 1);
    // For example, a 1200-byte block reserves 101 lines and 400 bytes of text and arguments.
    texts_.reserve(bytes.size() / 3);
    args_.reserve(bytes.size() / 3);
    for (TBerReader reader(bytes); !reader.AtEnd();) {
        TEntry e;
        e.Code = reader.Integer();
        e.Indent = reader.Integer();
        // The text is a view into bytes; it is copied into the pool on the next lines.
        const std::string_view text = reader.Text();
        e.TextOffset = static_cast<uint32_t>(texts_.size());
        e.TextLength = static_cast<uint32_t>(text.size());
        texts_.append(text);
        const int32_t count = reader.Integer();
        // Every argument takes at least one byte.
        if (count < 0 || static_cast<size_t>(count) > reader.Remaining()) throw EDecodeError();
        e.ArgOffset = static_cast<uint32_t>(args_.size());
        e.ArgCount = static_cast<uint32_t>(count);
        for (int32_t i = 0; i < count; ++i) args_.push_back(reader.Integer());
        lines_.push_back(e);
    }
}

void TLcfEventScriptList::Encode(std::vector<uint8_t>& bytes) const
{
    // Cleared first, so bytes holds only this script afterward.
    bytes.clear();
    // The estimate allows about two bytes per argument and four per line for code, indent, text
    // length and count.
    bytes.reserve(texts_.size() + args_.size() * 2 + lines_.size() * 4);
    for (const TEntry& e : lines_) {
        AppendBerInteger(bytes, e.Code);
        AppendBerInteger(bytes, e.Indent);
        AppendBerString(bytes, std::string_view(texts_).substr(e.TextOffset, e.TextLength));
        AppendBerInteger(bytes, static_cast<int32_t>(e.ArgCount));
        for (uint32_t i = 0; i < e.ArgCount; ++i) AppendBerInteger(bytes, args_[e.ArgOffset + i]);
    }
}

// Compares line contents, not pool layout. Lists built by Add and by Decode with the same lines
// are equal.
bool TLcfEventScriptList::operator==(const TLcfEventScriptList& other) const
{
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i) {
        const TLcfEventScriptLine a = Line(i), b = other.Line(i);
        if (a.Code() != b.Code() || a.Indent() != b.Indent() || a.Text() != b.Text()) return false;
        const auto x = a.Args(), y = b.Args();
        // The four-iterator form also returns false when the argument counts differ.
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end())) return false;
    }
    return true;
}

// ---- TLcfBaseEventPageItem ----

void TLcfBaseEventPageItem::Clear()
{
    TCatalogItem::Clear();
    // Drops the packed bytes along with the lines.
    ScriptData.clear();
    Script.Clear();
    Script.Add(0, 0, "");
}

void TLcfBaseEventPageItem::SaveToStream(TStream& stream) const
{
    // Packs the current Script into ScriptData before the chunks are written, so SaveScriptCount
    // and SaveScriptBlock see up-to-date bytes. This is why ScriptData is mutable.
    EncodeScript();
    TCatalogItem::SaveToStream(stream);
}

void TLcfBaseEventPageItem::DecodeScript() { Script.Decode(ScriptData); }

void TLcfBaseEventPageItem::EncodeScript() const { Script.Encode(ScriptData); }

// The repeated length is not used; the block chunk is decoded on its own.
void TLcfBaseEventPageItem::LoadScriptCount(TStream&, int32_t) {}

bool TLcfBaseEventPageItem::SaveScriptCount(TStream& body) const
{
    // Returns false, writing nothing, only when there are no packed bytes.
    if (ScriptData.empty()) return false;
    WriteBerInteger(body, static_cast<int32_t>(ScriptData.size()));
    return true;
}

void TLcfBaseEventPageItem::LoadScriptBlock(TStream& stream, int32_t length)
{
    std::vector<uint8_t> scratch;
    // scratch may back the view, so it must outlive the Decode call. ScriptData is left untouched
    // here.
    Script.Decode(stream.ReadView(static_cast<size_t>(length), scratch));
}

bool TLcfBaseEventPageItem::SaveScriptBlock(TStream& body) const
{
    // Writes the block even when it is empty and returns true every time.
    body.WriteBuffer(ScriptData);
    return true;
}

// ---- TLcfEventCondition ----

const TCatalogLayout& TLcfEventCondition::Layout() const
{
    using T = TLcfEventCondition;
    // Condition bits travel as one raw block in chunk 1. The other defaults match the field
    // initialisers in the class.
    static const TCatalogLayout layout{
        Chunk<&T::ConditionFlags>(1).SetBlock(),
        Chunk<&T::SwitchAID>(2).SetInteger(1),
        Chunk<&T::SwitchBID>(3).SetInteger(1),
        Chunk<&T::VariableID>(4).SetInteger(1),
        Chunk<&T::VariableValue>(5).SetInteger(0),
        Chunk<&T::ItemID>(6).SetInteger(1),
        Chunk<&T::ActorID>(7).SetInteger(1),
        Chunk<&T::Timer1Seconds>(8).SetInteger(0),
        Chunk<&T::Timer2Seconds>(9).SetInteger(0),
        Chunk<&T::VariableCompare>(10).SetInteger(1),
    };
    return layout;
}

// ---- TLcfEventPageItem ----

void TLcfEventPageItem::Clear()
{
    TLcfBaseEventPageItem::Clear();
    // Direction is set after the base Clear, which resets the script.
    Direction = 2;
}

const TCatalogLayout& TLcfEventPageItem::Layout() const
{
    using T = TLcfEventPageItem;
    // Chunk 2 nests the whole condition record, and chunks 51 and 52 carry the script's byte count
    // and block.
    static const TCatalogLayout layout{
        Chunk<&T::Condition>(2).SetBlock(),
        Chunk<&T::CharSetName>(21).SetString(true),
        Chunk<&T::CharSetIndex>(22).SetInteger(0),
        Chunk<&T::Direction>(23).SetBlock(),
        Chunk<&T::Pattern>(24).SetInteger(1),
        Chunk<&T::SemiTransparent>(25).SetBlock(),
        Chunk<&T::MoveType>(31).SetBlock(),
        Chunk<&T::MoveFrequency>(32).SetInteger(3),
        Chunk<&T::Trigger>(33).SetBlock(),
        Chunk<&T::Layer>(34).SetBlock(),
        Chunk<&T::OverlapForbidden>(35).SetBlock(),
        Chunk<&T::AnimationType>(36).SetBlock(),
        Chunk<&T::MoveSpeed>(37).SetInteger(3),
        Chunk<&T::MoveRoute>(41).SetBlock(),
        CustomChunk<&T::LoadScriptCount, &T::SaveScriptCount>(51),
        CustomChunk<&T::LoadScriptBlock, &T::SaveScriptBlock>(52),
    };
    return layout;
}

// ---- TLcfEventItem ----

void TLcfEventItem::Clear()
{
    TCatalogItem::Clear();
    // A cleared event keeps exactly one page.
    Pages.SetCount(1);
}

const TCatalogLayout& TLcfEventItem::Layout() const
{
    using T = TLcfEventItem;
    static const TCatalogLayout layout{
        Chunk<&T::Name>(1).SetString(true),
        Chunk<&T::X>(2).SetInteger(0),
        Chunk<&T::Y>(3).SetInteger(0),
        Chunk<&T::Pages>(5).SetBlock(),
    };
    return layout;
}

}  // namespace lumina
