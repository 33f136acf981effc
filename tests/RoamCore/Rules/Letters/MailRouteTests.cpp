/*
 * Checks mail routes from JSON pack to lit map line, with the input of most tests built in memory
 * by small helpers. The loading tests write JSON into a temporary content directory and reduce the
 * result of a load to one string, so a table can compare it. The rule tests pass hand-made routes
 * and delivery records straight to the rules. The settlement tests drive a fixture by setting a
 * number of companion days and then settling a date, which changes the shared journey and care
 * records, so the order of those calls matters. The last tests take final chapters on to repaired
 * routes and their lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MailRouteMapLine.hpp"
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// These are JSON objects, not JSON strings, so the helpers below paste them in without quotes.
// kText uses both slots that chapter text may hold.
constexpr std::string_view kTitle = R"({"zh-Hans": "港口", "en": "Harbour"})";
constexpr std::string_view kText = R"({"zh-Hans": "{pet}在{home}。", "en": "{pet} in {home}."})";

// Title and text are raw JSON, which lets a case pass a language map that breaks a rule. The scene
// is a bare ID that gets its quotes here, and an empty one leaves the key out: "dock" adds
// "scene": "dock" before the closing brace.
std::string chapterJson(std::string_view title = kTitle, std::string_view text = kText,
                        std::string scene = "") {
    std::string json = R"({"title": )" + std::string(title) + R"(, "text": )" + std::string(text);
    if (!scene.empty())
        json += R"(, "scene": ")" + scene + "\"";
    return json + "}";
}

// The chapters argument is the inside of the JSON array: a caller with several chapters joins them
// with commas, and "" gives an empty array.
std::string routeJson(const std::string& id, const std::string& chapters = chapterJson(),
                      std::string_view title = kTitle) {
    return R"({"id": ")" + id + R"(", "title": )" + std::string(title) + R"(, "chapters": [)" + chapters +
           "]}";
}

// A route that asks its home to be near what `homeNear` says.
std::string homeNearRoute(std::string_view homeNear, const std::string& id = "a") {
    // routeJson ends in "]}", so size() - 1 is the position of the last brace and the new key
    // lands inside the route object, after its chapters.
    std::string json = routeJson(id);
    return json.insert(json.size() - 1, R"(, "homeNear": )" + std::string(homeNear));
}

std::string routesJson(const std::vector<std::string>& routes, int version = 1) {
    std::string joined;
    // The comma goes in front of a route only when one is already there, so an empty list gives
    // "routes": [] and still parses.
    for (const std::string& route : routes)
        joined += (joined.empty() ? "" : ",") + route;
    return R"({"version": )" + std::to_string(version) + R"(, "routes": [)" + joined + "]}";
}

// "loaded", or "file|rule|message" of the one issue thrown.
std::string loadOutcome(const test::ContentDirectory& dir) {
    // Only validation errors become text. A missing file or a JSON shape that cannot be decoded
    // throws another type and passes through, which is why those cases call load directly under
    // EXPECT_THROW.
    try {
        MailRouteContent::load(dir.path());
        return "loaded";
    } catch (const ContentValidationError& error) {
        // An ASSERT macro returns void and would not compile in a function that returns a string,
        // so the check for exactly one issue is an EXPECT.
        EXPECT_EQ(error.issues.size(), 1u);
        const ContentIssue& issue = error.issues.front();
        return issue.file + "|" + issue.rule + "|" + issue.message;
    }
}

// One message covers all the route rules, so the file and rule names can be part of the constant.
// The scene message below stands alone because its file name changes with the scene.
const std::string kRoutesIssue =
    "mail-routes.json|mailRoutes|Mail routes require unique IDs, bilingual titles and chapters, and only "
    "{pet} "
    "and {home} slots in chapter text";
const std::string kSceneMessage =
    "A mail route scene needs a lowercase ID, a size of at most 160x96, 1 to 12 frames of that size in "
    "palette "
    "symbols, a sequence of 1 to 96 frame indices, an interval of 0.1 to 2 seconds, and a pet anchor inside "
    "the "
    "picture";

TEST(MailRouteContent, TheWallMapHoldsSevenRoutesAndTheCountComesFirst) {
    test::ContentDirectory dir;
    std::vector<std::string> routes;
    for (int i = 1; i <= 8; ++i)
        routes.push_back(routeJson("Route-" + std::to_string(i)));  // capital letters break the id rule too
    // The pack breaks three rules at once: eight routes, capital letters in the IDs and version 0.
    // The single count issue shows that the count is judged first and ends the check.
    dir.write("mail-routes.json", routesJson(routes, 0));
    EXPECT_EQ(
        loadOutcome(dir),
        "mail-routes.json|mailRouteCount|The wall map has 7 lines, but the pack contains 8 mail routes");
    // Dropping the eighth route and returning to version 1 leaves the capital letters as the one
    // broken rule.
    routes.pop_back();
    dir.write("mail-routes.json", routesJson(routes));
    EXPECT_EQ(loadOutcome(dir), kRoutesIssue);  // seven pass the count and meet the next rule
}

TEST(MailRouteContent, EveryRouteRuleGivesTheOneRoutesIssue) {
    // The text in what is printed when a case fails. A case with loads set to false must give
    // exactly kRoutesIssue, not just some error.
    struct Case {
        const char* what;
        std::string json;
        bool loads;
    };
    // Apart from the sound packs, a case breaks one rule at a time, so a failure points at that
    // rule. The French text "<{x}" would be refused in English or Chinese, yet the route loads:
    // the slot and "<" rules do not reach a third language. For homeNear, 500 km or no distance
    // loads, while -1 and 20001 are refused.
    const std::array cases{
        Case{"one sound route", routesJson({routeJson("harbour-line")}), true},
        Case{"digits and single hyphens", routesJson({routeJson("route-66-north")}), true},
        Case{"a third language rides along",
             routesJson(
                 {routeJson("a", chapterJson(kTitle, R"({"zh-Hans": "一", "en": "one", "fr": "<{x}"})"))}),
             true},
        Case{"version 0", routesJson({routeJson("a")}, 0), false},
        Case{"no routes", routesJson({}), false},
        Case{"a repeated id", routesJson({routeJson("a"), routeJson("a")}), false},
        Case{"no chapters", routesJson({routeJson("a", "")}), false},
        Case{"a capital letter", routesJson({routeJson("Harbour")}), false},
        Case{"two hyphens in a row", routesJson({routeJson("a--b")}), false},
        Case{"a trailing hyphen", routesJson({routeJson("a-")}), false},
        Case{"a slot in a route title",
             routesJson({routeJson("a", chapterJson(), R"({"zh-Hans": "{pet}", "en": "x"})")}), false},
        Case{"a slot in a chapter title",
             routesJson({routeJson("a", chapterJson(R"({"zh-Hans": "一", "en": "{home}"})"))}), false},
        Case{"{city} in chapter text",
             routesJson({routeJson("a", chapterJson(kTitle, R"({"zh-Hans": "{city}", "en": "x"})"))}), false},
        Case{"a \"<\"",
             routesJson({routeJson("a", chapterJson(kTitle, R"({"zh-Hans": "一", "en": "<b>"})"))}), false},
        Case{"a malformed brace",
             routesJson({routeJson("a", chapterJson(kTitle, R"({"zh-Hans": "一", "en": "{pet"})"))}), false},
        Case{"a title of spaces",
             routesJson({routeJson("a", chapterJson(R"({"zh-Hans": "一", "en": "   "})"))}), false},
        Case{"no English", routesJson({routeJson("a", chapterJson(kTitle, R"({"zh-Hans": "一"})"))}), false},
        Case{"a home near the coast or a desert",
             routesJson({homeNearRoute(R"({"tags": ["coast", "island"]})"),
                         homeNearRoute(R"({"tags": ["desert"], "withinKm": 500})", "b")}),
             true},
        Case{"a home near no tag", routesJson({homeNearRoute(R"({"tags": []})")}), false},
        Case{"a home near a tag of no place", routesJson({homeNearRoute(R"({"tags": ["food"]})")}), false},
        Case{"a home near at a negative distance",
             routesJson({homeNearRoute(R"({"tags": ["coast"], "withinKm": -1})")}), false},
        Case{"a home near beyond the other side of the Earth",
             routesJson({homeNearRoute(R"({"tags": ["coast"], "withinKm": 20001})")}), false},
    };
    // A new directory for each case keeps a file written by one case from being read by the next.
    for (const Case& c : cases) {
        test::ContentDirectory dir;  // no palette: with no scene named it is never read
        dir.write("mail-routes.json", c.json);
        EXPECT_EQ(loadOutcome(dir), c.loads ? "loaded" : kRoutesIssue) << c.what;
    }
    test::ContentDirectory missing;
    EXPECT_THROW(MailRouteContent::load(missing.path()), fs::filesystem_error);  // the file is required
    // The file now exists and is valid JSON but has no routes key, which is a decoding error and
    // not a validation issue.
    missing.write("mail-routes.json", R"({"version": 1})");
    EXPECT_THROW(MailRouteContent::load(missing.path()), DecodingError);
}

// Builds a scene that is valid as long as the arguments are in range: identical frames, a sequence
// that shows frame 0, half a second per step and no pet anchor. scene(4, 2) has one frame with the
// rows "kkkk" and "kkkk".
MailRouteScene scene(std::int64_t width, std::int64_t height, std::size_t frames = 1,
                     std::string symbol = "k") {
    MailRouteScene s;
    s.size = {width, height};
    s.interval = 0.5;
    std::string row;
    // The loop counts symbols, not bytes. Eight times "é" is a row of 16 bytes that must still
    // pass as 8 pixels wide.
    for (std::int64_t x = 0; x < width; ++x)
        row += symbol;
    s.frames.assign(frames, std::vector<std::string>(static_cast<std::size_t>(height), row));
    s.sequence = {0};
    return s;
}

// Limits are tested from both sides where they matter: 2.0 s passes and 2.01 s fails, 12 frames
// pass and 13 fail, 96 sequence entries pass and 97 fail.
TEST(MailRouteScene, SizeFramesSequenceIntervalAndAnchorHaveTheirBounds) {
    // The set holds whole characters as strings, so "é" in its precomposed form is one symbol
    // although it takes two bytes in UTF-8.
    const std::set<std::string> symbols{".", "k", "é"};
    // The scene is taken by value, so a change never touches base and the cases stay independent
    // of their order.
    const auto changed = [](MailRouteScene s, auto change) {
        change(s);
        return s;
    };
    struct Case {
        const char* what;
        MailRouteScene scene;
        bool valid;
    };
    // The base has a single frame, so 0 is the one valid sequence index and {1} is already out of
    // range.
    const MailRouteScene base = scene(8, 4);
    const std::array cases{
        Case{"160 x 96 at 0.1 s", changed(scene(160, 96), [](auto& s) { s.interval = 0.1; }), true},
        Case{"interval 2.0", changed(base, [](auto& s) { s.interval = 2.0; }), true},
        Case{"interval 2.01", changed(base, [](auto& s) { s.interval = 2.01; }), false},
        Case{"interval 0.09", changed(base, [](auto& s) { s.interval = 0.09; }), false},
        Case{"width 161", scene(161, 4), false},
        Case{"height 97", scene(8, 97), false},
        Case{"three size entries", changed(base, [](auto& s) { s.size.push_back(1); }), false},
        Case{"12 frames", scene(8, 4, 12), true},
        Case{"13 frames", scene(8, 4, 13), false},
        Case{"96 sequence entries", changed(base, [](auto& s) { s.sequence.assign(96, 0); }), true},
        Case{"97 sequence entries", changed(base, [](auto& s) { s.sequence.assign(97, 0); }), false},
        Case{"an empty sequence", changed(base, [](auto& s) { s.sequence.clear(); }), false},
        Case{"an index equal to the frame count", changed(base, [](auto& s) { s.sequence = {1}; }), false},
        Case{"a negative index", changed(base, [](auto& s) { s.sequence = {-1}; }), false},
        Case{"pet on the bottom row",
             changed(base,
                     [](auto& s) {
                         // For an 8 x 4 picture this is the far corner: x ends at width - 1, but y
                         // may equal the height. The two coordinates therefore have different
                         // ranges.
                         s.pet = std::vector<std::int64_t>{7, 4};
                     }),
             true},
        Case{"pet y 0",
             changed(base,
                     [](auto& s) {
                         // y 0 is refused although x 0 is a column of the picture, so y must not
                         // be treated as a zero-based row index.
                         s.pet = std::vector<std::int64_t>{0, 0};
                     }),
             false},
        Case{"pet below the picture",
             changed(base,
                     [](auto& s) {
                         // The height is 4, so 5 is the first y past the bottom row.
                         s.pet = std::vector<std::int64_t>{0, 5};
                     }),
             false},
        Case{"pet x equal to width",
             changed(base,
                     [](auto& s) {
                         // Columns run from 0 to 7 here, so x 8 is one past the last.
                         s.pet = std::vector<std::int64_t>{8, 1};
                     }),
             false},
        Case{"a short row", changed(base, [](auto& s) { s.frames[0][2].pop_back(); }), false},
        Case{"a missing row", changed(base, [](auto& s) { s.frames[0].pop_back(); }), false},
        Case{"an unknown symbol", changed(base, [](auto& s) { s.frames[0][1][3] = 'q'; }), false},
        Case{"a combined character is one pixel", scene(8, 4, 1, "e\xCC\x81"), false},  // e + U+0301: not "é"
        Case{"a precomposed one", scene(8, 4, 1, "é"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scene.isValid(symbols), c.valid) << c.what;
}

// Goes through the record's own JSON conversion, so a scene that is written and loaded again also
// tests that reading and writing agree.
std::string sceneJson(const MailRouteScene& s) {
    Json json = s;
    return dumpJson(json);
}

TEST(MailRouteContent, ScenesAreReadOnceInIdOrderAgainstThePaletteKeys) {
    test::ContentDirectory dir;
    // "mm" adds no symbol: only keys of exactly one character count, whatever their colour.
    dir.write("sprites/palette.json", R"({".": null, "k": "#2E2430", "mm": "#8E8491"})");
    // Chapters 1 and 3 of harbour share "dock", chapter 2 names no scene, and hills uses "ridge".
    // That gives three references to two files.
    dir.write("mail-routes.json",
              routesJson({routeJson("harbour", chapterJson(kTitle, kText, "dock") + "," + chapterJson() +
                                                   "," + chapterJson(kTitle, kText, "dock")),
                          routeJson("hills", chapterJson(kTitle, kText, "ridge"))}));
    dir.write("mail-route-scenes/dock.json", sceneJson(scene(4, 2)));
    // The symbol "." has a null colour in the palette and is still allowed in a picture, since the
    // keys decide and not the colours.
    dir.write("mail-route-scenes/ridge.json", sceneJson(scene(4, 2, 1, ".")));
    const MailRouteContent content = MailRouteContent::load(dir.path());
    // The shared scene is stored once, so three references give two entries.
    EXPECT_EQ(content.scenes.size(), 2u);
    // This must be an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(content.scene("harbour", 3), nullptr);
    EXPECT_EQ(*content.scene("harbour", 3), scene(4, 2));
    EXPECT_EQ(content.scene("harbour", 2), nullptr);  // names no scene
    // Chapter numbers start at 1. With three chapters, 0 and 4 are just outside on either side and
    // give null, as does the unknown route ID below.
    EXPECT_EQ(content.scene("harbour", 0), nullptr);
    EXPECT_EQ(content.scene("harbour", 4), nullptr);
    EXPECT_EQ(content.scene("docks", 1), nullptr);

    // "m" is half of the key "mm" and no key of its own, so the row is refused. The dock file is
    // still sound at this point, which is why the issue names ridge.
    dir.write("mail-route-scenes/ridge.json", sceneJson(scene(4, 2, 1, "m")));
    EXPECT_EQ(loadOutcome(dir), "mail-route-scenes/ridge.json|mailRouteScene|" + kSceneMessage);
    // Both scene files are broken from here on, and the load stops at the first. Text that is not
    // JSON counts as a scene issue here, unlike a mail-routes.json that cannot be decoded.
    dir.write("mail-route-scenes/dock.json", "{not json");  // "dock" sorts first and is reported alone
    EXPECT_EQ(loadOutcome(dir), "mail-route-scenes/dock.json|mailRouteScene|" + kSceneMessage);
    // A scene file that is missing gives the same issue as one with broken content, not a
    // filesystem error.
    fs::remove(dir.path() / "mail-route-scenes/dock.json");
    EXPECT_EQ(loadOutcome(dir), "mail-route-scenes/dock.json|mailRouteScene|" + kSceneMessage);

    // An id that is not lower case never names a file, so it cannot reach outside the folder.
    dir.write("mail-routes.json",
              routesJson({routeJson("harbour", chapterJson(kTitle, kText, "../palette"))}));
    EXPECT_EQ(loadOutcome(dir), "mail-route-scenes/../palette.json|mailRouteScene|" + kSceneMessage);

    // Once a chapter names a scene, the palette is required. Its absence throws even though the
    // scene ID in the pack is itself invalid, so the palette is read before the scenes are judged.
    fs::remove(dir.path() / "sprites/palette.json");
    EXPECT_THROW(MailRouteContent::load(dir.path()), fs::filesystem_error);
}

// A delivery record with a fixed date, where the chapter number doubles as the letter ID. As the
// date is the same in all of them, the cases differ by route, number and companion days.
CareState::MailRouteChapter chapter(std::string routeId, std::int64_t number, std::int64_t companionDays) {
    return {std::move(routeId), number, "2026-01-01", number, companionDays};
}

// A route with numbered chapters, no scenes and no condition on the home unless the test sets one
// afterwards. Chapter texts also have a French version, which the titles lack, so a test can tell
// whether all languages of a text are rendered.
MailRouteContent::Route route(std::string id, std::size_t chapters,
                              std::optional<std::string> continent = {}) {
    MailRouteContent::Route r;
    r.id = std::move(id);
    // The title reads r.id because the parameter was moved from on the line before.
    r.title = {{"en", "Route " + r.id}, {"zh-Hans", "邮路"}};
    for (std::size_t i = 1; i <= chapters; ++i)
        r.chapters.push_back(
            {{{"en", "Chapter " + std::to_string(i)}, {"zh-Hans", "第" + std::to_string(i) + "章"}},
             {{"en", "{pet} writes from {home}."}, {"zh-Hans", "{pet}从{home}来信。"}, {"fr", "{pet}"}},
             std::nullopt});
    r.continent = std::move(continent);
    return r;
}

TEST(MailRouteRules, AChapterIsDueEverySevenCompanionDaysAndGapsAreFilledFirst) {
    struct DueCase {
        std::int64_t companionDays;
        std::vector<CareState::MailRouteChapter> delivered;
        bool due;
    };
    // The gap is counted from the highest companion-day count delivered, whatever the route: 18 -
    // 12 = 6 is too early and 19 - 12 = 7 is due. In the last case the older record comes first;
    // counting from it would give 18 - 5 = 13 and wrongly make a chapter due.
    const std::array dueCases{
        DueCase{6, {}, false},
        DueCase{7, {}, true},
        DueCase{18, {chapter("a", 1, 12)}, false},
        DueCase{19, {chapter("a", 1, 12)}, true},
        DueCase{19, {chapter("b", 1, 12), chapter("a", 1, 5)}, true},  // the latest counts, across routes
        DueCase{18, {chapter("a", 1, 5), chapter("b", 1, 12)}, false},
    };
    for (const DueCase& c : dueCases)
        EXPECT_EQ(MailRouteRules::isDue(c.companionDays, c.delivered), c.due) << c.companionDays;

    // Route a needs two chapters and b three, so a set of five records is complete.
    const std::vector<MailRouteContent::Route> routes{route("a", 2), route("b", 3)};
    struct NextCase {
        const char* what;
        std::vector<CareState::MailRouteChapter> delivered;
        const char* routeId;  // nullptr: every route complete
        std::int64_t number;
    };
    // The search goes through the routes in order and takes the lowest chapter number that has no
    // record. With a 1, a 2 and b 2 delivered, a is complete and the gap at b 1 comes before b 3.
    const std::array nextCases{
        NextCase{"nothing delivered", {}, "a", 1},
        NextCase{"the lost chapter 1 comes before 3", {chapter("a", 2, 7)}, "a", 1},
        NextCase{"the next route once one is complete", {chapter("a", 1, 7), chapter("a", 2, 14)}, "b", 1},
        NextCase{
            "a gap in a later route", {chapter("a", 1, 7), chapter("a", 2, 14), chapter("b", 2, 21)}, "b", 1},
        NextCase{"all complete",
                 {chapter("a", 1, 7), chapter("a", 2, 14), chapter("b", 1, 21), chapter("b", 2, 28),
                  chapter("b", 3, 35)},
                 nullptr,
                 0},
    };
    for (const NextCase& c : nextCases) {
        const std::optional<MailRouteRules::NextChapter> next = MailRouteRules::next(routes, c.delivered);
        ASSERT_EQ(next.has_value(), c.routeId != nullptr) << c.what;
        // The assertion above also holds when both sides are empty, as in the complete case, so
        // the optional must be tested before it is read.
        if (next) {
            EXPECT_EQ(next->route->id, c.routeId) << c.what;
            EXPECT_EQ(next->chapter, c.number) << c.what;
        }
    }
}

// Only the status and names are set here; the other fields stay as City::placeholder fills them.
// The names are what a letter prints for {home}.
City city(std::string id, LocalizedText names) {
    City c = City::placeholder(std::move(id));
    c.status = "active";
    c.names = std::move(names);
    return c;
}

// The longitude is the same for all these cities, so their distance depends on latitude alone: 40
// to 44 degrees is about 445 km, and 36.5 to 44 is about 834 km.
City placed(std::string id, double lat, std::vector<std::string> tags = {}) {
    // The ID is copied and not moved because the same call reads it three times, and the order in
    // which arguments are evaluated is not fixed.
    City c = city(id, {{"en", id}, {"zh-Hans", id}});
    c.lat = lat;
    c.lon = -3;
    c.tags = std::move(tags);
    return c;
}

// A route is told where its land is: a harbour on the home's own shore, a desert within the route's
// distance of it (one degree of latitude is 111 km); a night train only where a railway runs (none in
// Cape Verde, none on Tromsø's island); a route without a condition everywhere; and a route already
// begun is told to its end wherever the home is.
TEST(MailRouteRules, ARouteIsToldOnlyToAHomeItFits) {
    CityContent cities;
    // At latitude 15 the island is also more than 3000 km from the dunes, so the desert route
    // drops out by distance and the night train by country.
    City island = placed("island", 15, {"coast", "island"});
    island.countryCode = "CV";
    // Tromsø: Norway has railways, its island none.
    City tromso = placed("q26087", 69.6, {"coast", "island"});
    // With this country code the railway test cannot stop at the country: the city itself has to
    // be ruled out.
    tromso.countryCode = "NO";
    cities.cities = {placed("port", 40, {"coast"}),
                     placed("inland", 40),
                     placed("dunes", 44, {"desert"}),
                     placed("far", 36.5),
                     island,
                     tromso};
    // The modules stay empty because the routes are passed to the rule by hand; the catalog only
    // supplies places and distances.
    const CityCatalog catalog = CityCatalog::build(std::move(cities), {});
    MailRouteContent::Route harbour = route("harbour", 2);
    // A distance of 0 asks for the tag on the home itself. The cases port and inland have the same
    // coordinates, yet inland does not get this route: a coast city 0 km away is not enough.
    harbour.homeNear = MailRouteContent::Route::HomeNear{{"coast", "island"}, 0};
    MailRouteContent::Route desert = route("desert", 2);
    // 500 km lies between the two distances under test, so port at 445 km gets the route and far
    // at 834 km does not.
    desert.homeNear = MailRouteContent::Route::HomeNear{{"desert"}, 500};
    MailRouteContent::Route night = route("night", 2);
    night.railway = true;
    const std::vector<MailRouteContent::Route> routes{harbour, desert, night, route("any", 1)};
    struct Case {
        const char* home;
        std::vector<CareState::MailRouteChapter> delivered;
        std::vector<std::string> told;
    };
    // The expected lists keep the order of routes. A route already begun returns to its own place,
    // which is why harbour stands first for far and is not added at the end.
    const std::array cases{
        Case{"port", {}, {"harbour", "desert", "night", "any"}},               // 445 km from the dunes
        Case{"inland", {}, {"desert", "night", "any"}},                        // no shore of its own
        Case{"far", {}, {"night", "any"}},                                     // 834 km from the dunes
        Case{"dunes", {}, {"desert", "night", "any"}},                         // the desert itself
        Case{"far", {chapter("harbour", 1, 7)}, {"harbour", "night", "any"}},  // begun elsewhere
        Case{"island", {}, {"harbour", "any"}},                                // no railway
        Case{"q26087", {}, {"harbour", "any"}},                                // none on its island
    };
    for (const Case& c : cases) {
        std::vector<std::string> told;
        for (const MailRouteContent::Route& fitting :
             MailRouteRules::routesForHome(routes, catalog.city(c.home), catalog, c.delivered))
            told.push_back(fitting.id);
        EXPECT_EQ(told, c.told) << c.home;
    }
}

// Holds the state that a settlement reads and changes. A test sets the number of companion days,
// settles a date and then looks at both journey and care, which carry over from one settlement to
// the next.
struct SettlementFixture {
    Calendar calendar = Calendar::gregorian("Europe/Lisbon");
    CityCatalog catalog = makeCatalog();
    JourneyState journey;
    CareState care;

    SettlementFixture() {
        journey.seed = 7;
        journey.homeCityId = "lisbon";
        journey.pet = PetID{"pigeon"};
        care.petName = "Momo";
    }
    // Static, because it runs as a member initializer while the fixture is still being built.
    static CityCatalog makeCatalog() {
        CityContent cities;
        cities.cities = {city("lisbon", {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}})};
        CityCatalog::Modules modules;
        // This version must turn up as the storyVersion of the letter.
        modules.mailRoutes.version = 3;
        // Three chapters in all, so the content is used up after 21 companion days. The continent
        // plays no part in which chapter comes next.
        modules.mailRoutes.routes = {route("harbour", 2, "asia"), route("hills", 1)};
        return CityCatalog::build(std::move(cities), std::move(modules));
    }
    void days(int count) {
        // The list is replaced, not extended: days(7) after days(6) leaves 7 entries, not 13.
        care.companionDays.clear();
        for (int i = 0; i < count; ++i)
            care.companionDays.push_back("2026-01-" + std::to_string(10 + i));
    }
    // As the daily mail does: a settled day that does not parse settles no chapter.
    void settle(const std::string& date) {
        if (const std::optional<CalendarDay> day = DayKey::parse(date, calendar))
            CareEngine::settleMailRoute(journey, care, {catalog, *day, calendar, DeliveryTime{9, 30}});
    }
};

TEST(MailRouteSettlement, TheDueChapterBecomesASerialLetterDeliveredTheNextMorning) {
    SettlementFixture f;
    // One day short of the first chapter.
    f.days(6);
    f.settle("2026-03-28");
    EXPECT_TRUE(f.journey.letters.empty());
    EXPECT_FALSE(f.care.mailRouteChapters);  // absent until the first chapter

    f.days(7);
    f.settle("2026-02-30");  // no such day, so no delivery moment: nothing is written
    EXPECT_TRUE(f.journey.letters.empty());
    f.settle("2026-03-28");
    // Stops the test here if no letter came, since the next line takes a reference to the first
    // one.
    ASSERT_EQ(f.journey.letters.size(), 1u);
    const Letter& letter = f.journey.letters[0];
    EXPECT_EQ(letter.id, 1);
    EXPECT_EQ(letter.kind, Letter::Kind::serial);
    EXPECT_EQ(letter.date, "2026-03-28");
    EXPECT_EQ(letter.cityId, "lisbon");
    EXPECT_EQ(letter.pet, PetID{"pigeon"});
    // The clocks go forward in Lisbon in the night of 29 March; 09:30 the day after exists.
    EXPECT_EQ(letter.deliverAt, *f.calendar.date(2026, 3, 29, 9, 30, 0));
    EXPECT_FALSE(letter.read);
    EXPECT_TRUE(letter.enrichmentDone);
    EXPECT_EQ(letter.storyVersion, 3);
    EXPECT_EQ(letter.texts, (LocalizedText{{"en", "Momo writes from Lisbon."},
                                           {"zh-Hans", "Momo从里斯本来信。"},
                                           {"fr", "Momo"}}));  // every language of the chapter, rendered
    // Reads as chapter 1 of 2, written at 7 companion days, followed by the route title and
    // chapter title in their languages.
    EXPECT_EQ(letter.mailRouteSettlement, (MailRouteSettlement{"harbour",
                                                               1,
                                                               2,
                                                               7,
                                                               {{"en", "Route harbour"}, {"zh-Hans", "邮路"}},
                                                               {{"en", "Chapter 1"}, {"zh-Hans", "第1章"}}}));
    // The care record repeats the route, chapter, date and companion days, and its fourth field is
    // the ID of the letter. The seven-day gap is counted from the last field.
    EXPECT_EQ(f.care.mailRouteChapters,
              (std::vector<CareState::MailRouteChapter>{{"harbour", 1, "2026-03-28", 1, 7}}));

    f.settle("2026-03-28");  // the same count again: nothing more is due
    EXPECT_EQ(f.journey.letters.size(), 1u);
    // 13 - 7 = 6 gives nothing; a day later, 14 - 7 = 7 gives chapter 2.
    f.days(13);
    f.settle("2026-04-03");
    EXPECT_EQ(f.journey.letters.size(), 1u);
    f.days(14);
    f.settle("2026-04-04");
    ASSERT_EQ(f.journey.letters.size(), 2u);
    EXPECT_EQ(f.journey.letters[1].mailRouteSettlement->chapter, 2);
    EXPECT_TRUE(f.journey.letters[1].mailRouteSettlement->completesRoute());
    // The harbour route is complete after its second chapter, so the next due letter moves on to
    // the second route.
    f.days(21);
    f.settle("2026-04-11");
    EXPECT_EQ(f.journey.letters.back().mailRouteSettlement->routeId, "hills");
    // Seven more days make a chapter due again, but no route has one left, so the number of
    // letters stays at 3.
    f.days(28);
    f.settle("2026-04-18");
    EXPECT_EQ(f.journey.letters.size(), 3u);  // every route complete
}

TEST(MailRouteSettlement, ALetterTheCareRecordLacksIsAddedBackBeforeTheDueTest) {
    SettlementFixture f;
    // The journey holds a delivered chapter 1 that the care record does not know, as the care
    // record here starts out empty.
    Letter serial;
    serial.id = 4;
    serial.kind = Letter::Kind::serial;
    serial.date = "2026-02-02";
    serial.mailRouteSettlement = MailRouteSettlement{"harbour", 1, 2, 12, {}, {}};
    f.journey.letters.push_back(serial);
    // With the record restored first, 18 - 12 = 6 is too early. If the due test came first, 18
    // days without any record would count as due and chapter 1 would be sent a second time.
    f.days(18);
    f.settle("2026-02-20");
    EXPECT_EQ(f.journey.letters.size(), 1u);  // due only at 12 + 7
    // The restored record takes its date, letter ID and companion days from the letter itself, not
    // from the day of settling.
    EXPECT_EQ(f.care.mailRouteChapters,
              (std::vector<CareState::MailRouteChapter>{{"harbour", 1, "2026-02-02", 4, 12}}));
    f.days(19);
    f.settle("2026-02-21");
    ASSERT_EQ(f.journey.letters.size(), 2u);
    // New IDs follow the highest one in use: 4 + 1, where a count of the letters would give 2.
    EXPECT_EQ(f.journey.letters[1].id, 5);
    EXPECT_EQ(f.journey.letters[1].mailRouteSettlement->chapter, 2);

    f.journey.homeCityId = "atlantis";  // a home the catalog does not know has no name
    // 19 + 7 = 26, so the next chapter is due, and it comes from hills because harbour is
    // complete. A route without a condition is told even to an unknown home.
    f.days(26);
    f.settle("2026-02-28");
    EXPECT_EQ(f.journey.letters.back().texts->at("en"), "Momo writes from .");
}

TEST(MailRouteSettlement, AHomeTheFirstRouteDoesNotFitGetsTheNextThatDoes) {
    SettlementFixture f;
    CityContent cities;
    cities.cities = {placed("lisbon", 38.7)};  // no coast in this catalog
    CityCatalog::Modules modules;
    modules.mailRoutes.routes = {route("harbour", 2), route("hills", 1)};
    // Only the first route gets a condition, and a distance of 0 with no coast tag on the home
    // cannot be met.
    modules.mailRoutes.routes[0].homeNear = MailRouteContent::Route::HomeNear{{"coast"}, 0};
    f.catalog = CityCatalog::build(std::move(cities), std::move(modules));
    f.days(7);
    f.settle("2026-03-28");
    ASSERT_EQ(f.journey.letters.size(), 1u);
    EXPECT_EQ(f.journey.letters[0].mailRouteSettlement->routeId, "hills");
    // By now hills is complete and a chapter is due by the count. Harbour stays out because it
    // neither fits this home nor has been begun.
    f.days(14);
    f.settle("2026-04-04");
    EXPECT_EQ(f.journey.letters.size(), 1u);  // the harbour is never told here
}

TEST(MailRouteRepairs, AFinalChapterRepairsItsRouteOnceDeliveredAndOnlyOnce) {
    JourneyState journey;
    // Adds a letter for chapter number of 2, so number 2 is the final chapter. The letters are
    // added out of ID order on purpose of the checks below, which expect results sorted by ID.
    const auto serial = [&](std::int64_t id, std::string routeId, std::int64_t number, double deliverAt) {
        Letter l;
        l.id = id;
        l.kind = Letter::Kind::serial;
        l.deliverAt = Instant{deliverAt};
        l.mailRouteSettlement = MailRouteSettlement{std::move(routeId), number, 2, 7, {}, {}};
        journey.letters.push_back(std::move(l));
    };
    serial(9, "b", 2, 100);
    serial(3, "a", 2, 100);
    // This letter is delivered before letter 3 but has the higher ID. For route a the ID decides,
    // so letter 3 stands for the repair.
    serial(5, "a", 2, 50);
    serial(2, "a", 1, 10);   // not final
    serial(7, "c", 2, 300);  // not delivered yet
    std::vector<std::int64_t> ids;
    for (const Letter& letter : repairedMailRouteLetters(journey, Instant{200}))
        ids.push_back(letter.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 9}));  // route "a" once, through its lower id
    // Route c is delivered at exactly 300, so a delivery time equal to the given moment already
    // counts.
    const std::vector<MailRouteSettlement> repaired = repairedMailRoutes(journey, Instant{300});
    ASSERT_EQ(repaired.size(), 3u);
    EXPECT_EQ(repaired[1].routeId, "c");  // letter id order: 3, 7, 9
}

TEST(MailRouteMapLines, TheFirstRepairLightsFirstAndTheOthersTheirContinentWhileFree) {
    // Routes b and c want the same line, d names a continent that has none, e names the reserved
    // "first", and a, g and h have no wish.
    const std::vector<MailRouteContent::Route> routes{route("a", 1),          route("b", 1, "asia"),
                                                      route("c", 1, "asia"),  route("d", 1, "atlantis"),
                                                      route("e", 1, "first"), route("f", 1, "south-america"),
                                                      route("g", 1),          route("h", 1)};
    // Makes one completed route per ID. The order of the IDs is the order of the repairs, and that
    // order decides who gets a line first.
    const auto settled = [](std::vector<std::string> ids) {
        std::vector<MailRouteSettlement> out;
        for (std::string& id : ids)
            out.push_back({std::move(id), 1, 1, 7, {}, {}});
        return out;
    };
    using L = MailRouteMapLine;
    struct Case {
        std::vector<std::string> repaired;
        std::vector<L> lines;
    };
    // A repair after the first gets its own continent if that line is free, otherwise the next
    // free one in a fixed order, where Europe and Africa come before Asia. In the long case c
    // finds Asia taken and gets Europe, d gets Africa and e Oceania. Seven lines are then used up
    // by g, so h gets none and the result is shorter than the input.
    const std::array cases{
        Case{{"a", "b"}, {L::first, L::asia}},
        Case{{"b", "a"}, {L::first, L::europe}},  // the first repair lights "first" whatever it prefers
        Case{{"a", "b", "c"}, {L::first, L::asia, L::europe}},
        Case{{"a", "d", "e"}, {L::first, L::europe, L::africa}},  // no such line, and "first" is never free
        Case{{"a", "b", "c", "d", "e", "f", "g", "h"},
             {L::first, L::asia, L::europe, L::africa, L::oceania, L::southAmerica, L::northAmerica}},
        Case{{"a", "gone", "b"},
             {L::first, L::europe, L::asia}},  // a route no longer in the content still lights a line
        Case{{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailRouteMapLines::assigned(settled(c.repaired), routes), c.lines) << c.repaired.size();

    const std::span<const MailRouteMapLines::Cell> first = MailRouteMapLines::pixels(L::first);
    // The order of the cells is compared too. Twelve cells run from left to right as two on, one
    // off, one row lower after every fourth cell; the last two lie outside that run.
    const std::vector<MailRouteMapLines::Cell> expected{{11, 6}, {12, 6}, {14, 6}, {15, 6}, {17, 7},
                                                        {18, 7}, {20, 7}, {21, 7}, {23, 8}, {24, 8},
                                                        {26, 8}, {27, 8}, {8, 4},  {28, 5}};
    // Copied into a vector because std::span has no comparison operator.
    EXPECT_EQ(std::vector<MailRouteMapLines::Cell>(first.begin(), first.end()), expected);
    EXPECT_EQ(MailRouteMapLines::pixels(L::asia).size(), 8u);
    EXPECT_EQ(MailRouteMapLines::paletteSymbol(L::northAmerica), "k");
    // The text form has a hyphen, as in a route's continent; the C++ spelling of the enumerator is
    // not accepted.
    EXPECT_EQ(enumFromText<L>("south-america"), L::southAmerica);
    EXPECT_FALSE(enumFromText<L>("southAmerica"));
}

}  // namespace
}  // namespace roam
