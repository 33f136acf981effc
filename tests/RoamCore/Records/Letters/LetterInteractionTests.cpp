/*
 * Covers the enclosures that come with letters, from content to completion. The first test loads
 * torn map notes from a temporary directory; the next two ask LetterInteractionRules::choose which
 * enclosure a letter gets, given the letters already in the journey; the last lets CareEngine mark
 * an enclosure as done. InteractionFixture holds the seed, start date, catalog, notes and letter
 * history that the choice depends on. Picks follow from the seed and the letter id, so changing
 * the seed, an id or a date in these tests changes the expected results.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"
#include "RoamCore/Rules/Letters/LetterInteractionRules.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using Kind = LetterInteraction::Kind;
using Scene = LetterInteraction::Scene;

// The text goes into the JSON unescaped, so callers write JSON escapes themselves, as in \\n. The
// French text would break the rule against "<", so each note built here also shows that only
// English and Chinese are checked.
std::string noteJson(const std::string& id, const std::string& en = "Meet at the fountain in {city}.") {
    return R"({"id": ")" + id + R"(", "texts": {"zh-Hans": "{city}见。", "en": ")" + en +
           R"(", "fr": "<>"}})";
}

// Writes notes n1 up to the given count, with last taking the place of the final one. With 8 notes
// and a last note called n1 the file still has eight entries but only seven different ids.
std::string notesJson(int version = 1, std::size_t count = 8, const std::string& last = "") {
    std::string notes;
    for (std::size_t i = 1; i <= count; ++i)
        notes += std::string(notes.empty() ? "" : ",") +
                 ((i == count && !last.empty()) ? last : noteJson("n" + std::to_string(i)));
    return R"({"version": )" + std::to_string(version) + R"(, "notes": [)" + notes + "]}";
}

TEST(LetterInteractionContent, LoadsEightNotesAndRefusesEveryBrokenRule) {
    const std::string broken =
        "Torn map notes need at least 8 entries with unique IDs and one bilingual paragraph using only "
        "{city}";
    struct Case {
        const char* what;
        std::string json;
        std::string outcome;
    };
    const std::array cases{
        Case{"eight notes; other languages are not looked at", notesJson(), "loaded"},
        Case{"no slot is fine", notesJson(1, 8, noteJson("n8", "Meet at noon.")), "loaded"},
        Case{"seven notes", notesJson(1, 7), broken},
        Case{"a repeated id", notesJson(1, 8, noteJson("n1")), broken},
        Case{"a blank line", notesJson(1, 8, noteJson("n8", "Meet.\\n\\nAt noon.")), broken},
        Case{"a \"<\"", notesJson(1, 8, noteJson("n8", "Meet <b>now</b>.")), broken},
        Case{"a {pet} slot", notesJson(1, 8, noteJson("n8", "{pet} in {city}.")), broken},
        Case{"a malformed brace", notesJson(1, 8, noteJson("n8", "In {city.")), broken},
        Case{"only white space", notesJson(1, 8, noteJson("n8", "\\u3000 ")), broken},
        Case{"version 2", notesJson(2), "Unsupported letter interactions version"},
    };
    for (const Case& c : cases) {
        test::ContentDirectory dir;
        dir.write("letter-interactions.json", c.json);
        // Stays as it is unless load throws a ContentValidationError; any other exception leaves
        // the test and fails it.
        std::string outcome = "loaded";
        try {
            LetterInteractionContent::load(dir.path());
        } catch (const ContentValidationError& error) {
            // Stops the test here, because the lines below read the first issue and need it to
            // exist.
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues[0].rule, "letterInteractions");
            EXPECT_EQ(error.issues[0].file, "letter-interactions.json");
            outcome = error.issues[0].message;
        }
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
    test::ContentDirectory empty;
    // A directory without the file is no error: load returns an empty result, and the content
    // counts as absent.
    EXPECT_FALSE(LetterInteractionContent::load(empty.path()));
}

City city(std::string id, LocalizedText names) {
    City c = City::placeholder(std::move(id));
    c.status = "active";
    c.names = std::move(names);
    return c;
}

// Supplies what choose needs. A test adds past letters with had, then asks about a new letter that
// is not itself part of the history.
struct InteractionFixture {
    Calendar calendar = Calendar::gregorian("Asia/Tokyo");
    CityCatalog catalog;
    JourneyState journey;
    std::optional<LetterInteractionContent> content = LetterInteractionContent{};

    InteractionFixture() : catalog(makeCatalog()) {
        journey.seed = 4;
        journey.startDate = "2026-05-20";
        // Stored from n8 down to n1 so that the tests notice which order is used: index 2 is n3 by
        // id but would be n6 by position.
        for (int i = 8; i >= 1; --i)
            content->notes.push_back(
                {"n" + std::to_string(i),
                 {{"en", "Note " + std::to_string(i) + " in {city}"}, {"zh-Hans", "{city}"}}});
    }
    static CityCatalog makeCatalog() {
        CityContent cities;
        // Oslo has no Chinese name, which lets the rendering test see the fall back to English.
        cities.cities = {city("lisbon", {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}}),
                         city("oslo", {{"en", "Oslo"}}), city("nameless", {})};
        return CityCatalog::build(std::move(cities), {});
    }
    static Letter arrival(std::int64_t id, std::string date, std::string cityId = "lisbon") {
        Letter l;
        l.id = id;
        l.kind = Letter::Kind::daily;
        l.date = std::move(date);
        l.arrivals = {"porto", std::move(cityId)};  // the last arrival is the city
        return l;
    }
    // Leaves the arrivals empty, so the transit target is the only city the letter points to.
    static Letter transit(std::int64_t id, std::string date, std::optional<TransitTerrain> terrain) {
        Letter l;
        l.id = id;
        l.kind = Letter::Kind::daily;
        l.date = std::move(date);
        l.transitTargetId = "oslo";
        l.terrain = terrain;
        return l;
    }
    // Appends the letter with an enclosure that is not yet completed. The enclosure's city is
    // lisbon even for a transit letter bound for oslo.
    void had(Letter letter, Kind kind, std::optional<std::string> noteId = std::nullopt) {
        LetterInteraction interaction;
        interaction.kind = kind;
        interaction.cityId = "lisbon";
        interaction.noteId = std::move(noteId);
        letter.interaction = interaction;
        journey.letters.push_back(std::move(letter));
    }
    std::optional<LetterInteraction> choose(const Letter& letter) const {
        return LetterInteractionRules::choose(letter, journey, content, catalog, calendar);
    }
    // "stamp", "tornMap:n3", "porthole:sea" … or "-".
    std::string outcome(const Letter& letter) const {
        const std::optional<LetterInteraction> chosen = choose(letter);
        if (!chosen)
            return "-";
        std::string text(enumText(chosen->kind));
        if (chosen->noteId)
            text += ":" + *chosen->noteId;
        if (chosen->scene)
            text += ":" + std::string(enumText(*chosen->scene));
        return text;
    }
};

// With seed 4 the first draw is even (an enclosure) for letters 1–4, 10, 11 and 18–20 and odd for
// 5–9; the second draw picks note index 2 of eight for letter 3, 4 for letter 11 and scene 0 for 3, 1 for 4.
TEST(LetterInteractionRules, TheKindsTakeTurnsAndEnclosuresAreThreeDaysApart) {
    struct Case {
        const char* what;
        std::vector<std::pair<Letter, Kind>> earlier;
        Letter letter;
        bool withNotes;
        const char* outcome;
    };
    using F = InteractionFixture;
    // The dates show a wait of three days: from the start on 20 May, 22 May is too early and 23
    // May is allowed, and from an enclosure on 1 June, 3 June is too early and 4 June is allowed.
    // Arrivals take the kinds in the order stamp, torn map, snapshots and then start again; 4 mod
    // 3 is 1, so the first is a torn map. Transit letters alternate between stamp and porthole; 4
    // mod 2 is 0, so the first is a stamp. Letter 30 is ignored for letter 3: counted, its date
    // one day before would forbid an enclosure.
    const std::array cases{
        Case{"two days after the start", {}, F::arrival(3, "2026-05-22"), true, "-"},
        Case{"day 3 starts at seed mod 3: a torn map", {}, F::arrival(3, "2026-05-23"), true, "tornMap:n3"},
        Case{"without notes it moves on", {}, F::arrival(3, "2026-05-23"), false, "snapshots"},
        Case{"an odd first draw", {}, F::arrival(5, "2026-06-10"), true, "-"},
        Case{"after snapshots a stamp",
             {{F::arrival(2, "2026-06-01"), Kind::snapshots}},
             F::arrival(3, "2026-06-10"),
             true,
             "stamp"},
        Case{"2 June after 1 June",
             {{F::arrival(2, "2026-06-01"), Kind::stamp}},
             F::arrival(3, "2026-06-03"),
             true,
             "-"},
        Case{"4 June after 1 June",
             {{F::arrival(2, "2026-06-01"), Kind::stamp}},
             F::arrival(3, "2026-06-04"),
             true,
             "tornMap:n3"},
        Case{"a higher id is not earlier",
             {{F::arrival(30, "2026-06-03"), Kind::stamp}},
             F::arrival(3, "2026-06-04"),
             true,
             "tornMap:n3"},
        Case{"a city the catalog lacks", {}, F::arrival(3, "2026-06-04", "atlantis"), true, "-"},
        Case{"transit starts at seed mod 2",
             {{F::arrival(2, "2026-06-01"), Kind::snapshots}},
             F::transit(3, "2026-06-10", TransitTerrain::sea),
             true,
             "stamp"},
        Case{"transit turns after transit, not after arrival",
             {{F::transit(1, "2026-05-28", std::nullopt), Kind::stamp},
              {F::arrival(2, "2026-06-01"), Kind::stamp}},
             F::transit(3, "2026-06-10", TransitTerrain::sea),
             true,
             "porthole:sea"},
        Case{"the night sea",
             {{F::transit(1, "2026-05-28", std::nullopt), Kind::stamp}},
             F::transit(4, "2026-06-10", TransitTerrain::sea),
             true,
             "porthole:nightSea"},
        Case{"hills without terrain",
             {{F::transit(1, "2026-05-28", std::nullopt), Kind::stamp}},
             F::transit(3, "2026-06-10", std::nullopt),
             true,
             "porthole:hills"},
        Case{"fields over land",
             {{F::transit(1, "2026-05-28", std::nullopt), Kind::stamp}},
             F::transit(4, "2026-06-10", TransitTerrain::land),
             true,
             "porthole:fields"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the history of one case from delaying or turning the
        // next.
        InteractionFixture f;
        if (!c.withNotes)
            f.content.reset();
        for (const auto& [letter, kind] : c.earlier)
            f.had(letter, kind);
        EXPECT_EQ(f.outcome(c.letter), c.outcome) << c.what;
    }
    InteractionFixture f;
    Letter nowhere = F::arrival(3, "2026-06-10");
    nowhere.arrivals.clear();
    EXPECT_EQ(f.outcome(nowhere), "-");  // neither an arrival nor a transit target
}

TEST(LetterInteractionRules, TornMapsUseTheLeastUsedNoteRenderedForTheCity) {
    InteractionFixture f;
    // Uses up n1 to n7 once each, so n8 is the only note with the lowest count and the draw has
    // nothing else to pick.
    for (int i = 1; i <= 7; ++i)
        f.had(InteractionFixture::arrival(i, "2026-05-01"), Kind::tornMap, "n" + std::to_string(i));
    f.had(InteractionFixture::arrival(9, "2026-05-01"), Kind::stamp);  // the turn comes back to the torn map
    const Letter letter = InteractionFixture::arrival(11, "2026-06-10");
    const std::optional<LetterInteraction> chosen = f.choose(letter);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->noteId, "n8");
    EXPECT_EQ(chosen->cityId, "lisbon");
    EXPECT_EQ(chosen->texts, (LocalizedText{{"en", "Note 8 in Lisbon"}, {"zh-Hans", "里斯本"}}));
    EXPECT_FALSE(chosen->completed || chosen->choice || chosen->scene);

    // Letter 8 is appended last, yet the turn still follows the stamp of letter 9. All dates are
    // equal, so the higher id decides; by position in the list, snapshots would come next.
    f.had(InteractionFixture::arrival(8, "2026-05-01"), Kind::tornMap, "n8");
    EXPECT_EQ(f.outcome(letter), "tornMap:n5");  // every note used once: index 4 of all eight, in id order
    // Asking twice must give the same answer, so choosing may not use up any random state.
    EXPECT_EQ(f.outcome(letter), f.outcome(letter));

    EXPECT_EQ(LetterInteractionRules::render({{"en", "{city}!"}, {"zh-Hans", "{city}！"}}, "oslo", f.catalog),
              (LocalizedText{{"en", "Oslo!"}, {"zh-Hans", "Oslo！"}}));
    // For a city the catalog lacks, the slot becomes empty text and the rest of the note is kept.
    EXPECT_EQ(LetterInteractionRules::render({{"en", "[{city}]"}}, "atlantis", f.catalog),
              (LocalizedText{{"en", "[]"}}));
}

TEST(CareEngineInteractions, AnEnclosureCompletesOnceAndSnapshotsKeepTheirChoice) {
    struct Case {
        const char* what;
        Kind kind;
        std::optional<std::int64_t> choice;
        bool recorded;
        std::optional<std::int64_t> stored;
    };
    // Snapshots accept only 0 or 1 and are refused without a choice. The other kinds complete with
    // or without one and store none, even when one is passed.
    const std::array cases{
        Case{"snapshots, night", Kind::snapshots, 1, true, 1},
        Case{"snapshots, morning", Kind::snapshots, 0, true, 0},
        Case{"snapshots without a choice", Kind::snapshots, std::nullopt, false, std::nullopt},
        Case{"snapshots with choice 2", Kind::snapshots, 2, false, std::nullopt},
        Case{"a stamp ignores the choice", Kind::stamp, 1, true, std::nullopt},
        Case{"a porthole", Kind::porthole, std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        InteractionFixture f;
        f.had(InteractionFixture::arrival(7, "2026-06-01"), c.kind);
        EXPECT_EQ(CareEngine::completeInteraction(f.journey, {7, c.choice}), c.recorded) << c.what;
        // Refers to the letter inside the journey, so it shows what completeInteraction changed.
        // Adding letters after this point could leave the reference dangling.
        const LetterInteraction& interaction = *f.journey.letters[0].interaction;
        EXPECT_EQ(interaction.isCompleted(), c.recorded) << c.what;
        EXPECT_EQ(interaction.choice, c.stored) << c.what;
        if (c.recorded) {
            // The choice 0 is valid even for snapshots, so only the earlier completion can explain
            // the refusal.
            EXPECT_FALSE(CareEngine::completeInteraction(f.journey, {7, 0})) << c.what;  // only once
        }
    }
    InteractionFixture f;
    f.journey.letters.push_back(InteractionFixture::arrival(3, "2026-06-01"));
    EXPECT_FALSE(CareEngine::completeInteraction(f.journey, {3, std::nullopt}));   // no enclosure
    EXPECT_FALSE(CareEngine::completeInteraction(f.journey, {99, std::nullopt}));  // no such letter
}

}  // namespace
}  // namespace roam
