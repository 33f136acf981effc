/*
 * Table-driven checks of listedLetters, which filters and orders a journey's letters as of a given
 * moment, and of selectedLetter, which picks the one to show. The letters and times are built by
 * hand, so the results don't depend on the clock. Both tests compare ids, so a failing case prints
 * ids rather than whole letters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "TallyRoam/Views/Mail/MailDisplay.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"

namespace roam::app {
namespace {

using Kind = Letter::Kind;

Letter letter(std::int64_t id, Kind kind, double deliveredAt) {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.date = "2026-03-01";
    made.deliverAt = Instant{deliveredAt};
    return made;
}

std::vector<std::int64_t> ids(const std::vector<Letter>& letters) {
    std::vector<std::int64_t> found;
    for (const Letter& l : letters)
        found.push_back(l.id);
    return found;
}

TEST(MailDisplay, ListsDeliveredLettersOfTheFilterNewestFirstAndTheHigherIdAmongEqualTimes) {
    JourneyState journey;
    // Letters 2 and 3 share time 200, so only the id puts 3 first. Letter 4 at 150 comes after
    // both despite its higher id, and 5 at 900 is not yet delivered at 500.
    journey.letters = {letter(1, Kind::departure, 100), letter(2, Kind::daily, 200), letter(3, Kind::daily, 200),
                       letter(4, Kind::postcard, 150), letter(5, Kind::daily, 900)};
    struct Case {
        MailFilter filter;
        double now;
        std::vector<std::int64_t> expected;
    };
    // Letter 1, a departure, is expected under all but not under travel.
    const std::vector<Case> cases{
        {MailFilter::all, 500, {3, 2, 4, 1}},
        {MailFilter::all, 900, {5, 3, 2, 4, 1}},  // delivered at exactly now counts
        {MailFilter::travel, 500, {3, 2}},
        {MailFilter::postcards, 500, {4}},
        {MailFilter::weekly, 500, {}},
        {MailFilter::all, 50, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(listedLetters(journey, c.filter, Instant{c.now})), c.expected)
            << rawValue(c.filter) << " at " << c.now;
}

TEST(MailDisplay, TheShownLetterIsTheRequestedOneTheKeptStrayLetterOrTheNewest) {
    // Newest first, the order listedLetters returns: 7 at time 3, then 6 at time 2.
    const std::vector<Letter> listed{letter(7, Kind::daily, 3), letter(6, Kind::daily, 2)};
    // Never in listed, so a request for -3 can be met only through readingCard.
    const Letter stray = letter(-3, Kind::stray, 1);
    struct Case {
        const char* name;
        std::vector<Letter> listed;
        std::optional<std::int64_t> requested;
        std::optional<Letter> readingCard;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases{
        {"no request: the newest", listed, std::nullopt, std::nullopt, 7},
        {"a listed request", listed, 6, std::nullopt, 6},
        {"a request for the kept stray letter", listed, -3, stray, -3},
        {"a request nobody holds: the newest", listed, 42, stray, 7},
        {"a kept stray letter without a request", listed, std::nullopt, stray, 7},
        {"an empty list", {}, std::nullopt, std::nullopt, std::nullopt},
        {"an empty list and the kept letter", {}, -3, stray, -3},
    };
    for (const Case& c : cases) {
        const std::optional<Letter> shown = selectedLetter(c.listed, c.requested, c.readingCard);
        // An expected nullopt means no letter is shown; the id is read only when there is one.
        EXPECT_EQ(shown ? std::optional(shown->id) : std::nullopt, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace roam::app
