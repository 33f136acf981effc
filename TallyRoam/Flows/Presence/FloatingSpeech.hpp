#pragma once

// What the floating pet can say right now: a fixed run of situational lines (a work-break gift, the
// crew aboard, the nightcap, tea, the latest thing it learned, the road clue, rain, the day's snack, the
// item it carries, its coming identity, a meeting it remembers), then the lines of its journey phase and
// one about its personality. Computed afresh on every read; the same state gives the same list all day.
//
//     FloatingSpeech speech(model, {.journey = &journeyFlows, .inventory = &inventory, .weather = &weather});
//     const FloatingLine line = speech.lineAt(model.reactionIndex());

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

class InventoryFlows;
class JourneyFlows;
class PetWeather;

// One speech line in the current language, with the partner tags shown under it (only a learned line
// carries any).
struct FloatingLine {
    std::string text;
    std::vector<std::string> sponsorTags;
    bool operator==(const FloatingLine&) const = default;
};

// Folds a day key's bytes into `h` (h × 31 + byte, wrapping at 32 bits): the day's small fixed choices.
std::uint32_t foldDayKey(std::uint32_t h, std::string_view day);

// The day's snack cities of a journey (day key → city id), as the snack shows recorded them.
std::map<std::string, std::string> snackCities(const JourneyState& journey, const UserDefaults& defaults);

class FloatingSpeech {
  public:
    // The flows whose lines join the list; a missing one contributes nothing.
    struct Sources {
        const JourneyFlows* journey = nullptr;
        const InventoryFlows* inventory = nullptr;
        const PetWeather* weather = nullptr;
    };

    FloatingSpeech(AppModel& model, Sources sources) : model_(model), sources_(sources) {}

    // Never empty: the phase lines are always there.
    std::vector<FloatingLine> floatingLines() const;
    // The element a reaction shows: max(index, 0) modulo the list's length.
    FloatingLine lineAt(std::int64_t index) const;

    std::optional<std::string> workBreakLine() const;
    bool servesTea() const;
    // The nightcap note's text while it shows.
    std::optional<std::string> nightcapText() const;

  private:
    std::optional<std::string> crewLine() const;
    std::optional<std::string> rainLine() const;
    std::optional<std::string> roadSnackLine() const;
    std::string today() const;

    AppModel& model_;
    Sources sources_;
};

}  // namespace roam::app
