/*
 * Checks the rules a vehicle roster must keep and the way an update body is merged into an
 * existing roster. The rule tests build a roster in memory or on disk and compare the complete
 * list of findings, so an extra finding or a changed order fails as surely as an absent one. The
 * update tests encode a body with updateBody and pass it to VehicleRoster::updated together with
 * contentRoster. Bodies can be refused at three stages: size or update checks, decoding, and the
 * roster rules applied to the merged result.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using test::bilingual;
using test::validVehicle;
using Tier = RideVehicle::Tier;
using Mode = JourneySegment::Mode;

// Named rides in these tests may head for these two cities. “lyon” and “atlantis” are left out on
// purpose and serve as inactive destinations.
const std::set<std::string> kActiveCities{"paris", "tokyo"};

// Every vehicle gets a good sprite through rosterOf, so sprite findings do not mix with the rule
// under test. With no active set, a named destination is not looked up.
std::vector<ContentIssue> issuesOf(const std::vector<RideVehicle>& vehicles,
                                   const std::optional<std::set<std::string>>& active = std::nullopt) {
    return test::rosterOf(vehicles).issues(active, test::kSymbols);
}

// Messages begin with the vehicle's id, so a blank number on “v1” reads “v1: Number must be
// nonempty”. Sprite findings need the other file name passed in.
ContentIssue issue(const std::string& id, const std::string& rule, const std::string& text,
                   const std::string& file = "world/vehicles.json") {
    return ContentIssue{file, rule, id + ": " + text};
}

TEST(VehicleRosterRules, ValidVehiclesOfEveryTierPass) {
    for (const Tier tier : {Tier::common, Tier::rare, Tier::epic, Tier::named, Tier::scheduled})
        EXPECT_TRUE(issuesOf({validVehicle("v", tier)}, kActiveCities).empty()) << enumText(tier);
}

// Each case takes a vehicle that is valid for its tier and breaks one rule, so exactly one finding
// is expected. To add a case, keep the rest of the vehicle valid for that tier or a second finding
// will fail the comparison.
TEST(VehicleRosterRules, EachBrokenRuleGivesItsExactFinding) {
    struct Case {
        const char* what;
        Tier tier;
        std::function<void(RideVehicle&)> breakIt;
        std::string rule;
        std::string text;
    };
    // These texts are shared by several cases because a single rule covers several ways of
    // breaking it.
    const std::string names = "Vehicle and crew names must be bilingual";
    const std::string multiplier = "Non-scheduled vehicles require a multiplier of at least 1.5 and no mode";
    const std::string train = "Scheduled trains require land terrain and a multiplier of at least 1.5";
    const std::string sched =
        "Scheduled flights, ferries and liners require matching terrain and no multiplier";
    const std::string named = "Named rides require a destination matching an active city";
    const std::array cases{
        Case{"blank number", Tier::common, [](RideVehicle& v) { v.number = " \t"; }, "vehicleNumber",
             "Number must be nonempty"},
        Case{"empty type", Tier::common, [](RideVehicle& v) { v.type = ""; }, "vehicleType",
             "Type must be a single word"},
        Case{"two-word type", Tier::common, [](RideVehicle& v) { v.type = "night bus"; }, "vehicleType",
             "Type must be a single word"},
        Case{"ideographic space in type", Tier::common, [](RideVehicle& v) { v.type = "night\u3000bus"; },
             "vehicleType", "Type must be a single word"},
        Case{"names lack en", Tier::common, [](RideVehicle& v) { v.names.erase("en"); }, "vehicleNames",
             names},
        Case{"names third language", Tier::common, [](RideVehicle& v) { v.names["fr"] = "Car"; },
             "vehicleNames", names},
        Case{"crew name with a line break", Tier::common,
             [](RideVehicle& v) { v.crew.names["en"] = "Wang\nLi"; }, "vehicleNames", names},
        Case{"unknown continent", Tier::common,
             [](RideVehicle& v) {
                 // The whole list gives one finding, and the text does not name the code that was
                 // refused.
                 v.continents = {"europe", "atlantis"};
             },
             "vehicleContinents", "Unknown continent"},
        Case{"one crew line", Tier::common, [](RideVehicle& v) { v.crewLines.resize(1); }, "vehicleCrewLines",
             "At least two bilingual crew lines are required"},
        Case{"crew line with a slot", Tier::common,
             [](RideVehicle& v) { v.crewLines[0]["zh-Hans"] = "去{target}"; }, "vehicleCrewLines",
             "At least two bilingual crew lines are required"},
        Case{"letter line with {pet}", Tier::common,
             [](RideVehicle& v) { v.letterLines[1]["en"] = "{pet} rides."; }, "vehicleLetterLines",
             "At least two bilingual letter lines are required. Only {target} is supported."},
        Case{"letter line with <", Tier::common,
             [](RideVehicle& v) { v.letterLines[1]["en"] = "<b>bold</b>"; }, "vehicleLetterLines",
             "At least two bilingual letter lines are required. Only {target} is supported."},
        Case{"a light for one of two letter lines", Tier::common,
             [](RideVehicle& v) { v.letterLineLight = {Sky::Need::dark}; }, "vehicleLineLight",
             "A light for every letter line or for none"},
        Case{"a view below for one of two crew lines", Tier::common,
             [](RideVehicle& v) { v.crewLineBelow = {RouteBelow::Need::sea}; }, "vehicleLineBelow",
             "A view below for every crew line or for none"},
        Case{"sponsor", Tier::common,
             [](RideVehicle& v) {
                 // The sponsor is refused for being there at all; its names are bilingual and
                 // would pass the language rule.
                 v.sponsor = Sponsor{"acme", bilingual("艾克米", "Acme")};
             },
             "sponsor", "Vehicle sponsor must be null"},
        Case{"rare without set", Tier::rare, [](RideVehicle& v) { v.set.reset(); }, "vehicleSet",
             "Rare and epic vehicles require a set"},
        Case{"epic with blank set", Tier::epic, [](RideVehicle& v) { v.set = " "; }, "vehicleSet",
             "Rare and epic vehicles require a set"},
        Case{"rare with one-language set names", Tier::rare,
             [](RideVehicle& v) {
                 // The set itself stays “harbour”, so the finding comes from the names having one
                 // language and not from an absent set.
                 v.setNames = LocalizedText{{"en", "Harbour"}};
             },
             "vehicleSetNames", "Set names must be bilingual and consistent"},
        Case{"common with set names only", Tier::common,
             [](RideVehicle& v) { v.setNames = bilingual("港", "Port"); }, "vehicleSet",
             "Only rare and epic vehicles can have a set"},
        Case{"named with a set", Tier::named, [](RideVehicle& v) { v.set = "harbour"; }, "vehicleSet",
             "Only rare and epic vehicles can have a set"},
        Case{"multiplier 1.4999", Tier::common, [](RideVehicle& v) { v.multiplier = 1.4999; },
             "vehicleMultiplier", multiplier},
        Case{"no multiplier", Tier::rare, [](RideVehicle& v) { v.multiplier.reset(); }, "vehicleMultiplier",
             multiplier},
        Case{"infinite multiplier", Tier::epic,
             [](RideVehicle& v) { v.multiplier = std::numeric_limits<double>::infinity(); },
             "vehicleMultiplier", multiplier},
        Case{"common with a mode", Tier::common, [](RideVehicle& v) { v.mode = Mode::train; },
             "vehicleMultiplier", multiplier},
        Case{"train without multiplier", Tier::scheduled,
             [](RideVehicle& v) {
                 // The fixture starts as a flight without a multiplier. Mode and terrain are put
                 // right for a train, which leaves the absent multiplier as the only break.
                 v.mode = Mode::train;
                 v.terrain = TransitTerrain::land;
             },
             "vehicleSchedule", train},
        Case{"train at sea", Tier::scheduled,
             [](RideVehicle& v) {
                 // The multiplier of 2 satisfies the train rule here, so the terrain alone causes
                 // the finding.
                 v.mode = Mode::train;
                 v.terrain = TransitTerrain::sea;
                 v.multiplier = 2;
             },
             "vehicleSchedule", train},
        Case{"liner with a multiplier", Tier::scheduled,
             [](RideVehicle& v) {
                 // The sea suits a liner, so the finding comes from the multiplier, which only
                 // trains have among scheduled vehicles.
                 v.mode = Mode::liner;
                 v.terrain = TransitTerrain::sea;
                 v.multiplier = 2;
             },
             "vehicleSchedule", sched},
        Case{"flight over the sea", Tier::scheduled, [](RideVehicle& v) { v.terrain = TransitTerrain::sea; },
             "vehicleSchedule", sched},
        Case{"ferry in the air", Tier::scheduled, [](RideVehicle& v) { v.mode = Mode::ferry; },
             "vehicleSchedule", sched},
        Case{"scheduled walk", Tier::scheduled,
             [](RideVehicle& v) {
                 // A walk is not a mode that a scheduled vehicle can have, and it is reported with
                 // the same text as a mismatched flight, ferry or liner.
                 v.mode = Mode::walk;
                 v.terrain = TransitTerrain::land;
             },
             "vehicleSchedule", sched},
        Case{"scheduled without mode", Tier::scheduled, [](RideVehicle& v) { v.mode.reset(); },
             "vehicleSchedule", sched},
        Case{"common with a destination", Tier::common, [](RideVehicle& v) { v.destinationCityId = "paris"; },
             "vehicleDestination", "Only named rides can have a destination"},
        Case{"rare with a destination place", Tier::rare,
             [](RideVehicle& v) { v.destinationPlace = bilingual("巴黎", "Paris"); }, "vehicleDestination",
             "Only named rides can have a destination"},
        Case{"named without destination", Tier::named, [](RideVehicle& v) { v.destinationCityId.reset(); },
             "vehicleDestination", named},
        Case{"named to an inactive city", Tier::named,
             [](RideVehicle& v) { v.destinationCityId = "atlantis"; }, "vehicleDestination", named},
        Case{"named with a one-language place", Tier::named,
             [](RideVehicle& v) {
                 // The destination city is still “paris”, which is active, so only the place name
                 // is reported.
                 v.destinationPlace = LocalizedText{{"en", "Paris"}};
             },
             "vehicleDestination", "Destination place names must be bilingual"},
    };
    for (const Case& c : cases) {
        // The vehicle is rebuilt for each case, so no change leaks into the next. The cases differ
        // by tier because the same field can be required in one tier and refused in another, as
        // set is for rare and common.
        RideVehicle v = validVehicle("v1", c.tier);
        c.breakIt(v);
        EXPECT_EQ(issuesOf({v}, kActiveCities), std::vector<ContentIssue>{issue("v1", c.rule, c.text)})
            << c.what;
    }
}

// The other side of the failing cases: these vehicles sit on or just inside the limits and must
// give no finding.
TEST(VehicleRosterRules, AcceptedEdgesOfTheScheduleRules) {
    RideVehicle exact = validVehicle("a");
    // The lower limit is inclusive: 1.5 passes here, while 1.4999 is refused in the case table.
    exact.multiplier = 1.5;
    RideVehicle train = validVehicle("b", Tier::scheduled);
    train.mode = Mode::train;
    train.terrain = TransitTerrain::land;
    train.multiplier = 2;
    RideVehicle liner = validVehicle("c", Tier::scheduled);
    liner.mode = Mode::liner;
    liner.terrain = TransitTerrain::sea;
    RideVehicle ferry = validVehicle("d", Tier::scheduled);
    ferry.mode = Mode::ferry;
    ferry.terrain = TransitTerrain::sea;
    EXPECT_TRUE(issuesOf({exact, train, liner, ferry}).empty());
}

// Covers two properties that depend on each other. Vehicles are sorted by id, and the sort must be
// stable, because the first of two equal ids is accepted and the later one is flagged.
TEST(VehicleRosterRules, DuplicateAndBlankIdsAndTheirOrder) {
    RideVehicle blank = validVehicle(" ");
    RideVehicle first = validVehicle("dup");
    RideVehicle second = validVehicle("dup");
    second.number = "second";
    // Ids sort: " " comes first, then "dup" twice in file order; a second blank id is flagged again.
    const VehicleRoster roster({second, blank, first, validVehicle(" ")}, {}, {});
    // The sprite map has one entry per distinct id, which is enough for all four vehicles and
    // leaves the id findings alone in the result.
    std::map<std::string, PixelSprite> sprites{{" ", test::vehicleSprite()}, {"dup", test::vehicleSprite()}};
    const VehicleRoster withSprites(roster.all(), sprites, {});
    const auto found = withSprites.issues(std::nullopt, test::kSymbols);
    const std::string text = "IDs must be nonempty and unique";
    // Both blank ids are flagged, since being blank is enough, and the second gets one finding
    // although it is also a repeat. Of the two “dup” vehicles one is flagged, which makes three
    // findings from four vehicles.
    EXPECT_EQ(found, (std::vector<ContentIssue>{issue(" ", "vehicleID", text), issue(" ", "vehicleID", text),
                                                issue("dup", "vehicleID", text)}));
    // Equal ids keep file order, so the "dup" flagged is the later one in the file.
    EXPECT_EQ(withSprites.all()[2].number, "second");
    // After sorting, the blanks hold places 0 and 1 and the “dup” pair holds 2 and 3. The one
    // numbered “second” was listed first in the input, so it stays ahead.
    EXPECT_EQ(withSprites.all()[3].number, "No. 7");
}

// The first names given for a set become the reference for it. Here b records “Harbour”, c differs
// and is flagged, and d agrees with b. If c replaced the reference, d would be flagged as well.
TEST(VehicleRosterRules, SetNamesMustAgreeAcrossTheSet) {
    RideVehicle a = validVehicle("a", Tier::rare);  // no set names: nothing recorded, nothing said
    RideVehicle b = validVehicle("b", Tier::epic);
    b.setNames = bilingual("港口", "Harbour");
    RideVehicle c = validVehicle("c", Tier::epic);
    c.setNames = bilingual("港口", "The Harbour");
    RideVehicle d = validVehicle("d", Tier::rare);
    d.setNames = bilingual("港口", "Harbour");
    EXPECT_EQ(issuesOf({a, b, c, d}),
              std::vector<ContentIssue>{
                  issue("c", "vehicleSetNames", "Set names must be bilingual and consistent")});
}

TEST(VehicleRosterRules, NamedRideDestinationDependsOnWhetherActiveCitiesAreGiven) {
    RideVehicle ride = validVehicle("n", Tier::named);
    // The city is well formed but not active, so whether it is reported depends on the set passed
    // in.
    ride.destinationCityId = "lyon";
    EXPECT_TRUE(issuesOf({ride}).empty());  // the catalog load passes no cities
    EXPECT_EQ(issuesOf({ride}, kActiveCities).size(), 1u);
    // A blank destination is refused even without a list of cities. The place name is checked
    // separately, so one vehicle gives two findings under the same rule.
    ride.destinationCityId = "  ";
    ride.destinationPlace = LocalizedText{{"en", "Lyon"}};
    EXPECT_EQ(
        issuesOf({ride}),
        (std::vector<ContentIssue>{
            issue("n", "vehicleDestination", "Named rides require a destination matching an active city"),
            issue("n", "vehicleDestination", "Destination place names must be bilingual")}));
}

// Four ways to fail share one finding: no sprite, a symbol outside the palette, no visible pixel,
// and an empty palette. The finding names the sprite file, not the roster file.
TEST(VehicleRosterRules, SpriteRule) {
    const std::string text = "Each vehicle requires a 20×20 sprite with visible pixels from the palette";
    const ContentIssue expected = issue("v", "vehicleSprite", text, "sprites/vehicles.json");
    const std::vector<RideVehicle> one{validVehicle("v")};
    EXPECT_EQ(VehicleRoster(one, {}, {}).issues(std::nullopt, test::kSymbols),
              std::vector<ContentIssue>{expected});
    // “Z” is not among the known symbols, so a single such pixel spoils a sprite that is otherwise
    // fine.
    EXPECT_EQ(VehicleRoster(one, {{"v", test::vehicleSprite('Z')}}, {}).issues(std::nullopt, test::kSymbols),
              std::vector<ContentIssue>{expected});
    const PixelSprite blank{{20, 20}, std::vector<std::string>(20, std::string(20, '.'))};
    EXPECT_EQ(VehicleRoster(one, {{"v", blank}}, {}).issues(std::nullopt, test::kSymbols),
              std::vector<ContentIssue>{expected});
    // The same sprite passes with the usual symbols. With an empty set no symbol is known, so it
    // fails.
    EXPECT_EQ(VehicleRoster(one, {{"v", test::vehicleSprite()}}, {}).issues(std::nullopt, {}),
              std::vector<ContentIssue>{expected});
    EXPECT_TRUE(VehicleRoster(one, {{"v", test::vehicleSprite('w')}}, {})
                    .issues(std::nullopt, test::kSymbols)
                    .empty());
}

// Retired vehicles still have to keep the rules, but their findings come last.
TEST(VehicleRosterRules, RetiredVehiclesAreCheckedAfterActiveOnes) {
    RideVehicle broken = validVehicle("a");
    broken.number = "";
    // Only “a” has a sprite, and it is retired; “b” is active and has none. By id “a” would come
    // first, so finding “b” ahead of it shows that active vehicles are checked before retired
    // ones.
    const VehicleRoster roster({broken, validVehicle("b")}, test::spritesFor({broken}), {"a"});
    const auto found = roster.issues(std::nullopt, test::kSymbols);
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], issue("b", "vehicleSprite",
                              "Each vehicle requires a 20×20 sprite with visible pixels from the palette",
                              "sprites/vehicles.json"));
    EXPECT_EQ(found[1], issue("a", "vehicleNumber", "Number must be nonempty"));
}

// Breaks seven rules on one vehicle. A finding does not stop the later checks, and the order is
// part of the expected result, so moving a rule changes what this test sees.
TEST(VehicleRosterRules, RulesOfOneVehicleComeOutInRuleOrder) {
    RideVehicle v = validVehicle("v", Tier::common);
    v.number = "";
    v.type = "two words";
    v.crewLines.clear();
    v.set = "s";
    v.multiplier.reset();
    v.destinationCityId = "paris";
    // Passing no sprites adds the last finding, which shows that the sprite is checked after the
    // fields of the vehicle.
    const auto found = VehicleRoster({v}, {}, {}).issues(std::nullopt, test::kSymbols);
    std::vector<std::string> rules;
    for (const ContentIssue& i : found)
        rules.push_back(i.rule);
    EXPECT_EQ(rules,
              (std::vector<std::string>{"vehicleNumber", "vehicleType", "vehicleCrewLines", "vehicleSet",
                                        "vehicleMultiplier", "vehicleDestination", "vehicleSprite"}));
}

// A vehicle's countries are codes of the country table: a code no country has (or a lower-case one)
// would keep the vehicle from ever running. Without the table the list goes unchecked.
TEST(VehicleRosterRules, CountryCodesAreTheCountryTables) {
    // Codes are compared exactly. “no” fails although “NO” is in the table, and an empty code
    // fails too, while an empty list passes because it names no country.
    const std::set<std::string> table{"GB", "NO"};
    struct Case {
        std::vector<std::string> countries;
        bool found;
    };
    const std::array cases{
        Case{{}, false},          Case{{"GB"}, false}, Case{{"GB", "NO"}, false},
        Case{{"GB", "UK"}, true}, Case{{"no"}, true},  Case{{""}, true},
    };
    for (const Case& c : cases) {
        // An airline's home countries are checked as a town bus's countries are.
        for (const bool home : {false, true}) {
            // The same codes go into one of the two country lists while the other keeps its
            // default, so each list is shown to be checked by itself.
            RideVehicle v = validVehicle("v");
            (home ? v.homeCountries : v.countries) = c.countries;
            const VehicleRoster roster = test::rosterOf({v});
            // One finding is expected per vehicle however many codes it lists, so “GB” with “UK”
            // gives a single one.
            const std::vector<ContentIssue> expected =
                c.found ? std::vector<ContentIssue>{issue("v", "vehicleCountries", "Unknown country code")}
                        : std::vector<ContentIssue>{};
            EXPECT_EQ(roster.issues(kActiveCities, test::kSymbols, table), expected)
                << c.countries.size() << (home ? " home" : "");
            // Without the table even the bad codes pass, because there is nothing to compare them
            // with.
            EXPECT_TRUE(roster.issues(kActiveCities, test::kSymbols).empty());
        }
    }
}

// Runs the rules on files, one stage at a time: no finding before any vehicle file is written
// here, a broken rule, an unsupported version, and a sprite file that cannot be parsed.
TEST(VehicleRosterRules, ValidateADirectory) {
    test::ContentDirectory directory;
    EXPECT_TRUE(
        VehicleRoster::validate(directory.path(), kActiveCities, test::kSymbols, std::nullopt).empty());

    RideVehicle ride = validVehicle("n", Tier::named);
    ride.destinationCityId = "lyon";
    directory.write("world/vehicles.json", test::rosterFile({ride}));
    directory.write("sprites/vehicles.json", dumpJson(Json(test::spritesFor({ride}))));
    EXPECT_EQ(VehicleRoster::validate(directory.path(), kActiveCities, test::kSymbols, std::nullopt),
              std::vector<ContentIssue>{issue("n", "vehicleDestination",
                                              "Named rides require a destination matching an active city")});

    // The destination is still “lyon”, yet only the version is reported, so the rules are not
    // applied to a roster whose version is unknown.
    directory.write("world/vehicles.json", test::rosterFile({ride}, 2));
    EXPECT_EQ(VehicleRoster::validate(directory.path(), kActiveCities, test::kSymbols, std::nullopt),
              (std::vector<ContentIssue>{
                  {"world/vehicles.json", "vehicleVersion", "Unsupported vehicle roster version"}}));

    directory.write("world/vehicles.json", test::rosterFile({ride}));
    // The array is never closed, so parsing fails. The failure comes back as a finding rather than
    // an exception, and it names the roster file although the sprite file is the broken one.
    directory.write("sprites/vehicles.json", "[1, 2");
    const auto found = VehicleRoster::validate(directory.path(), kActiveCities, test::kSymbols, std::nullopt);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "world/vehicles.json");
    EXPECT_EQ(found[0].rule, "vehicleRoster");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The rest of the message comes from the decoder, and the next check only asks that it is not
    // empty.
    EXPECT_EQ(found[0].message.rfind("Cannot decode vehicle roster or sprites: ", 0), 0u) << found[0].message;
    EXPECT_GT(found[0].message.size(), std::string("Cannot decode vehicle roster or sprites: ").size());
}

// ---- hub updates

std::string updateBody(const std::vector<RideVehicle>& vehicles,
                       const std::vector<std::string>& disabled = {},
                       std::optional<std::map<std::string, PixelSprite>> sprites = std::nullopt,
                       int version = 1) {
    Json json;
    JsonObjectWriter w(json);
    w.put("version", version);
    w.put("vehicles", vehicles);
    // When no sprites are given, each vehicle gets one, so a body is complete by default. Passing
    // an empty map is different: it sends the vehicles without any sprites.
    w.put("sprites", sprites ? *sprites : test::spritesFor(vehicles));
    w.put("disabledIds", disabled);
    return dumpJson(json);
}

// The roster that updates are applied to has a common “bus”, a rare “gull” in the set “harbour”
// and the scheduled train “express”. The refusal cases below are written against these tiers, sets
// and modes.
VehicleRoster contentRoster() {
    RideVehicle train = validVehicle("express", Tier::scheduled);
    train.mode = Mode::train;
    train.terrain = TransitTerrain::land;
    train.multiplier = 3;
    return test::rosterOf({validVehicle("bus"), validVehicle("gull", Tier::rare), train});
}

VehicleRoster update(const std::string& body) {
    return VehicleRoster::updated(body, contentRoster(), kActiveCities, test::kSymbols);
}

TEST(VehicleRosterUpdate, BodyCapIsCheckedBeforeDecoding) {
    std::string body = updateBody({validVehicle("tram")});
    // JSON allows spaces after the value, so padding changes the size without changing the
    // content. The first body is exactly maxUpdateBytes long and passes; one more space puts it
    // over the cap.
    body.append(VehicleRoster::maxUpdateBytes - body.size(), ' ');
    EXPECT_EQ(update(body).vehicle("tram")->id, "tram");  // exactly at the cap
    body.push_back(' ');
    try {
        update(body);
        FAIL() << "a body over the cap was accepted";
    } catch (const VehicleRosterUpdateError& error) {
        EXPECT_EQ(error.kind(), VehicleRosterUpdateError::Kind::fileReadTooLarge);
    }
    // This body lacks disabledIds, which is required even when nothing is disabled. Decoding
    // problems surface as DecodingError, not as VehicleRosterUpdateError.
    EXPECT_THROW(update(R"({"version":1,"vehicles":[],"sprites":{}})"), DecodingError);
    EXPECT_THROW(update("not json"), DecodingError);
}

// An update may change a known vehicle's details but not its tier, set or mode. Ids, sprites and
// the upper multiplier limit are checked too, and each case expects the same error kind.
TEST(VehicleRosterUpdate, RefusesBodiesThatBreakTheUpdateChecks) {
    RideVehicle newcomer = validVehicle("tram");
    RideVehicle otherTier = validVehicle("bus", Tier::epic);
    otherTier.set = "harbour";
    RideVehicle otherSet = validVehicle("gull", Tier::rare);
    otherSet.set = "islands";
    RideVehicle noSet = validVehicle("gull", Tier::rare);
    // A rare vehicle without a set also breaks a roster rule. The expected error is the update's
    // own, so the comparison with the content roster has to come before the rule check.
    noSet.set.reset();
    // Each call builds a temporary roster that lives until the end of the statement, so the
    // vehicle must be copied out here. Keeping the pointer would leave it dangling.
    RideVehicle otherMode =
        contentRoster().vehicle("express") ? *contentRoster().vehicle("express") : newcomer;
    otherMode.mode = Mode::flight;
    RideVehicle fast = validVehicle("fast");
    // Updates have an upper limit as well: 10.5 is refused, while the merge test below sends
    // exactly 10 and is accepted.
    fast.multiplier = 10.5;

    struct Case {
        const char* what;
        std::string body;
    };
    // Vehicles and sprites must match one to one. “ghost” has a sprite but no vehicle, and a later
    // case sends a vehicle with no sprite.
    auto extraSprite = test::spritesFor({newcomer});
    extraSprite.emplace("ghost", test::vehicleSprite());
    const std::array cases{
        Case{"version 2", updateBody({newcomer}, {}, std::nullopt, 2)},
        Case{"repeated vehicle id", updateBody({newcomer, newcomer})},
        Case{"repeated disabled id", updateBody({newcomer}, {"bus", "bus"})},
        Case{"sprite for no vehicle", updateBody({newcomer}, {}, extraSprite)},
        Case{"vehicle without sprite", updateBody({newcomer}, {}, std::map<std::string, PixelSprite>{})},
        Case{"upper-case id", updateBody({validVehicle("Tram")})},
        Case{"leading hyphen", updateBody({validVehicle("-tram")})},
        Case{"97 characters", updateBody({validVehicle(std::string(97, 'a'))})},
        Case{"bad disabled id", updateBody({newcomer}, {"bus_1"})},
        Case{"multiplier 10.5", updateBody({fast})},
        Case{"tier changed", updateBody({otherTier})},
        Case{"set changed", updateBody({otherSet})},
        Case{"set dropped", updateBody({noSet})},
        Case{"mode changed", updateBody({otherMode})},
    };
    for (const Case& c : cases) {
        try {
            update(c.body);
            // This records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const VehicleRosterUpdateError& error) {
            EXPECT_EQ(error.kind(), VehicleRosterUpdateError::Kind::fileReadCorruptFile) << c.what;
        }
    }
}

TEST(VehicleRosterUpdate, MergesReplacesAndRetires) {
    // This vehicle sits on two limits at once, with a multiplier of 10 and an id of 96 characters;
    // 10.5 and 97 characters are refused above.
    RideVehicle tenTimes = validVehicle("tram");
    tenTimes.multiplier = 10;
    tenTimes.id = std::string(96, 'a');
    RideVehicle renamedBus = validVehicle("bus");
    renamedBus.names = bilingual("新巴士", "New bus");
    RideVehicle doomed = validVehicle("doomed");
    // The sprites are keyed by id, so the map has to be built after the long id has been set.
    std::map<std::string, PixelSprite> sprites = test::spritesFor({tenTimes, renamedBus, doomed});
    sprites["bus"] = test::vehicleSprite('w');

    const VehicleRoster content = contentRoster();
    // The disabled list mixes an id from the content, one that arrives in this same update, and
    // one that nobody has. The unknown id is ignored rather than refused.
    const VehicleRoster merged = VehicleRoster::updated(
        updateBody({tenTimes, renamedBus, doomed}, {"gull", "doomed", "no-such-vehicle"}, sprites), content,
        kActiveCities, test::kSymbols);

    std::vector<std::string> active;
    for (const RideVehicle& v : merged.all())
        active.push_back(v.id);
    // Active vehicles come out sorted by id, with the newcomer placed among the content's own, and
    // neither disabled vehicle is listed.
    EXPECT_EQ(active, (std::vector<std::string>{std::string(96, 'a'), "bus", "express"}));
    ASSERT_EQ(merged.retired().size(), 2u);
    EXPECT_EQ(merged.retired()[0].id, "gull");  // content vehicles first, then the update's
    EXPECT_EQ(merged.retired()[1].id, "doomed");
    EXPECT_EQ(merged.vehicle("bus")->names.at("en"), "New bus");
    // The update drew its bus with “w” where the fixture uses “k”, so this pixel shows that the
    // sprite was replaced along with the vehicle.
    EXPECT_EQ(merged.sprite("bus")->rows[10][10], 'w');
    EXPECT_NE(merged.sprite("gull"), nullptr);                   // retired vehicles keep their sprites
    EXPECT_EQ(content.vehicle("bus")->names.at("en"), "Coach");  // the content roster is untouched
}

// A body can pass the update checks and still be refused, because the merged roster goes through
// the full rules with the active cities.
TEST(VehicleRosterUpdate, MergedRosterMustKeepEveryRule) {
    RideVehicle ride = validVehicle("ride", Tier::named);
    ride.destinationCityId = "lyon";  // not active
    RideVehicle retiredBroken = validVehicle("wreck");
    retiredBroken.number = "";
    try {
        // “wreck” arrives and is disabled in the same body. Retiring it does not excuse its blank
        // number, and its finding follows the one for the active “ride”.
        update(updateBody({ride, retiredBroken}, {"wreck"}));
        FAIL() << "a broken merge was accepted";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues, (std::vector<ContentIssue>{
                                    issue("ride", "vehicleDestination",
                                          "Named rides require a destination matching an active city"),
                                    issue("wreck", "vehicleNumber", "Number must be nonempty")}));
    }
}

}  // namespace
}  // namespace roam
