#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "RoamCore/Records/Pixels/IdleAction.hpp"

namespace roam {

// A moment another part of the application asks the pet to play: a greeting, a startle, a bond
// performance… A sender gives each new cue a new serial, so two cues of one kind in a row differ.
struct PetCue {
    enum class Kind {
        greet,
        startle,
        pet,
        shy,
        wonder,
        doze,
        lookBack,
        cheer,
        fond,
        // the bond performances, played with priority and queued
        fondFull,
        welcomeBack,
        stretch,
        nuzzle,
        goodNight,
        goodMorning,
        seeOff,
        hatchAnniversary,
    };

    Kind kind = Kind::greet;
    std::int64_t serial = 0;
    std::optional<bool> towardsLeft = std::nullopt;  // the direction to face, if any

    bool operator==(const PetCue&) const = default;
};

namespace PetCues {

inline constexpr std::array<PetCue::Kind, 17> allKinds{
    PetCue::Kind::greet,    PetCue::Kind::startle,         PetCue::Kind::pet,
    PetCue::Kind::shy,      PetCue::Kind::wonder,          PetCue::Kind::doze,
    PetCue::Kind::lookBack, PetCue::Kind::cheer,           PetCue::Kind::fond,
    PetCue::Kind::fondFull, PetCue::Kind::welcomeBack,     PetCue::Kind::stretch,
    PetCue::Kind::nuzzle,   PetCue::Kind::goodNight,       PetCue::Kind::goodMorning,
    PetCue::Kind::seeOff,   PetCue::Kind::hatchAnniversary};

// True for the eight bond performances, fondFull to hatchAnniversary.
bool isBondPerformance(PetCue::Kind kind);

// The steps of a cue for a pet that is to face left (`facingLeft`) and is or is not travelling
// (`moving`; only shy looks at it).
std::vector<IdleActions::Step> steps(PetCue::Kind kind, bool facingLeft, bool moving);

}  // namespace PetCues

}  // namespace roam
