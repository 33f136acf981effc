/*
 * Checks a roster of ride vehicles, from single records up to whole content directories. Some
 * tests take one vehicle through JSON or break one property at a time; others build a roster from
 * a vehicle list, sprites and a list of retired ids, then look at its order, its lookups and its
 * seeded draws. Draws are checked in two ways: against fixed expected indexes, and by collecting
 * the results of many seeds to see which candidates can come up at all. Further tests read rosters
 * from disk, both the shipped content and small directories that the test writes itself.
 */
#include "RoamCore/Records/Rides/VehicleRoster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::bilingual;
using test::validVehicle;
using Tier = RideVehicle::Tier;
using Mode = JourneySegment::Mode;

// Mode and sponsor stay unset here, so their keys must be absent from the JSON, not null. Decoding
// that same JSON must give back an equal vehicle, which also shows that absent optional keys are
// accepted.
TEST(RideVehicle, RoundTripsAndLeavesAbsentFieldsOut) {
    RideVehicle v = validVehicle("bus-1", Tier::rare);
    v.setNames = bilingual("港口", "Harbour");
    v.seasons = {RideVehicle::Season::winter, RideVehicle::Season::spring};
    v.continents = {"europe"};
    const Json json = v;
    EXPECT_FALSE(json.contains("mode"));
    EXPECT_FALSE(json.contains("sponsor"));
    // Seasons are written as words in the order they were set, winter first.
    EXPECT_EQ(json.at("seasons"), Json::parse(R"(["winter","spring"])"));
    EXPECT_EQ(decodeJson<RideVehicle>(json, JsonPath{}), v);

    // Each bad copy starts again from the sound JSON, so the one changed key is the only cause of
    // the exception.
    Json unknownTier = json;
    unknownTier["tier"] = "legendary";
    EXPECT_THROW(decodeJson<RideVehicle>(unknownTier, JsonPath{}), DecodingError);
    Json missingCrew = json;
    missingCrew.erase("crew");
    EXPECT_THROW(decodeJson<RideVehicle>(missingCrew, JsonPath{}), DecodingError);
    Json badRole = json;
    // The role sits one level down, inside crew, so an unknown word has to be refused in the
    // nested object too.
    badRole["crew"]["role"] = "stoker";
    EXPECT_THROW(decodeJson<RideVehicle>(badRole, JsonPath{}), DecodingError);
}

// These checks are computed from a decoded vehicle and are separate from decoding: a record can
// have the right types and still fail them. Each copy below changes one thing in a vehicle that
// passes all three.
TEST(RideVehicle, DerivedChecksNeedTwoBilingualLinesAndOnlyTheirSlots) {
    const RideVehicle valid = validVehicle("a");
    EXPECT_TRUE(valid.hasValidNames());
    EXPECT_TRUE(valid.hasValidCrewLines());
    EXPECT_TRUE(valid.hasValidLetterLines());

    // Exactly two languages are wanted, so a third one fails just as a missing one would.
    RideVehicle thirdLanguage = valid;
    thirdLanguage.names["fr"] = "Car";
    EXPECT_FALSE(thirdLanguage.hasValidNames());
    // The crew member's names count towards hasValidNames as well, and a slot such as {pet} is not
    // allowed in them.
    RideVehicle crewNameSlot = valid;
    crewNameSlot.crew.names["en"] = "{pet}'s friend";
    EXPECT_FALSE(crewNameSlot.hasValidNames());

    // Dropping a single line from the fixture's crew lines is enough to fall below the minimum.
    RideVehicle oneCrewLine = valid;
    oneCrewLine.crewLines.pop_back();
    EXPECT_FALSE(oneCrewLine.hasValidCrewLines());
    RideVehicle crewLineSlot = valid;
    crewLineSlot.crewLines[1]["en"] = "To {target}!";
    EXPECT_FALSE(crewLineSlot.hasValidCrewLines());

    // The slots allowed differ by kind of text: {target} is refused in a crew line, {city} in a
    // letter line.
    RideVehicle letterCitySlot = valid;
    letterCitySlot.letterLines[0]["en"] = "Off to {city}.";
    EXPECT_FALSE(letterCitySlot.hasValidLetterLines());
    // A slot is optional in a letter line: plain text in both languages passes.
    RideVehicle letterNoSlot = valid;
    letterNoSlot.letterLines[0] = bilingual("出发。", "Off we go.");
    EXPECT_TRUE(letterNoSlot.hasValidLetterLines());
}

