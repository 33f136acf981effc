/*
 * Tests CityCatalog from three sides: loading a content directory from disk, looking up cities,
 * countries and samples, and deriving new catalogs from existing ones. The helpers at the top
 * build the smallest accepted JSON for each required module, and writeValidDirectory() puts them
 * together into a directory that loads. Load tests start from that directory, or from an empty one
 * that grows step by step, break one thing and compare the error as text through failureOf().
 * Lookup and sample tests often skip the disk and hand a CityContent straight to
 * CityCatalog::build(). Two tests load the shipped content from the source tree, so edits to that
 * content can change their outcome.
 */
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tests/RoamCore/Support/PetFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

// Complete manifest. The first-failure test writes the same text without minAppVersion to provoke
// a decoding error.
constexpr std::string_view kManifest = R"({"formatVersion": 1, "packVersion": 3, "minAppVersion": "1.0.0"})";
// Covers the two country codes used by the table and the authored cities. "JP" is left out on
// purpose of the lookups: the country name test expects it to be absent.
constexpr std::string_view kCountries =
    R"({"DE": {"en": "Germany", "zh-Hans": "德国"}, "FR": {"en": "France", "zh-Hans": "法国"}})";
// Rows out of id order; "q64" is replaced by the authored Berlin below.
constexpr std::string_view kCityTable =
    "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n"
    "q90\t48.8566\t2.3522\tFR\teurope\t1\tParis\t巴黎\n"
    "q64\t52.52\t13.405\tDE\teurope\t1\tBerlin\t柏林\n"
    "q456\t45.76\t4.84\tFR\teurope\t3\tLyon\t里昂\n";

// The id doubles as the English name, while the Chinese name is the same 城 for every city built
// here; the search test relies on that. The wikidata value ties the file to a table row: "Q64"
// takes the place of row "q64" and leaves that id behind as an alias. The text must end with the
// closing brace, because one test inserts another key just before it.
std::string cityJson(const std::string& id, const std::string& status, const std::string& wikidata) {
    return R"({"id": ")" + id + R"(", "status": ")" + status +
           R"(", "lat": 52.5, "lon": 13.4, "countryCode": "DE", "continent": "europe", "tags": ["capital"],
               "level": "facts", "names": {"en": ")" +
           id + R"(", "zh-Hans": "城"}, "wikipedia": {}, "facts": [], "wikidata": ")" + wikidata + R"("})";
}

constexpr std::string_view kItems =
    R"([{"id": "shell", "kind": "souvenir", "rarity": "common", "icon": "shell",
        "names": {"en": "Shell", "zh-Hans": "贝壳"}, "descriptions": {"en": "A shell.", "zh-Hans": "一枚贝壳。"}}])";
// Both keys must be there even when their lists are empty; leaving out bagItemIds is a decoding
// error.
constexpr std::string_view kBoxes = R"({"souvenirIds": [], "bagItemIds": []})";
constexpr std::string_view kFestivals = R"({"version": 1, "festivals": []})";
// The sprites in friendsJson() and kIcons are drawn with just these two characters, so a new
// character there needs an entry here first.
constexpr std::string_view kPalette = R"({".": null, "k": "#2E2430"})";
// The chapter has no scene key, which is why the loaded catalog is expected to hold no mail route
// scenes.
constexpr std::string_view kMailRoutes = R"({"version": 1, "routes": [{"id": "harbour-line",
    "title": {"en": "The Harbour Line", "zh-Hans": "港口邮路"},
    "chapters": [{"title": {"en": "A Mailbag", "zh-Hans": "邮袋"},
                  "text": {"en": "{pet} opens the line from {home}.", "zh-Hans": "{pet}从{home}出发。"}}]}]})";

// One friend with a sprite of 16 rows by 16 characters, matching the declared size. A single "k"
// in the top left corner keeps the sprite from being blank; the other cells are ".".
std::string friendsJson() {
    std::string rows;
    for (int row = 0; row < 16; ++row)
        rows += std::string(row ? ", " : "") + (row == 0 ? "\"k...............\"" : "\"................\"");
    const std::string text = R"({"zh-Hans": "雨", "en": "Rain"})";
    std::string notes;
    // The five notes share one text, and the load accepts that, unlike the pools below whose lines
    // must be unique.
    for (int i = 0; i < 5; ++i)
        notes += (i ? ", " : "") + text;
    return R"({"version": 1, "friends": [{"id": "fox", "name": )" + text + R"(, "intro": )" + text +
           R"(, "letters": {"city": {"zh-Hans": "{pet}{city}", "en": "{pet} {city}"}, "noCity": {"zh-Hans": "{pet}", "en": "{pet}"}},
           "notes": [)" +
           notes + R"(], "sprite": {"size": [16, 16], "rows": [)" + rows + "]}}]}";
}

// Four lines per pool, the least the usage events accept.
std::string usageEventsJson(int linesPerPool = 4) {
    // The default count passes the rule of at least four lines per pool; the first-failure test
    // passes 3 to land just under it.
    Json content;
    content["version"] = 1;
    for (const char* pool : {"tea", "nightcap", "firstRoam"}) {
        Json lines = Json::array();
        // The firstRoam lines carry the {tool} slot in both languages, while tea and nightcap
        // lines are plain text. Slots have to match between the languages, so both texts change
        // together.
        const bool named = std::string(pool) == "firstRoam";
        for (int i = 0; i < linesPerPool; ++i) {
            const std::string n = std::to_string(i);
            lines.push_back({{"id", std::string(pool) + "-" + n},
                             {"texts",
                              {{"zh-Hans", named ? "{tool} 第" + n + "句" : "第" + n + "句"},
                               {"en", named ? "{tool} line " + n : "Line " + n}}}});
        }
        content[pool] = lines;
    }
    return dumpJson(content);
}

