/*
 * Builds a RoomDisplay from plain records and checks what it puts into the room: the bubble, the
 * sprites, the room's label and the list of click targets. The local Room copies the journey and
 * care record out of a model, a test changes those copies or the other fields, and display() then
 * turns the current state into a fresh result. Most tests run a table of cases that spell out a
 * setting and what is expected of it. The order of display.hotspots matters, as a later target
 * lies above an earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Home/RoomDisplay.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The room over a real model's journey and pet record, quiet to begin with: the pet at home since long
// ago, every letter read and answered, something in today's bag, nothing selected and a clear window.
struct Room {
    // Works on copies of the model's records, so what a test changes here doesn't reach the model,
    // whose catalog is still used for lookups.
    Room() {
        journey = *world.model->state();
        care = *world.model->care();
        quietHome(journey, care);
        for (const Item& item : world.model->catalog()->items().all())
            owned.emplace(item.id, item);
    }
    // Reads the fields at the moment of the call, so a test sets them first and calls it again
    // after a change; an earlier result does not follow.
    RoomDisplay display(const L10n& l10n = L10n(Language::en)) const {
        return RoomDisplay::make({.journey = journey,
                                  .care = care,
                                  .catalog = *world.model->catalog(),
                                  .l10n = l10n,
                                  .calendar = utc,
                                  .now = world.time,
                                  .stage = stage,
                                  .ownedItem = [this](const std::string& id) -> std::optional<Item> {
                                      // Looks in the test's own map and not in the catalog, so
                                      // erasing or replacing an entry of owned changes what the
                                      // pet has.
                                      const auto found = owned.find(id);
                                      return found != owned.end() ? std::optional(found->second)
                                                                  : std::nullopt;
                                  },
                                  .nightcap = std::nullopt,
                                  .goodNight = goodNight,
                                  .visitor = visitor,
                                  .memory = memory,
                                  .decoration = std::nullopt,
                                  .form = PetForm::hatchling,
                                  .identity = std::nullopt,
                                  .window = window,
                                  .selected = selected});
    }
    // The item with the smallest id, as a map keeps its keys sorted, so repeated calls give the
    // same one. The reference points into owned and ends with that entry; copy the item before
    // changing it.
    const Item& anItem() const { return owned.begin()->second; }
    // A journey seed under which the friend of the day leaves a note, or stays.
    void seedSoTheFriend(bool leavesNote) {
        // Whether the friend leaves a note follows from the seed and the day, so the seed is
        // stepped up until the wished answer comes; a seed that fits already is kept. The day is
        // taken from the same time and calendar that display() passes on, so both speak of the
        // same day.
        const CalendarDay day = DayKey::day(world.time, utc);
        while (HomeVisits::leavesNote(journey.seed, day) != leavesNote)
            ++journey.seed;
    }

    FlowWorld world{6};
    Calendar utc = Calendar::gregorian("UTC");
    JourneyState journey;
    CareState care;
    std::map<std::string, Item> owned;  // every item of the catalog, unless a test takes one away
    PostOfficeStage stage = PostOfficeStage::drafty;
    std::optional<std::string> goodNight;
    std::optional<FriendContent::Entry> visitor;
    std::optional<std::pair<Item, std::string>> memory;
    RoomWindow window;
    std::optional<std::string> selected;
};

// The result points into display.hotspots, so the display has to outlive it; null when no target
// has the id.
const RoomDisplay::Hotspot* hotspot(const RoomDisplay& display, const std::string& id) {
    const auto found = std::ranges::find(display.hotspots, id, &RoomDisplay::Hotspot::id);
    return found != display.hotspots.end() ? &*found : nullptr;
}

TEST(RoomDisplay, OneBubbleAtMostTheFirstThatAppliesAndItsClickFollowsIt) {
    const L10n en(Language::en);
    // What may ask for the bubble, in the order in which it is asked.
    enum Setup : unsigned {
        // One bit each, so that a case can combine setups with | and the code below can test them
        // singly with &.
        selected = 1,
        pending = 2,
        recentlyHome = 4,
        goodNight = 8,
        unreadMail = 16,
        emptyBag = 32,
        memory = 64,
        rain = 128,
        awaitingReply = 256,
    };
    // The number the letter awaiting an answer gets below: one past the fixture's newest.
    const std::int64_t replyLetter = Room().journey.letters.back().id + 1;
    struct Case {
        unsigned setups;
        unsigned shows;  // the setup whose words the bubble says; 0: no bubble
        RoomClick::Action click;
    };
    const std::array<Case, 17> cases{{
        {0, 0, RoomClick::Nothing{}},
        {selected, selected, RoomClick::Select{std::nullopt}},
        {pending, pending, RoomClick::Nothing{}},
        {recentlyHome, recentlyHome, RoomClick::Nothing{}},
        {goodNight, goodNight, RoomClick::Nothing{}},
        {unreadMail, unreadMail, RoomClick::ActivateHomeAction{}},
        {emptyBag, emptyBag, RoomClick::ShowCollection{CollectionTab::bag}},
        {awaitingReply, awaitingReply, RoomClick::OpenCollectionLetter{replyLetter}},
        {memory, memory, RoomClick::Select{"memory"}},
        // A souvenir on its mind keeps the pet from the window: it tells of it even in the rain.
        {memory | rain, memory, RoomClick::Select{"memory"}},
        // The first that applies speaks, and its click is its own: the departure, the welcome home and
        // the good night lead nowhere, whatever the pet's own bubble would have been about.
        {selected | pending | unreadMail, selected, RoomClick::Select{std::nullopt}},
        {pending | emptyBag, pending, RoomClick::Nothing{}},
        {recentlyHome | unreadMail, recentlyHome, RoomClick::Nothing{}},
        {goodNight | unreadMail, goodNight, RoomClick::Nothing{}},
        {goodNight | awaitingReply | memory, goodNight, RoomClick::Nothing{}},
        {emptyBag | memory, emptyBag, RoomClick::ShowCollection{CollectionTab::bag}},
    }};
    for (const Case& c : cases) {
        // A failing case is named by its sum of bits: selected, pending and unreadMail together
        // print 1 + 2 + 16 = 19.
        SCOPED_TRACE(::testing::Message() << "setups " << c.setups);
        Room room;
        Item remembered = room.anItem();
        // An id of its own tells the remembered souvenir from the one that may be selected, and
        // shows up again in the expected click.
        remembered.id = "memory";
        if (c.setups & selected)
            room.selected = room.anItem().id;
        if (c.setups & pending)
            room.journey.phase = JourneyState::Phase::pending;
        if (c.setups & recentlyHome) {
            room.journey.homecoming.emplace();
            room.journey.homecoming->returnedAt = room.world.time.advanced(-600);
        }
        if (c.setups & goodNight)
            room.goodNight = "Bed now.";
        if (c.setups & unreadMail) {
            // A new letter: the journey's letters are only ever appended to or marked read.
            Letter letter = room.journey.letters.back();
            letter.id = room.journey.letters.back().id + 1;
            letter.read = false;
            letter.deliverAt = room.world.time.advanced(-60);
            room.journey.letters.push_back(letter);
        }
        if (c.setups & awaitingReply) {
            // The newest letter, read, asks for an answer not yet given.
            Letter letter = room.journey.letters.back();
            // The unread letter above would take the same number, one past the newest, so a case
            // must not set both unreadMail and awaitingReply.
            letter.id = replyLetter;
            // Read, because an unread letter would raise the mail bubble instead.
            letter.read = true;
            letter.kind = Letter::Kind::daily;
            letter.encounter.reset();
            letter.deliverAt = room.world.time.advanced(-120);
            // One option offered and none chosen is what makes the letter wait; the copied letter
            // may carry an answer, so that is reset too.
            letter.replyOptions = {StoryReply{.id = "wave", .habit = "talkative", .text = {}}};
            letter.selectedReplyId.reset();
            room.journey.letters.push_back(letter);
        }
        if (c.setups & emptyBag)
            room.care.bag.todayItem.reset();
        if (c.setups & memory)
            room.memory = std::pair(remembered, "That teacup!");
        if (c.setups & rain)
            room.window.weather = WindowWeather::rain;

        const RoomDisplay display = room.display(en);
        const RoomDisplay::Hotspot* target = hotspot(display, "bubble");
        // No bubble has to mean no target either, or a click could land on something unseen. The
        // continue skips the checks that read through the bubble.
        if (c.shows == 0) {
            EXPECT_FALSE(display.bubble);
            EXPECT_EQ(target, nullptr);
            continue;
        }
        // The expected words by the bit that should win. rain has no entry because it has no words
        // of its own here: at() would throw if a case named it in shows.
        const std::map<unsigned, std::string> words{
            {selected, LetterComposer::localized(room.anItem().descriptions, en).value_or("")},
            {pending, en("home.status.pendingBubble",
                         en.cityName(room.world.model->catalog()->city(room.journey.targetCityId)))},
            {recentlyHome, en("home.bubble.returned")},
            {goodNight, "Bed now."},
            {unreadMail, en("home.bubble.mail")},
            {emptyBag, en("home.bubble.bag")},
            {awaitingReply, en("home.bubble.reply")},
            {memory, "That teacup!"},
        };
        ASSERT_TRUE(display.bubble);
        EXPECT_EQ(display.bubble->text, words.at(c.shows));
        EXPECT_EQ(display.bubble->region.width() == 224, c.shows == selected);  // a souvenir's spans the wall
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target, &display.hotspots.back());  // the topmost target
        EXPECT_EQ(target->rect, display.bubble->region);
        EXPECT_EQ(target->label, display.bubble->text);
        EXPECT_EQ(target->click, c.click);
        EXPECT_FALSE(target->clearsSelection);
    }
}

TEST(RoomDisplay, ThePetWatchesTheRainOnlyWhenNothingElseHoldsIt) {
    struct Case {
        const char* what;
        std::optional<WindowWeather> weather;
        JourneyState::Phase phase;
        bool goodNight;
        bool byWindow;
    };
    // Rain brings the pet to the window only in the first row. Each of the other rows changes one
    // thing in it, the weather, the phase or the good night, and the pet stays away from the
    // window.
    const std::array<Case, 5> cases{{
        {"rain at home", WindowWeather::rain, JourneyState::Phase::home, false, true},
        {"a clear window", std::nullopt, JourneyState::Phase::home, false, false},
        {"sun", WindowWeather::clear, JourneyState::Phase::home, false, false},
        {"rain while a departure waits", WindowWeather::rain, JourneyState::Phase::pending, false, false},
        {"rain at bedtime", WindowWeather::rain, JourneyState::Phase::home, true, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room room;
        room.window.weather = c.weather;
        room.journey.phase = c.phase;
        if (c.goodNight)
            room.goodNight = "Bed now.";
        const RoomDisplay display = room.display();
        EXPECT_EQ(display.room.byWindow, c.byWindow);
        const RoomDisplay::Hotspot* pet = hotspot(display, "pet");
        ASSERT_NE(pet, nullptr);
        // The bounds depend on where the pet is, so the target has to follow it to the window.
        const RoomLayout::Bounds bounds = RoomLayout::petBounds(PetForm::hatchling, c.byWindow);
        // Two more on each side: the origin moves back by 2 and the size grows by 4, so bounds
        // from x 50 with width 20 would give a target from 48 to 72.
        EXPECT_EQ(pet->rect, QRectF(bounds.x - 2, bounds.y - 2, bounds.width + 4, bounds.height + 4));
        EXPECT_EQ(pet->click, RoomClick::Action(RoomClick::ShowProfile{}));
    }
}

TEST(RoomDisplay, TheRoomsWordsNameItsStageAndWhatTheWindowShows) {
    const L10n en(Language::en);
    struct Case {
        std::optional<WindowWeather> weather;
        std::optional<WindowSunset> sunset;
        const char* windowKey;  // none: the stage alone
    };
    // The third row sets both rain and a vivid sunset to show which of them is named; the last has
    // a muted glow and no weather, which gets words of its own.
    const std::array<Case, 4> cases{{
        {std::nullopt, std::nullopt, nullptr},
        {WindowWeather::rain, std::nullopt, WindowWeathers::nameKey(WindowWeather::rain).data()},
        {WindowWeather::rain, WindowSunset::vivid, "room.windowSunset"},  // the glow before the weather
        {std::nullopt, WindowSunset::muted, "room.windowSunsetCloudy"},
    }};
    for (const Case& c : cases) {
        Room room;
        room.stage = PostOfficeStage::teaCorner;
        room.window = {.weather = c.weather, .sunset = c.sunset};
        const std::string stage = en("room.stage.4");
        EXPECT_EQ(room.display(en).label,
                  c.windowKey ? en("home.windowWeather", stage, en(c.windowKey)) : stage);
    }
}

TEST(RoomDisplay, AVisitingFriendStandsSitsAtTeaOrLeavesANote) {
    const L10n en(Language::en);
    struct Case {
        bool leavesNote;
        PostOfficeStage stage;
        RoomDisplay::Sprite::Kind sprite;
        QRectF rect;
        const char* labelKey;
    };
    // The second and third rows share the tea corner and differ only in whether a note is left: a
    // note takes the friend's place even where there is a seat at tea.
    const std::array<Case, 3> cases{{
        {false, PostOfficeStage::arranged, RoomDisplay::Sprite::Kind::visitor, HomeRoomLayout::visitor,
         "home.friendVisit"},
        {false, PostOfficeStage::teaCorner, RoomDisplay::Sprite::Kind::visitor, HomeRoomLayout::seatedVisitor,
         "home.friendTea"},
        {true, PostOfficeStage::teaCorner, RoomDisplay::Sprite::Kind::visitNote, HomeRoomLayout::visitNote,
         "home.friendNote"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labelKey);
        Room room;
        const FriendContent::Entry visitor = room.world.model->catalog()->friends().friends.at(0);
        room.visitor = visitor;
        room.stage = c.stage;
        // Has to run before display(), which reads the seed; otherwise the row could get a visitor
        // where it expects a note, or the reverse.
        room.seedSoTheFriend(c.leavesNote);
        const RoomDisplay display = room.display(en);
        // Exactly one sprite: the friend is not drawn together with the note. sprites[0] is read
        // next, so a failure must stop the test.
        ASSERT_EQ(display.sprites.size(), 1u);
        EXPECT_EQ(display.sprites[0].kind, c.sprite);
        EXPECT_EQ(display.sprites[0].rect, c.rect);
        if (c.sprite == RoomDisplay::Sprite::Kind::visitor) {
            EXPECT_EQ(display.sprites[0].visitor, visitor.sprite);
        }
        const RoomDisplay::Hotspot* target = hotspot(display, "friend");
        ASSERT_NE(target, nullptr);
        const std::string label = en(c.labelKey, LetterComposer::localized(visitor.name, en).value_or(""));
        EXPECT_EQ(target->label, label);
        // The note is small: its target reaches a little around it.
        EXPECT_EQ(target->rect, c.leavesNote ? c.rect.adjusted(-2, -2, 2, 2) : c.rect);
        EXPECT_EQ(target->click, RoomClick::Action(RoomClick::OpenNote{{.id = "friend-" + visitor.id,
                                                                        .title = label,
                                                                        .text = "",
                                                                        .sponsorTags = {},
                                                                        .visitor = visitor}}));
    }
}

TEST(RoomDisplay, TargetsStackFromTheCabinetToTheCrateAndOnlyTheSouvenirsKeepTheSelection) {
    const L10n en(Language::en);
    Room room;
    // The ids the shelf may show, in the order of the care record: shelved and still owned.
    std::vector<std::string> shelved;
    for (const CareState::Souvenir& souvenir : room.care.souvenirs)
        if (souvenir.shelved && room.owned.contains(souvenir.id))
            shelved.push_back(souvenir.id);
    const RoomDisplay display = room.display(en);
    ASSERT_GE(display.hotspots.size(), 2u);
    EXPECT_EQ(display.hotspots.front().id, "cabinet");
    EXPECT_EQ(display.hotspots.front().click,
              RoomClick::Action(RoomClick::ShowCollection{CollectionTab::souvenirs}));
    EXPECT_EQ(display.hotspots.back().id, "crate");  // no bubble in a quiet room
    for (const RoomDisplay::Hotspot& target : display.hotspots) {
        SCOPED_TRACE(target.id);
        // Clicks on these two kinds are about a souvenir, so they must leave the selection
        // standing for the click itself to change; the other targets of this room end it.
        const bool souvenir = target.id.starts_with("shelf:") || target.id.starts_with("slot:");
        EXPECT_EQ(target.clearsSelection, !souvenir);
        if (target.id.starts_with("shelf:")) {
            // substr(6) cuts off the prefix "shelf:", which is six characters long, so
            // "shelf:teacup" would select "teacup".
            EXPECT_EQ(target.click, RoomClick::Action(RoomClick::Select{target.id.substr(6)}));
        }
    }
    std::vector<std::string> shelfTargets;
    for (const RoomDisplay::Hotspot& target : display.hotspots)
        if (target.id.starts_with("shelf:"))
            shelfTargets.push_back(target.id.substr(6));
    // The shelf may hold fewer than are shelved, so only as many ids from the start are compared,
    // and they have to be in the same order.
    EXPECT_EQ(shelfTargets, std::vector(shelved.begin(), shelved.begin() + std::ssize(shelfTargets)));
    EXPECT_EQ(display.room.shelf.size(), shelfTargets.size());

    // A souvenir the pet no longer owns leaves the shelf, and its target with it.
    if (!shelved.empty()) {
        // Only ownership changes. The care record still lists the souvenir as shelved, so the
        // lookup through ownedItem is what removes it.
        room.owned.erase(shelved.front());
        // The display is a temporary here, so the pointer may be compared with null but not kept.
        EXPECT_EQ(hotspot(room.display(en), "shelf:" + shelved.front()), nullptr);
    }
}

TEST(RoomDisplay, ANailedCrateSaysHowFarItIsFromOpening) {
    const L10n en(Language::en);
    Room room;
    const RoomDisplay nailed = room.display(en);
    const RoomDisplay::Hotspot* crate = hotspot(nailed, "crate");
    ASSERT_NE(crate, nullptr);
    // Makes sure the fixture's crate is in the nailed state, as the words checked below belong to
    // that state.
    ASSERT_TRUE(std::holds_alternative<RoomFloor::Crate::Nailed>(nailed.floor.floor.crate.state));
    const std::string words = nailed.floor.crateLabel(en);
    EXPECT_EQ(crate->label, en("floor.crate.label", words));
    EXPECT_EQ(crate->click, RoomClick::Action(RoomClick::OpenNote{
                                {.id = "crate", .title = en("floor.crate.title"), .text = words}}));
    // The same words appear in three places: inside the target's label, as the note's text and in
    // crateLabel.
    EXPECT_EQ(nailed.crateLabel, words);
}

// The sponsor of a souvenir is named where the souvenir speaks: in its bubble once selected, and in
// the note of the parcel it came in.
TEST(RoomDisplay, AnOpenedParcelsNoteAndASelectedSouvenirsBubbleNameItsSponsor) {
    const Sponsor teaHouse{.id = "tea-house",
                           .label = LocalizedText{{"en", "Tea House"}, {"zh-Hans", "茶馆"}}};
    struct Case {
        Language language;
        std::optional<Sponsor> sponsor;
        const char* sponsorName;  // what the tag names; none without a sponsor
    };
    const std::array<Case, 4> cases{{
        {Language::en, std::nullopt, nullptr},
        {Language::en, teaHouse, "Tea House"},
        {Language::zhHans, std::nullopt, nullptr},
        {Language::zhHans, teaHouse, "茶馆"},
    }};
    // One room serves the four cases, so whatever a case sets has to be overwritten by the next.
    Room room;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << rawValue(c.language) << " " << (c.sponsorName ? c.sponsorName : "-"));
        const L10n l10n(c.language);
        Item item = room.anItem();
        // Assigned even when empty, which clears the sponsor that the row before left on the item
        // in owned.
        item.sponsor = c.sponsor;
        // Called without a room: the note is made from the parcel's id, the item and the language.
        const RoomFloorNote note = RoomDisplay::parcelNote("parcel-7", item, l10n);
        EXPECT_EQ(note.id, "parcel-7");
        EXPECT_EQ(note.title, l10n("floor.parcel.collected", l10n.itemName(item)));
        EXPECT_EQ(note.text, LetterComposer::localized(item.descriptions, l10n).value_or(""));
        EXPECT_FALSE(note.visitor);

        // Written back under its own id, because display() finds the selected souvenir through
        // owned and would otherwise see the item without this row's sponsor.
        room.owned[item.id] = item;
        room.selected = item.id;
        const std::optional<RoomDisplay::Bubble> bubble = room.display(l10n).bubble;
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->text, LetterComposer::localized(item.descriptions, l10n).value_or(""));
        EXPECT_EQ(bubble->sponsorTag, l10n.sponsorTag(c.sponsor ? &*c.sponsor : nullptr));
        if (!c.sponsorName) {
            EXPECT_TRUE(note.sponsorTags.empty());
            EXPECT_FALSE(bubble->sponsorTag);
            continue;
        }
        ASSERT_EQ(note.sponsorTags.size(), 1u);
        // Searched for and not compared whole, since the tag may put other words around the name.
        EXPECT_NE(note.sponsorTags[0].find(c.sponsorName), std::string::npos) << note.sponsorTags[0];
        ASSERT_TRUE(bubble->sponsorTag);
        EXPECT_NE(bubble->sponsorTag->find(c.sponsorName), std::string::npos) << *bubble->sponsorTag;
    }
}

}  // namespace
}  // namespace roam::app