TEST(VehicleRoster, VehicleSpriteIsTwentyByTwentyWithAVisiblePixel) {
    // The text in what is printed on failure, since the loop below reports every case from the
    // same line.
    struct Case {
        const char* what;
        PixelSprite sprite;
        bool expected;
    };
    // The size and the twenty rows of twenty are right here, so only the lack of a visible pixel
    // can fail it.
    const PixelSprite blank{{20, 20}, std::vector<std::string>(20, std::string(20, '.'))};
    PixelSprite shortRow = test::vehicleSprite();
    shortRow.rows[3] = std::string(19, '.');
    PixelSprite longRow = test::vehicleSprite();
    longRow.rows[3] = std::string(21, '.');
    // Only the declared size changes; the rows stay as they were, so size and rows no longer agree
    // with the required square.
    PixelSprite wrongSize = test::vehicleSprite();
    wrongSize.size = {20, 21};
    PixelSprite extraRow = test::vehicleSprite();
    extraRow.rows.push_back(std::string(20, '.'));
    // The row holds 20 characters but 22 bytes, 3 for the first and 19 for the dots. Measuring it
    // with std::string::size would refuse a valid sprite.
    PixelSprite wideCharacters = test::vehicleSprite();
    wideCharacters.rows[0] = "城" + std::string(19, '.');  // one character, three bytes
    const std::array cases{
        Case{"one pixel", test::vehicleSprite(), true},
        Case{"all transparent", blank, false},
        Case{"row of 19", shortRow, false},
        Case{"row of 21", longRow, false},
        Case{"size 20x21", wrongSize, false},
        Case{"21 rows", extraRow, false},
        Case{"characters, not bytes", wideCharacters, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVehicleSprite(c.sprite), c.expected) << c.what;
}

// Active vehicles come out sorted by id, and the sort must be stable: the two vehicles called b
// keep their input order, first before second. The retired ones are taken out of all() and are not
// sorted, so z stays ahead of y.
TEST(VehicleRoster, BuildsSortedActiveAndRetiredInGivenOrder) {
    RideVehicle firstB = validVehicle("b");
    firstB.number = "first";
    RideVehicle secondB = validVehicle("b");
    secondB.number = "second";
    const VehicleRoster roster(
        {validVehicle("c"), firstB, validVehicle("z"), validVehicle("a"), secondB, validVehicle("y")}, {},
        {"z", "y"});
    std::vector<std::string> ids;
    // Only b gets its number added, because the id alone could not tell the two duplicates apart.
    for (const RideVehicle& v : roster.all())
        ids.push_back(v.id + (v.id == "b" ? ":" + v.number : ""));
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b:first", "b:second", "c"}));
    ASSERT_EQ(roster.retired().size(), 2u);
    EXPECT_EQ(roster.retired()[0].id, "z");
    EXPECT_EQ(roster.retired()[1].id, "y");

    // With a duplicate id, the lookup gives the earlier vehicle of the input.
    EXPECT_EQ(roster.vehicle("b")->number, "first");
    ASSERT_NE(roster.vehicle("z"), nullptr);  // retired, still found
    EXPECT_EQ(roster.vehicle("nope"), nullptr);
    EXPECT_TRUE(VehicleRoster::empty().all().empty());
    EXPECT_EQ(VehicleRoster(), VehicleRoster::empty());
}

// Vehicle a belongs to the harbour set but has no set names, so the search must go on to b rather
// than stop at the first member. The islands set has only a retired vehicle, and its names are
// still found. A set with no vehicle gives null.
TEST(VehicleRoster, SetNamesComeFromTheFirstVehicleOfTheSetThatHasThem) {
    RideVehicle first = validVehicle("a", Tier::rare);
    RideVehicle second = validVehicle("b", Tier::epic);
    second.setNames = bilingual("港口", "Harbour");
    RideVehicle retired = validVehicle("c", Tier::rare);
    retired.set = "islands";
    retired.setNames = bilingual("群岛", "Islands");
    const VehicleRoster roster({first, second, retired}, {}, {"c"});
    ASSERT_NE(roster.setNames("harbour"), nullptr);
    EXPECT_EQ(roster.setNames("harbour")->at("en"), "Harbour");
    ASSERT_NE(roster.setNames("islands"), nullptr);
    EXPECT_EQ(roster.setNames("islands")->at("en"), "Islands");
    EXPECT_EQ(roster.setNames("desert"), nullptr);
}

// A vehicle whose crew lines (or, for a scheduled roster, whose id) tell the drawn index.
RideVehicle withCrewLines(const std::string& id, std::size_t count) {
    // Line i reads "line i" in English, so the text returned by a draw shows which index was
    // picked. A count of 0 gives a vehicle with nothing to say.
    RideVehicle v = validVehicle(id);
    v.crewLines.clear();
    for (std::size_t i = 0; i < count; ++i)
        v.crewLines.push_back(bilingual("句" + std::to_string(i), "line " + std::to_string(i)));
    return v;
}

// Pins the exact index drawn for given seeds, so a change to the drawing arithmetic shows up here
// even if the draws still look evenly spread.
TEST(VehicleRoster, CrewLineDrawsMatchTheWorkedValues) {
    struct Case {
        std::uint32_t seed;
        std::array<int, 4> indexForTwoToFive;
    };
    const std::array cases{Case{0, {1, 1, 1, 4}}, Case{1, {1, 0, 3, 3}}, Case{42, {1, 1, 1, 0}}};
    const VehicleRoster roster({withCrewLines("n2", 2), withCrewLines("n3", 3), withCrewLines("n4", 4),
                                withCrewLines("n5", 5), withCrewLines("none", 0)},
                               {}, {"n5"});  // a retired vehicle still speaks
    for (const Case& c : cases) {
        for (std::size_t n = 2; n <= 5; ++n) {
            const auto* line = roster.crewLine("n" + std::to_string(n), c.seed, std::nullopt);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->at("en"), "line " + std::to_string(c.indexForTwoToFive[n - 2]))
                << "seed " << c.seed << " n " << n;
        }
    }
    // A vehicle without lines and an unknown id both give null, so callers have to check before
    // they use the line.
    EXPECT_EQ(roster.crewLine("none", 0, std::nullopt), nullptr);
    EXPECT_EQ(roster.crewLine("unknown", 0, std::nullopt), nullptr);
}