// The two growth cards and no identity cards.
std::string petMomentsJson() {
    // The cards array is created up front so that the loop can append to it.
    Json content{{"version", 1}, {"cards", Json::array()}};
    for (const char* stage : {"juvenile", "teen"})
        content["cards"].push_back({{"stage", stage},
                                    {"title", {{"zh-Hans", "长大了"}, {"en", "Grown"}}},
                                    {"body", {{"zh-Hans", "它长大了。"}, {"en", "It has grown."}}}});
    return dumpJson(content);
}

// Four literal postcard lines, the least a content directory may hold.
std::string encounterPostcardsJson(int lines = 4) {
    // Each line gets its own number in the id and in both texts, since the rule asks for unique
    // lines. Passing 3 gives a file that decodes but is refused for having too few.
    Json content{{"version", 1}, {"lines", Json::array()}};
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        content["lines"].push_back(
            {{"id", "meet-" + n}, {"texts", {{"zh-Hans", "相遇" + n}, {"en", "Met " + n}}}});
    }
    return dumpJson(content);
}

// The least clue content a directory may hold: thirty literal observations.
std::string roadCluesJson() {
    // Exactly at the limit: the loop gives clue-0 to clue-29, and one clue fewer would be refused.
    Json content{{"version", 1}, {"clues", Json::array()}};
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        content["clues"].push_back(
            {{"id", "clue-" + n},
             {"texts", {{"zh-Hans", "路边第" + n + "个发现。"}, {"en", "Roadside find " + n + "."}}}});
    }
    return dumpJson(content);
}

// A region for the one continent of the cities below, and three notes.
std::string regularStampsJson(const std::string& continent = "europe") {
    // Every continent of the loaded cities needs a region here. The test cities are all in
    // "europe", so passing "asia" gives a file that is well formed and still fails the check
    // against the cities.
    Json content;
    content["version"] = 1;
    // The icon name has to exist in sprites/icons.json, so it must stay in step with the key in
    // kIcons.
    content["regions"][continent] = {{"name", {{"zh-Hans", "常客"}, {"en", "Regular"}}},
                                     {"icon", "region-stamp"}};
    content["notes"] = Json::array();
    for (int i = 0; i < 3; ++i)
        content["notes"].push_back({{"zh-Hans", "{pet}又来到{city}。"}, {"en", "{pet} is back in {city}."}});
    return dumpJson(content);
}
// wishJson() has keywords for both of these tags in both languages, and cityJson() uses "capital".
// A tag renamed here has to be renamed in those two as well.
constexpr std::string_view kTags = R"(["capital", "river"])";
// One narrowing rule, onto Lyon of the table.
std::string wishJson(const std::string& narrowCity = "q456") {
    // The narrowing city is checked against the loaded cities: the default "q456" is a table row,
    // while "nowhere" makes the load fail with that id in the message.
    return R"({"keywords": {"zh-Hans": {"capital": ["首都"], "river": ["河边"]},
                            "en": {"capital": ["capital"], "river": ["river"]}},
               "unmatched": {"zh-Hans": "没找到。", "en": "Nothing found."},
               "narrow": [{"keywords": {"zh-Hans": ["丝绸"], "en": ["silk"]}, "tag": "river",
                           "cityIds": [")" +
           narrowCity + R"("]}]})";
}
// The size gives width before height: two characters in a single row. The character "k" comes from
// kPalette.
constexpr std::string_view kIcons = R"({"region-stamp": {"size": [2, 1], "rows": ["kk"]}})";

// Uses the shipped file rather than a minimal one, so a change to that file which breaks its rules
// also breaks the tests that build a valid directory.
std::string bundledMemoryLetters() {
    return readContentFile(std::filesystem::path(TALLYROAM_SOURCE_DIR) /
                           "Resources/Content/memory-letters.json");
}

// A directory that loads: two table rows, one authored city replacing a row, one retired city.
// Every line kind with exactly its slots; the validator's own tests cover the rules one by one.
constexpr const char* kWeeklyMail = R"({"version": 1,
    "openings": [{"zh-Hans": "你好", "en": "Hello"}], "closings": [{"zh-Hans": "再见", "en": "Bye"}],
    "lines": {"summary": {"zh-Hans": "{start}{end}{distance}", "en": "{start} {end} {distance}"},
              "tools": {"zh-Hans": "{tools}", "en": "{tools}"}, "noTools": {"zh-Hans": "无", "en": "none"},
              "trendUp": {"zh-Hans": "{percent}", "en": "{percent}"},
              "trendDown": {"zh-Hans": "{percent}", "en": "{percent}"},
              "trendSame": {"zh-Hans": "同", "en": "same"}, "trendFromZero": {"zh-Hans": "起", "en": "up"},
              "fulfilled": {"zh-Hans": "{event}", "en": "{event}"}, "rare": {"zh-Hans": "{event}", "en": "{event}"},
              "country": {"zh-Hans": "{event}", "en": "{event}"},
              "longest": {"zh-Hans": "{date}{distance}", "en": "{date} {distance}"},
              "quiet": {"zh-Hans": "静", "en": "quiet"}}})";

