#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Rules/Letters/TravelWriting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TripThread.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

Json entry(std::string id, std::string zh = "晴", std::string en = "Clear.", Json conditions = nullptr) {
    Json e{{"id", id}, {"texts", {{"zh-Hans", zh}, {"en", en}}}};
    if (!conditions.is_null())
        e["conditions"] = conditions;
    return e;
}

Json pool(const std::string& prefix, std::size_t count) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(entry(prefix + std::to_string(i)));
    return list;
}

// Stations are places, as the stamp line names them.
Json stationPool(const std::string& prefix, std::size_t count) {
    Json list = Json::array();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(entry(prefix + std::to_string(i), "小站", "a little station"));
    return list;
}

Json hint(std::string id, std::string item = "raincoat") {
    Json e = entry(std::move(id));
    e["itemId"] = item;
    e["echo"] = {{"zh-Hans", "雨衣"}, {"en", "The raincoat."}};
    return e;
}

// The smallest file the loader accepts: every pool at its minimum, all unconditional.
Json validFile() {
    Json hints = Json::array();
    for (int i = 0; i < 5; ++i)
        hints.push_back(hint("hint" + std::to_string(i)));
    return {{"version", 1},
            {"transit",
             {{"scenery", pool("s", 3)}, {"incidents", pool("i", 3)}, {"stations", stationPool("t", 3)}}},
            {"basic", {{"details", pool("b", 2)}}},
            {"departureHints", hints}};
}

const std::set<std::string> bagIDs{"raincoat", "sketchbook"};

std::string brokenRule(const Json& file) {
    test::ContentDirectory directory;
    directory.write("travel-writing.json", file.dump());
    try {
        TravelWritingContent::load(directory.path(), bagIDs);
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues.front().file, "travel-writing.json");
        EXPECT_EQ(error.issues.front().rule, "travelWriting");
        return error.issues.front().message;
    }
    return "";
}

TEST(TravelWritingContent, LoaderRefusesTheFirstBrokenRule) {
    struct Case {
        std::string_view name;
        std::function<void(Json&)> change;
        std::string message;
    };
    const std::array<Case, 29> cases{{
        {"valid", [](Json&) {}, ""},
        {"version", [](Json& f) { f["version"] = 2; }, "Unsupported travel writing version"},
        {"duplicate across pools", [](Json& f) { f["departureHints"][0]["id"] = "s0"; },
         "Missing or duplicate ID in departureHints: s0"},
        {"blank id", [](Json& f) { f["transit"]["scenery"][1]["id"] = "  "; },
         "Missing or duplicate ID in transit.scenery:   "},
        {"leading space is another id", [](Json& f) { f["transit"]["scenery"][1]["id"] = " s0"; }, ""},
        {"two details, one conditional",
         [](Json& f) {
             f["basic"]["details"][0]["conditions"] = {{"tag", "coast"}};
         },
         ""},
        {"two conditional details",
         [](Json& f) {
             f["basic"]["details"][0]["conditions"] = {{"tag", "coast"}};
             f["basic"]["details"][1]["conditions"] = {{"season", "winter"}};
         },
         "basic.details needs at least 2 entries, including an unconditional entry"},
        {"bad season",
         [](Json& f) {
             f["transit"]["incidents"][0]["conditions"] = {{"season", "monsoon"}};
         },
         "Invalid conditions on i0"},
        {"bad key",
         [](Json& f) {
             f["transit"]["incidents"][0]["conditions"] = {{"country", "FR"}};
         },
         "Invalid conditions on i0"},
        {"city and country in a detail",
         [](Json& f) {
             f["basic"]["details"][0] = entry("b0", "{city}在{country}", "{city} is in {country}.");
         },
         ""},
        {"slot in scenery",
         [](Json& f) { f["transit"]["scenery"][0] = entry("s0", "去{city}", "To {city}."); },
         "Invalid bilingual texts on s0"},
        {"percent", [](Json& f) { f["transit"]["stations"][2] = entry("t2", "百分之百", "100% sure"); },
         "Invalid bilingual texts on t2"},
        {"lone brace", [](Json& f) { f["transit"]["stations"][2] = entry("t2", "好}", "Fine"); },
         "Invalid bilingual texts on t2"},
        {"line break", [](Json& f) { f["transit"]["scenery"][2] = entry("s2", "一\n二", "One\ntwo."); }, ""},
        {"station as a place",
         [](Json& f) {
             f["transit"]["stations"][2] = entry("t2", "海边的小站", "a seaside halt, by the water");
         },
         ""},
        {"station as a sentence",
         [](Json& f) { f["transit"]["stations"][2] = entry("t2", "小站", "We stopped."); },
         "Station t2 must be a short place phrase without a sentence end"},
        {"station as a Chinese sentence",
         [](Json& f) { f["transit"]["stations"][2] = entry("t2", "车停了。", "a halt"); },
         "Station t2 must be a short place phrase without a sentence end"},
        {"station with an ellipsis",
         [](Json& f) { f["transit"]["stations"][2] = entry("t2", "小站…", "a halt"); },
         "Station t2 must be a short place phrase without a sentence end"},
        {"station on two lines",
         [](Json& f) { f["transit"]["stations"][2] = entry("t2", "小站", "a little\nstation"); },
         "Station t2 must be a short place phrase without a sentence end"},
        {"station of the longest length",
         [](Json& f) {
             f["transit"]["stations"][2] = entry("t2", std::string(20, 'z'), std::string(64, 'e'));
         },
         ""},
        {"station too long in English",
         [](Json& f) { f["transit"]["stations"][2] = entry("t2", "小站", std::string(65, 'e')); },
         "Station t2 must be a short place phrase without a sentence end"},
        {"sea station too long in Chinese",
         [](Json& f) {
             f["transitSea"] = {{"scenery", pool("sea", 3)},
                                {"incidents", pool("seai", 3)},
                                {"stations", stationPool("seat", 3)}};
             f["transitSea"]["stations"][1] =
                 entry("seat1", "一个在海边的、很小很小的、只有一条长椅的渡口", "a ferry landing");
         },
         "Station seat1 must be a short place phrase without a sentence end"},
        {"hint item not in the bag", [](Json& f) { f["departureHints"][4] = hint("hint4", "lunchbox"); },
         "Hint hint4 needs a bag item ID and a bilingual literal echo"},
        {"hint echo with a slot", [](Json& f) { f["departureHints"][4]["echo"]["en"] = "Rain in {city}."; },
         "Hint hint4 needs a bag item ID and a bilingual literal echo"},
        {"a road line that needs a light", [](Json& f) { f["transit"]["scenery"][0]["light"] = "dark"; }, ""},
        {"an unknown light", [](Json& f) { f["transit"]["incidents"][1]["light"] = "evening"; }, "corrupt"},
        {"a detail that needs a light", [](Json& f) { f["basic"]["details"][0]["light"] = "day"; },
         "Only road lines can need a light: b0"},
        {"every line of a pool needs a light",
         [](Json& f) {
             for (Json& station : f["transit"]["stations"])
                 station["light"] = "lit";
         },
         "transit.stations needs at least 3 entries, including an unconditional entry"},
        {"echo outside the hints",
         [](Json& f) {
             f["transit"]["scenery"][2]["echo"] = {{"en", "x"}};
         },
         "Only departure hints can specify itemId or echo: s2"},
    }};
    for (const Case& c : cases) {
        Json file = validFile();
        c.change(file);
        if (c.message == "corrupt")
            EXPECT_THROW(brokenRule(file), DecodingError) << c.name;
        else
            EXPECT_EQ(brokenRule(file), c.message) << c.name;
    }

    Json seaTooSmall = validFile();
    seaTooSmall["transitSea"] = {
        {"scenery", pool("sea", 3)}, {"incidents", pool("seai", 2)}, {"stations", stationPool("seat", 3)}};
    EXPECT_EQ(brokenRule(seaTooSmall),
              "transitSea.incidents needs at least 3 entries, including an unconditional entry");

    test::ContentDirectory empty;
    EXPECT_FALSE(TravelWritingContent::load(empty.path(), bagIDs));
    empty.write("travel-writing.json", "{\"version\": 1");
    EXPECT_ANY_THROW(TravelWritingContent::load(empty.path(), bagIDs));
}

