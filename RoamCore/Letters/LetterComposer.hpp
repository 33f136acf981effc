#pragma once

#include <optional>
#include <string>

#include "RoamCore/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam::LetterComposer {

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

}  // namespace roam::LetterComposer