// The shipped identity content: its own tests cover the rules one by one.
std::string shippedIdentities() {
    // Binary mode keeps the bytes as they are on every platform. If the file can't be opened, the
    // result is an empty string and no error is raised here; the trouble then shows up when a
    // catalog is loaded from the written copy.
    std::ifstream in(test::shippedContent() / "identities.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the required modules and none of the optional ones, so a test can add an optional file
// and see its effect alone. Besides the modules in loadOrder(), the directory needs wish.json,
// sprites/palette.json and sprites/icons.json, which other modules are checked against.
void writeValidDirectory(const test::ContentDirectory& dir) {
    dir.write("manifest.json", kManifest);
    dir.write("world/cities.tsv", kCityTable);
    dir.write("cities/berlin.json", cityJson("berlin", "active", "Q64"));
    // No table row has this identity, so Atlantis is added instead of replacing anything. The
    // catalog ends up with three rows, less the replaced q64, plus two authored cities: four in
    // all.
    dir.write("cities/atlantis.json", cityJson("atlantis", "retired", "Q999999"));
    dir.write("countries.json", kCountries);
    // The folder must exist, but it may be empty.
    dir.makeFolder("stories");
    dir.write("items/items.json", kItems);
    dir.write("tags.json", kTags);
    dir.write("wish.json", wishJson());
    dir.write("boxes.json", kBoxes);
    dir.write("road-clues.json", roadCluesJson());
    dir.write("weekly-mail.json", kWeeklyMail);
    dir.write("usage-events.json", usageEventsJson());
    dir.write("pet-moments.json", petMomentsJson());
    dir.write("identities.json", shippedIdentities());
    dir.write("encounter-postcards.json", encounterPostcardsJson());
    dir.write("friends.json", friendsJson());
    dir.write("sprites/palette.json", kPalette);
    dir.write("mail-routes.json", kMailRoutes);
    dir.write("festivals.json", kFestivals);
    dir.write("memory-letters.json", bundledMemoryLetters());
    dir.write("regular-stamps.json", regularStampsJson());
    dir.write("sprites/icons.json", kIcons);
}

// Builds a city in memory for CityCatalog::build(). Names are not set, so a test whose texts
// mention the city has to fill them in itself.
City makeCity(std::string id, double lat, double lon, std::string continent, std::string status = "active") {
    City city;
    city.id = std::move(id);
    city.status = std::move(status);
    city.lat = lat;
    city.lon = lon;
    city.countryCode = "XX";
    city.continent = std::move(continent);
    city.level = "basic";
    return city;
}

// Keeps the order of the input, so comparing the result checks the sorting as well as which cities
// are there.
Ids ids(const std::vector<City>& cities) {
    Ids out;
    for (const City& city : cities)
        out.push_back(city.id);
    return out;
}

// Pins both the sequence and the required flag of each module. Which error a broken directory
// reports depends on this sequence, so a module that is added or moved has to be changed here, and
// in the step-by-step test below if it is required.
TEST(CityCatalogLoad, ReadsTheModulesInTheirFixedOrder) {
    const std::vector<CityCatalog::ModuleStep> steps = CityCatalog::loadOrder();
    std::vector<std::pair<std::string, bool>> order;
    // Names are copied into strings so that the two lists can be compared as plain pairs.
    for (const auto& step : steps)
        order.emplace_back(std::string(step.name), step.required);
    const std::vector<std::pair<std::string, bool>> expected{
        {"manifest.json", true},
        {"cities", true},
        {"items", true},
        {"pets", false},
        {"tags.json", true},
        {"world/city-zones.tsv", false},
        {"world/hubs.json", false},
        {"world/land.json", false},
        {"world/vehicles.json", false},
        {"countries.json", true},
        {"stories", true},
        {"boxes.json", true},
        {"weekly-mail.json", true},
        {"road-clues.json", true},
        {"road-snacks.json", false},
        {"short-note-lines.json", false},
        {"travel-writing.json", false},
        {"usage-events.json", true},
        {"pet-moments.json", true},
        {"encounter-postcards.json", true},
        {"identities.json", true},
        {"personality-lines.json", false},
        {"mishaps.json", false},
        {"reply-arcs.json", false},
        {"stray-letters.json", false},
        {"stray-travelers.json", false},
        {"pen-pals.json", false},
        {"transit-encounters.json", false},
        {"friends.json", true},
        {"mail-routes.json", true},
        {"festivals.json", true},
        {"memory-letters.json", true},
        {"regular-stamps.json", true},
        {"bag-chemistry.json", false},
        {"letter-interactions.json", false},
        {"route-stamps.json", false},
        {"transit-companions.json", false},
    };
    EXPECT_EQ(order, expected);
}

// What a failed load threw, as text: "file:<name>", "decoding:<description>" or "content:<message>".
std::string failureOf(const fs::path& directory) {
    // Turns the three expected exception types into comparable text. An exception of another type
    // isn't caught here and fails the calling test.
    try {
        CityCatalog::load(directory);
    } catch (const fs::filesystem_error& error) {
        // Keeps the last part of the path only: a missing sprites/palette.json reads as
        // "file:palette.json", and a missing folder as its own name, such as "file:stories".
        return "file:" + error.path1().filename().string();
    } catch (const DecodingError& error) {
        return "decoding:" + error.description();
    } catch (const ContentValidationError& error) {
        // Reports the first issue alone. Tests that care about several findings catch the
        // exception themselves.
        return "content:" + (error.issues.empty() ? std::string() : error.issues.front().message);
    }
    return "loaded";
}

// One directory grows from empty to complete. Each repair must move the error on to the next
// required module, so the blocks depend on the ones before them and can't be reordered.
TEST(CityCatalogLoad, TheFirstFailingModuleEndsTheLoad) {
    // Each step breaks one more module than the next: the error always comes from the earliest one.
    test::ContentDirectory dir;
    EXPECT_EQ(failureOf(dir.path()), "file:manifest.json");

    // Three modules are broken at once: the manifest lacks a key, the table has no valid header
    // and the hub has no fields. The manifest wins because it is read first. The broken hubs stay
    // in place until much later, to show that their turn comes after the cities, items and tags.
    dir.write("manifest.json", R"({"formatVersion": 1, "packVersion": 3})");
    dir.write("world/cities.tsv", "not a table");
    dir.write("world/hubs.json", "[{}]");
    EXPECT_EQ(failureOf(dir.path()), "decoding:No value associated with key \"minAppVersion\".");

    dir.write("manifest.json", kManifest);
    EXPECT_EQ(failureOf(dir.path()), "content:Invalid TSV header");

    dir.write("world/cities.tsv", kCityTable);
    EXPECT_EQ(failureOf(dir.path()), "file:cities");  // the folder of authored cities must exist

    dir.makeFolder("cities");
    // Valid JSON with missing keys, so decoding fails. Here and in similar steps just the kind of
    // error is checked, not its wording.
    dir.write("cities/paris.json", R"({"id": "paris"})");
    EXPECT_NE(failureOf(dir.path()).find("decoding:"), std::string::npos);

    dir.write("cities/paris.json", cityJson("paris", "active", "Q90"));
    EXPECT_EQ(failureOf(dir.path()), "file:items");  // the items folder must exist

    dir.write("items/a.json", R"([{"id": "shell"}])");
    EXPECT_NE(failureOf(dir.path()).find("decoding:"), std::string::npos);

    dir.write("items/a.json", kItems);
    EXPECT_EQ(failureOf(dir.path()), "file:tags.json");

    // wish.json has no entry of its own in loadOrder(), yet it is asked for as soon as tags.json
    // is there and before the broken hubs are reached.
    dir.write("tags.json", kTags);
    EXPECT_EQ(failureOf(dir.path()), "file:wish.json");

    // The file decodes well; it fails because the city it names is not among those loaded so far.
    // This is why the cities must be read before the wishes.
    dir.write("wish.json", wishJson("nowhere"));
    EXPECT_EQ(failureOf(dir.path()), "content:Unknown narrow wish cities: nowhere");

    dir.write("wish.json", wishJson());
    EXPECT_NE(failureOf(dir.path()).find("decoding:"), std::string::npos);  // the hub without keys

    // Removing the file is enough, since hubs are optional. The load carries on to the next
    // required module instead of reporting a missing file.
    fs::remove(dir.path() / "world/hubs.json");
    EXPECT_EQ(failureOf(dir.path()), "file:countries.json");

    // A country needs a map of names by language, so a bare string can't be decoded.
    dir.write("countries.json", R"({"FR": "France"})");
    EXPECT_NE(failureOf(dir.path()).find("decoding:"), std::string::npos);

    dir.write("countries.json", kCountries);
    EXPECT_EQ(failureOf(dir.path()), "file:stories");  // the stories folder must exist

    dir.makeFolder("stories");
    EXPECT_EQ(failureOf(dir.path()), "file:boxes.json");

    dir.write("boxes.json", R"({"souvenirIds": []})");
    EXPECT_NE(failureOf(dir.path()).find("decoding:"), std::string::npos);

    dir.write("boxes.json", kBoxes);
    EXPECT_EQ(failureOf(dir.path()), "file:weekly-mail.json");

    // Decodes, but breaks the content rules, so the error starts with "content:" and not with
    // "decoding:". The other steps with empty lists or version 0 work the same way.
    dir.write("weekly-mail.json", R"({"version": 0, "openings": [], "closings": [], "lines": {}})");
    EXPECT_EQ(failureOf(dir.path()),
              "content:Complete bilingual copy with matching supported slots is required");

    dir.write("weekly-mail.json", kWeeklyMail);
    EXPECT_EQ(failureOf(dir.path()), "file:road-clues.json");

    dir.write("road-clues.json", R"({"version": 1, "clues": []})");
    EXPECT_EQ(failureOf(dir.path()),
              "content:At least 30 unique observations with complete bilingual literal text are required");

    dir.write("road-clues.json", roadCluesJson());
    EXPECT_EQ(failureOf(dir.path()), "file:usage-events.json");

    // Three lines per pool, one short of the least allowed.
    dir.write("usage-events.json", usageEventsJson(3));
    EXPECT_EQ(failureOf(dir.path()),
              "content:Each event needs at least four unique, complete bilingual lines with supported slots");

    dir.write("usage-events.json", usageEventsJson());
    EXPECT_EQ(failureOf(dir.path()), "file:pet-moments.json");

    dir.write("pet-moments.json", R"({"version": 1, "cards": []})");
    EXPECT_EQ(failureOf(dir.path()),
              "content:Juvenile and teen each require one complete, literal bilingual title and body");

    dir.write("pet-moments.json", petMomentsJson());
    EXPECT_EQ(failureOf(dir.path()), "file:encounter-postcards.json");

    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // message begins with the given text and leaves its remaining words open.
    dir.write("encounter-postcards.json", encounterPostcardsJson(3));
    EXPECT_EQ(failureOf(dir.path()).rfind("content:At least four unique original bilingual literal lines", 0),
              0u);

    dir.write("encounter-postcards.json", encounterPostcardsJson());
    EXPECT_EQ(failureOf(dir.path()), "file:identities.json");

    dir.write("identities.json", R"({"version": 1, "identities": []})");
    EXPECT_EQ(failureOf(dir.path()).rfind("content:All six identities require", 0), 0u);

    dir.write("identities.json", shippedIdentities());
    EXPECT_EQ(failureOf(dir.path()), "file:friends.json");

    // A valid friends file still can't pass without the palette, because its sprite rows are
    // checked against the palette's characters.
    dir.write("friends.json", friendsJson());
    EXPECT_EQ(failureOf(dir.path()), "file:palette.json");  // friends' sprites are checked against it

    dir.write("sprites/palette.json", kPalette);
    EXPECT_EQ(failureOf(dir.path()), "file:mail-routes.json");

    dir.write("mail-routes.json", R"({"version": 1, "routes": []})");
    EXPECT_EQ(failureOf(dir.path()).rfind("content:Mail routes require", 0), 0u);

    dir.write("mail-routes.json", kMailRoutes);
    EXPECT_EQ(failureOf(dir.path()), "file:festivals.json");

    dir.write("festivals.json", R"({"version": 0, "festivals": []})");
    EXPECT_EQ(failureOf(dir.path()), "content:Festival content version must be positive");

    dir.write("festivals.json", kFestivals);
    EXPECT_EQ(failureOf(dir.path()), "file:memory-letters.json");

    dir.write("memory-letters.json", R"({"version": 0, "hundredDays": [], "anniversary": [],
        "recollections": {"firstLetter": {}, "favoriteCity": {}, "repairedRoute": {}}, "lastYearToday": []})");
    EXPECT_EQ(failureOf(dir.path()).rfind("content:Memory mail needs", 0), 0u);

    dir.write("memory-letters.json", bundledMemoryLetters());
    EXPECT_EQ(failureOf(dir.path()), "file:regular-stamps.json");

    // Two things are wrong at this point: the region is for the wrong continent and the icon file
    // is missing. The missing file is reported first; the region error appears once the icons are
    // written.
    dir.write("regular-stamps.json", regularStampsJson("asia"));  // no region for the cities' Europe
    EXPECT_EQ(failureOf(dir.path()), "file:icons.json");          // the icon names come from the sprites

    dir.write("sprites/icons.json", kIcons);
    EXPECT_EQ(failureOf(dir.path()).rfind("content:Regular stamps require", 0), 0u);

    dir.write("regular-stamps.json", regularStampsJson());
    EXPECT_EQ(failureOf(dir.path()), "loaded");
}

// Errors raised while reading authored cities must reach the caller with their own type and
// message, not wrapped or reworded by the catalog.
TEST(CityCatalogLoad, ErrorsOfTheCityFilesPassUnchanged) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    std::string tierZero = cityJson("lisbon", "active", "Q597");
    // Inserts just before the final brace, so the text ends in "Q597", "tier": 0}. Zero is the
    // nearest value below the accepted range of 1 to 4.
    tierZero.insert(tierZero.size() - 1, R"(, "tier": 0)");
    dir.write("cities/lisbon.json", tierZero);
    EXPECT_EQ(failureOf(dir.path()), "decoding:Tier must be in 1...4");

    // Overwrites the same file, which removes the tier error and leaves the shared identity as the
    // one thing wrong. The message names the city by its id, not by the wikidata value.
    dir.write("cities/lisbon.json", cityJson("lisbon", "active", "Q64"));  // Berlin's identity again
    EXPECT_EQ(failureOf(dir.path()), "content:Duplicate detail city identity: lisbon");
}