// At the March equinox the sun rises due east over London: out of the right-hand windows of a flight
// north, the left-hand ones of a flight south. The crew speaks of it only on the first.
TEST(VehicleRoster, ACrewLineOfTheSunriseOnTheRightIsSpokenOnlyWhereTheSunIs) {
    RideVehicle v = withCrewLines("dawn", 2);
    v.crewLineLight = {std::nullopt, Sky::Need::sunriseRight};
    const VehicleRoster roster({v}, {}, {});
    const Instant dawn = Instant::fromUnix(1773986700);  // 2026-03-20 06:05 UTC
    const Coordinate london{51.5074, -0.1278};
    struct Case {
        std::optional<SkyPlace> sky;
        bool sunriseTold;
    };
    // Besides the heading, the time matters: six hours later, at 12:05 UTC, the sun is no longer
    // rising. With no heading, or no place and time at all, the side of the sun is unknown and the
    // line is held back.
    const std::array cases{
        Case{SkyPlace{london, dawn, 0.0}, true},
        Case{SkyPlace{london, dawn, 180.0}, false},
        Case{SkyPlace{london, dawn, 90.0}, false},  // ahead, not out of the side windows
        Case{SkyPlace{london, dawn.advanced(6 * 3600), 0.0}, false},
        Case{SkyPlace{london, dawn}, false},
        Case{std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::set<std::string> told;
        for (std::uint32_t seed = 0; seed < 16; ++seed)
            told.insert(roster.crewLine("dawn", seed, c.sky)->at("en"));
        // The message shows -1 for a case without a sky or without a heading.
        EXPECT_EQ(told.contains("line 1"), c.sunriseTold) << (c.sky && c.sky->heading ? *c.sky->heading : -1);
        EXPECT_TRUE(told.contains("line 0"));
    }
}

// "Below us is open ocean" is spoken over a route with sea below, never over land alone nor over a route
// the land mask does not know.
TEST(VehicleRoster, ACrewLineOfTheSeaBelowIsSpokenOnlyOverTheSea) {
    RideVehicle v = withCrewLines("ocean", 2);
    // This works like the light conditions, one entry per crew line. The draws below pass no sky
    // at all, which must not hold back a line that only asks about the sea.
    v.crewLineBelow = {std::nullopt, RouteBelow::Need::sea};
    const VehicleRoster roster({v}, {}, {});
    // A route over both land and sea counts as having sea below. An unknown route is treated like
    // land, so the line is not spoken on a guess.
    const struct {
        std::optional<LandModel::Below> below;
        bool seaTold;
    } cases[] = {
        {LandModel::Below::sea, true},
        {LandModel::Below::both, true},
        {LandModel::Below::land, false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::set<std::string> told;
        for (std::uint32_t seed = 0; seed < 16; ++seed)
            told.insert(roster.crewLine("ocean", seed, std::nullopt, c.below)->at("en"));
        EXPECT_EQ(told.contains("line 1"), c.seaTold);
        EXPECT_TRUE(told.contains("line 0"));
    }
}

RideVehicle scheduled(const std::string& id, Mode mode = Mode::flight,
                      std::vector<std::string> continents = {}) {
    // Only vehicles of this tier can be drawn by scheduledVehicle. An empty continent list means
    // that the vehicle runs anywhere.
    RideVehicle v = validVehicle(id, Tier::scheduled);
    v.mode = mode;
    v.continents = std::move(continents);
    return v;
}

// The draw depends on the trip number as well as the seed: with seed 0 and five vehicles, trip 0
// gives index 0 and trip 1 gives index 2.
TEST(VehicleRoster, ScheduledVehicleDrawsMatchTheWorkedValues) {
    struct Case {
        std::uint32_t seed;
        std::int64_t trip;
        std::array<int, 4> indexForTwoToFive;
    };
    const std::array cases{Case{0, 0, {0, 1, 2, 0}}, Case{0, 1, {1, 1, 1, 2}}, Case{42, 3, {0, 1, 0, 2}}};
    for (std::size_t n = 2; n <= 5; ++n) {
        // The ids s0, s1 and so on are already in sorted order, so the number in the id equals the
        // index among the candidates. Each n needs its own roster, since every vehicle in it is a
        // candidate.
        std::vector<RideVehicle> vehicles;
        for (std::size_t i = 0; i < n; ++i)
            vehicles.push_back(scheduled("s" + std::to_string(i)));
        const VehicleRoster roster(vehicles, {}, {});
        for (const Case& c : cases) {
            const RideVehicle* v = roster.scheduledVehicle(Mode::flight, std::nullopt, {}, c.seed, c.trip);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->id, "s" + std::to_string(c.indexForTwoToFive[n - 2]))
                << "seed " << c.seed << " trip " << c.trip << " n " << n;
        }
    }
}

// Each vehicle but one is ruled out of an Asian flight for its own reason: no mode, another tier,
// another mode, or retired. That leaves d-asia.
TEST(VehicleRoster, ScheduledVehicleTakesOnlyActiveVehiclesOfTheModeAndContinent) {
    RideVehicle noMode = scheduled("a-no-mode");
    noMode.mode.reset();
    RideVehicle common = validVehicle("b-common");
    common.mode = Mode::flight;
    const VehicleRoster roster({noMode, common, scheduled("c-ferry", Mode::ferry),
                                scheduled("d-asia", Mode::flight, {"asia"}), scheduled("e-retired")},
                               {}, {"e-retired"});
    // A vehicle tied to continents is not drawn when the continent is unknown, so no candidate is
    // left and the result is null.
    EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 7, 1),
              nullptr);  // asia-only needs a continent
    EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::string("europe"), {}, 7, 1), nullptr);
    // With a single candidate left the seed cannot matter, so all twenty seeds must give the same
    // vehicle.
    for (std::uint32_t seed = 0; seed < 20; ++seed)
        EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::string("asia"), {}, seed, 1)->id, "d-asia");
    EXPECT_EQ(roster.scheduledVehicle(Mode::ferry, std::nullopt, {}, 0, 0)->id, "c-ferry");
    EXPECT_EQ(roster.scheduledVehicle(Mode::ferry, std::string("asia"), {}, 0, 0)->id,
              "c-ferry");  // runs anywhere
    EXPECT_EQ(roster.scheduledVehicle(Mode::train, std::nullopt, {}, 0, 0), nullptr);
}

