/*
 * Tests the card that asks what to do with an unsaved wish: its layout, the choice behind each
 * button and key, and its rendering. Choices are followed through a real editor in a fixed order:
 * set a draft, open the confirmation, click or press a key on the card, then finish the
 * confirmation. Only that last step acts on the choice, so the draft, the saved wish and the focus
 * request are read after it to tell which choice arrived.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Views/Home/WishConfirmationCard.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
using Action = WishEditor::ConfirmationAction;

// root is built around the card, and card is a plain pointer to it, valid only while root lives.
struct ShownCard {
    std::unique_ptr<LocalizedRoot> root;
    WishConfirmationCard* card;
    ShownCard(WishConfirmationCard* shown, Language language = Language::en)
        : root(std::make_unique<LocalizedRoot>(environment(ThemeScheme::light, language), shown)),
          card(shown) {
        root->resize(420, 360);
        root->show();
        // Lets the pending show and layout events run, so that widths and visibility can be read
        // right after construction.
        QCoreApplication::processEvents();
    }
};

TEST(WishConfirmationCard, TheMessageShowsOnlyWhenSavingClears) {
    // Qt widgets need an application object before the first one is constructed, and this test
    // builds no FlowWorld.
    ensureApplication();
    ShownCard keeping(new WishConfirmationCard(false));
    // Without clearing, the message does not exist at all, rather than being hidden, so code that
    // calls message() must allow for null.
    EXPECT_EQ(keeping.card->message(), nullptr);
    ShownCard clearing(new WishConfirmationCard(true));
    ASSERT_NE(clearing.card->message(), nullptr);
    EXPECT_TRUE(clearing.card->message()->isVisible());
    // Every button spans the panel's content and is tall enough to hit.
    for (HomeButton* button :
         {clearing.card->saveButton(), clearing.card->discardButton(), clearing.card->keepEditingButton()}) {
        // The panel is 340 wide with 20 of padding on each side, which leaves 300. The window is
        // 420 wide, so the panel keeps its own width and does not stretch.
        EXPECT_EQ(button->width(), 340 - 2 * 20);
        EXPECT_GE(button->height(), 38);
    }
    EXPECT_EQ(clearing.card->panel()->width(), 340);
}

TEST(WishConfirmationCard, ChoicesReachTheEditorByButtonAndByKey) {
    FlowWorld world;
    WishEditor& editor = WishEditor::of(*world.model);
    struct Case {
        const char* name;
        std::function<void(WishConfirmationCard&)> choose;
        Action expected;
    };
    // The two keys are sent to the card itself and not to a button, so they must work whichever
    // button has the focus.
    const std::vector<Case> cases = {
        {"save button", [](WishConfirmationCard& c) { QTest::mouseClick(c.saveButton(), Qt::LeftButton); },
         Action::save},
        {"discard button",
         [](WishConfirmationCard& c) { QTest::mouseClick(c.discardButton(), Qt::LeftButton); },
         Action::discard},
        {"keep editing button",
         [](WishConfirmationCard& c) { QTest::mouseClick(c.keepEditingButton(), Qt::LeftButton); },
         Action::keepEditing},
        {"return", [](WishConfirmationCard& c) { QTest::keyClick(&c, Qt::Key_Return); }, Action::save},
        {"escape", [](WishConfirmationCard& c) { QTest::keyClick(&c, Qt::Key_Escape); }, Action::keepEditing},
    };
    for (const Case& c : cases) {
        // The case name makes each draft unique. The first case saves its text, so a draft shared
        // by all cases would make the discard check below fail even when discarding worked.
        editor.setDraft("mountains " + std::string(c.name));
        // The confirmation opens only for a draft that differs from the saved wish.
        ASSERT_TRUE(editor.confirmIfChanged()) << c.name;
        ShownCard shown(WishConfirmationCard::forEditor(editor));
        c.choose(*shown.card);
        EXPECT_FALSE(editor.confirming()) << c.name;
        // What was chosen shows in what the editor then does.
        const std::int64_t focus = editor.focusRequest();
        bool finished = false;
        // The focus count above was read after the choice and before this call, so the + 1
        // expected for keepEditing must come from finishing.
        editor.finishConfirmation([&] { finished = true; });
        // Saving may take a while, so the callback is awaited for every choice before any result
        // is read.
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60s)) << c.name;
        switch (c.expected) {
            case Action::save:
                EXPECT_EQ(world.model->care()->wish, "mountains " + std::string(c.name)) << c.name;
                EXPECT_EQ(editor.draft(), std::nullopt) << c.name;
                break;
            case Action::discard:
                EXPECT_EQ(editor.draft(), std::nullopt) << c.name;
                EXPECT_NE(world.model->care()->wish, "mountains " + std::string(c.name)) << c.name;
                break;
            case Action::keepEditing:
                EXPECT_EQ(editor.focusRequest(), focus + 1) << c.name;
                EXPECT_TRUE(editor.draft().has_value()) << c.name;
                // Keeping the draft is the point of this choice, so the test drops it here to
                // start the next case without one.
                editor.discard();
                break;
        }
    }
    // A discard key would lose the draft by accident: there is none.
    editor.setDraft("rivers");
    ASSERT_TRUE(editor.confirmIfChanged());
    ShownCard shown(WishConfirmationCard::forEditor(editor));
    QTest::keyClick(shown.card, Qt::Key_Delete);
    // The confirmation is still open, so the key was not taken as any choice.
    EXPECT_TRUE(editor.confirming());
}

// Pictures of the card, when TALLYROAM_HOME_PNG names a folder.
TEST(WishConfirmationCard, RendersInBothLanguagesAndThemes) {
    ensureApplication();
    for (bool clearing : {false, true})
        for (const Look& look : looks(environment(ThemeScheme::light), {QSize(760, 420), QSize(1240, 420)})) {
            const QImage image = PngExport::capture(new WishConfirmationCard(clearing), look.size,
                                                    look.environment, {.settle = 20ms});
            ASSERT_FALSE(image.isNull());
            // The panel stands out from the page behind it.
            EXPECT_NE(image.pixelColor(100, 40), image.pixelColor(look.size.width() - 4, 4));
            // The extra "clearing-" keeps the two variants of a look from being written under the
            // same name.
            keepPicture("wish-confirm-" + std::string(clearing ? "clearing-" : "") + look.name, image);
        }
}

}  // namespace
}  // namespace roam::app
