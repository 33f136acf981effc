// The directory validation over a copy of the shipped content with one fault put in at a time: each
// fault yields exactly its findings, in the order the rules run.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Cases spoil a copy of this folder and never the folder itself.
const fs::path& shipped() {
    return test::shippedContent();
}

// Binary mode keeps line endings as they are in the file. A file that cannot be opened gives an
// empty string and no error.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A private copy of the shipped content to break.
struct ShippedCopy {
    // The content sits one level below this directory, in Content, which does not exist until the
    // constructor copies into it. The member is initialised before the constructor body runs, so
    // path() can be used there.
    test::ContentDirectory root;
    fs::path path() const { return root.path() / "Content"; }
    ShippedCopy() { fs::copy(shipped(), path(), fs::copy_options::recursive); }

    // Const although it changes files, because a spoil function receives the copy by const
    // reference and the object itself stays the same.
    void write(const std::string& relative, std::string_view bytes) const {
        root.write("Content/" + relative, bytes);
    }
    std::string read(const std::string& relative) const { return readText(path() / relative); }
    // Rewrites a JSON file through `change`.
    void edit(const std::string& relative, const std::function<void(Json&)>& change) const {
        // Parses the file as it is now, so several edits of one file add up. The whole file is
        // written back with new formatting, which is fine for JSON rules but makes this unsuitable
        // for the .tsv and .txt files; those are changed through read and write.
        Json json = parseJson(read(relative));
        change(json);
        write(relative, dumpJson(json, {.indent = 2}));
    }
};

// An expected message ending in "*" stands for any message with that beginning (an error's text).
bool matches(const ContentIssue& actual, const ContentIssue& expected) {
    // File and rule must be equal even when the message is a pattern, so a star never hides a
    // finding that comes from the wrong rule.
    if (actual.file != expected.file || actual.rule != expected.rule)
        return false;
    // For "Cannot read cities: *" the part before the star must open the actual message. A lone
    // "*" leaves an empty beginning, which fits any text; the mishaps case uses that.
    if (expected.message.ends_with('*'))
        return actual.message.starts_with(
            std::string_view(expected.message).substr(0, expected.message.size() - 1));
    return actual.message == expected.message;
}

// One line per finding, for the failure message of expectFindings().
std::string shown(const std::vector<ContentIssue>& issues) {
    std::string out;
    for (const ContentIssue& issue : issues)
        out += "  " + issue.file + " | " + issue.rule + " | " + issue.message + "\n";
    return out;
}

// Three items that between them break the one-item rules. zz-plain is a souvenir without rarity.
// zz-sprite has a blank drawing whose last row has 11 characters, an unknown city, a slot in its
// name and no Chinese description. zz-bag has an unknown habit, one Chinese echo against two
// English ones, and a slot in an echo. The ids start with zz and do not occur in the shipped
// items.
const char* kSouvenirs = R"([
  {"id": "zz-plain", "kind": "souvenir", "icon": "shell", "names": {"en": "A", "zh-Hans": "甲"},
   "descriptions": {"en": "A", "zh-Hans": "甲"}},
  {"id": "zz-sprite", "kind": "souvenir", "rarity": "common", "icon": "shell", "cityId": "atlantis",
   "names": {"en": "{pet}", "zh-Hans": "乙"}, "descriptions": {"en": "B"},
   "sprite": {"size": [12, 12], "rows": ["............", "............", "............", "............",
     "............", "............", "............", "............", "............", "............",
     "............", "..........."]}},
  {"id": "zz-bag", "kind": "bag", "icon": "shell", "habit": "sleepy", "names": {"en": "C", "zh-Hans": "丙"},
   "descriptions": {"en": "C", "zh-Hans": "丙"}, "echoes": {"zh-Hans": ["一"], "en": ["one", "{two}"]}}
])";

// One way to spoil the content together with the complete list of findings it must cause, in
// order. An empty list states that the change is allowed.
struct Case {
    const char* name;
    // Called once, on a fresh copy, before validation.
    std::function<void(const ShippedCopy&)> spoil;
    std::vector<ContentIssue> expected;
};

