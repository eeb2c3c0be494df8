// Byte streams over memory and files with bounded reads, and the BER integer and string codings.
#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumina {

// A read that would pass the end of the data (or of the current bound), or a malformed length.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EReadError();  // "Stream read error"
};

// A write that the file system refused.
class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kStreamReadError[] = "Stream read error";

// A packed block (an event script, a move route) whose bytes end in the middle of an entry. It is
// not a chunk that ran out, so it is not an EReadError: it passes through the records that nest the
// block and the file fails to load.
class EDecodeError : public std::runtime_error {
public:
    EDecodeError() : std::runtime_error(kStreamReadError) {}
};

// A seekable byte stream. Reads never pass ReadEnd(): the smaller of the size and the current bound
// (see TStreamBound); a read that would raises EReadError and consumes nothing. Single bytes and short
// runs are read through an inline window that derived classes keep pointing into their data.
class TStream {
public:
    virtual ~TStream() = default;

    int64_t Size() const { return size_; }
    int64_t Position() const { return windowBase_ + (next_ - windowStart_); }
    // Moves to `position`, which must lie in 0..Size(); anything else raises EReadError.
    virtual void Seek(int64_t position) = 0;
    virtual void Write(const void* data, size_t count) = 0;

    uint8_t ReadByte()
    {
        if (next_ < limit_) return *next_++;
        return ReadByteSlow();
    }
    // Exactly `count` bytes, or EReadError with nothing consumed.
    void ReadBuffer(void* data, size_t count);
    // Moves `count` bytes ahead within the readable data, or EReadError.
    void Skip(int64_t count);
    // The next `count` bytes, consumed: a view of the stream's own window where they lie in it (a
    // memory stream), else a copy in `scratch`. Valid until the next operation on the stream or
    // `scratch`. EReadError with nothing consumed when fewer bytes remain.
    std::span<const uint8_t> ReadView(size_t count, std::vector<uint8_t>& scratch);
    void WriteBuffer(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
    void WriteByte(uint8_t b) { Write(&b, 1); }

    int64_t Bound() const { return bound_; }
    // Whether a TStreamBound limits the reads.
    bool Bounded() const { return bound_ != std::numeric_limits<int64_t>::max(); }
    int64_t ReadEnd() const { return size_ < bound_ ? size_ : bound_; }
    // Bytes that can still be read before ReadEnd() (0 when the position is past it).
    int64_t Remaining() const
    {
        const int64_t n = ReadEnd() - Position();
        return n > 0 ? n : 0;
    }

protected:
    // Called when the inline window is used up: refill it, or raise EReadError.
    virtual uint8_t ReadByteSlow();
    virtual void ReadBufferSlow(void* data, size_t count);
    // The bound changed: bring the window in line with it.
    virtual void UpdateWindow() = 0;

    // The window: next_ is the byte at Position(), windowStart_ the byte at windowBase_.
    const uint8_t* next_ = nullptr;
    const uint8_t* limit_ = nullptr;  // end of the window (never past ReadEnd())
    const uint8_t* windowStart_ = nullptr;
    int64_t windowBase_ = 0;
    int64_t size_ = 0;
    int64_t bound_ = std::numeric_limits<int64_t>::max();

    friend class TStreamBound;
};

// While it lives, reads of the stream stop at `end` (a chunk's declared end). `end` must not lie
// beyond the stream's current ReadEnd(): a length that points past the remaining bytes is a read
// error raised here, before anything is read.
class TStreamBound {
public:
    TStreamBound(TStream& stream, int64_t end);
    ~TStreamBound();
    TStreamBound(const TStreamBound&) = delete;
    TStreamBound& operator=(const TStreamBound&) = delete;

private:
    TStream& stream_;
    int64_t saved_;
};

// A growable stream in memory, for reading and writing.
class TMemoryStream : public TStream {
public:
    TMemoryStream() { SetPosition(0); }
    explicit TMemoryStream(std::span<const uint8_t> bytes);
    explicit TMemoryStream(std::vector<uint8_t>&& bytes);

