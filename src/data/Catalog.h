// Chunked records and numbered lists: chunk tables, reading and writing with defaults, omission and
// skip-by-length, the list operations, strict lookups and the clipboard block.
//
// A record class derives from TCatalogBaseItem (or TCatalogItem for list elements), declares its fields
// as plain members, and describes its chunks once in a static table returned by Layout():
//
//     class TLcfMusic : public TCatalogBaseItem {
//     public:
//         TLcfMusic() { Clear(); }
//         void Clear() override;                 // only where the initial state differs from the defaults
//         const TCatalogLayout& Layout() const override;
//         std::string FileName;
//         int32_t Volume = 100;
//     };
//
//     const TCatalogLayout& TLcfMusic::Layout() const
//     {
//         using T = TLcfMusic;
//         static const TCatalogLayout layout{
//             Chunk<&T::FileName>(1).SetString(false),   // always written
//             Chunk<&T::Volume>(3).SetInteger(100),      // omitted when 100
//         };
//         return layout;
//     }
//
// The setter must fit the member's type (checked when compiling):
//   SetInteger(default)   int8_t … uint32_t or an enum; the value travels as a BER integer
//   SetBoolean(default)   bool; one byte
//   SetFloat(default)     double; eight bytes, little-endian
//   SetString(omitEmpty)  std::string; the bytes as they are
//   SetBlock()            a fixed block (an integer or a std::array / C array of integers: raw bytes,
//                         read only when the length matches), a dynamic block (std::vector of integers),
//                         or a nested record or list (a TCatalogBaseItem or TCatalog member)
//   SetCount(default)     on a std::vector member: the integer chunk holding its element count
// AlwaysWritten(chunk) writes an integer or count chunk even when it holds its default.
//                         (CountChunk<&T::A, &T::B>(id, default) counts several vectors at once)
// Element(i) describes one element of an array member: Chunk<&T::Terms>(41).Element(41).SetString(false).
// CustomChunk<&T::LoadX, &T::SaveX>(id) hands a chunk body to two member functions of the record.
//
// The base Clear sets every described field to its default (integers, booleans and floats), empties
// strings and dynamic blocks, zeroes fixed blocks and clears nested objects; record classes override
// Clear where their initial state differs, call the base first, and call Clear in their constructor.
#pragma once

#include "data/StreamUtils.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumina {

// How a chunk's body is coded; in memory only, the file does not say it.
enum TVarKind : uint8_t {
    vkInteger = 0,
    vkBlock = 1,
    vkDynBlock = 2,
    vkString = 3,
    vkRecord = 4,
    vkList = 5,
    vkBoolean = 6,
    vkFloat = 7,
    vkNone = 8,
    vkCount = 9,   // an integer chunk giving the element count of dynamic blocks
    vkCustom = 10, // the record's own functions read and write the body
};

class TCatalogObject;
class TCatalogBaseItem;

// Typed access to a field behind the type-erased descriptor; one constant instance per field type.
struct TCatalogOps {
    int32_t (*GetInt)(const void* field) = nullptr;
    void (*SetInt)(void* field, int32_t value) = nullptr;
    size_t ElementSize = 0;
    size_t (*VectorSize)(const void* field) = nullptr;
    void (*VectorResize)(void* field, size_t count) = nullptr;
    uint8_t* (*VectorData)(void* field) = nullptr;
    TCatalogObject* (*AsObject)(void* field) = nullptr;
    void (*LoadCustom)(TCatalogBaseItem& record, TStream& stream, int32_t length) = nullptr;
    bool (*SaveCustom)(const TCatalogBaseItem& record, TStream& body) = nullptr;
};

// A vector whose length a count chunk gives.
struct TCatalogCounted {
    void* (*Data)(TCatalogBaseItem&) = nullptr;
    const TCatalogOps* Ops = nullptr;
};

// The descriptor of one chunk: its id, how its body is coded, its default, and where its variable is.
struct TCatalogVarData {
    TVarKind Kind = vkNone;
    int32_t Size = 0;          // bytes of a fixed block, a boolean (1) or a float (8)
    int32_t DefaultInt = 0;
    uint8_t DefaultBool = 0;
    double DefaultFloat = 0.0;
    bool OmitEmpty = false;    // strings: an empty one is not written
    bool Always = false;       // integers and counts: written whatever their value

