#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QVBoxLayout>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(LocalizedRoot, TheModelsAppearanceAndLanguageReachEveryViewInside) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    defaults.set("appearance", "light");
    defaults.set("language", "en");
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .catalog = shippedCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow,
                    .runtimeEnabled = false});
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* button = new PixelButton("nav.postOffice");
    layout->addWidget(button);
    LocalizedRoot root(&model, content);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(240, 80);
    root.show();
    ASSERT_EQ(environmentOf(button).theme.scheme, ThemeScheme::light);
    const QColor lightBackground = QColor(root.grab().toImage().pixel(200, 70));
    EXPECT_EQ(lightBackground, ThemeColors::background(model.theme()));
    const int englishWidth = button->sizeHint().width();

    model.setAppearancePreference({AppearancePreference::Kind::dark, {}});
    EXPECT_EQ(environmentOf(button).theme.scheme, ThemeScheme::dark);
    EXPECT_EQ(QColor(root.grab().toImage().pixel(200, 70)), ThemeColors::background(model.theme()));
    EXPECT_NE(ThemeColors::background(model.theme()), lightBackground);

    model.setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_EQ(environmentOf(button).language, Language::zhHans);
    EXPECT_NE(button->sizeHint().width(), englishWidth);  // "邮局" is measured anew
}

}  // namespace
}  // namespace roam::app
