#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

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

}  // namespace
}  // namespace roam
