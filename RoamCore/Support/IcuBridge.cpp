/*
 * Converts text between UTF-8 and ICU strings and turns a locale name into an ICU locale, throwing
 * when the name cannot be read.
 */
#include "RoamCore/Support/IcuBridge.hpp"

#include "RoamCore/Support/Text.hpp"

namespace roam::icubridge {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale locale(std::string_view name) {
    const std::string text(name);
    // A BCP-47 tag contains neither '_' nor '@', so either one selects the ICU name parser:
    // "en_US_POSIX" goes here, "zh-Hans" below.
    if (text.find_first_of("_@") != std::string::npos) {
        icu::Locale result = icu::Locale::createCanonical(text.c_str());
        if (result.isBogus()) {
            throw text::LocaleError("unknown locale \"" + text + "\"");
        }
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(text, status);
    if (U_FAILURE(status) || result.isBogus()) {
        throw text::LocaleError("unknown locale \"" + text + "\"");
    }
    return result;
}

}  // namespace roam::icubridge