// A country's airline serves a flight from or to its home: the Blossom Line flies from Tokyo to Seoul
// and back, and within Japan, never from Seoul to Busan; the Acacia Line flies out of Nairobi, never
// from Cairo to London.
TEST(VehicleRoster, ShippedAirlinesFlyFromOrToTheirHome) {
    // This reads the real content from the source tree, not a fixture, so editing the shipped
    // vehicles or hubs can change the outcome.
    const std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const VehicleRoster roster = VehicleRoster::read(content);
    const std::vector<JourneyHub> hubs = JourneyHub::read(content);
    // The pointer refers to an element of hubs and stays valid because that vector is const and
    // outlives the loop below.
    const auto hub = [&hubs](const std::string& id) {
        const auto found =
            std::find_if(hubs.begin(), hubs.end(), [&id](const JourneyHub& h) { return h.id == id; });
        return found == hubs.end() ? nullptr : &*found;
    };
    struct Case {
        const char* from;
        const char* to;
        const char* airline;
        bool flies;
    };
    const std::array cases{
        Case{"airport-hnd", "airport-icn", "blossom-line-flight", true},
        Case{"airport-icn", "airport-hnd", "blossom-line-flight", true},
        Case{"airport-hnd", "airport-fuk", "blossom-line-flight", true},
        Case{"airport-icn", "airport-pus", "blossom-line-flight", false},
        Case{"airport-nbo", "airport-lhr", "acacia-line-flight", true},
        Case{"airport-lhr", "airport-nbo", "acacia-line-flight", true},
        Case{"airport-cai", "airport-lhr", "acacia-line-flight", false},
    };
    for (const Case& c : cases) {
        const JourneyHub* from = hub(c.from);
        const JourneyHub* to = hub(c.to);
        // An id that is not in the content stops the test here with both names, instead of showing
        // up later as an airline that was not drawn.
        ASSERT_TRUE(from && to) << c.from << " " << c.to;
        std::set<std::string> drawn;
        // The shipped roster has other vehicles competing for the same flight, so many seeds are
        // needed before an eligible airline can be expected to come up. A draw may also give null,
        // which is skipped.
        for (std::uint32_t seed = 0; seed < 200; ++seed)
            if (const RideVehicle* v = roster.scheduledVehicle(
                    Mode::flight, std::nullopt, JourneyHub::segmentCountries(from, to), seed, 1))
                drawn.insert(v->id);
        EXPECT_EQ(drawn.contains(c.airline), c.flies) << c.from << " to " << c.to;
    }
}

