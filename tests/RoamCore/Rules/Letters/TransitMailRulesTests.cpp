#include "RoamCore/Rules/Letters/TransitMailRules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Rules/Letters/TravelWriting.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

LocalizedText both(std::string zh, std::string en) {
    return {{"zh-Hans", std::move(zh)}, {"en", std::move(en)}};
}

TransitCompanionContent::Line line(std::string id, TransitTerrain terrain) {
    TransitCompanionContent::Line l;
    l.id = id;
    l.terrain = terrain;
    l.name = both(id + "名", id);
    // Three chapters: the start and two more.
    for (int i = 0; i < 3; ++i)
        l.chapters.push_back(
            both(id + std::to_string(i) + "去{target}", id + std::to_string(i) + " to {target}"));
    l.finale = both(id + "到了{target}", id + " at {target} with {pet}");
    return l;
}

FriendContent::Entry friendEntry(std::string id) {
    FriendContent::Entry f;
    f.id = id;
    f.name = both(id, id);
    f.transitNotes = std::vector<LocalizedText>{both("甲{target}", "A {target}"),
                                                both("乙{target}", "B {target}"), both("丙{pet}", "C {pet}")};
    f.posteRestante = std::vector<LocalizedText>{both("{city}等你", "Waiting in {city}")};
    return f;
}

City destination() {
    City city = City::placeholder("q1000353");
    city.status = "active";
    city.lat = 8.052;
    city.continent = "asia";
    city.tags = {"coast"};
    city.names = both("甲米", "Krabi");
    return city;
}

const TravelWritingContent& shippedTravelWriting() {
    static const std::filesystem::path content =
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    static const CityCatalog catalog = CityCatalog::load(content, content);
    return *catalog.travelWriting();
}

// Two land lines, one sea line and one friend with notes; the destination is Krabi.
CityCatalog fixtureCatalog(bool withLines = true) {
    CityCatalog::Modules modules;
    if (withLines)
        modules.transitCompanions = TransitCompanionContent{
            1,
            {line("land-b", TransitTerrain::land), line("land-a", TransitTerrain::land),
             line("sea-a", TransitTerrain::sea)}};
    modules.friends.friends = {friendEntry("otter"), friendEntry("crane")};
    modules.travelWriting = shippedTravelWriting();
    CityContent cities;
    cities.cities = {destination()};
    return CityCatalog::build(std::move(cities), std::move(modules));
}

const Calendar utc = Calendar::gregorian("UTC");

std::string dayAfter(std::string_view start, int days) {
    return DayKey::string(*DayKey::ordinal(start, utc) + days, utc);
}

// The journey's letters, written one a day as the day step would and enriched in order.
struct Trip {
    JourneyState journey;
    CityCatalog catalog;

    explicit Trip(CityCatalog c) : catalog(std::move(c)) {
        journey.seed = 2026;
        journey.homeCityId = "home";
    }

    Letter& add(Letter letter) {
        letter.id = journey.letters.empty() ? 1 : journey.letters.back().id + 1;
        TransitMailRules::write({letter, journey, "Mochi", catalog, utc});
        journey.letters.push_back(std::move(letter));
        return journey.letters.back();
    }

    Letter& road(std::optional<TransitTerrain> terrain, std::string date, std::int64_t trip = 1) {
        Letter letter;
        letter.date = std::move(date);
        letter.tripNumber = trip;
        letter.transitTargetId = "q1000353";
        letter.isOutboundTransit = true;
        letter.terrain = terrain;
        return add(std::move(letter));
    }

    Letter& arrive(std::string date, std::int64_t trip = 1) {
        Letter letter;
        letter.date = std::move(date);
        letter.tripNumber = trip;
        letter.arrivals = {"q1000353"};
        return add(std::move(letter));
    }

    // A friend met in an adventure letter delivered at `deliverAt`.
    void meet(std::string friendId, Instant deliverAt, std::string date) {
        Letter letter;
        letter.kind = Letter::Kind::adventure;
        letter.date = std::move(date);
        letter.deliverAt = deliverAt;
        letter.friendSettlement = FriendSettlement{};
        letter.friendSettlement->friendId = std::move(friendId);
        add(std::move(letter));
    }
};

