// Byte streams over memory and files with bounded reads, and the BER integer and string codings.
#include "data/StreamUtils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace lumina {

namespace {

// TFileStream's read buffer size; running out of buffered bytes triggers a Fill of up to this many
// bytes from the current position.
constexpr size_t kFileBufferSize = 64 * 1024;
// Files are addressed with 32-bit lengths inside; anything larger is not one of ours.
constexpr int64_t kMaxFileSize = std::numeric_limits<int32_t>::max();

}  // namespace

EReadError::EReadError() : std::runtime_error(kStreamReadError) {}

// ---- TStream ----

void TStream::ReadBuffer(void* data, size_t count)
{
    // Fast path when the whole request lies in the window; testing next_ <= limit_ first keeps the
    // subtraction from going negative before the size_t cast.
    if (next_ <= limit_ && static_cast<size_t>(limit_ - next_) >= count) {
        if (count) std::memcpy(data, next_, count);
        next_ += count;
        return;
    }
    ReadBufferSlow(data, count);
}

void TStream::Skip(int64_t count)
{
    // Negative counts and counts past ReadEnd() both fail before moving, so a bound cannot be
    // skipped over.
    if (count < 0 || count > Remaining()) throw EReadError();
    Seek(Position() + count);
}

std::span<const uint8_t> TStream::ReadView(size_t count, std::vector<uint8_t>& scratch)
{
    if (next_ <= limit_ && static_cast<size_t>(limit_ - next_) >= count) {
        const std::span<const uint8_t> view(next_, count);
        next_ += count;
        return view;
    }
    // Checked before resizing, so a too-large count neither consumes nor allocates; past this
    // point the returned span points into scratch.
    if (static_cast<int64_t>(count) > Remaining()) throw EReadError();
    scratch.resize(count);
    ReadBuffer(scratch.data(), count);
    return scratch;
}

// A memory stream's window covers all its readable bytes, so running out of window there is always
// an error.
uint8_t TStream::ReadByteSlow() { throw EReadError(); }

void TStream::ReadBufferSlow(void*, size_t) { throw EReadError(); }

// saved_ keeps the previous bound, so nested bounds unwind one at a time in the destructors.
TStreamBound::TStreamBound(TStream& stream, int64_t end) : stream_(stream), saved_(stream.bound_)
{
    // ReadEnd() already includes any outer bound, so an inner bound can only narrow the readable
    // range, never widen it.
    if (end < stream.Position() || end > stream.ReadEnd()) throw EReadError();
    stream.bound_ = end;
    stream.UpdateWindow();
}

TStreamBound::~TStreamBound()
{
    stream_.bound_ = saved_;
    stream_.UpdateWindow();
}

// ---- TMemoryStream ----

TMemoryStream::TMemoryStream(std::span<const uint8_t> bytes) : data_(bytes.begin(), bytes.end())
{
    SetPosition(0);
}

TMemoryStream::TMemoryStream(std::vector<uint8_t>&& bytes) : data_(std::move(bytes)) { SetPosition(0); }

// The whole vector is the window with base 0; this must follow every change to data_, since
// growing the vector can move its storage.
void TMemoryStream::SetPosition(size_t position)
{
    const uint8_t* base = data_.data();
    windowStart_ = base;
    windowBase_ = 0;
    size_ = static_cast<int64_t>(data_.size());
    next_ = base + position;
    const int64_t end = ReadEnd();
    // At or past ReadEnd() the window is empty (limit_ equals next_), so the next ReadByte takes
    // the slow path and throws.
    limit_ = end > static_cast<int64_t>(position) ? base + end : next_;
}

void TMemoryStream::UpdateWindow() { SetPosition(static_cast<size_t>(Position())); }

void TMemoryStream::Seek(int64_t position)
{
    if (position < 0 || position > Size()) throw EReadError();
    SetPosition(static_cast<size_t>(position));
}

void TMemoryStream::Write(const void* data, size_t count)
{
    const size_t position = static_cast<size_t>(Position());
    // Bytes inside the data are overwritten in place; only a write past the end grows it, e.g.
    // size 10, position 8, count 5 gives size 13.
    if (count > data_.size() - position) data_.resize(position + count);
    if (count) std::memcpy(data_.data() + position, data, count);
    SetPosition(position + count);
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    // Reads up to the source's ReadEnd(), so a bound on the source limits what is copied; data_ is
    // replaced only after the read succeeds.
    source.Seek(0);
    const int64_t size = source.ReadEnd();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    source.ReadBuffer(bytes.data(), bytes.size());
    data_ = std::move(bytes);
    SetPosition(0);
}

