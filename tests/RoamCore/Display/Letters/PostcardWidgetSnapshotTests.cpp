/*
 * Checks how a snapshot picks one postcard for each day, how that pick survives a new list of
 * letters, and how the data travels through postcard.json. The helpers build snapshots from bare
 * letter numbers with no rotation set, so a test starts from the plain rule, day ordinal modulo
 * list length, and then adds a pin or an anchor. The tests on the folder fixture write text there
 * and read it back with load, which gives a snapshot or nothing. Ranking, the step that orders
 * letters by their pictures, is checked separately on plain letters.
 */
#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using Snapshot = PostcardWidgetSnapshot;
using Candidate = PostcardWidgetSnapshot::Candidate;

// One fixed zone serves both to make an instant and to ask for its day, so no result depends on
// the zone of the machine.
const Calendar utc = Calendar::gregorian("UTC");

// Midday of the day with that ordinal, so no clock change moves it across a day.
Instant onDay(std::int64_t ordinal) {
    return DayKey::date(ordinal, utc).advanced(12 * 3600);
}

// The length isImageName wants between prefix and ending. The character decides the rest: 'a'
// makes a valid name, 'g' does not.
std::string digest(char c) {
    return std::string(64, c);
}

Candidate candidate(std::int64_t letterID) {
    return Candidate{.letterID = letterID,
                     .title = "Letter " + std::to_string(letterID),
                     .locationDate = "Turin · May 4",
                     .credit = std::nullopt,
                     .imageName = "postcard-" + digest('a') + ".png"};
}

// The order of the ids is the order of the rotation, so {10, 20, 30} puts letter 10 at index 0 and
// letter 30 at index 2.
Snapshot snapshotOf(std::vector<std::int64_t> ids, std::optional<std::int64_t> pinned = std::nullopt) {
    std::vector<Candidate> candidates;
    for (const std::int64_t id : ids)
        candidates.push_back(candidate(id));
    return Snapshot(std::move(candidates), pinned, "en", false, std::nullopt);
}

// Reduces the selection to its letter number, so an empty selection and a wrong letter both show
// up in one comparison.
std::optional<std::int64_t> shown(const Snapshot& snapshot, std::int64_t day) {
    const auto selected = snapshot.selection(onDay(day), utc);
    return selected ? std::optional<std::int64_t>(selected->letterID) : std::nullopt;
}

TEST(PostcardWidgetSnapshot, DailySelectionRotatesFromItsAnchor) {
    Snapshot three = snapshotOf({10, 20, 30});
    EXPECT_EQ(shown(three, 7), 20);   // 7 mod 3 = 1
    EXPECT_EQ(shown(three, -1), 30);  // −1 mod 3 = 2
    three.rotation = Snapshot::Rotation{.day = 100, .letterID = 30};
    // The anchor puts letter 30, index 2, on day 100. Each later day moves one index on and wraps:
    // day 101 gives (2 + 1) mod 3 = 0, letter 10. Day 99 steps back to index 1, letter 20.
    const std::array<std::pair<std::int64_t, std::int64_t>, 4> days{
        {{100, 30}, {101, 10}, {102, 20}, {99, 20}}};
    for (const auto& [day, letter] : days)
        EXPECT_EQ(shown(three, day), letter) << "day " << day;
    // A rotation whose letter left the list is ignored.
    three.rotation->letterID = 99;
    EXPECT_EQ(shown(three, 7), 20);
    // The widget drops a candidate whose picture does not load and rotates over the rest.
    Snapshot reduced = snapshotOf({10, 30});
    reduced.rotation = Snapshot::Rotation{.day = 100, .letterID = 20};
    // Anchor 20 is not among the two that remain, so the day ordinal decides over the shorter
    // list: 7 mod 2 = 1, letter 30.
    EXPECT_EQ(shown(reduced, 7), 30);
    // A pinned candidate wins every day; a pinned number that is not a candidate falls back.
    EXPECT_EQ(shown(snapshotOf({10, 20, 30}, 10), 8), 10);
    EXPECT_EQ(shown(snapshotOf({10, 20, 30}, 77), 7), 20);
    // A pin only chooses among the candidates. It cannot bring in a letter by itself, and an empty
    // list has no index to fall back to.
    EXPECT_EQ(shown(snapshotOf({}, 10), 7), std::nullopt);
    // A stored day at the edge of the integer range still gives an index inside the list.
    three.rotation = Snapshot::Rotation{.day = std::numeric_limits<std::int64_t>::min(), .letterID = 30};
    // The distance from the smallest 64-bit value to day 5 does not fit in the same signed type,
    // so a plain subtraction would overflow. Only the presence of a letter is checked, not which
    // one.
    EXPECT_TRUE(shown(three, 5).has_value());
}

