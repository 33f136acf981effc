/*
 * Checks reply arcs from their content file to their last letter. The first test writes small JSON
 * files and compares the load result or the validation message. The others build a journey in
 * memory: ReplyArcRules::hook opens an arc on a letter, the test stores that letter in the
 * journey, and finale and open then read the arc's state back from the stored letters. Storing is
 * therefore a needed step between the calls. Draws depend on the journey's seed and the letter id,
 * so the ids in the cases can't be changed freely.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"
#include "RoamCore/Rules/Letters/ReplyArcRules.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// The three texts are raw JSON objects, while habit is a bare word that arcJson puts in quotes.
// The defaults pass validation, so a case that changes one field breaks one rule.
struct ArcText {
    std::string hook = R"({"zh-Hans": "在{city}。", "en": "In {city}."})";
    std::string finale = R"({"zh-Hans": "又在{city}。", "en": "Back in {city}."})";
    std::string highlight = R"({"zh-Hans": "一句。", "en": "One line."})";
    std::string habit = "talkative";
};

// The pieces are joined without escaping, so an id or habit containing a quote would give
// malformed JSON.
std::string arcJson(const std::string& id, const ArcText& t = {}) {
    return R"({"id": ")" + id + R"(", "habit": ")" + t.habit + R"(", "hook": )" + t.hook + R"(, "finale": )" +
           t.finale + R"(, "highlight": )" + t.highlight + "}";
}

// Entries get the ids a1, a2 and so on. A non-empty last replaces the final entry instead of
// adding one, so the count holds: four entries with arcJson("a1") as last give a1, a2, a3, a1.
std::string arcsJson(int version, std::size_t count, const std::string& last = "") {
    std::string arcs;
    for (std::size_t i = 1; i <= count; ++i)
        arcs += std::string(arcs.empty() ? "" : ",") +
                ((i == count && !last.empty()) ? last : arcJson("a" + std::to_string(i)));
    return R"({"version": )" + std::to_string(version) + R"(, "arcs": [)" + arcs + "]}";
}

TEST(ReplyArcContent, LoadsFourSoundArcsAndRefusesEveryBrokenRule) {
    // Every content rule reports this same message, so the outcome can't tell which rule fired. A
    // case should break just one.
    const std::string broken =
        "Reply arcs need at least 4 entries with unique IDs, a known habit, one-paragraph hook and finale "
        "using "
        "only {city}, and a slot-free highlight in both languages";
    // Changes only the fourth entry; the three before it stay valid.
    const auto with = [](auto change) {
        ArcText t;
        change(t);
        return arcsJson(1, 4, arcJson("a4", t));
    };
    struct Case {
        const char* what;
        std::string json;
        std::string outcome;
    };
    // The hook without {city} lacks it in English only, so each language has to be checked by
    // itself. In the line break case the raw string hands the backslashes to the JSON parser,
    // which turns them into a real carriage return and newline.
    const std::array cases{
        Case{"four arcs", arcsJson(1, 4), "loaded"},
        Case{"observant", with([](ArcText& t) { t.habit = "observant"; }), "loaded"},
        Case{"three arcs", arcsJson(1, 3), broken},
        Case{"a repeated id", arcsJson(1, 4, arcJson("a1")), broken},
        Case{"an unknown habit", with([](ArcText& t) { t.habit = "chatty"; }), broken},
        Case{"a third language",
             with([](ArcText& t) { t.hook = R"({"zh-Hans": "{city}", "en": "{city}", "fr": "{city}"})"; }),
             broken},
        Case{"a hook without {city}",
             with([](ArcText& t) { t.hook = R"({"zh-Hans": "{city}", "en": "Here."})"; }), broken},
        Case{"a finale with {pet}",
             with([](ArcText& t) { t.finale = R"({"zh-Hans": "{city}", "en": "{pet} in {city}"})"; }),
             broken},
        Case{"a highlight with {city}",
             with([](ArcText& t) { t.highlight = R"({"zh-Hans": "一", "en": "{city}"})"; }), broken},
        Case{"a line break",
             with([](ArcText& t) { t.finale = R"({"zh-Hans": "{city}", "en": "{city}\r\nend"})"; }), broken},
        Case{"a \">\"", with([](ArcText& t) { t.hook = R"({"zh-Hans": "{city}", "en": "{city} > all"})"; }),
             broken},
        Case{"version 2", arcsJson(2, 4), "Unsupported reply arcs version"},
    };
    for (const Case& c : cases) {
        test::ContentDirectory dir;
        dir.write("reply-arcs.json", c.json);
        // Stays as it is when load returns without throwing. An exception of another type isn't
        // caught and fails the test.
        std::string outcome = "loaded";
        try {
            ReplyArcContent::load(dir.path());
        } catch (const ContentValidationError& error) {
            // Stops the test before issues[0] is read from an empty list.
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues[0].rule, "replyArcs");
            outcome = error.issues[0].message;
        }
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
    // A directory without the file is no error: load returns an empty result.
    test::ContentDirectory empty;
    EXPECT_FALSE(ReplyArcContent::load(empty.path()));
}

City city(std::string id, LocalizedText names) {
    City c = City::placeholder(std::move(id));
    c.status = "active";
    c.names = std::move(names);
    return c;
}

// The id is part of each text, so a rendered text shows which arc and which field it came from. It
// is copied into the first member, not moved, because the later initializers still read it.
ReplyArcContent::Entry arc(std::string id, std::string habit) {
    return {id,
            std::move(habit),
            {{"en", id + " hook in {city}"}, {"zh-Hans", id + "在{city}"}},
            {{"en", id + " finale in {city}"}, {"zh-Hans", id + "回到{city}"}},
            {{"en", id + "!"}, {"zh-Hans", id + "！"}}};
}

struct ArcFixture {
    CityCatalog catalog = makeCatalog();
    JourneyState journey;
    CareState care;
    // The entries are out of id order on purpose: a pick by position in the file would give t3
    // where the tests expect t1.
    std::optional<ReplyArcContent> content = ReplyArcContent{
        1, {arc("t3", "talkative"), arc("t1", "talkative"), arc("o1", "observant"), arc("t2", "talkative")}};
    StoryReply reply{"r1", "talkative", {}};

    ArcFixture() {
        journey.seed = 7;
        // The memory names r1, the id of the reply above, and its kind is what one case changes to
        // take the fulfilled promise away.
        care.memories.push_back({"fulfilled", "2026-06-01", 1, "r1"});
    }
    static CityCatalog makeCatalog() {
        CityContent cities;
        // Oslo has no Chinese name and the last city no name at all, which gives render both of
        // its fallbacks to work on.
        cities.cities = {city("lisbon", {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}}),
                         city("oslo", {{"en", "Oslo"}}), city("nameless", {})};
        return CityCatalog::build(std::move(cities), {});
    }
    static Letter letter(std::int64_t id, std::string cityId = "lisbon",
                         Letter::Kind kind = Letter::Kind::daily) {
        Letter l;
        l.id = id;
        l.kind = kind;
        // Copied here because the next line moves the same string away.
        l.cityId = cityId;
        l.arrivals = {std::move(cityId)};
        return l;
    }
    // Stores a letter that already bears an arc part, with no texts, highlight or finale. That is
    // enough for the rules on open and told arcs, but a hook stored this way can't produce a
    // finale.
    void carried(std::int64_t id, std::string arcId, LetterReplyArc::Part part) {
        Letter l = letter(id);
        l.replyArc = LetterReplyArc{std::move(arcId), part, "lisbon", {}, std::nullopt, std::nullopt};
        journey.letters.push_back(std::move(l));
    }
    // Gives the opened arc's id, or "-" when no hook opens, so the cases can compare plain
    // strings.
    std::string hook(const Letter& l) const {
        const std::optional<LetterReplyArc> part =
            ReplyArcRules::hook({l, reply, journey, care, content, catalog});
        return part ? part->id : "-";
    }
};

// With seed 7 the 40 % draw opens an arc for hook letters 3 and 7 and not for 4; the second draw
// picks index 0 among three (and among two) for letter 3, and gives letter 3 a gap of 2, letter 7 one of 3.
TEST(ReplyArcRules, AHookOpensOnAFulfilledReplyOneArcAtATime) {
    struct Case {
        const char* what;
        std::function<void(ArcFixture&)> setUp;
        std::int64_t id;
        const char* opened;
    };
    const std::array cases{
        Case{"the first talkative arc in id order", [](ArcFixture&) {}, 3, "t1"},
        Case{"an observant reply", [](ArcFixture& f) { f.reply.habit = "observant"; }, 3, "o1"},
        Case{"the draw says no", [](ArcFixture&) {}, 4, "-"},
        Case{"no content", [](ArcFixture& f) { f.content.reset(); }, 3, "-"},
        Case{"no fulfilled promise yet", [](ArcFixture& f) { f.care.memories[0].kind = "reply"; }, 3, "-"},
        Case{"an arc is open", [](ArcFixture& f) { f.carried(2, "o1", LetterReplyArc::Part::hook); }, 3, "-"},
        Case{"a told arc is not told again",
             [](ArcFixture& f) {
                 // Hook and finale together leave no arc open, so only the told t1 is ruled out.
                 // Index 0 of the remaining t2 and t3 is t2.
                 f.carried(1, "t1", LetterReplyArc::Part::hook);
                 f.carried(2, "t1", LetterReplyArc::Part::finale);
             },
             3, "t2"},
        Case{"every arc of the habit told",
             [](ArcFixture& f) {
                 for (const char* id : {"t1", "t2", "t3"})
                     f.carried(1, id, LetterReplyArc::Part::finale);
             },
             3, "-"},
        Case{"a later hook does not count",
             [](ArcFixture& f) { f.carried(9, "t1", LetterReplyArc::Part::hook); }, 3, "t1"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since setUp changes it.
        ArcFixture f;
        c.setUp(f);
        EXPECT_EQ(f.hook(ArcFixture::letter(c.id)), c.opened) << c.what;
    }
    ArcFixture f;
    // Letter 3 opens t1 in the plain fixture, so the missing arrivals alone account for the
    // refusal.
    Letter transit = ArcFixture::letter(3);
    transit.arrivals.clear();
    EXPECT_EQ(f.hook(transit), "-");  // a letter without arrivals
}

TEST(ReplyArcRules, TheHookCarriesItsFinaleRenderedForItsCity) {
    ArcFixture f;
    const Letter letter = ArcFixture::letter(3);
    const std::optional<LetterReplyArc> hook =
        ReplyArcRules::hook({letter, f.reply, f.journey, f.care, f.content, f.catalog});
    ASSERT_TRUE(hook);
    // The finale is rendered already when the hook is written and kept with it, so closing the arc
    // later needs neither the content nor the catalog.
    EXPECT_EQ(*hook,
              (LetterReplyArc{"t1",
                              LetterReplyArc::Part::hook,
                              "lisbon",
                              {{"en", "t1 hook in Lisbon"}, {"zh-Hans", "t1在里斯本"}},
                              LocalizedText{{"en", "t1!"}, {"zh-Hans", "t1！"}},
                              LocalizedText{{"en", "t1 finale in Lisbon"}, {"zh-Hans", "t1回到里斯本"}}}));
    // No Chinese name: the English one; no name at all: the city id.
    EXPECT_EQ(ReplyArcRules::render({{"en", "{city}"}, {"zh-Hans", "{city}"}}, "oslo", f.catalog),
              (LocalizedText{{"en", "Oslo"}, {"zh-Hans", "Oslo"}}));
    EXPECT_EQ(ReplyArcRules::render({{"en", "{city}"}, {"zh-Hans", "{city}"}}, "nameless", f.catalog),
              (LocalizedText{{"en", "nameless"}, {"zh-Hans", "nameless"}}));
}

TEST(ReplyArcRules, TheFinaleComesWithTheSecondOrThirdDailyLetterAfterTheHook) {
    struct Case {
        const char* what;
        std::int64_t hookId;
        std::vector<std::pair<std::int64_t, Letter::Kind>> between;
        std::int64_t finaleId;
        bool closes;
    };
    using K = Letter::Kind;
    // The letter asked about counts itself. After hook 3 with a gap of 2, daily letter 4 is the
    // first and 5 the second, so 5 closes. After hook 7 with a gap of 3, letters 8 and 9 make 10
    // the third. With 8 and 11 stored, 11 is ignored and 10 is only the second.
    const std::array cases{
        Case{"gap 2: the first daily letter after", 3, {}, 4, false},
        Case{"gap 2: the second", 3, {{4, K::daily}}, 5, true},
        Case{"a postcard does not count", 3, {{4, K::postcard}}, 5, false},
        Case{"a postcard between two daily letters", 3, {{4, K::daily}, {5, K::postcard}}, 6, true},
        Case{"gap 3: the second", 7, {{8, K::daily}}, 9, false},
        Case{"gap 3: the third", 7, {{8, K::daily}, {9, K::daily}}, 10, true},
        Case{"later letters than the one asked do not count", 7, {{8, K::daily}, {11, K::daily}}, 10, false},
    };
    for (const Case& c : cases) {
        ArcFixture f;
        const Letter hookLetter = ArcFixture::letter(c.hookId);
        // The hook is worked out for a letter not yet in the journey; the copy bearing the arc is
        // what gets stored, and finale finds the arc there.
        Letter written = hookLetter;
        written.replyArc =
            ReplyArcRules::hook({hookLetter, f.reply, f.journey, f.care, f.content, f.catalog});
        ASSERT_TRUE(written.replyArc) << c.what;
        f.journey.letters.push_back(written);
        for (const auto& [id, kind] : c.between)
            f.journey.letters.push_back(ArcFixture::letter(id, "oslo", kind));

        const std::optional<LetterReplyArc> finale =
            ReplyArcRules::finale(ArcFixture::letter(c.finaleId, "oslo"), f.journey);
        EXPECT_EQ(finale.has_value(), c.closes) << c.what;
        // Cases that don't close end here, as there is no finale to dereference below.
        if (!finale)
            continue;
        // The hook's city and texts, wherever the finale letter comes from.
        EXPECT_EQ(*finale,
                  (LetterReplyArc{written.replyArc->id, LetterReplyArc::Part::finale, "lisbon",
                                  *written.replyArc->finale, written.replyArc->highlight, std::nullopt}))
            << c.what;
        // Once the finale is stored as well, asking from the next id on finds no open arc.
        Letter closing = ArcFixture::letter(c.finaleId, "oslo");
        closing.replyArc = finale;
        f.journey.letters.push_back(closing);
        EXPECT_EQ(ReplyArcRules::open(c.finaleId + 1, f.journey), nullptr) << c.what;
    }
    // The arguments are the journey's seed and the hook letter's id.
    EXPECT_EQ(ReplyArcRules::finaleGap(7, 3), 2);
    EXPECT_EQ(ReplyArcRules::finaleGap(7, 7), 3);
}

TEST(ReplyArcRules, AHookWithoutFinaleTextsNeverClosesAndKeepsNewArcsAway) {
    ArcFixture f;
    f.carried(2, "t1", LetterReplyArc::Part::hook);  // stored without finale texts
    // Seven daily letters follow the hook, more than either gap, so waiting longer wouldn't bring
    // the finale.
    for (std::int64_t id = 3; id < 10; ++id)
        f.journey.letters.push_back(ArcFixture::letter(id));
    EXPECT_FALSE(ReplyArcRules::finale(ArcFixture::letter(10), f.journey));
    // open returns a pointer to the letter that bears the hook, not to the arc, and null when none
    // is open; hence the check before it is dereferenced.
    ASSERT_NE(ReplyArcRules::open(10, f.journey), nullptr);
    EXPECT_EQ(ReplyArcRules::open(10, f.journey)->id, 2);
    EXPECT_EQ(f.hook(ArcFixture::letter(20)), "-");
}

}  // namespace
}  // namespace roam