// Spoils a fresh copy and validates it: exactly the expected findings, in order.
void expectFindings(const Case& c) {
    SCOPED_TRACE(c.name);
    // A copy per case keeps the faults apart: every finding in the result comes from this case's
    // change.
    const ShippedCopy copy;
    c.spoil(copy);
    const std::vector<ContentIssue> issues = ContentValidator::validate(copy.path());
    // With different lengths this starts false and the loop does not run, so the shorter list is
    // never read past its end.
    bool same = issues.size() == c.expected.size();
    for (std::size_t i = 0; same && i < issues.size(); ++i)
        same = matches(issues[i], c.expected[i]);
    // A mismatch does not stop the test, so the remaining cases still run. Both lists are printed
    // whole, because a single extra finding shifts the positions of those after it.
    EXPECT_TRUE(same) << "found:\n" << shown(issues) << "expected:\n" << shown(c.expected);
}

TEST(ContentValidation, EachFaultGivesExactlyItsFindings) {
    const std::array<Case, 27> cases{{
        {"a sponsor two folders deep, however often",
         [](const ShippedCopy& c) {
             // Two sponsor keys at different depths in one file give one finding, and a null value
             // counts as much as a number.
             c.write("extra/deep/notes.json", R"({"a":[{"sponsor":null},{"b":{"sponsor":1}}]})");
         },
         {{"extra/deep/notes.json", "sponsor", "Sponsor fields are not allowed in bundled content"}}},
        {"a sponsor key spelled with an escape",
         [](const ShippedCopy& c) { c.write("escaped.json", R"({"\u0073ponsor":1})"); },
         {{"escaped.json", "sponsor", "Sponsor fields are not allowed in bundled content"}}},
        {"upper-case extension and unparsable files are not scanned",
         [](const ShippedCopy& c) {
             // The extension is compared with its case, so LOUD.JSON is passed over even though it
             // holds a sponsor. A file that fails to parse is skipped by the scan without a
             // finding of its own.
             c.write("LOUD.JSON", R"({"sponsor":1})");
             c.write("broken.json", R"({"sponsor":)");
         },
         {}},
        {"a vehicle sponsor that is not null",
         [](const ShippedCopy& c) {
             // The second edit works on the result of the first, so the file ends up with a null
             // sponsor in a vehicle and another beside the vehicle list, and still gets a single
             // finding.
             c.edit("world/vehicles.json", [](Json& json) { json["vehicles"][0]["sponsor"] = nullptr; });
             c.edit("world/vehicles.json", [](Json& json) { json["sponsor"] = nullptr; });
         },
         {{"world/vehicles.json", "sponsor", "Sponsor fields are not allowed in bundled content"}}},
        {"a missing usage-events file",
         [](const ShippedCopy& c) { fs::remove(c.path() / "usage-events.json"); },
         {{"usage-events.json", "usageEvents", "Invalid usage events: *"}}},
        {"road clues: missing, and below the least the loader takes",
         [](const ShippedCopy& c) {
             // Two independent files are broken at once to show that the first failure does not
             // keep the later one from being reported.
             fs::remove(c.path() / "road-clues.json");
             c.edit("mishaps.json", [](Json& json) { json["version"] = 0; });
         },
         {{"road-clues.json", "roadClues", "Invalid road clues: *"}, {"mishaps.json", "mishaps", "*"}}},
        {"a road-clues file the loader refuses is one finding that carries its description",
         [](const ShippedCopy& c) {
             // Removes clues from the front until 29 are left, one fewer than the 30 the loader
             // demands. The loader's own description must appear in full after the prefix, so
             // rewording that error changes this expectation.
             c.edit("road-clues.json", [](Json& json) {
                 while (json["clues"].size() > 29)
                     json["clues"].erase(json["clues"].begin());
             });
         },
         {{"road-clues.json", "roadClues",
           "Invalid road clues: road-clues.json: At least 30 unique observations with complete bilingual "
           "literal text are required (roadClues)"}}},
        {"a short-note line of two sentences",
         [](const ShippedCopy& c) {
             // Both sentences are plain text without slots, so the number of sentences is what
             // breaks the rule. The message is the general one for the file and does not name the
             // line.
             c.edit("short-note-lines.json",
                    [](Json& json) { json["cat"][0]["texts"]["en"] = "It was ginger. It purred."; });
         },
         {{"short-note-lines.json", "shortNoteLines",
           "Version 1 requires bilingual lines of one sentence without slots, and a line for every terrain "
           "in each list that has lines"}}},
        {"a missing mail-routes file and an unreadable reply-arcs file",
         [](const ShippedCopy& c) {
             // A file that is absent and one that is not valid JSON take different wordings here,
             // Invalid and Cannot decode, and mail routes are reported first.
             fs::remove(c.path() / "mail-routes.json");
             c.write("reply-arcs.json", "[");
         },
         {{"mail-routes.json", "mailRoutes", "Invalid mail routes: *"},
          {"reply-arcs.json", "replyArcs", "Cannot decode reply arcs: *"}}},
        {"stray letters and travellers that do not decode",
         [](const ShippedCopy& c) {
             // An empty object is valid JSON, so parsing succeeds and it is the decoding into
             // records that fails.
             c.write("stray-letters.json", "{}");
             c.write("stray-travelers.json", "{}");
         },
         {{"stray-letters.json", "strayLetters", "Cannot decode stray letters: *"},
          {"stray-travelers.json", "strayTravelers", "Cannot decode stray traveler templates: *"}}},
        {"personality lines, letter interactions and pet moments that do not decode",
         [](const ShippedCopy& c) {
             // A bare number is valid JSON of the wrong shape, while the third file is missing
             // altogether; the findings follow the order of the rules.
             c.write("personality-lines.json", "7");
             c.write("letter-interactions.json", "7");
             fs::remove(c.path() / "pet-moments.json");
         },
         {{"personality-lines.json", "personalityLines", "Cannot decode personality lines: *"},
          {"letter-interactions.json", "letterInteractions", "Cannot decode letter interactions: *"},
          {"pet-moments.json", "petMoments", "Invalid pet moments: *"}}},
        {"travel writing that does not decode comes before the item findings",
         [](const ShippedCopy& c) {
             // An empty array is the wrong type for this file. The item in zzz.json then gets two
             // findings under one rule: mythic is no known rarity, and a menu item must not have a
             // rarity at all.
             c.write("travel-writing.json", "[]");
             c.write("items/zzz.json",
                     R"([{"id": "zz-plain", "kind": "menu", "rarity": "mythic", "icon": "shell",
                 "names": {"en": "D", "zh-Hans": "丁"}, "descriptions": {"en": "D", "zh-Hans": "丁"}}])");
         },
         {{"travel-writing.json", "travelWriting", "Cannot decode travel writing: *"},
          {"items/zzz.json", "itemRarity", "Invalid item rarity"},
          {"items/zzz.json", "itemRarity",
           "Only souvenirs require a rarity; bag, menu and gift items must have none"}}},
        {"a weekly-mail summary without its distance",
         [](const ShippedCopy& c) {
             // The English summary keeps its start and end slots and loses the one for the
             // distance; the Chinese text is untouched.
             c.edit("weekly-mail.json",
                    [](Json& json) { json["lines"]["summary"]["en"] = "{start} to {end}"; });
         },
         {{"weekly-mail.json", "weeklyMail", "Invalid weekly mail: *"}}},
        {"an identity preview whose floating lines repeat an id",
         [](const ShippedCopy& c) {
             // The id is copied from one identity into another, so it is unique within each of
             // them. The finding shows that floating line ids must be unique across all
             // identities.
             c.edit("identities.json", [](Json& json) {
                 json["identities"][3]["preview"]["floating"][0]["id"] =
                     json["identities"][0]["preview"]["floating"][0]["id"];
             });
         },
         {{"identities.json", "identityPreview",
           "collector needs two bilingual letter variants and 2\u20133 short bilingual, slot-free lines with "
           "unique IDs"}}},
        {"a manifest of another format",
         [](const ShippedCopy& c) { c.edit("manifest.json", [](Json& json) { json["formatVersion"] = 2; }); },
         {{"manifest.json", "manifest", "Unsupported or invalid manifest fields"}}},
        {"a repeated tag",
         [](const ShippedCopy& c) {
             // The tag appended is one that already exists, so no known tag disappears and the
             // cities that use tags get no findings.
             Json tags = parseJson(c.read("tags.json"));
             tags.push_back(tags[0]);
             c.write("tags.json", dumpJson(tags));
         },
         {{"tags.json", "tags", "Tags must be nonempty and unique"}}},
        {"a city file under another name",
         [](const ShippedCopy& c) {
             // The id inside the file stays q2196, so the city is still found by everything that
             // refers to it and the file name is the single thing wrong.
             fs::rename(c.path() / "cities/q2196.json", c.path() / "cities/q2196-old.json");
         },
         {{"cities/q2196-old.json", "filename", "Filename must equal the city ID"}}},
        {"broken city fields",
         [](const ShippedCopy& c) {
             // Several wrong values of one field still give one finding: 0 and 13 both lie outside
             // 1 to 12, and the longitude -180.5 lies beyond -180. The source fails because of
             // http, as the same host is accepted with https.
             c.edit("cities/kyoto.json", [](Json& city) {
                 city["lat"] = 90;
                 city["lon"] = -180.5;
                 city["rainyMonths"] = Json::array({0, 13});
                 city["names"]["zh-Hans"] = "Kyoto";
                 city["facts"][0]["sources"] = Json::array({"http://example.net/a"});
             });
         },
         {{"cities/kyoto.json", "rainyMonths", "Rainy months must be in 1...12"},
          {"cities/kyoto.json", "coordinate", "Coordinates are out of range"},
          {"cities/kyoto.json", "names", "Chinese names require a Han character"},
          {"cities/kyoto.json", "factSources", "Facts require a public HTTPS source"},
          // Moved to the pole, the city lost its airport.
          {"world/hubs.json", "hubCoverage", "No international airport within 400 km of kyoto"}}},
        {"a published id with a trailing space",
         [](const ShippedCopy& c) {
             // The 7 characters are the word with the line break on either side, which keeps the
             // search from matching inside a longer id. Ids are not trimmed, so "kyoto " and kyoto
             // are two different ids: the first is published without a city and the second is a
             // city without an entry.
             std::string text = c.read("published-ids.txt");
             text.replace(text.find("\nkyoto\n"), 7, "\nkyoto \n");
             c.write("published-ids.txt", text);
         },
         {{"published-ids.txt", "publishedMissing", "Published city is missing: kyoto "},
          {"published-ids.txt", "unpublished", "City is not registered: kyoto"}}},
        {"items breaking the one-item rules, a repeated id and a fixed bag item",
         [](const ShippedCopy& c) {
             // The file names matter: zz.json is read before zzz.json, so zz-plain counts as taken
             // by the first and the repetition is reported in the second.
             c.write("items/zz.json", kSouvenirs);
             c.write("items/zzz.json",
                     R"([{"id": "zz-plain", "kind": "menu", "rarity": "mythic", "icon": "shell",
                 "names": {"en": "D", "zh-Hans": "丁"}, "descriptions": {"en": "D", "zh-Hans": "丁"}}])");
             // The raincoat is found by its id, so the order of the bag file does not matter.
             // Observant is a habit that bag items may have, so what fails is the rule on fixed
             // bag items, and that finding names the folder items and not bag.json.
             c.edit("items/bag.json", [](Json& items) {
                 for (Json& item : items)
                     if (item["id"] == "raincoat")
                         item["habit"] = "observant";
             });
         },
         {{"items/zz.json", "itemRarity",
           "Only souvenirs require a rarity; bag, menu and gift items must have none"},
          {"items/zz.json", "itemSprite", "An item sprite is 12x12 palette characters with visible pixels"},
          {"items/zz.json", "itemCity", "Unknown item city: atlantis"},
          {"items/zz.json", "itemSlots",
           "Item names and descriptions are literal text and cannot contain slots"},
          {"items/zz.json", "itemTranslation", "Item names and descriptions require nonempty zh-Hans and en"},
          {"items/zz.json", "itemHabit", "Only bag items may have a talkative or observant habit"},
          {"items/zz.json", "itemEchoTranslation",
           "Bag item zz-bag needs equally many nonempty zh-Hans and en echo entries"},
          {"items/zz.json", "itemEchoSlots",
           "Bag item zz-bag echoes are literal text and cannot contain {, } or %"},
          {"items/zzz.json", "itemID", "Item IDs must be nonempty and unique: zz-plain"},
          {"items/zzz.json", "itemRarity", "Invalid item rarity"},
          {"items/zzz.json", "itemRarity",
           "Only souvenirs require a rarity; bag, menu and gift items must have none"},
          {"items", "itemHabit", "Incorrect habit for fixed bag item: raincoat"},
          // A bag item with a habit needs its generic stories too. The raincoat's broken habit makes it
          // one, and its shipped arrival and road stories cover it; zz-bag has neither.
          {"stories", "itemStoryBaseline", "Missing unconditional generic arrival story for zz-bag"},
          {"stories", "itemStoryBaseline", "Missing unconditional generic transit story for zz-bag"}}},
        {"two souvenirs with one drawing in different colours",
         [](const ShippedCopy& c) {
             // Both drawings have four filled pixels at the same places in the sixth row, once as
             // b and once as k. Which pixels are filled decides whether two pictures are the same.
             std::vector<std::string> rows(12, "............");
             rows[5] = "....bbbb....";
             Json a = parseJson(R"({"id": "zz-b", "kind": "souvenir", "rarity": "rare", "icon": "shell",
                 "names": {"en": "B", "zh-Hans": "乙"}, "descriptions": {"en": "B", "zh-Hans": "乙"}})");
             a["sprite"] = {{"size", {12, 12}}, {"rows", rows}};
             // Copied after the sprite is set, so the two items differ in nothing but the id and
             // the letters changed below. zz-b is written first, yet the finding lists zz-a before
             // it, so the ids are sorted.
             Json b = a;
             b["id"] = "zz-a";
             rows[5] = "....kkkk....";
             b["sprite"]["rows"] = rows;
             c.write("items/zz.json", dumpJson(Json::array({a, b})));
         },
         {{"items", "souvenirPicture", "Souvenirs must not share a picture: zz-a, zz-b"}}},
        {"a box listing an id twice and a souvenir that is not a box souvenir",
         [](const ShippedCopy& c) {
             // Besides the repetition, each id breaks the rule of the list it is added to:
             // box-coin is no bag and sketchbook is no box souvenir. The finding about repeats
             // names no id, and it comes before the other two.
             c.edit("boxes.json", [](Json& boxes) {
                 boxes["bagItemIds"].push_back("box-coin");
                 boxes["souvenirIds"].push_back("sketchbook");
             });
         },
         {{"boxes.json", "boxDuplicate", "Box item IDs must not repeat"},
          {"boxes.json", "boxSouvenir",
           "Box souvenirs must reference a souvenir with source box: sketchbook"},
          {"boxes.json", "boxBag", "Box bag items must reference a bag: box-coin"}}},
        {"no bag chemistry for gift items",
         [](const ShippedCopy& c) { fs::remove(c.path() / "bag-chemistry.json"); },
         {{"bag-chemistry.json", "bagChemistry", "Gift, combo and barter items need bag-chemistry.json"}}},
        {"an unreadable festivals file",
         [](const ShippedCopy& c) { c.write("festivals.json", "{"); },
         {{"festivals.json", "festivals", "Cannot read festivals: *"}}},
        {"an item file that does not decode",
         [](const ShippedCopy& c) { c.write("items/zz.json", R"([{"id": "zz"}])"); },
         {{"items/zz.json", "itemJSON", "Cannot decode items: *"}}},
        {"no stories folder",
         [](const ShippedCopy& c) { fs::remove_all(c.path() / "stories"); },
         {{"stories", "stories", "Cannot read stories: *"}}},
        {"no cities folder ends the validation",
         [](const ShippedCopy& c) {
             // The manifest is checked before the cities, so its finding is still there. After the
             // cities fail nothing more is reported, although hubs, items and stories all refer to
             // cities.
             fs::remove_all(c.path() / "cities");
             c.edit("manifest.json", [](Json& json) { json["packVersion"] = 0; });
         },
         {{"manifest.json", "manifest", "Unsupported or invalid manifest fields"},
          {"cities", "cities", "Cannot read cities: *"}}},
    }};
    for (const Case& c : cases)
        expectFindings(c);
}