// What one letter carries: "-" nothing, "C0", "C1", … a chapter, "F" the finale; "+N" a friend's note
// and "+P" a poste restante.
std::string enclosures(const Letter& letter) {
    std::string shown = "-";
    if (letter.companion)
        shown = letter.companion->isFinale() ? "F" : "C" + std::to_string(*letter.companion->chapter);
    if (letter.friendNote)
        shown += "+N";
    if (letter.posteRestante)
        shown += "+P";
    return shown;
}

// Which letters of each trip shape of the planner carry which enclosure, and which travel-writing pool
// their notes come from. The day letters of a shape are listed by terrain (L land, S sea, A air), the
// last one the arrival letter; no friend has been met, so no friend's note is written.
TEST(TransitMailRules, EnclosuresOverTheTripShapesOfThePlanner) {
    struct Shape {
        std::string_view name;
        std::string_view terrains;
        std::string_view expected;
        std::string_view line;  // the companion line told, if any
    };
    constexpr std::array shapes{
        Shape{"walk", "LLLLL", "- C0 - C1 F", "land-a"},
        // The ship's companion stays aboard: the road after the crossing tells neither chapter nor finale.
        Shape{"ferry, boarded on the second day", "LSLLL", "- C0 - - -", "sea-a"},
        Shape{"train", "LL", "- -", ""},
        Shape{"short flight", "LAL", "- - -", ""},
        Shape{"long flight, the line starts once down", "LAALL", "- - - C0 F", "land-a"},
        Shape{"scheduled liner", "LSSSSS", "- C0 - C1 - F", "sea-a"},
        Shape{"road ride over a long walk", "LLLLLLLLL", "- C0 - C1 - C2 - - F", "land-a"},
    };
    const TravelWritingContent& writing = shippedTravelWriting();
    const auto terrainOf = [](char c) {
        return c == 'S' ? TransitTerrain::sea : c == 'A' ? TransitTerrain::air : TransitTerrain::land;
    };
    for (const Shape& shape : shapes) {
        Trip trip(fixtureCatalog());
        std::vector<TransitLetterNotes> notes;
        std::string shown;
        for (std::size_t day = 0; day < shape.terrains.size(); ++day) {
            const std::string date = dayAfter("2026-03-02", static_cast<int>(day));
            const bool last = day + 1 == shape.terrains.size();
            Letter& letter = last ? trip.arrive(date) : trip.road(terrainOf(shape.terrains[day]), date);
            letter.terrain = terrainOf(shape.terrains[day]);
            shown += (shown.empty() ? "" : " ") + enclosures(letter);
            if (letter.companion) {
                EXPECT_EQ(letter.companion->lineId, shape.line) << shape.name;
            }
            if (last)
                continue;
            // The travel-writing lines of a letter on the road come from its terrain's pool.
            const TransitLetterNotes written =
                TravelWriting::transitNotes(writing, {letter, destination(), 2026, trip.catalog, notes});
            const auto& pool = letter.terrain == TransitTerrain::sea   ? writing.transitSea->scenery
                               : letter.terrain == TransitTerrain::air ? writing.transitAir->scenery
                                                                       : writing.transit.scenery;
            EXPECT_TRUE(std::any_of(pool.begin(), pool.end(),
                                    [&](const auto& e) { return e.texts == written.scenery; }))
                << shape.name << " day " << day;
            notes.push_back(written);
        }
        EXPECT_EQ(shown, shape.expected) << shape.name;
    }
}

