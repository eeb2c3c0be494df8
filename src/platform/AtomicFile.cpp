// Whole-file reads and crash-safe writes.
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lumina {

namespace {

// Closes the descriptor when it goes out of scope; -1 means nothing to close.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

std::runtime_error SystemError(const std::string& what, const std::string& path)
{
    // Reads errno, so it must be built before any call that may change errno.
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// The file's bytes, or the reason why they cannot be read.
std::optional<std::vector<uint8_t>> ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& reason)
{
    // O_CLOEXEC keeps the descriptor from passing to child processes.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    // Directories and other non-regular files are refused, a directory with the system's EISDIR
    // text.
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return std::nullopt;
    }
    // The size is checked before the buffer is allocated.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        reason = "The file is too large";
        return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(f.fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank while we read it
        done += static_cast<size_t>(n);
    }
    // The bytes come back trimmed to what was read. Growth past the fstat size is not read.
    data.resize(done);
    return data;
}

}  // namespace

std::string FileOpenMessage(const std::string& path, std::string_view reason)
{
    return "Cannot open file \"" + path + "\". " + std::string(reason);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxBytes)
{
    std::string reason;
    // The reason is dropped; callers only learn that the file could not be read.
    return ReadRegularFile(path, maxBytes, reason);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, uint64_t maxBytes)
{
    std::string reason;
    auto bytes = ReadRegularFile(path, maxBytes, reason);
    if (!bytes) throw EFOpenError(FileOpenMessage(path, reason));
    return std::move(*bytes);
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes)
{
    // The temporary file lives in the same folder, so the rename stays within one file system.
    // mkstemp replaces the six X in temp's own buffer.
    std::string temp = path + ".tmpXXXXXX";
    Fd f{::mkstemp(temp.data())};
    if (f.fd < 0) throw SystemError("Cannot create a temporary file for", path);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The error is built before unlink, so it carries the write's errno.
            const auto err = SystemError("Cannot write", path);
            ::unlink(temp.c_str());
            throw err;
        }
        done += static_cast<size_t>(n);
    }
    ::fchmod(f.fd, 0644);
    // The data is flushed before the rename, so the name never points at unwritten bytes.
    const bool synced = ::fsync(f.fd) == 0;
    const bool closed = ::close(f.fd) == 0;
    // The descriptor is already closed, so the destructor must not close it again.
    f.fd = -1;
    if (!synced || !closed) {
        const auto err = SystemError("Cannot write", path);
        ::unlink(temp.c_str());
        throw err;
    }
    // The rename replaces `path` in one step, leaving either the old file or the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const auto err = SystemError("Cannot replace", path);
        ::unlink(temp.c_str());
        throw err;
    }
    // The rename lives in the folder: sync it too, so that the new name survives a crash. File systems
    // that cannot sync a folder say so with EINVAL; the rename has then been done as well as it can be.
    const size_t slash = path.find_last_of('/');
    // For example, "save/Save01" gives "save", "/x" gives "/", and "x" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) throw SystemError("Cannot open the folder of", path);
    // A throw from here comes after `path` already holds the new bytes.
    if (::fsync(dir.fd) != 0 && errno != EINVAL) throw SystemError("Cannot sync the folder of", path);
}

void WriteFileAtomically(const std::string& path, std::string_view text)
{
    // Text is written as its raw bytes, with no terminator.
    WriteFileAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                       text.size()));
}

}  // namespace lumina
