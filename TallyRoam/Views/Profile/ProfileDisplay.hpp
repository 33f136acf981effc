#pragma once

// The profile page's summary of the pet, made afresh from the journey, the pet's record and the
// language every time the page is drawn: companion days and the stage they reach, how many cities and
// kilometres lie behind it, the last things its letters taught, and how far the next stage is.
//
//     const ProfileDisplay profile(journey, care, l10n);
//     label->setContent(PixelLabel::text(profile.next));

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Pets/Stage.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct ProfileDisplay {
    // One thing a letter taught the pet, with the sponsors of that letter.
    struct Learned {
        std::int64_t id = 0;  // the letter's id
        std::string text;
        std::vector<std::string> sponsorTags;
        bool operator==(const Learned&) const = default;
    };

    static constexpr std::int64_t learnedLimit = 5;

    ProfileDisplay(const JourneyState& journey, const CareState& care, const L10n& l10n);

    std::int64_t days = 0;  // companion days
    Stage stage = Stage::egg;
    std::int64_t cityCount = 0;  // distinct cities on the route
    std::string kilometers;
    std::vector<Learned> learned;  // newest letter first; lines without text in any language left out
    std::string next;              // the way to the next stage, or the legend's line
};

}  // namespace roam::app