TEST(TransitMailRules, ChaptersAreFilledInAndTheFinaleClosesTheLine) {
    Trip trip(fixtureCatalog());
    trip.road(TransitTerrain::land, "2026-03-02");
    const Letter& start = trip.road(std::nullopt, "2026-03-03");  // no terrain reads as land
    ASSERT_TRUE(start.companion);
    EXPECT_EQ(start.companion->texts, both("land-a0去甲米", "land-a0 to Krabi"));
    EXPECT_EQ(start.companion->name, both("land-a名", "land-a"));
    ASSERT_TRUE(start.companion->remainingChapters);
    EXPECT_EQ(start.companion->remainingChapters->size(), 2u);
    EXPECT_EQ(start.companion->finale, both("land-a到了甲米", "land-a at Krabi with Mochi"));
    trip.road(TransitTerrain::land, "2026-03-04");
    EXPECT_EQ(trip.road(TransitTerrain::land, "2026-03-05").companion->texts,
              both("land-a1去甲米", "land-a1 to Krabi"));
    const Letter& arrival = trip.arrive("2026-03-06");
    ASSERT_TRUE(arrival.companion);
    EXPECT_TRUE(arrival.companion->isFinale());
    EXPECT_EQ(arrival.companion->texts, both("land-a到了甲米", "land-a at Krabi with Mochi"));
    // A trip that has arrived gets nothing more.
    EXPECT_EQ(enclosures(trip.road(TransitTerrain::land, "2026-03-07")), "-");

    // The next trip tells the line not told yet; with every land line used, the lines come round in
    // turn, the one met longest ago first.
    Trip next(fixtureCatalog());
    next.journey.letters = trip.journey.letters;
    next.road(TransitTerrain::land, "2026-04-01", 2);
    EXPECT_EQ(next.road(TransitTerrain::land, "2026-04-02", 2).companion->lineId, "land-b");
    next.arrive("2026-04-03", 2);
    for (const auto& [number, lineId] :
         std::array<std::pair<int, const char*>, 3>{{{3, "land-a"}, {4, "land-b"}, {5, "land-a"}}}) {
        next.road(TransitTerrain::land, dayAfter("2026-05-01", number * 3), number);
        const Letter& start = next.road(TransitTerrain::land, dayAfter("2026-05-02", number * 3), number);
        ASSERT_TRUE(start.companion) << number;
        EXPECT_EQ(start.companion->lineId, lineId) << number;
        next.arrive(dayAfter("2026-05-03", number * 3), number);
    }
}

// The old sailor met at sea tells his knots on deck: the road that follows the crossing holds his
// chapters back until the trip is at sea again.
TEST(TransitMailRules, AChapterIsToldOnlyOnTheLegTheCompanionWasMetOn) {
    Trip trip(fixtureCatalog());
    std::vector<std::string> told;
    for (const auto& [terrain, date] : std::array<std::pair<TransitTerrain, const char*>, 6>{{
             {TransitTerrain::land, "2026-03-02"},
             {TransitTerrain::sea, "2026-03-03"},
             {TransitTerrain::land, "2026-03-04"},
             {TransitTerrain::land, "2026-03-05"},
             {TransitTerrain::air, "2026-03-06"},
             {TransitTerrain::sea, "2026-03-07"},
         }}) {
        const Letter& letter = trip.road(terrain, date);
        told.push_back(enclosures(letter));
        if (letter.companion) {
            EXPECT_EQ(letter.companion->lineId, "sea-a") << date;
        }
    }
    EXPECT_EQ(told, (std::vector<std::string>{"-", "C0", "-", "-", "-", "C1"}));
    // The trip ends at sea, so the sailor sees it in.
    EXPECT_EQ(enclosures(trip.arrive("2026-03-08")), "F");
}

// A companion of the road sees the trip in only when the arrival day kept to the road: a day that ended
// the trip with a ferry or a flight left it behind, though the road letters before it were all on land
// and the arrival letter carries no terrain. A sea companion is not left behind by its own ferry.
TEST(TransitMailRules, TheFinaleWaitsOnAnArrivalDayThatCrossedAnotherWay) {
    RideVehicle ferry = test::validVehicle("ferry", RideVehicle::Tier::scheduled);
    ferry.mode = JourneySegment::Mode::ferry;
    ferry.terrain = TransitTerrain::sea;
    const struct {
        std::string_view name;
        std::string_view roads;  // the road letters' terrains, L land, S sea
        std::optional<std::string> rideOnArrival;
        std::int64_t rideTrip;  // the trip the day's ride fields belong to; this one is 1
        bool flownOnArrival;
        std::string_view finale;
    } cases[] = {
        {"a walk in", "LLLL", std::nullopt, 1, false, "F"},
        {"the last stretch by ferry", "LLLL", "ferry", 1, false, "-"},
        {"the last stretch by air", "LLLL", std::nullopt, 1, true, "-"},
        {"a ferry of an earlier trip that day", "LLLL", "ferry", 0, false, "F"},
        {"the sailor's own ferry docks", "LSSS", "ferry", 1, false, "F"},
        {"the sailor's ferry, then a flight", "LSSS", "ferry", 1, true, "-"},
    };
    for (const auto& c : cases) {
        Trip trip(fixtureCatalog().withVehicles(test::rosterOf({ferry})));
        for (std::size_t day = 0; day < c.roads.size(); ++day)
            trip.road(c.roads[day] == 'S' ? TransitTerrain::sea : TransitTerrain::land,
                      dayAfter("2026-03-02", static_cast<int>(day)));
        const std::string arrival = dayAfter("2026-03-02", static_cast<int>(c.roads.size()));
        DayRecord& record = trip.journey.days[arrival];
        record.rideTripNumber = c.rideTrip;
        record.scheduledRideVehicleId = c.rideOnArrival;
        if (c.flownOnArrival)
            record.hadFlight = true;
        EXPECT_EQ(enclosures(trip.arrive(arrival)), c.finale) << c.name;
    }
}

