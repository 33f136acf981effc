/*
 * Turns a click into a short reaction and decides whether a road show may play. A click stops the
 * running timers, brings the model's time forward, picks a single outcome and then arms timers
 * that clear the flags it set. What is shown lives elsewhere: the line number in the model, a
 * one-off line in the stage, while roundHead_ remembers which first line the current round began
 * with. Road shows take two calls: roadShowRequest describes a show, and takeRoadShow works the
 * request out again before it uses up the day's turn.
 */
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"

#include <algorithm>

#include "RoamCore/Rules/Care/Footprints.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/DailyPerformanceHistory.hpp"

#include <QPointer>

namespace roam::app {

namespace {

// The end is exclusive: after an arrival at 09:00, a request at exactly 15:00 already yields
// nothing.
constexpr double snackShowWindow = 21600;  // seconds after the arrival
constexpr double snackShowDelay = 120;

// The result becomes the last part of the history key in takeRoadShow, so a changed string no
// longer matches shows already taken.
std::string performanceName(RoadPerformance performance) {
    return performance == RoadPerformance::snack ? "snack" : "cat";
}

}  // namespace

FloatingReactions::FloatingReactions(AppModel& model, const FloatingSpeech& speech, Options options)
    : model_(model), speech_(speech), options_(std::move(options)) {}

Instant FloatingReactions::clockNow() const {
    return options_.clock ? options_.clock() : Instant::now();
}

FloatingLine FloatingReactions::shownLine(const ReactionStage* stage) const {
    if (stage != nullptr && stage->specialLine())
        return *stage->specialLine();
    return speech_.lineAt(model_.reactionIndex());
}

// The nightcap test works both ways: with wearingNightcap false, a nightcap text being present
// refuses the performance just as its absence does with true.
bool FloatingReactions::allowsBondPerformance(int hearts, bool wearingNightcap) const {
    if (model_.clockStandsStill() || !model_.care() || (options_.reducesMotion && options_.reducesMotion()))
        return false;
    if (speech_.nightcapText().has_value() != wearingNightcap)
        return false;
    return bondHearts(*model_.care()) >= hearts;
}

// Needs nine hearts and a fold divisible by 3 for a memory; without a memorable footprint or its
// city in the catalog it falls through to the plain gifts. For h = 12 the memory key is (12 / 3) %
// 3 = 1, the street, and the plain gift would be 12 % 5 = 2, the pebble. Dividing by 3 first
// matters, since h % 3 is zero here and would pick the postcard each time.
FloatingLine FloatingReactions::floatingGiftLine(const JourneyState& journey, const std::string& day,
                                                 Instant at) const {
    const std::uint32_t h = foldDayKey(journey.seed, day);
    const L10n l10n(model_.language());
    if (model_.care() && bondHearts(*model_.care()) >= 9 && h % 3 == 0 && model_.catalog()) {
        const roam::Footprints footprints(journey, &*model_.care(), *model_.catalog(), at);
        if (footprints.mostMemorable)
            if (const std::optional<City> city = model_.catalog()->find(footprints.mostMemorable->cityId)) {
                static constexpr std::array<std::string_view, 3> keys{
                    "bondPerformance.memory.postcard", "bondPerformance.memory.street",
                    "bondPerformance.memory.letter"};
                return {l10n(keys[(h / 3) % 3], l10n.cityName(*city)), {}};
            }
    }
    static constexpr std::array<std::string_view, 5> gifts{
        "bondPerformance.gift.leaf", "bondPerformance.gift.cloud", "bondPerformance.gift.pebble",
        "bondPerformance.gift.flower", "bondPerformance.gift.sunlight"};
    return {l10n(gifts[h % 5]), {}};
}

double FloatingReactions::reactToFloatingClick(std::optional<Instant> at, ReactionStage* stage,
                                               bool canPlayAnniversary) {
    // The earlier reaction's timers go first, so its end cannot cut short the one starting now.
    hopTimer_.reset();
    endTimer_.reset();
    const Instant clicked = at ? *at : clockNow();
    model_.recordMetricsInteraction(clicked);
    // Time only moves forward here. It must happen before the lines are read, because they are
    // computed from the model's time.
    if (!model_.clockStandsStill() && clicked > model_.now())
        model_.setNow(clicked);
    const std::string day = DayKey::string(clicked, Calendar::current());
    if (stage != nullptr)
        stage->setSpecialLine(std::nullopt);

    const std::vector<FloatingLine> lines = speech_.floatingLines();
    // A different first line starts a new round. The index becomes -1 so that the plain branch
    // below raises it to 0 and shows that new line; if a performance plays instead, the next click
    // still starts at 0. The first click also lands here, as roundHead_ is still empty. Calling
    // front() relies on the list having at least one line.
    if (lines.front() != roundHead_) {
        roundHead_ = lines.front();
        model_.setReactionIndex(-1);
    }

    bool hops = true;
    // The bond's anniversary rule, calendar dates and the leap-day pet's 28 February included.
    std::optional<std::int64_t> years;
    if (model_.care())
        if (const std::optional<int> whole =
                hatchAnniversaryYears(*model_.care(), clicked, Calendar::current()))
            years = *whole;
    const L10n l10n(model_.language());
    // Taking the day's turn stands last in the condition, so it is not asked for when the stage,
    // hearts, nightcap or date already rule the performance out.
    if (stage != nullptr && canPlayAnniversary && allowsBondPerformance(10, false) && years &&
        model_.takeDailyBondPerformance(DailyBondPerformance::hatchAnniversary, day)) {
        stage->emitCue(PetCue::Kind::hatchAnniversary);
        const std::string text = *years == 1 ? l10n("bondPerformance.anniversary.first", groupedText(*years))
                                             : l10n("bondPerformance.anniversary.years", groupedText(*years));
        stage->setSpecialLine(FloatingLine{text, {}});
        hops = false;
    } else if (options_.journey != nullptr && options_.journey->pickUpRoadClue(clicked) == FlowOutcome::done) {
        if (const std::optional<std::string> clue = options_.journey->roadClueText()) {
            // The list is read again because picking up the clue can add its line and shift the
            // others; an index from the earlier list could point at the wrong one. A clue found
            // third sets the index to 2. If the clue is not in the list, the stage shows it as a
            // one-off line.
            const std::vector<FloatingLine> fresh = speech_.floatingLines();
            const auto found = std::find_if(fresh.begin(), fresh.end(),
                                            [&](const FloatingLine& line) { return line.text == *clue; });
            if (found != fresh.end())
                model_.setReactionIndex(found - fresh.begin());
            else if (stage != nullptr)
                stage->setSpecialLine(FloatingLine{*clue, {}});
        }
    } else if (stage != nullptr && model_.state() && allowsBondPerformance(5, false) &&
               model_.takeDailyBondPerformance(DailyBondPerformance::gift, day)) {
        stage->setSpecialLine(floatingGiftLine(*model_.state(), day, clicked));
        hops = false;
    } else {
        // No wrap is needed, since lineAt reduces the index: with 12 lines, 12 shows the first
        // again.
        model_.setReactionIndex(model_.reactionIndex() + 1);
    }

    model_.setFloatingReaction(true);
    model_.setFloatingJump(hops);
    const FloatingLine shown = shownLine(stage);
    const double factor = options_.readingFactor ? options_.readingFactor(shown.text) : 1.0;
    const double duration = model_.floatingReactionDuration() * factor;

    QPointer<AppModel> model(&model_);
    // The shorter of the two times keeps the hop from outlasting a very brief reaction. The
    // guarded pointer covers a model destroyed before the timer fires.
    hopTimer_ = options_.timers->once(RunLoopClock::Seconds(std::min(duration, hopLength)), [model] {
        if (model)
            model->setFloatingJump(false);
    });
    endTimer_ = options_.timers->once(RunLoopClock::Seconds(duration), [this, model] {
        if (model)
            model->setFloatingReaction(false);
        hopTimer_.reset();
    });
    // Recorded after the outcome is chosen, so a heart gained by this click counts from the next
    // one.
    if (options_.bond != nullptr)
        options_.bond->recordBond(BondSource::click, clicked);
    return duration;
}

// Ends the reaction early. The line index and the stage's one-off line stay as they are until the
// next click changes them.
void FloatingReactions::endFloatingReaction() {
    hopTimer_.reset();
    endTimer_.reset();
    model_.setFloatingReaction(false);
    model_.setFloatingJump(false);
}

std::optional<RoadShowRequest> FloatingReactions::roadShowRequest() const {
    if (model_.clockStandsStill())
        return roadShowRequest(model_.now());
    // The later of the two times is used, so a clock behind the model's time cannot bring back an
    // earlier day.
    return roadShowRequest(std::max(clockNow(), model_.now()));
}

std::optional<RoadShowRequest> FloatingReactions::roadShowRequest(Instant at) const {
    if (model_.clockStandsStill() || model_.isLocked() || !model_.floatingEnabled() || !model_.state() ||
        !model_.care() || !model_.catalog())
        return std::nullopt;
    const JourneyState& journey = *model_.state();
    const Calendar calendar = Calendar::current();
    // While the nightcap note applies, no road show is offered.
    if (nightcapNote(journey, at, calendar))
        return std::nullopt;
    const std::string day = DayKey::string(at, calendar);
    const std::optional<RoadPerformance> performance = RoadPerformances::onStage(
        journey.seed, day, journey.phase, DayKey::string(journey.phaseSince, calendar));
    if (!performance)
        return std::nullopt;
    RoadShowRequest request{.performance = *performance,
                            .day = day,
                            .petKey = std::to_string(journey.seed) + "." + model_.care()->species.rawValue + "." +
                                      model_.care()->hatchedAt,
                            .readyAt = std::nullopt,
                            .snackCityID = std::nullopt};
    if (*performance == RoadPerformance::snack) {
        if (at >= journey.phaseSince.advanced(snackShowWindow))
            return std::nullopt;
        const Instant ready = journey.phaseSince.advanced(snackShowDelay);
        // The delay must not push the show past the day it belongs to. An arrival at 12:00 is
        // ready at 12:02, but one at 23:59 would be ready at 00:01 on another day, so it is ready
        // at once.
        request.readyAt = DayKey::string(ready, calendar) == DayKey::string(journey.phaseSince, calendar)
                              ? ready
                              : journey.phaseSince;
        request.snackCityID = model_.catalog()->city(journey.currentCityId).id;
    }
    return request;
}

bool FloatingReactions::takeRoadShow(const RoadShowRequest& request) {
    const Instant at = std::max(clockNow(), model_.now());
    // The whole request is compared with a fresh one, so a change of day, pet, city or ready time
    // since it was made refuses it.
    if (!model_.state() || roadShowRequest(at) != request)
        return false;
    // Checked before the history is touched, so coming too early does not cost the day's show.
    if (request.readyAt && *request.readyAt > at)
        return false;
    if (!DailyPerformanceHistory::take(request.day, "roadShow." + request.petKey + "." +
                                                        performanceName(request.performance),
                                       model_.defaults()))
        return false;
    if (request.snackCityID) {
        // The whole map is read, changed and written back, which keeps the other days' cities.
        // FloatingSpeech reads this entry to name the snack that was shown.
        std::map<std::string, std::string> cities = snackCities(*model_.state(), model_.defaults());
        cities[request.day] = *request.snackCityID;
        Json stored = Json::object();
        for (const auto& [day, city] : cities)
            stored[day] = city;
        model_.defaults().set(RoadPerformances::snackCitiesKey(*model_.state()), std::move(stored));
    }
    return true;
}

// The snack's five numbers add up to 3.41. The cat passes through frames 1 to 8 at 0.11 each and
// ends on frame 0 at 4.15, 5.03 in all.
std::vector<std::pair<RoadShowFrame, double>> FloatingReactions::roadShowSteps(RoadPerformance performance) {
    using Kind = RoadShowFrame::Kind;
    if (performance == RoadPerformance::snack)
        return {{{Kind::snack, 0}, 0.65},
                {{Kind::snack, 1}, 0.28},
                {{Kind::snack, 2}, 0.85},
                {{Kind::snack, 3}, 0.28},
                {{Kind::snack, 4}, 1.35}};
    std::vector<std::pair<RoadShowFrame, double>> steps;
    for (std::int64_t frame = 1; frame <= 8; ++frame)
        steps.push_back({{Kind::cat, frame}, 0.11});
    steps.push_back({{Kind::cat, 0}, 4.15});
    return steps;
}

}  // namespace roam::app