    void Seek(int64_t position) override;
    void Write(const void* data, size_t count) override;

    // Replaces the contents with every byte of `source` from its start; the position becomes 0.
    void LoadFromStream(TStream& source);
    // Replaces the contents with the file's bytes; EFOpenError when it cannot be opened.
    void LoadFromFile(const std::string& path);
    void Clear();

    std::span<const uint8_t> Bytes() const { return data_; }
    std::vector<uint8_t> TakeBytes();

protected:
    void UpdateWindow() override;

private:
    void SetPosition(size_t position);

    std::vector<uint8_t> data_;  // the window points into it; next_ is the position
};

// A file opened for reading (buffered) or created for writing.
class TFileStream : public TStream {
public:
    enum class TMode { OpenRead, Create };

    // EFOpenError naming the file and the system's reason when it cannot be opened or created.
    TFileStream(const std::string& path, TMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    void Seek(int64_t position) override;
    void Write(const void* data, size_t count) override;
    // Writes what is buffered and closes the file; EWriteError when that fails.
    void Close();

protected:
    uint8_t ReadByteSlow() override;
    void ReadBufferSlow(void* data, size_t count) override;
    void UpdateWindow() override;

private:
    void Fill();

    std::FILE* file_ = nullptr;
    std::string path_;
    TMode mode_;
    std::vector<uint8_t> buffer_;  // reading: the bytes from windowBase_ on
    size_t bufferFill_ = 0;
};

// The number of bytes of the BER encoding of `value` (1 to 5).
int BerIntegerSize(int32_t value);

// BER integers and strings read from a packed block in memory; running out raises EDecodeError.
class TBerReader {
public:
    explicit TBerReader(std::span<const uint8_t> bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool AtEnd() const { return next_ == end_; }
    size_t Remaining() const { return static_cast<size_t>(end_ - next_); }
    int32_t Integer()
    {
        uint32_t acc = 0;
        for (;;) {
            if (next_ == end_) throw EDecodeError();
            const uint8_t b = *next_++;
            acc = (acc << 7) | (b & 0x7Fu);
            if (!(b & 0x80u)) return static_cast<int32_t>(acc);
        }
    }
    // A BER length, then that many bytes; a length beyond the remaining bytes raises EDecodeError.
    std::string_view Text()
    {
        const int32_t length = Integer();
        if (length < 0 || static_cast<size_t>(length) > Remaining()) throw EDecodeError();
        const std::string_view text(reinterpret_cast<const char*>(next_), static_cast<size_t>(length));
        next_ += length;
        return text;
    }

private:
    const uint8_t* next_;
    const uint8_t* end_;
};

// BER integers and strings appended to a packed block.
void AppendBerInteger(std::vector<uint8_t>& out, int32_t value);
void AppendBerString(std::vector<uint8_t>& out, std::string_view text);
inline int32_t ReadBerInteger(TStream& stream)
{
    uint32_t acc = 0;
    for (;;) {
        const uint8_t b = stream.ReadByte();
        acc = (acc << 7) | (b & 0x7Fu);
        if (!(b & 0x80u)) return static_cast<int32_t>(acc);
    }
}
// Like ReadBerInteger, but reading at most `maxBytes` bytes (and never past ReadEnd()); false where
// the integer does not end within them.
bool ReadBerIntegerWithin(TStream& stream, int64_t maxBytes, int32_t& value);
inline bool TryReadBerInteger(TStream& stream, int32_t& value)
{
    return ReadBerIntegerWithin(stream, stream.Remaining(), value);
}
// With `withLength`, the byte count of the encoding is written first as one raw byte.
void WriteBerInteger(TStream& stream, int32_t value, bool withLength = false);
void ReadBerString(TStream& stream, std::string& out);
std::string ReadBerString(TStream& stream);
void WriteBerString(TStream& stream, std::string_view text);

}  // namespace lumina