// A kite up in the wind is told in daylight. The line's first chapter decides whether it is met that
// day; a later chapter, copied into the first letter, waits for a day one of whose moves had its light.
TEST(TransitMailRules, AChapterOfALightIsToldOnlyOnADayWhoseMovesHaveIt) {
    CityCatalog::Modules modules;
    TransitCompanionContent::Line kite = line("land-a", TransitTerrain::land);
    kite.chapterLight = {Sky::Need::day, Sky::Need::day, std::nullopt};
    modules.transitCompanions = TransitCompanionContent{1, {kite, line("land-b", TransitTerrain::land)}};
    modules.travelWriting = shippedTravelWriting();
    CityContent cities;
    cities.cities = {destination()};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), std::move(modules));

    // Noon and midnight on the road near Krabi (UTC+7), on the letter's day.
    const auto moved = [](Trip& trip, const std::string& date, bool byDay) {
        const Instant start = *DayKey::date(date, utc);
        trip.journey.days[date].firstMove =
            SkyPlace{{8.05, 98.9}, start.advanced(byDay ? 5 * 3600 : 17 * 3600)};
    };
    struct Case {
        std::string_view name;
        std::string_view daylight;  // one a day: D a day move, N a night move
        std::string_view expected;
        std::string_view line;
    };
    constexpr std::array cases{
        Case{"met by day, told by day", "DDDDD", "- C0 - C1 F", "land-a"},
        Case{"met at night: the kite is not", "DNDDD", "- C0 - C1 F", "land-b"},
        Case{"its second chapter waits for the sun", "DDDNNDD", "- C0 - - - C1 F", "land-a"},
    };
    for (const Case& c : cases) {
        Trip trip(catalog);
        std::string shown;
        for (std::size_t day = 0; day < c.daylight.size(); ++day) {
            const std::string date = dayAfter("2026-03-02", static_cast<int>(day));
            moved(trip, date, c.daylight[day] == 'D');
            const bool last = day + 1 == c.daylight.size();
            const Letter& letter = last ? trip.arrive(date) : trip.road(TransitTerrain::land, date);
            shown += (shown.empty() ? "" : " ") + enclosures(letter);
            if (letter.companion) {
                EXPECT_EQ(letter.companion->lineId, c.line) << c.name;
            }
        }
        EXPECT_EQ(shown, c.expected) << c.name;
    }

    // The lights travel with the copy and survive a save; a letter saved before they existed reads
    // as one of lines of any light.
    Trip trip(catalog);
    moved(trip, "2026-03-02", true);
    trip.road(TransitTerrain::land, "2026-03-02");
    moved(trip, "2026-03-03", true);
    const LetterTransitCompanion start = *trip.road(TransitTerrain::land, "2026-03-03").companion;
    EXPECT_EQ(start.remainingChapterLights,
              (std::vector<std::optional<Sky::Need>>{Sky::Need::day, std::nullopt}));
    Json stored = start;
    EXPECT_EQ(stored["remainingChapterLights"], Json::parse(R"(["day", ""])"));
    EXPECT_EQ(LetterTransitCompanion::fromJson(stored, JsonPath()), start);
    stored.erase("remainingChapterLights");
    EXPECT_TRUE(LetterTransitCompanion::fromJson(stored, JsonPath()).remainingChapterLights.empty());
}

