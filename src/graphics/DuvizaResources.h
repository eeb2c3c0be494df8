// Pictures built into the program: named resources of a module, looked up by type and name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lumina {

inline constexpr char kResourceBitmap[] = "BITMAP";  // a BMP file
inline constexpr char kResourceXyz[] = "XYZ";        // an XYZ file

struct TResource {
    std::string_view Type;
    std::string_view Name;
    std::span<const uint8_t> Data;
};

// A set of resources (the program's own, or a test's).
class TResourceModule {
public:
    constexpr explicit TResourceModule(std::span<const TResource> resources) : resources_(resources) {}
    // The resource of that type and name (both compared ignoring ASCII case), or null.
    const TResource* Find(std::string_view type, std::string_view name) const;

private:
    std::span<const TResource> resources_;
};

// The resources compiled into the program: "LOGO1" (XYZ) and "EXFONT" (BITMAP).
const TResourceModule& MainModule();

}  // namespace lumina