City cityAt(double lat, std::vector<std::string> tags = {}) {
    City city = City::placeholder("c1");
    city.status = "active";
    city.lat = lat;
    city.tags = std::move(tags);
    city.continent = "asia";
    city.names = {{"en", "Kaohsiung"}, {"zh-Hans", "高雄"}};
    city.countryCode = "TW";
    return city;
}

TEST(TravelWritingContext, ClimateSeasonTagsAndContinent) {
    struct Case {
        double lat;
        std::string_view date;
        std::string climate;
        std::string season;
    };
    // The tropics keep none of the four seasons: no line of winter or spring holds there.
    const std::array cases{
        Case{23.4, "2026-01-10", "tropical", ""},        Case{23.5, "2026-03-10", "subtropical", "spring"},
        Case{35.0, "2026-07-10", "temperate", "summer"}, Case{66.5, "2026-10-10", "polar", "autumn"},
        Case{-40, "2026-07-10", "temperate", "winter"},  Case{-23.4, "2026-12-01", "tropical", ""},
    };
    for (const Case& c : cases) {
        const TravelWritingContext context(cityAt(c.lat, {"coast"}), c.date);
        EXPECT_EQ(context.facts.at("climate"), std::set<std::string>{c.climate}) << c.lat;
        EXPECT_EQ(context.facts.at("season"),
                  c.season.empty() ? std::set<std::string>{} : std::set<std::string>{c.season})
            << c.lat << " " << c.date;
        EXPECT_EQ(context.facts.at("tag"), std::set<std::string>{"coast"});
        EXPECT_EQ(context.facts.at("continent"), std::set<std::string>{"asia"});
    }
    const TravelWritingContext none(City::placeholder("x"), "2026-07-10");
    EXPECT_TRUE(none.facts.empty());
    EXPECT_TRUE(none.matches({}));
    EXPECT_FALSE(none.matches({{"season", "summer"}}));
}

TravelWritingContent::Entry made(std::string id, std::map<std::string, std::string> conditions = {}) {
    TravelWritingContent::Entry e;
    e.id = id;
    e.texts = {{"zh-Hans", id}, {"en", id}};
    if (!conditions.empty())
        e.conditions = conditions;
    return e;
}

TEST(TravelWritingContent, PickPrefersTheMostSpecificFreshEntry) {
    const std::vector<TravelWritingContent::Entry> entries{
        made("plain"), made("coast", {{"tag", "coast"}}),
        made("coast-summer", {{"tag", "coast"}, {"season", "summer"}}),
        made("coast-winter", {{"tag", "coast"}, {"season", "winter"}}), made("desert", {{"tag", "desert"}})};
    const TravelWritingContext summerCoast(cityAt(30, {"coast"}), "2026-07-01");
    SplitMix64 random(7);
    EXPECT_EQ(TravelWritingContent::pick(entries, summerCoast, random)->id, "coast-summer");

    // Used up, the most specific entry gives way to the next; with everything used, the one used
    // longest ago comes back, whatever its conditions, so a small pool goes round in turn.
    const LocalizedText used = entries[2].texts;
    EXPECT_EQ(TravelWritingContent::pick(entries, summerCoast, random, {&used})->id, "coast");
    const struct {
        std::vector<std::size_t> usedInOrder;  // positions in `entries`, oldest use first
        const char* expected;
    } rounds[] = {
        {{0, 1, 2}, "plain"},
        {{2, 0, 1}, "coast-summer"},
        {{1, 2, 0, 1}, "coast-summer"},  // a later use of the same entry counts, not the first
        {{3, 1, 2, 0}, "coast"},         // an entry that does not match is not in the round
    };
    for (const auto& round : rounds) {
        std::vector<const LocalizedText*> avoid;
        for (const std::size_t at : round.usedInOrder)
            avoid.push_back(&entries[at].texts);
        EXPECT_EQ(TravelWritingContent::pick(entries, summerCoast, random, avoid)->id, round.expected);
    }

    // A placeholder city matches only unconditional entries.
    EXPECT_EQ(TravelWritingContent::pick(entries, TravelWritingContext(City::placeholder("x"), "2026-07-01"),
                                         random)
                  ->id,
              "plain");

    // Ties are drawn over id order with one step of the caller's generator.
    const std::vector<TravelWritingContent::Entry> ties{made("b"), made("a"), made("c")};
    SplitMix64 draw(42);
    SplitMix64 copy(42);
    const std::size_t expected = copy.next() % 3;
    EXPECT_EQ(TravelWritingContent::pick(ties, summerCoast, draw)->id, std::string(1, char('a' + expected)));
    EXPECT_EQ(draw.state, copy.state);
}

