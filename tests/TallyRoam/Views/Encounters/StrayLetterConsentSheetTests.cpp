/*
 * Runs the stray-letter consent sheet inside a real main window and checks what opens it, what
 * closes it and which answers get out. The tests raise or lower a flag on the model, let Qt's
 * event loop run, then look the sheet up afresh by its object name. Answers come back through a
 * settings callback that appends to `choices`, so its contents show both how many answers were
 * given and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Encounters/StrayLetterConsentSheet.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

// The main window over a real model on a real data folder; the answers reach `choices` the way the
// shell hands them to its stray-letter flow.
struct Window {
    // Members are destroyed in reverse order, so `root` and its widgets go before the settings and
    // model they were given pointers to, and the model goes before its defaults and folder.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    SettingsRuntime settings;
    std::unique_ptr<LocalizedRoot> root;
    std::vector<bool> choices;

    Window() {
        ensureApplication();
        // Written before the model is built on the same folder, so the journey and pet are already
        // on disk when it starts.
        writeSaves(folder.path(), journeyFrom("shanghai"), petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        // The lambda captures `this`, so a Window has to stay at the address where it was built.
        settings.encounters.setStrayLettersParticipating = [this](bool on) { choices.push_back(on); };
        root = std::make_unique<LocalizedRoot>(
            model.get(), new MainWindowView(model.get(), {.settingsRuntime = &settings}));
        root->resize(MainWindowView::openingSize);
        root->show();
        QCoreApplication::processEvents();
    }

    QDialog* sheet() const {
        for (QDialog* dialog : root->findChildren<QDialog*>(QStringLiteral("strayLetterConsent")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    void press(const char* button) {
        QDialog* dialog = sheet();
        // A failed ASSERT returns from `press` alone; the calling test carries on with its next
        // line.
        ASSERT_NE(dialog, nullptr) << button;
        QAbstractButton* found = nullptr;
        for (QWidget* widget : dialog->findChildren<QWidget*>(QString::fromUtf8(button)))
            if (auto* typed = dynamic_cast<QAbstractButton*>(widget))
                found = typed;
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(found->width() / 2, found->height() / 2));
        QCoreApplication::processEvents();
    }
};

TEST(StrayLetterConsentSheet, TheFlagOpensTheSheetWhichClosesOnlyThroughAnAnswer) {
    Window window;
    EXPECT_EQ(window.sheet(), nullptr);
    window.model->setShowingStrayLetterConsent(true);
    QCoreApplication::processEvents();
    ASSERT_NE(window.sheet(), nullptr);

    // Neither Escape nor the window's close button answers the question.
    QTest::keyClick(window.sheet(), Qt::Key_Escape);
    window.sheet()->close();
    QCoreApplication::processEvents();
    ASSERT_NE(window.sheet(), nullptr);
    EXPECT_TRUE(window.model->showingStrayLetterConsent());
    EXPECT_TRUE(window.choices.empty());

    window.press("stray.consentJoin");
    EXPECT_EQ(window.choices, std::vector<bool>{true});
    EXPECT_FALSE(window.model->showingStrayLetterConsent());
    EXPECT_EQ(window.sheet(), nullptr);

    // Raising the flag again after an answer must bring the sheet back.
    window.model->setShowingStrayLetterConsent(true);
    QCoreApplication::processEvents();
    window.press("stray.consentDecline");
    // `choices` still holds the earlier join, so declining makes it true, false. The extra
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(window.choices, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window.model->showingStrayLetterConsent());
    EXPECT_EQ(window.sheet(), nullptr);
}

TEST(StrayLetterConsentSheet, AFlagLoweredElsewhereClosesTheSheetWithoutAnAnswer) {
    Window window;
    window.model->setShowingStrayLetterConsent(true);
    QCoreApplication::processEvents();
    ASSERT_NE(window.sheet(), nullptr);
    window.model->setShowingStrayLetterConsent(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.sheet(), nullptr);
    // Closing by the flag must not be reported as a refusal, which would have appended false.
    EXPECT_TRUE(window.choices.empty());
}

}  // namespace
}  // namespace roam::app
