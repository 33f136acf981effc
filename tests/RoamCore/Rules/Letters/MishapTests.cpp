/*
 * Checks how mishap entries are loaded from JSON and how a letter is given one. The loading tests
 * write a small pack to a temporary directory and compare the single message that comes back. The
 * choice tests use a fixture with a fixed seed, so that the draws, and with them the expected IDs,
 * are the same on each run. Earlier mishaps are read from the letters in the journey, so a test
 * first adds those and then asks for the choice.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Records/Letters/MishapContent.hpp"
#include "RoamCore/Rules/Letters/MishapRules.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// The texts are pasted between quotes as they are, so a special character must arrive already
// escaped for JSON: "\\n" in a case reaches the parser as \n and becomes a line break there.
std::string entryJson(const std::string& id, const std::string& en = "A gust took my map.",
                      const std::string& zh = "风把地图吹走了。") {
    return R"({"id": ")" + id + R"(", "texts": {"zh-Hans": ")" + zh + R"(", "en": ")" + en + R"("}})";
}

// Eight sound entries "m1" … "m8", with `last` in place of the eighth when given.
std::string fileJson(int version = 1, std::size_t count = 8, const std::string& last = "") {
    std::string entries;
    for (std::size_t i = 1; i <= count; ++i) {
        // The replacement takes the last position, so entryJson("m1") with a count of 8 gives m1
        // to m7 and then m1 again, which is eight entries with one ID repeated.
        const std::string entry = (i == count && !last.empty()) ? last : entryJson("m" + std::to_string(i));
        entries += (entries.empty() ? "" : ",") + entry;
    }
    return R"({"version": )" + std::to_string(version) + R"(, "mishaps": [)" + entries + "]}";
}

// The message of the one issue the load threw, "loaded" or "absent".
std::string loadOutcome(const std::string& json) {
    test::ContentDirectory dir;
    dir.write("mishaps.json", json);
    try {
        return MishapContent::load(dir.path()) ? "loaded" : "absent";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        // File and rule are the same for all mishap issues, so they are checked here and the cases
        // compare just the message.
        EXPECT_EQ(error.issues.front().file, "mishaps.json");
        EXPECT_EQ(error.issues.front().rule, "mishaps");
        return error.issues.front().message;
    }
}

TEST(MishapContent, LoadsEightSoundEntriesAndRefusesEveryBrokenRule) {
    const std::string broken =
        "Mishaps need at least 8 entries with unique IDs and one-paragraph, slot-free text in both languages";
    struct Case {
        const char* what;
        std::string json;
        std::string outcome;
    };
    // The pack with version 2 and only three entries breaks two rules but reports the version
    // alone, so the version is judged before the entries. Seven entries fail and eight pass, which
    // fixes the lower limit.
    const std::array cases{
        Case{"eight entries", fileJson(), "loaded"},
        Case{"seven entries", fileJson(1, 7), broken},
        Case{"a repeated id", fileJson(1, 8, entryJson("m1")), broken},
        Case{"an empty id", fileJson(1, 8, entryJson("")), broken},
        Case{"a slot", fileJson(1, 8, entryJson("m8", "Lost in {city}.")), broken},
        Case{"a lone brace", fileJson(1, 8, entryJson("m8", "Lost }here.")), broken},
        Case{"a line break", fileJson(1, 8, entryJson("m8", "Lost.\\nFound.")), broken},
        Case{"a line separator", fileJson(1, 8, entryJson("m8", "Lost.\u2028Found.")), broken},
        Case{"only spaces", fileJson(1, 8, entryJson("m8", "en", "  \\t ")), broken},
        Case{"no English", fileJson(1, 8, R"({"id": "m8", "texts": {"zh-Hans": "丢了。"}})"), broken},
        Case{"version 2", fileJson(2), "Unsupported mishaps version"},
        Case{"version 2 and too few", fileJson(2, 3), "Unsupported mishaps version"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadOutcome(c.json), c.outcome) << c.what;
}

TEST(MishapContent, AMissingFileIsNoContentAndBadJsonPassesItsError) {
    test::ContentDirectory dir;
    // Unlike the mail routes file, this one may be missing: the result is an empty optional and no
    // error.
    EXPECT_FALSE(MishapContent::load(dir.path()));
    dir.write("mishaps.json", R"({"version": 1})");
    EXPECT_THROW(MishapContent::load(dir.path()), DecodingError);
}

// Journey, calendar and content for one choice. The content is optional, as the loader returns it,
// so a test can also take it away.
struct MishapFixture {
    Calendar calendar = Calendar::gregorian("Europe/Berlin");
    JourneyState journey;
    std::optional<MishapContent> content = MishapContent{};

    MishapFixture() {
        // The expected IDs in these tests hold for this seed; another one would let other letters
        // through.
        journey.seed = 7;
        journey.startDate = "2026-06-01";
        for (int i = 8; i >= 1; --i)  // file order is not id order: the choice sorts
            content->mishaps.push_back({"m" + std::to_string(i), {{"en", "Oops."}, {"zh-Hans", "哎呀。"}}});
    }
    // Only builds the letter. The one being chosen for is not added to the journey, so it never
    // counts as its own predecessor.
    static Letter letter(std::int64_t id, std::string date) {
        Letter l;
        l.id = id;
        l.kind = Letter::Kind::daily;
        l.date = std::move(date);
        return l;
    }
    // Puts a letter with a mishap into the journey, where the choice finds both the day of the
    // last telling and the entries already used.
    void told(std::int64_t id, std::string date, std::string mishapId) {
        Letter l = letter(id, std::move(date));
        l.mishap = LetterMishap{std::move(mishapId), {}};
        journey.letters.push_back(std::move(l));
    }
    // Gives "-" when no mishap is chosen. Nothing is stored, so asking twice starts from the same
    // state.
    std::string choose(std::int64_t id, const std::string& date) const {
        const std::optional<LetterMishap> mishap =
            MishapRules::choose(letter(id, date), journey, content, calendar);
        return mishap ? mishap->id : "-";
    }
};

// With seed 7 the one-in-six draw lets letters 4, 5, 14 and 28 through (and not 6); the second
// draw then points at index 1 for letters 4, 5 and 28 among eight, and at 6 for letter 14 among seven.
TEST(MishapRules, NeverInTheFirstWeekTwoWeeksApartAndOneLetterInSix) {
    struct Case {
        const char* what;
        std::int64_t id;
        const char* date;
        std::vector<std::pair<std::int64_t, const char*>> earlier;  // id, date of earlier mishaps ("m2")
        const char* chosen;
    };
    // The start is 1 June, so 7 June is day 6 and 8 June is day 7. In the 14-day case m2 is gone
    // from the sorted pool, and index 6 of m1, m3 to m8 is m8. Letter 9 has the higher ID and so
    // does not block letter 5 a day later. For letter 28 the gap from 20 June is 11 days; counted
    // from 8 June it would be 23 and pass.
    const std::array cases{
        Case{"six days after the start", 4, "2026-06-07", {}, "-"},
        Case{"the seventh day", 4, "2026-06-08", {}, "m2"},
        Case{"the draw says no", 6, "2026-06-20", {}, "-"},
        Case{"an unparsable day", 4, "2026-6-8", {}, "-"},
        Case{"13 days after the last mishap", 14, "2026-06-21", {{5, "2026-06-08"}}, "-"},
        Case{"14 days after it: m2 is told, seven remain", 14, "2026-06-22", {{5, "2026-06-08"}}, "m8"},
        Case{"only lower ids are earlier", 5, "2026-06-10", {{9, "2026-06-09"}}, "m2"},
        Case{"the latest earlier day counts", 28, "2026-07-01", {{4, "2026-06-08"}, {5, "2026-06-20"}}, "-"},
        Case{"a high id uses its low 32 bits", (std::int64_t{1} << 32) + 5, "2026-06-08", {}, "m2"},
    };
    for (const Case& c : cases) {
        MishapFixture f;
        for (const auto& [id, date] : c.earlier)
            f.told(id, date, "m2");
        EXPECT_EQ(f.choose(c.id, c.date), c.chosen) << c.what;
    }
}

// A mishap is a street's: a letter written on a flight or a crossing tells none, one on the road or from a
// city reached that day may.
TEST(MishapRules, ALetterWrittenAboardTellsNoMishap) {
    struct Case {
        std::optional<TransitTerrain> terrain;
        bool arrived = false;
        const char* chosen;
    };
    // Air with an arrival gives a mishap where air alone does not, so reaching the city lifts the
    // ban.
    const std::array cases{
        Case{std::nullopt, false, "m2"},       Case{TransitTerrain::land, false, "m2"},
        Case{TransitTerrain::air, false, "-"}, Case{TransitTerrain::sea, false, "-"},
        Case{TransitTerrain::air, true, "m2"},
    };
    for (const Case& c : cases) {
        MishapFixture f;
        // Letter 4 on this day is known to get m2 from the table above, so a "-" can only come
        // from the terrain.
        Letter letter = MishapFixture::letter(4, "2026-06-08");
        letter.transitTargetId = "tokyo";
        letter.terrain = c.terrain;
        // The arrival is the same city as the transit target.
        if (c.arrived)
            letter.arrivals = {"tokyo"};
        const std::optional<LetterMishap> mishap =
            MishapRules::choose(letter, f.journey, f.content, f.calendar);
        EXPECT_EQ(mishap ? mishap->id : "-", c.chosen)
            << (c.terrain ? enumText(*c.terrain) : "no terrain") << (c.arrived ? ", arrived" : "");
    }
}

TEST(MishapRules, ATellingRepeatsOnlyOnceEveryEntryHasBeenTold) {
    MishapFixture f;
    // The date lies months before the letter under test, so the two-week gap is met and only the
    // used-up pool matters.
    for (int i = 1; i <= 8; ++i)
        f.told(i, "2026-01-01", "m" + std::to_string(i));
    EXPECT_EQ(f.choose(28, "2026-06-20"), "m2");  // index 1 among all eight again

    f.content->mishaps.clear();  // an empty pool (never valid content) gives nothing
    EXPECT_EQ(f.choose(28, "2026-06-20"), "-");
    f.content.reset();
    EXPECT_EQ(f.choose(28, "2026-06-20"), "-");
}

TEST(MishapRules, TheSameSeedGivesTheSameMishapsAndAboutOneLetterInSixPasses) {
    MishapFixture f;
    int passed = 0;
    // No mishap is ever added to the journey and the day is a month after the start, so neither
    // the first week nor the gap can hold a letter back: the count measures the draw alone.
    for (std::int64_t id = 1; id <= 6000; ++id) {
        const std::string first = f.choose(id, "2026-07-01");
        EXPECT_EQ(first, f.choose(id, "2026-07-01"));
        passed += first != "-";
    }
    // 933 of 6000 is exact because the seed is fixed. Any change to the draw will shift it, even
    // one that keeps the share near one in six.
    EXPECT_EQ(passed, 933);  // 15.6 %
    const Letter letter = MishapFixture::letter(28, "2026-07-01");
    const std::optional<LetterMishap> mishap = MishapRules::choose(letter, f.journey, f.content, f.calendar);
    ASSERT_TRUE(mishap);
    // The chosen mishap carries the texts of the entry as well as its ID.
    EXPECT_EQ(*mishap, (LetterMishap{"m2", {{"en", "Oops."}, {"zh-Hans", "哎呀。"}}}));
}

}  // namespace
}  // namespace roam
