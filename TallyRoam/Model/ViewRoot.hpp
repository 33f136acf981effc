#pragma once

// What sits at the root of every view tree the application hosts: which screen the main window
// shows, and the environment every view is drawn with.
//
//     switch (model.rootScreen()) { case RootScreen::recovery: showRecovery(); break; … }
//     const ViewEnvironment environment = model.viewEnvironment();

#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Model/Appearance.hpp"

namespace roam::app {

// Locked saves or unusable content show the recovery screen; a first run its flow; else the main
// window's tabs.
enum class RootScreen { recovery, onboarding, main };

struct ViewEnvironment {
    Language language = Language::en;  // of the words, the override or the resolved preference
    std::string locale;                // "en" or "zh-Hans"
    AppTheme theme;
    const PetCatalog* pets = nullptr;  // the current catalog's pets; none without a catalog
    ThemeScheme colorScheme = ThemeScheme::light;  // the theme's
};

}  // namespace roam::app