TEST(CityCatalogLoad, KeepsCitiesInIdOrderAndRetiredOnesOutOfTheActiveList) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    // The path is spelled with an extra "." and a trailing separator. The check of
    // sourceDirectory() below expects the plain directory path, so the load has to normalize what
    // it is given.
    const CityCatalog catalog = CityCatalog::load(dir.path() / "." / "");

    // Row q64 is gone because Berlin replaced it, and the order is by id although the table lists
    // q90 first.
    EXPECT_EQ(ids(catalog.all()), (Ids{"atlantis", "berlin", "q456", "q90"}));
    EXPECT_EQ(ids(catalog.active()), (Ids{"berlin", "q456", "q90"}));
    EXPECT_TRUE(catalog.hubs().empty());  // no "world/hubs.json"
    EXPECT_EQ(catalog.countries().size(), 2u);
    EXPECT_EQ(catalog.usageEvents().tea.size(), 4u);
    EXPECT_EQ(catalog.mailRoutes().routes.size(), 1u);
    EXPECT_TRUE(catalog.mailRoutes().scenes.empty());  // no chapter names a scene
    // One condition covers three optional modules: it fails if any of them is present.
    EXPECT_FALSE(catalog.mishaps() || catalog.replyArcs() || catalog.letterInteractions());  // files absent
    EXPECT_EQ(catalog.sourceDirectory(), std::optional<fs::path>(dir.path()));

    // The canonical map holds one entry per city, four here. The replaced "q64" is missing from
    // it, although find("q64") still works by following the alias.
    const CityCatalog::Storage& storage = catalog.storage();
    EXPECT_EQ(storage.canonicalById.size(), 4u);
    EXPECT_TRUE(storage.canonicalById.count("atlantis"));
    EXPECT_FALSE(storage.canonicalById.count("q64"));
    EXPECT_TRUE(storage.byId.count("atlantis"));

    // A retired city is still found by its id.
    ASSERT_TRUE(catalog.find("atlantis"));
    EXPECT_EQ(catalog.find("atlantis")->status, "retired");
}

