/*
 * Runs the wardrobe flows against a real AppModel that loads its saves from a temporary folder,
 * with time under the test's control. The tests seed a journey and a pet record, make an item due
 * through letters or a friend, then check the model in memory and what was kept in care.json or
 * the defaults. Items reach the owned set through receiveWardrobeDeliveries, the model's own
 * start, a departure or packing the bag, and toggling then puts an owned item on or takes it off.
 * Ids and days of friends' gifts are computed with WardrobeRules and DayKey rather than written
 * out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Members are destroyed from the bottom up, so the flows go before the model they were built over,
// and the model goes before the defaults and the folder it was given.
struct WardrobeLaunch {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<WardrobeFlows> wardrobe;

    // The saves have to be on disk before open, because the model loads them while it is
    // constructed.
    explicit WardrobeLaunch(bool snapshot = false) {
        ensureApplication();
        writeSaves(data(), journeyFrom("kyoto"), petRecord("snail"));
        open(snapshot);
    }
    fs::path data() const { return folder.path() / "data"; }
    // A second call acts as a restart: a new model reads the same folder and gets the same
    // defaults, so whatever is still there afterwards was kept outside the old model.
    void open(bool snapshot = false) {
        // The flows work on the model, so they are dropped before it is.
        wardrobe.reset();
        model.reset();
        model = std::make_unique<AppModel>(
            snapshotModelOptionsIf(snapshot, {.defaults = &defaults,
                                              .directory = data(),
                                              .now = fixedNow,
                                              .applicationContent = shippedContent()}));
        wardrobe = std::make_unique<WardrobeFlows>(*model);
    }
    // Daily letters delivered before now, so the fifteenth reward letter is among them.
    void addDailyLetters(int count) {
        // Works on a copy that setState hands back at the end. It needs a loaded journey, which is
        // why the snapshot test checks for one before it calls this.
        JourneyState journey = *model->state();
        // Ids carry on from the last letter so that none repeats: after a last id of 4 the new
        // ones start at 5, and without letters they start at 1.
        std::int64_t id = journey.letters.empty() ? 1 : journey.letters.back().id + 1;
        for (int i = 0; i < count; ++i, ++id) {
            Letter letter;
            letter.id = id;
            letter.kind = Letter::Kind::daily;
            letter.date = "2026-03-01";
            letter.pet = journey.pet;
            letter.cityId = "kyoto";
            // The letters arrive one second apart from a day ago on. With a count of 15 the last
            // one comes 86,386 seconds before now, so all of them are already delivered.
            letter.deliverAt = fixedNow().advanced(-86400.0 + i);
            journey.letters.push_back(letter);
        }
        model->setState(journey);
    }
    // What the pet's record file holds once the saves asked for are written.
    std::string careBytes() const {
        // Without finishSaves the file could still hold the bytes from before a save that was
        // asked for but not yet written, and the comparisons on these bytes would prove nothing.
        model->finishSaves();
        return fileBytes(data() / "care.json");
    }
};

// Follows one item all the way: nothing due, earned by letters, announced in the letter that
// brought it, put on, kept over a restart, taken off, and that kept as well.
TEST(WardrobeFlows, TheFifteenthLetterBringsTheHatWhichIsWornAndKeptAcrossARestart) {
    WardrobeLaunch app;
    EXPECT_TRUE(app.wardrobe->wardrobeWearing().empty());
    const std::string before = app.careBytes();
    app.wardrobe->receiveWardrobeDeliveries(fixedNow());  // nothing due: no save
    EXPECT_EQ(app.careBytes(), before);

    app.addDailyLetters(15);
    app.wardrobe->receiveWardrobeDeliveries(fixedNow());
    ASSERT_TRUE(app.model->care()->wardrobe.has_value());
    EXPECT_TRUE(app.model->care()->wardrobe->owned.contains("trial-hat"));
    EXPECT_NE(app.careBytes(), before);

    const L10n l10n(Language::en);
    // The rules name the letter that earned the item, so the test need not assume its place in a
    // list that may hold letters from before the fifteen.
    const auto rewards = WardrobeRules::letterRewards(app.model->state()->letters, *app.model->catalog());
    ASSERT_FALSE(rewards.empty());
    const std::optional<std::string> line = app.wardrobe->wardrobeEnclosure(*rewards.front().letter, l10n);
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->starts_with("Tucked inside: "));
    // The enclosure line belongs to the rewarding letter alone; the first letter in the list
    // earned nothing and gets no line.
    EXPECT_FALSE(app.wardrobe->wardrobeEnclosure(app.model->state()->letters.front(), l10n).has_value());

    // One call both puts on and takes off, depending on what is worn. Each toggle is followed by a
    // reopen, since a save missed on the way off would bring the hat back.
    app.wardrobe->toggleWardrobeItem("trial-hat");
    EXPECT_EQ(app.wardrobe->wardrobeWearing().at(WardrobeSlot::head), "trial-hat");
    app.open();
    EXPECT_EQ(app.wardrobe->wardrobeWearing().at(WardrobeSlot::head), "trial-hat");
    app.wardrobe->toggleWardrobeItem("trial-hat");
    EXPECT_TRUE(app.wardrobe->wardrobeWearing().empty());
    app.open();
    EXPECT_TRUE(app.wardrobe->wardrobeWearing().empty());
}

TEST(WardrobeFlows, DressingThePetGivesItsBondPointOnceADayAndSavesBoth) {
    WardrobeLaunch app;
    app.addDailyLetters(15);
    app.wardrobe->receiveWardrobeDeliveries(fixedNow());
    // The record may have no bond yet, which counts as zero points, so the later comparison holds
    // in either case.
    const std::int64_t before = app.model->care()->bond ? app.model->care()->bond->points : 0;
    app.wardrobe->toggleWardrobeItem("trial-hat");
    ASSERT_TRUE(app.model->care()->bond.has_value());
    EXPECT_GT(app.model->care()->bond->points, before);
    // Decoding the file and comparing the whole bond and wardrobe values shows that the single
    // toggle saved both, not just the one that is worn.
    const CareState saved = decodeJsonText<CareState>(app.careBytes());
    EXPECT_EQ(saved.bond, app.model->care()->bond);
    EXPECT_EQ(saved.wardrobe, app.model->care()->wardrobe);
}

// A friend met forty days ago brings a gift; the start that settles it dates the friend's note too, as
// the tick would.
TEST(WardrobeFlows, AFriendsGiftSettledAtLaunchDatesTheFriendsNote) {
    ensureApplication();
    TemporaryFolder folder;
    // Every shipped friend sends clothes.
    const std::string friendID = shippedCatalog().friends().friends.front().id;
    const Calendar calendar = Calendar::current();
    MemoryUserDefaults defaults;
    CareState care = petRecord("snail");
    // Forty days is well past due. The departure test below shows the limit, with no gift at
    // twenty-nine days and one at thirty.
    care.metFriends =
        std::vector<CareState::MetFriend>{{.id = friendID,
                                           .date = DayKey::string(fixedNow().advanced(-40 * 86400), calendar),
                                           .cityId = std::nullopt,
                                           .letterId = 0}};
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), care);
    AppModel model({.defaults = &defaults,
                    .directory = folder.path() / "data",
                    .now = fixedNow,
                    .applicationContent = shippedContent()});
    ASSERT_TRUE(model.catalog().has_value());
    ASSERT_TRUE(model.care()->wardrobe);
    ASSERT_TRUE(model.care()->wardrobe->owned.contains(WardrobeRules::friendGiftItemID(friendID)));
    EXPECT_EQ(WardrobeFlows(model).friendGiftDays(*model.state(), *model.care()),
              (std::map<std::string, std::string>{{friendID, DayKey::string(fixedNow(), calendar)}}));
}

// A friend met twenty-nine days ago brings its gift tomorrow. Whichever step settles it then, the letters
// of a departure or packing the bag, dates the friend's note that day.
TEST(WardrobeFlows, AFriendsGiftSettledByADepartureOrByPackingTheBagDatesTheFriendsNote) {
    ensureApplication();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; all they
        // need comes in as arguments. The departure case ignores the bag item.
        FlowOutcome (*act)(AppModel&, const AppModel::Clock&, const std::string& bagItem);
    };
    const Case cases[] = {
        {"departing now",
         [](AppModel& model, const AppModel::Clock& clock, const std::string&) {
             LetterFlows letters(model, clock);
             return JourneyFlows(model, clock, letters).departNow();
         }},
        {"packing the bag",
         [](AppModel& model, const AppModel::Clock& clock, const std::string& item) {
             return InventoryFlows(model, clock).setTodayItem(item);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        // Every shipped friend sends clothes.
        const std::string friendID = shippedCatalog().friends().friends.front().id;
        const Calendar calendar = Calendar::current();
        CareState care = petRecord("snail");
        care.metFriends = std::vector<CareState::MetFriend>{
            {.id = friendID,
             .date = DayKey::string(fixedNow().advanced(-29 * 86400), calendar),
             .cityId = std::nullopt,
             .letterId = 0}};
        const std::string bagItem = shippedCatalog().items().all().front().id;
        // The pet has to own the item before the packing case can choose it for today.
        care.bag.owned.push_back(bagItem);
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = JourneyState::Phase::pending;  // home, ready to leave
        writeSaves(folder.path() / "data", journey, care);
        MemoryUserDefaults defaults;
        Instant time = fixedNow();
        // The clock reads time by reference, so assigning time later moves the model and the flows
        // forward together. Both are declared before the model, so they outlive it.
        const AppModel::Clock clock = [&] { return time; };
        AppModel model({.defaults = &defaults,
                        .directory = folder.path() / "data",
                        .now = clock,
                        .applicationContent = shippedContent()});
        ASSERT_EQ(model.state()->phase, JourneyState::Phase::pending);
        const std::string gift = WardrobeRules::friendGiftItemID(friendID);
        // Guards the premise: a gift already granted at the start would let the later checks pass
        // without the step under test.
        ASSERT_FALSE(model.care()->wardrobe && model.care()->wardrobe->owned.contains(gift));

        // One day on makes it thirty days since the meeting, and the expected note day is taken
        // from this moved time.
        time = fixedNow().advanced(86400);
        EXPECT_EQ(c.act(model, clock, bagItem), FlowOutcome::done);
        settleSaves(model);
        ASSERT_TRUE(model.care()->wardrobe && model.care()->wardrobe->owned.contains(gift));
        EXPECT_EQ(WardrobeFlows(model).friendGiftDays(*model.state(), *model.care()),
                  (std::map<std::string, std::string>{{friendID, DayKey::string(time, calendar)}}));
    }
}

// Toggling an item that is not owned must be refused without a save. The hat is delivered first,
// so the refusal cannot come from an empty wardrobe.
TEST(WardrobeFlows, AnItemNotOwnedChangesNothingAndSavesNothing) {
    WardrobeLaunch app;
    app.addDailyLetters(15);
    app.wardrobe->receiveWardrobeDeliveries(fixedNow());
    // Comparing the file's bytes also catches a save that would leave what is worn unchanged.
    const std::string before = app.careBytes();
    for (const char* item : {"trial-backpack", "no-such-item", ""}) {
        SCOPED_TRACE(item);
        app.wardrobe->toggleWardrobeItem(item);
        EXPECT_EQ(app.careBytes(), before);
        EXPECT_TRUE(app.wardrobe->wardrobeWearing().empty());
    }
}

// Sets the gift day by hand and asks for the note on the days around it, so the window is tested
// apart from the step that grants the gift.
TEST(WardrobeFlows, AFriendsNoteMentionsTheGiftOnItsDayAndTheTwoAfter) {
    WardrobeLaunch app;
    // A friend of the content's own form: five everyday notes and one for the gift.
    FriendContent::Entry friendEntry;
    friendEntry.id = "otter";
    for (int i = 0; i < 5; ++i)
        friendEntry.notes.push_back(LocalizedText{{"en", "note " + std::to_string(i)}, {"zh-Hans", "便条"}});
    friendEntry.wardrobeGiftNote = LocalizedText{{"en", "Does the scarf fit?"}, {"zh-Hans", "围巾合适吗？"}};
    const FriendContent::Entry* entry = &friendEntry;
    CareState care = *app.model->care();
    // The pet owns the gift and wears nothing; the note depends on the gift and its day, not on
    // the item being worn.
    care.wardrobe = WardrobeState::make({WardrobeRules::friendGiftItemID(entry->id)}, {});
    app.model->setCare(care);
    const JourneyState& journey = *app.model->state();
    const Calendar calendar = Calendar::current();
    // Days are counted as ordinals so that offsets can be added across the end of a month, and
    // turned back into day keys for each call.
    const std::int64_t giftDay = DayKey::ordinal(fixedNow(), calendar);
    // The key is derived from the journey and the pet record, so it has to be built from the same
    // two values the model now holds.
    app.defaults.set(WardrobeFlows::friendGiftDaysKey(journey, care),
                     Json{{entry->id, DayKey::string(giftDay, calendar)}});
    const L10n l10n(Language::en);
    const std::string gift = *LetterComposer::localized(*entry->wardrobeGiftNote, l10n);
    // The window takes in both ends: the gift day itself and the second day after it mention the
    // gift, while the day before and the third day after do not.
    const struct {
        std::int64_t offset;
        bool mentions;
    } cases[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::string note =
            app.wardrobe->friendNote(*entry, journey, DayKey::string(giftDay + c.offset, calendar), l10n);
        EXPECT_EQ(note == gift, c.mentions);
        // Outside the window an everyday note takes the gift note's place, so the friend still has
        // something to say.
        EXPECT_FALSE(note.empty());
    }
    // A value of another type counts as no gift days.
    app.defaults.set(WardrobeFlows::friendGiftDaysKey(journey, care), Json("2026-03-14"));
    // This is the day that gave the gift note at offset 0 in the loop, so the different answer
    // comes from the stored value alone.
    EXPECT_NE(app.wardrobe->friendNote(*entry, journey, DayKey::string(giftDay, calendar), l10n), gift);
}

// The model is opened in snapshot mode, where a delivery and a toggle must both leave the pet
// record as it was.
TEST(WardrobeFlows, SnapshotModeGrantsAndTogglesNothing) {
    WardrobeLaunch app(true);
    if (app.model->state())
        app.addDailyLetters(15);
    // Taken after the letters are added, so the comparison covers just the delivery and the
    // toggle, and over the whole record rather than the wardrobe alone.
    const std::optional<CareState> before = app.model->care();
    app.wardrobe->receiveWardrobeDeliveries(fixedNow());
    app.wardrobe->toggleWardrobeItem("trial-hat");
    EXPECT_EQ(app.model->care(), before);
}

}  // namespace
}  // namespace roam::app
