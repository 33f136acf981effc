/*
 * Picks a bilingual text in the letter's current language through textPick and returns an owned
 * copy, which may outlive the map.
 */
#include "RoamCore/Letters/LetterComposer.hpp"

namespace roam::LetterComposer {

std::optional<std::string> localized(const LocalizedText* texts, const LetterLocalization& l10n) {
    if (texts == nullptr) {
        return std::nullopt;
    }
    if (const std::optional<std::string_view> text = textPick(*texts, l10n.language())) {
        return std::string(*text);
    }
    return std::nullopt;
}

}  // namespace roam::LetterComposer