// A train of one country's lines serves only a segment within that country; across a border, or in
// another country, the train of every country does.
TEST(VehicleRoster, ScheduledVehicleOfOneCountryServesOnlyWithinIt) {
    // Both trains share mode, terrain and multiplier, so the country list is the only thing that
    // can keep one of them out.
    RideVehicle home = scheduled("a-home-train", Mode::train);
    home.terrain = TransitTerrain::land;
    home.multiplier = 2;
    home.countries = {"CN"};
    RideVehicle anywhere = scheduled("b-any-train", Mode::train);
    anywhere.terrain = TransitTerrain::land;
    anywhere.multiplier = 2;
    const VehicleRoster roster({home, anywhere}, {}, {});
    struct Case {
        std::optional<std::string> country;
        bool homeDrawn;
    };
    // A country stands for both ends of the segment, CN to CN for example. The case without one
    // runs from CN to IN, and the home train is refused although one end is at home, unlike the
    // airlines above.
    for (const Case& c : {Case{"CN", true}, Case{"IN", false}, Case{std::nullopt, false}}) {
        std::set<std::string> drawn;
        for (std::uint32_t seed = 0; seed < 40; ++seed)
            drawn.insert(roster
                             .scheduledVehicle(Mode::train, std::string("asia"),
                                               c.country ? RouteCountries{c.country, c.country}
                                                         : RouteCountries{"CN", "IN"},
                                               seed, 1)
                             ->id);
        EXPECT_EQ(drawn.contains("a-home-train"), c.homeDrawn) << c.country.value_or("across a border");
        EXPECT_TRUE(drawn.contains("b-any-train")) << c.country.value_or("across a border");
    }
}