// A line that needs a light is drawn only when one of the road's skies gives it, and the light does not
// make it more specific; without a sky it is never drawn. Tromsø stands in the midnight sun at 00:00 on
// 21 June, Shanghai in full night at 00:00 on 10 July.
TEST(TravelWritingContent, PickTellsALightOnlyUnderASkyThatGivesIt) {
    TravelWritingContent::Entry dark = made("dark");
    dark.light = Sky::Need::dark;
    TravelWritingContent::Entry sunnyCoast = made("sunny-coast", {{"tag", "coast"}});
    sunnyCoast.light = Sky::Need::day;
    const std::vector<TravelWritingContent::Entry> entries{made("plain"), dark, sunnyCoast};
    const SkyPlace midnightSun{{69.65, 18.96}, Instant::fromUnix(1782079200)};
    const SkyPlace shanghaiNight{{31.23, 121.47}, Instant::fromUnix(1783612800)};
    struct Case {
        const char* what;
        std::vector<SkyPlace> skies;
        const char* fresh;  // drawn with nothing used
        const char* next;   // drawn once the plain line was used
    };
    const std::array cases{
        Case{"no sky", {}, "plain", "plain"},
        Case{"the midnight sun", {midnightSun}, "sunny-coast", "sunny-coast"},
        Case{"a city night", {shanghaiNight}, nullptr, "dark"},
        Case{
            "a road from the sun into the night", {midnightSun, shanghaiNight}, "sunny-coast", "sunny-coast"},
    };
    const LocalizedText plainUsed = entries[0].texts;
    for (const Case& c : cases) {
        TravelWritingContext context(cityAt(45, {"coast"}), "2026-07-10");
        context.skies = c.skies;
        SplitMix64 random(7);
        const TravelWritingContent::Entry* fresh = TravelWritingContent::pick(entries, context, random);
        if (c.fresh)
            EXPECT_EQ(fresh->id, c.fresh) << c.what;
        else
            EXPECT_TRUE(fresh->id == "plain" || fresh->id == "dark") << c.what;
        EXPECT_EQ(TravelWritingContent::pick(entries, context, random, {&plainUsed})->id, c.next) << c.what;
    }
    // Under a day sky a dark line is not drawn even when every other line was used.
    TravelWritingContext day(cityAt(45), "2026-07-10");
    day.skies = {midnightSun};
    SplitMix64 random(7);
    EXPECT_EQ(TravelWritingContent::pick(entries, day, random, {&plainUsed})->id, "plain");
}

// A line of platforms and trains is drawn only where a railway carries passengers, and needing one does
// not make it more specific: not in a country without railways, nor on an island without one in a
// country that has them.
TEST(TravelWritingContent, PickTellsARailwayLineOnlyWhereOneRuns) {
    TravelWritingContent::Entry platform = made("platform");
    platform.railway = true;
    const std::vector<TravelWritingContent::Entry> entries{made("plain"), platform};
    const LocalizedText plainUsed = entries[0].texts;
    const auto cityOf = [](std::string id, std::string country, std::vector<std::string> tags) {
        City city = cityAt(35, std::move(tags));
        city.id = std::move(id);
        city.countryCode = std::move(country);
        return city;
    };
    struct Case {
        City city;
        bool railway;
    };
    const Case cases[] = {
        {cityOf("q1490", "JP", {"coast", "capital"}), true},             // Tokyo
        {cityOf("q1524", "GR", {"coast", "capital"}), true},             // Athens
        {cityOf("q160544", "GR", {"coast", "island"}), false},           // Heraklion: Crete has no railway
        {cityOf("q1764", "IS", {"coast", "island", "capital"}), false},  // Reykjavík
        {cityOf("q34126", "TV", {"island", "capital"}), false},          // Funafuti
        {cityOf("q845097", "TG", {}), false},  // Sokodé: Togo's trains carry no one
        // Where a country's trains run in a few cities only, the others have none.
        {cityOf("q48278", "CO", {"river"}), true},    // Medellín's metro
        {cityOf("q638260", "CO", {"river"}), false},  // Neiva
        {cityOf("q1533", "VE", {"capital"}), true},   // Caracas
        {cityOf("q842779", "VE", {}), false},         // Maturín
        {City::placeholder("x"), false},
    };
    for (const Case& c : cases) {
        const TravelWritingContext context(c.city, "2026-07-10");
        EXPECT_EQ(context.railway, c.railway) << c.city.id;
        SplitMix64 random(7);
        EXPECT_EQ(TravelWritingContent::pick(entries, context, random, {&plainUsed})->id,
                  c.railway ? "platform" : "plain")
            << c.city.id;
    }
    // A pool whose only unconditional line needs a railway has nothing to tell where none runs.
    Json file = validFile();
    for (Json& station : file["transit"]["stations"])
        station["railway"] = true;
    EXPECT_NE(brokenRule(file), "");
    Json detail = validFile();
    detail["basic"]["details"].push_back(entry("b-rail"));
    detail["basic"]["details"].back()["railway"] = true;
    EXPECT_EQ(brokenRule(detail), "Only road lines can need a railway: b-rail");
}