// A companion of a season is met only where it holds at both ends of the stretch: the beekeeper's bees
// fly in a summer or in the lowland tropics, not on a road out of Harbin in February.
TEST(TransitMailRules, ACompanionOfASeasonIsMetOnlyWhereItHoldsAtBothEnds) {
    CityCatalog::Modules modules;
    TransitCompanionContent::Line bees = line("land-bees", TransitTerrain::land);
    bees.conditions = {{{"season", "summer"}}, {{"climate", "tropical"}}};
    modules.transitCompanions = TransitCompanionContent{1, {bees, line("land-plain", TransitTerrain::land)}};
    modules.travelWriting = shippedTravelWriting();
    const auto cityAt = [](std::string id, double lat) {
        City city = destination();
        city.id = std::move(id);
        city.lat = lat;
        return city;
    };
    CityContent cities;
    cities.cities = {cityAt("cold", 45.75), cityAt("cold2", 43.9), cityAt("warm", 8.05),
                     cityAt("warm2", 7.9)};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), std::move(modules));

    const auto beesMet = [&](std::string from, std::string to, std::string date) {
        int met = 0;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            Trip trip(catalog);
            trip.journey.seed = seed;
            for (int day = 0; day < 2; ++day) {
                Letter letter;
                letter.date = dayAfter(date, day);
                letter.tripNumber = 1;
                letter.cityId = from;
                letter.transitTargetId = to;
                letter.isOutboundTransit = true;
                letter.terrain = TransitTerrain::land;
                const Letter& written = trip.add(std::move(letter));
                met += int(written.companion && written.companion->lineId == "land-bees");
            }
        }
        return met;
    };
    struct Case {
        const char* from;
        const char* to;
        const char* date;
        bool met;
    };
    constexpr std::array cases{
        Case{"cold", "cold2", "2026-02-10", false},  // a northern winter
        Case{"cold", "cold2", "2026-03-20", false},  // nor its first spring
        Case{"cold", "warm", "2026-02-10", false},   // warm at the end only
        Case{"warm", "cold", "2026-02-10", false},   // warm at the start only
        Case{"cold", "cold2", "2026-07-10", true},   // summer
        Case{"warm", "warm2", "2026-02-10", true},   // the lowland tropics
    };
    for (const Case& c : cases) {
        const int met = beesMet(c.from, c.to, c.date);
        if (c.met)
            EXPECT_GT(met, 0) << c.from << " → " << c.to << " " << c.date;
        else
            EXPECT_EQ(met, 0) << c.from << " → " << c.to << " " << c.date;
    }
}

TEST(TransitMailRules, LettersOutsideAnOutboundTripGetNothing) {
    Trip trip(fixtureCatalog());
    trip.road(TransitTerrain::land, "2026-03-02");
    Letter noTrip;
    noTrip.date = "2026-03-03";
    noTrip.transitTargetId = "q1000353";
    noTrip.isOutboundTransit = true;
    EXPECT_EQ(enclosures(trip.add(noTrip)), "-");

    Letter homeward = noTrip;
    homeward.tripNumber = 1;
    homeward.isOutboundTransit = false;
    EXPECT_EQ(enclosures(trip.add(homeward)), "-");

    // An old letter without the outbound mark, on its way to the home city, is on the way back.
    Letter old = homeward;
    old.isOutboundTransit.reset();
    old.transitTargetId = "home";
    EXPECT_EQ(enclosures(trip.add(old)), "-");
    // Without the mark but bound elsewhere, it counts as outbound: the trip's second letter starts a line.
    old.transitTargetId = "q1000353";
    EXPECT_EQ(enclosures(trip.add(old)), "C0");

    // No line for the terrain: none starts, and none starts later in the trip either.
    Trip bare(fixtureCatalog(false));
    bare.road(TransitTerrain::land, "2026-03-02");
    EXPECT_EQ(enclosures(bare.road(TransitTerrain::land, "2026-03-03")), "-");
}

