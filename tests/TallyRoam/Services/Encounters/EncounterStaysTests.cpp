/*
 * Follows an encounter stay from its opening on arrival through registration, polling and failures
 * to the photo made from an answer. The rules are called directly with the time passed in, so each
 * deadline can be tested to the second. A visit returns a step holding the changed stay and leaves
 * the recorded one alone, while answers and failures change the stay in place. One fixture builds
 * the journey just before and after an arrival, and a second builds on it with a stay already
 * opened.
 */
#include "TallyRoam/Services/Encounters/EncounterStays.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Day keys are computed in UTC, so the expected days do not depend on the machine's time zone.
const Calendar utc = Calendar::gregorian("UTC");
const std::string stayId = "0F8A8E0C-3D4B-4C1E-9B7A-2C5D6E7F8091";

// The journey the moment after the pet arrived in Kyoto today, and the one just before.
struct Arrival {
    // The order of these members matters: journey is copied from previous, which must be
    // initialised first. The constructor then sets the two apart.
    JourneyState previous = journeyFrom("kyoto");
    JourneyState journey = previous;
    Instant now = fixedNow();

    Arrival() {
        previous.phase = JourneyPhase::outbound;
        previous.openDate = DayKey::string(now, utc);
        journey.phase = JourneyPhase::staying;
        // The phase began 600 s before now. The stay's end is counted from this moment, not from
        // now.
        journey.phaseSince = now.advanced(-600);
        journey.currentCityId = "kyoto";
        journey.openDate = previous.openDate;
    }
    // Works from the fields as they are at the call, so a test can change one and then see whether
    // a stay still opens.
    std::optional<EncounterStay> open(std::optional<std::int64_t> capacity = std::nullopt) const {
        return EncounterStays::open({.previous = previous,
                                     .journey = journey,
                                     .now = now,
                                     .calendar = utc,
                                     .capacity = capacity,
                                     .form = PetForm::juvenile,
                                     .stayId = stayId});
    }
};

// The photo is dated thirteen days before the stay's day, yet its spot still counts as used when
// the courier mode is chosen.
void visitSpot(JourneyState& journey, std::int64_t spot, const std::string& partner = "pigeon") {
    recordEncounter(journey,
                    EncounterPhoto::meeting("kyoto", {.species = partner, .stage = "teen"}, "2026-03-01",
                                            {.species = "snail", .stage = "teen"}, spot));
}