// A line of a moment of the trip is drawn only where the letter's other lines leave that moment free: after
// the moment told before it and before the one told after it, where the trip under way may take several
// lines; telling a moment makes no line more specific, and a pool's unconditional line tells none.
TEST(TravelWritingContent, PickTellsAMomentOnlyInsideTheLettersWindow) {
    TravelWritingContent::Entry boarding = made("boarding");
    boarding.moment = TravelMoment::boarding;
    TravelWritingContent::Entry underway = made("underway");
    underway.moment = TravelMoment::underway;
    TravelWritingContent::Entry arriving = made("arriving");
    arriving.moment = TravelMoment::arriving;
    const std::vector<TravelWritingContent::Entry> entries{made("plain"), boarding, underway, arriving};
    struct Case {
        MomentWindow window;
        std::set<std::string> drawn;
    };
    using M = TravelMoment;
    const std::array cases{
        Case{momentsBetween(std::nullopt, std::nullopt), {"plain", "boarding", "underway", "arriving"}},
        Case{momentsBetween(std::nullopt, M::arriving), {"plain", "boarding", "underway"}},
        Case{momentsBetween(M::boarding, std::nullopt), {"plain", "underway", "arriving"}},
        Case{momentsBetween(M::arriving, std::nullopt), {"plain"}},
        Case{momentsBetween(M::boarding, M::arriving), {"plain", "underway"}},
        Case{momentsBetween(M::underway, M::underway), {"plain", "underway"}},
        Case{momentsBetween(std::nullopt, M::underway), {"plain", "boarding", "underway"}},
        Case{momentsBetween(M::underway, std::nullopt), {"plain", "underway", "arriving"}},
        Case{momentsBetween(std::nullopt, M::boarding), {"plain"}},
    };
    for (const Case& c : cases) {
        TravelWritingContext context(cityAt(45), "2026-07-10");
        context.moments = c.window;
        std::set<std::string> drawn;
        for (std::uint64_t seed = 0; seed < 60; ++seed) {
            SplitMix64 random(seed);
            drawn.insert(TravelWritingContent::pick(entries, context, random)->id);
        }
        EXPECT_EQ(drawn, c.drawn) << drawn.size();
    }
    Json file = validFile();
    for (Json& scenery : file["transit"]["scenery"])
        scenery["moment"] = "arriving";
    EXPECT_NE(brokenRule(file), "");
    Json detail = validFile();
    detail["basic"]["details"].push_back(entry("b-down"));
    detail["basic"]["details"].back()["moment"] = "landed";
    EXPECT_EQ(brokenRule(detail), "Only road lines can tell a moment of the trip: b-down");
}

std::filesystem::path shippedContent() {
    return std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
}

const CityCatalog& shippedCatalog() {
    static const CityCatalog catalog = CityCatalog::load(shippedContent(), shippedContent());
    return catalog;
}

Letter roadLetter(std::int64_t id, std::string date, std::optional<TransitTerrain> terrain) {
    Letter letter;
    letter.id = id;
    letter.date = std::move(date);
    letter.terrain = terrain;
    return letter;
}

// A line of what lies below is drawn only over a route whose land mask gives it: a flight between two
// inland cities tells no sea (nor the lakes it passes), one between two islands of the Pacific no land,
// an ocean flight from coast to coast either, one over a big lake no sea; a route the mask does not know
// tells neither.
TEST(TravelWritingContent, PickTellsTheViewBelowOnlyOverARouteThatHasIt) {
    TravelWritingContent::Entry river = made("river");
    river.below = RouteBelow::Need::land;
    TravelWritingContent::Entry islands = made("islands");
    islands.below = RouteBelow::Need::sea;
    TravelWritingContent::Entry ocean = made("ocean");
    ocean.below = RouteBelow::Need::openSea;
    const std::vector<TravelWritingContent::Entry> entries{made("plain"), river, islands, ocean};
    const CityCatalog& catalog = shippedCatalog();
    struct Case {
        const char* from;
        const char* to;
        std::set<std::string> drawn;
    };
    const Case cases[] = {
        {"q2807", "q1085", {"plain", "river"}},                // Madrid to Prague, past Geneva and Neuchâtel
        {"q5869", "q23430", {"plain", "river"}},               // Lhasa to Ulaanbaatar
        {"q38834", "suva", {"plain", "islands", "ocean"}},     // Nuku’alofa to Suva
        {"london", "newyork", {"plain", "river", "islands"}},  // over the Atlantic
        {"q1297", "q184587", {"plain", "river"}},              // Chicago to Grand Rapids, over Lake Michigan
        {"q110218", "q3894", {"plain", "river"}},              // Mwanza to Kampala, over Lake Victoria
        {"", "", {"plain"}},                                   // no land file
    };
    for (const Case& c : cases) {
        TravelWritingContext context(cityAt(45), "2026-07-10");
        if (*c.from != '\0')
            context.below =
                catalog.land().below(catalog.city(c.from).coordinate(), catalog.city(c.to).coordinate());
        std::set<std::string> drawn;
        for (std::uint64_t seed = 0; seed < 80; ++seed) {
            SplitMix64 random(seed);
            drawn.insert(TravelWritingContent::pick(entries, context, random)->id);
        }
        EXPECT_EQ(drawn, c.drawn) << c.from << " to " << c.to;
    }
    // A flight letter's notes read the view below its route: over the Pacific no river below, between
    // two inland cities no island on the sea.
    const TravelWritingContent& content = *catalog.travelWriting();
    const City target = *catalog.find("suva");
    const std::vector<TransitLetterNotes> previous;
    for (const auto& [below, refused] : {std::pair{LandModel::Below::sea, RouteBelow::Need::land},
                                         std::pair{LandModel::Below::land, RouteBelow::Need::sea}})
        for (std::int64_t id = 1; id <= 120; ++id) {
            Letter letter = roadLetter(id, "2026-07-10", TransitTerrain::air);
            letter.below = below;
            const TransitLetterNotes notes = TravelWriting::transitNotes(
                content, TravelWriting::TransitNotesInput{letter, target, 7, catalog, previous});
            for (const TravelWritingContent::Entry& entry : content.transitAir->scenery)
                if (entry.below == refused) {
                    EXPECT_NE(notes.scenery, entry.texts) << entry.id << " in letter " << id;
                }
            for (const TravelWritingContent::Entry& entry : content.transitAir->incidents)
                if (entry.below == refused) {
                    EXPECT_NE(notes.incident, entry.texts) << entry.id << " in letter " << id;
                }
        }
    Json file = validFile();
    file["transit"]["scenery"][0]["below"] = "underground";
    EXPECT_THROW(brokenRule(file), DecodingError);
    Json allBelow = validFile();
    for (Json& scenery : allBelow["transit"]["scenery"])
        scenery["below"] = "land";
    EXPECT_NE(brokenRule(allBelow), "");
    Json detail = validFile();
    detail["basic"]["details"].push_back(entry("b-sea"));
    detail["basic"]["details"].back()["below"] = "sea";
    EXPECT_EQ(brokenRule(detail), "Only road lines can tell what lies below: b-sea");
}