TEST(ContentValidation, EachCityOrCountryFaultGivesExactlyItsFindings) {
    // A base row out at sea, far from any airport the hubs would have to cover.
    const auto addRow = [](const ShippedCopy& c, const std::string& id) {
        // Appends one row of tab-separated fields. The file has to end with a line break already,
        // or the new row would run into the last one.
        c.write("world/cities.tsv",
                c.read("world/cities.tsv") + id + "\t-40.5\t-120.25\tCL\tsouth-america\t4\tIsla\t小岛\n");
        // The id is registered as well; otherwise the case would also get a finding about a city
        // that is not published.
        c.write("published-ids.txt", c.read("published-ids.txt") + id + "\n");
    };
    // In the first case the copy is listed before the original because a hyphen sorts before a
    // full stop: kyoto-copy.json, then kyoto.json. The lambdas that capture addRow by reference
    // run inside this function, while it still exists.
    const std::array<Case, 7> cases{{
        {"a detail file copied under another name",
         [](const ShippedCopy& c) { c.write("cities/kyoto-copy.json", c.read("cities/kyoto.json")); },
         // Listed first, the copy keeps the id; the merge of the city tables refuses the second file too.
         {{"cities/kyoto-copy.json", "filename", "Filename must equal the city ID"},
          {"cities/kyoto.json", "uniqueID", "Duplicate city ID"},
          {"cities/kyoto.json", "uniqueID", "Duplicate Wikidata identity"},
          {"kyoto.json", "uniqueID", "Duplicate detail city identity: kyoto"}}},
        {"a base row twice",
         [](const ShippedCopy& c) {
             // The id is in the table already, and so in the published ids, which need no change.
             // Two steps notice the repetition, the check of the rows and the building of the base
             // table, so one rule gives two findings with different messages.
             c.write("world/cities.tsv",
                     c.read("world/cities.tsv") + "q994\t41.727\t44.7888\tGE\tasia\t2\tTbilisi\t第比利斯\n");
         },
         {{"world/cities.tsv", "uniqueID", "Duplicate city ID"},
          {"world/cities.tsv", "uniqueID", "Duplicate base city ID: q994"}}},
        {"a base row whose id is no Wikidata id",
         [&addRow](const ShippedCopy& c) { addRow(c, "Q4242"); },
         {{"world/cities.tsv", "wikidata", "Invalid Wikidata ID"}}},
        {"a basic base row needs neither tags nor Wikipedia titles",
         [&addRow](const ShippedCopy& c) { addRow(c, "q4242"); },
         {}},
        {"country codes that are no ISO region, and one without names",
         [](const ShippedCopy& c) {
             // The code must be in capitals, so jp is refused although JP exists.
             c.edit("cities/kyoto.json", [](Json& city) { city["countryCode"] = "jp"; });
             c.edit("countries.json", [](Json& countries) {
                 // JPN gets valid names copied from JP, which leaves the three-letter code as its
                 // one fault. Removing GI leaves a base row without its country, and that is
                 // reported against the table that uses the code.
                 countries["JPN"] = countries["JP"];
                 countries.erase("GI");
             });
         },
         {{"countries.json", "countryCode", "Invalid ISO region code: JPN"},
          {"world/cities.tsv", "countryCode", "Country code is missing from countries.json: GI"},
          {"cities/kyoto.json", "countryCode", "Invalid ISO region code"}}},
        {"a basic detail file needs tags and Wikipedia titles but no fact summaries",
         [](const ShippedCopy& c) {
             // Four things are taken away and two findings follow: the level basic excuses a file
             // from fact summaries, but not from tags or titles. A basic row in the base table is
             // excused from those too, as the case with q4242 shows.
             c.edit("cities/kyoto.json", [](Json& city) {
                 city["level"] = "basic";
                 city["tags"] = Json::array();
                 city["wikipedia"] = Json::object();
                 for (Json& fact : city["facts"])
                     fact.erase("summary");
             });
         },
         {{"cities/kyoto.json", "cityTags", "Missing or unknown city tags"},
          {"cities/kyoto.json", "wikipedia", "Wikipedia titles require zh-Hans and en"}}},
        {"a city of facts needs its fact summaries",
         [](const ShippedCopy& c) {
             // The level is left as shipped, which is not basic, so one missing summary is enough
             // for a finding.
             c.edit("cities/kyoto.json", [](Json& city) { city["facts"][0].erase("summary"); });
         },
         {{"cities/kyoto.json", "factSummary", "Non-basic city facts require zh-Hans and en summaries"}}},
    }};
    for (const Case& c : cases)
        expectFindings(c);
}

