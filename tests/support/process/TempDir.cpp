// Temporary folders for tests.
#include "support/process/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumina::test {

namespace fs = std::filesystem;

// mkdtemp replaces XXXXXX in the writable buffer with unique characters and creates the folder;
// the trailing '/' lets callers append names directly.
TTempDir::TTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "lumina-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TTempDir::~TTempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Only the parent folders are created, with errors ignored; "a/b.txt" creates "<path>a" but not
// the file.
std::string TTempDir::File(std::string_view relative) const
{
    const fs::path p = fs::path(path_) / std::string(relative);
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    return p.string();
}

std::string TTempDir::Write(std::string_view relative, std::string_view contents) const
{
    const std::string p = File(relative);
    std::ofstream out(p, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open or write leaves the stream failed, which is reported by throwing.
    if (!out) throw std::runtime_error("cannot write " + p);
    return p;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Unlike TTempDir::File, creating the parent folders here throws on failure.
void WriteBytes(const std::string& path, std::span<const uint8_t> bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace lumina::test