TEST(TravelWritingContent, TransitNotesFollowTerrainSeedAndEarlierLetters) {
    TravelWritingContent content = *shippedCatalog().travelWriting();
    const City target = *shippedCatalog().find("q100");
    const CityCatalog& catalog = shippedCatalog();
    const std::vector<TransitLetterNotes> none;

    Letter sea = roadLetter(8, "2026-07-01", TransitTerrain::sea);
    sea.pet = PetID{"letter"};
    const std::vector<LocalizedText>& quirks = catalog.pets().find(sea.pet)->quirks;
    const TransitLetterNotes once = TravelWriting::transitNotes(content, {sea, target, 99, catalog, none});
    EXPECT_EQ(once, TravelWriting::transitNotes(content, {sea, target, 99, catalog, none}));
    EXPECT_EQ(once.quirk, quirks[8 % quirks.size()]);
    EXPECT_EQ(once.targetNames, target.names);
    const auto inPool = [](const std::vector<TravelWritingContent::Entry>& pool, const LocalizedText& texts) {
        return std::any_of(pool.begin(), pool.end(), [&](const auto& e) { return e.texts == texts; });
    };
    EXPECT_TRUE(inPool(content.transitSea->scenery, once.scenery));
    EXPECT_TRUE(inPool(content.transitSea->stations, once.station));

    // Without sea pools a sea letter reads the land pools; without a pet definition there is no quirk.
    content.transitSea.reset();
    sea.pet = PetID{"nobody"};
    const TransitLetterNotes landLines =
        TravelWriting::transitNotes(content, {sea, target, 99, catalog, none});
    EXPECT_TRUE(inPool(content.transit.incidents, landLines.incident));
    EXPECT_FALSE(landLines.quirk);

    // Earlier letters' lines are not repeated.
    const std::vector<TransitLetterNotes> earlier{landLines};
    const TransitLetterNotes next = TravelWriting::transitNotes(content, {sea, target, 99, catalog, earlier});
    EXPECT_NE(next.scenery, landLines.scenery);
    EXPECT_NE(next.incident, landLines.incident);
    EXPECT_NE(next.station, landLines.station);
}

// How many of 300 seeds' notes of a land road letter to the shipped city `id` on `date` tell what
// `counts` counts, through the real pick; the road leaves from `from` when one is given.
int toldOnTheRoadTo(std::string_view id, std::string date,
                    const std::function<int(const TransitLetterNotes&)>& counts,
                    std::optional<std::string_view> from = std::nullopt) {
    const CityCatalog& catalog = shippedCatalog();
    const City target = *catalog.find(id);
    Letter letter = roadLetter(3, std::move(date), TransitTerrain::land);
    if (from) {
        letter.cityId = std::string(*from);
        letter.transitTargetId = target.id;
    }
    const std::vector<TransitLetterNotes> none;
    int told = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed)
        told += counts(
            TravelWriting::transitNotes(*catalog.travelWriting(), {letter, target, seed, catalog, none}));
    return told;
}

// Whether `texts` is one of the road's scenery or incident lines whose conditions `hold`.
bool roadLineWhere(const LocalizedText& texts,
                   const std::function<bool(const std::map<std::string, std::string>&)>& hold) {
    const TravelWritingContent& content = *shippedCatalog().travelWriting();
    for (const auto* pool : {&content.transit.scenery, &content.transit.incidents})
        for (const TravelWritingContent::Entry& entry : *pool)
            if (entry.texts == texts && entry.conditions && hold(*entry.conditions))
                return true;
    return false;
}

// A road towards a high city of the warm bands tells none of the lines its latitude alone would allow
// (palms and heat of the tropics, cicadas and summer heat of the subtropics), through the real pick over
// many seeds; the lowland cities of those bands still read them.
TEST(TravelWritingContent, NoWarmLowlandLineOnTheRoadToAHighCity) {
    const auto warm = [](const LocalizedText& texts) {
        return roadLineWhere(texts, [](const std::map<std::string, std::string>& conditions) {
            const auto climate = conditions.find("climate");
            return climate != conditions.end() &&
                   (climate->second == "tropical" || climate->second == "subtropical");
        });
    };
    const auto warmLinesOn = [&](std::string_view id, std::string date) {
        return toldOnTheRoadTo(id, std::move(date), [&](const TransitLetterNotes& notes) {
            return int(warm(notes.scenery)) + int(warm(notes.incident));
        });
    };
    const struct {
        std::string_view id;
        const char* date;
        bool high;
    } roads[] = {
        {"q5869", "2026-07-10", true},    // Lhasa in summer
        {"q218861", "2026-02-10", true},  // Gondar
        {"q2900", "2026-07-10", true},    // Quito
        {"q8686", "2026-07-10", false},   // Shanghai in summer
        {"q334", "2026-02-10", false},    // Singapore
    };
    for (const auto& road : roads) {
        const int told = warmLinesOn(road.id, road.date);
        if (road.high)
            EXPECT_EQ(told, 0) << road.id;
        else
            EXPECT_GT(told, 0) << road.id;
    }
}

// A day's road runs from the city the pet left to the one it makes for: a season line holds at both
// ends, so the road from Bata (north of the equator) to Cape Town in December tells no summer, nor any
// other season, while the road to Cape Town from Port Elizabeth still tells its summer.
TEST(TravelWritingContent, ASeasonLineHoldsAtBothEndsOfTheRoad) {
    const auto seasonal = [](const LocalizedText& texts) {
        return roadLineWhere(texts, [](const std::map<std::string, std::string>& conditions) {
            return conditions.contains("season");
        });
    };
    const auto seasonLinesFrom = [&](std::string_view from) {
        return toldOnTheRoadTo(
            "q5465", "2026-12-21",
            [&](const TransitLetterNotes& notes) {
                return int(seasonal(notes.scenery)) + int(seasonal(notes.incident));
            },
            from);
    };
    EXPECT_EQ(seasonLinesFrom("q320792"), 0) << "Bata";
    EXPECT_GT(seasonLinesFrom("Q125434"), 0) << "Port Elizabeth";
}

