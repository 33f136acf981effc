/*
 * Checks the reading of unread letters one after another, with the ritual view on screen and the
 * flows acting on the same model. HomeFlows starts the ritual, the view follows the model's ritual
 * letter once events are processed, and its buttons move the model on. Opening a letter already
 * marks it read, so tests that need the full order take it before the ritual starts. Restarts show
 * what was kept: the reads and today's item. Two tests build the view by hand, one to count place
 * requests and one to picture each stage.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Home/RitualView.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// Puts the ritual view on screen over the travelled world. The flows are made afresh on each call,
// so after a restart they work on the model of that moment.
struct RitualWorld : ShownWorld<RitualView> {
    RitualWorld() : ShownWorld<RitualView>({900, 1000}) {}
    HomeFlows home() const { return HomeFlows(*model, clock); }
    // The ids in the order the ritual walks them. Each call reads the current state, so the list
    // gets shorter as letters are opened.
    std::vector<std::int64_t> unreadIDs() const {
        std::vector<std::int64_t> ids;
        for (const Letter& letter : home().unreadInReadingOrder())
            ids.push_back(letter.id);
        return ids;
    }
    void click(QAbstractButton* button) {
        // A failed assertion here leaves only this helper; the calling test goes on and its later
        // checks run without the click.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The view catches up with the model through the event loop, so checks after a click see
        // the new letter and buttons.
        QCoreApplication::processEvents();
    }
};

TEST(RitualView, ShowsNothingWithoutARitualLetter) {
    RitualWorld world;
    EXPECT_FALSE(world.view->letterID());
    EXPECT_EQ(world.view->finishButton(), nullptr);
}

// Walks one step with the button and checks that model, ritual view and inner letter view agree on
// the letter at each stop.
TEST(RitualView, TheFinishButtonWalksTheUnreadLettersAndTheReadsSurviveARestart) {
    RitualWorld world;
    const std::vector<std::int64_t> order = world.unreadIDs();
    // Two letters get opened below, so at least three are needed for one to be left unread after
    // the restart.
    ASSERT_GE(order.size(), 3u);
    world.home().activateHomeAction();
    QCoreApplication::processEvents();
    ASSERT_EQ(world.view->letterID(), std::optional(order[0]));
    ASSERT_NE(world.view->letterView(), nullptr);
    EXPECT_EQ(world.view->letterView()->letterID(), std::optional(order[0]));
    const L10n l10n(Language::en);
    // The label counts the letters still to come, not the one on screen: with three unread letters
    // it says 2 on the first.
    EXPECT_EQ(world.view->finishButton()->accessibleName().toStdString(),
              l10n("ritual.nextLetter", static_cast<std::int64_t>(order.size() - 1)));
    EXPECT_NE(world.view->collectAllButton(), nullptr);

    world.click(world.view->finishButton());
    EXPECT_EQ(world.model->ritualLetterID(), std::optional(order[1]));
    EXPECT_EQ(world.view->letterID(), std::optional(order[1]));
    EXPECT_EQ(world.view->letterView()->letterID(), std::optional(order[1]));

    world.restart();
    // The two letters shown were read as opened; the rest still wait.
    const std::vector<std::int64_t> left = world.unreadIDs();
    // The order is kept as well as the set: from letters a, b, c only c is left, and from four the
    // last two in their old order.
    EXPECT_EQ(left, std::vector<std::int64_t>(order.begin() + 2, order.end()));
}

TEST(RitualView, OnTheLastLetterTheButtonPutsTheLettersAwayAndTheRoomReturns) {
    RitualWorld world;
    const std::vector<std::int64_t> order = world.unreadIDs();
    ASSERT_FALSE(order.empty());
    world.home().activateHomeAction();
    // Starting shows the first letter and each step shows the next, so it takes one step fewer
    // than there are letters: with three, two steps reach the last. One more step would end the
    // ritual.
    for (std::size_t i = 1; i < order.size(); ++i)
        world.home().advanceRitual();
    QCoreApplication::processEvents();
    ASSERT_EQ(world.view->letterID(), std::optional(order.back()));
    EXPECT_EQ(world.view->finishButton()->accessibleName().toStdString(),
              L10n(Language::en)("ritual.putAway"));
    // On the last letter there is no rest to collect, so that button is absent and not merely
    // disabled.
    EXPECT_EQ(world.view->collectAllButton(), nullptr);
    world.click(world.view->finishButton());
    EXPECT_FALSE(world.model->ritualLetterID());
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    EXPECT_FALSE(world.view->letterID());
}

TEST(RitualView, CollectAllTakesTheRestAndThatSurvivesARestart) {
    RitualWorld world;
    // Counted before the ritual starts. With three or more letters, some are still unopened when
    // the button is pressed, so the empty list shows they were taken too.
    ASSERT_GE(world.unreadIDs().size(), 3u);
    world.home().activateHomeAction();
    QCoreApplication::processEvents();
    world.click(world.view->collectAllButton());
    EXPECT_FALSE(world.model->ritualLetterID());
    EXPECT_TRUE(world.unreadIDs().empty());
    world.restart();
    EXPECT_TRUE(world.unreadIDs().empty());
}

// The item button works as a switch. Both the choice and its removal are checked after a restart,
// since a cleared choice has to be stored just like a made one.
TEST(RitualView, ChoosingTodaysItemIsKeptAndChoosingItAgainClearsIt) {
    RitualWorld world;
    world.home().activateHomeAction();
    QCoreApplication::processEvents();
    ASSERT_TRUE(world.view->ending());
    ASSERT_FALSE(world.view->ending()->items.empty());
    // Copied as a string, because the choice changes the ending and the id is still needed after
    // the restart.
    const std::string item = world.view->ending()->items.front().itemID;
    world.click(world.view->itemButton(item));
    EXPECT_EQ(world.model->care()->bag.todayItem, std::optional(item));
    // The button is asked for again after the choice instead of being held across it, as the view
    // may have made its buttons anew.
    ASSERT_NE(world.view->itemButton(item), nullptr);
    EXPECT_TRUE(world.view->itemButton(item)->isChecked());

    world.restart();
    EXPECT_EQ(world.model->care()->bag.todayItem, std::optional(item));
    // The restarted view needs a ritual letter before it has an ending to choose from, so the
    // ritual is started again.
    world.home().activateHomeAction();
    QCoreApplication::processEvents();
    world.click(world.view->itemButton(item));  // the same item again: no item today
    EXPECT_FALSE(world.model->care()->bag.todayItem);
    world.restart();
    EXPECT_FALSE(world.model->care()->bag.todayItem);
}

// Waiting to leave, the post office says what the pet takes along; the ritual marks that same item,
// whether the user chose it or the bag picked it.
TEST(RitualView, TheMarkedItemIsTheOneThePostOfficeSaysThePetCarries) {
    RitualWorld world;
    JourneyState journey = *world.model->state();
    journey.phase = JourneyState::Phase::pending;
    journey.phaseSince = world.model->now();
    world.model->setState(journey);
    const std::vector<std::string> owned = world.model->care()->bag.owned;
    // The second owned item serves as the user's choice, so that it differs from the first item in
    // the bag.
    ASSERT_GE(owned.size(), 2u);
    world.home().activateHomeAction();
    QCoreApplication::processEvents();

    // Three cases: no choice, a choice that isn't owned, and an owned one. In the first two the
    // pet still carries something, picked from the bag.
    for (const std::optional<std::string>& today :
         {std::optional<std::string>{}, std::optional<std::string>("not-in-the-bag"),
          std::optional(owned[1])}) {
        SCOPED_TRACE(today.value_or("no choice"));
        // The care state is copied, changed and set as a whole, and the open view must follow it
        // without the ritual being started again.
        CareState care = *world.model->care();
        care.bag.todayItem = today;
        world.model->setCare(care);
        QCoreApplication::processEvents();

        const std::optional<Item> carried = InventoryFlows(*world.model, world.clock).carriedItem();
        ASSERT_TRUE(carried);
        // Only the owned choice fixes which item is carried. For the others, the test takes
        // whatever the flow picked and checks that both texts and marks agree with it.
        if (today == owned[1]) {
            EXPECT_EQ(carried->id, owned[1]);
        }
        const L10n l10n(Language::en);
        // Built straight from the model's state, so the ritual's wording is compared with the post
        // office's own and not with a copy in the test.
        const HomeStatusDisplay postOffice =
            HomeStatusDisplay::make({.journey = *world.model->state(),
                                     .care = *world.model->care(),
                                     .now = world.model->now(),
                                     .catalog = *world.model->catalog(),
                                     .l10n = l10n,
                                     .heldGiftIDs = InventoryFlows(*world.model, world.clock).heldGifts()},
                                    Calendar::current());
        EXPECT_NE(postOffice.detail.find(l10n.itemRunningName(*carried)), std::string::npos)
            << postOffice.detail;

        ASSERT_TRUE(world.view->ending());
        EXPECT_EQ(world.view->ending()->detail, postOffice.detail);
        std::vector<std::string> marked;
        for (const RitualEnding::Choice& choice : world.view->ending()->items)
            if (choice.chosen)
                marked.push_back(choice.itemID);
        // Comparing the whole list also catches a second marked item or none at all.
        EXPECT_EQ(marked, std::vector<std::string>{carried->id});
        ASSERT_NE(world.view->itemButton(carried->id), nullptr);
        EXPECT_TRUE(world.view->itemButton(carried->id)->isChecked());
    }
}

// The first value is the current choice and the second the item pressed. None stands for no item
// today, which is how a second press clears the choice.
TEST(RitualView, ThePickerPassesNoneForTheItemAlreadyChosen) {
    EXPECT_EQ(pickedItem(std::string("raincoat"), "raincoat"), std::nullopt);
    EXPECT_EQ(pickedItem(std::string("raincoat"), "sketchbook"), std::optional<std::string>("sketchbook"));
    EXPECT_EQ(pickedItem(std::nullopt, "sketchbook"), std::optional<std::string>("sketchbook"));
}

TEST(RitualView, AsksForThePlaceOncePerLetterAndLanguage) {
    FlowWorld world;
    world.model->setNow(world.time);
    // Declared before the view and the root, so it outlives the callback that writes to it through
    // a reference.
    std::vector<std::int64_t> asked;
    auto* view =
        new RitualView(world.model.get(),
                       {.clock = world.clock, .enrichPlace = [&](std::int64_t id) { asked.push_back(id); }});
    LocalizedRoot root(world.model.get(), view);
    root.resize(900, 900);
    root.show();
    QCoreApplication::processEvents();
    // Showing the view without a ritual letter must not ask for any place.
    EXPECT_TRUE(asked.empty());
    HomeFlows home(*world.model, world.clock);
    home.activateHomeAction();
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], *world.model->ritualLetterID());
    world.model->persist();  // a republished journey is no new letter
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
    world.model->setLanguagePreference(LanguagePreference::zhHans);
    QCoreApplication::processEvents();
    // The count goes from one to two with the same id both times: the new language is reason
    // enough to ask again for the same letter.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], asked[0]);
    EXPECT_EQ(view->letterID(), std::optional(asked[0]));
}

// The ritual at each of its stages, both languages, light and dark, small and large, left in the
// folder TALLYROAM_LETTER_GALLERY names for a person to look at.
TEST(RitualView, EveryStageFitsInEveryLook) {
    using namespace letterfixture;
    for (const char* stage : {"first", "last"})
        inEveryLook({{"small", {560, 1400}}, {"large", {1100, 1600}}},
                    [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& name) {
                        // A new world for each picture, because opening letters marks them read
                        // and would leave the next look at a different stage.
                        FlowWorld world;
                        world.model->setNow(world.time);
                        // The flows word the finishing button in the model's language.
                        world.model->setLanguagePreference(
                            language == Language::en ? LanguagePreference::en : LanguagePreference::zhHans);
                        HomeFlows home(*world.model, world.clock);
                        home.activateHomeAction();
                        // Stops when nothing is unread, not when the ritual is over: the last
                        // letter is read as it opens and stays on screen, which is the stage
                        // wanted here.
                        if (std::string(stage) == "last")
                            while (!home.unreadInReadingOrder().empty())
                                home.advanceRitual();
                        if (std::string(stage) == "last")
                            InventoryFlows(*world.model, world.clock).setTodayItem("raincoat");
                        // Made after the flows have run, so the view starts out at the stage to be
                        // pictured.
                        auto* view = new RitualView(world.model.get(), {.clock = world.clock});
                        InLook look(view, scheme, language, size.size);
                        ASSERT_TRUE(view->letterID());
                        expectEveryPieceWhole(*view->letterView(), name);
                        look.keep(std::string("ritual-") + stage + "-" + name);
                    });
}

}  // namespace
}  // namespace roam::app