    int32_t Id = 0;
    void* (*Data)(TCatalogBaseItem&) = nullptr;  // the member's address in a record
    size_t Offset = 0;                          // plus this, for an element of an array member
    const TCatalogOps* Ops = nullptr;
    std::array<TCatalogCounted, 4> Counted{};  // vkCount: the vectors it counts
    int CountedCount = 0;
    int CountSlot = -1;   // vkCount: its slot among the layout's count chunks
    int CountIndex = -1;  // vkDynBlock: the position in the layout of the count chunk governing it

    void* Address(TCatalogBaseItem& record) const
    {
        return static_cast<uint8_t*>(Data(record)) + Offset;
    }
};

// The chunk table of one record class, sorted by id, with a direct index by id.
class TCatalogLayout {
public:
    static constexpr int kMaxChunkId = 999;
    static constexpr int kMaxCounts = 8;

    TCatalogLayout(std::initializer_list<TCatalogVarData> chunks);
    explicit TCatalogLayout(std::vector<TCatalogVarData> chunks);

    std::span<const TCatalogVarData> Chunks() const { return chunks_; }
    const TCatalogVarData* Find(int32_t id) const
    {
        if (id <= 0 || id >= static_cast<int32_t>(index_.size())) return nullptr;
        const int16_t i = index_[static_cast<size_t>(id)];
        return i < 0 ? nullptr : &chunks_[static_cast<size_t>(i)];
    }
    int CountSlots() const { return countSlots_; }

private:
    void Build();

    std::vector<TCatalogVarData> chunks_;
    std::vector<int16_t> index_;
    int countSlots_ = 0;
};

// What a chunk can nest and a file section can hold: a record or a list.
class TCatalogObject {
public:
    virtual ~TCatalogObject() = default;
    TCatalogObject(const TCatalogObject&) = delete;
    TCatalogObject& operator=(const TCatalogObject&) = delete;

    virtual void Clear() = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) const = 0;

    // The stream as bytes (tests, tools, copies).
    std::vector<uint8_t> SaveToBytes() const;

protected:
    TCatalogObject() = default;
};

// A record: its chunks in ascending id order, then a 00 byte.
class TCatalogBaseItem : public TCatalogObject {
public:
    virtual const TCatalogLayout& Layout() const = 0;
    void Clear() override;
    // A copy through the stream: the source's chunks are written and read back.
    virtual void Assign(const TCatalogBaseItem& source);
    // Clear, then the chunks up to the end marker. Chunks the layout does not describe, fixed blocks,
    // booleans and floats of another length, and integers that do not end inside their chunk are
    // skipped; a nested object reads only within its chunk and reading goes on at the chunk's end.
    // A chunk length that is negative or passes the remaining bytes raises EReadError; the chunks
    // read so far are kept.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    // LoadFromStream of a record that is still in its initial state (a list's new item): the chunks
    // without clearing first. Records whose load does more than read chunks override it.
    virtual void LoadFresh(TStream& stream);

    // The clipboard block: 32-bit byte size, 32-bit item count (1), then the record stream.
    // Pasting returns false when `block` holds no well-formed block.
    bool PasteFromClipboard(std::span<const uint8_t> block);
    std::vector<uint8_t> CopyToClipboard() const;
};

// A record that is an element of a list.
class TCatalogItem : public TCatalogBaseItem {
public:
    int32_t ID = 0;    // its number in the list; never one of its own chunks
    std::string Name;  // most item classes describe it as chunk 1, omitted when empty

    virtual void SetID(int32_t value) { ID = value; }

protected:
    explicit TCatalogItem(int32_t id) : ID(id) {}
};

// A list of items kept in ascending ID order, each ID once. The list owns its items.
class TCatalog : public TCatalogObject {
public:
    // Makes an item of the list's class with that ID, in its initial state.
    using TItemFactory = std::unique_ptr<TCatalogItem> (*)(int32_t id);

    // `lookupMessage` is a text that lives as long as the program (a literal).
    TCatalog(TItemFactory factory, const char* lookupMessage);

