#include "RoamCore/Support/SharedOptional.hpp"

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "tests/RoamCore/JsonFixture.hpp"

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

// A letter's large parts are shared by the journey's copies, and a part changed in place in one copy
// leaves the other as it was.
template <class T>
void expectCopiesShare(const char* name, SharedOptional<T> Letter::*part) {
    SCOPED_TRACE(name);
    JourneyState journey;
    journey.letters.push_back(decodeJsonText<Letter>(
        test::readFixture("tests/RoamCore/Engines/Journey/fixtures/letter-full.json")));
    const Letter& original = journey.letters[0];
    ASSERT_TRUE((original.*part).has_value());
    const T before = *(original.*part);
    ASSERT_FALSE(before == T{});

    JourneyState copy = journey;
    Letter& changed = copy.letters[0];
    EXPECT_TRUE((changed.*part).sharesWith(original.*part));
    EXPECT_EQ(copy, journey);
    *(changed.*part) = T{};
    EXPECT_TRUE(*(original.*part) == before);
    EXPECT_TRUE(*(changed.*part) == T{});
    EXPECT_NE(copy, journey);
}

TEST(SharedOptional, AJourneysCopiesShareLettersLargePartsAndKeepTheirOwnChanges) {
#define EXPECT_SHARED(part) expectCopiesShare(#part, &Letter::part)
    EXPECT_SHARED(logbook);
    EXPECT_SHARED(encounter);
    EXPECT_SHARED(identitySettlement);
    EXPECT_SHARED(festivalVisits);
    EXPECT_SHARED(weeklySummary);
    EXPECT_SHARED(companion);
    EXPECT_SHARED(driverPostcard);
    EXPECT_SHARED(bagCombo);
    EXPECT_SHARED(barter);
    EXPECT_SHARED(interaction);
    EXPECT_SHARED(replyArc);
#undef EXPECT_SHARED
}

}  // namespace

}  // namespace roam