// Frost on the grass is told on the road to a city of a cold winter, and never where the sea keeps the
// winter mild (Tangier and Lisbon stand in the temperate band, but on a coast below 45°), nor in a
// southern summer, through the real pick over many seeds.
TEST(TravelWritingContent, FrostIsToldOnlyOnTheRoadToAColdWinter) {
    const auto frostOn = [](std::string_view id, std::string date) {
        return toldOnTheRoadTo(id, std::move(date), [](const TransitLetterNotes& notes) {
            return int(notes.scenery.at("en").find("frost") != std::string::npos);
        });
    };
    const struct {
        std::string_view id;
        const char* date;
        bool frost;
    } roads[] = {
        {"q126148", "2026-01-10", false},  // Tangier
        {"q597", "2026-02-10", false},     // Lisbon
        {"q40191", "2026-01-10", false},   // Hobart in its summer
        {"q42956", "2026-01-10", true},    // Harbin
        {"q2807", "2026-01-10", true},     // Madrid, inland
        {"q1792", "2026-12-10", true},     // Gdańsk, a coast beyond 45°
        {"q3114", "2026-07-10", true},     // Canberra in its winter
    };
    for (const auto& road : roads) {
        const int told = frostOn(road.id, road.date);
        if (road.frost)
            EXPECT_GT(told, 0) << road.id << " " << road.date;
        else
            EXPECT_EQ(told, 0) << road.id << " " << road.date;
    }
}

// The footer's stamp of a platform or a station of the railway is seen from a train: on the road to
// Madurai, where trains run, a day the pet rode a mail van or walked stamps none, a day a train carried it
// does; and the night platform under its lamp is stamped only when the sun is down past twilight where the
// pet moved, through the real pick over many seeds and the hours of a day.
TEST(TravelWritingContent, ARailwayStationIsStampedOnlyOnATrainDayAndTheNightPlatformOnlyAtNight) {
    const CityCatalog& catalog = shippedCatalog();
    const TravelWritingContent& content = *catalog.travelWriting();
    const City madurai = *catalog.find("q228405");
    const Letter letter = roadLetter(3, "2026-03-10", TransitTerrain::land);
    const auto railwayStation = [&](const LocalizedText& station) {
        return std::any_of(
            content.transit.stations.begin(), content.transit.stations.end(),
            [&](const TravelWritingContent::Entry& e) { return e.railway && e.texts == station; });
    };
    const std::vector<TransitLetterNotes> none;
    std::map<bool, int> railwayStamps;
    int nightPlatforms = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
        for (int tenMinutes = 0; tenMinutes < 144; tenMinutes += 7) {
            // 2026-03-10 00:00 in India, then every seventy minutes of the day.
            const Instant at = Instant::fromUnix(1773081000.0 + tenMinutes * 600.0);
            for (const bool train : {false, true}) {
                const TransitLetterNotes notes =
                    TravelWriting::transitNotes(content, {letter,
                                                          madurai,
                                                          seed,
                                                          catalog,
                                                          none,
                                                          {SkyPlace{madurai.coordinate(), at}},
                                                          std::nullopt,
                                                          false,
                                                          train});
                railwayStamps[train] += int(railwayStation(notes.station));
                if (notes.station.at("en").find("night platform") != std::string::npos) {
                    ++nightPlatforms;
                    EXPECT_EQ(Sky::light(madurai.lat, madurai.lon, at), Sky::Light::night)
                        << "seed " << seed << ", " << tenMinutes * 10 << " minutes into the day";
                }
            }
        }
    EXPECT_EQ(railwayStamps[false], 0);
    EXPECT_GT(railwayStamps[true], 0);
    EXPECT_GT(nightPlatforms, 0);
}

// A flight letter to an island comes down once: its scenery and its incident never both tell the descent,
// and neither does when the day's ride line tells it (Letter 368 came down three times on its way to
// Apia); the story of the trip under way is told after them, so before it they tell no descent either, but
// may tell the trip under way, which several lines share. Before a ride line of the boarding no line tells
// the plane in the air (Juneau's "nothing outside but sky" stood before "I boarded…").
TEST(TravelWritingContent, TransitNotesTellEachMomentOfTheTripOnceAndInOrder) {
    const CityCatalog& catalog = shippedCatalog();
    const TravelWritingContent& content = *catalog.travelWriting();
    const City apia = *catalog.find("q36260");
    const auto entryOf = [&](const std::vector<TravelWritingContent::Entry>& pool,
                             const LocalizedText& texts) -> const TravelWritingContent::Entry& {
        const auto found =
            std::find_if(pool.begin(), pool.end(), [&](const auto& e) { return e.texts == texts; });
        EXPECT_NE(found, pool.end());
        return *found;
    };
    const std::vector<TransitLetterNotes> none;
    struct Case {
        std::optional<TravelMoment> next;  // the moment the letter tells after its notes
        bool descentDrawn;                 // a note of the descent is drawn in some letter
        bool underwayDrawn;                // and one of the trip under way
    };
    // With nothing told after them, Apia's scenery is its islands before landing, and nothing under way
    // follows that descent.
    for (const Case c :
         {Case{std::nullopt, true, false}, Case{TravelMoment::arriving, false, true},
          Case{TravelMoment::underway, false, true}, Case{TravelMoment::boarding, false, false}}) {
        bool descentDrawn = false;
        bool underwayDrawn = false;
        std::set<std::string> drawn;
        for (std::int64_t id = 1; id <= 200; ++id) {
            // The flight to Apia crosses open sea, so its islands may be seen before landing.
            Letter letter = roadLetter(id, "2026-07-01", TransitTerrain::air);
            letter.below = LandModel::Below::sea;
            const TransitLetterNotes notes =
                TravelWriting::transitNotes(content, {letter, apia, 99, catalog, none, {}, c.next});
            const auto& scenery = entryOf(content.transitAir->scenery, notes.scenery);
            const auto& incident = entryOf(content.transitAir->incidents, notes.incident);
            drawn.insert({scenery.id, incident.id});
            for (const auto& moment : {scenery.moment, incident.moment}) {
                descentDrawn = descentDrawn || (moment && *moment >= TravelMoment::arriving);
                underwayDrawn = underwayDrawn || moment == TravelMoment::underway;
            }
            EXPECT_FALSE(scenery.moment && incident.moment && !mayFollow(*scenery.moment, *incident.moment))
                << id;
            if (c.next) {
                EXPECT_FALSE(scenery.moment && !mayFollow(*scenery.moment, *c.next)) << id;
                EXPECT_FALSE(incident.moment && !mayFollow(*incident.moment, *c.next)) << id;
            }
        }
        EXPECT_EQ(descentDrawn, c.descentDrawn) << (c.next ? static_cast<int>(*c.next) : -1);
        EXPECT_EQ(underwayDrawn, c.underwayDrawn) << (c.next ? static_cast<int>(*c.next) : -1);
        if (c.next == TravelMoment::boarding) {
            EXPECT_EQ(drawn,
                      (std::set<std::string>{"air-scenery-boarding-pass", "air-scenery-luggage-tag",
                                             "air-scenery-empty-page", "air-incident-packed-bag",
                                             "air-incident-plane-postcard", "air-incident-seat-number"}));
        }
    }
}