TEST(EncounterStays, AFreshArrivalOpensOneStayAndACatchUpNone) {
    const Arrival arrival;
    const auto stay = arrival.open();
    ASSERT_TRUE(stay);
    EXPECT_EQ(stay->stayId, stayId);
    EXPECT_EQ(stay->cityId, "kyoto");
    EXPECT_EQ(stay->day, "2026-03-14");
    EXPECT_EQ(stay->hubDay, "2026-03-14");
    // Six hours from the start of the phase, which is 21,000 s after now.
    EXPECT_EQ(stay->endsAt, arrival.journey.phaseSince.advanced(21'600));
    EXPECT_EQ(stay->appearance.stage, "juvenile");
    // Opening counts as the first request, so the next one is due 900 s later.
    EXPECT_EQ(stay->registerRetryAfter, arrival.now.advanced(900));
    EXPECT_FALSE(stay->registered);
    EXPECT_EQ(stay->courier, EncounterStay::CourierMode::fallback);
    EXPECT_FALSE(stay->excludedSpots);

    struct Case {
        const char* name;
        std::function<void(Arrival&)> change;
    };
    // Each entry spoils one condition of an arrival that would otherwise open a stay.
    const std::vector<Case> none{
        {"already staying before", [](Arrival& a) { a.previous.phase = JourneyPhase::staying; }},
        {"not staying now", [](Arrival& a) { a.journey.phase = JourneyPhase::returning; }},
        {"catching up an earlier day", [](Arrival& a) { a.previous.openDate = "2026-03-13"; }},
        {"the phase began another day", [](Arrival& a) { a.journey.phaseSince = a.now.advanced(-86'400); }},
        {"a homecoming in between", [](Arrival& a) { a.journey.tripCount += 1; }},
        {"a stay already opened",
         [](Arrival& a) {
             // Stays are keyed by the trip under way, one more than the trips completed. The inner
             // call still succeeds because the map is assigned only after its value has been
             // built.
             a.journey.encounterStaysByTrip =
                 std::map<std::int64_t, EncounterStay>{{a.journey.tripCount + 1, *a.open()}};
         }},
    };
    for (const auto& c : none) {
        // A fresh arrival for each case keeps the changes from adding up.
        Arrival changed;
        c.change(changed);
        EXPECT_FALSE(changed.open()) << c.name;
    }
}

TEST(EncounterStays, UsedSpotsDecideTheCourierMode) {
    struct Case {
        int visited;
        std::optional<std::int64_t> capacity;
        EncounterStay::CourierMode mode;
        // In mode "only" the list is absent, which is not the same as present and empty.
        std::optional<std::vector<std::int64_t>> excluded;
    };
    using enum EncounterStay::CourierMode;
    // Once the used spots reach the capacity, as with 3 of 3 or 1 of 1, the mode is "only". With
    // spots left, or with the capacity unknown, it is "fallback" and the used spots are excluded:
    // 2 of 5 excludes 0 and 1.
    for (const auto& c :
         {Case{3, 3, only, std::nullopt}, Case{1, std::nullopt, fallback, std::vector<std::int64_t>{0}},
          Case{1, 1, only, std::nullopt}, Case{2, 5, fallback, std::vector<std::int64_t>{0, 1}}}) {
        Arrival arrival;
        for (int spot = 0; spot < c.visited; ++spot)
            visitSpot(arrival.journey, spot, "pet-" + std::to_string(spot));
        const auto stay = arrival.open(c.capacity);
        ASSERT_TRUE(stay);
        EXPECT_EQ(stay->courier, c.mode) << c.visited;
        EXPECT_EQ(stay->excludedSpots, c.excluded) << c.visited;
    }
}

// A recorded stay of the trip under way, registered or not, with the pet still in the city.
struct Recorded {
    JourneyState journey = Arrival().journey;
    EncounterStay stay = *Arrival().open();
    // Stays fixed when the journey comes home. The journey's count then rises to equal it, which
    // marks this trip as completed.
    std::int64_t trip = journey.tripCount + 1;
    Instant at(double seconds) const { return fixedNow().advanced(seconds); }
    // Leaves the recorded stay unchanged, so repeated calls ask about the same state at different
    // times.
    std::optional<EncounterStays::Step> visit(double seconds, bool running = false) const {
        return EncounterStays::visit(journey, trip, stay, at(seconds), running);
    }
    void homecoming() {
        journey.phase = JourneyPhase::home;
        journey.tripCount += 1;
    }
};

TEST(EncounterStays, RegistrationIsRetriedEveryQuarterHourAndOnceMoreAfterTheTrip) {
    Recorded r;
    EXPECT_FALSE(r.visit(899));  // the first request went out when the stay was opened
    auto step = r.visit(900);
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->registering);
    // The next retry is counted from this visit: 900 + 900 = 1800.
    EXPECT_EQ(step->after.registerRetryAfter, r.at(1800));
    EXPECT_FALSE(r.visit(900, /*running=*/true));

    // After the trip, one final registration within a week of the stay's end.
    r.homecoming();
    // This is 21,600 - 600 = 21,000 s. One second earlier the retry date is long past, yet a pet
    // already home still waits for the stay's end.
    const double end = r.stay.endsAt.since(fixedNow());
    EXPECT_FALSE(r.visit(end - 1));
    // A week is 604,800 s and the limit is exclusive, so this is the last second that still gives
    // a step.
    step = r.visit(end + 604'799);
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->after.finalChecked);
    // The step above was not written back, so it is the week running out that refuses this visit,
    // not the final-check flag.
    EXPECT_FALSE(r.visit(end + 604'800));
}

TEST(EncounterStays, RegisteredStaysArePolledByModeAndCheckedOnceAfterTheTrip) {
    Recorded r;
    // The answer clears the retry date, and its time starts the polling interval: nothing at 899
    // s, a poll at 900 s.
    EncounterStays::answered(r.stay, true, r.at(0));
    EXPECT_TRUE(r.stay.registered);
    EXPECT_FALSE(r.stay.registerRetryAfter);
    EXPECT_FALSE(r.visit(899));
    ASSERT_TRUE(r.visit(900));
    EXPECT_EQ(r.visit(900)->after.lastPollAt, r.at(900));
    EXPECT_FALSE(r.visit(900)->registering);

    // A photo at one of the city's spots ends the polling of a "fallback" stay.
    Recorded spotted = r;
    // A poll would be due well before 5000 s, so only the new photo can hold it back.
    visitSpot(spotted.journey, 4);
    EXPECT_FALSE(spotted.visit(5000));

    // An "only" stay is not polled while the pet stays, only at the final check.
    Recorded only = r;
    only.stay.courier = EncounterStay::CourierMode::only;
    EXPECT_FALSE(only.visit(5000));
    only.homecoming();
    const double end = only.stay.endsAt.since(fixedNow());
    // The final check is allowed from the exact second the stay ends.
    const auto last = only.visit(end);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->after.finalChecked);
}

TEST(EncounterStays, FailuresRetryOnlyWhereTheHubMayAnswerLater) {
    struct Case {
        const char* name;
        bool registering;
        bool finalChecked;
        StayFailure failure;
        double at;  // s after the stay's end
        // The value the call returns, which tells whether the stay was altered.
        bool changed;
        bool finalAfter;
        bool retryDate;
    };
    // A retryable failure keeps a retry date until a week after the end, then gives up. A final
    // one gives up at once, and a cancelled one leaves the stay as it was. A final check that
    // timed out loses its flag so that it can run again, and a failed poll changes nothing.
    const std::vector<Case> cases{
        {"429 or 503 to a registration", true, false, StayFailure::retryable, -100, true, false, true},
        {"404 to a registration", true, false, StayFailure::final, -100, true, true, false},
        {"a cancelled registration", true, false, StayFailure::cancelled, -100, false, false, true},
        {"a retryable failure a week late", true, true, StayFailure::retryable, 604'800, true, true, false},
        {"a final check that timed out", false, true, StayFailure::retryable, 100, true, false, false},
        {"a poll that failed", false, false, StayFailure::retryable, -100, false, false, false},
    };
    for (const auto& c : cases) {
        Recorded r;
        // Polls and final checks need a registered stay, while the registration cases must start
        // without an answer.
        if (!c.registering)
            EncounterStays::answered(r.stay, true, r.at(0));
        r.stay.finalChecked = c.finalChecked;
        const Instant now = r.stay.endsAt.advanced(c.at);
        const bool changed = EncounterStays::failed(r.stay, c.registering, c.failure, now);
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(r.stay.finalChecked, c.finalAfter) << c.name;
        if (c.registering) {
            EXPECT_EQ(r.stay.registerRetryAfter.has_value(), c.retryDate) << c.name;
        } else if (c.changed) {
            // The repeated final check is due 900 s after the failure, not after the stay's end.
            EXPECT_EQ(r.stay.finalRetryAfter, now.advanced(900)) << c.name;
        }
    }
}

TEST(EncounterStays, AnAnswerMakesAPhotoWithTheSpotsSceneWhenThePackIsCached) {
    const Recorded r;
    EncounterScenePack pack;
    pack.cityId = "kyoto";
    // Three spots are fewer than the answer's index, which forces the wrap: 4 modulo 3 is 1.
    for (const char* id : {"gate", "bridge", "shrine"}) {
        EncounterSceneSnapshot spot;
        spot.id = id;
        spot.image =
            EncounterSceneImage{.sha256 = std::string(64, 'b'), .width = 240, .height = 136, .bytes = 10};
        pack.spots.push_back(spot);
    }
    const StayResponse paired{.status = "paired",
                              .partner = EncounterPartner{{.species = "pigeon", .stage = "teen"}},
                              .pairedAt = fixedNow(),
                              .spotIndex = 4};
    std::optional<EncounterSceneImage> image;
    const auto photo = EncounterStays::photo(paired, r.stay, "2026-03-14", pack, &image);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->spotIndex, 4);
    ASSERT_TRUE(photo->scene);
    EXPECT_EQ(photo->scene->id, "bridge");  // 4 wraps to the second of three spots
    EXPECT_FALSE(photo->scene->image);      // set aside until the picture is cached
    // The picture's description comes back through the last argument instead of in the photo, and
    // the pack keeps its own copy.
    EXPECT_EQ(image, pack.spots[1].image);

    // Without a spot index or a pack, a paired answer still makes a photo, just without a scene.
    const auto bare = EncounterStays::photo({.status = "paired", .partner = paired.partner}, r.stay,
                                            "2026-03-14", std::nullopt);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->spotIndex);
    EXPECT_FALSE(bare->scene);
    // A partner is not enough to go by here: a "waiting" answer makes no photo even with the pack
    // at hand.
    EXPECT_FALSE(EncounterStays::photo({.status = "waiting"}, r.stay, "2026-03-14", pack));
}

TEST(EncounterStays, TheCollectionIsEverythingCollectedOnceAndSorted) {
    JourneyState journey = journeyFrom("kyoto");
    journey.route = {"nara", "kyoto", "nara"};
    CareState care = petRecord("snail");
    care.bag.owned = {"tea", "map"};
    // Bag items and route cities are merged into one sorted list, in which the repeated "nara"
    // appears once.
    EXPECT_EQ(EncounterStays::collection(care, journey),
              (std::vector<std::string>{"kyoto", "map", "nara", "tea"}));
    // With no care record, only the cities remain.
    EXPECT_EQ(EncounterStays::collection(std::nullopt, journey), (std::vector<std::string>{"kyoto", "nara"}));
}

}  // namespace
}  // namespace roam::app
