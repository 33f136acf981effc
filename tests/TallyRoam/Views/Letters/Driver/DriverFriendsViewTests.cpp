/*
 * Exercises the list of ride crews that became friends, first as plain cards that driverFriends
 * works out from a journey and its delivered letters, then as a DriverFriendsView over a model.
 * The view tests write the journey to a temporary folder and build the model from it, so changes
 * to the journey have to come before writeSaves. From there the model supplies the cards, and
 * choosing a postcard in a crew's menu goes back to the model as a selected letter and a tab.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Letters/Driver/DriverFriendsView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"

#include <QAction>
#include <QMenu>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// Without a `since` day the ticket still counts its rides, but the crew is no friend and gets no
// card.
RideTicket ticket(const RideVehicle& vehicle, std::optional<std::string> since, std::int64_t replies = 0) {
    RideTicket ticket;
    ticket.vehicle = vehicle;
    ticket.firstDate = "2026-02-01";
    ticket.rideCount = 4;
    ticket.friendSince = std::move(since);
    ticket.replyCount = replies;
    return ticket;
}

// A postcard letter from one crew. `date` is the day shown in the label, while `deliverAt` decides
// whether the view lists it; by default it arrives exactly at the fixture's present moment. The
// pet is borrowed from the first letter of a fresh journey, which therefore must have one.
Letter crewLetter(std::int64_t id, const std::string& vehicle, const std::string& date, bool read,
                  bool answered, Instant deliverAt = fixedNow()) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.date = date;
    letter.pet = journeyFrom("shanghai").letters.front().pet;
    letter.cityId = "shanghai";
    letter.deliverAt = deliverAt;
    letter.read = read;
    letter.texts = both("A card from the crew.", "乘务员寄来的卡片。");
    DriverPostcard card;
    card.vehicleId = vehicle;
    card.texts = both("See you on the next ride!", "下次乘车再见！");
    // The presence of a reply is what turns the label from received into replied.
    if (answered)
        card.reply = PenPalCategory::greeting;
    letter.driverPostcard = card;
    return letter;
}

// A model over the saves in `folder`, on the fixture's clock.
AppModel::Options options(const TemporaryFolder& folder, MemoryUserDefaults& defaults) {
    // The options keep a pointer to the defaults, so these must outlive the model; the tests
    // declare them before it.
    return {.defaults = &defaults,
            .directory = folder.path(),
            .catalog = shippedCatalog(),
            .themes = shippedThemes(),
            .now = fixedNow,
            .runtimeEnabled = false};
}

// Four crews in the ride book, three of them friends. Two share the newest day, so that the order
// within a day can be tested, and the fourth has only been ridden with. The catalog needs at least
// four vehicles for this.
struct Crews {
    JourneyState journey = journeyFrom("shanghai");
    std::vector<RideVehicle> vehicles;

    Crews() {
        const auto& all = shippedCatalog().vehicles().all();
        vehicles.assign(all.begin(), all.begin() + 4);
        // Sorted by id, so a higher index always means a higher id and the outcome of the tie
        // between 1 and 2 is known. These are copies; the catalog keeps its own order.
        std::sort(vehicles.begin(), vehicles.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        journey.rideBook[vehicles[0].id] = ticket(vehicles[0], "2026-03-02");
        journey.rideBook[vehicles[1].id] = ticket(vehicles[1], "2026-03-09", 1);
        journey.rideBook[vehicles[2].id] = ticket(vehicles[2], "2026-03-09");
        journey.rideBook[vehicles[3].id] = ticket(vehicles[3], std::nullopt);  // ridden, never befriended
    }
};

TEST(DriverFriends, ListsBefriendedCrewsNewestFirstWithTheirPostcardHistory) {
    const L10n english(Language::en);
    Crews crews;
    // Compared as text, the letter n comes after the digit 2, so in descending order this crew
    // moves from last place to first. The cards then follow as crews 0, 2 and 1.
    crews.journey.rideBook[crews.vehicles[0].id].friendSince = "not a day";
    const std::string& newest = crews.vehicles[1].id;
    const std::vector<Letter> delivered{crewLetter(12, newest, "2026-03-12", false, false),
                                        crewLetter(11, newest, "2026-03-11", true, true)};
    const std::vector<DriverFriendCard> cards = driverFriends(crews.journey, delivered, english);
    ASSERT_EQ(cards.size(), 3u);
    // The same day: the higher vehicle id first; a day that does not parse sorts as text and shows as it is.
    EXPECT_EQ(cards[0].vehicleId, crews.vehicles[0].id);
    EXPECT_EQ(cards[0].since, english("rides.friendsSince", "not a day"));
    EXPECT_EQ(cards[1].vehicleId, crews.vehicles[2].id);
    EXPECT_EQ(cards[2].vehicleId, newest);
    // A friend who has sent nothing still gets a history line, with two zeros.
    EXPECT_EQ(cards[1].history, english("rides.history", std::int64_t{0}, std::int64_t{0}));
    EXPECT_TRUE(cards[1].postcards.empty());
    // Two postcards and one reply, which agrees with both the ticket's reply count and the single
    // answered letter.
    EXPECT_EQ(cards[2].history, english("rides.history", std::int64_t{2}, std::int64_t{1}));
    ASSERT_EQ(cards[2].postcards.size(), 2u);
    EXPECT_EQ(cards[2].postcards[0].letterId, 12);
    EXPECT_TRUE(cards[2].postcards[0].unread);
    EXPECT_EQ(cards[2].postcards[0].label, english("rides.received", english.day("2026-03-12", true)));
    EXPECT_FALSE(cards[2].postcards[1].unread);
    EXPECT_EQ(cards[2].postcards[1].label, english("rides.replied", english.day("2026-03-11", true)));

    JourneyState strangers = journeyFrom("shanghai");
    // The ride book is not empty here, and there are postcards too, but none of its crews is a
    // friend.
    strangers.rideBook[crews.vehicles[3].id] = ticket(crews.vehicles[3], std::nullopt);
    EXPECT_TRUE(driverFriends(strangers, delivered, english).empty());
}

TEST(DriverFriendsView, APostcardChosenFromACrewsCardOpensItsLetterAndNoFriendsShowNothing) {
    ensureApplication();
    Crews crews;
    const std::string& newest = crews.vehicles[1].id;
    // Delivered exactly at the present moment, which already counts as delivered; the next one
    // comes an hour later and does not.
    crews.journey.letters.push_back(crewLetter(995, newest, "2026-03-12", false, false));
    crews.journey.letters.push_back(
        crewLetter(996, newest, "2026-03-14", false, false, fixedNow().advanced(3600)));
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    writeSaves(folder.path(), crews.journey, petRecord("pigeon"));
    AppModel model(options(folder, defaults));
    auto* view = new DriverFriendsView(&model);
    LocalizedRoot root(&model, view);
    root.resize(420, 900);
    root.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(view->cards().size(), 3u);
    // The postcard not yet delivered is neither counted nor listed.
    EXPECT_EQ(view->cards()[1].vehicleId, newest);  // the same day as another crew, the lower id
    EXPECT_EQ(view->cards()[1].postcards.size(), 1u);
    QMenu* menu = view->postcardMenu(newest);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions()[0]->icon().isNull()) << "unread: the envelope";
    // A crew without postcards has no menu at all, not an empty one.
    EXPECT_EQ(view->postcardMenu(crews.vehicles[2].id), nullptr);
    // Every card opens with the ride book's ticket heading.
    for (const DriverFriendCard& card : view->cards())
        EXPECT_NE(dynamic_cast<RideTicketHeading*>(view->findChild<QWidget*>(
                      QString::fromStdString("driver-friend-heading-" + card.vehicleId))),
                  nullptr)
            << card.vehicleId;
    // Triggering the action does what a choice in the menu would, without opening the popup.
    menu->actions()[0]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.selectedLetterID(), 995);
    EXPECT_EQ(model.tab(), MainTab::mail);

    JourneyState alone = journeyFrom("shanghai");
    // A folder of its own, so the second model does not read the first one's friends.
    TemporaryFolder other;
    writeSaves(other.path(), alone, petRecord("pigeon"));
    AppModel lonely(options(other, defaults));
    auto* empty = new DriverFriendsView(&lonely);
    LocalizedRoot emptyRoot(&lonely, empty);
    emptyRoot.resize(420, 300);
    emptyRoot.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(empty->cards().empty());
    // A height of zero, so the empty section takes up no room in the page around it.
    EXPECT_EQ(empty->heightForWidth(420), 0);
    EXPECT_EQ(empty->findChildren<PaperText*>().size(), 0) << "no heading, no empty-state text";
}

TEST(DriverFriendsView, FitsInBothLanguagesThemesAndSizes) {
    ensureApplication();
    Crews crews;
    // No other test here sets a gift, so this is where a crew that gave one is checked for fit.
    crews.journey.rideBook[crews.vehicles[1].id].giftNames = both("A tiny brass bell", "一只小铜铃");
    crews.journey.letters.push_back(crewLetter(997, crews.vehicles[1].id, "2026-03-12", true, true));
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    writeSaves(folder.path(), crews.journey, petRecord("pigeon"));
    AppModel model(options(folder, defaults));
    // One model serves all the looks; only the view is made anew for each.
    inEveryLook({{"small", {340, 900}}, {"large", {720, 800}}},
                [&](Language language, ThemeScheme scheme, const GallerySize& size, const std::string& look) {
                    auto* view = new DriverFriendsView(&model);
                    InLook shown(view, scheme, language, size.size);
                    const std::string name = "driver-friends-" + look;
                    ASSERT_EQ(view->cards().size(), 3u) << name;
                    expectEveryPieceWhole(*view, name);
                    shown.keep(name);
                });
}

}  // namespace
}  // namespace roam::app
