/*
 * Picks names in the current language and falls back to a localised text for places, or to a given
 * string such as the id for items. The public helpers build on placeName and nameOr, and on the
 * call operator, which passes to the implementation's callAsFunction.
 */
#include "RoamCore/Records/Letters/LetterLocalization.hpp"

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Records/World/City.hpp"

namespace roam {

std::string LetterLocalization::placeName(const LocalizedText* names, std::string_view unknownKey) const {
    // A null map and a map without a usable name both end at the text of unknownKey.
    if (names != nullptr) {
        if (const std::optional<std::string_view> name = placePick(*names, language())) {
            return std::string(*name);
        }
    }
    return (*this)(unknownKey);
}

std::string LetterLocalization::nameOr(const LocalizedText& names, std::string_view fallback) const {
    return std::string(textPick(names, language()).value_or(fallback));
}

std::string LetterLocalization::cityName(const City& city) const {
    return placeName(&city.names, "city.unknown");
}

std::string LetterLocalization::itemName(const Item& item) const {
    return nameOr(item.names, item.id);
}

std::string LetterLocalization::itemRunningName(const Item& item) const {
    // Without any name itemName returns the item's id, which must keep its case.
    if (language() != Language::en || !textPick(item.names, Language::en))
        return itemName(item);
    // A running name is used exactly as written, so a leading proper noun keeps its capital.
    if (item.runningNames)
        if (const auto running = textPick(*item.runningNames, Language::en))
            return std::string(*running);
    std::string name = itemName(item);
    // Only A to Z is changed, by offset: 'F' - 'A' + 'a' is 'f', so "Four-leaf clover" becomes
    // "four-leaf clover". Any other first byte, such as part of a UTF-8 sequence, stays as it is.
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z')
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

std::string LetterLocalization::vehicle(std::string_view clientID) const {
    return (*this)("vehicle.name", Vehicle::toolName(clientID));
}

std::string LetterLocalization::countryName(const LocalizedText* names) const {
    return placeName(names, "country.unknown");
}

std::string LetterLocalization::tokens(std::int64_t count) const {
    return (*this)(count == 1 ? "tokens.one" : "tokens.other", Format::tokens(count, language()));
}

namespace LetterComposer {

std::optional<std::string> localized(const LocalizedText* texts, const LetterLocalization& l10n) {
    if (texts == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<std::string_view> text = textPick(*texts, l10n.language())) {
        // Copied into a string, so the result does not depend on the lifetime of texts.
        return std::string(*text);
    }
    return std::nullopt;
}

}  // namespace LetterComposer

}  // namespace roam