    void Clear() override;
    int Count() const { return static_cast<int>(items_.size()); }
    // The item at a 0-based index, or null.
    TCatalogItem* Items(int index) const;
    // The item with that ID, or null.
    TCatalogItem* Find(int32_t id) const;
    // Find-or-create: a new item is inserted at its place in ID order.
    TCatalogItem& Add(int32_t id);
    // A new item with the last ID + 1 (1 for an empty list).
    TCatalogItem& Append();
    // Removes the item (nothing when absent); every item behind it moves down one ID.
    void Delete(int32_t id);
    // Exactly the items 1..count in their initial state.
    void SetCount(int count);

    // Strict lookups: the item, or std::runtime_error with the list's own message.
    TCatalogItem& ByIndex(int index) const;
    TCatalogItem& ByID(int32_t id) const;
    const char* LookupMessage() const { return lookupMessage_; }

    virtual void LoadItem(int index, TStream& stream);
    virtual void SaveItem(int index, TStream& stream) const;
    // Clear, then a copy of every item of `source` under the same ID.
    virtual void Assign(const TCatalog& source);
    // The count, then ID and record stream per item. Items may come in any order; a repeated ID
    // replaces the earlier one. On an error the list is emptied and the error passes on.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;

    // The clipboard block of a run of items: byte size, item count, then their record streams
    // without IDs. Pasting makes block item i the item with ID index + i + 1 (up to ID 5000) and
    // returns how many were pasted.
    int PasteFromClipboard(std::span<const uint8_t> block, int index);
    std::vector<uint8_t> CopyToClipboard(int index, int count) const;

protected:
    std::vector<std::unique_ptr<TCatalogItem>>& ItemList() { return items_; }
    const std::vector<std::unique_ptr<TCatalogItem>>& ItemList() const { return items_; }

private:
    size_t LowerBound(int32_t id) const;

    TItemFactory factory_;
    const char* lookupMessage_;
    std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// A list of one item class; the item class needs a constructor taking the ID.
template <class TItem>
class TCatalogOf : public TCatalog {
public:
    explicit TCatalogOf(const char* lookupMessage = "") : TCatalog(&Create, lookupMessage) {}

    TItem* Items(int index) const { return static_cast<TItem*>(TCatalog::Items(index)); }
    TItem* Find(int32_t id) const { return static_cast<TItem*>(TCatalog::Find(id)); }
    TItem& Add(int32_t id) { return static_cast<TItem&>(TCatalog::Add(id)); }
    TItem& Append() { return static_cast<TItem&>(TCatalog::Append()); }
    TItem& ByIndex(int index) const { return static_cast<TItem&>(TCatalog::ByIndex(index)); }
    TItem& ByID(int32_t id) const { return static_cast<TItem&>(TCatalog::ByID(id)); }

    // Iteration over the items in ID order.
    class iterator {
    public:
        using Base = std::vector<std::unique_ptr<TCatalogItem>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = TItem;
        using difference_type = std::ptrdiff_t;
        using pointer = TItem*;
        using reference = TItem&;
        iterator() = default;
        explicit iterator(Base it) : it_(it) {}
        TItem& operator*() const { return static_cast<TItem&>(**it_); }
        TItem* operator->() const { return static_cast<TItem*>(it_->get()); }
        iterator& operator++() { ++it_; return *this; }
        iterator operator++(int) { iterator old = *this; ++it_; return old; }
        bool operator==(const iterator& other) const = default;

