/*
 * Exercises the journey flows that pick up the day's road clue, move the starting city and send
 * the pet off. Each test sets up a world on a given day, makes a flow over its model, clock and
 * letters, and compares outcomes with journey.json and the model's state. The start tests also
 * follow the work a move sets going, part of which happens at once and part later on the main
 * thread, first through hooks passed in and then through the model's own services. After a restart
 * a new flow is made over the current model.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

std::string journeyBytes(const FlowWorld& world) {
    // Reads the file as it stands, without first finishing saves. The comparisons therefore rely
    // on a flow having written the journey by the time it returns.
    return fileBytes(world.folder.path() / "journey.json");
}

TEST(JourneyFlows, TheDaysRoadClueIsPickedUpOnceAndStaysFoundAcrossARestart) {
    FlowWorld world(2);
    // The model keeps a time of its own beside the world's clock. Both are set to the same instant
    // so that the clue shown and the clue picked up belong to the same day.
    world.model->setNow(world.time);
    JourneyFlows journey(*world.model, world.clock, *world.letters);
    const std::optional<std::string> text = journey.roadClueText();
    ASSERT_TRUE(text);
    ASSERT_TRUE(journey.roadClueWaiting());

    EXPECT_EQ(journey.pickUpRoadClue(world.time), FlowOutcome::done);
    EXPECT_FALSE(journey.roadClueWaiting());
    EXPECT_TRUE(journey.roadClueFound());
    EXPECT_EQ(journey.roadClueText(), text);  // the text stays readable once found
    const std::string saved = journeyBytes(world);
    // A second pick-up on the same day answers notFound, the same as if no clue lay there, and the
    // equal bytes show that it wrote nothing.
    EXPECT_EQ(journey.pickUpRoadClue(world.time), FlowOutcome::notFound);
    EXPECT_EQ(journeyBytes(world), saved);

    world.restart();
    world.model->setNow(world.time);
    JourneyFlows after(*world.model, world.clock, *world.letters);
    EXPECT_TRUE(after.roadClueFound());
}

TEST(JourneyFlows, TheStartMovesOnlyOnTheFirstDayToAnotherActiveCity) {
    FlowWorld world(1);
    world.model->setNow(world.time);
    // The hooks capture these counters by reference, and one of them runs after the flow has
    // returned, so the counters have to outlive that later call.
    int footprints = 0;
    int enrichments = 0;
    JourneyFlows journey(*world.model, world.clock, *world.letters,
                         {.refreshTripFootprints = [&] { ++footprints; }, .enrichLatest = [&] { ++enrichments; }});
    ASSERT_TRUE(journey.canChangeStart());
    // Both baselines are taken before the failed attempts. An unknown city and the city already
    // set must leave the generation and the file alone, so that running background work is not
    // thrown away for nothing.
    const std::int64_t generation = world.model->backgroundGeneration();
    const std::string saved = journeyBytes(world);

    struct Case {
        const char* city;
        FlowOutcome outcome;
    };
    for (const Case& c :
         {Case{"no-such-city", FlowOutcome::notFound}, Case{"shanghai", FlowOutcome::unchanged}}) {
        SCOPED_TRACE(c.city);
        EXPECT_EQ(journey.setStart(c.city), c.outcome);
        EXPECT_EQ(world.model->backgroundGeneration(), generation);
        EXPECT_EQ(journeyBytes(world), saved);
    }

    // The sum is zero only if neither hook has run, so the counts checked after the real move
    // belong to that move alone.
    EXPECT_EQ(footprints + enrichments, 0);
    EXPECT_EQ(journey.setStart("kyoto"), FlowOutcome::done);
    EXPECT_EQ(world.model->state()->homeCityId, "kyoto");
    EXPECT_GT(world.model->backgroundGeneration(), generation);  // work for Shanghai is now stale
    EXPECT_EQ(footprints, 1);
    EXPECT_TRUE(waitUntil([&] { return enrichments == 1; }, std::chrono::seconds(60)));  // later, on the main thread
    world.restart();
    EXPECT_EQ(world.model->state()->homeCityId, "kyoto");

    // The clock passes to the second evening, and the model's time with it. Paris is then refused
    // because the first day is over, and the start stays at Kyoto.
    world.time = marchEvening(2);
    world.model->setNow(world.time);
    JourneyFlows nextDay(*world.model, world.clock, *world.letters);
    EXPECT_FALSE(nextDay.canChangeStart());
    EXPECT_EQ(nextDay.setStart("paris"), FlowOutcome::refused);
    EXPECT_EQ(world.model->state()->homeCityId, "kyoto");
}

TEST(JourneyFlows, FlowsMadeWithoutHooksReachTheModelsServices) {
    FlowWorld world(1);
    world.model->setNow(world.time);
    // As a view makes them on the spot.
    JourneyFlows journey(*world.model, world.clock, *world.letters);
    // Clears what setting up the world had already asked of the services, so the list holds just
    // what the move causes.
    world.services->calls.clear();
    ASSERT_EQ(journey.setStart("kyoto"), FlowOutcome::done);
    // A copy of the calls at the moment the flow returns. The live list goes on growing as later
    // work runs, so the copy is what tells an immediate call from a delayed one.
    const std::vector<std::string> now(world.services->calls.begin(), world.services->calls.end());
    const auto position = [&](const std::string& call) {
        // Gives the index of the call, or the size of the list when it is not there. Less than the
        // size therefore means it was called, and equal to the size means it was not.
        return std::find(now.begin(), now.end(), call) - now.begin();
    };
    // The old start's content stops before the move is saved; the new start's is asked for once it is.
    EXPECT_LT(position("cancel departure content"), static_cast<std::ptrdiff_t>(now.size()));
    EXPECT_EQ(position("departure content"), static_cast<std::ptrdiff_t>(now.size()))
        << "not before the save";
    EXPECT_LT(position("trip footprints"), static_cast<std::ptrdiff_t>(now.size()));
    EXPECT_EQ(position("enrich latest"), static_cast<std::ptrdiff_t>(now.size())) << "not at once";
    const auto called = [&](const std::string& call) {
        // Looks at the live list on each poll, not at the copy above, since the two calls waited
        // for arrive after the flow has returned.
        const auto& calls = world.services->calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    EXPECT_TRUE(waitUntil([&] { return called("enrich latest") && called("departure content"); },
                          std::chrono::seconds(60)));
}

TEST(JourneyFlows, APetAlreadyOnTheRoadCannotBeSentOffAgain) {
    FlowWorld world(3);
    JourneyFlows journey(*world.model, world.clock, *world.letters);
    // The refusal means something only if the pet has really left, so the phase is checked first.
    ASSERT_NE(world.model->state()->phase, JourneyState::Phase::pending);
    const std::string saved = journeyBytes(world);
    EXPECT_FALSE(journey.canDepartNow());
    EXPECT_EQ(journey.departNow(), FlowOutcome::refused);
    EXPECT_EQ(journeyBytes(world), saved);
}

}  // namespace
}  // namespace roam::app
