/*
 * Checks the stray letter page and the traveller postmark shown on it. StrayWorld puts a letter
 * into the journey, saves it and shows the home pages; the tests then open the page, click its
 * buttons and read the outcome from the page's widgets and from the model. A click on the forward
 * button must be followed by settleSaves() before anything is checked, because the page and the
 * presented letter change once the save has ended. Pages are fetched through page() at each use,
 * and restart() comes before a check of what the saves hold.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Views/Correspondence/StrayLetterView.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QLayout>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Used both in the letter and in the expected postmarks, so comparing a whole postmark also checks
// that the appearance was carried over.
const EncounterAppearance pigeon{.species = "pigeon", .stage = "teen"};

// The keys have to match the codes the two languages look up: under any other key a name would not
// be found by L10n(Language::zhHans).
LocalizedText bilingual(const std::string& en, const std::string& zh) {
    return {{"en", en}, {"zh-Hans", zh}};
}

// A letter claimed from the hub, every field filled in, found the day before the world's evening.
StrayLetter hubLetter() {
    StrayLetter letter = StrayLetter::make(
        "lighthouse", "2026-03-11", bilingual("A fellow traveller", "一位素未谋面的旅伴"),
        bilingual("Whoever finds this", "捡到这封信的你"),
        bilingual("The lighthouse keeper let me ring the bell at dusk. I hope your road is kind.",
                  "灯塔看守人让我在黄昏敲了一下钟。愿你一路顺风。"),
        bilingual("Thank you for passing it on.", "谢谢你替我把信转寄出去。"));
    // A fixed id, so that letters from separate calls are the same letter and differ only in what
    // a test changes.
    letter.letterId = Uuid::parse("6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f");
    letter.originCityId = "lisbon";
    letter.originCityNames = bilingual("Lisbon", "里斯本");
    // The appearance decides how the page names the sender: with it there is a postmark, and tests
    // that want the plain sender line reset it.
    letter.senderAppearance = pigeon;
    return letter;
}

// The world with `letter` waiting at the door, saved, and the home pages on screen.
struct StrayWorld : ShownWorld<HomePagesView> {
    // The letter goes into the model and, through persist(), into the files. The second part
    // matters for restart() and for the failed forward, which both fall back on what the files
    // hold.
    explicit StrayWorld(const StrayLetter& letter, QSize size = {900, 1000}) : ShownWorld(size) {
        JourneyState journey = *model->state();
        journey.strayLetters = std::vector<StrayLetter>{letter};
        model->setState(journey);
        model->persist();
    }
    StrayLetterView* page() const { return view->stray(); }
    // Goes through the flow, which both presents the letter and switches the page, then runs the
    // event loop so that the page has caught up before a test touches its widgets.
    void open() {
        HomeFlows(*model, clock).showStrayLetter();
        QCoreApplication::processEvents();
    }
    // Reads the model and not the file, so it tells what was saved only when called after
    // restart(). A missing journey, a missing list and an empty list all give nothing; otherwise
    // the newest entry is returned as a copy.
    std::optional<StrayLetter> stored() const {
        if (!model->state() || !model->state()->strayLetters || model->state()->strayLetters->empty())
            return std::nullopt;
        return model->state()->strayLetters->back();
    }
};

// Shown in a root of `drawnWith`, settled (the page builds itself anew for the window it joins) and
// grabbed at one pixel a point.
QImage shown(
    QWidget* view, QSize size, const ViewEnvironment& drawnWith,
    const std::function<void()>& whileShown = [] {}) {
    // The root lives for this call alone. Anything that needs the view laid out has to run in
    // whileShown, and the caller keeps only the picture.
    LocalizedRoot root(drawnWith, view);
    // Qt lays the window out and treats it as visible without putting it on the screen.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    QCoreApplication::processEvents();  // the layout requests the show posted
    QCoreApplication::processEvents();
    // Runs after the layout has settled and before the grab, so sizes measured here are those of
    // the picture.
    whileShown();
    return root.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The sources differ in how they treat a gap: a sender lacking a place or a look gives no postmark
// at all, while a receipt or a ride without a place still gives one, with the unknown city in it.
TEST(StrayTravelerPostmark, EachSourceNamesItsTravellerAndPlace) {
    const L10n en(Language::en);
    const std::string unknown = en("city.unknown");

    StrayLetter noPlace = hubLetter();
    noPlace.originCityNames.reset();
    // Names that are present but empty in both languages count as no place, just like names that
    // are absent.
    StrayLetter blankPlace = hubLetter();
    blankPlace.originCityNames = bilingual("", "");
    StrayLetter noLook = hubLetter();
    noLook.senderAppearance.reset();
    const auto sender = StrayTravelerPostmark::sender(hubLetter(), en);
    // Has to stop the test on failure, since the next line and the end of the test dereference the
    // result.
    ASSERT_TRUE(sender);
    EXPECT_EQ(*sender, (StrayTravelerPostmark{pigeon, en("stray.anonymousTraveler"), "Lisbon",
                                              en("stray.originCity", std::string("Lisbon"))}));
    EXPECT_FALSE(StrayTravelerPostmark::sender(noPlace, en));
    EXPECT_FALSE(StrayTravelerPostmark::sender(blankPlace, en));
    EXPECT_FALSE(StrayTravelerPostmark::sender(noLook, en));

    StrayLetterReceipt receipt;
    receipt.forwarderAppearance = pigeon;
    const StrayTravelerPostmark fromReceipt = StrayTravelerPostmark::receipt(receipt, en);
    EXPECT_EQ(fromReceipt.label, en("stray.receiptForwarder"));
    EXPECT_EQ(fromReceipt.origin, en("stray.receiptOriginCity", unknown));

    PenPalCard sent;
    sent.appearance = pigeon;
    sent.cityNames = bilingual("Porto", "波尔图");
    // The two cards differ in the delivery alone. Its mere presence, even with default contents,
    // turns the label from sent to an anonymous traveller.
    PenPalCard received = sent;
    received.delivery = StrayLetter::Delivery{};
    EXPECT_EQ(StrayTravelerPostmark::card(sent, en).label, en("penPal.sent"));
    EXPECT_EQ(StrayTravelerPostmark::card(received, en).label, en("stray.anonymousTraveler"));
    EXPECT_EQ(StrayTravelerPostmark::card(received, L10n(Language::zhHans)).city, "波尔图");

    TransitEncounterCard transit;
    transit.partner = pigeon;
    // The leading article is dropped for the postmark, so "the North Sea" becomes "North Sea". A
    // ride has no origin sentence of its own: the origin repeats the city.
    transit.region = bilingual("the North Sea", "北海");
    const StrayTravelerPostmark fromRide = StrayTravelerPostmark::card(transit, en);
    EXPECT_EQ(fromRide.city, "North Sea");
    EXPECT_EQ(fromRide.origin, fromRide.city);
    transit.region = {};
    EXPECT_EQ(StrayTravelerPostmark::card(transit, en).city, unknown);

    // Changes one field only, so the comparison fails to notice it if equality ever stops covering
    // the city.
    StrayTravelerPostmark elsewhere = *sender;
    elsewhere.city = "Porto";
    EXPECT_NE(elsewhere, *sender);
}

TEST(StrayTravelerPostmark, TheViewShowsADateLineOnlyWhenGivenAndThePetInTheInkAlone) {
    ensureApplication();
    const ViewEnvironment light = environment(ThemeScheme::light);
    const StrayTravelerPostmark postmark = *StrayTravelerPostmark::sender(hubLetter(), L10n(Language::en));
    // The first value is an empty optional and expects two lines; the second holds a date and
    // expects three.
    for (const std::optional<std::string>& date :
         {std::optional<std::string>(), std::optional<std::string>("14 March")}) {
        auto* view = new StrayTravelerPostmarkView(postmark, shippedCatalog().pets(), date);
        LocalizedRoot root(light, view);
        root.resize(400, 100);
        EXPECT_EQ(view->lines().size(), date ? 3u : 2u);
    }
    const PixelBuffer shape = silhouette(pigeon, shippedCatalog().pets(), light.theme);
    // The silhouette holds colours without alpha, so the top eight bits are masked off the theme's
    // colour: 0xFF102030 would be compared as 0x102030.
    const std::uint32_t ink = light.theme.definition->color(ThemeToken::paperText);
    // Counts the painted pixels, because the loop alone would pass on a silhouette with nothing
    // drawn in it.
    std::size_t drawn = 0;
    for (const auto& pixel : shape.pixels)
        if (pixel) {
            EXPECT_EQ(*pixel, ink & 0xFFFFFF);
            ++drawn;
        }
    EXPECT_GT(drawn, 20u);
}

// Follows one letter through the whole forward: the button gives way to the stamp and the back
// button, the hint changes, and the page stays open. The last part reads the same facts after a
// restart.
TEST(StrayLetterView, ForwardingStampsTheLetterOnTheSamePageAndTheForwardSurvivesARestart) {
    StrayWorld world(hubLetter());
    world.open();
    ASSERT_EQ(world.model->homePage(), HomePage::stray);
    ASSERT_TRUE(world.page()->isVisible());
    ASSERT_NE(world.page()->forwardButton(), nullptr);
    EXPECT_EQ(world.page()->forwardedStamp(), nullptr);
    EXPECT_EQ(world.page()->hint()->text().toStdString(), L10n(Language::en)("stray.hint"));
    ASSERT_NE(world.page()->postmark(), nullptr);
    EXPECT_EQ(world.page()->senderLine(), nullptr);

    QTest::mouseClick(world.page()->forwardButton(), Qt::LeftButton);
    settleSaves(*world.model);                            // the page shows the forward once it is saved
    EXPECT_EQ(world.model->homePage(), HomePage::stray);  // still on the page, now forwarded
    ASSERT_TRUE(world.model->presentedStrayLetter());
    EXPECT_TRUE(world.model->presentedStrayLetter()->forwardedDate);
    EXPECT_NE(world.page()->forwardedStamp(), nullptr);
    EXPECT_EQ(world.page()->forwardButton(), nullptr);
    ASSERT_NE(world.page()->backButton(), nullptr);
    EXPECT_EQ(world.page()->hint()->text().toStdString(), L10n(Language::en)("stray.forwarded"));

    world.restart();
    ASSERT_TRUE(world.stored());
    // The date is the world's own day, one after the letter's 2026-03-11, so a forward that copied
    // the letter's date would fail here.
    EXPECT_EQ(world.stored()->forwardedDate, std::optional<std::string>("2026-03-12"));
    // The forward fills in the reply date as well, in the same save.
    EXPECT_TRUE(world.stored()->replyDate);
    EXPECT_FALSE(StrayLetterRules::strayLetterAtDoor(*world.model->state()));  // no longer at the door
}

TEST(StrayLetterView, AForwardThatCannotBeSavedLeavesThePageAndTheLetterAsTheyWere) {
    StrayWorld world(hubLetter());
    world.open();
    // Comes after the letter is in the files and the page is open, so the save that fails is the
    // one the forward makes.
    world.breakJourneyFile();
    QTest::mouseClick(world.page()->forwardButton(), Qt::LeftButton);
    settleSaves(*world.model);
    // The mirror image of the successful forward: button still there, no stamp, no forwarded date
    // on the presented letter.
    EXPECT_NE(world.page()->forwardButton(), nullptr);
    EXPECT_EQ(world.page()->forwardedStamp(), nullptr);
    ASSERT_TRUE(world.model->presentedStrayLetter());
    EXPECT_FALSE(world.model->presentedStrayLetter()->forwardedDate);
    // The model went back to what the files hold: the letter still waits at the door.
    ASSERT_TRUE(world.model->state());
    EXPECT_TRUE(StrayLetterRules::strayLetterAtDoor(*world.model->state()));
}

TEST(StrayLetterView, LaterAndBackBothLeaveForTheRoomAndDropThePresentedLetter) {
    struct Case {
        const char* name;
        bool forwardFirst;
    };
    // Later is pressed on an untouched letter; Back is reached by forwarding first. Each case
    // builds its own world, so the forward of one cannot reach the other.
    for (const Case c : {Case{"later", false}, Case{"back", true}}) {
        StrayWorld world(hubLetter());
        world.open();
        if (c.forwardFirst) {
            QTest::mouseClick(world.page()->forwardButton(), Qt::LeftButton);
            settleSaves(*world.model);  // the page shows the forward once it is saved
        }
        HomeButton* leave = c.forwardFirst ? world.page()->backButton() : world.page()->laterButton();
        ASSERT_NE(leave, nullptr) << c.name;
        QTest::mouseClick(leave, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(world.model->homePage(), HomePage::room) << c.name;
        EXPECT_EQ(world.model->tab(), MainTab::home) << c.name;
        EXPECT_FALSE(world.model->presentedStrayLetter()) << c.name;
        EXPECT_TRUE(world.view->room()->isVisible()) << c.name;

        world.restart();  // leaving changed nothing in the saves: an unforwarded letter still waits
        // For "later" forwardFirst is false, so a letter must still be at the door; for "back" it
        // is true and the door must be empty.
        EXPECT_EQ(StrayLetterRules::strayLetterAtDoor(*world.model->state()).has_value(), !c.forwardFirst)
            << c.name;
    }
}

TEST(StrayLetterView, WhatThePageShowsFollowsTheLetter) {
    // A letter already forwarded when the page opens shows the forwarded state at once.
    {
        StrayLetter forwarded = hubLetter();
        forwarded.forwardedDate = "2026-03-11";
        // The journey holds the unforwarded letter while the presented one is forwarded, so the
        // stamp can appear only if the page draws the presented letter. That is also why open() is
        // not used here.
        StrayWorld world(hubLetter());
        world.model->setPresentedStrayLetter(forwarded);
        world.model->setHomePage(HomePage::stray);
        QCoreApplication::processEvents();
        EXPECT_NE(world.page()->forwardedStamp(), nullptr);
        EXPECT_NE(world.page()->backButton(), nullptr);
    }
    // A sender without a look gets the plain sender line in the muted ink.
    {
        StrayLetter faceless = hubLetter();
        faceless.senderAppearance.reset();
        StrayWorld world(faceless);
        world.open();
        EXPECT_EQ(world.page()->postmark(), nullptr);
        ASSERT_NE(world.page()->senderLine(), nullptr);
        // A name in Latin letters is put into the line as it is, without the isolating marks that
        // right-to-left names get.
        EXPECT_EQ(world.page()->senderLine()->shownText().toStdString(),
                  L10n(Language::en)("stray.sender", std::string("A fellow traveller")));
    }
}

TEST(StrayLetterView, HubTextIsShownInertWhateverTheJourneyFileHolds) {
    StrayLetter hostile = hubLetter();
    hostile.addressee = bilingual("<b>you</b>\u202Etxt.exe", "<b>你</b>");
    hostile.envelope =
        bilingual("<a href=\"https://x.test\">click</a>\x1b[31m red\x07\u2066 end\u2069 &amp;", "x");
    // Without a look the page shows the sender line, which is where the sender's name can be
    // checked.
    hostile.senderAppearance.reset();
    hostile.sender = bilingual("<img src=x>\r\nline", "y");
    StrayWorld world(hostile);  // in the model as given, whatever reading the file would have cleaned
    world.open();
    const L10n en(Language::en);
    ASSERT_NE(world.page()->card(), nullptr);
    // Markup shows as the characters it is made of; controls and direction overrides are gone.
    EXPECT_EQ(world.page()->addressee()->shownText().toStdString(),
              en("stray.addressee", std::string("<b>you</b>txt.exe")));
    // The escape character goes but the "[31m" after it stays, being ordinary printable text.
    // "&amp;" is not decoded either, which shows that the text is not read as rich text.
    EXPECT_EQ(world.page()->letterText()->text().toStdString(),
              "<a href=\"https://x.test\">click</a>[31m red end &amp;");
    // The line break is removed without leaving a space, so the tag and "line" end up side by
    // side.
    EXPECT_EQ(world.page()->senderLine()->shownText().toStdString(),
              en("stray.sender", std::string("<img src=x>line")));
}

// Names written in a right-to-left script stay inside themselves in our lines about them, as every
// other outside word does: the rest of the line keeps its order around them.
TEST(StrayLetterView, TheAddresseeAndSenderAreIsolatedInsideOurLines) {
    StrayLetter letter = hubLetter();
    const std::string addressee = "\u0645\u0631\u062D\u0628\u0627";  // Arabic
    const std::string sender = "\u05E9\u05DC\u05D5\u05DD";           // Hebrew
    letter.addressee = bilingual(addressee, addressee);
    letter.sender = bilingual(sender, sender);
    letter.senderAppearance.reset();  // the plain sender line
    StrayWorld world(letter);
    world.open();
    const L10n en(Language::en);
    ASSERT_NE(world.page()->senderLine(), nullptr);
    // The letter's own text has no marks; the page adds them. U+2068 starts a run that takes its
    // direction from its own first strong character, and U+2069 ends it.
    EXPECT_EQ(world.page()->addressee()->shownText().toStdString(),
              en("stray.addressee", "\u2068" + addressee + "\u2069"));
    EXPECT_EQ(world.page()->senderLine()->shownText().toStdString(),
              en("stray.sender", "\u2068" + sender + "\u2069"));
}

// Two states, two languages, two schemes and two sizes make sixteen pictures. The checks run for
// each of them whether or not a gallery folder is given.
TEST(StrayLetterView, PicturesInBothLanguagesLightAndDark) {
    const char* gallery = std::getenv("TALLYROAM_STRAY_GALLERY");  // where to leave the pictures to look at
    struct Size {
        const char* name;
        QSize size;
    };
    for (const bool forwarded : {false, true})
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const Size size : {Size{"small", {480, 720}}, Size{"large", {900, 900}}}) {
                    StrayWorld world(hubLetter(), size.size);
                    world.open();
                    if (forwarded) {
                        QTest::mouseClick(world.page()->forwardButton(), Qt::LeftButton);
                        settleSaves(*world.model);  // the page shows the forward once it is saved
                    }
                    // A second page on the same model, drawn in the scheme and language of this
                    // turn. The world's own page serves only to bring the letter into the
                    // forwarded state.
                    auto* page = new StrayLetterView(world.model.get());
                    const ViewEnvironment drawnWith = environment(scheme, language);
                    const std::string name = std::string("stray-") + (forwarded ? "forwarded-" : "") +
                                             std::string(rawValue(language)) + "-" +
                                             (scheme == ThemeScheme::light ? "light" : "dark") + "-" +
                                             size.name;
                    // A text lower than heightForWidth() asks for at its present width would lose
                    // its last lines, so both wrapped texts are measured while the page is still
                    // laid out.
                    const QImage picture = shown(page, size.size, drawnWith, [&] {
                        // Nothing wrapped is cut short.
                        for (const PaperText* text : {page->letterText(), page->hint()})
                            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << name;
                    });
                    // The area inside the border is the raised surface.
                    EXPECT_EQ(pixel(picture, 16, 16), token(drawnWith, ThemeToken::surfaceRaised)) << name;
                    // Without the variable nothing is written. The name holds state, language,
                    // scheme and size, so no picture of a run replaces another.
                    if (gallery != nullptr)
                        picture.save(QString::fromStdString((fs::path(gallery) / (name + ".png")).string()));
                }
}

}  // namespace
}  // namespace roam::app