// The optional file is added to a directory that is otherwise valid. The hub refers to the
// authored id "berlin", not to the replaced row.
TEST(CityCatalogLoad, ReadsHubsWhenPresent) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    dir.write("world/hubs.json", R"([{"id": "ber", "kind": "international-airport",
        "names": {"en": "Berlin Brandenburg", "zh-Hans": "柏林勃兰登堡"}, "lat": 52.36, "lon": 13.5,
        "countryCode": "DE", "cityId": "berlin"}])");
    const CityCatalog catalog = CityCatalog::load(dir.path());
    ASSERT_EQ(catalog.hubs().size(), 1u);
    EXPECT_EQ(catalog.hubs()[0].id, "ber");
}

TEST(CityCatalogLoad, ReadsThePetsAndRefusesBrokenOnesWithEveryFinding) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    // Without a pets folder the load succeeds and the library is empty, in line with the module
    // being optional.
    EXPECT_TRUE(CityCatalog::load(dir.path()).pets().all().empty());

    // regular-stamps.json still refers to "region-stamp", so the icons of the pet fixture need
    // that entry as well before they are written into the directory.
    test::PetContentFiles pets;
    (*pets.icons)["region-stamp"] = test::squareSprite(12);
    pets.write(dir);
    EXPECT_EQ(CityCatalog::load(dir.path()).pets().defaultID(), PetID{"pip"});

    // Two separate breaks in one species file. Both must come back from a single load, which shows
    // that validation goes on after its first finding.
    pets.pets.at("pip.json")["quirks"] = Json::array();
    pets.pets.at("pip.json")["hatchlingMotion"]["footRows"] = {9, 3};
    pets.write(dir);
    try {
        CityCatalog::load(dir.path());
        // Without this line a load that throws nothing would let the test pass.
        ADD_FAILURE() << "a broken species was loaded";
    } catch (const ContentValidationError& error) {
        // The assertion ends the test on a wrong count, so the two indexed reads below stay in
        // range.
        ASSERT_EQ(error.issues.size(), 2u);
        EXPECT_EQ(error.issues[0].rule, "petQuirks");
        EXPECT_EQ(error.issues[1].rule, "spriteFootRows");
    }
}