// A sea letter whose story is still at sea ("I am spending the night at sea…") does not first say the boat
// docked (Port of Spain Letter 9 held its hat "until we docked", then spent the night at sea); and a letter
// whose story or ride line tells the night, or whose scenery does, tells no second line of it (Zanzibar's
// letter had the night told three times: the story, the scenery and the incident).
TEST(TravelWritingContent, TransitNotesNeitherEndTheTripEarlyNorTellTheNightTwice) {
    const CityCatalog& catalog = shippedCatalog();
    const TravelWritingContent& content = *catalog.travelWriting();
    const City apia = *catalog.find("q36260");
    const std::vector<TransitLetterNotes> none;
    const auto nightOf = [](const std::vector<TravelWritingContent::Entry>& pool,
                            const LocalizedText& texts) {
        const auto found =
            std::find_if(pool.begin(), pool.end(), [&](const auto& e) { return e.texts == texts; });
        return found != pool.end() && found->light && tellsNight(*found->light);
    };
    // Midnight in Madrid (UTC+2), 1 July 2026.
    const City madrid = *catalog.find("q2807");
    const std::vector<SkyPlace> night{SkyPlace{madrid.coordinate(), Instant::fromUnix(1782856800.0)}};
    for (const bool storyAtSea : {false, true}) {
        bool docked = false;
        for (std::int64_t id = 1; id <= 300; ++id) {
            // Out on the open sea: the lines that name the sea are told there.
            Letter letter = roadLetter(id, "2026-07-01", TransitTerrain::sea);
            letter.below = LandModel::Below::sea;
            const TransitLetterNotes notes = TravelWriting::transitNotes(
                content, {letter,
                          apia,
                          7,
                          catalog,
                          none,
                          {},
                          storyAtSea ? std::optional(TravelMoment::underway) : std::nullopt});
            docked = docked || notes.incident.at("en").find("until we docked") != std::string::npos;
        }
        EXPECT_EQ(docked, !storyAtSea);
    }
    for (const std::optional<TransitTerrain> terrain :
         {std::optional(TransitTerrain::sea), std::optional(TransitTerrain::air),
          std::optional(TransitTerrain::land)}) {
        const TravelWritingContent::Transit& pools = terrain == TransitTerrain::sea   ? *content.transitSea
                                                     : terrain == TransitTerrain::air ? *content.transitAir
                                                                                      : content.transit;
        for (const bool nightTold : {false, true}) {
            int nights = 0;
            for (std::int64_t id = 1; id <= 300; ++id) {
                const Letter letter = roadLetter(id, "2026-07-01", terrain);
                const TransitLetterNotes notes = TravelWriting::transitNotes(
                    content, {letter, madrid, 5, catalog, none, night, std::nullopt, nightTold});
                const bool scenery = nightOf(pools.scenery, notes.scenery);
                const bool incident = nightOf(pools.incidents, notes.incident);
                nights += scenery + incident;
                EXPECT_FALSE(scenery && incident) << id;
            }
            EXPECT_EQ(nights == 0, nightTold);
        }
    }
}

// Journeys of a year of letters in every terrain, to a spread of destinations in every season, each
// letter written with the notes of the four letters before it: no line is read twice in a row, and
// every plain line of the land pools (one that needs a light among them) is read on one of the journeys.
// Several journeys, because a plain line is drawn only where no line of a season, climate or place matches,
// and the plain pools hold more lines than one year reaches.
TEST(TravelWritingContent, ShippedLinesDoNotRepeatFromOneLetterToTheNext) {
    const CityCatalog& catalog = shippedCatalog();
    const TravelWritingContent& content = *catalog.travelWriting();
    const std::array<std::optional<TransitTerrain>, 4> terrains{TransitTerrain::land, TransitTerrain::sea,
                                                                TransitTerrain::air, std::nullopt};
    std::set<LocalizedText> read;
    for (const std::uint32_t seed : {2024u, 2025u, 2026u, 2027u, 2028u, 2029u}) {
        std::vector<TransitLetterNotes> written;
        for (int day = 0; day < 365; ++day) {
            const City& target =
                catalog.active()[static_cast<std::size_t>(day * 37) % catalog.active().size()];
            const int month = day / 31 + 1;
            const std::string date =
                std::string("2026-") + (month < 10 ? "0" : "") + std::to_string(month) + "-01";
            const Letter letter = roadLetter(day + 1, date, terrains[static_cast<std::size_t>(day / 5) % 4]);
            const std::vector<TransitLetterNotes> previous(
                written.end() - std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(written.size())),
                written.end());
            // The road's sky over the target at an hour that moves on by seven each day, so lines that
            // need a light are read under skies of every hour.
            const SkyPlace sky{target.coordinate(),
                               Instant::fromUnix(1767225600.0 + day * 86400.0 + (day * 7 % 24) * 3600.0)};
            // Every other day a train carried the pet, so the railway's stations are read too.
            written.push_back(TravelWriting::transitNotes(
                content,
                {letter, target, seed, catalog, previous, {sky}, std::nullopt, false, day % 2 == 0}));
            read.insert({written.back().scenery, written.back().incident, written.back().station});
            if (day > 0) {
                const TransitLetterNotes& before = written[written.size() - 2];
                EXPECT_NE(written.back().scenery, before.scenery) << day;
                EXPECT_NE(written.back().incident, before.incident) << day;
                EXPECT_NE(written.back().station, before.station) << day;
            }
        }
    }
    for (const auto* pool : {&content.transit.scenery, &content.transit.incidents, &content.transit.stations})
        for (const TravelWritingContent::Entry& entry : *pool) {
            if (!entry.conditions) {
                EXPECT_TRUE(read.contains(entry.texts)) << entry.id;
            }
        }
}

