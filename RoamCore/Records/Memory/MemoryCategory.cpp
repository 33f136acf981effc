/*
 * Picks the label and the empty-tab line of a memory book tab by looking up a fixed key through
 * the caller's localization object.
 */
#include "RoamCore/Records/Memory/MemoryCategory.hpp"

namespace roam::MemoryCategories {

std::string title(MemoryCategory category, const LetterLocalization& l10n) {
    switch (category) {
        case MemoryCategory::replies:
            return l10n("memory.replies");
        case MemoryCategory::learned:
            return l10n("memory.learned");
        case MemoryCategory::special:
            break;
    }
    // Reached for `special` and for a value outside the enum, so a text is returned on every path.
    return l10n("memory.special");
}

std::string empty(MemoryCategory category, const LetterLocalization& l10n) {
    switch (category) {
        case MemoryCategory::replies:
            return l10n("memory.repliesEmpty");
        case MemoryCategory::learned:
            return l10n("memory.learnedEmpty");
        case MemoryCategory::special:
            break;
    }
    return l10n("memory.specialEmpty");
}

}  // namespace roam::MemoryCategories