TEST(CityCatalogLookup, FindLowerCasesAndFollowsAliases) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    const CityCatalog catalog = CityCatalog::load(dir.path());
    struct Case {
        const char* asked;
        const char* found;  // nullptr: absent
    };
    // The table covers three rules. Letter case doesn't matter, an old row id or wikidata id leads
    // to the authored city, and the input isn't trimmed, so " berlin" finds nothing. "paris" is
    // absent because that city has no authored file here and its id is q90. Atlantis is found
    // through "q999999" even though it is retired.
    const std::array cases{
        Case{"berlin", "berlin"}, Case{"BERLIN", "berlin"},    Case{"Berlin", "berlin"},
        Case{"q64", "berlin"},    Case{"Q64", "berlin"},       Case{"q90", "q90"},
        Case{"Q90", "q90"},       Case{"q999999", "atlantis"}, Case{"paris", nullptr},
        Case{"", nullptr},        Case{" berlin", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<City> city = catalog.find(c.asked);
        if (c.found == nullptr) {
            EXPECT_FALSE(city) << c.asked;
        } else {
            ASSERT_TRUE(city) << c.asked;
            EXPECT_EQ(city->id, c.found) << c.asked;
        }
    }
    EXPECT_EQ(catalog.find("q64")->level, "facts");  // the authored city, not the row it replaced
}

TEST(CityCatalogLookup, AnAliasWithoutItsTargetIsDropped) {
    CityContent content;
    content.cities = {makeCity("lisbon", 38.7, -9.1, "europe")};
    // The second alias points to a city that isn't in the content. Building doesn't fail over it:
    // find() returns nothing for "q1", and city() falls back to the placeholder.
    content.aliases = {{"q597", "lisbon"}, {"q1", "nowhere"}};
    const CityCatalog catalog = CityCatalog::build(content, {});
    EXPECT_EQ(catalog.find("q597")->id, "lisbon");
    EXPECT_FALSE(catalog.find("q1"));
    EXPECT_TRUE(catalog.city("q1").isPlaceholder());
}

TEST(CityCatalogLookup, UnknownIdsResolveToThePlaceholderCity) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    const CityCatalog catalog = CityCatalog::load(dir.path());

    // city() always hands back a City, where find() can return nothing. For an unknown id it
    // returns a placeholder with fixed values, so callers that must tell the two apart have to ask
    // isPlaceholder().
    const City unknown = catalog.city("Gone-City");
    EXPECT_EQ(unknown.id, "Gone-City");  // as asked, not lower-cased
    EXPECT_EQ(unknown.status, "placeholder");
    EXPECT_TRUE(unknown.isPlaceholder());
    EXPECT_EQ(unknown.countryCode, "ZZ");
    EXPECT_EQ(unknown.level, "basic");
    EXPECT_EQ(unknown.tier, 2);
    // The placeholder sits at latitude and longitude zero, which is also a real point. The
    // coordinate alone therefore doesn't reveal an unknown city.
    EXPECT_EQ(unknown.coordinate(), (Coordinate{0, 0}));
    EXPECT_TRUE(unknown.names.empty());
    EXPECT_TRUE(unknown.continent.empty());

    const City known = catalog.city("BERLIN");
    EXPECT_EQ(known.id, "berlin");
    EXPECT_FALSE(known.isPlaceholder());

    // An empty catalog knows nothing and still answers.
    const CityCatalog empty = CityCatalog::build({}, {});
    EXPECT_FALSE(empty.find("berlin"));
    EXPECT_TRUE(empty.city("berlin").isPlaceholder());
}

TEST(CityCatalogLookup, ContinentOfAKnownCityOrOfTheNearestActiveOne) {
    CityContent content;
    // Seen from (0, 0), "west" and "east" are both 10 degrees away, "north" is 60 and the retired
    // city is just 1. The retired one would win every close call if it weren't left out of the
    // search.
    content.cities = {
        makeCity("west", 0, -10, "south-america"),
        makeCity("east", 0, 10, "africa"),
        makeCity("north", 60, 0, "europe"),
        makeCity("near-but-retired", 0, 1, "oceania", "retired"),
    };
    const CityCatalog catalog = CityCatalog::build(content, {});
    // A known id wins whatever the point.
    EXPECT_EQ(catalog.continent({0, 0}, std::string("NORTH")), "europe");
    // Being retired excludes a city from the search for the nearest one, but not from the direct
    // lookup by id.
    EXPECT_EQ(catalog.continent({0, 0}, std::string("near-but-retired")), "oceania");
    // Otherwise the nearest active city; "east" and "west" are exactly as far, the smaller id wins.
    EXPECT_EQ(catalog.continent({0, 0}, std::string("unknown")), "africa");
    EXPECT_EQ(catalog.continent({0, 0}), "africa");
    // About 1.4 degrees from "west" and 19 from "east", so no tie is involved.
    EXPECT_EQ(catalog.continent({1, -9}), "south-america");
    EXPECT_EQ(catalog.continent({50, 1}), "europe");

    // With no active city there is nothing to fall back on, so the result is empty even though a
    // retired city lies exactly on the point.
    content.cities = {makeCity("gone", 0, 0, "asia", "retired")};
    EXPECT_EQ(CityCatalog::build(content, {}).continent({0, 0}), std::nullopt);
}

// City ids are lower-cased before the lookup, but country codes are taken as given: "DE" is found
// and "de" is not.
TEST(CityCatalogLookup, CountryNamesAreCaseSensitive) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    const CityCatalog catalog = CityCatalog::load(dir.path());
    ASSERT_TRUE(catalog.countryNames("DE"));
    EXPECT_EQ(catalog.countryNames("DE")->at("zh-Hans"), "德国");
    EXPECT_FALSE(catalog.countryNames("de"));
    EXPECT_FALSE(catalog.countryNames("JP"));
}