// Road lines and item echoes are told whatever the day is like, and nothing they are chosen by
// (season, climate, place tags, continent, the carried item) says whether it rains. A line that
// says it rains is then false on most of the days it is told; the raincoat may be carried, never
// worn wet. The hints themselves are advice before a trip and may speak of the weather there.
TEST(TravelWritingContent, ShippedLinesAndEchoesNeverSayItRains) {
    const CityCatalog& catalog = shippedCatalog();
    const TravelWritingContent& content = *catalog.travelWriting();
    const std::regex english(
        R"(\b(rain|rains|rained|raining|rainy|raindrops?|drizzle|downpour|showers?|puddles?|umbrellas?)\b)",
        std::regex::icase);
    // Any 雨 but the one of the raincoat.
    const std::regex chinese("雨(?!衣)");
    const auto check = [&](const std::string& where, const std::string& zhHans, const std::string& en) {
        EXPECT_FALSE(std::regex_search(en, english)) << where << ": " << en;
        EXPECT_FALSE(std::regex_search(zhHans, chinese)) << where << ": " << zhHans;
    };
    std::vector<const TravelWritingContent::Transit*> transits{&content.transit};
    for (const std::optional<TravelWritingContent::Transit>* terrain :
         {&content.transitSea, &content.transitAir})
        if (*terrain)
            transits.push_back(&**terrain);
    for (const TravelWritingContent::Transit* transit : transits)
        for (const auto* pool : {&transit->scenery, &transit->incidents, &transit->stations})
            for (const TravelWritingContent::Entry& entry : *pool)
                check(entry.id, entry.texts.at("zh-Hans"), entry.texts.at("en"));
    for (const TravelWritingContent::Entry& entry : content.basic.details)
        check(entry.id, entry.texts.at("zh-Hans"), entry.texts.at("en"));
    for (const TravelWritingContent::Entry& hint : content.departureHints)
        check(hint.id, hint.echo->at("zh-Hans"), hint.echo->at("en"));
    int echoes = 0;
    for (const Item& item : catalog.items().all()) {
        if (!item.echoes)
            continue;
        const std::vector<std::string>& zhHans = item.echoes->at("zh-Hans");
        const std::vector<std::string>& en = item.echoes->at("en");
        for (std::size_t i = 0; i < std::min(zhHans.size(), en.size()); ++i, ++echoes)
            check(item.id, zhHans[i], en[i]);
    }
    EXPECT_GT(echoes, 0);
}

TEST(TravelWritingContent, BasicDetailFillsCityAndCountry) {
    TravelWritingContent content = *shippedCatalog().travelWriting();
    content.basic.details = {made("x"), made("y")};
    content.basic.details[0].texts = {{"zh-Hans", "{city}在{country}。"}, {"en", "{city} is in {country}."}};
    content.basic.details[1] = content.basic.details[0];
    content.basic.details[1].id = "y";
    City city = cityAt(22.6);
    SplitMix64 random(1);
    const LocalizedText named =
        content.basicDetail(city, "2026-05-01", LocalizedText{{"en", "Taiwan"}}, random);
    EXPECT_EQ(named.at("en"), "Kaohsiung is in Taiwan.");
    EXPECT_EQ(named.at("zh-Hans"), "高雄在Taiwan。");
    EXPECT_EQ(random.state, SplitMix64::increment + 1);
    city.names = {};
    const LocalizedText bare = content.basicDetail(city, "2026-05-01", std::nullopt, random);
    EXPECT_EQ(bare.at("en"), "c1 is in TW.");
}

TEST(TravelWritingContent, ABasicDetailNamingTheCountryIsToldOnlyOfASmallCityAbroad) {
    TravelWritingContent content = *shippedCatalog().travelWriting();
    content.basic.details = {made("x"), made("y")};
    content.basic.details[0].texts = {{"zh-Hans", "{city}在{country}。"}, {"en", "{city} is in {country}."}};
    content.basic.details[1].texts = {{"zh-Hans", "{city}的街。"}, {"en", "The streets of {city}."}};
    City city = cityAt(22.6);
    city.tier = 4;
    // Of a small city abroad both are told in turn; of one at home, or of a large one, only the one that
    // leaves the country unnamed.
    const auto told = [&](const City& of, std::string_view homeCountry) {
        std::set<std::string> texts;
        for (std::uint64_t seed = 0; seed < 16; ++seed) {
            SplitMix64 random(seed);
            texts.insert(content.basicDetail(of, "2026-05-01", std::nullopt, random, homeCountry).at("en"));
        }
        return texts;
    };
    const std::set<std::string> both{"Kaohsiung is in TW.", "The streets of Kaohsiung."};
    const std::set<std::string> unnamed{"The streets of Kaohsiung."};
    EXPECT_EQ(told(city, "CN"), both);
    EXPECT_EQ(told(city, city.countryCode), unnamed);
    City large = city;
    large.tier = 3;
    EXPECT_EQ(told(large, "CN"), unnamed);
    EXPECT_EQ(told(large, ""), both);  // no home known: any detail
    // With only details that name the country, a home city gets none.
    content.basic.details.pop_back();
    SplitMix64 random(1);
    EXPECT_TRUE(content.basicDetail(city, "2026-05-01", std::nullopt, random, city.countryCode).empty());
}

TEST(TravelWritingContent, DepartureHintIsFixedBySeedAndTrip) {
    const TravelWritingContent& content = *shippedCatalog().travelWriting();
    const City target = *shippedCatalog().find("q100");
    const DepartureHint hint = content.departureHint(target, "2026-07-01", 5, 3);
    EXPECT_EQ(hint, content.departureHint(target, "2026-07-01", 5, 3));
    EXPECT_FALSE(hint.itemId.empty());
    EXPECT_EQ(hint.echo.size(), 2u);
    std::set<std::string> items;
    for (std::int64_t trip = 1; trip <= 40; ++trip)
        items.insert(content.departureHint(City::placeholder("x"), "2026-07-01", 5, trip).itemId);
    EXPECT_GE(items.size(), 4u);  // over many trips the hints name most of the bag
}

}  // namespace
}  // namespace roam
