#include "RoamCore/Records/Rides/RideRules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::validVehicle;
using Tier = RideVehicle::Tier;
using Season = RideVehicle::Season;

// A vehicle whose ride is a landscape runs only on a route that has it; a town's own vehicle and a small
// boat only as far as a day of their work, where a vehicle of the open road has no such bound.
TEST(RideRules, ALandscapeVehicleNeedsItsLandOnTheRoute) {
    RideVehicle bus = validVehicle("camel-bell-bus");
    bus.type = "desert-bus";
    RideVehicle caravan = validVehicle("camel-caravan");
    caravan.type = "camel-caravan";
    RideVehicle sled = validVehicle("reindeer-sled");
    sled.set = "snow-road";
    const RideVehicle taxi = validVehicle("amber-taxi");
    RideVehicle boat = validVehicle("dawn-fishing-boat");
    boat.terrain = TransitTerrain::sea;
    RideVehicle rowboat = validVehicle("little-rowboat");
    rowboat.type = "rowboat";
    rowboat.terrain = TransitTerrain::sea;
    RideVehicle tram = validVehicle("yellow-tram-28");
    tram.type = "tram";
    RideVehicle tukTuk = validVehicle("tuk-tuk");
    tukTuk.type = "tuk-tuk";
    RideVehicle pickup = validVehicle("farm-pickup");
    pickup.type = "pickup";
    struct Case {
        const RideVehicle* vehicle;
        RideRules::RouteLand land;
        bool runs;
    };
    const Case cases[] = {
        {&bus, {{"coast"}, 31.2, std::nullopt}, false},  // Shanghai to Jiaxing: no dunes
        {&bus, {{"desert"}, 40.1, std::nullopt}, true},  // a desert city at one end
        {&caravan, {{}, 24.5, std::nullopt}, false},
        {&caravan, {{"desert", "capital"}, 24.5, std::nullopt}, true},
        {&sled, {{"coast"}, 38.7, std::nullopt}, false},  // Lisbon in winter has no snow road
        {&sled, {{}, 61.5, std::nullopt}, true},          // far north
        {&sled, {{"mountain"}, 30.6, std::nullopt}, true},
        {&taxi, {{}, 0, std::nullopt}, true},
        {&boat, {{"coast"}, 1.3, std::nullopt}, true},  // Singapore to Pekanbaru
        {&boat, {{"island"}, 35.2, std::nullopt}, true},
        {&boat, {{"lake"}, 0.3, std::nullopt}, false},  // across Lake Victoria: no salt water, no sea gulls
        {&boat, {{"coast"}, 38.7, 360}, true},
        {&rowboat, {{"coast"}, 38.7, 6}, true},          // across a harbour
        {&rowboat, {{"coast"}, 38.7, 360}, false},       // an open strait
        {&tram, {{"coast"}, 38.7, 12}, true},            // the last stops into its city
        {&tram, {{"coast"}, 38.7, 480}, false},          // Lisbon's tram from Madrid
        {&tram, {{"coast"}, 38.7, std::nullopt}, true},  // no km known
        {&tukTuk, {{}, 13.7, 50}, true},
        {&tukTuk, {{"desert"}, 27.0, 380}, false},  // across a desert
        {&pickup, {{"desert"}, 27.0, 380}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideRules::landscapeOf(*c.vehicle, c.land), c.runs)
            << c.vehicle->id << " at " << c.land.latitude << " with " << c.land.remainingKm.value_or(-1)
            << " km left";
    EXPECT_FALSE(RideRules::dayRangeKm(pickup));
    EXPECT_EQ(RideRules::dayRangeKm(rowboat), 10);
}

TEST(RideRules, ScaledIsExactDecimalArithmetic) {
    struct Case {
        std::int64_t total;
        double multiplier;
        double expected;
    };
    const std::array cases{
        Case{100, 1.15, 115},  // binary floating point gives 114
        Case{10, 1.1, 11},
        Case{7, 1.1, 7},  // 7.7 floors
        Case{3, 1.5, 4},
        Case{0, 2.5, 0},
        Case{1'000'000, 0.3, 300'000},
        Case{100'000'000'000'000'000, 0.1 + 0.2, 30'000'000'000'000'004},  // 0.30000000000000004
        Case{3, 1e20, 3e20},
        Case{123, 1e-7, 0},
        Case{std::numeric_limits<std::int64_t>::max(), 1, 9223372036854775807.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideRules::scaled(c.total, c.multiplier), c.expected) << c.total << " by " << c.multiplier;
    EXPECT_EQ(std::floor(100 * 1.15), 114);  // what the exact product protects against
    EXPECT_TRUE(std::isinf(RideRules::scaled(5, std::numeric_limits<double>::infinity())));
}

TEST(RideRules, ScaledTokensIsTheExactIntegerWithinRange) {
    EXPECT_EQ(RideRules::scaledTokens(100, 1.15), std::optional<std::int64_t>(115));
    // Beyond 2^53 the integer keeps every digit the double would round away.
    EXPECT_EQ(RideRules::scaledTokens(4'000'000'000'000'000'001, 2),
              std::optional<std::int64_t>(8'000'000'000'000'000'002));
    EXPECT_EQ(RideRules::scaledTokens(std::numeric_limits<std::int64_t>::max(), 1.5), std::nullopt);
    EXPECT_EQ(RideRules::scaledTokens(1, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(RideRules, TravelSpendsWhatReachesTheRemainingFuel) {
    struct Case {
        std::int64_t amount, remaining, spentBefore;
        double multiplier;
        RideRules::Travel expected;
    };
    const std::array cases{
        Case{10, 100, 0, 2, {10, 20}},  // short of the stretch: every token
        Case{100, 15, 0, 2, {8, 15}},   // 8 tokens reach 15; 92 stay with the caller
        Case{0, 100, 0, 2, {0, 0}},
        Case{10, 0, 0, 2, {0, 0}},
        Case{-5, 100, 0, 2, {0, 0}},
        Case{1, 1, 0, 2, {1, 1}},             // a single token that overshoots gives exactly the remainder
        Case{5, 3, 9, 1.1, {2, 3}},           // base floor(9.9) = 9; 11 tokens reach floor(12.1) = 12
        Case{50, 1000, 100, 1.15, {50, 57}},  // 172.5 − 115 floors to 57
        Case{1000, 1000, 0, 1.5, {667, 1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideRules::travel(c.amount, c.remaining, c.spentBefore, c.multiplier), c.expected)
            << c.amount << " " << c.remaining << " " << c.spentBefore << " " << c.multiplier;
}

TEST(RideRules, SmallAmountsLoseNothingToFlooring) {
    std::int64_t spent = 0;
    double fuel = 0;
    for (int i = 0; i < 10; ++i) {
        const RideRules::Travel step = RideRules::travel(1, 1'000, spent, 1.1);
        spent += step.spent;
        fuel += step.fuel;
    }
    EXPECT_EQ(spent, 10);
    EXPECT_EQ(fuel, 11);
    EXPECT_EQ(RideRules::travel(10, 1'000, 0, 1.1), (RideRules::Travel{10, 11}));
}

TEST(RideRules, TravelRefusesATokenTotalBeyondTheRange) {
    // The journey error the day step promises its callers, not a bare std::overflow_error.
    try {
        (void)RideRules::travel(2, 10, std::numeric_limits<std::int64_t>::max() - 1, 2);
        ADD_FAILURE() << "an overflowing token total was spent";
    } catch (const JourneyEngine::JourneyError& error) {
        EXPECT_EQ(error.kind(), JourneyEngine::JourneyError::Kind::overflow);
    }
    EXPECT_EQ(RideRules::travel(5, 10, 0, std::numeric_limits<double>::quiet_NaN()), (RideRules::Travel{}));
}

TEST(RideRules, ChanceBandsAndWeights) {
    struct Band {
        double remainingDays;
        int chance;
    };
    const std::array bands{Band{0, 15},   Band{0.5, 15}, Band{0.999, 15}, Band{1.0, 30},
                           Band{1.5, 30}, Band{2.0, 60}, Band{40, 60},    Band{std::nan(""), 60}};
    for (const Band& b : bands)
        EXPECT_EQ(RideRules::rideChance(b.remainingDays), b.chance) << b.remainingDays;

    struct Weight {
        Tier tier;
        bool shortHaul;
        double remainingDays;
        std::uint64_t weight;
    };
    const std::array weights{
        Weight{Tier::common, false, 0.5, 85}, Weight{Tier::rare, false, 0.5, 12},
        Weight{Tier::epic, false, 0.5, 3},    Weight{Tier::common, true, 0.5, 255},
        Weight{Tier::rare, true, 0.5, 36},    Weight{Tier::epic, true, 0.5, 9},
        Weight{Tier::common, true, 1.0, 85},  Weight{Tier::epic, true, 3.0, 3},
        Weight{Tier::named, true, 0.5, 0},    Weight{Tier::scheduled, false, 5, 0},
    };
    for (const Weight& w : weights) {
        RideVehicle v = validVehicle("v", w.tier);
        v.shortHaul = w.shortHaul;
        EXPECT_EQ(RideRules::weight(v, w.remainingDays), w.weight)
            << enumText(w.tier) << " short " << w.shortHaul << " days " << w.remainingDays;
    }
}

TEST(RideRules, CandidatesByTerrainContinentSeasonAndTier) {
    auto vehicle = [](const std::string& id, TransitTerrain terrain, std::vector<std::string> continents = {},
                      std::vector<Season> seasons = {}) {
        RideVehicle v = validVehicle(id);
        v.terrain = terrain;
        v.continents = std::move(continents);
        v.seasons = std::move(seasons);
        return v;
    };
    const VehicleRoster roster = test::rosterOf({
        vehicle("a-land", TransitTerrain::land), vehicle("b-sea", TransitTerrain::sea),
        vehicle("c-air", TransitTerrain::air), vehicle("d-asia", TransitTerrain::land, {"asia"}),
        vehicle("e-winter", TransitTerrain::land, {}, {Season::winter, Season::spring}),
        validVehicle("f-scheduled", Tier::scheduled),  // air, never a ride
    });
    auto ids = [&](TransitTerrain terrain, std::optional<std::string> continent, Season season) {
        std::vector<std::string> out;
        for (const RideVehicle& v : RideRules::candidates(roster, terrain, continent, season))
            out.push_back(v.id);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(ids(TransitTerrain::land, std::nullopt, Season::summer), (V{"a-land", "c-air"}));
    // A walk across water is a boat's: a biplane there would fly a letter that tells of the ship.
    EXPECT_EQ(ids(TransitTerrain::sea, std::nullopt, Season::summer), (V{"b-sea"}));
    EXPECT_EQ(ids(TransitTerrain::air, std::nullopt, Season::summer), (V{"c-air"}));
    EXPECT_EQ(ids(TransitTerrain::land, std::string("asia"), Season::winter),
              (V{"a-land", "c-air", "d-asia", "e-winter"}));
    EXPECT_EQ(ids(TransitTerrain::land, std::string("europe"), Season::spring),
              (V{"a-land", "c-air", "e-winter"}));
}

// A vehicle of one country's streets, its crew named as people are named there, runs only on a route
// within one of its countries; one of no country list runs everywhere.
TEST(RideRules, ACountrysOwnVehicleRunsOnlyOnARouteWithinIt) {
    RideVehicle bus = validVehicle("a-bus");
    bus.countries = {"CN", "TW"};
    const RideVehicle anywhere = validVehicle("c-anywhere");
    struct Case {
        std::optional<std::string> country;  // absent: the route crosses a border
        bool bus;
    };
    const std::array cases{
        Case{"CN", true}, Case{"TW", true}, Case{"NG", false}, Case{"cn", false}, Case{std::nullopt, false},
    };
    for (const Case& c : cases) {
        const RouteCountries route =
            c.country ? RouteCountries{c.country, c.country} : RouteCountries{"CN", "TW"};
        EXPECT_EQ(RideRules::runsIn(bus, route), c.bus) << c.country.value_or("across a border");
        EXPECT_TRUE(RideRules::runsIn(anywhere, route));
    }

    // The day that draws it elsewhere has no ride, and every other day keeps its own.
    const Calendar utc = Calendar::gregorian("UTC");
    const VehicleRoster roster = test::rosterOf({bus, anywhere});
    RideRules::RideDay day;
    day.remainingDays = 5;
    day.day = "2026-06-01";
    day.at = *DayKey::date(day.day, utc);
    int busDays = 0;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        day.seed = seed;
        day.countries = {"CN", "CN"};
        const std::optional<CurrentRide> home = RideRules::chooseRide(roster, day, utc);
        day.countries = {"NG", "NG"};
        const std::optional<CurrentRide> abroad = RideRules::chooseRide(roster, day, utc);
        const bool byBus = home && home->vehicleId() == "a-bus";
        busDays += byBus ? 1 : 0;
        EXPECT_EQ(abroad, byBus ? std::nullopt : home) << seed;
    }
    EXPECT_GT(busDays, 0);

    // The list is part of the stored vehicle, and a vehicle without one is stored as before.
    Json stored;
    to_json(stored, bus);
    EXPECT_EQ(decodeJson<RideVehicle>(stored, JsonPath{}), bus);
    Json plain;
    to_json(plain, validVehicle("c-anywhere"));
    EXPECT_FALSE(plain.contains("countries"));
}

// The shipped town vehicles of the everyday draw run where their crews' names are at home: a Chinese
// city bus never carries the pet through Sokoto, a Nigerian keke runs only in Nigeria and an Egyptian
// toktok only in Egypt.
TEST(RideRules, ShippedTownVehiclesRunInTheirCrewsCountries) {
    const VehicleRoster roster =
        VehicleRoster::read(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    struct Case {
        const char* continent;
        const char* country;
        std::vector<std::string> ids;
    };
    const std::array cases{
        Case{"africa", "NG", {"keke"}},
        Case{"africa", "EG", {"toktok"}},
        Case{"asia", "CN", {"amber-taxi", "corner-bus", "letter-bicycle"}},
        Case{"asia", "HK", {"amber-taxi", "corner-bus", "ding-ding-tram", "letter-bicycle"}},
        Case{"asia", "TH", {"tuk-tuk"}},
        Case{"asia", "IN", {"auto-rickshaw"}},
        Case{"europe", "GB", {"high-street-bus"}},
        Case{"south-america", "AR", {"barrio-colectivo"}},
        Case{"oceania", "NZ", {"town-bus"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        for (const RideVehicle& v :
             RideRules::candidates(roster, TransitTerrain::land, std::string(c.continent), Season::summer))
            if (v.tier == Tier::common && RideRules::dayRangeKm(v) &&
                RideRules::runsIn(v, {c.country, c.country}))
                ids.push_back(v.id);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.country;
    }
}

// A crew whose name or words belong to one country runs there: Old Hans's pickup never bounces down a
// Kenyan dirt road, Conductor Zhao's K18 never runs between two Indian cities, Suzuki sells no bento
// on a train in Malaysia, Captain Takahashi serves no rice balls between Chennai and Delhi. An airline
// of a region flies only within one of its countries, as a town bus keeps to its own.
TEST(RideRules, ShippedCrewsOfOneCountryRunInIt) {
    const VehicleRoster roster =
        VehicleRoster::read(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    struct Case {
        const char* id;
        const char* home;
        const char* abroad;
    };
    const std::array cases{
        Case{"farm-pickup", "DE", "KE"},
        Case{"canal-water-taxi", "IT", "GB"},
        Case{"dawn-fishing-boat", "CN", "NO"},
        Case{"island-mail-boat", "NO", "CN"},
        Case{"little-biplane", "FR", "US"},
        Case{"long-green-train", "CN", "IN"},
        Case{"bullet-train", "JP", "MY"},
        Case{"reindeer-sled", "FI", "CA"},
        Case{"snowcat", "NO", "NZ"},
        Case{"baobab-express", "NG", "KE"},
        Case{"camel-bell-bus", "EG", "CN"},
        Case{"camel-caravan", "MA", "UZ"},
        Case{"sand-yacht", "AR", "NA"},
        Case{"sunflower-balloon", "ES", "GB"},
        Case{"cloudwhale-airship", "FR", "CN"},
    };
    for (const Case& c : cases) {
        const RideVehicle* vehicle = roster.vehicle(c.id);
        ASSERT_NE(vehicle, nullptr) << c.id;
        EXPECT_TRUE(RideRules::runsIn(*vehicle, {c.home, c.home})) << c.id;
        EXPECT_FALSE(RideRules::runsIn(*vehicle, {c.abroad, c.abroad})) << c.id;
        EXPECT_FALSE(RideRules::runsIn(*vehicle, {c.home, c.abroad})) << c.id << " across a border";
        EXPECT_FALSE(RideRules::runsIn(*vehicle, {})) << c.id << " between unknown ends";
    }
}

// A country's airline flies from home abroad and back, and between two cities at home; a leg that
// neither starts nor ends there is another airline's. A vehicle with both lists runs where either
// allows; its crew asks the pet to a city of either list.
TEST(RideRules, AnAirlineFliesLegsFromOrToItsHome) {
    RideVehicle airline = validVehicle("a-airline");
    airline.homeCountries = {"JP"};
    RideVehicle both = validVehicle("b-both");
    both.countries = {"KR"};
    both.homeCountries = {"JP"};
    struct Case {
        RouteCountries route;
        bool airline;
        bool both;
    };
    const std::array cases{
        Case{{"JP", "KR"}, true, true},
        Case{{"KR", "JP"}, true, true},
        Case{{"JP", "JP"}, true, true},
        Case{{"KR", "KR"}, false, true},
        Case{{"KR", "CN"}, false, false},
        Case{{"JP", std::nullopt}, true, true},
        Case{{std::nullopt, std::nullopt}, false, false},
    };
    for (const Case& c : cases) {
        const std::string at = c.route.from.value_or("?") + "-" + c.route.to.value_or("?");
        EXPECT_EQ(RideRules::runsIn(airline, c.route), c.airline) << at;
        EXPECT_EQ(RideRules::runsIn(both, c.route), c.both) << at;
    }
    for (const auto& [country, ofAirline, ofBoth] :
         {std::tuple{"JP", true, true}, std::tuple{"KR", false, true}, std::tuple{"CN", false, false}}) {
        EXPECT_EQ(RideRules::atHome(airline, country), ofAirline) << country;
        EXPECT_EQ(RideRules::atHome(both, country), ofBoth) << country;
    }
    EXPECT_TRUE(RideRules::atHome(validVehicle("c-anywhere"), "CN"));

    // The home list is part of the stored vehicle.
    Json stored;
    to_json(stored, both);
    EXPECT_EQ(decodeJson<RideVehicle>(stored, JsonPath{}), both);
}

// A crew of one home that goes abroad serves a route from or to it: Captain Ho pours soy milk between
// Hong Kong and Macao but not between Busan and Fukuoka, Captain Petersen counts North Sea turbines
// from Hull, not between Bari and Patras, Captain Tane steers by the stars out of Auckland, not from
// Yokohama to Los Angeles; the Blossom and Acacia Lines fly from or to Japan and Kenya.
TEST(RideRules, ShippedCrewsOfOneHomeServeRoutesFromOrToIt) {
    const VehicleRoster roster =
        VehicleRoster::read(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    struct Case {
        const char* id;
        RouteCountries fromHome;
        RouteCountries abroad;
    };
    const std::array cases{
        Case{"morning-tide-ferry", {"HK", "MO"}, {"KR", "JP"}},
        Case{"north-sea-ferry", {"GB", "NL"}, {"IT", "GR"}},
        Case{"pacific-pearl-liner", {"NZ", "US"}, {"JP", "US"}},
        Case{"blossom-line-flight", {"KR", "JP"}, {"KR", "KR"}},
        Case{"acacia-line-flight", {"KE", "GB"}, {"EG", "GB"}},
    };
    for (const Case& c : cases) {
        const RideVehicle* vehicle = roster.vehicle(c.id);
        ASSERT_NE(vehicle, nullptr) << c.id;
        EXPECT_TRUE(RideRules::runsIn(*vehicle, c.fromHome)) << c.id;
        EXPECT_FALSE(RideRules::runsIn(*vehicle, c.abroad)) << c.id;
    }
}

// China's railway numbers a train by its class letter and a figure (G21 is a high-speed train, K18 a
// fast one). A train numbered so is China's, and runs nowhere else: a Japanese crew's train carries no
// Chinese number.
TEST(RideRules, ShippedTrainsNumberedAsChinasRunOnlyInChina) {
    const VehicleRoster roster =
        VehicleRoster::read(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const auto chineseNumber = [](const std::string& number) {
        return number.size() >= 2 && std::string_view("GDCZTKYL").find(number[0]) != std::string_view::npos &&
               std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    int chinese = 0;
    for (const RideVehicle& v : roster.all()) {
        if (v.mode != JourneySegment::Mode::train || !chineseNumber(v.number))
            continue;
        ++chinese;
        EXPECT_EQ(v.countries, std::vector<std::string>{"CN"}) << v.id << " " << v.number;
    }
    EXPECT_GT(chinese, 0);
}

// The first start state from which the successive draws modulo the given counts give the given
// values, so a test can set up the exact rolls it needs.
SplitMix64 stateWithDraws(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& draws) {
    for (std::uint64_t start = 0; start < 50'000'000; ++start) {
        SplitMix64 probe(start);
        bool ok = true;
        for (const auto& [modulus, value] : draws)
            ok = ok && probe.next() % modulus == value;
        if (ok)
            return SplitMix64(start);
    }
    ADD_FAILURE() << "no start state found";
    return SplitMix64();
}

std::optional<RideRules::Choice> chooseFrom(const std::vector<RideVehicle>& candidates, double remainingDays,
                                            SplitMix64 random, bool finalWalk = false,
                                            bool guarantee = false) {
    return RideRules::choose(candidates, remainingDays, "paris", finalWalk, guarantee, random);
}

TEST(RideRules, ChanceRollEdgesPerBand) {
    const std::vector<RideVehicle> one{validVehicle("bus")};
    struct Case {
        double remainingDays;
        std::uint64_t lastRideRoll;
    };
    for (const Case c : {Case{0.5, 14}, Case{1.0, 29}, Case{2.0, 59}, Case{std::nan(""), 59}}) {
        const auto ride = chooseFrom(one, c.remainingDays, stateWithDraws({{100, c.lastRideRoll}}));
        ASSERT_TRUE(ride.has_value()) << c.remainingDays;
        EXPECT_EQ(ride->vehicle.id, "bus");
        EXPECT_FALSE(ride->direct);
        EXPECT_FALSE(
            chooseFrom(one, c.remainingDays, stateWithDraws({{100, c.lastRideRoll + 1}})).has_value())
            << c.remainingDays;
    }
}

TEST(RideRules, WeightedDrawWalksTheCandidatesInOrder) {
    RideVehicle shortBus = validVehicle("bus");
    shortBus.shortHaul = true;
    const std::vector<RideVehicle> candidates{shortBus, validVehicle("gull", Tier::rare),
                                              validVehicle("named", Tier::named),
                                              validVehicle("dragon", Tier::epic)};
    // Last day: 255 + 12 + 3 = 270.
    EXPECT_EQ(chooseFrom(candidates, 0.5, stateWithDraws({{100, 3}, {270, 254}}))->vehicle.id, "bus");
    EXPECT_EQ(chooseFrom(candidates, 0.5, stateWithDraws({{100, 3}, {270, 255}}))->vehicle.id, "gull");
    EXPECT_EQ(chooseFrom(candidates, 0.5, stateWithDraws({{100, 3}, {270, 267}}))->vehicle.id, "dragon");
    // Exactly one day left: base weights, 85 + 12 + 3 = 100.
    EXPECT_EQ(chooseFrom(candidates, 1.0, stateWithDraws({{100, 3}, {100, 84}}))->vehicle.id, "bus");
    EXPECT_EQ(chooseFrom(candidates, 1.0, stateWithDraws({{100, 3}, {100, 85}}))->vehicle.id, "gull");
    // Nothing weighable: no ride even when the chance roll succeeds.
    EXPECT_FALSE(chooseFrom({validVehicle("named", Tier::named)}, 5, stateWithDraws({{100, 0}})).has_value());
}

TEST(RideRules, FinalWalkTakesTheNamedRideOnlyBelowFifty) {
    RideVehicle elsewhere = validVehicle("named-lyon", Tier::named);
    elsewhere.destinationCityId = "lyon";
    const std::vector<RideVehicle> candidates{validVehicle("bus"), elsewhere,
                                              validVehicle("named-paris", Tier::named)};
    const auto taken = chooseFrom(candidates, 5, stateWithDraws({{100, 10}, {100, 49}}), true);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->vehicle.id, "named-paris");
    EXPECT_TRUE(taken->direct);
    const auto passed = chooseFrom(candidates, 5, stateWithDraws({{100, 10}, {100, 50}}), true);
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->vehicle.id, "bus");  // the named ride takes no part in the weighted draw
    EXPECT_FALSE(passed->direct);
    // Not the final walk: no second roll, straight to the weighted draw (85 in total).
    EXPECT_EQ(chooseFrom(candidates, 5, stateWithDraws({{100, 10}, {85, 0}}), false)->vehicle.id, "bus");
}

TEST(RideRules, GuaranteedRides) {
    const SplitMix64 any(12345);
    EXPECT_FALSE(
        chooseFrom({validVehicle("g", Tier::rare), validVehicle("d", Tier::epic)}, 0.5, any, false, true));

    const auto named =
        chooseFrom({validVehicle("bus"), validVehicle("coach", Tier::named)}, 9, any, false, true);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->vehicle.id, "coach");
    EXPECT_TRUE(named->direct);

    // No short-haul common: every common one is in the pick.
    std::set<std::string> picked;
    for (std::uint64_t start = 0; start < 64; ++start)
        picked.insert(chooseFrom({validVehicle("a"), validVehicle("b"), validVehicle("r", Tier::rare)}, 9,
                                 SplitMix64(start), false, true)
                          ->vehicle.id);
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b"}));

    RideVehicle shortOne = validVehicle("s");
    shortOne.shortHaul = true;
    for (std::uint64_t start = 0; start < 64; ++start) {
        const auto ride = chooseFrom({validVehicle("a"), shortOne}, 9, SplitMix64(start), false, true);
        EXPECT_EQ(ride->vehicle.id, "s");
        EXPECT_TRUE(ride->direct);
    }
}

TEST(RideRules, SeasonFollowsTheMonthTheZoneAndTheHemisphere) {
    const Calendar utc = Calendar::gregorian("UTC");
    struct Case {
        const char* day;
        double latitude;
        Season season;
    };
    const std::array cases{
        Case{"2025-12-15", 48, Season::winter}, Case{"2025-12-15", -33, Season::summer},
        Case{"2025-02-28", 10, Season::winter}, Case{"2025-03-01", 10, Season::spring},
        Case{"2025-06-01", 0, Season::summer},  Case{"2025-06-01", -0.1, Season::winter},
        Case{"2025-09-30", 35, Season::autumn}, Case{"2025-11-30", -35, Season::spring},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideRules::season(*DayKey::date(c.day, utc), utc, c.latitude), c.season) << c.day;
    // 30 November 23:30 UTC is already December in Tokyo.
    const Instant lateNovember = *DayKey::date("2025-11-30", utc);
    const Instant moment = lateNovember.advanced(23.5 * 3600);
    EXPECT_EQ(RideRules::season(moment, utc, 35), Season::autumn);
    EXPECT_EQ(RideRules::season(moment, Calendar::gregorian("Asia/Tokyo"), 35), Season::winter);
}

TEST(RideRules, RandomStateMixesSeedDayTripSegmentAndGuarantee) {
    // FNV-1a of "2025-01-01" is 0x8E67C926; trip count 0 rides as trip 1.
    EXPECT_EQ(RideRules::randomState(0, "2025-01-01", 0, 0, false),
              0x8E67C92600000001ULL ^ 0x2D456BAF08E1BD73ULL);
    EXPECT_EQ(RideRules::randomState(0, "2025-01-01", 0, 0, true),
              0x8E67C92600000001ULL ^ 0xDC8A2035ED569D44ULL);
    EXPECT_EQ(RideRules::randomState(7, "2025-01-01", 0xFFFFFFFF, 2, false),
              (0x8E67C92100000000ULL ^ 0x2D456BAF08E1BD73ULL) ^ (2 * 0x9E3779B97F4A7C15ULL));
}

TEST(RideRules, ChooseRideBoardsAtTheStartOfTheDay) {
    const Calendar tokyo = Calendar::gregorian("Asia/Tokyo");
    RideRules::RideDay day;
    day.terrain = TransitTerrain::land;
    day.remainingDays = 5;
    day.destinationId = "paris";
    day.day = "2025-05-05";
    day.at = DayKey::date(day.day, tokyo)->advanced(15 * 3600);
    day.guarantee = true;
    EXPECT_FALSE(RideRules::chooseRide(VehicleRoster::empty(), day, tokyo).has_value());

    const VehicleRoster roster = test::rosterOf({validVehicle("bus"), validVehicle("gull", Tier::rare)});
    const auto ride = RideRules::chooseRide(roster, day, tokyo);
    ASSERT_TRUE(ride.has_value());
    EXPECT_EQ(ride->vehicleId(), "bus");
    EXPECT_EQ(ride->boardedOn, *DayKey::date("2025-05-05", tokyo));
    EXPECT_EQ(ride->day, "2025-05-05");
    EXPECT_TRUE(ride->direct);
    EXPECT_EQ(ride->spentTokens, 0);

    // The same inputs always give the same ride; the draw follows the documented start state.
    day.guarantee = false;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        day.seed = seed;
        SplitMix64 random(RideRules::randomState(seed, day.day, day.tripCount, day.segmentIndex, false));
        const auto expected =
            RideRules::choose(RideRules::candidates(roster, day.terrain, std::nullopt, Season::spring),
                              day.remainingDays, "paris", false, false, random);
        const auto got = RideRules::chooseRide(roster, day, tokyo);
        ASSERT_EQ(got.has_value(), expected.has_value()) << seed;
        if (got) {
            EXPECT_EQ(got->vehicle, expected->vehicle);
        }
    }
}

// A vehicle of set hours is ridden only when the sky over the pet gives them at the moment of the
// choice: a dawn boat near a Tokyo sunrise in May (before five), not at three in the afternoon nor at 03:00.
TEST(RideRules, AVehicleOfSetHoursRunsOnlyUnderItsSky) {
    const Calendar tokyo = Calendar::gregorian("Asia/Tokyo");
    RideVehicle boat = validVehicle("dawn-boat");
    boat.departureLight = Sky::Need::dawn;
    const VehicleRoster roster = test::rosterOf({boat});
    RideRules::RideDay day;
    day.remainingDays = 5;
    day.destinationId = "paris";
    day.day = "2025-05-05";
    day.latitude = 35.68;
    day.longitude = 139.69;
    day.guarantee = true;
    for (const auto& [hour, minute, runs] : {std::tuple{4, 45, true}, {15, 0, false}, {3, 0, false}}) {
        day.at = DayKey::date(day.day, tokyo)->advanced(hour * 3600 + minute * 60);
        EXPECT_EQ(RideRules::chooseRide(roster, day, tokyo).has_value(), runs) << hour << ":" << minute;
    }
}

TEST(CurrentRide, RoundTripsAndChecksStorableTokens) {
    CurrentRide ride{validVehicle("bus"), Instant{700'000'000}, "2023-03-08", false, 40};
    const Json json = ride;
    EXPECT_EQ(std::vector<std::string>({"vehicle", "boardedOn", "day", "direct", "spentTokens"}), [&json] {
        std::vector<std::string> keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys.push_back(it.key());
        return keys;
    }());
    EXPECT_EQ(decodeJson<CurrentRide>(json, JsonPath{}), ride);
    Json missing = json;
    missing.erase("direct");
    EXPECT_THROW(decodeJson<CurrentRide>(missing, JsonPath{}), DecodingError);

    ride.vehicle.multiplier = 2.3;  // 100 × 2.3 is 229.99999999999997 in binary floating point
    ride.spentTokens = 100;
    EXPECT_TRUE(ride.hasStorableTokens(230));
    EXPECT_FALSE(ride.hasStorableTokens(229));
    ride.spentTokens = -1;
    EXPECT_FALSE(ride.hasStorableTokens(1'000));
    ride.spentTokens = 0;
    ride.vehicle.multiplier = 1.4;
    EXPECT_FALSE(ride.hasStorableTokens(1'000));
    ride.vehicle.multiplier.reset();
    EXPECT_FALSE(ride.hasStorableTokens(1'000));
}

}  // namespace
}  // namespace roam

namespace roam {
namespace {

TEST(DayRide, FromTheDayRecord) {
    DayRecord day;
    EXPECT_EQ(DayRide::of(day), std::nullopt);
    day.rideVehicleId = "bus";
    EXPECT_EQ(DayRide::of(day), (DayRide{"bus", false}));
    day.scheduledRideVehicleId = "sky-1";
    EXPECT_EQ(DayRide::of(day), (DayRide{"sky-1", false}));
    day.rideDirect = false;
    EXPECT_EQ(DayRide::of(day), (DayRide{"sky-1", false}));
    day.rideDirect = true;
    EXPECT_EQ(DayRide::of(day), (DayRide{"bus", true}));
    day.rideVehicleId.reset();
    EXPECT_EQ(DayRide::of(day), (DayRide{"sky-1", false}));
}

// A letter tells a day of a flight or a crossing by that vehicle, even when a direct road ride took the
// pet to the airport or the port; a day of road rides only as the record's ride.
TEST(DayRide, ADayAboardIsToldByItsFlightOrCrossing) {
    DayRecord day;
    day.rideVehicleId = "bus";
    day.rideDirect = true;
    EXPECT_EQ(DayRide::told(day), (DayRide{"bus", true}));
    day.scheduledRideVehicleId = "sky-1";
    day.hadFlight = true;
    EXPECT_EQ(DayRide::told(day), (DayRide{"sky-1", false}));
    EXPECT_EQ(DayRide::of(day), (DayRide{"bus", true}));  // the day's ride itself is unchanged
    day.rideDirect = false;
    EXPECT_EQ(DayRide::told(day), (DayRide{"sky-1", false}));
    day.scheduledRideVehicleId.reset();
    EXPECT_EQ(DayRide::told(day), (DayRide{"bus", false}));
}

}  // namespace
}  // namespace roam