TEST(CityCatalogLookup, ListsCoverTheActiveCitiesOnly) {
    test::ContentDirectory dir;
    writeValidDirectory(dir);
    const CityCatalog catalog = CityCatalog::load(dir.path());
    // Berlin (柏林 bo), Lyon (里昂 li), Paris (巴黎 ba); the retired city never shows.
    EXPECT_EQ(ids(catalog.cities("", Language::en)), (Ids{"berlin", "q456", "q90"}));
    // The authored Berlin has the Chinese name 城 (cheng) from cityJson(), which sorts between 巴黎
    // (ba) and 里昂 (li).
    EXPECT_EQ(ids(catalog.cities("", Language::zhHans)), (Ids{"q90", "berlin", "q456"}));
    // The search text is matched against the Chinese name even when English is asked for. Atlantis
    // has the same Chinese name and is missing because it is retired.
    EXPECT_EQ(ids(catalog.cities("城", Language::en)), (Ids{"berlin"}));
    EXPECT_TRUE(catalog.cities("atlantis", Language::en).empty());
    EXPECT_EQ(ids(catalog.cities("", Language::en, std::string("FR"))), (Ids{"q456", "q90"}));

    const auto name = [&catalog](const std::string& code) { return catalog.countryNames(code)->at("en"); };
    // Sorted by code, DE would come first; the expected order has France ahead of Germany.
    EXPECT_EQ(catalog.activeCountryCodes(Language::en, name), (Ids{"FR", "DE"}));
    const auto byCountry = catalog.citiesByCountry(Language::en);
    // Tier goes before name within a country: by name Lyon would precede Paris, as it does in the
    // flat list above.
    EXPECT_EQ(ids(byCountry.at("FR")), (Ids{"q90", "q456"}));  // Paris is tier 1, Lyon tier 3

    // Copies share the storage and so the cache.
    const CityCatalog copy = catalog;
    // The addresses are compared, not the contents: the copy must point to the very same storage.
    // A second load of the same directory gets another generation, so that number tells catalogs
    // apart by their load and not by their content.
    EXPECT_EQ(&copy.storage(), &catalog.storage());
    EXPECT_EQ(copy.generation(), catalog.generation());
    EXPECT_NE(CityCatalog::load(dir.path()).generation(), catalog.generation());
}

// Takes the Chinese text first and the English second; swapping them would still compile.
LocalizedText both(std::string zh, std::string en) {
    return LocalizedText{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}};
}

TEST(CityCatalogSamples, AreTheFirstEntriesOfTheirModulesToldOfTheCity) {
    CityContent content;
    City lisbon = makeCity("lisbon", 38.7, -9.1, "europe");
    // The samples put the city's name into their texts, so this city needs names in both
    // languages.
    lisbon.names = both("里斯本", "Lisbon");
    content.cities = {lisbon};
    CityCatalog::Modules modules;
    StrayLetterContent strays;
    strays.letters = {
        {"stray.first", both("甲", "A"), both("乙", "B"), both("信封", "Envelope"), both("回信", "Reply")},
        {"stray.second", both("丙", "C"), both("丁", "D"), both("信", "Letter"), both("回", "Back")}};
    modules.strayLetters = strays;
    MishapContent mishaps;
    mishaps.mishaps = {{"rain", both("淋了雨。", "Rain.")}, {"mud", both("踩进泥里。", "Mud.")}};
    modules.mishaps = mishaps;
    LetterInteractionContent notes;
    notes.notes = {{"first", both("在{city}见。", "See you in {city}.")},
                   {"second", both("别处。", "Elsewhere.")}};
    modules.letterInteractions = notes;
    RouteStampContent stamps;
    // Two stamps are of the halfway kind and neither is first in the list. The sample must
    // therefore select by kind and then take the earlier of the two.
    stamps.stamps = {
        {LetterRouteStamp::Kind::equator, both("去{target}的路过了赤道。", "Over the equator to {target}.")},
        {LetterRouteStamp::Kind::halfway, both("到{target}走了一半。", "Halfway to {target}.")},
        {LetterRouteStamp::Kind::halfway, both("又一半。", "Another half.")}};
    modules.routeStamps = stamps;
    const CityCatalog catalog = CityCatalog::build(content, std::move(modules));

    const std::vector<StrayLetter> found = catalog.straySamples("2026-05-04");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].id, "stray.second");
    EXPECT_EQ(found[1].foundDate, "2026-05-04");
    EXPECT_EQ(found[1].envelope, both("信", "Letter"));
    EXPECT_EQ(found[1].reply, both("回", "Back"));
    EXPECT_FALSE(found[1].replyDate || found[1].delivery || found[1].letterId) << "not yet answered";

    EXPECT_EQ(catalog.mishapSamples(), (std::vector<LetterMishap>{{"rain", both("淋了雨。", "Rain.")},
                                                                  {"mud", both("踩进泥里。", "Mud.")}}));
    // The first note is used and {city} is filled with the name in each language. The id is given
    // in capitals, so this path goes through the same case-insensitive lookup.
    EXPECT_EQ(catalog.tornMapNoteSample("LISBON"), both("在里斯本见。", "See you in Lisbon."));

    const std::optional<LetterRouteStamp> halfway =
        catalog.routeStampSample(LetterRouteStamp::Kind::halfway, "lisbon");
    ASSERT_TRUE(halfway);
    EXPECT_EQ(halfway->kind, LetterRouteStamp::Kind::halfway);
    EXPECT_EQ(halfway->texts, both("到里斯本走了一半。", "Halfway to Lisbon."));
    EXPECT_FALSE(catalog.routeStampSample(LetterRouteStamp::Kind::dateLine, "lisbon"))
        << "a kind the content lacks, though others exist";

    // The same city without any optional module: lists come back empty and single samples come
    // back absent, and nothing throws.
    const CityCatalog bare = CityCatalog::build(content, {});
    EXPECT_TRUE(bare.straySamples("2026-05-04").empty());
    EXPECT_TRUE(bare.mishapSamples().empty());
    EXPECT_FALSE(bare.tornMapNoteSample("lisbon"));
    EXPECT_FALSE(bare.routeStampSample(LetterRouteStamp::Kind::halfway, "lisbon"));
    EXPECT_FALSE(bare.hasPenPalContent());
}

Story remoteStory(std::string id, std::string text) {
    // Uses one text for both languages, since the tests compare it just to see which version of a
    // story survived a merge.
    Story story;
    story.id = std::move(id);
    story.kind = "arrival";
    story.cityId = "lisbon";
    story.text = both(text, text);
    return story;
}

