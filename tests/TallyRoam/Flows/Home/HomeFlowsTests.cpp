/*
 * Exercises HomeFlows over a saved twelve-day journey: the reading ritual, the order of unread
 * letters, arranging souvenirs, remembered souvenirs and friend visits. Tests act through a
 * freshly made HomeFlows, then look at the model's tab, page, letters or pet record. Where saving
 * matters, they restart and check what was read back from disk, or block the file and check that
 * the change is undone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The model holds its own current moment besides the clock, so it is set both at the start and
// after each restart. This restart hides the base one, which is not virtual: call it on a
// HomeWorld or a type derived from it, or the new model's moment is not set here.
struct HomeWorld : FlowWorld {
    // Made anew for each call: a restart replaces the model.
    HomeFlows home() const { return HomeFlows(*model, clock); }
    HomeWorld() { model->setNow(time); }
    void restart() {
        FlowWorld::restart();
        model->setNow(time);
    }
    std::vector<std::int64_t> unreadIDs() const {
        std::vector<std::int64_t> ids;
        for (const Letter& letter : home().unreadInReadingOrder())
            ids.push_back(letter.id);
        return ids;
    }
};

TEST(HomeFlows, TheReadingRitualWalksTheUnreadLettersAndTheReadsSurviveARestart) {
    HomeWorld world;
    const std::vector<std::int64_t> order = world.unreadIDs();
    // Two letters are needed because order[1] is read below.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(world.home().homeMainAction(), HomeMainAction::openMail);
    // Starting on another tab makes the switch to home visible.
    world.model->setTab(MainTab::mail);

    world.home().activateHomeAction();
    EXPECT_EQ(world.model->tab(), MainTab::home);
    EXPECT_EQ(world.model->ritualLetterID(), std::optional(order[0]));
    // Shown means read: the button now counts the letters after this one.
    EXPECT_EQ(world.home().ritualFinishTitle(),
              L10n(Language::en)("ritual.nextLetter", static_cast<std::int64_t>(order.size() - 1)));

    world.home().advanceRitual();
    EXPECT_EQ(world.model->ritualLetterID(), std::optional(order[1]));
    // One advance has already been made, so this makes size - 1 more. With three letters, i = 2
    // shows the third and i = 3 ends the ritual.
    for (std::size_t i = 2; i <= order.size(); ++i)
        world.home().advanceRitual();
    EXPECT_FALSE(world.model->ritualLetterID());  // past the last: back in the room
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    EXPECT_EQ(world.home().ritualFinishTitle(), L10n(Language::en)("ritual.putAway"));

    // The new model knows only what was saved, so an empty list here proves the reads reached the
    // file.
    world.restart();
    EXPECT_TRUE(world.unreadIDs().empty());
    EXPECT_EQ(world.home().homeMainAction(), HomeMainAction::findPet);
    world.home().activateHomeAction();  // nothing to read: the button finds the pet instead
    EXPECT_EQ(world.model->tab(), MainTab::journey);
    EXPECT_FALSE(world.model->ritualLetterID());
}

TEST(HomeFlows, CollectingTakesEveryLetterUnopenedAndTheRitualMustBeRunning) {
    HomeWorld world;
    ASSERT_GE(world.unreadIDs().size(), 2u);
    // The bytes are kept so that the calls made without a ritual can be shown to leave the journey
    // file as it was.
    const std::string saved = fileBytes(world.folder.path() / "journey.json");
    world.home().advanceRitual();  // no ritual yet: nothing happens, even with letters waiting
    world.home().collectAllRitualLetters();
    EXPECT_FALSE(world.model->ritualLetterID());
    EXPECT_EQ(fileBytes(world.folder.path() / "journey.json"), saved);

    world.home().activateHomeAction();
    // Leaving the room first gives the later check for the room page something to prove.
    world.model->setHomePage(HomePage::box);
    world.home().collectAllRitualLetters();
    EXPECT_TRUE(world.unreadIDs().empty());
    EXPECT_FALSE(world.model->ritualLetterID());
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    world.restart();
    EXPECT_TRUE(world.unreadIDs().empty());
}

// Each case isolates one sorting key: the days differ in the first, only the delivery times in the
// second, and nothing but the ids in the third.
TEST(HomeFlows, UnreadLettersAreReadByDayThenDeliveryThenNumber) {
    struct Case {
        const char* name;
        std::array<const char*, 3> dates;
        std::array<double, 3> deliveredAfter;  // s after the first evening
        std::array<std::size_t, 3> expected;   // indices of the three letters, in reading order
    };
    const std::array<Case, 3> cases{{
        {"earlier day first, however late it came",
         {"2026-03-03", "2026-03-02", "2026-03-04"},
         {0, 900, 0},
         {1, 0, 2}},
        {"same day by delivery time", {"2026-03-02", "2026-03-02", "2026-03-02"}, {300, 100, 200}, {1, 2, 0}},
        {"same time by number", {"2026-03-02", "2026-03-02", "2026-03-02"}, {100, 100, 100}, {0, 1, 2}},
    }};
    HomeWorld world;
    for (const Case& c : cases) {
        // The edits go to a copy, which replaces the model's state only once all three letters are
        // ready.
        JourneyState journey = *world.model->state();
        for (Letter& letter : journey.letters)
            letter.read = true;
        // The pointers stay valid because no letter is added to or removed from the copy while
        // they are in use.
        std::vector<Letter*> picked;
        // Everything was just marked read, so a letter that still counts as unread does so for
        // another reason and is passed over.
        for (Letter& letter : journey.letters)
            if (picked.size() < 3 && letter.kind == Letter::Kind::daily &&
                !Mailbox::isUnreadInMailbox(letter) && letter.deliverAt < world.time)
                picked.push_back(&letter);
        ASSERT_EQ(picked.size(), 3u);
        std::array<std::int64_t, 3> ids{};
        for (std::size_t i = 0; i < 3; ++i) {
            picked[i]->read = false;
            picked[i]->date = c.dates[i];
            // The offsets reach 900 s at most, so all three letters are delivered long before the
            // world's clock on the 12th.
            picked[i]->deliverAt = marchEvening(1).advanced(c.deliveredAfter[i]);
            ids[i] = picked[i]->id;
        }
        world.model->setState(journey);
        // Turns positions into ids: {1, 0, 2} expects the second picked letter, then the first,
        // then the third. The last case expects {0, 1, 2}, which relies on the journey holding its
        // letters in rising id order.
        const std::vector<std::int64_t> expected{ids[c.expected[0]], ids[c.expected[1]], ids[c.expected[2]]};
        EXPECT_EQ(world.unreadIDs(), expected) << c.name;
    }
}

// A pet old enough to arrange its room, at the tea-corner stage, holding the library's first souvenirs.
struct ArrangingWorld : HomeWorld {
    // Runs after the HomeWorld part is built, so the model is already open when the pet is aged
    // and saved.
    std::vector<std::string> souvenirs = growUpWithSouvenirs(*model);
};

TEST(HomeFlows, PlacingASouvenirIsCheckedSavedAndMovesItOutOfItsOldSlot) {
    ArrangingWorld world;
    ASSERT_EQ(world.souvenirs.size(), 3u);
    ASSERT_TRUE(RoomDecor::isUnlocked(*world.model->care()));
    world.home().showRoomArrangement();
    EXPECT_EQ(world.model->homePage(), HomePage::arrangement);

    EXPECT_FALSE(world.home().placeSouvenir("no-such-souvenir", RoomSlot::wall));
    // The first souvenir goes to the wall and then to the tea table, which must empty the wall.
    // With the second on the windowsill, two slots are filled in the end.
    EXPECT_TRUE(world.home().placeSouvenir(world.souvenirs[0], RoomSlot::wall));
    EXPECT_TRUE(world.home().placeSouvenir(world.souvenirs[0], RoomSlot::teaTable));
    EXPECT_TRUE(world.home().placeSouvenir(world.souvenirs[1], RoomSlot::windowsill));
    world.restart();
    EXPECT_EQ(RoomDecor::item(RoomSlot::wall, *world.model->care()), std::nullopt);
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, *world.model->care()), std::optional(world.souvenirs[0]));
    const std::map<RoomSlot, Item> placed =
        roomItems(*world.model->care(), *world.model->catalog(), *world.home().postOfficeStage());
    EXPECT_EQ(placed.size(), 2u);

    // No souvenir means clearing the slot, and the emptied slot has to survive a restart too.
    EXPECT_TRUE(world.home().placeSouvenir(std::nullopt, RoomSlot::teaTable));
    world.restart();
    EXPECT_EQ(RoomDecor::item(RoomSlot::teaTable, *world.model->care()), std::nullopt);
}

TEST(HomeFlows, ASouvenirPlacedButNotSavedIsNotKept) {
    ArrangingWorld world;
    // A copy from before the change, since the whole record must come back once the save has
    // failed.
    const CareState care = *world.model->care();
    world.breakCareFile();
    world.home().placeSouvenir(world.souvenirs[0], RoomSlot::wall);
    // The failure is known only when the save has run, so the checks wait for it.
    settleSaves(*world.model);
    EXPECT_EQ(*world.model->care(), care);
    EXPECT_TRUE(world.model->lastError());
}

TEST(HomeFlows, AYoungPetCannotArrangeItsRoom) {
    HomeWorld world;
    ASSERT_FALSE(RoomDecor::isUnlocked(*world.model->care()));
    world.home().showRoomArrangement();
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    // Even clearing a slot is refused, so the age rule holds whatever is being placed.
    EXPECT_FALSE(world.home().placeSouvenir(std::nullopt, RoomSlot::wall));
}

TEST(HomeFlows, TheRememberedSouvenirIsOneOnDisplayWithWordsForWhereItCameFrom) {
    ArrangingWorld world;
    CareState care = *world.model->care();
    for (CareState::Souvenir& souvenir : care.souvenirs) {
        // Every souvenir is put on the shelf and given a box as its origin, so whichever is drawn
        // must come with the box wording.
        souvenir.shelved = true;
        souvenir.boxId = "2026-03-09#4";
    }
    world.model->setCare(care);
    // Over a fortnight of days the seeded draw picks a shelved souvenir on some of them.
    bool remembered = false;
    // Only the model's moment moves from day to day, and the search stops at the first memory
    // found.
    for (int day = 1; day <= 14 && !remembered; ++day) {
        world.model->setNow(marchEvening(day));
        if (const auto memory = world.home().souvenirMemory()) {
            remembered = true;
            EXPECT_NE(std::find(world.souvenirs.begin(), world.souvenirs.end(), memory->first.id),
                      world.souvenirs.end());
            EXPECT_EQ(memory->second, L10n(Language::en)("home.memory.box",
                                                         L10n(Language::en).itemRunningName(memory->first)));
        }
    }
    // Without this, a fortnight with no memory at all would pass with nothing checked.
    EXPECT_TRUE(remembered);
}

TEST(HomeFlows, NoFriendVisitsWithoutAReadIntroduction) {
    HomeWorld world;
    CareState care = *world.model->care();
    // An empty list, not an absent one: the record says that no friend has been met.
    care.metFriends = std::vector<CareState::MetFriend>{};
    world.model->setCare(care);
    // Ten evenings are tried so that the result does not rest on a single date.
    for (int day = 1; day <= 10; ++day) {
        world.model->setNow(marchEvening(day));
        EXPECT_FALSE(world.home().visitingFriend());
    }
}

}  // namespace
}  // namespace roam::app
