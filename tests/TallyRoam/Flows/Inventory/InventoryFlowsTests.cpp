/*
 * Exercises the flows for weekly boxes, the bag, carried items and souvenirs, mostly through a
 * FlowWorld with a model, a clock and a save folder. The box tests start from a world that has
 * read on four evenings, then show the box, open it and let the save settle before they look at
 * the result. A restart, or a comparison of the bytes of care.json, shows what was really kept.
 * The carried-item test builds its own model over prepared saves, and the souvenir test calls the
 * lookup directly with no model at all.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Once the saves asked for are written.
std::string careBytes(const FlowWorld& world) {
    world.model->finishSaves();
    return fileBytes(world.folder.path() / "care.json");
}

// Four evenings together in the week of Monday 9 March: one box waits.
struct BoxWorld : FlowWorld {
    // The base FlowWorld is built before this member, so the model and clock it binds to exist by
    // then. The evenings are read last, in the constructor body.
    InventoryFlows inventory{*model, clock};
    BoxWorld() { readOnEvenings(9, 12); }
};

TEST(InventoryFlows, AWeeklyBoxIsPresentedOpenedOnceAndFinished) {
    BoxWorld world;
    ASSERT_EQ(world.model->care()->weekly.boxes.size(), 1u);
    const std::string box = world.model->care()->weekly.boxes.front();
    // Taken as a starting count, so the check after the restart measures this one opening and does
    // not depend on what the fixture opened before.
    const std::int64_t opened = world.model->care()->boxesOpened;
    // Starts away from home, so showing the boxes has to change both the tab and the page for the
    // checks below to pass.
    world.model->setTab(MainTab::mail);

    world.inventory.showBoxes();
    EXPECT_EQ(world.model->tab(), MainTab::home);
    EXPECT_EQ(world.model->homePage(), HomePage::box);
    EXPECT_EQ(world.model->presentedBoxID(), std::optional<std::string>(box));

    EXPECT_EQ(world.inventory.openPresentedBox(), FlowOutcome::done);
    EXPECT_FALSE(world.model->boxResult());  // shown once the opening is kept
    // The opening returns done while its save is still under way. The result is expected only
    // after this wait, so the two checks around it pin down the order of save, then show.
    settleSaves(*world.model);
    ASSERT_TRUE(world.model->boxResult());
    EXPECT_EQ(world.inventory.boxFinishKey(), "box.keep");  // that was the last one
    world.model->setLanguagePreference(LanguagePreference::en);
    EXPECT_EQ(world.inventory.boxFinishTitle(), "Keep it");
    world.model->setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_EQ(world.inventory.boxFinishTitle(), "收好");
    // Taken while the result is still on screen, so the second attempt is compared with a file
    // that already holds the opening. Equal bytes mean that no second reward was written.
    const std::string saved = careBytes(world);
    EXPECT_EQ(world.inventory.openPresentedBox(), FlowOutcome::notFound);  // its result is on screen
    EXPECT_EQ(careBytes(world), saved);

    world.inventory.finishBox();
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    EXPECT_FALSE(world.model->presentedBoxID());
    EXPECT_FALSE(world.model->boxResult());

    // Comes after finishing, so the empty box list and the count of exactly one more opening must
    // come from what was saved.
    world.restart();
    EXPECT_TRUE(world.model->care()->weekly.boxes.empty());
    EXPECT_EQ(world.model->care()->boxesOpened, opened + 1);
}

TEST(InventoryFlows, ABoxWhoseOpeningWasNotSavedStaysWaiting) {
    BoxWorld world;
    world.inventory.showBoxes();
    // Copied after the box is presented and before the file is broken, so the comparison covers
    // just what the opening would have changed.
    const CareState care = *world.model->care();
    world.breakCareFile();
    // The outcome is not looked at here. What matters is the state once the save has been tried:
    // the care record equals the copy, no result is shown and an error is reported.
    world.inventory.openPresentedBox();
    settleSaves(*world.model);
    EXPECT_EQ(*world.model->care(), care);
    EXPECT_FALSE(world.model->boxResult());
    EXPECT_TRUE(world.model->lastError());
}

TEST(InventoryFlows, TodaysItemMustBeInTheBagAndIsKeptAcrossARestart) {
    BoxWorld world;
    world.inventory.showBoxes();
    ASSERT_EQ(world.inventory.openPresentedBox(), FlowOutcome::done);
    // Read after a box was opened, so there is something to carry. The first item's id is then
    // used for the rest of the test.
    const std::vector<Item> carryable = world.inventory.carryableItems();
    ASSERT_FALSE(carryable.empty());
    const std::string item = carryable.front().id;
    // The baseline is taken after the opening, so any points from that are already in it and the
    // one point expected below comes from packing alone.
    const std::int64_t bond = bondState(*world.model->care()).points;

    EXPECT_EQ(world.inventory.setTodayItem("no-such-item"), FlowOutcome::notFound);
    EXPECT_EQ(world.inventory.setTodayItem(item), FlowOutcome::done);
    EXPECT_EQ(bondState(*world.model->care()).points, bond + 1);  // packing the bag is a care point
    // Packing the same item again answers unchanged, which tells a repeated choice apart from an
    // id that is not in the bag.
    EXPECT_EQ(world.inventory.setTodayItem(item), FlowOutcome::unchanged);

    world.restart();
    EXPECT_EQ(world.model->care()->bag.todayItem, std::optional<std::string>(item));
    // The world's own flow object was made before the restart, so a new one is made over the model
    // as it now stands.
    InventoryFlows after(*world.model, world.clock);
    // Passing no item empties the bag's choice. The second restart shows that this removal is
    // saved just as a choice is.
    EXPECT_EQ(after.setTodayItem(std::nullopt), FlowOutcome::done);
    world.restart();
    EXPECT_FALSE(world.model->care()->bag.todayItem);
}

TEST(InventoryFlows, CountsTheLettersAnItemTravelledIn) {
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    JourneyState journey = journeyFrom("shanghai");
    // A letter from the journey serves as a pattern so that the copies carry ordinary values. If
    // the journey had none, a default letter is used and the new ids start at 1.
    const Letter base = journey.letters.empty() ? Letter{} : journey.letters.front();
    std::int64_t id = journey.letters.empty() ? 0 : journey.letters.back().id;
    // Two raincoats, one sketchbook and one letter with nothing carried. The empty string becomes
    // no item at all, so the counts below are 2 and 1, and 0 for a lunchbox that appears in none
    // of the added letters.
    for (const char* carried : {"raincoat", "sketchbook", "raincoat", ""}) {
        Letter letter = base;
        letter.id = ++id;
        letter.carriedItem = *carried != 0 ? std::optional<std::string>(carried) : std::nullopt;
        journey.letters.push_back(letter);
    }
    // The saves have to be in the folder before the model is made, because the model is given that
    // folder to start from.
    writeSaves(folder.path(), journey, petRecord("pigeon"));
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .catalog = shippedCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow,
                    .runtimeEnabled = false});
    const InventoryFlows inventory(model, fixedNow);
    EXPECT_EQ(inventory.carriedCount("raincoat"), 2);
    EXPECT_EQ(inventory.carriedCount("sketchbook"), 1);
    EXPECT_EQ(inventory.carriedCount("lunchbox"), 0);
}

TEST(InventoryFlows, WhatIsNotThereChangesNothing) {
    FlowWorld world;
    InventoryFlows inventory(*world.model, world.clock);
    // Taken before any of the calls, so one comparison at the end covers the whole series,
    // including showing and finishing a box that does not exist.
    const std::string saved = careBytes(world);
    EXPECT_EQ(inventory.openFloorParcel("no-such-parcel"), FlowOutcome::notFound);
    EXPECT_EQ(inventory.setSouvenirShelved("no-such-souvenir", true), FlowOutcome::notFound);
    EXPECT_EQ(inventory.openPresentedBox(), FlowOutcome::notFound);  // none presented
    inventory.showBoxes();                                           // none waiting
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    inventory.finishBox();  // no result shown
    EXPECT_EQ(careBytes(world), saved);
}

CareState::Souvenir souvenir(std::string id, std::optional<std::int64_t> letterId = std::nullopt,
                             std::optional<Sponsor> sponsor = std::nullopt) {
    CareState::Souvenir made;
    made.id = std::move(id);
    made.letterId = letterId;
    made.sponsor = std::move(sponsor);
    return made;
}

TEST(InventoryFlows, ASouvenirStandsForTheItemItsLetterBrought) {
    const ItemLibrary& library = shippedCatalog().items();
    // The keepsake is a copy of a shipped item with another id. A lookup by id in the library
    // misses it, while its sponsor stays the same as the shipped item's, which the sponsor check
    // below relies on.
    const Item& shipped = library.all().front();
    Item keepsake = shipped;
    keepsake.id = "letter-only-keepsake";
    Letter letter;
    letter.id = 7;
    letter.rewardItems = {keepsake};
    const std::vector<Letter> letters{letter};
    const Sponsor sponsor{.id = "tea-house", .label = LocalizedText{{"zh-Hans", "茶馆"}, {"en", "Tea house"}}};

    struct Case {
        const char* what;
        CareState::Souvenir souvenir;
        std::optional<std::string> item;  // the id it resolves to
        bool sponsored;
    };
    // The keepsake with letter 7 is found among that letter's rewards. With letter 8, which is not
    // in the list, it resolves to nothing. The shipped item needs no letter, because the library
    // knows its id.
    for (const Case& c : {
             Case{"in the library", souvenir(shipped.id), shipped.id, false},
             Case{"only in its letter", souvenir(keepsake.id, 7), keepsake.id, false},
             Case{"its letter is gone", souvenir(keepsake.id, 8), std::nullopt, false},
             Case{"with its own sponsor", souvenir(shipped.id, std::nullopt, sponsor), shipped.id, true},
         }) {
        SCOPED_TRACE(c.what);
        const std::optional<Item> item = souvenirItem(c.souvenir, letters, library);
        EXPECT_EQ(item ? std::optional(item->id) : std::nullopt, c.item);
        if (item) {
            // A sponsor on the souvenir itself replaces the item's. Without one, the item keeps
            // its own, which is the shipped sponsor for both the shipped item and the keepsake.
            EXPECT_EQ(item->sponsor, c.sponsored ? std::optional(sponsor) : shipped.sponsor);
        }
    }
}

}  // namespace
}  // namespace roam::app