void TMemoryStream::LoadFromFile(const std::string& path)
{
    TFileStream file(path, TFileStream::TMode::OpenRead);
    LoadFromStream(file);
}

void TMemoryStream::Clear()
{
    data_.clear();
    SetPosition(0);
}

std::vector<uint8_t> TMemoryStream::TakeBytes()
{
    std::vector<uint8_t> bytes = std::move(data_);
    data_.clear();
    SetPosition(0);
    return bytes;
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& path, TMode mode) : path_(path), mode_(mode)
{
    file_ = std::fopen(path.c_str(), mode == TMode::OpenRead ? "rb" : "wb");
    if (!file_) throw EFOpenError(FileOpenMessage(path, std::strerror(errno)));
    if (mode == TMode::OpenRead) {
        struct stat st {};
        // Directories and other non-regular files are refused; errno is saved before fclose can
        // change it, and "Not a regular file" is used when it is zero.
        if (::fstat(::fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
            const int error = errno;
            std::fclose(file_);
            file_ = nullptr;
            throw EFOpenError(FileOpenMessage(path, error ? std::strerror(error) : "Not a regular file"));
        }
        // The size is fixed at open time; with this limit every offset also fits the long passed
        // to fseek.
        if (st.st_size > kMaxFileSize) {
            std::fclose(file_);
            file_ = nullptr;
            throw EFOpenError(FileOpenMessage(path, "The file is too large"));
        }
        size_ = st.st_size;
        // Only reading gets a buffer; in Create mode the window stays empty and every read throws
        // in the slow path.
        buffer_.resize(kFileBufferSize);
    }
    // The window starts empty at position 0, so the first read calls Fill.
    windowStart_ = next_ = limit_ = buffer_.data();
    UpdateWindow();
}

TFileStream::~TFileStream()
{
    if (file_) std::fclose(file_);
}

void TFileStream::Close()
{
    if (!file_) return;
    // A failed flush and an earlier error flag both count; file_ is cleared before throwing so the
    // destructor does not close it again.
    const bool failed = std::fflush(file_) != 0 || std::ferror(file_);
    const bool closeFailed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed || closeFailed) throw EWriteError(fmt::format("Cannot write file \"{}\".", path_));
}

void TFileStream::UpdateWindow()
{
    // Writing keeps an empty window at the write position.
    if (mode_ == TMode::Create) return;
    const int64_t position = Position();
    // limit_ stops at the lower of ReadEnd() and the buffered bytes, e.g. base 0, 65536 bytes
    // buffered and a bound at 100 give a 100-byte window.
    const int64_t end = std::min<int64_t>(ReadEnd(), windowBase_ + static_cast<int64_t>(bufferFill_));
    limit_ = end > position ? buffer_.data() + (end - windowBase_) : next_;
}

void TFileStream::Seek(int64_t position)
{
    if (position < 0 || position > Size()) throw EReadError();
    if (mode_ == TMode::Create) {
        // In Create mode windowBase_ is the write position, and because next_ stays at
        // windowStart_, Position() equals it.
        if (!file_ || std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0)
            throw EWriteError(fmt::format("Cannot write file \"{}\".", path_));
        windowBase_ = position;
        return;
    }
    // A target inside the buffered bytes only moves next_; any other target empties the window
    // there and the next read refills it.
    if (position >= windowBase_ && position <= windowBase_ + static_cast<int64_t>(bufferFill_)) {
        next_ = buffer_.data() + (position - windowBase_);
    } else {
        windowBase_ = position;
        bufferFill_ = 0;
        next_ = buffer_.data();
    }
    UpdateWindow();
}

void TFileStream::Fill()
{
    const int64_t position = Position();
    windowBase_ = position;
    bufferFill_ = 0;
    next_ = buffer_.data();
    // A failed seek leaves bufferFill_ at 0, and so does a read that returns no bytes; either way
    // the caller sees an empty window and raises the read error.
    if (file_ && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0)
        bufferFill_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    UpdateWindow();
}

uint8_t TFileStream::ReadByteSlow()
{
    if (mode_ == TMode::Create || Position() >= ReadEnd()) throw EReadError();
    Fill();
    if (next_ >= limit_) throw EReadError();  // the file shrank or could not be read
    return *next_++;
}

