#pragma once

// What the couriers page shows, worked out from the courier collection alone: the sections with their titles
// and progress lines, and one card per met courier with its number, words, meeting and letter. Kept apart
// from the page's widgets: the collection's records name a member "slots", which Qt's keyword macros would
// rewrite, so they are read only where no Qt header comes before them.
//
//     const CouriersDisplay shown = CouriersDisplay::make(model, l10n);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Encounters/CourierDisplay.hpp"

namespace roam {
struct CourierCollection;
}

namespace roam::app {

class AppModel;

struct CouriersDisplay {
    struct Card {
        std::string id;  // the courier's
        CourierDisplay courier;
        std::optional<std::string> number;  // "3/8": its place in its set, else on its route
        std::string metAt;                  // the day and the place it was met
        std::int64_t letterId = 0;
        std::string openLetterLabel;  // the link's name for assistive tools
        PixelSprite sprite;
        bool operator==(const Card&) const = default;
    };
    struct Section {
        std::string id;  // the set's id, "common", or the route's terrain
        std::string title;
        std::string progress;
        std::optional<std::string> theme{};
        std::vector<Card> cards{};  // met couriers only, in slot order
        bool operator==(const Section&) const = default;
    };

    bool showsIntro = false;  // not while the pet has met route couriers alone
    bool isEmpty = false;
    std::vector<Section> sections;   // the sets, then the common couriers
    bool showsRouteHeading = false;  // as soon as any route courier was met
    std::vector<Section> routes;     // only the terrains with a met courier, sea first
    bool operator==(const CouriersDisplay&) const = default;

    static CouriersDisplay make(const CourierCollection& collection, const CityCatalog& catalog,
                                const L10n& l10n);
    // The page over the model's delivered letters, the newest first, so a courier that came with several
    // letters shows the day, place and letter of the latest.
    static CouriersDisplay make(const AppModel& model, const L10n& l10n);
};

}  // namespace roam::app
