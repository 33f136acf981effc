#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "RoamCore/Support/Formatter.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

struct City;
struct Item;

// How the core asks the application for the words of a letter. The application's localisation
// service is the one production implementation; the core never sees the tables. Implementations must
// be safe to call from every thread that composes letter text.
class LetterLocalization {
  public:
    virtual ~LetterLocalization() = default;

    // The current language.
    virtual Language language() const = 0;
    // The text of a dotted key ("letter.dailyTitle") with the arguments substituted in order. A key
    // without text (or with an empty one) in the current language falls back to English, then to
    // Simplified Chinese, then to the key itself. Arguments are formatted for the locale of the
    // language's raw value; with no arguments the text comes back unchanged, without format processing.
    virtual std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const = 0;
    // An hour of the day (0…23), on the hour, as the current language writes a short time in the user's
    // time zone.
    virtual std::string hour(int hourOfDay) const = 0;

    std::string operator()(std::string_view key) const { return callAsFunction(key, {}); }
    template <class... Arguments>
    std::string operator()(std::string_view key, Arguments&&... arguments) const {
        const std::array<FormatArg, sizeof...(Arguments)> list{
            FormatArg(std::forward<Arguments>(arguments))...};
        return callAsFunction(key, list);
    }

    // A city by its names (place pick), else the text of "city.unknown".
    std::string cityName(const City& city) const;
    // An item by its names (text pick), else the item's id.
    std::string itemName(const Item& item) const;
    // The item's name as it stands inside a sentence: in English the name with its first letter in
    // lower case ("This four-leaf clover reminds me…"), or its running name where the content gives
    // one (a name that begins with a proper noun); in Chinese the name itself.
    std::string itemRunningName(const Item& item) const;
    // "vehicle.name" with the display name of a coding tool's client id.
    std::string vehicle(std::string_view clientID) const;
    // A country by its names (place pick), else the text of "country.unknown".
    std::string countryName(const LocalizedText* names) const;
    std::string countryName(const LocalizedText& names) const { return countryName(&names); }
    // "tokens.one" for exactly 1, "tokens.other" for every other count (0 and negatives too), with the
    // count written short for the current language.
    std::string tokens(std::int64_t count) const;

    // A place by its names (place pick), else the text of `unknownKey` ("city.unknown" for cities).
    std::string placeName(const LocalizedText* names, std::string_view unknownKey) const;
    // A named thing by its names (text pick), else `fallback` (an item's id, for items).
    std::string nameOr(const LocalizedText& names, std::string_view fallback) const;
};

namespace LetterComposer {

// The text pick of a bilingual text in the current language; nothing for a missing map or when no
// language has a non-empty text.
std::optional<std::string> localized(const LocalizedText* texts, const LetterLocalization& l10n);
inline std::optional<std::string> localized(const std::optional<LocalizedText>& texts,
                                            const LetterLocalization& l10n) {
    return localized(texts ? &*texts : nullptr, l10n);
}
inline std::optional<std::string> localized(const LocalizedText& texts, const LetterLocalization& l10n) {
    return localized(&texts, l10n);
}

}  // namespace LetterComposer

}  // namespace roam
