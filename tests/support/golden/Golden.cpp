// Comparison with the reference pictures, and their update.
#include "support/golden/Golden.h"

#include "platform/PngWriter.h"

#include <png.h>

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace lumina::test {

namespace {

namespace fs = std::filesystem;

// Any non-empty value other than "0" turns update mode on. Unset, empty and "0" leave it off.
bool UpdateMode()
{
    const char* v = std::getenv("LUMINA_UPDATE_GOLDEN");
    return v && *v && std::string_view(v) != "0";
}

// LUMINA_GOLDEN_DIR comes from the build; the name "menu" gives <dir>/menu.png.
fs::path ReferencePath(std::string_view name) { return fs::path(LUMINA_GOLDEN_DIR) / (std::string(name) + ".png"); }

// Failures go to golden-output/ in the test's working directory, or to LUMINA_GOLDEN_OUTPUT.
fs::path OutputFolder()
{
    const char* v = std::getenv("LUMINA_GOLDEN_OUTPUT");
    // Made absolute so the paths in failure messages are complete.
    return fs::absolute(v && *v ? fs::path(v) : fs::current_path() / "golden-output");
}

fs::path ActualPath(std::string_view name) { return OutputFolder() / (std::string(name) + ".actual.png"); }
fs::path DiffPath(std::string_view name) { return OutputFolder() / (std::string(name) + ".diff.png"); }

// A match removes what an earlier failure left behind.
::testing::AssertionResult Matched(std::string_view name)
{
    std::error_code ec;
    // The error_code overloads make an absent file no error.
    fs::remove(ActualPath(name), ec);
    fs::remove(DiffPath(name), ec);
    return ::testing::AssertionSuccess();
}

void WriteRgb(const fs::path& path, const TRgbPicture& p)
{
    const std::vector<uint8_t> png = EncodePngRgb(p.Rgb, p.Width, p.Height);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open sets failbit and the write then does nothing, so this one check covers both.
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Allows only letters, digits, '_', '-' and '.', and no leading dot, so the name stays a single
// file name in the reference folder: "a/b" fails on '/', "..x" on its first character.
bool ValidName(std::string_view name)
{
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return name.front() != '.';
}

// The three bytes at p as #rrggbb.
std::string Hex(const uint8_t* p) { return fmt::format("#{:02x}{:02x}{:02x}", p[0], p[1], p[2]); }

}  // namespace

// Bit replication fills the low bits from the high ones: 5-bit 31 gives 248 | 7 = 255, 0 gives 0,
// and 6-bit 32 gives 128 | 2 = 130. The loop stops at the shorter of width * height and
// pixels.size(), so a short span gives a short Rgb.
TRgbPicture RgbFrom565(std::span<const uint16_t> pixels, int width, int height)
{
    TRgbPicture p{width, height, {}};
    p.Rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height) && i < pixels.size(); ++i) {
        const unsigned v = pixels[i], r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        p.Rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        p.Rgb.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
        p.Rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    return p;
}

bool ReadPng(const std::string& path, TRgbPicture& picture, std::string& error)
{
    // libpng's simplified API needs the zeroed struct and its version set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = fmt::format("cannot read {}: {}", path, image.message);
        return false;
    }
    // Setting the format after begin_read asks libpng to convert whatever the file holds into 3
    // bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE uses the format just set, so this is width * height * 3.
    picture.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr)) {
        error = fmt::format("cannot decode {}: {}", path, image.message);
        // Freed only here: a successful finish_read releases the image itself.
        png_image_free(&image);
        return false;
    }
    return true;
}