TEST(PostcardWidgetSnapshot, ContinuingTheRotationKeepsTodaysPostcard) {
    const std::int64_t today = 200;
    Snapshot previous = snapshotOf({10, 20, 30});  // shows 200 mod 3 = 2: letter 30
    ASSERT_EQ(shown(previous, today), 30);

    Snapshot next = snapshotOf({40, 10, 20, 30});
    // Left alone, the longer list would show 200 mod 4 = 0, letter 40, and the postcard would
    // change in the middle of the day. Continuing anchors letter 30 to today, and tomorrow wraps
    // from index 3 to index 0, letter 40.
    next.continueRotation(previous, onDay(today), utc);
    ASSERT_TRUE(next.rotation);
    EXPECT_EQ(*next.rotation, (Snapshot::Rotation{.day = today, .letterID = 30}));
    EXPECT_EQ(shown(next, today), 30);
    EXPECT_EQ(shown(next, today + 1), 40);

    // A previous rotation that still gives the same postcard is copied as it was.
    previous.rotation = Snapshot::Rotation{.day = 150, .letterID = 10};
    // Day 200 is 50 days after the anchor, and 50 mod 3 = 2, so this is letter 30 again.
    const std::int64_t previouslyShown = *shown(previous, today);
    Snapshot same = snapshotOf({10, 20, 30});
    same.continueRotation(previous, onDay(today), utc);
    // The anchor stays at day 150 and letter 10. It is not rewritten to today, although that would
    // show the same letter.
    EXPECT_EQ(same.rotation, previous.rotation);
    EXPECT_EQ(shown(same, today), previouslyShown);

    struct Case {
        const char* name;
        Snapshot previous, next;
    };
    // In each case there is nothing to carry over: a pin on either side decides without a
    // rotation, an empty list showed no letter, and in the last one letter 30, shown on day 200,
    // is missing from the new list.
    const std::array cases{
        Case{"new one pinned", snapshotOf({10, 20, 30}), snapshotOf({10, 20, 30, 40}, 40)},
        Case{"old one pinned", snapshotOf({10, 20, 30}, 10), snapshotOf({10, 20, 30, 40})},
        Case{"no previous candidates", snapshotOf({}), snapshotOf({10, 20, 30, 40})},
        Case{"shown letter gone", snapshotOf({10, 20, 30}), snapshotOf({10, 20, 40, 50})},
    };
    // Taken by value because continueRotation changes the snapshot it is called on, while the
    // table is const.
    for (Case c : cases) {
        c.next.continueRotation(c.previous, onDay(today), utc);
        EXPECT_EQ(c.next.rotation, std::nullopt) << c.name;
    }
}

