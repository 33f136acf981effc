#pragma once

// What a start draws before the journey and the content are read, so that the pet stands on the desktop
// (or the main window is open) at once while the journey, which grows with every year of the pet's
// life, still loads: the user's language, colours and floating settings from the user defaults, the
// pet's species, age, character and clothes from its care file, its resting frame from the pet catalog of the
// content in force. Nothing here is the model's: once the model is built its own surfaces come up where
// these stand, and these close.
//
//     const std::optional<StartLook> look = readStartLook({.dataFolder = folder, ...});
//     if (look && look->floatingCard)
//         card = showStartCard(*look);   // the floating card's place and size, the pet at rest

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Model/Settings.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QImage>
#include <QWidget>

namespace roam::app {

class UserDefaults;

struct StartLook {
    Language language = Language::en;
    AppTheme theme;
    FloatingScale scale = FloatingScale::standard;
    bool floatingCard = false;  // the floating pet is on and shows as the card (not the road strip)
    std::optional<FloatingPlacement> placement;
    PetForm form = PetForm::hatchling;
    QImage pet;  // its resting frame, one image pixel per pet pixel, as it stands on the theme's surfaces
};

struct StartLookSources {
    std::filesystem::path dataFolder;
    std::filesystem::path ownContent;  // the application's own content, under any installed pack
    std::string appVersion;            // which installed pack is in force
    const UserDefaults* defaults = nullptr;
    std::vector<std::string> systemLanguages;
    ThemeScheme systemScheme = ThemeScheme::light;
};

// None where the start has nothing true to draw yet: a first run (no journey), a care file that is
// missing or does not read, content whose pets do not read. The start then shows its surfaces once the
// model has them, as before.
std::optional<StartLook> readStartLook(const StartLookSources& sources);

// The floating card as it first stands: its normal size at its remembered place, the card's paper and
// border in the theme's colours, the pet at rest on it. Shown, not activated; it takes no pointer.
std::unique_ptr<QWidget> showStartCard(const StartLook& look);

// The main window's content until the model's arrives: its background with the pet at rest in the middle.
QWidget* startWindowContent(const StartLook& look);

}  // namespace roam::app
