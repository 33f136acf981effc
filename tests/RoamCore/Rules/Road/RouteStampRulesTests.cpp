/*
 * Checks which route stamps a letter earns: for crossing the date line or the equator, passing
 * halfway, or first reaching the sea. The helpers fit together: the leg stores its progress under
 * one day, and the letters carry that same date, because the choice looks the progress up by the
 * letter's day. The tests then take the steps one at a time, from geometry to the kinds reached,
 * the kinds already used on the trip, and the text drawn.
 */
#include "RoamCore/Rules/Road/RouteStampRules.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Records/World/WorldMapData.hpp"

namespace roam {
namespace {

using Kind = LetterRouteStamp::Kind;

// The English texts are numbered, as in "halfway 2 to {target}", so a test can tell which entry
// was drawn. The three Chinese texts of a kind are identical, so they can be compared without
// knowing the draw.
RouteStampContent content() {
    RouteStampContent stamps;
    for (const Kind kind : {Kind::dateLine, Kind::equator, Kind::halfway, Kind::firstSea}) {
        const std::string name(enumText(kind));
        for (int i = 1; i <= 3; ++i) {
            stamps.stamps.push_back({kind,
                                     {{"en", name + " " + std::to_string(i) + " to {target}"},
                                      {"zh-Hans", name + "去{target}"}}});
        }
    }
    return stamps;
}

City target() {
    City city = City::placeholder("lima");
    city.names = {{"en", "Lima"}, {"zh-Hans", "利马"}};
    return city;
}

// An outbound leg without a plan, `km` long, with the letter's day at `progress`.
JourneyState legJourney(Coordinate from, Coordinate to, std::int64_t legCost, double progress) {
    JourneyState journey;
    journey.seed = 9;
    journey.phase = JourneyState::Phase::outbound;
    journey.restoreLeg(from, to);
    journey.legCost = legCost;
    // The fuel and the day's record below express the same progress: a cost of 3,000,000,000 at
    // 0.5 gives a fuel of 1,500,000,000.
    journey.legFuel = static_cast<std::int64_t>(static_cast<double>(legCost) * progress);
    journey.phaseSince = Instant{0};
    journey.days["2025-03-05"].transitLegProgress = progress;
    return journey;
}

Letter letterOn(std::int64_t id, std::int64_t trip = 1) {
    Letter letter;
    letter.id = id;
    letter.date = "2025-03-05";
    letter.tripNumber = trip;
    return letter;
}

TEST(RouteStampRules, CrossingsNeedAStartOffTheLineAndAPointPastIt) {
    struct Case {
        Coordinate from;
        Coordinate to;
        double progress;
        std::vector<Kind> kinds;
    };
    // Legs from 170 to -170 and from -1 to 1 meet their line at the midpoint, so 0.4 falls short
    // and 0.6 is past it. A start at 180 or -180 is already on the date line and counts no
    // crossing. When both lines are crossed, the date line comes first, and the comparison checks
    // that order.
    const std::array cases{
        Case{{10, 170}, {10, -170}, 0.4, {}},
        Case{{10, 170}, {10, -170}, 0.6, {Kind::dateLine}},
        Case{{10, 180}, {10, -170}, 0.9, {}},
        Case{{10, -180}, {10, 170}, 0.9, {}},
        Case{{0, 10}, {20, 10}, 0.9, {}},  // a start on the equator has no side to leave
        Case{{-1, 10}, {1, 10}, 0.4, {}},
        Case{{-1, 10}, {1, 10}, 0.6, {Kind::equator}},
        Case{{-1, 170}, {1, -170}, 0.6, {Kind::dateLine, Kind::equator}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RouteStampRules::crossings(c.from, c.to, c.progress), c.kinds)
            << c.from.lat << "," << c.from.lon << " at " << c.progress;
    }
}

TEST(RouteStampRules, TheSeaTestSamplesTheWholeStretch) {
    // Dover to Calais: land at both ends, the Channel between.
    EXPECT_TRUE(RouteStampRules::crossesSea({51.13, 1.0}, {50.95, 2.2}, 0, 1));
    // Chengdu to Xi'an stays inside the land mass.
    EXPECT_FALSE(RouteStampRules::crossesSea({30.66, 104.06}, {34.27, 108.95}, 0, 1));
    // North of 84 degrees counts as sea.
    EXPECT_TRUE(RouteStampRules::crossesSea({80, -40}, {86, -40}, 0, 1));
    // The stretch above starts on land by this map, so the sea it finds must come from points
    // further north.
    EXPECT_EQ(WorldMapData::terrain(Coordinate{80, -40}), TransitTerrain::land) << "Greenland's ice";
}

TEST(RouteStampRules, OnlyLongTripsGetStampsAndTwoThousandKilometresIsLongEnough) {
    const RouteStampContent stamps = content();
    // Both legs have the same ends and differ only in cost, so cost decides the length, not the
    // coordinates. One unit below 2,000,000,000 earns nothing, and the limit itself is enough.
    const JourneyState shortTrip = legJourney({-1, 10}, {1, 10}, 1'999'999'999, 0.6);
    EXPECT_FALSE(
        RouteStampRules::choose(letterOn(5), shortTrip, target(), &stamps, Calendar::gregorian("UTC")));
    const JourneyState longEnough = legJourney({-1, 10}, {1, 10}, 2'000'000'000, 0.6);
    const auto stamp =
        RouteStampRules::choose(letterOn(5), longEnough, target(), &stamps, Calendar::gregorian("UTC"));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->kind, Kind::equator) << "equator before halfway";
    EXPECT_TRUE(stamp->texts.at("en").ends_with(" to Lima"));
    EXPECT_EQ(stamp->texts.at("zh-Hans"), "equator去利马");
}

TEST(RouteStampRules, NoContentOrNoProgressForTheDayGivesNoStamp) {
    const RouteStampContent stamps = content();
    const Calendar utc = Calendar::gregorian("UTC");
    JourneyState journey = legJourney({-1, 10}, {1, 10}, 3'000'000'000, 0.6);
    EXPECT_FALSE(RouteStampRules::choose(letterOn(5), journey, target(), nullptr, utc));
    // The leg's fuel still stands at 0.6, but it does not replace the missing progress of the
    // letter's day.
    journey.days["2025-03-05"].transitLegProgress.reset();
    EXPECT_FALSE(RouteStampRules::choose(letterOn(5), journey, target(), &stamps, utc));
}

TEST(RouteStampRules, AKindStampedOnTheTripIsNotStampedAgain) {
    const RouteStampContent stamps = content();
    const Calendar utc = Calendar::gregorian("UTC");
    JourneyState journey = legJourney({-1, 10}, {1, 10}, 3'000'000'000, 0.6);
    Letter earlier = letterOn(3);
    earlier.routeStamp = LetterRouteStamp{Kind::dateLine, {}};
    // Kinds in the main field and in the extra list both count as used, so the equator is ruled
    // out and halfway comes next.
    earlier.extraRouteStamps = std::vector<LetterRouteStamp>{{Kind::equator, {}}};
    journey.letters.push_back(earlier);

    const auto stamp = RouteStampRules::choose(letterOn(5), journey, target(), &stamps, utc);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->kind, Kind::halfway);
    EXPECT_EQ(RouteStampRules::stampedKinds(1, journey), (std::set<Kind>{Kind::dateLine, Kind::equator}));
    EXPECT_TRUE(RouteStampRules::stampedKinds(2, journey).empty()) << "a new trip starts afresh";

    const auto nextTrip = RouteStampRules::choose(letterOn(6, 2), journey, target(), &stamps, utc);
    ASSERT_TRUE(nextTrip);
    EXPECT_EQ(nextTrip->kind, Kind::equator);
}

TEST(RouteStampRules, HalfwayStartsAtOneHalf) {
    const Calendar utc = Calendar::gregorian("UTC");
    const JourneyState journey = legJourney({10, 10}, {20, 10}, 3'000'000'000, 0.5);
    // The leg runs inland along one meridian, so neither a crossing nor the sea can add a kind.
    // The limit is inclusive: 0.49 gives nothing and 0.5 gives halfway.
    EXPECT_EQ(RouteStampRules::reachedOnSingleLeg(letterOn(1), journey, 0.49, utc), std::vector<Kind>{});
    EXPECT_EQ(RouteStampRules::reachedOnSingleLeg(letterOn(1), journey, 0.5, utc),
              std::vector<Kind>{Kind::halfway});
}

TEST(RouteStampRules, TheFirstSeaOfASingleLegComesFromTheDaysEndPositions) {
    const Calendar utc = Calendar::gregorian("UTC");
    // From the Bay of Biscay coast out over the Atlantic.
    JourneyState journey = legJourney({43.3, -1.5}, {40, -40}, 3'000'000'000, 0.1);
    journey.days["2025-03-04"].transitLegProgress = 0.3;  // before the phase began: not counted
    journey.phaseSince = *utc.date(2025, 3, 5);
    journey.days["2025-03-05"].transitLegProgress = 0.0;
    EXPECT_EQ(RouteStampRules::reachedOnSingleLeg(letterOn(1), journey, 0.0, utc), std::vector<Kind>{});
    // At 0.3 the leg is short of halfway, so the first sea stands alone.
    journey.days["2025-03-05"].transitLegProgress = 0.3;
    EXPECT_EQ(RouteStampRules::reachedOnSingleLeg(letterOn(1), journey, 0.3, utc),
              std::vector<Kind>{Kind::firstSea});
}

TEST(RouteStampRules, AllStampsComeInPriorityOrder) {
    const RouteStampContent stamps = content();
    const JourneyState journey = legJourney({-1, 10}, {1, 10}, 3'000'000'000, 0.6);
    // The kinds are taken as given and not tested against the leg, which runs along 10 degrees
    // east, far from the date line. They are listed with firstSea first and come back in priority
    // order.
    const std::vector<LetterRouteStamp> all =
        RouteStampRules::chooseAll({Kind::firstSea, Kind::dateLine}, letterOn(5), journey, target(), &stamps);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, Kind::dateLine);
    EXPECT_EQ(all[1].kind, Kind::firstSea);
    EXPECT_TRUE(
        RouteStampRules::chooseAll({Kind::firstSea}, letterOn(5), journey, target(), nullptr).empty());
}

TEST(RouteStampRules, TheTextIsFixedForALetterAndVariesBetweenLetters) {
    const RouteStampContent stamps = content();
    const JourneyState journey = legJourney({-1, 10}, {1, 10}, 3'000'000'000, 0.6);
    const LetterRouteStamp first =
        RouteStampRules::stamp(Kind::halfway, letterOn(5), journey, target(), stamps);
    EXPECT_EQ(RouteStampRules::stamp(Kind::halfway, letterOn(5), journey, target(), stamps), first);
    std::set<std::string> texts;
    for (std::int64_t id = 1; id <= 12; ++id) {
        texts.insert(
            RouteStampRules::stamp(Kind::halfway, letterOn(id), journey, target(), stamps).texts.at("en"));
    }
    EXPECT_GT(texts.size(), 1u);
    // The draw: the first output of the salted key of seed 9 and letter 5, among three entries.
    const std::uint64_t draw =
        SplitMix64::firstOutput(SplitMix64::value(RouteStampRules::stampTextSalt) ^ seedKey(9, 5));
    // The remainder runs from 0 to 2 and the entries are numbered from 1, so a remainder of 0
    // means "halfway 1". The order of entries within a kind is therefore part of the result.
    EXPECT_EQ(first.texts.at("en"), "halfway " + std::to_string(draw % 3 + 1) + " to Lima");
}

}  // namespace
}  // namespace roam