    private:
        Base it_{};
    };
    iterator begin() const { return iterator(ItemList().begin()); }
    iterator end() const { return iterator(ItemList().end()); }

private:
    static std::unique_ptr<TCatalogItem> Create(int32_t id) { return std::make_unique<TItem>(id); }
};

// A top-level section of a file: its id and the object that reads its body.
struct TCatalogSection {
    int32_t Id = 0;
    TCatalogObject* Object = nullptr;
};

// Sections up to the end of the readable data, each: id, length, body. A section's object reads
// within the body only: an inner chunk or list that needs more than the body holds raises EReadError.
// A record may end where its body ends without its end marker. Sections without an object, or whose
// id is not listed, are skipped by their length. A negative length or one past the end of the data
// raises EReadError.
void ReadSections(TStream& stream, std::span<const TCatalogSection> sections);
// One section: id, the byte length of the object's stream, the stream.
void WriteSection(TStream& stream, int32_t id, const TCatalogObject& object);

// A file's signature: a BER string that must equal `expected`. Data that ends inside the string
// raises EReadError "Stream read error"; a whole string that differs EReadError "Dati invalidi.".
void ReadSignature(TStream& stream, std::string_view expected);
inline constexpr char kInvalidData[] = "Dati invalidi.";

// ---- Building chunk tables ----

namespace catalog_detail {

template <auto Member>
struct TMemberOf;
template <class C, class F, F C::*Member>
struct TMemberOf<Member> {
    using Owner = C;
    using Field = F;
};

template <class T>
concept IntegerValue = (std::is_integral_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool> &&
                       sizeof(T) <= 4;

template <class T>
struct TArrayOf : std::false_type {};
template <class E, size_t N>
struct TArrayOf<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr size_t Extent = N;
};
template <class E, size_t N>
struct TArrayOf<E[N]> : std::true_type {
    using Element = E;
    static constexpr size_t Extent = N;
};
template <class T>
concept ArrayValue = TArrayOf<T>::value;

template <class T>
struct TVectorOf : std::false_type {};
template <class E>
struct TVectorOf<std::vector<E>> : std::true_type {
    using Element = E;
};

template <class T>
concept DynBlockValue = TVectorOf<T>::value && std::is_integral_v<typename TVectorOf<T>::Element> &&
                        !std::is_same_v<typename TVectorOf<T>::Element, bool> &&
                        sizeof(typename TVectorOf<T>::Element) <= 4;

template <class T>
concept FixedBlockValue = IntegerValue<T> || (ArrayValue<T> && IntegerValue<typename TArrayOf<T>::Element>);

template <class T>
concept NestedValue = std::is_base_of_v<TCatalogObject, T>;

template <auto Member>
void* MemberAddress(TCatalogBaseItem& record)
{
    using Owner = typename TMemberOf<Member>::Owner;
    static_assert(std::is_base_of_v<TCatalogBaseItem, Owner>, "chunks describe members of records");
    return &(static_cast<Owner&>(record).*Member);
}

template <class V>
constexpr TCatalogOps IntegerOps{
    .GetInt = [](const void* f) -> int32_t { return static_cast<int32_t>(*static_cast<const V*>(f)); },
    .SetInt = [](void* f, int32_t v) {
        using Raw = typename std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>,
                                                std::type_identity<V>>::type;
        using U = std::make_unsigned_t<Raw>;
        *static_cast<V*>(f) = static_cast<V>(static_cast<U>(static_cast<uint32_t>(v)));
    },
};

template <class V>
constexpr TCatalogOps VectorOps{
    .ElementSize = sizeof(typename V::value_type),
    .VectorSize = [](const void* f) -> size_t { return static_cast<const V*>(f)->size(); },
    .VectorResize = [](void* f, size_t n) { static_cast<V*>(f)->resize(n); },
    .VectorData = [](void* f) -> uint8_t* { return reinterpret_cast<uint8_t*>(static_cast<V*>(f)->data()); },
};

template <class V>
constexpr TCatalogOps NestedOps{
    .AsObject = [](void* f) -> TCatalogObject* { return static_cast<TCatalogObject*>(static_cast<V*>(f)); },
};

template <auto Load, auto Save>
constexpr TCatalogOps CustomOps{
    .LoadCustom = [](TCatalogBaseItem& r, TStream& s, int32_t length) {
        using Owner = typename TMemberOf<Load>::Owner;
        (static_cast<Owner&>(r).*Load)(s, length);
    },
    .SaveCustom = [](const TCatalogBaseItem& r, TStream& body) -> bool {
        using Owner = typename TMemberOf<Save>::Owner;
        return (static_cast<const Owner&>(r).*Save)(body);
    },
};

}  // namespace catalog_detail

// The description of one chunk under construction; see the top of this file.
template <auto Member, class Value = typename catalog_detail::TMemberOf<Member>::Field>
class TChunk {
public:
    constexpr explicit TChunk(int32_t id, size_t offset = 0) : id_(id), offset_(offset) {}

    // One element of an array member.
    auto Element(size_t index) const
        requires catalog_detail::ArrayValue<Value>
    {
        using A = catalog_detail::TArrayOf<Value>;
        if (index >= A::Extent) throw std::logic_error("catalog: element index beyond the array");
        return TChunk<Member, typename A::Element>(id_, offset_ + index * sizeof(typename A::Element));
    }

