// Code-page conversion through iconv.
#include "platform/TextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace lumina {

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t follow = 0;
        if (c < 0x80) follow = 0;
        else if (c >= 0xC2 && c <= 0xDF) follow = 1;
        else if (c >= 0xE0 && c <= 0xEF) follow = 2;
        else if (c >= 0xF0 && c <= 0xF4) follow = 3;
        else return false;
        if (i + follow >= s.size() && follow > 0) return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

namespace {

// The bytes read in the code page as UTF-8. Strict: nothing when a sequence does not convert;
// otherwise such a byte becomes U+FFFD and the conversion goes on after it.
std::optional<std::string> Convert(std::string_view bytes, int codePage, bool strict)
{
    iconv_t cd = iconv_open("UTF-8", codePage == 1252 ? "CP1252" : "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 3);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[256];
    bool failed = false;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (strict) {
            failed = true;
            break;
        }
        // An invalid or incomplete sequence: mark it and skip one byte.
        out += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    if (failed) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> CodePageToUtf8(std::string_view bytes, int codePage)
{
    return Convert(bytes, codePage, true);
}

std::string ToUtf8(std::string_view bytes, int codePage)
{
    if (IsValidUtf8(bytes)) return std::string(bytes);
    auto converted = Convert(bytes, codePage, false);
    return converted ? std::move(*converted) : std::string(bytes);
}

}  // namespace lumina
