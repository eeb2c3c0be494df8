// Helpers of the data tests.
#include "data/ChunkBytes.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumina {

// Spaces are dropped, and the remaining characters are taken two at a time as hex bytes. An odd
// digit count throws invalid_argument before any byte is converted.
std::vector<uint8_t> Hex(std::string_view text)
{
    std::vector<uint8_t> bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    if (digits.size() % 2) throw std::invalid_argument("odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

namespace {

// The top-level chunks of a record stream as (id, whole chunk bytes).
std::vector<std::pair<int32_t, std::vector<uint8_t>>> SplitChunks(const std::vector<uint8_t>& record)
{
    // Only the top level is split: each chunk is skipped by its length, so nested data stays
    // inside its parent's bytes.
    TMemoryStream stream(record);
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> chunks;
    for (;;) {
        const int64_t start = stream.Position();
        const int32_t id = ReadBerInteger(stream);
        // Id 0 is the end marker. It is not stored, so callers that rebuild a record must append
        // it themselves.
        if (id == 0) break;
        const int32_t length = ReadBerInteger(stream);
        stream.Skip(length);
        // The stored bytes run from the chunk's id through its body, so the chunk can be copied
        // elsewhere exactly as it was written.
        chunks.emplace_back(id, std::vector<uint8_t>(record.begin() + start, record.begin() + stream.Position()));
    }
    return chunks;
}

}  // namespace

std::vector<uint8_t> ReverseChunks(const std::vector<uint8_t>& record)
{
    auto chunks = SplitChunks(record);
    std::reverse(chunks.begin(), chunks.end());
    std::vector<uint8_t> out;
    for (const auto& chunk : chunks) out.insert(out.end(), chunk.second.begin(), chunk.second.end());
    // Adds back the end marker that SplitChunks leaves out.
    out.push_back(0);
    return out;
}

std::vector<int32_t> ChunkIds(const std::vector<uint8_t>& record)
{
    std::vector<int32_t> ids;
    for (const auto& chunk : SplitChunks(record)) ids.push_back(chunk.first);
    return ids;
}

// Any read error from LoadFromStream propagates to the caller, which the failure tests rely on.
void LoadBytes(TCatalogObject& object, const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    object.LoadFromStream(stream);
}

}  // namespace lumina
