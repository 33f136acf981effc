/*
 * Checks how a LocalizedRoot passes theme and language down to the widgets it wraps, and how those
 * widgets answer a change. In the first test the root takes both from an AppModel, so setting a
 * preference on the model is enough; the other two give it a ViewEnvironment and replace that
 * through setEnvironment. The effects are read back from environmentOf, grabbed pixels, size hints
 * and shown texts. Qt needs its application object before the first widget, so each test begins
 * with ensureApplication.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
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
    // The preferences are stored before the model is built, so it starts out light and English and
    // the changes further down are real ones.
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
    // Lets show() lay out the tree without putting a window on the screen.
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
    // Without this, two themes sharing one background would let the check above pass with no
    // repaint.
    EXPECT_NE(ThemeColors::background(model.theme()), lightBackground);

    model.setLanguagePreference(LanguagePreference::zhHans);
    EXPECT_EQ(environmentOf(button).language, Language::zhHans);
    EXPECT_NE(button->sizeHint().width(), englishWidth);  // "邮局" is measured anew
}

// A view that rebuilds its children when the language changes deletes widgets the root was about to tell.
class Rebuilding final : public QWidget {
  public:
    Rebuilding() { rebuild(); }
    // Zeroed before the constructor's body runs, so it is already 1 once the widget exists.
    int rebuilds = 0;

  protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange)
            rebuild();
        QWidget::changeEvent(event);
    }

  private:
    void rebuild() {
        ++rebuilds;
        // Direct children only: deleting a child deletes its own children too, so a recursive list
        // could hold pointers already freed.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        for (int i = 0; i < 3; ++i)
            new PixelLabel(PixelLabel::Content{"nav.mail"}, this);
    }
};

TEST(LocalizedRoot, AViewThatRebuildsItsChildrenOnALanguageChangeIsToldOnce) {
    ensureApplication();
    ViewEnvironment english{.theme = {}, .language = Language::en, .pets = std::nullopt};
    auto* content = new Rebuilding;
    LocalizedRoot root(english, content);
    ViewEnvironment chinese = english;
    chinese.language = Language::zhHans;
    root.setEnvironment(chinese);
    // One from the constructor and one from the language change; a second notice would make it 3.
    EXPECT_EQ(content->rebuilds, 2);
    EXPECT_EQ(content->findChildren<QWidget*>().size(), 3);
}

TEST(PixelLabel, ShowsTextPlainlyFollowsTheLanguageAndWraps) {
    ensureApplication();
    auto* markup = new PixelLabel(PixelLabel::text("<b>Lyon</b> & co"));
    auto* key = new PixelLabel(PixelLabel::key("mail.empty"), {.wraps = true});
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(markup);
    layout->addWidget(key);
    LocalizedRoot root(ViewEnvironment{.theme = AppTheme{}, .language = Language::en, .pets = std::nullopt},
                       content);
    EXPECT_EQ(markup->shownText(), QStringLiteral("<b>Lyon</b> & co"));
    const QString english = key->shownText();
    EXPECT_GT(key->heightForWidth(80), key->heightForWidth(2000));  // narrower: more lines
    root.setEnvironment(
        ViewEnvironment{.theme = AppTheme{}, .language = Language::zhHans, .pets = std::nullopt});
    EXPECT_NE(key->shownText(), english);
    // Differing from the English is not enough, since a wrong text would differ too, so the
    // table's own entry is compared.
    EXPECT_EQ(key->shownText().toStdString(), L10n(Language::zhHans)("mail.empty"));
}

}  // namespace
}  // namespace roam::app