// Adding a multiple of 2^32 to a trip leaves its low 32 bits alone, so the same vehicle must come
// up. Seven vehicles make a good probe: 2^32 leaves 4 when divided by 7, so high bits entering a
// plain remainder would move the pick.
TEST(VehicleRoster, OnlyTheLowBitsOfTheTripNumberCount) {
    std::vector<RideVehicle> vehicles;
    for (int i = 0; i < 7; ++i)
        vehicles.push_back(scheduled("s" + std::to_string(i)));
    const VehicleRoster roster(vehicles, {}, {});
    const std::int64_t wrap = std::int64_t{1} << 32;
    for (std::int64_t trip : {std::int64_t{0}, std::int64_t{5}, std::int64_t{123456}}) {
        const std::string expected = roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 9, trip)->id;
        EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 9, trip + wrap)->id, expected);
        EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 9, trip + 3 * wrap)->id, expected);
    }
    // -1 enters as its low 32 bits, 0xFFFFFFFF.
    EXPECT_EQ(roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 9, -1)->id,
              roster.scheduledVehicle(Mode::flight, std::nullopt, {}, 9, 0xFFFFFFFFLL)->id);
}

TEST(VehicleRoster, ReadsAContentDirectory) {
    test::ContentDirectory directory;
    // Sprites without a roster file still give a roster equal to the empty one, so the sprites are
    // not kept on their own.
    directory.write("sprites/vehicles.json", R"({"a":{"size":[1,1],"rows":["k"]}})");
    EXPECT_EQ(VehicleRoster::read(directory.path()), VehicleRoster::empty());  // no roster file

    // The file lists z before a, yet reading sorts them just as the constructor does. The 1x1
    // sprite is also accepted, so reading does not apply the twenty by twenty check of
    // isVehicleSprite.
    directory.write("world/vehicles.json", test::rosterFile({validVehicle("z"), validVehicle("a")}));
    const VehicleRoster roster = VehicleRoster::read(directory.path());
    ASSERT_EQ(roster.all().size(), 2u);
    EXPECT_EQ(roster.all()[0].id, "a");
    EXPECT_TRUE(roster.retired().empty());
    ASSERT_NE(roster.sprite("a"), nullptr);
    EXPECT_EQ(roster.sprite("a")->rows, std::vector<std::string>{"k"});

    // The sprite file is optional: the roster still loads, with no sprites.
    std::filesystem::remove(directory.path() / "sprites/vehicles.json");
    EXPECT_TRUE(VehicleRoster::read(directory.path()).sprites().empty());
}

TEST(VehicleRoster, ReadingFailsOnVersionAndDecodingErrors) {
    test::ContentDirectory directory;
    // The vehicle itself is valid, so the version number 2 is the only thing wrong.
    directory.write("world/vehicles.json", test::rosterFile({validVehicle("a")}, 2));
    // A try block is used because EXPECT_THROW would not let the test look at the issues. FAIL
    // makes sure that a read without an exception does not pass unnoticed.
    try {
        VehicleRoster::read(directory.path());
        FAIL() << "version 2 was read";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues, (std::vector<ContentIssue>{{"world/vehicles.json", "vehicleVersion",
                                                            "Unsupported vehicle roster version"}}));
    }
    directory.write("world/vehicles.json", R"({"version":1,"vehicles":[{"id":"a"}]})");
    EXPECT_THROW(VehicleRoster::read(directory.path()), DecodingError);
    // The roster is made sound again first, so that the next failure can only come from the
    // sprite, which has no rows.
    directory.write("world/vehicles.json", test::rosterFile({validVehicle("a")}));
    directory.write("sprites/vehicles.json", R"({"a":{"size":[1,1]}})");
    EXPECT_THROW(VehicleRoster::read(directory.path()), DecodingError);
    directory.write("sprites/vehicles.json", "{}");
    // The file has to go first, since a directory cannot be created where a file exists. The path
    // then exists but cannot be read as a file, which must raise an error and not count as an
    // absent roster.
    std::filesystem::remove(directory.path() / "world/vehicles.json");
    std::filesystem::create_directories(directory.path() / "world/vehicles.json");  // a folder in its place
    EXPECT_THROW(VehicleRoster::read(directory.path()), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace roam