// Tries an empty directory, a path that does not exist and a path to a plain file. The findings
// are not looked at; what counts is that file system errors come back as results and never as
// exceptions.
TEST(ContentValidation, NeverThrowsOnAnyDirectory) {
    const test::ContentDirectory empty;
    EXPECT_NO_THROW(ContentValidator::validate(empty.path()));
    EXPECT_NO_THROW(ContentValidator::validate(empty.path() / "missing"));
    empty.write("a-file", "x");
    EXPECT_NO_THROW(ContentValidator::validate(empty.path() / "a-file"));
}

TEST(ContentValidation, WikidataSourcesAndHanNames) {
    // A small q followed by a number without leading zeros.
    for (const char* valid : {"q1", "q90", "q2196"})
        EXPECT_TRUE(ContentValidator::isValidWikidataID(valid)) << valid;
    // Covers the empty text, a missing number, a capital Q, a leading zero, a letter after the
    // digits and another first letter.
    for (const char* invalid : {"", "q", "Q90", "q090", "q9a", "x90"})
        EXPECT_FALSE(ContentValidator::isValidWikidataID(invalid)) << invalid;

    // The scheme may be in capitals, and user, port, query, fragment and characters outside ASCII
    // are accepted. The third address contains example.org but ends in .net, so a reserved name
    // counts at the end of the host and not in the middle.
    for (const char* valid :
         {"https://zh.wikipedia.org/wiki/x", "HTTPS://www.example.net/", "https://a.example.org.net/",
          "https://.../", "https://user:pw@en.wikipedia.org:443/wiki/Kyoto?x=1#y",
          "https://zh.wikipedia.org/wiki/西湖"})
        EXPECT_TRUE(ContentValidator::validSource(valid)) << valid;
    // Refused are other schemes or none, an empty host, localhost and names below it, reserved
    // example hosts, numeric addresses, spaces and a port that is not a number. Capitals or a full
    // stop at the end of the host do not get round this, as LOCALHOST. and example.org. show.
    for (const char* invalid :
         {"http://www.kyoto.jp/", "https:///path", "https://localhost/", "https://docs.example.com/",
          "https://example.org./", "https://127.0.0.1:8080/", "https://[::1]/", "www.kyoto.jp",
          "https://user@sub.localhost/", "https://exa mple.net/", "https://example.net/a b",
          "https:example.net", "https://LOCALHOST./", "https://example.net:44x/", ""})
        EXPECT_FALSE(ContentValidator::validSource(invalid)) << invalid;

    EXPECT_TRUE(ContentValidator::containsHan(std::string("京都")));
    // This character takes four bytes in UTF-8 and lies above U+FFFF, so a test limited to 16-bit
    // values would miss it.
    EXPECT_TRUE(ContentValidator::containsHan(std::string("\xF0\xA0\x80\x80")));  // U+20000, extension B
    EXPECT_FALSE(ContentValidator::containsHan(std::string("Kyoto")));
    // A missing name counts as one without Han characters, so callers can pass an optional value
    // unchecked.
    EXPECT_FALSE(ContentValidator::containsHan(std::nullopt));
}