    TCatalogVarData SetInteger(int32_t defaultValue) const
        requires catalog_detail::IntegerValue<Value>
    {
        TCatalogVarData d = Base(vkInteger);
        d.DefaultInt = defaultValue;
        d.Ops = &catalog_detail::IntegerOps<Value>;
        return d;
    }

    TCatalogVarData SetBoolean(bool defaultValue) const
        requires std::same_as<Value, bool>
    {
        TCatalogVarData d = Base(vkBoolean);
        d.Size = 1;
        d.DefaultBool = defaultValue ? 1 : 0;
        return d;
    }

    TCatalogVarData SetFloat(double defaultValue) const
        requires std::same_as<Value, double>
    {
        TCatalogVarData d = Base(vkFloat);
        d.Size = 8;
        d.DefaultFloat = defaultValue;
        return d;
    }

    TCatalogVarData SetString(bool omitEmpty) const
        requires std::same_as<Value, std::string>
    {
        TCatalogVarData d = Base(vkString);
        d.OmitEmpty = omitEmpty;
        return d;
    }

    // A fixed block, a dynamic block or a nested record or list, by the member's type.
    TCatalogVarData SetBlock() const
        requires catalog_detail::FixedBlockValue<Value> || catalog_detail::DynBlockValue<Value> ||
                 catalog_detail::NestedValue<Value>
    {
        TCatalogVarData d;
        if constexpr (catalog_detail::NestedValue<Value>) {
            d = Base(std::is_base_of_v<TCatalogBaseItem, Value> ? vkRecord : vkList);
            d.Ops = &catalog_detail::NestedOps<Value>;
        } else if constexpr (catalog_detail::DynBlockValue<Value>) {
            d = Base(vkDynBlock);
            d.Ops = &catalog_detail::VectorOps<Value>;
        } else {
            static_assert(std::is_trivially_copyable_v<Value>);
            d = Base(vkBlock);
            d.Size = static_cast<int32_t>(sizeof(Value));
        }
        d.DefaultInt = std::numeric_limits<int32_t>::max();
        return d;
    }

    // The integer chunk that holds this vector's element count.
    TCatalogVarData SetCount(int32_t defaultValue) const
        requires catalog_detail::DynBlockValue<Value>
    {
        TCatalogVarData d = Base(vkCount);
        d.DefaultInt = defaultValue;
        d.Counted[0] = {&catalog_detail::MemberAddress<Member>, &catalog_detail::VectorOps<Value>};
        d.CountedCount = 1;
        return d;
    }

private:
    TCatalogVarData Base(TVarKind kind) const
    {
        TCatalogVarData d;
        d.Kind = kind;
        d.Id = id_;
        d.Data = &catalog_detail::MemberAddress<Member>;
        d.Offset = offset_;
        return d;
    }

    int32_t id_;
    size_t offset_;
};

template <auto Member>
constexpr TChunk<Member> Chunk(int32_t id)
{
    return TChunk<Member>(id);
}

// The same chunk, written whatever its value (integers and count chunks that files always hold).
inline TCatalogVarData AlwaysWritten(TCatalogVarData d)
{
    d.Always = true;
    return d;
}

// One count chunk for several vectors of the same length (at most four).
template <auto... Members>
TCatalogVarData CountChunk(int32_t id, int32_t defaultValue)
{
    static_assert(sizeof...(Members) >= 1 && sizeof...(Members) <= 4);
    TCatalogVarData d;
    d.Kind = vkCount;
    d.Id = id;
    d.DefaultInt = defaultValue;
    ((d.Counted[static_cast<size_t>(d.CountedCount++)] =
          TCatalogCounted{&catalog_detail::MemberAddress<Members>,
                          &catalog_detail::VectorOps<typename catalog_detail::TMemberOf<Members>::Field>}),
     ...);
    d.Data = d.Counted[0].Data;
    return d;
}

// A chunk whose body the record reads with Load(TStream&, int32_t length) (the stream bounded to the
// body) and writes with `bool Save(TStream& body) const` (false: the chunk is left out).
template <auto Load, auto Save>
TCatalogVarData CustomChunk(int32_t id)
{
    TCatalogVarData d;
    d.Kind = vkCustom;
    d.Id = id;
    d.Ops = &catalog_detail::CustomOps<Load, Save>;
    return d;
}

}  // namespace lumina
