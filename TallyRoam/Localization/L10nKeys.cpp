/*
 * Maps a stage or a language preference to the key of its text, leaving the lookup to the caller;
 * the views returned point at literals and stay valid.
 */
#include "TallyRoam/Localization/L10nKeys.hpp"

namespace roam::app::L10nKeys {

std::string_view stageKey(Stage stage) {
    switch (stage) {
        case Stage::egg:
            return "stage.egg";
        case Stage::hatchling:
            return "stage.hatchling";
        case Stage::juvenile:
            return "stage.juvenile";
        case Stage::teen:
            return "stage.teen";
        case Stage::traveler:
            return "stage.traveler";
        case Stage::veteran:
            return "stage.veteran";
        case Stage::legend:
            return "stage.legend";
    }
    // Reached only by a value no case names, which is then shown as an egg.
    return "stage.egg";
}

std::string_view languageKey(LanguagePreference preference) {
    switch (preference) {
        case LanguagePreference::system:
            return "language.system";
        case LanguagePreference::zhHans:
            return "language.zhHans";
        case LanguagePreference::en:
            return "language.en";
    }
    // A value no case names reads as the system setting.
    return "language.system";
}

}  // namespace roam::app::L10nKeys
