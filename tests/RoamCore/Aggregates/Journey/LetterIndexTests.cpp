#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace roam {
namespace {

Letter letter(std::int64_t id, Letter::Kind kind) {
    Letter made;
    made.id = id;
    made.kind = kind;
    return made;
}

using Positions = std::vector<std::size_t>;

TEST(LetterIndex, TakesInTheLettersAppendedSinceItWasMade) {
    JourneyState journey;
    journey.letters = {letter(1, Letter::Kind::daily), letter(2, Letter::Kind::festival),
                       letter(9, Letter::Kind::daily)};
    LetterIndex index(journey);
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), Positions{1});

    // A run appends letters, growing the stored list well beyond its room.
    for (std::int64_t id = 10; id < 40; ++id)
        journey.letters.push_back(letter(id, id % 10 == 0 ? Letter::Kind::festival : Letter::Kind::daily));
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), (Positions{1, 3, 13, 23}));
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    ASSERT_EQ(entries.size(), journey.letters.size());
    for (std::size_t position = 0; position < entries.size(); ++position) {
        EXPECT_EQ(entries[position].id, journey.letters[position].id);
        EXPECT_EQ(entries[position].kind, journey.letters[position].kind);
    }

    // Given a journey with fewer letters than it knows, it reads that one afresh.
    JourneyState other;
    other.letters = {letter(5, Letter::Kind::festival)};
    EXPECT_EQ(index.positionsOf(other, Letter::Kind::festival), Positions{0});
    EXPECT_TRUE(index.positionsOf(other, Letter::Kind::daily).empty());
}

// What the kept index lists, worked out from the letters themselves: it must agree after every change.
void expectAgrees(const JourneyState& journey) {
    LetterIndex& index = journey.letterIndex();
    Positions mishaps;
    Positions unread;
    Positions festivals;
    for (std::size_t position = 0; position < journey.letters.size(); ++position) {
        const Letter& letter = journey.letters[position];
        if (letter.mishap)
            mishaps.push_back(position);
        if (!letter.read)
            unread.push_back(position);
        if (letter.kind == Letter::Kind::festival)
            festivals.push_back(position);
    }
    EXPECT_EQ(index.positionsWith(journey, LetterIndex::Part::mishap), mishaps);
    EXPECT_EQ(index.unreadPositions(journey), unread);
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), festivals);
    ASSERT_EQ(index.entries(journey).size(), journey.letters.size());
    for (std::size_t position = 0; position < journey.letters.size(); ++position) {
        EXPECT_EQ(index.entries(journey)[position].id, journey.letters[position].id);
        EXPECT_EQ(index.entries(journey)[position].deliverAt, journey.letters[position].deliverAt.seconds);
    }
}

TEST(LetterIndex, KeptWithTheJourneyFollowsWhatItsOperationsDo) {
    JourneyState journey;
    for (std::int64_t id = 1; id <= 12; ++id) {
        Letter made = letter(id, id % 5 == 0 ? Letter::Kind::festival : Letter::Kind::daily);
        made.deliverAt = Instant{static_cast<double>(id) * 86400.0};
        if (id % 4 == 0)
            made.mishap = LetterMishap{};
        made.read = id < 9;
        journey.letters.push_back(made);
    }
    expectAgrees(journey);

    // Reading marks letters read in place; they drop out of the unread list.
    journey.letters[9].read = true;
    journey.letterWithId(12)->read = true;
    expectAgrees(journey);

    // A letter finished in place gains a part; told so, the index lists it.
    journey.letters[2].mishap = LetterMishap{};
    journey.letterIndex().rewrote(journey, 2);
    expectAgrees(journey);

    // A failed step cuts the letters it appended: the index cuts its lists with them, then takes in
    // what comes next.
    journey.letters.resize(7);
    expectAgrees(journey);
    Letter later = letter(40, Letter::Kind::festival);
    later.mishap = LetterMishap{};
    journey.letters.push_back(later);
    expectAgrees(journey);

    // A copy carries its index along and goes its own way; equality never looks at the index.
    JourneyState copy = journey;
    EXPECT_EQ(copy, journey);
    copy.letters.push_back(letter(41, Letter::Kind::daily));
    expectAgrees(copy);
    expectAgrees(journey);

    // A list replaced by another one (a journey loaded or set afresh) is read again.
    journey.letters = {letter(3, Letter::Kind::festival), letter(4, Letter::Kind::daily)};
    expectAgrees(journey);
}

}  // namespace
}  // namespace roam
