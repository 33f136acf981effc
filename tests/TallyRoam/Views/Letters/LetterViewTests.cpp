/*
 * Tests letters at two levels: the LetterPage value composed from a letter, and the LetterView
 * widget that shows it. The first tests check photo paths, enclosures, the weather line and the
 * date with no model. The view tests then start a LetterApp, select a letter through OnScreen and
 * inspect the painted texts and photos as selection and language change. The last test draws the
 * page in two languages, two themes and two sizes and checks that no text is cut.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Localization/WeatherWording.hpp"
#include "TallyRoam/Views/Letters/LetterPage.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QImage>
#include <QLabel>

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using namespace letterfixture;

TEST(LetterPage, APhotoPathIsBuiltOnlyFromAPlainFileName) {
    struct Case {
        std::optional<std::string> stored;
        bool built;
    };
    // A stored name is accepted when it is a bare file name. A name with a separator, the parent
    // folder, an empty name and no name at all must each give no path, so the name cannot lead out
    // of the photos folder.
    const std::array cases{Case{"harbour.png", true}, Case{"../journey.json", false},
                           Case{"a/b.png", false},    Case{"..", false},
                           Case{"", false},           Case{std::nullopt, false}};
    const fs::path data = "/data";
    for (const Case& test : cases) {
        Letter letter;
        letter.photoFile = test.stored;
        const auto path = letterPhotoPath(letter, data);
        EXPECT_EQ(path.has_value(), test.built) << test.stored.value_or("(none)");
        if (path) {
            // With data at /data, harbour.png becomes /data/photos/harbour.png.
            EXPECT_EQ(*path, data / "photos" / *test.stored);
        }
    }
}

TEST(LetterPage, EnclosuresComeInOrderAndAStrayLetterShowsNone) {
    const JourneyState journey = journeyFrom("shanghai");
    Letter letter = fullLetter(journey, 900);
    const L10n english(Language::en);
    const LetterPage page =
        letterPage(letter, {.l10n = english, .petName = "Mochi", .catalog = shippedCatalog()});
    // The assertion is fatal because the cards are indexed below. Their order is the stray reply,
    // the receipt for the player's own stray letter, then a card without text.
    ASSERT_EQ(page.enclosedCards.size(), 3u);
    EXPECT_EQ(page.enclosedCards[0].title, LetterComposer::strayReplyTitle(*letter.strayReply, english));
    EXPECT_EQ(page.enclosedCards[1].title, "Where your stray letter went");
    EXPECT_EQ(page.enclosedCards[1].text, "Your letter reached Lisbon in a fishing boat's mail bag.");
    EXPECT_EQ(page.enclosedCards[2].text, "");  // no text in any language: the card still shows
    EXPECT_EQ(page.routeStamps,
              std::vector<std::string>{"Crossed the equator"});  // the nameless stamp shows nothing
    EXPECT_EQ(page.revisit, "A return visit");
    EXPECT_FALSE(page.photo);  // without the data folder

    // The enclosures are still in the letter. Changing its kind alone must be enough to leave them
    // off the page.
    letter.kind = Letter::Kind::stray;
    EXPECT_TRUE(letterPage(letter, {.l10n = english, .petName = "Mochi", .catalog = shippedCatalog()})
                    .enclosedCards.empty());
}

TEST(LetterPage, TheWeatherLineNeedsBothCodeAndTemperatureAndThePlaceHasNoFallback) {
    const L10n english(Language::en);
    struct Case {
        std::optional<std::int64_t> code;
        std::optional<std::int64_t> temperature;
        std::optional<std::string> line;
    };
    // Zero is a real value for both fields, so code 0 at 0 degrees gives a line starting with 0°C.
    // A missing code or a missing temperature gives no line, even when the other one is known.
    const std::array cases{Case{0, -3, "-3°C " + WeatherWording::name(0, english)},
                           Case{0, 0, "0°C " + WeatherWording::name(0, english)},
                           Case{std::nullopt, 12, std::nullopt}, Case{61, std::nullopt, std::nullopt}};
    for (const Case& test : cases) {
        Letter letter;
        letter.weatherCode = test.code;
        letter.temperatureC = test.temperature;
        EXPECT_EQ(letterWeatherLine(letter, english), test.line);
    }
    Letter letter;
    // The place is known in Chinese alone. In English the result must be empty and not the Chinese
    // title.
    letter.place["zh-Hans"] = {.title = "外滩", .summary = "", .url = std::nullopt};
    EXPECT_EQ(LetterComposer::shownPlace(letter, Language::en), std::nullopt);
    ASSERT_NE(LetterComposer::shownPlace(letter, Language::zhHans), std::nullopt);
}

TEST(LetterPage, AnUnknownDayKeyIsShownAsStored) {
    Letter letter = fullLetter(journeyFrom("shanghai"), 900);
    letter.date = "someday";
    const L10n chinese(Language::zhHans);
    EXPECT_EQ(letterPage(letter, {.l10n = chinese, .petName = "Mochi", .catalog = shippedCatalog()}).date,
              "someday");
}

TEST(LetterView, ShowsTheSelectedLetterAndFollowsTheSelectionAndLanguage) {
    ensureApplication();
    LetterApp app;
    ASSERT_TRUE(app.model->state());
    const OnScreen screen(*app.model, 900);
    LetterView* view = screen.view;
    ASSERT_TRUE(view->page());
    EXPECT_EQ(view->letterID(), 900);
    EXPECT_TRUE(shows(*view, "A return visit"));
    EXPECT_TRUE(shows(*view, view->page()->voice));
    // This is a copy, because the page behind view->page() is replaced when the language changes.
    const std::string english = view->page()->voice;

    app.model->setLanguagePreference(LanguagePreference::zhHans);
    // The texts are checked right after the setter, with no event processing by the test in
    // between, so the view is expected to follow the model's change at once.
    EXPECT_TRUE(shows(*view, "故地重游"));
    EXPECT_FALSE(shows(*view, "A return visit"));
    EXPECT_NE(view->page()->voice, english);
    EXPECT_TRUE(shows(*view, view->page()->voice));

    app.model->setSelectedLetterID(123456);  // no such letter: an empty page
    EXPECT_FALSE(view->page());
    // Having no page is not enough: texts painted for the earlier letter must be gone from the
    // widget too.
    EXPECT_TRUE(texts(*view).empty());
}

TEST(LetterView, LetterTextIsPlainTextNeverMarkup) {
    ensureApplication();
    Letter marked = fullLetter(journeyFrom("shanghai"), 901);
    // The text holds tags, an entity and an image source. Shown as plain text it stays as typed,
    // so &amp; must not turn into a bare ampersand.
    marked.leadTexts = both("<b>bold</b> &amp; <img src=x>", "<b>粗</b>");
    LetterApp app({marked});
    const OnScreen screen(*app.model, 901);
    LetterView* view = screen.view;
    ASSERT_TRUE(view->page());
    ASSERT_EQ(view->page()->lead, "<b>bold</b> &amp; <img src=x>");
    EXPECT_TRUE(shows(*view, *view->page()->lead));
    // By default a QLabel guesses whether its text is rich text, so one label on the page could
    // turn the tags into formatting.
    EXPECT_TRUE(view->findChildren<QLabel*>().empty());  // nothing that could read it as rich text
}

TEST(LetterView, APhotoOutsideThePhotosFolderIsNeverRead) {
    ensureApplication();
    const JourneyState journey = journeyFrom("shanghai");
    Letter inside = fullLetter(journey, 902);
    inside.photoFile = "harbour.png";
    Letter outside = fullLetter(journey, 903);
    // Taken relative to the photos folder, this name would reach harbour.png in the folder above
    // it.
    outside.photoFile = "../harbour.png";
    LetterApp app({inside, outside});
    // An image of 8 by 4 pixels gives the two to one shape that the box is checked for below.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    fs::create_directories(app.folder.path() / "photos");
    ASSERT_TRUE(image.save(QString::fromStdString((app.folder.path() / "photos" / "harbour.png").string())));
    // This second picture really exists where the outside name leads. Finding no photo for letter
    // 903 then means that the name was refused, not that the file was missing.
    ASSERT_TRUE(image.save(QString::fromStdString((app.folder.path() / "harbour.png").string())));

    struct Case {
        std::int64_t id;
        int photos;
    };
    for (const Case test : {Case{902, 1}, Case{903, 0}}) {
        const OnScreen screen(*app.model, test.id, {600, 1200});
        LetterView* view = screen.view;
        const auto photos = view->findChildren<PaperPhoto*>();
        ASSERT_EQ(photos.size(), test.photos) << test.id;
        if (!photos.empty()) {
            // The box keeps the picture's proportions when it is scaled: its width is twice its
            // height, up to the maximum width.
            EXPECT_EQ(photos[0]->box().width(), 2 * photos[0]->box().height());
            EXPECT_LE(photos[0]->box().width(), PaperPhoto::maximumWidth);
        }
    }
}

// Every text gets the height its lines need at the width it is given, and stays inside the page.
void expectNothingCut(const LetterView& view, const std::string& name) {
    for (const PaperText* piece : texts(view)) {
        // A piece may sit several widgets deep, so its corner is mapped into the view's
        // coordinates before it is compared with the view's rectangle.
        const QRect place(piece->mapTo(&view, QPoint(0, 0)), piece->size());
        // The needed height is asked for at the width the piece really got. A paragraph that needs
        // 60 pixels there but is given 40 would lose its last lines.
        EXPECT_GE(piece->height(), piece->heightForWidth(piece->width()))
            << name << ": " << piece->text().toStdString();
        EXPECT_TRUE(view.rect().contains(place)) << name << ": " << piece->text().toStdString();
    }
}

TEST(LetterView, LongParagraphsWrapInBothLanguagesThemesAndSizes) {
    ensureApplication();
    // When the variable is unset the pictures are drawn and checked, but not saved.
    const char* gallery = std::getenv("TALLYROAM_LETTER_GALLERY");  // where to leave the pictures to look at
    const JourneyState journey = journeyFrom("shanghai");
    const Letter letter = fullLetter(journey, 900);
    struct Size {
        const char* name;
        QSize size;
    };
    for (const Language language : {Language::en, Language::zhHans})
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const Size size : {Size{"small", {340, 1500}}, Size{"large", {720, 1100}}}) {
                auto* view = new LetterView(letter, shippedCatalog(), "Mochi");
                // The environment is kept in a variable because its paper colour is looked up
                // again for the pixel check.
                const ViewEnvironment drawnWith = environment(scheme, language);
                LocalizedRoot root(drawnWith, view);
                // The widget goes through showing and layout without a window appearing on the
                // screen.
                root.setAttribute(Qt::WA_DontShowOnScreen);
                root.resize(size.size);
                root.show();
                QCoreApplication::processEvents();  // the layout requests the show posted
                // A fixed pixel format without alpha lets the colour read below be compared
                // directly with the theme's.
                const QImage picture = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
                const std::string name = std::string("letter-") + std::string(rawValue(language)) + "-" +
                                         (scheme == ThemeScheme::light ? "light" : "dark") + "-" + size.name;
                ASSERT_TRUE(view->page()) << name;
                EXPECT_TRUE(shows(*view, view->page()->voice)) << name;
                expectNothingCut(*view, name);
                // The page is paper inside its border.
                EXPECT_EQ(pixel(picture, 20, size.size.height() - 20), token(drawnWith, ThemeToken::paper))
                    << name;
                // QImage::save does not create folders, so the gallery folder has to exist
                // beforehand.
                if (gallery != nullptr)
                    picture.save(QString::fromStdString((fs::path(gallery) / (name + ".png")).string()));
            }
}

}  // namespace
}  // namespace roam::app
