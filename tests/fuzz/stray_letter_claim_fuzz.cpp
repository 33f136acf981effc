// A saved stray-letter claim and the plain-text filter for stray texts from outside: any bytes either
// fail to decode with DecodingError or give a claim that writes back to an equal claim; the filter
// always gives valid UTF-8 without control characters, at most the cap long.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RoamCore/Records/Correspondence/StrayLetterClaim.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string plain = roam::StrayText::plain(bytes, 16);
    if (!roam::text::isValidUtf8(plain) || roam::text::graphemeCount(plain) > 16)
        std::abort();
    for (const char32_t c : roam::text::codePoints(plain))
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            std::abort();
    try {
        const auto claim = roam::decodeJsonText<roam::StrayLetterClaim>(bytes);
        if (roam::decodeJsonText<roam::StrayLetterClaim>(roam::encodeJsonText(claim)) != claim)
            std::abort();
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
