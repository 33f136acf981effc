/*
 * Checks which friends and pen pals the friends page shows, what their cards say, and what its
 * controls change in the saved journey. The first two tests build lists and cards from plain data,
 * with a fixed time and no widgets. The others put the page over a model from the pen-pal fixtures
 * and find its parts by type or object name. There a click changes the model's state and the page
 * follows it, so events are processed after a click and widgets are looked up again rather than
 * kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

// The flow's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Flows/Hub/PenPalFixture.hpp"

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Hub/PenPalActions.hpp"
#include "TallyRoam/Views/Collection/FriendsCollectionView.hpp"
#include "TallyRoam/Views/Collection/PenPalCollectionView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QCoreApplication>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// Without a name the entry takes its id as its English name. A name that has a language but an
// empty text is kept as it is, which the test for the unknown friend relies on.
FriendContent::Entry friendNamed(const std::string& id, LocalizedText name = {}) {
    FriendContent::Entry entry;
    entry.id = id;
    entry.name = name.empty() ? LocalizedText{{"en", id}} : std::move(name);
    entry.intro = {{"en", "The " + id + " of the hills"}, {"zh-Hans", "山里的" + id}};
    return entry;
}

TEST(FriendsCollection, OnlyFriendsMetAreShownByIdEachWithItsFirstMeeting) {
    FriendContent friends;
    // The owl stands before the bear here and among the meetings below, so finding the bear first
    // in the result shows that the ids are sorted.
    friends.friends = {friendNamed("fox"), friendNamed("owl"), friendNamed("bear")};
    CareState care;
    care.metFriends = std::vector<CareState::MetFriend>{
        {.id = "owl", .date = "2026-03-02", .cityId = std::nullopt, .letterId = 4},
        {.id = "bear", .date = "2026-03-05", .cityId = "lisbon", .letterId = 7},
        {.id = "owl", .date = "2026-03-09", .cityId = "oslo", .letterId = 9}};
    const auto met = metFriends(friends, care);
    // Three meetings give two entries: the owl's two become one, and the fox, never met, is left
    // out.
    ASSERT_EQ(met.size(), 2u);
    EXPECT_EQ(met[0].first->id, "bear");
    EXPECT_EQ(met[1].first->id, "owl");
    EXPECT_EQ(met[1].second->letterId, 4) << "the first meeting of the two";

    // The list of meetings is optional; without one the result is empty, though the content still
    // has three friends.
    care.metFriends.reset();
    EXPECT_TRUE(metFriends(friends, care).empty());
}

TEST(FriendsCollection, AFriendCardSaysWhenAndWhereTheyMetAndLinksTheLetterOnceItHasCome) {
    const CityCatalog& catalog = shippedCatalog();
    const L10n english(Language::en);
    JourneyState journey = journeyFrom("shanghai");
    Letter adventure = journey.letters.front();
    adventure.id = 40;
    adventure.kind = Letter::Kind::adventure;
    // Delivered at exactly the present moment, which already counts as having come. The letter
    // made below for one second later does not.
    adventure.deliverAt = fixedNow();
    // Copied after the delivery time is set, so it differs from the adventure only in id and kind.
    // The kind alone must then cost the card its link.
    Letter daily = adventure;
    daily.id = 41;
    daily.kind = Letter::Kind::daily;
    Letter later = adventure;
    later.id = 42;
    later.deliverAt = fixedNow().advanced(1);
    journey.letters.insert(journey.letters.end(), {adventure, daily, later});
    // The expected texts are built from the same catalog and language tables as the card, so the
    // cases check which parts are chosen and not their wording.
    const std::string lisbon = english.cityName(catalog.city("lisbon"));

    // One meeting with the line and the link it should give. A letterId of nullopt means that the
    // card offers no letter to open.
    struct Case {
        const char* name;
        CareState::MetFriend met;
        std::string metAt;
        std::optional<std::int64_t> letterId;
    };
    // The first four cases vary the place and the day while the link stays. The last three each
    // break one condition for the link: letter 41 is of the wrong kind, 42 is not delivered yet,
    // and 99 is not in the journey.
    const std::array cases{
        Case{"in a city, its letter delivered right now",
             {.id = "fox", .date = "2026-03-05", .cityId = "lisbon", .letterId = 40},
             english("friends.metAt", english.day("2026-03-05", true), lisbon),
             40},
        Case{"between cities",
             {.id = "fox", .date = "2026-03-05", .cityId = std::nullopt, .letterId = 40},
             english("friends.metAt", english.day("2026-03-05", true), english("friends.onTheRoad")),
             40},
        Case{"a city this content does not hold",
             {.id = "fox", .date = "2026-03-05", .cityId = "atlantis", .letterId = 40},
             english("friends.metAt", english.day("2026-03-05", true), english("city.unknown")),
             40},
        Case{"a day that cannot be read is shown as it is",
             {.id = "fox", .date = "someday", .cityId = std::nullopt, .letterId = 40},
             english("friends.metAt", "someday", english("friends.onTheRoad")),
             40},
        Case{"the meeting letter is not an adventure",
             {.id = "fox", .date = "2026-03-05", .cityId = std::nullopt, .letterId = 41},
             english("friends.metAt", english.day("2026-03-05", true), english("friends.onTheRoad")),
             std::nullopt},
        Case{"the meeting letter comes a second later",
             {.id = "fox", .date = "2026-03-05", .cityId = std::nullopt, .letterId = 42},
             english("friends.metAt", english.day("2026-03-05", true), english("friends.onTheRoad")),
             std::nullopt},
        Case{"no such letter",
             {.id = "fox", .date = "2026-03-05", .cityId = std::nullopt, .letterId = 99},
             english("friends.metAt", english.day("2026-03-05", true), english("friends.onTheRoad")),
             std::nullopt},
    };
    for (const Case& c : cases) {
        const FriendDisplay display =
            FriendDisplay::make(friendNamed("fox"), c.met, journey, catalog, fixedNow(), english);
        EXPECT_EQ(display.name, "fox") << c.name;
        EXPECT_EQ(display.metAt, c.metAt) << c.name;
        EXPECT_EQ(display.letterId, c.letterId) << c.name;
    }
    // Content that names a friend in no language still gives the card a name.
    EXPECT_EQ(FriendDisplay::make(friendNamed("fox", LocalizedText{{"en", ""}}), cases[0].met, journey,
                                  catalog, fixedNow(), english)
                  .name,
              english("friends.unknown"));
}

// ---- on screen, over the running flow ------------------------------------------------------------------

struct Shown {
    // Held by pointer so that a test can take the page down before its model restarts.
    std::unique_ptr<LocalizedRoot> root;
    Shown(AppModel& model, QWidget* view, QSize size = {520, 1400})
        : root(std::make_unique<LocalizedRoot>(&model, view)) {
        // Lets the widgets be shown and laid out without a window appearing on the screen.
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }
};

// Finds the row of a card. A missing card fails the test but still returns the first row, as a
// reference must refer to something; the display therefore needs at least one row. The result
// points into the display passed in and is good only as long as that is.
const PenPalRelationshipDisplay::Row& rowOf(const PenPalRelationshipDisplay& shown, const Uuid& card) {
    const auto row = std::find_if(shown.rows.begin(), shown.rows.end(),
                                  [&](const PenPalRelationshipDisplay::Row& r) { return r.card.id == card; });
    EXPECT_NE(row, shown.rows.end());
    return row == shown.rows.end() ? shown.rows.front() : *row;
}

// Looks in two steps, because the toggles share one object name and just the row around them
// carries the card's id. Gives null when the row or its toggle is not there.
QAbstractButton* historyToggle(const QWidget& page, const Uuid& card) {
    const auto* row = page.findChild<QWidget*>(QString::fromStdString("pen-pal-history-" + card.text()));
    return row == nullptr ? nullptr
                          : row->findChild<QAbstractButton*>(QStringLiteral("pen-pal-history-toggle"));
}

TEST(FriendsCollection, OpeningAPenPalsCardMarksItReadAndTheEndLinkEndsTheCorrespondenceForGood) {
    // Qt needs its application object before the first widget is made.
    ensureApplication();
    PenPalCorrespondence f;
    // The id is copied, so it still names the card after the state behind it has changed.
    const Uuid incoming = f.incoming().id;
    auto* page = new FriendsCollectionView(f.model.get());
    Shown shown(*f.model, page);

    auto* section = page->findChild<PenPalCollectionView*>();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->relationships().size(), 1u);
    const PenPalRelationshipDisplay& shownPal = section->relationships().front();
    ASSERT_EQ(shownPal.rows.size(), 2u) << "the pet's card and the pen pal's, which a letter has brought";
    EXPECT_TRUE(rowOf(shownPal, incoming).unread);
    EXPECT_EQ(page->findChild<PenPalCardBody*>(), nullptr) << "every row starts closed";
    EXPECT_NE(page->findChild<QAbstractButton*>(QStringLiteral("pen-pal-end")), nullptr);

    QAbstractButton* toggle = historyToggle(*page, incoming);
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.incoming().isRead());
    // Marking the card read changes the state, and the page may have made its section anew, so the
    // earlier pointer is not used again.
    section = page->findChild<PenPalCollectionView*>();
    EXPECT_FALSE(rowOf(section->relationships().front(), incoming).unread);
    const auto* body = page->findChild<PenPalCardBody*>();
    ASSERT_NE(body, nullptr) << "the row stays open across the change its opening made";
    EXPECT_EQ(body->card().id, incoming);
    // Read, the pen pal may be answered from here too.
    auto* reply = page->findChild<PenPalReplyAction*>();
    ASSERT_NE(reply, nullptr);
    // Compares the whole display, so besides the title each other field must have its default
    // value.
    EXPECT_EQ(reply->display(), (PenPalControlDisplay{.menuTitle = "penPal.write"}));

    // Closing it again marks nothing.
    const JourneyState before = *f.model->state();
    // The toggle is looked up again for the same reason as the section: the one clicked before may
    // be gone.
    QTest::mouseClick(historyToggle(*page, incoming), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<PenPalCardBody*>(), nullptr);
    // The whole journey is compared, so a write anywhere in it would show, not just one to the
    // card's read mark.
    EXPECT_EQ(*f.model->state(), before);

    // The end goes at once, without asking; the hub hears of it at the sync it starts.
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("pen-pal-end")), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The end is in the local state as soon as the click is handled, before the flow's task has
    // settled and the hub is asked.
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
    EXPECT_NE(page->findChild<PaperText*>(QStringLiteral("penPal.ended")), nullptr);
    EXPECT_EQ(page->findChild<QAbstractButton*>(QStringLiteral("pen-pal-end")), nullptr);
    // Once ended, the correspondence shows its closing line, and both the end link and the reply
    // go, although the pen pal's card is still there.
    EXPECT_EQ(page->findChild<PenPalReplyAction*>(), nullptr);
    f.settle(PenPalFlow::taskKey);
    EXPECT_TRUE(f.hub.relationships()[0].contains("endedAt"));

    // The page was built on a pointer to the model, so it is taken down before the restart. A new
    // page is then built on the model the fixture holds afterwards.
    shown.root.reset();
    f.restart();
    f.start();
    // The end and the read mark must both come back after the restart, which shows that they were
    // saved and did not live only in memory.
    EXPECT_TRUE(f.state().relations.front().endedAt.has_value());
    EXPECT_TRUE(f.state().cards.back().isRead());
    auto* again = new FriendsCollectionView(f.model.get());
    Shown after(*f.model, again);
    EXPECT_NE(again->findChild<PaperText*>(QStringLiteral("penPal.ended")), nullptr);
    EXPECT_EQ(again->findChild<QAbstractButton*>(QStringLiteral("pen-pal-end")), nullptr);
}

TEST(FriendsCollection, WithoutACorrespondenceOrFriendsThePageHoldsOnlyWhatItHas) {
    ensureApplication();
    PenPalFixture f;
    f.sync();
    JourneyState journey = *f.model->state();
    journey.penPals = PenPalState{};  // a pen-pal state with no relationship
    f.model->setState(journey);
    CareState care = *f.model->care();
    care.metFriends.reset();
    f.model->setCare(care);
    auto* page = new FriendsCollectionView(f.model.get());
    Shown shown(*f.model, page);
    // A pen-pal state without a relationship counts like none at all: the page leaves the whole
    // section out instead of showing it empty.
    EXPECT_EQ(page->findChild<PenPalCollectionView*>(), nullptr);
    EXPECT_EQ(page->findChild<PaperText*>(QStringLiteral("friends.intro")), nullptr);
    EXPECT_TRUE(page->friends().empty());

    const auto& all = f.model->catalog()->friends().friends;
    // The second friend is used below, so the shipped content must have two.
    ASSERT_GE(all.size(), 2u);
    // Picks the second friend, so a page that simply took the first one from the content would
    // fail.
    care.metFriends = std::vector<CareState::MetFriend>{{.id = all[1].id,
                                                         .date = "2026-03-10",
                                                         .cityId = "shanghai",
                                                         .letterId = journey.letters.front().id}};
    f.model->setCare(care);
    // The same page is asked again with no events processed in between, so the change of care must
    // reach it within the call that sets it.
    EXPECT_NE(page->findChild<PaperText*>(QStringLiteral("friends.intro")), nullptr);
    ASSERT_EQ(page->friends().size(), 1u);
    EXPECT_EQ(page->findChild<QWidget*>(QString::fromStdString("friend-" + all[1].id)) != nullptr, true);
}

// The friends page with a running correspondence, an ended one and two friends met, in each language,
// scheme and size; the pictures stay in the folder TALLYROAM_VIEW_PICTURES names.
TEST(FriendsCollection, FitsInBothLanguagesThemesAndSizes) {
    ensureApplication();
    PenPalCorrespondence f;
    // Done before any page is made, so the pictures show the pen pal's card as read.
    markPenPalCardRead(*f.model, f.incoming().id);
    CareState care = *f.model->care();
    const auto& all = f.model->catalog()->friends().friends;
    ASSERT_GE(all.size(), 2u);
    Letter adventure = f.model->state()->letters.front();
    care.metFriends = std::vector<CareState::MetFriend>{
        {.id = all[0].id, .date = "2026-03-10", .cityId = "shanghai", .letterId = adventure.id},
        {.id = all[1].id, .date = "2026-03-11", .cityId = std::nullopt, .letterId = 0}};
    // Set once, as the pages below all share this model.
    f.model->setCare(care);
    // Null when the variable is not set. The checks then run all the same, and no picture is
    // written.
    const char* folder = std::getenv("TALLYROAM_VIEW_PICTURES");
    // Two languages, two schemes and two sizes make eight pages, each built from nothing.
    for (const Language language : {Language::en, Language::zhHans})
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const auto& [sizeName, size] :
                 {std::pair{"small", QSize(360, 1900)}, std::pair{"large", QSize(900, 1300)}}) {
                // Used both in the failure messages and as the picture's file name, so a failed
                // check leads to its picture. A small light page ends in "-light-small".
                const std::string name = std::string("friends-") + std::string(rawValue(language)) + "-" +
                                         (scheme == ThemeScheme::light ? "light" : "dark") + "-" + sizeName;
                auto* page = new FriendsCollectionView(f.model.get());
                // The root gets a fixed environment here instead of the model, so language and
                // scheme come from the loop and not from the saved settings.
                LocalizedRoot root(environment(scheme, language), page);
                root.setAttribute(Qt::WA_DontShowOnScreen);
                root.resize(size);
                root.show();
                // One pass may not be enough: a new width changes how text wraps, which changes
                // heights and can ask for another layout.
                for (int pass = 0; pass < 5; ++pass)
                    QCoreApplication::processEvents();
                // Stops the test if the section is missing, since its children are walked below.
                ASSERT_NE(page->findChild<PenPalCollectionView*>(), nullptr) << name;
                EXPECT_EQ(page->friends().size(), 2u) << name;
                // The pen-pal section's pieces, and each card's heading, get the height their lines need.
                const QWidget* section = page->findChild<PenPalCollectionView*>();
                for (const QWidget* piece : section->findChildren<QWidget*>()) {
                    // Hidden pieces have no layout to judge, and for a piece whose height does not
                    // depend on its width the comparison below would mean nothing.
                    if (!piece->isVisibleTo(page) || !piece->hasHeightForWidth())
                        continue;
                    // Asks how much height the piece needs at the width it really got. Less than
                    // that would cut off wrapped lines, which is likeliest on the narrow page.
                    EXPECT_GE(piece->height(), piece->heightForWidth(piece->width()))
                        << name << ": " << piece->metaObject()->className();
                    // Maps the piece's right edge into the page's coordinates. On the page 360
                    // wide, a piece at 20 with a width of 340 just fits; one pixel more fails.
                    EXPECT_LE(piece->mapTo(page, QPoint(piece->width(), 0)).x(), page->width()) << name;
                }
                // The checks in the loop above let the test go on after a failure, so a page that
                // does not fit still gets its picture.
                if (folder != nullptr)
                    root.grab().save(
                        QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
            }
}

}  // namespace
}  // namespace roam::app
