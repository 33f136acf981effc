#include "RoamCore/Support/SharedOptional.hpp"

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace roam {

namespace {

using Note = std::optional<std::string>;
using SharedNote = SharedOptional<std::string>;

// Copies share one value until one of them is changed through any non-const look; the change never
// reaches the others, whichever way it is made.
TEST(SharedOptional, CopiesShareTheirValueUntilOneOfThemChangesIt) {
    struct Change {
        const char* name;
        void (*change)(SharedNote&);
    };
    const std::array<Change, 4> changes{{
        {"through *", [](SharedNote& note) { *note += " and wind"; }},
        {"through ->", [](SharedNote& note) { note->append(" and wind"); }},
        {"through value()", [](SharedNote& note) { note.value() += " and wind"; }},
        {"by assignment", [](SharedNote& note) { note = std::string("rain and wind"); }},
    }};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const SharedNote original = std::string("rain");
        SharedNote copy = original;
        SharedNote third = copy;
        EXPECT_TRUE(copy.sharesWith(original));
        c.change(copy);
        EXPECT_FALSE(copy.sharesWith(original));
        EXPECT_EQ(*original, "rain");
        EXPECT_EQ(*std::as_const(third), "rain");  // a const look, which shares
        EXPECT_EQ(*copy, "rain and wind");
        EXPECT_TRUE(third.sharesWith(original));
    }
    // A value no other optional shares is changed in place.
    SharedNote alone = std::string("rain");
    const std::string* before = &*std::as_const(alone);
    *alone += "!";
    EXPECT_EQ(&*std::as_const(alone), before);
}

TEST(SharedOptional, ComparesAsStdOptionalDoes) {
    const std::array<Note, 4> notes{Note{}, Note{""}, Note{"rain"}, Note{"snow"}};
    for (const Note& left : notes) {
        const SharedNote sharedLeft = left;
        EXPECT_EQ(sharedLeft == std::nullopt, left == std::nullopt);
        EXPECT_EQ(sharedLeft == "rain", left == "rain");
        EXPECT_EQ(static_cast<Note>(sharedLeft), left);
        for (const Note& right : notes) {
            SCOPED_TRACE(left.value_or("(none)") + " / " + right.value_or("(none)"));
            EXPECT_EQ(sharedLeft == SharedNote(right), left == right);
            EXPECT_EQ(sharedLeft == right, left == right);
        }
    }
}

// A letter's encounter photo is shared by the journey's copies, and a letter changed in one copy leaves
// the other as it was.
TEST(SharedOptional, AJourneysCopiesShareEncounterPhotosAndKeepTheirOwnChanges) {
    JourneyState journey;
    Letter letter;
    letter.id = 7;
    letter.encounter = EncounterPhoto{};
    letter.encounter->cityId = "prague";
    journey.letters.push_back(letter);

    JourneyState copy = journey;
    EXPECT_TRUE(copy.letters[0].encounter.sharesWith(journey.letters[0].encounter));
    copy.letters[0].encounter->cityId = "brno";
    EXPECT_EQ(journey.letters[0].encounter->cityId, "prague");
    EXPECT_NE(copy, journey);
}

}  // namespace

}  // namespace roam
