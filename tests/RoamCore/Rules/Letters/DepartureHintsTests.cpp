#include "RoamCore/Rules/Letters/DepartureHints.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const CityCatalog& shippedCatalog() {
    static const std::filesystem::path content =
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    static const CityCatalog catalog = CityCatalog::load(content, content);
    return catalog;
}

// Waiting at home to leave for Krabi (tropical coast, no capital) since 1 July 2026 at noon UTC.
JourneyState waitingForKrabi() {
    JourneyState journey;
    journey.seed = 77;
    journey.phase = JourneyState::Phase::pending;
    journey.phaseSince = Instant::fromUnix(1782907200);
    journey.targetCityId = "q1000353";
    journey.tripCount = 4;
    return journey;
}

TEST(DepartureHints, OnlyAWaitingJourneyGetsAHintAndAMatchingGift) {
    const CityCatalog& catalog = shippedCatalog();
    const Calendar calendar = Calendar::gregorian("UTC");
    const JourneyState journey = waitingForKrabi();

    const std::optional<DepartureHint> hint = pendingDepartureHint(journey, catalog, calendar);
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, catalog.travelWriting()->departureHint(*catalog.find("q1000353"), "2026-07-01", 77, 5));

    // Held gifts in the caller's order: no gift entry, a capital barter, then a tropical one.
    const std::vector<std::string> held{"sketchbook", "gift-longjing-tin", "gift-tartan-ribbon"};
    const std::optional<BagChemistryContent::Gift> gift =
        pendingMatchingGift(journey, held, catalog, calendar);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->item, "gift-tartan-ribbon");
    EXPECT_FALSE(pendingMatchingGift(journey, {"gift-longjing-tin"}, catalog, calendar));
    EXPECT_FALSE(pendingMatchingGift(journey, {}, catalog, calendar));

    for (const JourneyPhase phase : std::array{JourneyPhase::home, JourneyPhase::outbound,
                                               JourneyPhase::staying, JourneyPhase::returning}) {
        JourneyState elsewhere = journey;
        elsewhere.phase = phase;
        EXPECT_FALSE(pendingDepartureHint(elsewhere, catalog, calendar));
        EXPECT_FALSE(pendingMatchingGift(elsewhere, held, catalog, calendar));
    }

    // Without travel writing there is no hint.
    CityCatalog::Modules modules = catalog.storage().modules;
    modules.travelWriting.reset();
    const CityCatalog bare = CityCatalog::build(CityContent{catalog.all(), {}}, std::move(modules));
    EXPECT_FALSE(pendingDepartureHint(journey, bare, calendar));
}

// The day step's departure keeps the hint of the wait in the journey until the arrival.
TEST(DepartureHints, DepartingStoresTheHintOfTheWait) {
    const CityCatalog& catalog = shippedCatalog();
    const Calendar calendar = Calendar::gregorian("UTC");
    JourneyState journey =
        JourneyState::newJourney(77, "q100", PetID{"tabby"}, "2026-06-30", Instant::fromUnix(1782820800),
                                 std::nullopt, std::nullopt, catalog);
    journey.phase = JourneyState::Phase::pending;
    journey.phaseSince = Instant::fromUnix(1782907200);
    const std::optional<DepartureHint> expected = pendingDepartureHint(journey, catalog, calendar);
    ASSERT_TRUE(expected);
    JourneyEngine::departNow(journey, journey.phaseSince.advanced(3600), calendar, catalog, {}, std::nullopt,
                             {});
    EXPECT_NE(journey.phase, JourneyState::Phase::pending);
    EXPECT_EQ(journey.activeDepartureHint, expected);
}

}  // namespace
}  // namespace roam
