/*
 * Checks what the books display as plain data, without widgets: the wording of trail clues, the
 * order and texts of ticket cards, the column count of the card grid, and the shelves and headings
 * of the ride book. Small records are built by hand, some with a date that cannot be read, and run
 * against the shipped catalog. That ties several cases to its contents, such as which cities have
 * a revisit story.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Records/Rides/RideBookSection.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "TallyRoam/Views/Books/BookShelf.hpp"
#include "TallyRoam/Views/Books/RideBook.hpp"
#include "TallyRoam/Views/Books/TicketCollection.hpp"
#include "TallyRoam/Views/Books/TrailClueDisplay.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

TEST(TrailClueDisplay, WordsTheCluesByHowFarTheCitysRevisitStoriesHaveCome) {
    const L10n l10n(Language::en);
    const StoryLibrary& stories = shippedCatalog().stories();
    struct Case {
        const char* name;
        const char* city;  // lisbon has one revisit story, cusco none
        // No value means that the city gets no entry in the record at all, which is a different
        // input from an entry of 0. Both must give no display.
        std::optional<std::int64_t> clues;
        bool told;
        std::optional<TrailClueDisplay> expected;
    };
    // The first story needs 3 clues: 2 reads as progress toward it, 3 as unlocked, and 4 with the
    // story told as told. A city without stories has no goal to name, so its clues are only
    // counted.
    const std::array cases{
        Case{"no entry", "lisbon", std::nullopt, false, std::nullopt},
        Case{"no clue, even with the story unlocked otherwise", "lisbon", 0, false, std::nullopt},
        // The lines may close a letter as well as head a list: said as sentences, the noun counted.
        Case{"no stories", "cusco", 2, false, TrailClueDisplay{"2 clues found here so far"}},
        Case{"one clue", "cusco", 1, false, TrailClueDisplay{"1 clue found here so far"}},
        Case{"collecting toward the first story", "lisbon", 2, false,
             TrailClueDisplay{"2 of the 3 clues a return visit needs"}},
        Case{"unlocked", "lisbon", 3, false,
             TrailClueDisplay{"3 clues found here so far", l10n("collection.revisitUnlocked")}},
        Case{"told", "lisbon", 4, true,
             TrailClueDisplay{"4 clues found here so far", l10n("collection.revisitTold")}},
    };
    for (const Case& c : cases) {
        CareState care = petRecord("pigeon");
        if (c.clues)
            care.trailClues[c.city] = *c.clues;
        // The list is optional in the record and stays unset in the other cases, so those also
        // cover a record that never stored it.
        if (c.told)
            care.toldRevisitStoryIds = std::vector<std::string>{"revisit-lisbon-fado"};
        EXPECT_EQ(TrailClueDisplay::make(c.city, care, stories, l10n), c.expected) << c.name;
    }
    // Chinese says the count the same way, spaced from the Han text around it.
    CareState care = petRecord("pigeon");
    care.trailClues["cusco"] = 11;
    EXPECT_EQ(TrailClueDisplay::make("cusco", care, stories, L10n(Language::zhHans)),
              TrailClueDisplay{"这里已经找到 11 条线索了"});
}

TEST(TicketCollection, CardsComeByDayThenToolAndAnUnreadableDayShowsAsStored) {
    const L10n l10n(Language::en);
    // Given out of order on purpose. January comes first, the two cards of 2 March follow by tool,
    // codex before zed-tool, and the day that cannot be read goes last.
    const std::vector<TicketCard> cards = ticketCards({{.toolID = "zed-tool", .date = "2026-03-02"},
                                                       {.toolID = "not-a-day", .date = "someday"},
                                                       {.toolID = "codex", .date = "2026-03-02"},
                                                       {.toolID = "claude-code", .date = "2026-01-20"}},
                                                      l10n);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].name, Vehicle::toolName("claude-code"));
    EXPECT_EQ(cards[0].firstRoam, l10n("tickets.firstRoam", l10n.day("2026-01-20", true)));
    EXPECT_EQ(cards[1].name, Vehicle::toolName("codex"));
    EXPECT_EQ(cards[2].name, Vehicle::toolName("zed-tool"));
    EXPECT_EQ(cards[3].firstRoam, l10n("tickets.firstRoam", "someday"));
}

TEST(CardGrid, FitsAsManyColumnsOfTheMinimumWidthAsTheWidthHolds) {
    struct Case {
        int width;
        int columns;
    };
    // The widths sit on the edges: n columns need 240 * n + 12 * (n - 1), so two need 492 and
    // three need 744. One pixel less gives a column fewer, and a width of 100, too narrow even for
    // one, still gives 1.
    for (const Case c : std::array{Case{100, 1}, Case{491, 1}, Case{492, 2}, Case{743, 2}, Case{744, 3}})
        EXPECT_EQ(CardGrid::columns(c.width, {.minimumColumn = 240, .spacing = 12}), c.columns) << c.width;
}

// Tickets for the first `count` vehicles of the roster's first section.
struct RiddenJourney {
    JourneyState journey = journeyFrom("shanghai");
    std::vector<RideVehicle> firstSection;

    explicit RiddenJourney(std::size_t count) {
        const auto sections = RideBookSection::sections(shippedCatalog().vehicles(), {});
        // Copied out, so the tests can compare the shelves with the roster's order and with its
        // full length.
        firstSection = sections.front().vehicles;
        // Stops at the end of the section, so a count that is too large gives fewer tickets and no
        // error.
        for (std::size_t i = 0; i < count && i < firstSection.size(); ++i) {
            RideTicket ticket;
            ticket.vehicle = firstSection[i];
            // The first ticket gets a date that cannot be read; the next are 2026-02-01,
            // 2026-02-02 and so on. The single leading zero gives proper dates up to i = 9. Ride
            // counts run 1, 2, 3, so each card can be told from its neighbours.
            ticket.firstDate = i == 0 ? "not a day" : "2026-02-0" + std::to_string(i);
            ticket.rideCount = static_cast<std::int64_t>(i) + 1;
            // Only the second vehicle has a friend, so the tests can expect a friends link on card
            // 1 and none on card 0.
            if (i == 1)
                ticket.friendSince = "2026-02-09";
            journey.rideBook[ticket.vehicle.id] = ticket;
        }
    }
};

TEST(RideBook, AnEmptyBookShowsNoSection) {
    EXPECT_TRUE(rideBookShelves(journeyFrom("shanghai"), shippedCatalog(), L10n(Language::en)).empty());
}

TEST(RideBook, ASectionListsItsRiddenVehiclesInOrderWithItsProgress) {
    const L10n l10n(Language::en);
    const RiddenJourney ridden(3);
    // With three vehicles ridden, a fourth is needed so that the progress counts less than the
    // whole section.
    ASSERT_GE(ridden.firstSection.size(), 4u) << "the roster's first section should hold vehicles not ridden";
    const std::vector<RideBookShelf> shelves = rideBookShelves(ridden.journey, shippedCatalog(), l10n);
    // Sections without a ticket get no shelf, so only the first one appears.
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].progress,
              l10n("rides.progress", std::int64_t{3}, static_cast<std::int64_t>(ridden.firstSection.size())));
    ASSERT_EQ(shelves[0].cards.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shelves[0].cards[i].vehicleID, ridden.firstSection[i].id);
    // The stored text is shown unchanged when it is not a date.
    EXPECT_EQ(shelves[0].cards[0].first, l10n("rides.first", "not a day"));
    EXPECT_EQ(shelves[0].cards[2].count, l10n("rides.count", std::int64_t{3}));
    EXPECT_FALSE(shelves[0].cards[0].opensFriends);
    EXPECT_TRUE(shelves[0].cards[1].opensFriends);
}

TEST(RideBook, AHeadingFallsBackToTheNumberAndLeavesOutANamelessCrew) {
    const L10n l10n(Language::zhHans);
    RideTicket ticket;
    ticket.vehicle.number = "42";
    // With no name in any language the number becomes the heading, and the crew line is left out
    // entirely instead of naming nobody.
    EXPECT_EQ(rideTicketHeading(ticket, l10n), (RideTicketHeadingText{.name = "42", .crew = std::nullopt}));
    // Only English names are given while the display language is Chinese, so this also covers the
    // fallback to English. Once the vehicle has a name, its number moves to the crew line.
    ticket.vehicle.names["en"] = "Harbour Tram";
    ticket.vehicle.crew.names["en"] = "Rosa";
    EXPECT_EQ(rideTicketHeading(ticket, l10n),
              (RideTicketHeadingText{.name = "Harbour Tram", .crew = l10n("rides.crew", "42", "Rosa")}));
}

}  // namespace
}  // namespace roam::app
