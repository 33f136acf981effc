#pragma once

// What a click on the floating pet does: a hatching-anniversary performance, picking up the day's road
// clue, a small gift, or simply the next line of its speech; the hop at the start, the end of the
// reaction after a time that grows with the line, and a bond point for the click. Also the road shows
// (a stray cat on some travel days, a snack on the day of an arrival) that play at most once a day.
//
//     FloatingReactions reactions(model, speech, {.timers = &clock, .bond = &bond, .journey = &journey});
//     const double seconds = reactions.reactToFloatingClick(std::nullopt, &stage, visible);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Records/Pixels/PetCue.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Scanning/RunLoopClock.hpp"

namespace roam::app {

class BondFlows;
class JourneyFlows;

// Where a reaction shows: the pointer state of the floating pet holds a one-off line and plays cues.
class ReactionStage {
  public:
    virtual ~ReactionStage() = default;
    virtual const std::optional<FloatingLine>& specialLine() const = 0;
    virtual void setSpecialLine(std::optional<FloatingLine> line) = 0;
    virtual void emitCue(PetCue::Kind kind) = 0;
};

// A road show the floating pet may put on: equal requests are the same show.
struct RoadShowRequest {
    RoadPerformance performance = RoadPerformance::cat;
    std::string day;
    std::string petKey;                      // journey seed, species and hatching day
    std::optional<Instant> readyAt;          // not before; none for a cat show
    std::optional<std::string> snackCityID;  // none for a cat show
    bool operator==(const RoadShowRequest&) const = default;
};

class FloatingReactions {
  public:
    struct Options {
        AppModel::Clock clock = {};      // required: the model's clock
        RunLoopClock* timers = nullptr;  // required: ends the hop and the reaction
        BondFlows* bond = nullptr;       // none: the click earns no bond point
        JourneyFlows* journey = nullptr; // none: no road clue is picked up
        // How much longer than the base a line stays up (1 to 8/3); none: the base.
        std::function<double(const std::string&)> readingFactor = {};
        std::function<bool()> reducesMotion = {};  // none: never
    };
    static constexpr double hopLength = 0.18;  // seconds

    FloatingReactions(AppModel& model, const FloatingSpeech& speech, Options options);

    // The reaction's length in seconds. `at` none: the model's clock now. Without a stage neither the
    // anniversary nor the gift plays.
    double reactToFloatingClick(std::optional<Instant> at, ReactionStage* stage, bool canPlayAnniversary);
    void endFloatingReaction();
    // The line a reaction shows now: the stage's one-off line, else the element of `reactionIndex`.
    FloatingLine shownLine(const ReactionStage* stage) const;

    // A bond performance may play: outside snapshots, with motion allowed, with at least `hearts` and
    // the nightcap note present exactly when the performance wants it.
    bool allowsBondPerformance(int hearts, bool wearingNightcap) const;
    // The gift of the day: the same journey and day always give the same one.
    FloatingLine floatingGiftLine(const JourneyState& journey, const std::string& day, Instant at) const;

    std::optional<RoadShowRequest> roadShowRequest() const;
    std::optional<RoadShowRequest> roadShowRequest(Instant at) const;
    // True once per day, performance and pet, and only for a request that is still current and ready.
    bool takeRoadShow(const RoadShowRequest& request);
    static std::vector<std::pair<RoadShowFrame, double>> roadShowSteps(RoadPerformance performance);

    const std::optional<FloatingLine>& reactionRoundHead() const { return roundHead_; }
    bool reactionPending() const { return endTimer_ != nullptr; }

  private:
    Instant clockNow() const;

    AppModel& model_;
    const FloatingSpeech& speech_;
    Options options_;
    std::optional<FloatingLine> roundHead_;
    std::unique_ptr<RunLoopTimer> hopTimer_;
    std::unique_ptr<RunLoopTimer> endTimer_;
};

}  // namespace roam::app
