#pragma once

#include <functional>

namespace roam::app {

// What the encounter switches and their two sheets reach: the shell's encounter work and stray-letter
// flow. A hook left empty does nothing.
struct EncounterControls {
    // None: only the snapshot's stand-in for the hub opens encounters.
    std::function<bool()> available;
    std::function<void(bool on)> requestEnabled;
    std::function<void()> confirmConsent;
    std::function<void(bool deleteRecords)> disable;
    std::function<void(bool participating)> setStrayLettersParticipating;
};

}  // namespace roam::app
