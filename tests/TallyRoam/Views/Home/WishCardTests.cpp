/*
 * Drives the wish card with key presses and pastes in its field, then compares the labels on
 * screen with the editor's draft and the model's care state. Each test builds its own WishWorld,
 * so no draft or saved wish passes from one test to the next. The draft is read through the editor
 * that belongs to the model, not through the card, which is why it can outlast a card. What the
 * card shows is mostly compared with text built by the same localization calls, so these tests pin
 * down which text appears and when, not its wording.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Home/WishCard.hpp"
#include "TallyRoam/Views/Home/WishUnderstanding.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// Tests call card() afresh each time instead of keeping the pointer, because the card can be
// destroyed and replaced within one test.
struct WishWorld : ShownWorld<WishCard> {
    WishWorld() : ShownWorld({620, 420}) {}
    WishCard* card() const { return view; }
    WishEditor& editor() const { return WishEditor::of(*model); }
    const L10n en{Language::en};
    void saveWish(std::string wish) {
        // Changes a copy and hands the whole record back, so the wish arrives without passing
        // through the editor and leaves no draft behind. care() is dereferenced unchecked: the
        // model must already hold a care state.
        CareState care = *model->care();
        care.wish = std::move(wish);
        model->setCare(care);
    }
    bool save() {
        std::optional<bool> result;
        // Connected before the key press, so a result that is emitted at once is not missed.
        QObject::connect(card(), &WishCard::saved, card(), [&](bool ok) { result = ok; });
        QTest::keyClick(card()->field(), Qt::Key_Return);
        // On a timeout this records a failure and the method returns false, so a caller's
        // ASSERT_TRUE stops the test before it reads a reply that never came.
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 60s));
        return result.value_or(false);
    }
};

TEST(WishCard, TypingStartsADraftFromTheSavedWishAndTheCountFollowsTheField) {
    WishWorld world;
    world.saveWish("the sea");
    world.card()->field()->clearFocus();
    // No draft yet: the field and its count show the saved wish.
    EXPECT_EQ(world.card()->field()->text(), QString("the sea"));
    // "the sea" is 7 characters with its space, out of the 40 allowed.
    EXPECT_EQ(world.card()->count()->shownText().toStdString(), world.en("wish.count", 7, 40));
    EXPECT_FALSE(world.card()->actions()->isVisible());

    world.card()->field()->setFocus();
    // Puts the cursor after the last character with nothing selected, so the "s" is appended
    // whatever cursor or selection the focus change left.
    world.card()->field()->end(false);
    QTest::keyClicks(world.card()->field(), "s");
    EXPECT_EQ(world.editor().draft(), "the seas");
    EXPECT_TRUE(world.card()->saveButton()->isVisible());
    EXPECT_EQ(world.card()->count()->shownText().toStdString(), world.en("wish.count", 8, 40));

    // Back to what is saved, and away from the field: the row goes.
    QTest::keyClick(world.card()->field(), Qt::Key_Backspace);
    world.card()->field()->clearFocus();
    EXPECT_FALSE(world.card()->actions()->isVisible());
}

TEST(WishCard, PastedTextBecomesOneLineOfAtMostFortyCharacters) {
    WishWorld world;
    struct Case {
        const char* name;
        QString pasted;
        std::string draft;
    };
    // A line break becomes one space, and \r\n counts as one break, not two: the first case gives
    // 17 characters. The second is cut from 50 to 40.
    for (const Case& c : {Case{"three lines", "old\r\nstone\nbridges", "old stone bridges"},
                          Case{"fifty characters", QString(50, 'z'), std::string(40, 'z')}}) {
        // Without this the second paste would land in a field that still holds the 17 characters
        // of the first case.
        world.editor().discard();
        world.card()->field()->setFocus();
        QGuiApplication::clipboard()->setText(c.pasted);
        // Pasting by key takes the field's own input path, which setDraft would bypass.
        QTest::keyClick(world.card()->field(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(world.editor().draft(), c.draft) << c.name;
        // The field is checked as well as the draft, since shortening only the draft would leave
        // the two showing different text.
        EXPECT_EQ(world.card()->field()->text().toStdString(), c.draft) << c.name;
    }
}

TEST(WishCard, EscapeDropsTheDraftEvenWhenTheFieldIsEmpty) {
    WishWorld world;
    world.saveWish("the sea");
    world.card()->field()->setFocus();
    world.card()->field()->selectAll();
    QTest::keyClick(world.card()->field(), Qt::Key_Backspace);
    // An empty draft is still a draft: "" means the user cleared the field, while nullopt means
    // there is no draft and the field shows the saved wish.
    EXPECT_EQ(world.editor().draft(), "");
    QTest::keyClick(world.card()->field(), Qt::Key_Escape);
    EXPECT_EQ(world.editor().draft(), std::nullopt);
    EXPECT_EQ(world.card()->field()->text(), QString("the sea"));
    // Escape also gives up the focus, so typing does not go straight into a new draft.
    EXPECT_FALSE(world.card()->field()->hasFocus());
}

TEST(WishCard, ASavedWishGetsAReplyAndWhatThePetUnderstoodAndKeepsThemAfterARestart) {
    WishWorld world;
    world.card()->field()->setFocus();
    // Typing the name of a city from the catalog makes sure the wish has a place to recognise. The
    // same name is searched for in the summary below.
    const std::string city = world.en.cityName(world.model->catalog()->all().front());
    QTest::keyClicks(world.card()->field(), QString::fromStdString(city));
    ASSERT_TRUE(world.save());
    ASSERT_TRUE(world.model->wishReply().has_value());
    const CareState care = *world.model->care();
    // The expected line is built from the stored reply, the journey's seed and the time the wish
    // was parsed, so the card must use these same inputs to match.
    EXPECT_EQ(world.card()->answer()->shownText().toStdString(),
              wishReplyLine(*world.model->wishReply(), world.model->state()->seed,
                            care.wishResolution->parsedAt, world.en));
    const std::optional<std::string> understood = WishUnderstanding::summary(
        care, world.model->state(), world.model->now(), &*world.model->catalog(), world.en);
    ASSERT_TRUE(understood.has_value());
    // Checked apart from the label: if the summary left the city out, the label could still equal
    // it and the test would prove little.
    EXPECT_NE(understood->find(city), std::string::npos) << *understood;
    EXPECT_EQ(world.card()->understood()->shownText().toStdString(), *understood);
    EXPECT_EQ(world.editor().draft(), std::nullopt);

    // After the restart the card can only show what was stored, so the wish and its resolution
    // must both have been saved.
    world.restart();
    EXPECT_EQ(world.card()->field()->text().toStdString(), city);
    EXPECT_EQ(world.card()->understood()->shownText().toStdString(), *understood);
}

TEST(WishCard, AWishThatCameTrueShowsOnlyWhereAndNoJourneyNoReply) {
    WishWorld world;
    world.card()->field()->setFocus();
    const City first = world.model->catalog()->all().front();
    QTest::keyClicks(world.card()->field(), QString::fromStdString(world.en.cityName(first)));
    ASSERT_TRUE(world.save());
    CareState care = *world.model->care();
    // Marking the copied resolution as fulfilled spares the test a whole journey. wishResolution
    // is dereferenced unchecked and relies on the save above having filled it.
    care.wishResolution->fulfilledLetterId = 3;
    care.wishResolution->fulfilledCityId = first.id;
    world.model->setCare(care);
    EXPECT_EQ(world.card()->answer()->shownText().toStdString(),
              world.en("wish.fulfilled", world.en.cityName(first)));
    EXPECT_FALSE(world.card()->understood()->isVisible());

    // With both ids gone the wish counts as open again, so the fulfilled line no longer applies.
    // The missing journey state then leaves no reply to show.
    care.wishResolution->fulfilledCityId.reset();
    care.wishResolution->fulfilledLetterId.reset();
    world.model->setCare(care);
    world.model->setState(std::nullopt);
    EXPECT_FALSE(world.card()->answer()->isVisible());
}

TEST(WishCard, TheDraftOutlivesTheCardAndAKeepEditingChoiceFocusesTheNewOne) {
    WishWorld world;
    world.card()->field()->setFocus();
    QTest::keyClicks(world.card()->field(), "rivers");
    ASSERT_TRUE(world.editor().confirmIfChanged());
    // Dismissing only records the choice. finishConfirmation carries it out, which allows the card
    // to disappear in between.
    world.editor().dismissConfirmation(WishEditor::ConfirmationAction::keepEditing);
    // Destroying the card before the confirmation finishes means that no field exists when focus
    // is asked for. The new card has to pick up the waiting request.
    world.root.reset();  // the card leaves the screen
    bool finished = false;
    world.editor().finishConfirmation([&] { finished = true; });
    ASSERT_TRUE(finished);
    world.show();
    EXPECT_EQ(world.card()->field()->text(), QString("rivers"));
    // Focus arrives through the event loop some time after show(), so it is waited for, not
    // checked at once.
    ASSERT_TRUE(waitUntil([&] { return world.card()->field()->hasFocus(); }, 20s));
    EXPECT_TRUE(world.card()->actions()->isVisible());
}

// The field holds its colours in its palette: the desktop turning from dark to light and back, with
// nothing else changing, gives it the new theme's.
TEST(WishCard, TheFieldTakesTheColoursOfANewTheme) {
    WishWorld world;
    // Dark comes twice so that both directions of the change are covered, whichever theme the
    // world starts in.
    for (const ThemeScheme scheme : {ThemeScheme::dark, ThemeScheme::light, ThemeScheme::dark}) {
        world.model->systemAppearanceChanged(scheme);
        QCoreApplication::processEvents();
        const AppTheme theme = world.model->theme();
        // Stops the test if the model did not switch; otherwise the field's old colours would
        // match the old theme and the checks would pass.
        ASSERT_EQ(theme.scheme, scheme);
        EXPECT_EQ(world.card()->field()->palette().color(QPalette::Base),
                  ThemeColors::color(theme, ThemeToken::background));
        EXPECT_EQ(world.card()->field()->palette().color(QPalette::Text),
                  ThemeColors::color(theme, ThemeToken::text));
    }
}

// Pictures of the card with a draft, and with a saved wish, its reply and what the pet understood,
// when TALLYROAM_HOME_PNG names a folder.
TEST(WishCard, RendersInBothLanguagesAndThemes) {
    WishWorld world;
    world.card()->field()->setFocus();
    const City first = world.model->catalog()->all().front();
    QTest::keyClicks(world.card()->field(), QString::fromStdString(world.en.cityName(first)));
    ASSERT_TRUE(world.save());
    // "saved" has to come first: the draft set for the second round stays in the editor and would
    // show in every later picture.
    for (const char* state : {"saved", "draft"}) {
        if (std::string(state) == "draft")
            world.editor().setDraft("somewhere with old bridges");
        for (const Look& look : looks(world.model->viewEnvironment(), {QSize(760, 300), QSize(1240, 260)})) {
            // A new card is made for each picture, with its contents from the shared model and its
            // theme and language from the look.
            const QImage image = PngExport::capture(new WishCard(world.model.get()), look.size,
                                                    look.environment, {.settle = 20ms});
            ASSERT_FALSE(image.isNull());
            keepPicture("wish-card-" + std::string(state) + "-" + look.name, image);
        }
    }
}

}  // namespace
}  // namespace roam::app