// The whole name must match: lower-case prefix and ending, and exactly 64 lower-case hexadecimal
// digits between them. A path in front of a good name is refused too, so an accepted name stays
// inside its folder.
TEST(PostcardWidgetSnapshot, ImageNamesAreTheDigestFormOnly) {
    struct Case {
        std::string name;
        bool valid;
    };
    const std::array cases{
        Case{"postcard-" + digest('0') + ".png", true},
        Case{"postcard-" + std::string(32, 'f') + std::string(32, '9') + ".png", true},
        Case{"postcard-" + digest('a').replace(5, 1, "A") + ".png", false},
        Case{"postcard-" + std::string(63, 'a') + ".png", false},
        Case{"postcard-" + std::string(65, 'a') + ".png", false},
        Case{"postcard-" + digest('a') + ".PNG", false},
        Case{"postcard-" + digest('a') + ".jpg", false},
        Case{"Postcard-" + digest('a') + ".png", false},
        Case{"../postcard-" + digest('a') + ".png", false},
        Case{"postcard-" + std::string(62, 'a') + "/.png", false},
        Case{"postcard-" + digest('g') + ".png", false},
        Case{"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Snapshot::isImageName(c.name), c.valid) << c.name;
    EXPECT_EQ(Candidate::openURL(42), "pikkapak://letter/42");
    EXPECT_EQ(Candidate::openURL(-3), "pikkapak://letter/-3");
    EXPECT_EQ(candidate(7).openURL(), "pikkapak://letter/7");
}

// The picture argument names the one source the letter gets: an encounter, a route photo or a
// file. Another word, such as "none", leaves the letter without a picture.
Letter pictured(std::int64_t id, double deliverAt, const char* picture) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.deliverAt = Instant{deliverAt};
    const std::string kind = picture;
    if (kind == "encounter") {
        letter.encounter = EncounterPhoto{};
        letter.encounter->cityId = "q71";
    }
    if (kind == "route") {
        // The photo sits on the second of two cards, so a lookup that stopped at the first card
        // would find nothing.
        letter.transitEncounterCards = std::vector<TransitEncounterCard>(2);
        (*letter.transitEncounterCards)[1].routePhoto = RouteCourierPhoto{};
    }
    if (kind == "file")
        letter.photoFile = "photo-" + std::to_string(id) + ".png";
    return letter;
}

std::vector<std::int64_t> ids(const std::vector<const Letter*>& letters) {
    std::vector<std::int64_t> out;
    for (const Letter* letter : letters)
        out.push_back(letter->id);
    return out;
}

TEST(PostcardWidgetSnapshot, RankingPutsPhotographsFirstNewestDeliveryFirst) {
    const std::vector<Letter> letters{
        pictured(1, 500, "file"),      pictured(2, 100, "file"),       pictured(3, 100, "route"),
        pictured(4, 100, "encounter"), pictured(5, 100, "route"),      pictured(6, 100, "encounter"),
        pictured(7, 300, "encounter"), pictured(8, 1000, "encounter"), pictured(9, 1001, "encounter"),
        pictured(10, 50, "none"),
    };
    // Letter 8, delivered at exactly 1000, counts as delivered; letter 9 at 1001 does not, and
    // letter 10 has no picture. Encounter photos lead by delivery time, and 4 stands before 6
    // where both have 100. The others follow as 5, 3, 2, 1.
    EXPECT_EQ(ids(Snapshot::rankedLetters(letters, std::nullopt, Instant{1000})),
              (std::vector<std::int64_t>{8, 7, 4, 6, 5, 3, 2, 1}));
    // The pinned letter moves to the front and is not listed a second time.
    EXPECT_EQ(ids(Snapshot::rankedLetters(letters, 2, Instant{1000})),
              (std::vector<std::int64_t>{2, 8, 7, 4, 6, 5, 3, 1}));
    // Pinning a letter that is not delivered, or carries no picture, adds nothing.
    EXPECT_EQ(Snapshot::rankedLetters(letters, 9, Instant{1000}).size(), 8u);
    EXPECT_EQ(Snapshot::rankedLetters(letters, 10, Instant{1000}).size(), 8u);

    ASSERT_TRUE(letters[2].routeCourierPhoto());
    // Addresses are compared, so the card must be the letter's own element and not a copy of it.
    EXPECT_EQ(&letters[2].routeCourierPhoto()->card, &(*letters[2].transitEncounterCards)[1]);
    EXPECT_FALSE(letters[0].routeCourierPhoto());
}

class PostcardSnapshotFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "postcard-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the path is kept only after
        // the call. If it fails, root_ stays empty and TearDown removes nothing.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(std::string_view text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a load. Each write replaces the former content.
        std::ofstream(root_ / "postcard.json", std::ios::binary) << text;
    }
    fs::path root_;
};