TEST(ContentValidation, PublishedIDsSplitAtEveryLineBreakWithoutTrimming) {
    // The result is a set without empty entries, so a final line break adds nothing and both texts
    // give a and b.
    EXPECT_EQ(ContentValidator::publishedIDs("a\r\nb\n"), ContentValidator::publishedIDs("a\nb"));
    // Splits at vertical tab, form feed, U+0085, U+2028 and U+2029 too. Spaces around f survive,
    // and the empty line is dropped. The literal is cut in pieces because a hexadecimal escape
    // takes in all the hex digits that follow: written together, the d after \x85 would become
    // part of the escape.
    EXPECT_EQ(ContentValidator::publishedIDs("a\vb\fc\xC2\x85"
                                             "d\xE2\x80\xA8"
                                             "e\xE2\x80\xA9 f \n\n"),
              (std::set<std::string>{"a", "b", "c", "d", "e", " f "}));
}

// The second argument exempts null sponsors of vehicles; without it a null is found like any other
// value.
TEST(ContentValidation, SponsorTestMayAllowNullVehicleSponsors) {
    const Json roster = parseJson(R"({"vehicles":[{"id":"a","sponsor":null}]})");
    EXPECT_FALSE(ContentValidator::containsSponsor(roster, true));
    EXPECT_TRUE(ContentValidator::containsSponsor(roster, false));
    // The exemption is for null alone, so a vehicle with a real value is reported even when null
    // is allowed.
    EXPECT_TRUE(ContentValidator::containsSponsor(parseJson(R"({"vehicles":[{"sponsor":"x"}]})"), true));
    // The number 1 is not a vehicle object, and its presence in the list costs the null sponsor
    // beside it the exemption.
    EXPECT_TRUE(ContentValidator::containsSponsor(parseJson(R"({"vehicles":[1,{"sponsor":null}]})"), true));
}

}  // namespace
}  // namespace roam