TEST(CityCatalogRemote, AddingRemoteContentKeepsWhatTheLibrariesHold) {
    CityContent content;
    content.cities = {makeCity("lisbon", 38.7, -9.1, "europe")};
    Item tile;
    tile.id = "tile";
    tile.kind = "souvenir";
    // Sets up two kinds of existing entries: the item "tile" belongs to the catalog itself, and
    // the story "tram" already came in through a remote merge. Each step returns a catalog, which
    // is what allows the chain.
    const CityCatalog own = CityCatalog::build(content, {})
                                .withItems(ItemLibrary::build({tile}, BoxContents{}, {}))
                                .addingRemoteContent({remoteStory("tram", "Own tram.")}, {});
    // Shares the id "tile" but differs in rarity, so the test can see which of the two was kept.
    Item stranger = tile;
    stranger.rarity = "rare";
    Item sardine = tile;
    sardine.id = "sardine";

    // Each list holds one id that is already known and one new one. The known ones must be
    // ignored, which leaves two stories and two items.
    const CityCatalog merged = own.addingRemoteContent(
        {remoteStory("tram", "Hub tram."), remoteStory("fado", "Fado.")}, {stranger, sardine});
    ASSERT_EQ(merged.stories().all().size(), 2u);
    EXPECT_EQ(merged.stories().forCity("lisbon").size(), 2u);
    // The begin and end iterators come from separate calls, so this works only as long as all()
    // returns a reference to the same container and not a fresh copy.
    const auto tram = std::find_if(merged.stories().all().begin(), merged.stories().all().end(),
                                   [](const Story& story) { return story.id == "tram"; });
    ASSERT_NE(tram, merged.stories().all().end());
    EXPECT_EQ(tram->text.at("en"), "Own tram.") << "remote content merged earlier wins too";
    // "tram" stays marked as remote because it first arrived that way, even though its second
    // version was ignored. "tile" isn't marked, since the catalog had its own before the merge.
    EXPECT_EQ(merged.stories().remoteIDs(), (std::set<std::string>{"fado", "tram"}));
    EXPECT_EQ(merged.items().find("tile")->rarity, tile.rarity);
    EXPECT_FALSE(merged.items().remoteIDs().contains("tile"));
    EXPECT_TRUE(merged.items().remoteIDs().contains("sardine"));
    EXPECT_EQ(merged.items().all().size(), 2u);
    EXPECT_EQ(own.stories().all().size(), 1u) << "the receiving catalog is unchanged";

    // Merging content that is already there changes nothing, so a repeated merge is harmless to
    // the lists and their order.
    const CityCatalog twice = merged.addingRemoteContent({remoteStory("fado", "Fado.")}, {sardine});
    EXPECT_EQ(twice.stories().all(), merged.stories().all());
    EXPECT_EQ(twice.items().all(), merged.items().all());
}

TEST(CityCatalogBuild, AnotherVehicleRosterReplacesTheContentsAndKeepsEverythingElse) {
    const CityCatalog bundled = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // Guards the call to front() further down, which needs at least one bundled vehicle.
    ASSERT_FALSE(bundled.vehicles().all().empty());
    const CityCatalog own = bundled.addingRemoteContent({remoteStory("tram", "Own tram.")}, {});
    RideVehicle hubTram;
    hubTram.id = "hub-tram";
    hubTram.number = "28";
    // The third argument lists disabled ids. A disabled vehicle disappears from all() but can
    // still be found by its id, which the next checks rely on to tell the new roster from an empty
    // one.
    const CityCatalog swapped = own.withVehicles(VehicleRoster({hubTram}, {}, {"hub-tram"}));

    EXPECT_TRUE(swapped.vehicles().all().empty());  // the hub disabled its one vehicle
    ASSERT_NE(swapped.vehicles().vehicle("hub-tram"), nullptr);
    EXPECT_EQ(swapped.vehicles().vehicle("hub-tram")->number, "28");
    EXPECT_EQ(swapped.vehicles().vehicle(bundled.vehicles().all().front().id), nullptr);
    EXPECT_EQ(swapped.stories().all(), own.stories().all());
    EXPECT_EQ(swapped.stories().remoteIDs(), own.stories().remoteIDs());
    EXPECT_EQ(swapped.items().all(), own.items().all());
    // The storage is shared rather than rebuilt, so swapping the roster keeps the cities and
    // whatever is cached with them.
    EXPECT_EQ(&swapped.storage(), &own.storage());
    EXPECT_EQ(own.vehicles().all(), bundled.vehicles().all()) << "the receiving catalog is unchanged";
    // Remote content merged afterwards keeps the swapped roster.
    EXPECT_NE(swapped.addingRemoteContent({}, {}).vehicles().vehicle("hub-tram"), nullptr);
}

TEST(CityCatalogLoad, TheBundledContentDirectoryLoads) {
    // Checks mostly use lower bounds and a few well-known entries, so ordinary additions to the
    // shipped content don't break them.
    const fs::path bundled = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const CityCatalog catalog = CityCatalog::load(bundled, bundled);
    EXPECT_GE(catalog.active().size(), 2u);
    EXPECT_FALSE(catalog.hubs().empty());
    EXPECT_TRUE(std::is_sorted(catalog.all().begin(), catalog.all().end(),
                               [](const City& a, const City& b) { return a.id < b.id; }));
    const City tokyo = catalog.city("tokyo");
    EXPECT_FALSE(tokyo.isPlaceholder());
    EXPECT_EQ(catalog.countryNames(tokyo.countryCode)->at("en"), "Japan");
    EXPECT_FALSE(catalog.cities("东京", Language::en).empty());
    EXPECT_GE(catalog.usageEvents().firstRoam.size(), 4u);
    // An exact count, unlike the bounds above: adding or removing a bundled species means changing
    // this number.
    EXPECT_EQ(catalog.pets().all().size(), 4u);
}

}  // namespace
}  // namespace roam