TEST_F(PostcardSnapshotFolder, TheWidgetReadsWhatTheWriterWrites) {
    Snapshot snapshot = snapshotOf({3, 1});
    // Only the first candidate gets a credit, so the round trip covers one that is set and one
    // that is not.
    snapshot.candidates[0].credit = "Photo: Mochi";
    snapshot.rotation = Snapshot::Rotation{.day = 9000, .letterID = 1};
    snapshot.language = "zh-Hans";
    snapshot.dark = true;
    write(encodeJsonText(snapshot));
    EXPECT_EQ(Snapshot::load(root_), snapshot);

    const Snapshot empty({}, std::nullopt, "en", false, "mochi-teen-");
    const Json json = empty;
    // Unset optional values leave no key at all, while an empty candidate list is still written.
    // The comparison as text also fixes the order of the keys.
    EXPECT_EQ(json.dump(), R"({"candidates":[],"language":"en","dark":false,"petKey":"mochi-teen-"})");
}

TEST_F(PostcardSnapshotFolder, OptionalKeysMayBeMissingRequiredOnesMayNot) {
    // The key "future" is unknown, so the first case also shows that a candidate may carry extra
    // keys.
    const std::string candidateText =
        R"({"letterID":4,"title":"A postcard","locationDate":"Geneva","imageName":"postcard-)" + digest('b') +
        R"(.png","future":1})";
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    };
    const std::array cases{
        Case{"the least", R"({"candidates":[)" + candidateText + R"(],"language":"en","dark":false})", true},
        Case{"unknown keys", R"({"candidates":[],"language":"en","dark":true,"widgetSize":"large"})", true},
        Case{"no language", R"({"candidates":[],"dark":false})", false},
        Case{"no dark", R"({"candidates":[],"language":"en"})", false},
        Case{"dark as text", R"({"candidates":[],"language":"en","dark":"false"})", false},
        Case{"no candidates", R"({"language":"en","dark":false})", false},
        Case{"a candidate without its image",
             R"({"candidates":[{"letterID":1,"title":"t","locationDate":"l"}],"language":"en","dark":false})",
             false},
        Case{"a rotation without its day",
             R"({"candidates":[],"rotation":{"letterID":1},"language":"en","dark":false})", false},
        Case{"not JSON", "{\"candidates\":", false},
    };
    for (const Case& c : cases) {
        write(c.text);
        EXPECT_EQ(Snapshot::load(root_).has_value(), c.loads) << c.name;
    }
    // The loop ended on broken JSON, so the good text has to be written again before the credit
    // can be read.
    write(cases[0].text);
    ASSERT_TRUE(Snapshot::load(root_));
    EXPECT_EQ(Snapshot::load(root_)->candidates.at(0).credit, std::nullopt);
    fs::remove(root_ / "postcard.json");
    EXPECT_EQ(Snapshot::load(root_), std::nullopt);
}

TEST_F(PostcardSnapshotFolder, AFileAboveTheCapOrNotAFileIsRefused) {
    // Valid JSON padded with white space past the cap: refused before it is decoded.
    write(R"({"candidates":[],"language":"en","dark":false})" + std::string(Snapshot::maximumFileBytes, ' '));
    EXPECT_EQ(Snapshot::load(root_), std::nullopt);
    // The same JSON without the padding loads, so the size alone caused the refusal.
    write(R"({"candidates":[],"language":"en","dark":false})");
    EXPECT_TRUE(Snapshot::load(root_));
    fs::remove(root_ / "postcard.json");
    // The file has to go first, because a directory cannot be created under a name that is taken.
    fs::create_directory(root_ / "postcard.json");
    EXPECT_EQ(Snapshot::load(root_), std::nullopt);
}

}  // namespace
}  // namespace roam
