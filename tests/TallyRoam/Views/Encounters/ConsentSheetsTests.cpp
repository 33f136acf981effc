#include <gtest/gtest.h>

#include <cstdlib>

// The core and the fixtures before any Qt header: Qt's keyword macros would rewrite the core's names.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace roam::app {
namespace {

using namespace testsupport;

AppTheme themeOf(ThemeScheme scheme) {
    return {.definition = shippedThemes().standard(scheme), .scheme = scheme};
}

// A key pressed on the sheet itself, as the window delivers it.
void press(QWidget& sheet, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&sheet, &down);
    QCoreApplication::sendEvent(&sheet, &up);
}

// Every label shows all its lines at the width the sheet gives it.
void expectNothingCut(QWidget& sheet, const std::string& name) {
    sheet.show();  // on the offscreen screen: the layout places every label
    QCoreApplication::processEvents();
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << name << ": " << label->text().toStdString();
        EXPECT_LE(label->mapTo(&sheet, QPoint(label->width(), label->height())).x(), sheet.width() - 24)
            << name;
        EXPECT_LE(label->mapTo(&sheet, QPoint(label->width(), label->height())).y(), sheet.height() - 24)
            << name;
    }
}

void lookAt(QWidget& sheet, const std::string& name) {
    const char* folder = std::getenv("TALLYROAM_LOOK_DIR");
    if (folder == nullptr)
        return;
    for (const qreal scale : {1.0, 2.0}) {
        QImage image(sheet.size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        sheet.render(&image);
        image.save(
            QString::fromStdString(std::string(folder) + "/" + name + (scale > 1 ? "@2x" : "") + ".png"));
    }
}

TEST(ConsentSheets, TheEncounterSheetShowsItsDisclosuresAndAnswersReturnAndEscape) {
    ensureApplication();
    for (const auto language : {Language::en, Language::zhHans})
        for (const auto scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            const L10n l10n(language);
            int confirmed = 0;
            int cancelled = 0;
            EncounterConsentView sheet(
                l10n, themeOf(scheme), [&] { ++confirmed; }, [&] { ++cancelled; });
            sheet.adjustSize();
            EXPECT_EQ(sheet.width(), 480);
            const std::string name = std::string("consent-encounter-") + std::string(rawValue(language)) +
                                     (scheme == ThemeScheme::dark ? "-dark" : "-light");
            expectNothingCut(sheet, name);

            // Registered, not sent, kept in step: the first value holds three texts on three lines.
            std::vector<std::string> texts;
            for (const QLabel* label : sheet.findChildren<QLabel*>())
                texts.push_back(label->text().toStdString());
            const auto at = [&](std::string_view key) {
                return std::find(texts.begin(), texts.end(), l10n(key)) - texts.begin();
            };
            EXPECT_LT(at("encounter.registeredLabel"), at("encounter.notSentLabel"));
            EXPECT_LT(at("encounter.notSentLabel"), at("encounter.syncedLabel"));
            EXPECT_NE(
                std::find(texts.begin(), texts.end(),
                          l10n("encounter.registeredValue") + "\n" + l10n("encounter.registeredCouriers") +
                              "\n" + l10n("transitEncounter.disclosure")),
                texts.end());
            for (const QLabel* label : sheet.findChildren<QLabel*>())
                EXPECT_EQ(label->textFormat(), Qt::PlainText);

            press(sheet, Qt::Key_Escape);
            EXPECT_EQ(cancelled, 1);
            EXPECT_EQ(confirmed, 0);
            press(sheet, Qt::Key_Return);
            EXPECT_EQ(confirmed, 1);
            auto* confirm = sheet.findChild<QPushButton*>("encounter.confirmConsent");
            ASSERT_NE(confirm, nullptr);
            confirm->click();
            EXPECT_EQ(confirmed, 2);
            lookAt(sheet, name);
        }
}

TEST(ConsentSheets, TheStrayLetterSheetClosesOnlyThroughItsButtons) {
    ensureApplication();
    for (const auto language : {Language::en, Language::zhHans})
        for (const auto scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            std::vector<bool> choices;
            StrayLetterConsentView sheet(L10n(language), themeOf(scheme),
                                         [&](bool join) { choices.push_back(join); });
            sheet.adjustSize();
            const std::string name = std::string("consent-stray-") + std::string(rawValue(language)) +
                                     (scheme == ThemeScheme::dark ? "-dark" : "-light");
            expectNothingCut(sheet, name);
            press(sheet, Qt::Key_Escape);
            press(sheet, Qt::Key_Return);
            EXPECT_TRUE(choices.empty());
            sheet.findChild<QPushButton*>("stray.consentDecline")->click();
            sheet.findChild<QPushButton*>("stray.consentJoin")->click();
            EXPECT_EQ(choices, (std::vector<bool>{false, true}));
            lookAt(sheet, name);
        }
}

}  // namespace
}  // namespace roam::app