void TFileStream::ReadBufferSlow(void* data, size_t count)
{
    // Checked up front against Remaining(), so a request past ReadEnd() moves nothing.
    if (mode_ == TMode::Create || static_cast<int64_t>(count) > Remaining()) throw EReadError();
    const int64_t start = Position();
    auto* out = static_cast<uint8_t*>(data);
    while (count > 0) {
        if (next_ >= limit_) {
            Fill();
            if (next_ >= limit_) {
                // If the file yields fewer bytes than its recorded size, the position goes back to
                // where the read began before throwing; bytes already copied into data stay there.
                Seek(start);
                throw EReadError();
            }
        }
        const size_t n = std::min(count, static_cast<size_t>(limit_ - next_));
        std::memcpy(out, next_, n);
        next_ += n;
        out += n;
        count -= n;
    }
}

void TFileStream::Write(const void* data, size_t count)
{
    if (mode_ != TMode::Create || !file_) throw EWriteError(fmt::format("Cannot write file \"{}\".", path_));
    if (count && std::fwrite(data, 1, count, file_) != count)
        throw EWriteError(fmt::format("Cannot write file \"{}\". {}", path_, std::strerror(errno)));
    // windowBase_ advances as the write position, and size_ records the furthest byte written,
    // which limits later Seek calls.
    windowBase_ += static_cast<int64_t>(count);
    size_ = std::max(size_, windowBase_);
}

// ---- BER coding ----

int BerIntegerSize(int32_t value)
{
    // Counts 7-bit groups of the unsigned value, so any negative number takes 5 bytes: 127 takes
    // 1, 128 and 300 take 2, -1 takes 5.
    const uint32_t v = static_cast<uint32_t>(value);
    int size = 1;
    for (int i = 1; i <= 4; ++i)
        if (v >> (7 * i)) size = i + 1;
    return size;
}

bool ReadBerIntegerWithin(TStream& stream, int64_t maxBytes, int32_t& value)
{
    // The count is capped at Remaining(), so ReadByte never throws here; on false the bytes read
    // stay consumed and value is untouched.
    uint32_t acc = 0;
    // Over-long encodings are read to their end; bits shifted out of 32 are lost.
    for (int64_t n = std::min(maxBytes, stream.Remaining()); n > 0; --n) {
        const uint8_t b = stream.ReadByte();
        // Big-endian 7-bit groups: 0x82 then 0x2C give 2, then 2*128+44 = 300.
        acc = (acc << 7) | (b & 0x7Fu);
        if (!(b & 0x80u)) {
            value = static_cast<int32_t>(acc);
            return true;
        }
    }
    return false;
}

void WriteBerInteger(TStream& stream, int32_t value, bool withLength)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const int size = BerIntegerSize(value);
    uint8_t bytes[6];
    int n = 0;
    // The length byte is the encoding's size, so 300 with the length is written as 0x02 0x82 0x2C
    // in one Write.
    if (withLength) bytes[n++] = static_cast<uint8_t>(size);
    for (int i = size - 1; i >= 0; --i) {
        uint8_t b = static_cast<uint8_t>((v >> (7 * i)) & 0x7Fu);
        if (i > 0) b |= 0x80u;
        bytes[n++] = b;
    }
    stream.Write(bytes, static_cast<size_t>(n));
}

void AppendBerInteger(std::vector<uint8_t>& out, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = BerIntegerSize(value) - 1; i >= 0; --i) {
        uint8_t b = static_cast<uint8_t>((v >> (7 * i)) & 0x7Fu);
        if (i > 0) b |= 0x80u;
        out.push_back(b);
    }
}

void AppendBerString(std::vector<uint8_t>& out, std::string_view text)
{
    // The length is written as a signed 32-bit BER integer, so longer texts cannot be encoded.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("String too long to write");
    AppendBerInteger(out, static_cast<int32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void ReadBerString(TStream& stream, std::string& out)
{
    const int32_t length = ReadBerInteger(stream);
    // A negative or too-long length fails before resizing, so a corrupt length cannot cause a huge
    // allocation.
    if (length < 0 || length > stream.Remaining()) throw EReadError();
    out.resize(static_cast<size_t>(length));
    stream.ReadBuffer(out.data(), out.size());
}

std::string ReadBerString(TStream& stream)
{
    std::string text;
    ReadBerString(stream, text);
    return text;
}

void WriteBerString(TStream& stream, std::string_view text)
{
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("String too long to write");
    WriteBerInteger(stream, static_cast<int32_t>(text.size()));
    stream.Write(text.data(), text.size());
}

}  // namespace lumina
