#pragma once

// Conversions between our UTF-8 strings and ICU's types, shared by the ICU-backed Support sources.
// Internal to Support: the rest of the core never includes an ICU header.

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace roam::icubridge {

icu::UnicodeString unicode(std::string_view text);
std::string utf8(const icu::UnicodeString& text);
// A BCP-47 tag ("zh-Hans") or an ICU locale name ("en_US_POSIX", "en@calendar=hebrew"); throws
// text::LocaleError when ICU reads neither.
icu::Locale locale(std::string_view name);

}  // namespace roam::icubridge