TEST(TransitMailRules, FriendsNotesNeedAMetFriendAndComeFourDaysApart) {
    // A friend met by an adventure letter delivered at the very end of the first day counts that day.
    Trip trip(fixtureCatalog(false));
    trip.meet("otter", DayKey::date("2026-03-05", utc)->advanced(-1), "2026-03-01");
    trip.meet("crane", *DayKey::date("2026-03-05", utc), "2026-03-01");  // delivered the next day
    std::vector<std::string> noted;
    std::vector<std::string> sentTemplates;
    bool otterOnTheFirstDay = false;
    for (int day = 0; day < 60; ++day) {
        const Letter& letter = trip.road(TransitTerrain::air, dayAfter("2026-03-02", day));
        if (day <= 1) {
            EXPECT_FALSE(letter.friendNote) << "the first transit letters carry no note";  // t is 0, then 1
            continue;
        }
        if (!letter.friendNote)
            continue;
        if (!noted.empty()) {
            EXPECT_GE(*DayKey::ordinal(letter.date, utc) - *DayKey::ordinal(noted.back(), utc), 4);
        }
        if (day == 2) {
            EXPECT_EQ(letter.friendNote->friendId, "otter");  // crane arrives after this letter's day
            otterOnTheFirstDay = true;
        }
        noted.push_back(letter.date);
        sentTemplates.push_back(letter.friendNote->friendId + letter.friendNote->templateId);
        EXPECT_EQ(letter.friendNote->texts.size(), 2u);
    }
    EXPECT_GE(noted.size(), 4u);
    EXPECT_TRUE(otterOnTheFirstDay) << "this seed lets the first possible note go ahead";
    // A friend's three templates are all sent before any repeats.
    std::vector<std::string> otterFirst;
    for (const std::string& sent : sentTemplates)
        if (sent.starts_with("otter") && otterFirst.size() < 3)
            otterFirst.push_back(sent);
    std::sort(otterFirst.begin(), otterFirst.end());
    EXPECT_EQ(std::unique(otterFirst.begin(), otterFirst.end()), otterFirst.end());
    // Then they come round in turn, the one sent longest ago first.
    std::size_t repeated = 0;
    for (const std::string friendId : {"otter", "crane"}) {
        std::vector<std::string> own;
        for (const std::string& sent : sentTemplates)
            if (sent.starts_with(friendId))
                own.push_back(sent);
        for (std::size_t at = 3; at < own.size(); ++at, ++repeated)
            EXPECT_EQ(own[at], own[at - 3]) << friendId << " note " << at;
    }
    EXPECT_GT(repeated, 0u) << "the run is long enough for a friend to send a note again";

    // Poste restante: only after three transit letters, with no waiting period, filled for the city.
    Trip shortTrip(fixtureCatalog(false));
    shortTrip.meet("otter", *DayKey::date("2026-03-01", utc), "2026-03-01");
    shortTrip.road(TransitTerrain::land, "2026-03-02");
    shortTrip.road(TransitTerrain::land, "2026-03-03");
    EXPECT_FALSE(shortTrip.arrive("2026-03-04").posteRestante);

    Trip longTrip(fixtureCatalog(false));
    longTrip.meet("otter", *DayKey::date("2026-03-01", utc), "2026-03-01");
    for (int day = 0; day < 3; ++day)
        longTrip.road(TransitTerrain::land, dayAfter("2026-03-02", day));
    const Letter& arrival = longTrip.arrive("2026-03-05");
    ASSERT_TRUE(arrival.posteRestante);
    EXPECT_EQ(arrival.posteRestante->texts, both("甲米等你", "Waiting in Krabi"));
    EXPECT_EQ(arrival.posteRestante->templateId,
              TransitMailRules::templateId(both("{city}等你", "Waiting in {city}")));
}