::testing::AssertionResult MatchesGolden(std::string_view name, const TRgbPicture& actual)
{
    if (!ValidName(name)) return ::testing::AssertionFailure() << "bad reference name \"" << name << "\"";
    if (actual.Width <= 0 || actual.Height <= 0 ||
        actual.Rgb.size() != static_cast<size_t>(actual.Width) * static_cast<size_t>(actual.Height) * 3)
        return ::testing::AssertionFailure() << "the picture for " << name << " has no pixels or the wrong number";
    const fs::path reference = ReferencePath(name);
    TRgbPicture expected;
    std::string error;
    // A reference that exists but cannot be read counts as missing, and its error is kept for the
    // message.
    const bool haveReference = fs::exists(reference) && ReadPng(reference.string(), expected, error);

    // Exact byte equality, with no tolerance.
    const bool same = haveReference && expected.Width == actual.Width && expected.Height == actual.Height &&
                      expected.Rgb == actual.Rgb;
    if (same) return Matched(name);
    // In update mode any mismatch, including a missing or differently sized reference, rewrites
    // the reference and passes.
    if (UpdateMode()) {
        fs::create_directories(reference.parent_path());
        WriteRgb(reference, actual);
        std::cerr << "updated reference picture " << reference.string() << "\n";
        return Matched(name);
    }

    // The actual picture is written for every kind of failure.
    fs::create_directories(OutputFolder());
    const fs::path actualPath = ActualPath(name);
    WriteRgb(actualPath, actual);
    if (!haveReference)
        return ::testing::AssertionFailure()
               << "no reference picture " << reference.string() << (error.empty() ? "" : " (" + error + ")")
               << "; the actual picture is " << actualPath.string()
               << "; run scripts/update-golden to accept it";
    if (expected.Width != actual.Width || expected.Height != actual.Height)
        return ::testing::AssertionFailure()
               << "picture is " << actual.Width << " x " << actual.Height << ", reference " << reference.string()
               << " is " << expected.Width << " x " << expected.Height << "; actual: " << actualPath.string();

    // The difference picture: matching pixels as a dim grey of the reference, differing ones red.
    TRgbPicture diff{actual.Width, actual.Height, std::vector<uint8_t>(actual.Rgb.size())};
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < actual.Rgb.size(); i += 3) {
        const bool same = actual.Rgb[i] == expected.Rgb[i] && actual.Rgb[i + 1] == expected.Rgb[i + 1] &&
                          actual.Rgb[i + 2] == expected.Rgb[i + 2];
        if (same) {
            // Dividing the sum by 12 rather than 3 gives a quarter of the brightness: white (765)
            // becomes 63.
            const auto grey = static_cast<uint8_t>((expected.Rgb[i] + expected.Rgb[i + 1] + expected.Rgb[i + 2]) / 12);
            diff.Rgb[i] = diff.Rgb[i + 1] = diff.Rgb[i + 2] = grey;
        } else {
            // `first` is a pixel index. With width 320, first 650 reports (10, 2). Sizes are equal
            // here and the bytes differed, so at least one pixel is counted.
            if (differing++ == 0) first = i / 3;
            // The buffer started zeroed, so setting red alone leaves a pure red pixel.
            diff.Rgb[i] = 255;
        }
    }
    const fs::path diffPath = DiffPath(name);
    WriteRgb(diffPath, diff);
    const int fx = static_cast<int>(first % static_cast<size_t>(actual.Width));
    const int fy = static_cast<int>(first / static_cast<size_t>(actual.Width));
    return ::testing::AssertionFailure()
           << "picture differs from " << reference.string() << " in " << differing << " of "
           << actual.Width * actual.Height << " pixels, first at (" << fx << ", " << fy << "): expected "
           << Hex(&expected.Rgb[first * 3]) << ", got " << Hex(&actual.Rgb[first * 3]) << "\n  actual: "
           << actualPath.string() << "\n  difference: " << diffPath.string();
}

::testing::AssertionResult MatchesGolden(std::string_view name, std::span<const uint16_t> pixels565, int width,
                                         int height)
{
    // The span must cover width * height; RgbFrom565 ignores any pixels past that.
    if (width <= 0 || height <= 0 || pixels565.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return ::testing::AssertionFailure() << "the picture for " << name << " is smaller than " << width << " x "
                                             << height;
    return MatchesGolden(name, RgbFrom565(pixels565, width, height));
}

::testing::AssertionResult PngMatchesGolden(std::string_view name, const std::string& pngPath)
{
    TRgbPicture actual;
    std::string error;
    // An unreadable screenshot fails with the read error and never reaches update mode.
    if (!ReadPng(pngPath, actual, error)) return ::testing::AssertionFailure() << error;
    return MatchesGolden(name, actual);
}

}  // namespace lumina::test
