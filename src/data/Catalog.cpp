// Chunked records and numbered lists: reading, writing, defaults, list operations and the clipboard block.
#include "data/Catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace lumina {

// Fixed blocks, dynamic blocks and floats are copied between file bytes and memory unchanged, so
// their values only read back the same on a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "raw blocks are stored little-endian and copied as they are");

namespace {

// Pasting into a list stops before any ID above this.
constexpr int32_t kMaxPastedID = 5000;

// Thrown while building a layout, as a logic error carrying the chunk's description.
[[noreturn]] void LayoutError(const std::string& what) { throw std::logic_error("catalog layout: " + what); }

// The end of a chunk body of `length` bytes starting here; a negative length or one past the
// readable bytes is a read error.
int64_t ChunkEnd(TStream& stream, int32_t length)
{
    // Also keeps a later seek to the end inside the readable bytes, since the end is never past
    // them.
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    return stream.Position() + length;
}

// Reads a nested object within its chunk. An inner chunk or list that needs more bytes than the chunk
// holds is a read error of the whole load, not the end of the nested object.
void ReadNested(TStream& stream, int64_t end, TCatalogObject& object)
{
    TStreamBound bound(stream, end);
    object.LoadFromStream(stream);
}

// The current element count of a count chunk: the shortest of the vectors it counts.
int32_t CountOf(const TCatalogVarData& d, TCatalogBaseItem& record)
{
    // The first counted vector seeds the minimum, so a count chunk is expected to count at least
    // one vector; sizes 5 and 3 give 3.
    size_t n = d.Counted[0].Ops->VectorSize(d.Counted[0].Data(record));
    for (int i = 1; i < d.CountedCount; ++i)
        n = std::min(n, d.Counted[static_cast<size_t>(i)].Ops->VectorSize(d.Counted[static_cast<size_t>(i)].Data(record)));
    // Sizes beyond the 32-bit range are written as the 32-bit maximum.
    return static_cast<int32_t>(std::min<size_t>(n, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

// After a record was read: every counted vector is cut to its count (the smaller of the two wins).
void ApplyCounts(const TCatalogLayout& layout, TCatalogBaseItem& record, const int32_t* counts)
{
    if (layout.CountSlots() == 0) return;
    for (const TCatalogVarData& d : layout.Chunks()) {
        if (d.Kind != vkCount) continue;
        // A negative count acts as 0. Vectors are only shortened: count 2 cuts a vector of 5 to 2
        // but leaves a vector of 1 alone.
        const size_t n = static_cast<size_t>(std::max(0, counts[d.CountSlot]));
        for (int i = 0; i < d.CountedCount; ++i) {
            const TCatalogCounted& c = d.Counted[static_cast<size_t>(i)];
            void* vector = c.Data(record);
            if (c.Ops->VectorSize(vector) > n) c.Ops->VectorResize(vector, n);
        }
    }
}

// The caller seeks to the chunk's end afterwards, so a body that is ignored or only partly read is
// still passed over.
void ReadChunkBody(const TCatalogVarData& d, TCatalogBaseItem& record, TStream& stream, int32_t length,
                   int64_t end, int32_t* counts)
{
    switch (d.Kind) {
    case vkInteger: {
        int32_t value = 0;
        // An integer that does not fit the chunk's length leaves the field at its cleared default.
        if (ReadBerIntegerWithin(stream, length, value)) d.Ops->SetInt(d.Address(record), value);
        break;
    }
    case vkCount: {
        int32_t value = 0;
        // Counts are held in their slots and applied only once the whole record is read, since a
        // count may arrive before or after its vectors.
        if (ReadBerIntegerWithin(stream, length, value)) counts[d.CountSlot] = value;
        break;
    }
    case vkBlock:
        // A fixed block whose length differs from the field's size is ignored and the field keeps
        // its cleared bytes.
        if (length == d.Size) stream.ReadBuffer(d.Address(record), static_cast<size_t>(length));
        break;
    case vkDynBlock: {
        void* vector = d.Address(record);
        // Bytes past the last whole element are dropped: a length of 10 with 4-byte elements reads
        // 2 elements, 8 bytes, and the caller skips the other 2.
        const size_t elements = static_cast<size_t>(length) / d.Ops->ElementSize;
        d.Ops->VectorResize(vector, elements);
        if (elements) stream.ReadBuffer(d.Ops->VectorData(vector), elements * d.Ops->ElementSize);
        break;
    }
    case vkString: {
        auto& text = *static_cast<std::string*>(d.Address(record));
        // The string takes the body's raw bytes, embedded zeros included.
        text.resize(static_cast<size_t>(length));
        stream.ReadBuffer(text.data(), text.size());
        break;
    }
    case vkRecord:
    case vkList:
        ReadNested(stream, end, *d.Ops->AsObject(d.Address(record)));
        break;
    case vkBoolean:
        // Any nonzero byte is true; a boolean chunk of another length is ignored.
        if (length == 1) *static_cast<bool*>(d.Address(record)) = stream.ReadByte() != 0;
        break;
    case vkFloat:
        // Only an 8-byte body is taken, copied into the double unchanged.
        if (length == 8) {
            uint8_t bytes[8];
            stream.ReadBuffer(bytes, 8);
            std::memcpy(d.Address(record), bytes, 8);
        }
        break;
    case vkCustom: {
        // The bound stops a custom reader from reading past its chunk.
        TStreamBound bound(stream, end);
        d.Ops->LoadCustom(record, stream, length);
        break;
    }
    case vkNone:
        break;
    }
}

void WriteBody(TStream& stream, int32_t id, const void* data, size_t size)
{
    // The body's length must fit the 32-bit length field that precedes it.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw EWriteError("Chunk too large to write");
    WriteBerInteger(stream, id);
    WriteBerInteger(stream, static_cast<int32_t>(size));
    stream.Write(data, size);
}

void WriteChunk(const TCatalogVarData& d, TCatalogBaseItem& record, TStream& stream)
{
    switch (d.Kind) {
    case vkInteger: {
        const int32_t value = d.Ops->GetInt(d.Address(record));
        // An integer equal to its default is left out unless the chunk is marked Always; reading
        // restores it from the cleared default, so the value survives a round trip.
        if (!d.Always && value == d.DefaultInt) return;
        WriteBerInteger(stream, d.Id);
        WriteBerInteger(stream, value, true);
        return;
    }
    case vkCount: {
        const int32_t value = CountOf(d, record);
        if (!d.Always && value == d.DefaultInt) return;
        WriteBerInteger(stream, d.Id);
        WriteBerInteger(stream, value, true);
        return;
    }
    case vkBlock:
        // Fixed blocks are written every time, at their full size.
        WriteBody(stream, d.Id, d.Address(record), static_cast<size_t>(d.Size));
        return;
    case vkDynBlock: {
        void* vector = d.Address(record);
        size_t elements = d.Ops->VectorSize(vector);
        // Never more entries than the count chunk says, so that the file reads back the same.
        if (d.CountIndex >= 0)
            elements = std::min(elements, static_cast<size_t>(CountOf(record.Layout().Chunks()[static_cast<size_t>(d.CountIndex)], record)));
        const size_t bytes = elements * d.Ops->ElementSize;
        // An empty vector is written as a chunk of length 0 with no data pointer.
        WriteBody(stream, d.Id, elements ? d.Ops->VectorData(vector) : nullptr, bytes);
        return;
    }
    case vkString: {
        const auto& text = *static_cast<const std::string*>(d.Address(record));
        // An empty string is still written unless the chunk omits empties.
        if (text.empty() && d.OmitEmpty) return;
        WriteBody(stream, d.Id, text.data(), text.size());
        return;
    }
    case vkRecord:
    case vkList: {
        // Nested objects go to a scratch stream first because their length must precede their
        // bytes.
        TMemoryStream scratch;
        d.Ops->AsObject(d.Address(record))->SaveToStream(scratch);
        WriteBody(stream, d.Id, scratch.Bytes().data(), scratch.Bytes().size());
        return;
    }
    case vkBoolean: {
        const bool value = *static_cast<const bool*>(d.Address(record));
        // A boolean equal to its default is left out; the chunk, when written, is one byte, 1 or
        // 0.
        if (static_cast<uint8_t>(value) == d.DefaultBool) return;
        const uint8_t byte = value ? 1 : 0;
        WriteBody(stream, d.Id, &byte, 1);
        return;
    }
    case vkFloat: {
        const double value = *static_cast<const double*>(d.Address(record));
        // The exact comparison omits only a value identical to the default.
        if (value == d.DefaultFloat) return;
        WriteBody(stream, d.Id, &value, 8);
        return;
    }
    case vkCustom: {
        TMemoryStream scratch;
        // A custom saver that returns false writes no chunk at all.
        if (!d.Ops->SaveCustom(record, scratch)) return;
        WriteBody(stream, d.Id, scratch.Bytes().data(), scratch.Bytes().size());
        return;
    }
    case vkNone:
        return;
    }
}

// Count and custom chunks are left as they are here; a count's vectors are cleared through their
// own dynamic-block entries.
void ClearField(const TCatalogVarData& d, TCatalogBaseItem& record)
{
    switch (d.Kind) {
    case vkInteger:
        d.Ops->SetInt(d.Address(record), d.DefaultInt);
        break;
    case vkBoolean:
        *static_cast<bool*>(d.Address(record)) = d.DefaultBool != 0;
        break;
    case vkFloat:
        *static_cast<double*>(d.Address(record)) = d.DefaultFloat;
        break;
    case vkString:
        static_cast<std::string*>(d.Address(record))->clear();
        break;
    case vkBlock:
        std::memset(d.Address(record), 0, static_cast<size_t>(d.Size));
        break;
    case vkDynBlock:
        d.Ops->VectorResize(d.Address(record), 0);
        break;
    case vkRecord:
    case vkList:
        d.Ops->AsObject(d.Address(record))->Clear();
        break;
    case vkCount:
    case vkCustom:
    case vkNone:
        break;
    }
}

// Little-endian 32-bit values of the clipboard block header.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    // Byte i takes bits 8i to 8i + 7: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(std::span<const uint8_t> in, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

// An 8-byte header, the payload size then the item count, precedes the payload: 20 payload bytes
// give a 28-byte block.
std::vector<uint8_t> MakeBlock(std::span<const uint8_t> bytes, uint32_t count)
{
    std::vector<uint8_t> block(8 + bytes.size());
    PutU32(block, 0, static_cast<uint32_t>(bytes.size()));
    PutU32(block, 4, count);
    if (!bytes.empty()) std::memcpy(block.data() + 8, bytes.data(), bytes.size());
    return block;
}

// The payload and item count of a clipboard block, or false when it is not one.
bool OpenBlock(std::span<const uint8_t> block, std::span<const uint8_t>& payload, uint32_t& count)
{
    // A block shorter than the header, or one whose stated size exceeds the bytes after it, is
    // rejected; bytes past the stated size are ignored.
    if (block.size() < 8) return false;
    const uint32_t size = GetU32(block, 0);
    count = GetU32(block, 4);
    if (size > block.size() - 8) return false;
    payload = block.subspan(8, size);
    return true;
}

}  // namespace

// ---- TCatalogLayout ----

TCatalogLayout::TCatalogLayout(std::initializer_list<TCatalogVarData> chunks) : chunks_(chunks) { Build(); }

TCatalogLayout::TCatalogLayout(std::vector<TCatalogVarData> chunks) : chunks_(std::move(chunks)) { Build(); }

void TCatalogLayout::Build()
{
    // Stable, so that two entries with one ID stay in their given order and the duplicate check
    // below names that ID.
    std::stable_sort(chunks_.begin(), chunks_.end(),
                     [](const TCatalogVarData& a, const TCatalogVarData& b) { return a.Id < b.Id; });
    int32_t maxId = 0;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        TCatalogVarData& d = chunks_[i];
        if (d.Id < 1 || d.Id > kMaxChunkId) LayoutError(fmt::format("chunk id {} outside 1..{}", d.Id, kMaxChunkId));
        if (i > 0 && chunks_[i - 1].Id == d.Id) LayoutError(fmt::format("chunk id {} described twice", d.Id));
        if (d.Kind == vkNone) LayoutError(fmt::format("chunk {} has no kind", d.Id));
        if (d.Kind != vkCustom && !d.Data) LayoutError(fmt::format("chunk {} has no variable", d.Id));
        if (d.Kind == vkCount) {
            if (countSlots_ == kMaxCounts) LayoutError("too many count chunks");
            // Count slots are numbered in ascending chunk ID order, and at most kMaxCounts exist
            // because LoadFresh keeps the counts in a fixed array.
            d.CountSlot = countSlots_++;
        }
        maxId = d.Id;
    }
    // Each dynamic block learns which count chunk governs it.
    for (TCatalogVarData& block : chunks_) {
        // Runs after the sort because CountIndex is a position in the sorted chunks; when several
        // count chunks list one vector, the last in ID order governs it.
        if (block.Kind != vkDynBlock || block.Offset != 0) continue;
        for (size_t c = 0; c < chunks_.size(); ++c) {
            const TCatalogVarData& count = chunks_[c];
            if (count.Kind != vkCount) continue;
            for (int i = 0; i < count.CountedCount; ++i)
                if (count.Counted[static_cast<size_t>(i)].Data == block.Data) block.CountIndex = static_cast<int>(c);
        }
    }
    // Maps each ID up to the largest to its position, −1 for IDs with no chunk; the largest ID is
    // the last one after the sort.
    index_.assign(static_cast<size_t>(maxId) + 1, int16_t{-1});
    for (size_t i = 0; i < chunks_.size(); ++i) index_[static_cast<size_t>(chunks_[i].Id)] = static_cast<int16_t>(i);
}

// ---- TCatalogObject ----

std::vector<uint8_t> TCatalogObject::SaveToBytes() const
{
    TMemoryStream stream;
    SaveToStream(stream);
    return stream.TakeBytes();
}

// ---- TCatalogBaseItem ----

void TCatalogBaseItem::Clear()
{
    for (const TCatalogVarData& d : Layout().Chunks()) ClearField(d, *this);
}

// Only what the layout describes is copied; a field left out of the writing because it equalled
// its default comes back from Clear.
void TCatalogBaseItem::Assign(const TCatalogBaseItem& source)
{
    // Written out first, so that assigning a record to itself keeps it.
    TMemoryStream copy;
    source.SaveToStream(copy);
    copy.Seek(0);
    LoadFromStream(copy);
}

void TCatalogBaseItem::LoadFromStream(TStream& stream)
{
    // Clearing first makes any chunk the stream lacks keep its default value.
    Clear();
    LoadFresh(stream);
}

void TCatalogBaseItem::LoadFresh(TStream& stream)
{
    const TCatalogLayout& layout = Layout();
    int32_t counts[TCatalogLayout::kMaxCounts];
    // Counts start at their chunk defaults, so a count chunk absent from the stream still cuts its
    // vectors to the default.
    if (layout.CountSlots() > 0)
        for (const TCatalogVarData& d : layout.Chunks())
            if (d.Kind == vkCount) counts[d.CountSlot] = d.DefaultInt;
    try {
        for (;;) {
            // Inside a chunk, its end where the next id would come ends the record as the chunk
            // does (checked here so that this common case costs no exception).
            if (stream.Bounded() && stream.Remaining() == 0) break;
            const int32_t id = ReadBerInteger(stream);
            // ID 0 is the end marker SaveToStream writes after the last chunk.
            if (id == 0) break;
            const int32_t length = ReadBerInteger(stream);
            const int64_t end = ChunkEnd(stream, length);
            // An ID the layout does not describe is skipped whole by the seek below.
            if (const TCatalogVarData* d = layout.Find(id)) ReadChunkBody(*d, *this, stream, length, end, counts);
            if (stream.Position() != end) stream.Seek(end);
        }
    } catch (...) {
        // Counts read so far are applied before the error goes on, so the vectors of a partly read
        // record agree with them.
        ApplyCounts(layout, *this, counts);
        throw;
    }
    ApplyCounts(layout, *this, counts);
}

void TCatalogBaseItem::SaveToStream(TStream& stream) const
{
    // Describing a member needs its address only; nothing is changed while writing.
    auto& self = const_cast<TCatalogBaseItem&>(*this);
    // Chunks go out in ascending ID order, the order Build sorted them into.
    for (const TCatalogVarData& d : Layout().Chunks()) WriteChunk(d, self, stream);
    stream.WriteByte(0);
}

bool TCatalogBaseItem::PasteFromClipboard(std::span<const uint8_t> block)
{
    std::span<const uint8_t> payload;
    uint32_t count = 0;
    // Only a block of exactly one item can be pasted into a single record.
    if (!OpenBlock(block, payload, count) || count != 1) return false;
    TMemoryStream stream(payload);
    LoadFromStream(stream);
    return true;
}

std::vector<uint8_t> TCatalogBaseItem::CopyToClipboard() const { return MakeBlock(SaveToBytes(), 1); }

// ---- TCatalog ----

TCatalog::TCatalog(TItemFactory factory, const char* lookupMessage)
    : factory_(factory), lookupMessage_(lookupMessage ? lookupMessage : "")
{
}

void TCatalog::Clear() { items_.clear(); }

TCatalogItem* TCatalog::Items(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

// Binary search, valid only while items are kept in ascending ID order, which Add, SetCount and
// LoadFromStream preserve.
size_t TCatalog::LowerBound(int32_t id) const
{
    return static_cast<size_t>(
        std::lower_bound(items_.begin(), items_.end(), id,
                         [](const std::unique_ptr<TCatalogItem>& item, int32_t v) { return item->ID < v; }) -
        items_.begin());
}

TCatalogItem* TCatalog::Find(int32_t id) const
{
    // An empty list or an ID above the last one needs no search.
    if (items_.empty() || items_.back()->ID < id) return nullptr;
    // The dense case: item ID sits at index ID - 1.
    if (id >= 1 && id <= Count() && items_[static_cast<size_t>(id - 1)]->ID == id)
        return items_[static_cast<size_t>(id - 1)].get();
    // A list with gaps falls back to binary search: with IDs 1, 3, 5, Find(5) misses index 4 and
    // searches.
    const size_t i = LowerBound(id);
    return i < items_.size() && items_[i]->ID == id ? items_[i].get() : nullptr;
}

TCatalogItem& TCatalog::Add(int32_t id)
{
    if (items_.empty() || items_.back()->ID < id) {
        items_.push_back(factory_(id));
        return *items_.back();
    }
    const size_t i = LowerBound(id);
    // An existing ID returns that item, so Add never makes a second item with one ID.
    if (items_[i]->ID == id) return *items_[i];
    auto it = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), factory_(id));
    return **it;
}

TCatalogItem& TCatalog::Append()
{
    if (!items_.empty() && items_.back()->ID == std::numeric_limits<int32_t>::max())
        throw std::length_error("the list has no ID left to append");
    // IDs 1, 2, 7 get 8 next; an empty list gets 1.
    return Add(items_.empty() ? 1 : items_.back()->ID + 1);
}

void TCatalog::Delete(int32_t id)
{
    const size_t i = LowerBound(id);
    if (i >= items_.size() || items_[i]->ID != id) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    // Later items move down one ID each, which keeps the order ascending: deleting 2 from 1, 2, 3,
    // 4 leaves 1, 2, 3. A missing ID changes nothing.
    for (size_t j = i; j < items_.size(); ++j) items_[j]->SetID(items_[j]->ID - 1);
}

void TCatalog::SetCount(int count)
{
    Clear();
    items_.reserve(static_cast<size_t>(std::max(0, count)));
    // Count 0 or below leaves the list empty; otherwise the IDs are 1 to count.
    for (int id = 1; id <= count; ++id) items_.push_back(factory_(id));
}

TCatalogItem& TCatalog::ByIndex(int index) const
{
    if (TCatalogItem* item = Items(index)) return *item;
    throw std::runtime_error(lookupMessage_);
}

TCatalogItem& TCatalog::ByID(int32_t id) const
{
    if (TCatalogItem* item = Find(id)) return *item;
    throw std::runtime_error(lookupMessage_);
}

// The record alone is read and written here, without its ID.
void TCatalog::LoadItem(int index, TStream& stream) { items_[static_cast<size_t>(index)]->LoadFromStream(stream); }

void TCatalog::SaveItem(int index, TStream& stream) const
{
    items_[static_cast<size_t>(index)]->SaveToStream(stream);
}

void TCatalog::Assign(const TCatalog& source)
{
    if (&source == this) return;
    Clear();
    // Each item keeps its ID, gaps included, and is copied as a record through Assign.
    for (const auto& item : source.items_) Add(item->ID).Assign(*item);
}

void TCatalog::LoadFromStream(TStream& stream)
{
    Clear();
    try {
        const int32_t count = ReadBerInteger(stream);
        if (count < 0) throw EReadError();
        // Every item takes at least two bytes (its ID and its end marker).
        items_.reserve(static_cast<size_t>(std::min<int64_t>(count, stream.Remaining() / 2)));
        bool ordered = true;
        for (int32_t n = 0; n < count; ++n) {
            const int32_t id = ReadBerInteger(stream);
            // Any ID not strictly above the previous one, a repeat included, marks the list for
            // sorting.
            if (!items_.empty() && items_.back()->ID >= id) ordered = false;
            // Items are kept in reading order here and put in ID order once at the end, so that a
            // list in descending order costs no more than an ascending one.
            items_.push_back(factory_(id));
            // A new item is in its initial state already: no second Clear.
            items_.back()->LoadFresh(stream);
        }
        if (!ordered) {
            std::stable_sort(items_.begin(), items_.end(),
                             [](const auto& a, const auto& b) { return a->ID < b->ID; });
            // Of several items with one ID, the one read last wins.
            std::vector<std::unique_ptr<TCatalogItem>> unique;
            unique.reserve(items_.size());
            for (size_t i = 0; i < items_.size(); ++i)
                if (i + 1 == items_.size() || items_[i + 1]->ID != items_[i]->ID) unique.push_back(std::move(items_[i]));
            items_ = std::move(unique);
        }
    } catch (...) {
        // A failed load leaves the list empty, not half read.
        Clear();
        throw;
    }
}

void TCatalog::SaveToStream(TStream& stream) const
{
    // The count, then each item's ID and record, the form LoadFromStream reads back.
    WriteBerInteger(stream, Count());
    for (int i = 0; i < Count(); ++i) {
        WriteBerInteger(stream, items_[static_cast<size_t>(i)]->ID);
        SaveItem(i, stream);
    }
}

int TCatalog::PasteFromClipboard(std::span<const uint8_t> block, int index)
{
    std::span<const uint8_t> payload;
    uint32_t count = 0;
    // A negative index or a malformed block pastes nothing.
    if (index < 0 || !OpenBlock(block, payload, count)) return 0;
    TMemoryStream stream(payload);
    int pasted = 0;
    for (uint32_t i = 0; i < count && stream.Remaining() > 0; ++i) {
        // Items land on IDs index + 1, index + 2 and so on, replacing items already there: index 4
        // with 3 items fills 5, 6 and 7.
        const int64_t id = int64_t{index} + i + 1;
        if (id > kMaxPastedID) break;
        Add(static_cast<int32_t>(id)).LoadFromStream(stream);
        ++pasted;
    }
    // The count actually pasted, smaller than the block's when its payload runs out or an ID would
    // pass kMaxPastedID.
    return pasted;
}

std::vector<uint8_t> TCatalog::CopyToClipboard(int index, int count) const
{
    const int first = std::clamp(index, 0, Count());
    // Count 10, index 8 and count 5 give 8 to 10, two items; a count of 0 or below gives an empty
    // block. The records are written without their IDs.
    const int last = std::clamp(count > 0 ? first + std::min(count, Count()) : first, first, Count());
    TMemoryStream stream;
    for (int i = first; i < last; ++i) SaveItem(i, stream);
    return MakeBlock(stream.Bytes(), static_cast<uint32_t>(last - first));
}

// ---- Sections and signatures ----

void ReadSections(TStream& stream, std::span<const TCatalogSection> sections)
{
    // Sections are read until the stream's readable end; an ID no section claims, or one whose
    // object is null, is skipped.
    while (stream.Position() < stream.ReadEnd()) {
        const int32_t id = ReadBerInteger(stream);
        const int32_t length = ReadBerInteger(stream);
        const int64_t end = ChunkEnd(stream, length);
        for (const TCatalogSection& section : sections) {
            if (section.Id != id || !section.Object) continue;
            ReadNested(stream, end, *section.Object);
            // Only the first section with a matching ID reads the chunk.
            break;
        }
        // Seeks to the chunk's end whether or not the body was read in full.
        stream.Seek(end);
    }
}

void WriteSection(TStream& stream, int32_t id, const TCatalogObject& object)
{
    TMemoryStream body;
    object.SaveToStream(body);
    // The section is written to a separate stream first so that its length can precede it.
    WriteBody(stream, id, body.Bytes().data(), body.Bytes().size());
}


void ReadSignature(TStream& stream, std::string_view expected)
{
    // Read as any string: a file that ends inside it is the stream's read error; a whole string
    // that differs is not our data.
    const int32_t length = ReadBerInteger(stream);
    // A negative or overlong length is a read error before any text is taken.
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    std::vector<uint8_t> scratch;
    const std::span<const uint8_t> text = stream.ReadView(static_cast<size_t>(length), scratch);
    if (std::string_view(reinterpret_cast<const char*>(text.data()), text.size()) != expected)
        throw EReadError(kInvalidData);
}

}  // namespace lumina
