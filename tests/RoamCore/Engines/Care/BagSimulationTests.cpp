// The bag over two years of mail, lived as a reader lives it: the weekly boxes are opened soon after
// they are earned, each box item arrives and is carried, friends' gifts come along and are traded,
// and no single item fills the letters.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using test::bundledCatalog;

bool holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST(BagSimulation, TwoYearsOpenEveryBoxAndCarryWhatTheyBrought) {
    // A trade needs a friend's gift in the bag on the day the pet reaches a city the gift's trade asks for,
    // so one life of two years may meet none: the two lives together must trade at least once.
    int barters = 0;
    for (const std::uint32_t seed : {fixtures::SimulationOptions{}.seed, 7U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fixtures::MailSimulationOptions options;
        options.journey.days = 730;
        options.journey.seed = seed;
        options.saves = false;  // the saves have their own run (MailSimulation)
        fixtures::MailSimulation simulation(bundledCatalog(), options);
        simulation.run();
        const JourneyState& journey = simulation.journey();
        const CareState& care = simulation.care();
        const Calendar& calendar = simulation.calendar();
        const std::string& start = options.journey.startDate;
        const std::string lastDay = simulation.simulation().days().back().date;

        // Only the last days' boxes may still wait.
        EXPECT_GT(care.boxesOpened, 100);
        const std::int64_t lastOrdinal = *DayKey::ordinal(lastDay, calendar);
        for (const std::string& box : care.weekly.boxes)
            EXPECT_GE(*DayKey::ordinal(box.substr(0, box.find('#')), calendar), lastOrdinal - 13)
                << box << " waited for more than a week";

        // Every bag item the boxes hold has arrived.
        for (const std::string& id : bundledCatalog().items().boxes().bagItemIds)
            EXPECT_TRUE(holds(care.bag.owned, id)) << id << " never came out of a box";

        std::map<std::string, int> carried;
        std::map<std::string, std::string> firstCarried;
        int carriedLetters = 0;
        for (const Letter& letter : journey.letters) {
            barters += letter.barter ? 1 : 0;
            if (!letter.carriedItem)
                continue;
            ++carriedLetters;
            if (carried[*letter.carriedItem]++ == 0)
                firstCarried[*letter.carriedItem] = letter.date;
        }
        for (const std::string& id : care.bag.owned)
            EXPECT_GT(carried[id], 0) << id << " was owned but never carried";
        for (const Letter& letter : journey.letters) {
            if (letter.friendGift) {
                EXPECT_GT(carried[letter.friendGift->giftId], 0)
                    << letter.friendGift->giftId << " never carried";
            }
        }
        ASSERT_GT(carriedLetters, 300);
        for (const auto& [id, count] : carried)
            EXPECT_LT(count * 5, carriedLetters) << id << " is carried in a fifth of the letters or more";

        // Something new comes along in every quarter of the first year, not only in its first weeks.
        std::set<std::int64_t> quarters;
        const std::int64_t first = *DayKey::ordinal(start, calendar);
        for (const auto& [id, date] : firstCarried)
            if (!holds(CareState::Bag::startingItems(), id))
                quarters.insert((*DayKey::ordinal(date, calendar) - first) / 91);
        for (std::int64_t quarter = 0; quarter < 4; ++quarter)
            EXPECT_TRUE(quarters.contains(quarter)) << "nothing new was carried in quarter " << quarter + 1;
    }
    EXPECT_GE(barters, 1) << "no gift was ever traded";
}

// What the reader is offered to carry: owned bag items in library order, then the gifts held whose
// letters have come; a gift still on its way, or one the library lacks, is not offered.
TEST(BagSimulation, OffersOwnedItemsInLibraryOrderThenTheGiftsThatHaveArrived) {
    JourneyState journey;
    Letter onItsWay;
    onItsWay.id = 4;
    onItsWay.deliverAt = Instant{1000};
    onItsWay.friendGift = FriendGiftSettlement{"gaspar", "gift-sardine-tin"};
    Letter delivered = onItsWay;
    delivered.id = 3;
    delivered.deliverAt = Instant{500};
    delivered.friendGift = FriendGiftSettlement{"manman", "gift-longjing-tin"};
    journey.letters = {delivered, onItsWay};
    CareState care;
    care.bag.owned = {"thermos", "raincoat", "folding-map"};
    care.bag.gifts = std::vector<std::string>{"gift-sardine-tin", "no-such-gift", "gift-longjing-tin"};

    const ItemLibrary& library = bundledCatalog().items();
    EXPECT_EQ(fixtures::carryableItems(journey, care, Instant{999}, library),
              (std::vector<std::string>{"folding-map", "raincoat", "thermos", "gift-longjing-tin"}));
    EXPECT_EQ(fixtures::carryableItems(journey, care, Instant{1000}, library),
              (std::vector<std::string>{"folding-map", "raincoat", "thermos", "gift-sardine-tin",
                                        "gift-longjing-tin"}));
}

}  // namespace
}  // namespace roam
