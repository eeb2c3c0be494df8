// A temporary folder for one test.
#include "support/data/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lumina {

// mkdtemp rewrites the trailing XXXXXX in place, so the pattern is copied into a writable,
// NUL-terminated buffer and the created name is read back from it.
TTempDir::TTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumina-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = std::string(buffer.data()) + "/";
}

TTempDir::~TTempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace lumina