TEST(TransitMailRules, AHeldNoteComesBackToACityOnlyWhenTheCityHadEveryOtherWithinTwoYears) {
    // Two friends leave five notes between them; the pet reaches Krabi every 90 days, so the city holds
    // a note five times within two years before the pool runs out.
    CityCatalog::Modules modules;
    modules.friends.friends = {friendEntry("otter"), friendEntry("crane")};
    modules.friends.friends[0].posteRestante =
        std::vector<LocalizedText>{both("{city}一", "One in {city}"), both("{city}二", "Two in {city}"),
                                   both("{city}三", "Three in {city}")};
    modules.friends.friends[1].posteRestante =
        std::vector<LocalizedText>{both("{city}四", "Four in {city}"), both("{city}五", "Five in {city}")};
    modules.travelWriting = shippedTravelWriting();
    CityContent cities;
    cities.cities = {destination()};
    Trip trip(CityCatalog::build(std::move(cities), std::move(modules)));
    trip.meet("otter", *DayKey::date("2026-03-01", utc), "2026-03-01");
    trip.meet("crane", *DayKey::date("2026-03-01", utc), "2026-03-01");

    std::vector<std::string> held;  // the template of each visit's note
    for (std::int64_t visit = 0; visit < 12; ++visit) {
        const int start = static_cast<int>(visit) * 90;
        for (int day = 0; day < 3; ++day)
            trip.road(TransitTerrain::land, dayAfter("2026-03-02", start + day), visit + 1);
        const Letter& arrival = trip.arrive(dayAfter("2026-03-02", start + 3), visit + 1);
        ASSERT_TRUE(arrival.posteRestante) << "visit " << visit;
        held.push_back(arrival.posteRestante->templateId);
    }
    for (std::size_t at = 0; at < held.size(); ++at)
        for (std::size_t before = at; before-- > 0;)
            if (held[before] == held[at]) {
                // Five visits fit in two years, so every note comes back five visits on, no sooner.
                EXPECT_EQ(at - before, 5u) << "visit " << at << " repeats visit " << before;
                break;
            }
    std::vector<std::string> firstFive;
    for (std::size_t at = 0; at < 5; ++at)
        firstFive.push_back(held[at]);
    std::sort(firstFive.begin(), firstFive.end());
    EXPECT_EQ(std::unique(firstFive.begin(), firstFive.end()), firstFive.end()) << "both friends' notes";
}

TEST(TransitMailRules, AFriendsNoteSaysWhoseItIsWhenTheContentFramesIt) {
    CityCatalog::Modules modules;
    modules.friends.friends = {friendEntry("otter")};
    modules.friends.friends[0].name = both("水獭", "Otter");
    modules.friends.posteRestanteFrame = both("{friend}的信：{note}", "From {friend}: {note}");
    modules.travelWriting = shippedTravelWriting();
    CityContent cities;
    cities.cities = {destination()};
    Trip trip(CityCatalog::build(std::move(cities), std::move(modules)));
    trip.meet("otter", *DayKey::date("2026-03-01", utc), "2026-03-01");
    for (int day = 0; day < 3; ++day)
        trip.road(TransitTerrain::land, dayAfter("2026-03-02", day));
    const Letter& arrival = trip.arrive("2026-03-05");
    ASSERT_TRUE(arrival.posteRestante);
    EXPECT_EQ(arrival.posteRestante->texts, both("水獭的信：甲米等你", "From Otter: Waiting in Krabi"));
    // The template stays the friend's own, so notes already sent are still told apart.
    EXPECT_EQ(arrival.posteRestante->templateId,
              TransitMailRules::templateId(both("{city}等你", "Waiting in {city}")));
}

TEST(TransitMailRules, TheSameJourneyAlwaysGivesTheSameEnclosures) {
    const auto run = [] {
        Trip trip(fixtureCatalog());
        trip.meet("otter", *DayKey::date("2026-03-01", utc), "2026-03-01");
        for (int day = 0; day < 12; ++day)
            trip.road(day % 3 == 1 ? TransitTerrain::air : TransitTerrain::land, dayAfter("2026-03-02", day));
        trip.arrive("2026-03-14");
        return trip.journey.letters;
    };
    EXPECT_EQ(run(), run());
}

TEST(TransitMailRules, TemplateIdIsTheBase64DigestOfBothTexts) {
    EXPECT_EQ(TransitMailRules::templateId(both("路上小心，{pet}。", "Take care on the road, {pet}.")),
              "Br1leQSSNBnSP+bG9Jd/j264Np0na/tyOKeEHcFGS5U=");
}

}  // namespace
}  // namespace roam
