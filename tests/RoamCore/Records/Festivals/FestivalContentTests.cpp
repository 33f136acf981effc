/*
 * Builds small festival files as JSON text, decodes them and compares their findings or query
 * answers, then holds the shipped festival file to the same rules and to known dates. festival()
 * writes one entry, file() wraps entries into a document, parse() decodes it and messages() turns
 * findings into texts compared in order. An unknown scope or hour throws while decoding, but a
 * broken content rule comes back as a finding, so the two are tested differently. The query test
 * goes from a home to its occurrences, then to the festival told at a latitude.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Decoding alone does not apply the content rules: a file with version 0 or a blank name still
// comes back from here, and its faults show up when issues() is called. Malformed values such as
// an unknown scope throw instead.
FestivalContent parse(std::string_view text) {
    return decodeJson<FestivalContent>(parseJson(std::string(text)), JsonPath{});
}

// Gives a city the ID, country and latitude that the festival queries depend on. The default
// latitude of 30 puts it in the northern hemisphere, so a test about the south has to pass a
// negative one.
City city(std::string id, std::string country, double lat = 30) {
    City c = City::placeholder(id);
    c.status = "active";
    c.countryCode = std::move(country);
    c.lat = lat;
    c.names = {{"en", "Home"}, {"zh-Hans", "家"}};
    return c;
}

// A festival as JSON text with the parts a test changes.
std::string festival(std::string_view id, std::string_view extra = "", std::string_view scope = "global",
                     std::string_view dates = R"({"2026": {"start": "2026-02-16", "end": "2026-02-16"}})") {
    // The extra text is pasted straight after the souvenir, so it must begin with a comma, as in ,
    // "hour": "day". The souvenir is derived from the ID: a gets s-a, and two festivals with the
    // same ID therefore share a souvenir too. The default window is a single day, which keeps the
    // rule about later letters out of tests that are not about it.
    return std::string(R"({"id": ")") + std::string(id) + R"(", "scope": ")" + std::string(scope) +
           R"(", "names": {"zh-Hans": "节", "en": "Fest"}, "dates": )" + std::string(dates) +
           R"(, "letter": {"zh-Hans": "{pet}在{home}", "en": "{pet} in {home}"}, )"
           R"("road": {"zh-Hans": "{pet}在{from}和{to}之间", "en": "between {from} and {to}"}, )"
           R"("aboard": [{"zh-Hans": "{pet}去{to}", "en": "aboard for {to}"}], "souvenir": "s-)" +
           std::string(id) + "\"" + std::string(extra) + "}";
}

// Letters of a window's later days, which a festival of more than a day needs.
constexpr std::string_view kLaterDays =
    R"(, "laterLetters": [{"zh-Hans": "{home}", "en": "{home}"}], "laterRoads": [{"zh-Hans": "{to}", "en": "{from}"}])";

// Wraps finished festival texts in a document. The version can be changed because one rule is
// about the version itself.
std::string file(const std::vector<std::string>& festivals, int version = 1) {
    std::string out = R"({"version": )" + std::to_string(version) + R"(, "festivals": [)";
    // The comma goes before each entry but the first, so one festival gives no trailing comma and
    // none gives an empty list.
    for (std::size_t i = 0; i < festivals.size(); ++i)
        out += (i ? ", " : "") + festivals[i];
    return out + "]}";
}

// Leaving out items or cities skips the rules that need those tables, so a test without them may
// name any souvenir or city ID. The file and rule of each finding are checked here, which spares
// the callers from doing so. The order of the findings is kept, and the expected lists depend on
// it.
std::vector<std::string> messages(const FestivalContent& content,
                                  const std::optional<std::map<std::string, Item>>& items = std::nullopt,
                                  const std::optional<std::map<std::string, City>>& cities = std::nullopt) {
    std::vector<std::string> out;
    for (const ContentIssue& issue : content.issues(items, cities)) {
        EXPECT_EQ(issue.file, "festivals.json");
        EXPECT_EQ(issue.rule, "festivals");
        out.push_back(issue.message);
    }
    return out;
}

// The whole list of findings is compared, so a case fails on a missing finding, an extra one or a
// changed order. That is why the texts are valid apart from the point under test, and why
// festivals of several days carry kLaterDays.
TEST(FestivalContent, EachRuleGivesItsFinding) {
    // Some cases show that one finding does not stop the others. In the duplicate case both
    // festivals are called a and share s-a, which gives one finding for the ID and one for the
    // souvenir, and the second festival's decoration is still looked up.
    struct Case {
        std::string name;
        std::string file;
        // An empty list means that the content must pass without a finding.
        std::vector<std::string> expected;
    };
    // In the bad windows case 2025 passes although it ends in 2026, since a window belongs to the
    // year it starts in. 2027 fails because it starts in 2026, 2028 because there is no 30
    // February, and 2029 because it ends before it starts. 1999 and 2101 fall outside the accepted
    // years. Windows include both ends: two that share 5 January overlap, while one that starts on
    // 6 January does not. In the southern pairs case b neither names a back, nor has its scope,
    // nor names a place, hence three findings.
    const std::
        array
            cases{
                Case{"valid", file({festival("spring")}), {}},
                Case{"version", file({festival("spring")}, 0), {"Festival content version must be positive"}},
                Case{"duplicate ids, rules still run for each",
                     file({festival("a"), festival("a", R"(, "decoration": "confetti")")}),
                     {"Festival IDs must be unique", "Each festival has its own souvenir: s-a",
                      "Unknown decoration sprite confetti for a"}},
                Case{"id pattern", file({festival("Spring--fest")}), {"Invalid festival ID: Spring--fest"}},
                Case{
                    "blank name",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "  ", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"zh-Hans": "x", "en": "x"}, "aboard": [{"zh-Hans": "x", "en": "x"}], "souvenir": "s"})"}),
                    {"Festival names need every language: a"}},
                Case{
                    "name with a slot",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "{pet}节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"zh-Hans": "x", "en": "x"}, "aboard": [{"zh-Hans": "x", "en": "x"}], "souvenir": "s"})"}),
                    {"Festival names need every language: a"}},
                Case{"no dates",
                     file({festival("a", "", "global", "{}")}),
                     {"Festival needs dated windows: a"}},
                Case{"bad windows",
                     file({festival("a", kLaterDays, "global",
                                    R"({"1999": {"start": "1999-01-01", "end": "1999-01-02"},
                                "2025": {"start": "2025-12-30", "end": "2026-01-02"},
                                "2027": {"start": "2026-12-30", "end": "2026-12-31"},
                                "2028": {"start": "2028-02-30", "end": "2028-03-01"},
                                "2029": {"start": "2029-03-02", "end": "2029-03-01"},
                                "2101": {"start": "2101-01-01", "end": "2101-01-01"}})")}),
                     {"Invalid 1999 window for a", "Invalid 2027 window for a", "Invalid 2028 window for a",
                      "Invalid 2029 window for a", "Invalid 2101 window for a"}},
                Case{"overlap on the same day",
                     file({festival("a", kLaterDays, "global",
                                    R"({"2025": {"start": "2025-12-30", "end": "2026-01-05"},
                                "2026": {"start": "2026-01-05", "end": "2026-01-06"}})")}),
                     {"Overlapping windows for a: 2025 and 2026"}},
                Case{"next day is no overlap",
                     file({festival("a", kLaterDays, "global",
                                    R"({"2025": {"start": "2025-12-30", "end": "2026-01-05"},
                                "2026": {"start": "2026-01-06", "end": "2026-01-07"}})")}),
                     {}},
                Case{"country",
                     file({festival("a", R"(, "countries": ["CN", "XQ"])")}),
                     {"Unknown country XQ for a"}},
                Case{"home without place",
                     file({festival("a", R"(, "countries": [])", "home")}),
                     {"Home and city festivals name where they are celebrated: a"}},
                Case{"city festival with a souvenir: one finding",
                     file({festival("a", R"(, "cities": ["q1"])", "city")}),
                     {"City festivals are told in travel letters only: a"}},
                Case{
                    "letter slots",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "{friend}", "en": "x"}, "road": {"zh-Hans": "x", "en": "x"}, "aboard": [{"zh-Hans": "x", "en": "x"}], "souvenir": "s"})"}),
                    {"Festival letters need every language and only {pet} and {home}: a"}},
                Case{
                    "road letter slots: {home} is no place on the open road",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"zh-Hans": "{pet}在{home}", "en": "x"}, "aboard": [{"zh-Hans": "x", "en": "x"}], "souvenir": "s"})"}),
                    {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
                Case{
                    "road letter in one language only",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"en": "x"}, "aboard": [{"zh-Hans": "x", "en": "x"}], "souvenir": "s"})"}),
                    {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
                Case{
                    "a letter told aboard with {home}, a place no boat or plane is in", file({R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"zh-Hans": "x", "en": "x"}, "aboard": [{"zh-Hans": "{home}", "en": "x"}], "souvenir": "s"})"}), {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
                Case{
                    "a road letter with none told aboard: its roadside would be told at sea",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "road": {"zh-Hans": "x", "en": "x"}, "souvenir": "s"})"}),
                    {"Festival road letters need one told aboard, for sea and air legs: a"}},
                Case{
                    "letter missing and no souvenir",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "decoration": "nope"})"}),
                    {"Festival letters need every language and only {pet} and {home}: a",
                     "Festival needs a souvenir: a", "Unknown decoration sprite nope for a"}},
                Case{
                    "no road version: the letter is told from the nearer end of the leg",
                    file(
                        {R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "letter": {"zh-Hans": "x", "en": "x"}, "souvenir": "s"})"}),
                    {}},
                Case{"southern pairs",
                     file({festival("a", R"(, "southern": "b")"), festival("b", "", "home")}),
                     {"Southern festivals must pair with each other: a and b",
                      "Southern pairs share a scope: a",
                      "Home and city festivals name where they are celebrated: b"}},
                Case{"a festival may be its own southern partner",
                     file({festival("a", R"(, "southern": "a")")}),
                     {}},
            };
    // The case name is added to the failure message, since the loop gives the same line for each
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(messages(parse(c.file)), c.expected) << c.name;
}

// Letters fall into two kinds. Those told at a place may use {pet} and {home}; those told on the
// way, including the ones for boats and planes, may use {pet}, {from} and {to}. Each further list
// is held to the slots and languages of its kind.
TEST(FestivalContent, FurtherLettersKeepTheSlotsOfTheirKind) {
    struct Case {
        std::string name;
        // Pasted into the festival text by festival(), so it starts with a comma.
        std::string extra;
        std::vector<std::string> expected;
    };
    // In the last case the message appears twice: the empty list of q1 gives one finding and the
    // {friend} slot of q2 gives another. The messages name the festival and not the city, so the
    // two read the same. No city table is passed, so q1 and q2 are not looked up.
    const std::array cases{
        Case{
            "further letters, road letters and a city's own",
            R"(, "letters": [{"zh-Hans": "{pet}", "en": "{home}"}], "roads": [{"zh-Hans": "{to}", "en": "{from}"}], "cityLetters": {"q1": [{"zh-Hans": "{home}", "en": "{home}"}]})",
            {}},
        Case{"a further letter with a road slot",
             R"(, "letters": [{"zh-Hans": "x", "en": "x"}, {"zh-Hans": "{to}", "en": "x"}])",
             {"Festival letters need every language and only {pet} and {home}: a"}},
        Case{"a letter of a boat with {home}",
             R"(, "aboardBoat": [{"zh-Hans": "{home}", "en": "x"}])",
             {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
        Case{"a letter of a plane in one language",
             R"(, "aboardPlane": [{"en": "x"}])",
             {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
        Case{"a further road letter in one language",
             R"(, "roads": [{"en": "x"}])",
             {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
        Case{"a city's letters: none, or one with {friend}",
             R"(, "cityLetters": {"q1": [], "q2": [{"zh-Hans": "{friend}", "en": "x"}]})",
             {"Festival letters need every language and only {pet} and {home}: a",
              "Festival letters need every language and only {pet} and {home}: a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages(parse(file({festival("a", c.extra)}))), c.expected) << c.name;
    // A city festival is told in travel letters only, its own city's letters no more than any other.
    const std::string city =
        R"({"id": "c", "scope": "city", "cities": ["q1"], "names": {"zh-Hans": "节", "en": "C"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "cityLetters": {"q1": [{"zh-Hans": "x", "en": "x"}]}})";
    // The entry has no letter, road or souvenir, so the city letters alone cause the finding.
    EXPECT_EQ(messages(parse(file({city}))),
              std::vector<std::string>{"City festivals are told in travel letters only: c"});
    // A city's letters name a city of the table.
    const std::map<std::string, City> cities{{"q1", City::placeholder("q1")}};
    // Items stay absent, because an item table would bring in the souvenir rules and add findings
    // of its own.
    EXPECT_EQ(
        messages(parse(file({festival("a", R"(, "cityLetters": {"q7": [{"zh-Hans": "x", "en": "x"}]})")})),
                 std::nullopt, cities),
        std::vector<std::string>{"Unknown city q7 for a"});
}

// A first-day letter would be wrong on the second or third day, so a window of more than one day
// needs letters for its later days. A festival with a road letter needs them for the way as well.
TEST(FestivalContent, AFestivalThatLastsDaysHasLettersOfItsLaterDays) {
    const std::string later = R"(, "laterLetters": [{"zh-Hans": "{home}", "en": "{home}"}])";
    const std::string laterRoads = R"(, "laterRoads": [{"zh-Hans": "{to}", "en": "{from}"}])";
    // Both ends count, so 16 to 18 February is three days.
    const std::string threeDays = R"({"2026": {"start": "2026-02-16", "end": "2026-02-18"}})";
    // One message covers both lists. A festival that lacks later letters and later road letters
    // gets it once, and so does one that lacks only the road letters.
    const std::string missing = "Festivals that last more than a day need letters of their later days: a";
    // Sets the long window and leaves the rest of the festival valid, so the outcome depends on
    // the extra text alone.
    const auto days = [&](std::string_view extra) { return festival("a", extra, "global", threeDays); };
    struct Case {
        std::string name;
        std::string festival;
        std::vector<std::string> expected;
    };
    // The two slot cases use the default window of one day. Later letters are not required there,
    // yet they are still checked when present, so the slot finding comes alone.
    const std::array cases{
        Case{"midnight, three days, no later letters", days(R"(, "hour": "midnight")"), {missing}},
        Case{"midnight, later letters but none for the way",
             days(R"(, "hour": "midnight")" + later),
             {missing}},
        Case{"midnight with both", days(R"(, "hour": "midnight")" + later + laterRoads), {}},
        Case{"midnight, one day", festival("a", R"(, "hour": "midnight")"), {}},
        // Easter Monday's letter hunts for no Sunday eggs, whatever hour the first day's scene tells.
        Case{"the day, three days, no later letters", days(R"(, "hour": "day")"), {missing}},
        Case{"the evening, three days, no later letters", days(R"(, "hour": "evening")"), {missing}},
        Case{"no hour, three days", days(""), {missing}},
        Case{"the evening with both", days(R"(, "hour": "evening")" + later + laterRoads), {}},
        Case{"no road letter: later letters of a city are enough",
             R"({"id": "a", "scope": "global", "names": {"zh-Hans": "节", "en": "A"}, "dates": )" +
                 threeDays + R"(, "letter": {"zh-Hans": "x", "en": "x"}, "souvenir": "s")" + later + "}",
             {}},
        Case{"a later letter with a road slot",
             festival("a", R"(, "hour": "day", "laterLetters": [{"zh-Hans": "{to}", "en": "x"}])"),
             {"Festival letters need every language and only {pet} and {home}: a"}},
        Case{"a later letter of the way with {home}",
             festival("a", R"(, "hour": "day", "laterRoads": [{"zh-Hans": "{home}", "en": "x"}])"),
             {"Festival road letters need every language and only {pet}, {from} and {to}: a"}},
        Case{
            "a city festival has no hour",
            R"({"id": "a", "scope": "city", "cities": ["q1"], "names": {"zh-Hans": "节", "en": "C"}, "dates": {"2026": {"start": "2026-01-01", "end": "2026-01-01"}}, "hour": "day"})",
            {"City festivals are told in travel letters only: a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messages(parse(file({c.festival}))), c.expected) << c.name;
    // A festival of one day is told in its southern partner's longer windows too.
    const std::string pair =
        file({festival("a", R"(, "southern": "b")"),
              festival("b", R"(, "southern": "a")" + later + laterRoads, "global", threeDays)});
    // Only a is reported. Its own window is one day, but its southern partner b lasts three, and a
    // is told in b's window on the other side of the equator. b carries both lists of later
    // letters and passes.
    EXPECT_EQ(messages(parse(pair)), std::vector<std::string>{missing});
    // A known hour has to arrive as its enum value; the rule cases above would not notice if two
    // hours were mixed up.
    EXPECT_EQ(parse(file({festival("a", R"(, "hour": "evening")")})).festivals[0].hour,
              FestivalContent::Festival::Hour::evening);
    // An unknown hour stops the decoding, so no finding is ever produced for it.
    EXPECT_THROW(parse(file({festival("a", R"(, "hour": "dusk")")})), std::exception);
}

// The tables are optional arguments, and the same content is checked with and without them to show
// which findings depend on them.
TEST(FestivalContent, ItemAndCityRulesRunOnlyWithTheirArguments) {
    // The content names one city that the table below lacks, q9, and two souvenirs, s-a and s-b,
    // derived from the festival IDs.
    const FestivalContent content =
        parse(file({festival("a", R"(, "cities": ["q1", "q9"])", "home"), festival("b")}));
    // Without the tables neither q9 nor the souvenirs can be looked up, so nothing is reported.
    EXPECT_TRUE(messages(content).empty());

    // This one satisfies the souvenir rule for festival a. The next two are copies of it, so each
    // differs just in the fields set on it.
    Item souvenir;
    souvenir.id = "s-a";
    souvenir.kind = "souvenir";
    souvenir.source = "festival";
    Item wrongSource = souvenir;
    wrongSource.id = "s-b";
    wrongSource.source = "box";
    // Copied from the correct souvenir and not from wrongSource, so that its kind and source pass
    // and the lack of a festival is its one finding.
    Item orphan = souvenir;
    orphan.id = "s-z";
    const std::map<std::string, Item> items{{"s-a", souvenir}, {"s-b", wrongSource}, {"s-z", orphan}};
    const std::map<std::string, City> cities{{"q1", city("q1", "CN")}};
    // The city finding comes before those about items, and the item that a festival names comes
    // before the orphan. s-a and q1 raise nothing.
    EXPECT_EQ(messages(content, items, cities),
              (std::vector<std::string>{"Unknown city q9 for a",
                                        "Festival souvenirs must be souvenirs with source festival: s-b",
                                        "Festival souvenir belongs to no festival: s-z"}));
}

// Two steps are tested apart. occurrences() picks the windows due for a home, and keptAt() picks
// which festival of a pair is told where the letter is written. The two can differ when a pet
// travels across the equator.
TEST(FestivalContent, QueriesFollowTheHomeAndTheHemisphere) {
    // The order in the file is deliberately not the order of the dates, so sorting shows. lanterns
    // also has a window under the key x, which is no year, and bare has no decoration. fair is
    // celebrated in city q1 and has a window from 19 September to 4 October.
    const FestivalContent content = parse(file({
        festival("summer", R"(, "southern": "winter", "decoration": "sun")", "global",
                 R"({"2026": {"start": "2026-06-20", "end": "2026-06-22"}})"),
        festival("winter", R"(, "southern": "summer", "decoration": "snowflake")", "global",
                 R"({"2026": {"start": "2026-12-21", "end": "2026-12-23"}})"),
        festival(
            "lanterns", R"(, "countries": ["CN"], "decoration": "lanterns")", "home",
            R"({"2026": {"start": "2026-06-21", "end": "2026-06-21"}, "x": {"start": "2026-01-01", "end": "2026-01-01"}})"),
        festival("bare", R"(, "countries": ["CN"])", "home",
                 R"({"2026": {"start": "2026-06-19", "end": "2026-06-25"}})"),
        R"({"id": "fair", "scope": "city", "names": {"zh-Hans": "集", "en": "Fair"}, "cities": ["q1"], "dates": {"2026": {"start": "2026-09-19", "end": "2026-10-04"}}})",
    }));
    const City shanghai = city("q8686", "CN", 31.2);
    const City sydney = city("q3130", "AU", -33.9);
    // Latitude 0 tests the boundary itself, and a country other than CN keeps the two home
    // festivals out of the result.
    const City quito = city("q2900", "EC", 0);

    // Joins ID and start date, because a southern home gets the same IDs with their windows
    // swapped and the ID alone would not show it.
    const auto told = [&](const City& home) {
        std::vector<std::string> out;
        for (const FestivalContent::Occurrence& o : content.occurrences(home))
            out.push_back(o.festivalId + "@" + o.window.start);
        return out;
    };
    // The list is sorted by start date: bare is fourth in the file but starts on 19 June and comes
    // first. The window of lanterns under the key x is left out, or 1 January would lead the list.
    EXPECT_EQ(told(shanghai), (std::vector<std::string>{"bare@2026-06-19", "summer@2026-06-20",
                                                        "lanterns@2026-06-21", "winter@2026-12-21"}));
    // South of the equator each of the pair takes its partner's window, so winter starts on 20
    // June and summer on 21 December. The home festivals of CN do not appear.
    EXPECT_EQ(told(sydney), (std::vector<std::string>{"winter@2026-06-20", "summer@2026-12-21"}));
    // The equator counts as northern, so both keep their own windows.
    EXPECT_EQ(told(quito), (std::vector<std::string>{"summer@2026-06-20", "winter@2026-12-21"}));

    // The home says which window is due; the latitude of the letter's place says which of a pair is told.
    const auto kept = [&](const City& home, std::size_t index, double latitude) {
        // The index refers to the sorted list that told() shows, so a change to the festivals
        // above can shift what the expectations below mean.
        const FestivalContent::Festival* festival =
            content.keptAt(content.occurrences(home)[index], latitude);
        return festival ? festival->id : std::string("none");
    };
    // For Shanghai index 1 is the window of 20 June under summer and index 2 is lanterns. For
    // Sydney index 0 is the June window under winter and index 1 the December window under summer.
    EXPECT_EQ(kept(shanghai, 1, 31.2), "summer");   // June, in the north
    EXPECT_EQ(kept(shanghai, 1, -33.9), "winter");  // June, a northern pet in Sydney
    EXPECT_EQ(kept(sydney, 0, -33.9), "winter");
    EXPECT_EQ(kept(sydney, 0, 31.2), "summer");  // June, a southern pet in Shanghai
    EXPECT_EQ(kept(sydney, 1, 0), "winter");     // December on the equator, which keeps the northern one
    // The same December occurrence as in the line before: half a degree south of the equator is
    // enough to change the answer from winter to summer.
    EXPECT_EQ(kept(sydney, 1, -0.5), "summer");
    EXPECT_EQ(kept(shanghai, 2, -33.9), "lanterns");  // no partner: told as it is
    // An occurrence whose festival ID is not in the content gives a null pointer and does not
    // throw.
    EXPECT_EQ(content.keptAt({"nope", 2026, {"2026-06-21", "2026-06-21"}}, 10), nullptr);

    // The earliest-starting window with a decoration wins; one without a decoration is passed over.
    EXPECT_EQ(content.decoration("2026-06-21", shanghai), "sun");
    // On 21 June the window of 20 to 22 June is open in Sydney too, but there it belongs to
    // winter, so its snowflake is shown in place of the sun.
    EXPECT_EQ(content.decoration("2026-06-21", sydney), "snowflake");
    // By 24 June just bare is still open in Shanghai, until the 25th. It has no decoration, so
    // there is none to show.
    EXPECT_EQ(content.decoration("2026-06-24", shanghai), std::nullopt);

    const FestivalContent::Festival& fair = *content.find("fair");
    // A city festival goes by the city ID. The country DE is nowhere in the entry and makes no
    // difference, as q1 and q2 show.
    EXPECT_TRUE(fair.celebrates(city("q1", "DE")));
    EXPECT_FALSE(fair.celebrates(city("q2", "DE")));
    // The first and the last day both belong to the window, and the day after the last gives no
    // year.
    EXPECT_EQ(fair.year("2026-09-19"), 2026);
    EXPECT_EQ(fair.year("2026-10-04"), 2026);
    EXPECT_EQ(fair.year("2026-10-05"), std::nullopt);
    // The year is given when both the city and the day fit. On the same day q2 gets none, although
    // the window is open.
    EXPECT_EQ(content.cityFestivalYear("fair", city("q1", "DE"), "2026-09-30"), 2026);
    EXPECT_EQ(content.cityFestivalYear("fair", city("q2", "DE"), "2026-09-30"), std::nullopt);
    EXPECT_EQ(content.find("nope"), nullptr);
}

// The scope is an enum, so a wrong word fails in parse() and never reaches the rules behind
// issues().
TEST(FestivalContent, AScopeOutsideTheThreeFailsToDecode) {
    EXPECT_THROW(parse(file({festival("a", "", "planet")})), DecodingError);
}

// The static is filled on the first call and kept until the program ends, so the returned
// reference and pointers into it stay valid for the tests that use them. If reading throws, the
// static stays unset and the next call tries again.
const FestivalContent& shipped() {
    static const FestivalContent content =
        readContentJson<FestivalContent>(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content/festivals.json");
    return content;
}

// Both tables are passed, so the rules for souvenirs and city IDs run as well as those on the
// festivals alone.
TEST(ShippedFestivals, PassEveryRuleWithTheItemsAndCities) {
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    std::map<std::string, Item> items;
    // emplace keeps the first entry when an ID occurs twice, so this map would not reveal
    // duplicates.
    for (const Item& item : catalog.items().all())
        items.emplace(item.id, item);
    std::map<std::string, City> cities;
    for (const City& c : catalog.all())
        cities.emplace(c.id, c);
    // Each finding becomes a failure of its own, so one run lists them all.
    for (const ContentIssue& issue : catalog.festivals().issues(items, cities))
        ADD_FAILURE() << describe(issue);
    // A file with no festivals would have nothing to report and pass the loop above; the lower
    // bound catches that.
    EXPECT_GE(catalog.festivals().festivals.size(), 20u);
}

TEST(ShippedFestivals, EveryRoadLetterHasLettersOfABoatAndOfAPlane) {
    // A reader two years at sea hears a festival's letters told aboard in turn: each kind of leg has one
    // of its own beside those told on either, and says which it is.
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    for (const FestivalContent::Festival& festival : catalog.festivals().festivals) {
        // Without a road letter there is nothing told on the way, so such a festival needs no
        // letters for boats or planes.
        if (!festival.road)
            continue;
        // The lists are dereferenced below, so their absence has to end the test here, which
        // EXPECT would not do.
        ASSERT_TRUE(festival.aboard && festival.aboardBoat && festival.aboardPlane) << festival.id;
        // Letters told on either kind of leg count towards both sums: one of those and one for
        // boats make the two needed at sea.
        EXPECT_GE(festival.aboard->size() + festival.aboardBoat->size(), 2u) << festival.id;
        EXPECT_GE(festival.aboard->size() + festival.aboardPlane->size(), 2u) << festival.id;
        // The search is for a substring in lower case: steamboat would count, a text with just
        // Boat would not. A missing language makes at() throw, which also fails the test.
        for (const LocalizedText& text : *festival.aboardBoat) {
            EXPECT_NE(text.at("en").find("boat"), std::string::npos) << festival.id;
            EXPECT_NE(text.at("zh-Hans").find("船"), std::string::npos) << festival.id;
        }
        for (const LocalizedText& text : *festival.aboardPlane) {
            EXPECT_NE(text.at("en").find("plane"), std::string::npos) << festival.id;
            EXPECT_NE(text.at("zh-Hans").find("飞机"), std::string::npos) << festival.id;
        }
    }
}

TEST(ShippedFestivals, LettersToldAboardMakeNoClaimsAboutTheWeather) {
    // A boat or a plane can be anywhere, in any season: on the way to Honolulu an Easter egg is not
    // wrapped in a scarf. English words are matched whole; Chinese ones as they stand.
    const std::set<std::string> english{"scarf", "coat",   "cold",     "chilly", "warm",  "warmth",
                                        "snow",  "rain",   "sunshine", "heat",   "sweat", "frost",
                                        "icy",   "shiver", "freezing", "breeze", "humid", "mittens"};
    // These are searched as substrings because Chinese has no spaces to split on. A single
    // character such as 冷 therefore hits any word that contains it, so a new entry must be chosen
    // with longer words in mind.
    const std::array chinese{"围巾", "外套", "冷", "暖", "下雪", "雪花",
                             "下雨", "阳光", "暑", "寒", "晒",   "微风"};
    const CityCatalog catalog = CityCatalog::load(fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // The inner loop holds pointers to the three optional lists, which avoids copying them. One
    // star gives the optional, two give the list in it.
    for (const FestivalContent::Festival& festival : catalog.festivals().festivals)
        for (const auto* told : {&festival.aboard, &festival.aboardBoat, &festival.aboardPlane}) {
            if (!*told)
                continue;
            for (const LocalizedText& text : **told) {
                std::string word;
                // The added space closes the last word. Without it a text that ends in cold, with
                // no full stop, would leave that word unchecked.
                for (const char c : text.at("en") + " ") {
                    // The cast is needed because the letters are UTF-8 and a byte above 127 can be
                    // a negative char, for which isalpha and tolower are undefined.
                    if (std::isalpha(static_cast<unsigned char>(c))) {
                        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                        continue;
                    }
                    // Any character that is not a letter ends a word, so "It's cold." gives it, s
                    // and cold. Two such characters in a row leave an empty word, which is not in
                    // the set. Whole words are compared, so warmer does not match warm.
                    EXPECT_FALSE(english.contains(word))
                        << festival.id << " \"" << word << "\": " << text.at("en");
                    // Clearing has to come after the check and on each separator, or the next word
                    // would be joined to this one.
                    word.clear();
                }
                for (const char* found : chinese)
                    EXPECT_EQ(text.at("zh-Hans").find(found), std::string::npos)
                        << festival.id << " " << found << ": " << text.at("zh-Hans");
            }
        }
}

// Two tables with different strictness. The first asks that a window hold a known day, which
// allows for festivals that open earlier; the second fixes the day on which the window opens.
TEST(ShippedFestivals, DatesMatchPublishedCalendars) {
    struct Known {
        std::string_view festival;
        std::string_view year;
        std::string_view day;  // a day the published calendars give; the window must hold it
    };
    // Spring Festival 2027 and 2030 are where an astronomical calendar is a day late (7 Feb, 2 Feb).
    constexpr std::array known{
        Known{"spring-festival", "2024", "2024-02-10"}, Known{"spring-festival", "2025", "2025-01-29"},
        Known{"spring-festival", "2027", "2027-02-06"}, Known{"spring-festival", "2030", "2030-02-03"},
        Known{"mid-autumn", "2023", "2023-09-29"},      Known{"mid-autumn", "2024", "2024-09-17"},
        Known{"mid-autumn", "2025", "2025-10-06"},      Known{"diwali", "2023", "2023-11-12"},
        Known{"diwali", "2024", "2024-10-31"},          Known{"diwali", "2025", "2025-10-20"},
        Known{"diwali", "2028", "2028-10-17"},          Known{"easter", "2025", "2025-04-20"},
        Known{"easter", "2027", "2027-03-28"},          Known{"hanukkah", "2024", "2024-12-26"},
        Known{"eid-al-fitr", "2024", "2024-04-10"},     Known{"thanksgiving", "2026", "2026-11-26"},
        Known{"dragon-boat", "2025", "2025-05-31"},     Known{"lantern-festival", "2026", "2026-03-03"},
        Known{"losar", "2022", "2022-03-03"},           Known{"losar", "2025", "2025-02-28"},
        Known{"dashain", "2023", "2023-10-24"},         Known{"dashain", "2025", "2025-10-02"},
        Known{"tsagaan-sar", "2022", "2022-02-02"},     Known{"tsagaan-sar", "2025", "2025-03-01"},
    };
    // The assertions stop the test before a missing festival or year is dereferenced. A wrong
    // window is merely recorded, and the loop goes on to the next entry.
    for (const Known& k : known) {
        const FestivalContent::Festival* festival = shipped().find(k.festival);
        ASSERT_NE(festival, nullptr) << k.festival;
        const auto window = festival->dates.find(std::string(k.year));
        ASSERT_NE(window, festival->dates.end()) << k.festival << " " << k.year;
        // Both ends of the window count, so a known day may be its first or its last. The message
        // prints the window to show how far off it is.
        EXPECT_TRUE(window->second.contains(k.day))
            << k.festival << " " << k.year << ": " << window->second.start << ".." << window->second.end;
    }
    // A letter that speaks of the day or the night itself is dated on the festival, never on the eve:
    // the window opens on the festival's first day, exactly (a day late would be as wrong).
    struct Opening {
        std::string_view festival;
        std::string_view year;
        std::string_view start;
    };
    constexpr std::array openings{
        Opening{"spring-festival", "2027", "2027-02-06"}, Opening{"spring-festival", "2030", "2030-02-03"},
        Opening{"mid-autumn", "2026", "2026-09-25"},      Opening{"new-year", "2026", "2026-01-01"},
        Opening{"summer-solstice", "2025", "2025-06-21"}, Opening{"dragon-boat", "2026", "2026-06-19"},
        Opening{"easter", "2025", "2025-04-20"},          Opening{"halloween", "2026", "2026-10-31"},
        Opening{"losar", "2022", "2022-03-03"},           Opening{"dashain", "2023", "2023-10-24"},
    };
    // An exact comparison of the start: a window that opens a day early would still hold the known
    // day and pass the table above. A year without a window makes at() throw.
    for (const Opening& o : openings)
        EXPECT_EQ(shipped().find(o.festival)->dates.at(std::string(o.year)).start, o.start)
            << o.festival << " " << o.year;
}

// The full range is 2000 to 2100 with both ends, which makes 101 windows. The festivals with gaps
// are handled first, each with its own count, and continue keeps them from the general check at
// the end.
TEST(ShippedFestivals, CoverEveryYearOfTheCentury) {
    for (const FestivalContent::Festival& festival : shipped().festivals) {
        // Any ID that begins with eid- is passed over here, so a new festival named that way would
        // not be counted either.
        if (festival.id == "oktoberfest" || festival.id.starts_with("eid-"))
            continue;  // cancelled years; two Islamic dates in one year keep the first
        if (festival.id == "losar") {
            // 2057 is left out: the dates the calendar was checked on leave its leap month a month apart.
            EXPECT_EQ(festival.dates.size(), 100u);
            // One year missing from 101 leaves the 100 counted above; naming it makes sure that
            // the gap is not in some other year.
            EXPECT_FALSE(festival.dates.contains("2057"));
            continue;
        }
        if (festival.id == "tsagaan-sar") {
            // Five years are left out: the dates the calendar was checked on leave their leap month open.
            EXPECT_EQ(festival.dates.size(), 96u);
            // Five years missing from 101 leave 96, and each of the five is named so that no other
            // gap can take its place.
            for (const char* year : {"2006", "2033", "2052", "2071", "2098"})
                EXPECT_FALSE(festival.dates.contains(year)) << year;
            continue;
        }
        if (festival.id == "matariki") {
            // A public holiday since 2022, on the dates its act sets up to 2052 and no further.
            EXPECT_EQ(festival.dates.size(), 31u);
            // 2022 to 2052 with both ends is 31 years. The first and last must be there and their
            // neighbours on either side must not, so a range shifted by a year fails although its
            // count is right.
            EXPECT_TRUE(festival.dates.contains("2022") && festival.dates.contains("2052"));
            EXPECT_FALSE(festival.dates.contains("2021") || festival.dates.contains("2053"));
            continue;
        }
        // The count finds a gap and the two end years find a shifted range. A year beyond the
        // ends, such as 2101, is refused by the window rule that the shipped file is also checked
        // against.
        EXPECT_EQ(festival.dates.size(), 101u) << festival.id;
        EXPECT_TRUE(festival.dates.contains("2000") && festival.dates.contains("2100")) << festival.id;
    }
}

}  // namespace
}  // namespace roam
