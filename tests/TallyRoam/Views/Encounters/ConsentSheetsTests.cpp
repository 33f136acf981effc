/*
 * Puts each of the two consent sheets in an offscreen window, in two languages and two colour
 * schemes, and checks its size, colours, texts and answers. Shown builds and lays out the window;
 * the expect helpers then measure its widgets and read pixels from a grab of it. Answers come back
 * through callbacks that count or record them, so a test can tell exactly which key or click
 * caused which call. Pictures for a person to look at are written last, and only when an
 * environment variable names a folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

namespace roam::app {
namespace {

using namespace testsupport;

// A key pressed on the sheet itself, as the window delivers it.
void press(QWidget& sheet, int key) {
    // sendEvent delivers before it returns and does not take ownership, so both events can live on
    // the stack and the caller may read its counters straight after. Going to the sheet directly,
    // the key does not depend on which child has the focus.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&sheet, &down);
    QCoreApplication::sendEvent(&sheet, &up);
}

// The pixel widgets have no meta-object of their own: found among all children by their type.
template <class T>
std::vector<T*> all(QWidget& root) {
    // findChildren searches the whole tree below root but not root itself, and follows the order
    // in which children were added. Checks on the order of texts therefore test that order, not
    // positions on the screen.
    std::vector<T*> out;
    for (QWidget* widget : root.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(widget))
            out.push_back(found);
    return out;
}

// Gives the first button of that object name and passes over other widgets that share it. The
// result is null when there is none, so callers assert before they click.
QAbstractButton* named(QWidget& root, const char* name) {
    for (QWidget* widget : root.findChildren<QWidget*>(QString::fromLatin1(name)))
        if (auto* button = dynamic_cast<QAbstractButton*>(widget))
            return button;
    return nullptr;
}

// The sheet in a window of the chosen look, laid out on the offscreen screen.
struct Shown {
    LocalizedRoot root;
    QWidget* sheet;
    // The parameter hides the member of the same name, so root is built from the argument and does
    // not read the member before it is set.
    Shown(const ViewEnvironment& environment, QWidget* sheet) : root(environment, sheet), sheet(sheet) {
        // Must be set before show(): the window is then laid out and counts as visible without
        // appearing on a screen. Handling the pending events afterwards lets the layout settle
        // before anything is measured.
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.adjustSize();
        root.show();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const PixelLabel* label : all<PixelLabel>(*sheet))
            out.push_back(label->shownText().toStdString());
        return out;
    }
    // Grabs the whole window, so positions in the image are those of root, not of the sheet. RGB32
    // drops the alpha channel, which keeps pixel comparisons to plain colour.
    QImage image() { return root.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Every text shows all its lines inside the margins; every button its whole label.
void expectNothingCut(Shown& shown) {
    QWidget& sheet = *shown.sheet;
    for (const PixelLabel* label : all<PixelLabel>(sheet)) {
        // heightForWidth gives the height the wrapped text needs at the width it really got; a
        // lower label would lose its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->shownText().toStdString();
        // Labels may sit inside other containers, so the corner is mapped into the sheet first. It
        // lies one past the last pixel: on a sheet 480 wide, a label may end at exactly 456.
        const QPoint end = label->mapTo(&sheet, QPoint(label->width(), label->height()));
        EXPECT_LE(end.x(), sheet.width() - 24) << label->shownText().toStdString();
        EXPECT_LE(end.y(), sheet.height() - 24) << label->shownText().toStdString();
    }
    for (const HomeButton* button : all<HomeButton>(sheet)) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->objectName().toStdString();
        EXPECT_LE(button->mapTo(&sheet, QPoint(button->width(), button->height())).y(), sheet.height() - 24);
    }
}

// The sheet stands on surfaceRaised and its texts are drawn in the theme's text colour.
void expectThemed(Shown& shown, const ViewEnvironment& environment) {
    const QImage image = shown.image();
    EXPECT_EQ(pixel(image, 2, 2), token(environment, ThemeToken::surfaceRaised));
    bool textSeen = false;
    const QColor text = token(environment, ThemeToken::text);
    // Both loops stop at the first match, and must: each step overwrites textSeen, so a later
    // background pixel would turn a hit back into false. The match is exact, so a blended glyph
    // edge does not count.
    for (int y = 24; y < 60 && !textSeen; ++y)
        for (int x = 24; x < image.width() - 24 && !textSeen; ++x)
            textSeen = pixel(image, x, y) == text;
    EXPECT_TRUE(textSeen) << "the title in the theme's text colour";
}

// The way back reads as plain text on the sheet, the way forward as the filled action inside its border.
void expectAnswers(Shown& shown, const ViewEnvironment& environment, const char* back, const char* forward) {
    const QImage image = shown.image();
    QAbstractButton* plain = named(*shown.sheet, back);
    QAbstractButton* filled = named(*shown.sheet, forward);
    // A failed ASSERT leaves only this helper and the test goes on, which is why the tests look
    // the buttons up and assert again before clicking.
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(filled, nullptr);
    const QPoint plainCorner = plain->mapTo(&shown.root, QPoint(0, 0));
    // The corner has the sheet's own colour, so this button has neither border nor fill there; the
    // other shows its border at the corner and its fill three pixels further in.
    EXPECT_EQ(pixel(image, plainCorner.x(), plainCorner.y()), token(environment, ThemeToken::surfaceRaised));
    const QPoint filledCorner = filled->mapTo(&shown.root, QPoint(0, 0));
    EXPECT_EQ(pixel(image, filledCorner.x(), filledCorner.y()), token(environment, ThemeToken::border));
    EXPECT_EQ(pixel(image, filledCorner.x() + 3, filledCorner.y() + 3),
              token(environment, ThemeToken::actionFill));
    EXPECT_LT(plain->x(), filled->x()) << "the way forward comes last";
}

void lookAt(Shown& shown, const std::string& name) {
    const char* folder = std::getenv("TALLYROAM_LOOK_DIR");
    if (folder == nullptr)
        return;
    // The image has scale times the pixels but keeps the logical size: 480 across becomes 960 at
    // scale 2, and text is drawn in finer detail rather than stretched.
    for (const qreal scale : {1.0, 2.0}) {
        QImage image(shown.root.size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds uninitialised memory, so it is cleared before the window is painted
        // over it.
        image.fill(Qt::transparent);
        shown.root.render(&image);
        image.save(
            QString::fromStdString(std::string(folder) + "/" + name + (scale > 1 ? "@2x" : "") + ".png"));
    }
}

std::string lookName(const char* sheet, Language language, ThemeScheme scheme) {
    return std::string(sheet) + "-" + std::string(rawValue(language)) +
           (scheme == ThemeScheme::dark ? "-dark" : "-light");
}

TEST(ConsentSheets, TheEncounterSheetShowsItsDisclosuresAndAnswersReturnAndEscape) {
    ensureApplication();
    for (const auto language : {Language::en, Language::zhHans})
        for (const auto scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            const std::string name = lookName("consent-encounter", language, scheme);
            SCOPED_TRACE(name);
            const L10n l10n(language);
            // Declared before the window because the callbacks hold references to both counters,
            // which must outlive the sheet.
            int confirmed = 0;
            int cancelled = 0;
            const ViewEnvironment environment = testsupport::environment(scheme, language);
            Shown shown(environment, new EncounterConsentView(
                                         l10n, [&] { ++confirmed; }, [&] { ++cancelled; }));
            QWidget& sheet = *shown.sheet;
            EXPECT_EQ(sheet.width(), 480);
            EXPECT_LE(sheet.height(), 520) << "the whole sheet fits the frame it is pictured in";
            expectNothingCut(shown);
            expectThemed(shown, environment);
            expectAnswers(shown, environment, "encounter.cancel", "encounter.confirmConsent");

            // Registered, not sent, kept in step: the first value holds three texts on three lines.
            const std::vector<std::string> texts = shown.texts();
            // An absent text yields texts.size(), the index past the end.
            const auto at = [&](std::string_view key) {
                return std::find(texts.begin(), texts.end(), l10n(key)) - texts.begin();
            };
            // The three comparisons work as a chain: the last proves the third label is present,
            // and each strict step before it then proves the same of its neighbour. Were the first
            // absent, its index would be the size and not less than the second.
            EXPECT_LT(at("encounter.registeredLabel"), at("encounter.notSentLabel"));
            EXPECT_LT(at("encounter.notSentLabel"), at("encounter.syncedLabel"));
            EXPECT_LT(at("encounter.syncedLabel"), static_cast<std::ptrdiff_t>(texts.size()));
            EXPECT_NE(
                std::find(texts.begin(), texts.end(),
                          l10n("encounter.registeredValue") + "\n" + l10n("encounter.registeredCouriers") +
                              "\n" + l10n("transitEncounter.disclosure")),
                texts.end());

            // The callbacks only count and nothing closes the sheet, so one sheet takes all four
            // answers and the totals build up: a key brings each counter to 1, its button to 2.
            press(sheet, Qt::Key_Escape);
            EXPECT_EQ(cancelled, 1);
            EXPECT_EQ(confirmed, 0);
            press(sheet, Qt::Key_Return);
            EXPECT_EQ(confirmed, 1);
            QAbstractButton* confirm = named(sheet, "encounter.confirmConsent");
            ASSERT_NE(confirm, nullptr);
            confirm->click();
            EXPECT_EQ(confirmed, 2);
            ASSERT_NE(named(sheet, "encounter.cancel"), nullptr);
            named(sheet, "encounter.cancel")->click();
            EXPECT_EQ(cancelled, 2);
            lookAt(shown, name);
        }
}

TEST(ConsentSheets, TheStrayLetterSheetClosesOnlyThroughItsButtons) {
    ensureApplication();
    for (const auto language : {Language::en, Language::zhHans})
        for (const auto scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            const std::string name = lookName("consent-stray", language, scheme);
            SCOPED_TRACE(name);
            // One callback serves both buttons, so the recorded values tell which was pressed, in
            // what order and how often.
            std::vector<bool> choices;
            const ViewEnvironment environment = testsupport::environment(scheme, language);
            Shown shown(environment, new StrayLetterConsentView(L10n(language),
                                                                [&](bool join) { choices.push_back(join); }));
            QWidget& sheet = *shown.sheet;
            EXPECT_EQ(sheet.width(), 480);
            expectNothingCut(shown);
            expectThemed(shown, environment);
            expectAnswers(shown, environment, "stray.consentDecline", "stray.consentJoin");
            EXPECT_EQ(shown.texts().front(), L10n(language)("stray.consentTitle"));
            press(sheet, Qt::Key_Escape);
            press(sheet, Qt::Key_Return);
            // Checked before any click, so an entry here could only come from Escape or Return.
            EXPECT_TRUE(choices.empty());
            ASSERT_NE(named(sheet, "stray.consentDecline"), nullptr);
            ASSERT_NE(named(sheet, "stray.consentJoin"), nullptr);
            named(sheet, "stray.consentDecline")->click();
            named(sheet, "stray.consentJoin")->click();
            EXPECT_EQ(choices, (std::vector<bool>{false, true}));
            lookAt(shown, name);
        }
}

}  // namespace
}  // namespace roam::app
