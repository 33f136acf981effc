#pragma once

// What the notch's open panel shows, as plain values built from the journey, the pet's record and what
// the panel's actions hand in: the header (the pet, its name and bond, the post office's button), the
// summary beside the map, while a departure waits the choice of what the pet carries, and the road clue.
// Every text is already in the language of the localisation it was made with. Nothing is kept: the
// panel makes one for each change of the model and updates its widgets from it.
//
//     const auto display = NotchExpandedDisplay::make({.journey = j, .care = c, .now = now, ...});
//     title->setContent(PixelLabel::text(display->summary.title));

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"

namespace roam::app {

// The trip's hint and a held gift that suits the destination (its item and its line).
struct NotchDepartureHint {
    std::optional<std::string> hint;
    std::optional<std::pair<std::string, std::string>> gift;
};

// What the panel is built from. `departure` is asked of the panel's actions only while a departure
// waits; without it the loadout offers nothing and the departure cannot start.
struct NotchExpandedInputs {
    struct Departure {
        NotchDepartureHint hint;
        std::vector<Item> carryable;
        bool canDepart = false;
    };
    const JourneyState& journey;
    const std::optional<CareState>& care;
    Instant now;
    const CityCatalog& catalog;
    const L10n& l10n;
    const Calendar& calendar;
    std::string petName;
    std::int64_t unread = 0;
    bool locked = false;  // the saves are locked: nothing is chosen
    std::optional<Departure> departure = std::nullopt;
    std::optional<std::string> roadClue = std::nullopt;
};

struct NotchExpandedDisplay {
    struct Header {
        struct Bond {
            std::string hearts;  // the count, grouped
            std::string name;
            std::string description;
            bool operator==(const Bond&) const = default;
        };
        PetID pet;
        bool nightcap = false;
        bool facingLeft = false;  // on the way home
        std::string name;
        std::optional<Bond> bond;  // none without a care record
        std::string officeText;    // the unread letters when there are any
        std::optional<std::string> officeDescription;
        bool operator==(const Header&) const = default;
    };
    struct Summary {
        std::string title;
        std::string place;
        std::optional<std::string> vehicleID;  // only together with `ridingLine`
        std::optional<std::string> ridingLine;
        std::optional<NotchDisplay::Pending> pending;
        // Without a waiting departure: the blocks (only under way), the detail and today's distance.
        std::optional<double> progress;
        std::optional<std::string> detail;
        std::optional<std::string> todayDistance;
        bool operator==(const Summary&) const = default;
    };
    struct Option {
        std::string itemID;
        std::string name;
        std::string text;  // the name, ticked when carried
        bool selected = false;
        bool operator==(const Option&) const = default;
    };
    struct Loadout {
        std::optional<std::string> hint;
        std::optional<std::string> giftLine;
        std::string carrying;
        std::vector<Option> options;  // three at most
        std::optional<std::string> emptyBag;  // only without options
        std::string changeItem;               // the options' spoken description
        bool optionsEnabled = true;
        std::string depart;
        bool canDepart = false;
        bool operator==(const Loadout&) const = default;
    };
    struct Clue {
        std::string title;
        std::string text;
        bool operator==(const Clue&) const = default;
    };

    std::string openPostOffice;  // the spoken name of the map and the post office's button
    Header header;
    Summary summary;
    std::optional<Loadout> loadout;  // exactly while a departure waits
    std::optional<Clue> clue;

    static NotchExpandedDisplay make(const NotchExpandedInputs& in);
    bool operator==(const NotchExpandedDisplay&) const = default;
};

}  // namespace roam::app
