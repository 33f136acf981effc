#pragma once

// What sits at the root of every view tree the application hosts: which screen the main window
// shows, and the environment every view is drawn with.
//
//     switch (model.rootScreen()) { case RootScreen::recovery: showRecovery(); break; … }
//     const ViewEnvironment environment = model.viewEnvironment();
//     painter.fillRect(rect(), ThemeColors::background(environment.theme));

#include <optional>
#include <string>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"

namespace roam::app {

// Locked saves or unusable content show the recovery screen; a first run its flow; else the main
// window's tabs.
enum class RootScreen { recovery, onboarding, main };

// What every view tree is drawn with. The pets are the catalog's own (a copy shares its storage), so a
// view keeps drawing the catalog it was given after the model loads another; `generation` tells the two
// apart.
struct ViewEnvironment {
    AppTheme theme;
    Language language = Language::en;  // of the words, the override or the resolved preference
    std::optional<PetCatalog> pets;    // none without a catalog

    std::string locale() const { return std::string(rawValue(language)); }  // "en" or "zh-Hans"
    ThemeScheme colorScheme() const { return theme.scheme; }
    L10n l10n() const { return L10n(language); }
};

}  // namespace roam::app
