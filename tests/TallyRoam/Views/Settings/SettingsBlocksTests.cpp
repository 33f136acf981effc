/*
 * Checks the building blocks of the settings page: a row that folds, a picker and a framed button.
 * The expected sizes come from the widgets' own size hints rather than fixed numbers, so they hold
 * for whatever font is in use.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QAction>

namespace roam::app {
namespace {

using namespace testsupport;

TEST(SettingsRow, FoldsOntoTwoLinesExactlyWhenTitleGapAndControlDoNotFit) {
    ensureApplication();
    auto* picker = new PixelPicker("Delivery time", "09:00", {"09:00", "09:30"}, 0, {});
    auto* row = new SettingsRow("Tell me when the morning letter arrives", picker);
    LocalizedRoot root(environment(ThemeScheme::light), row);
    root.show();
    const int fits = row->sizeHint().width();
    // Tries the exact width, one less, then far more; the last also shows that a folded row goes
    // back to one line.
    for (const auto& [width, oneLine] : {std::pair{fits, true}, std::pair{fits - 1, false}, std::pair{fits + 200, true}}) {
        SCOPED_TRACE(width);
        root.resize(width, 200);
        // The row is laid out again by events, so they must run before its geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(row->isOneLine(), oneLine);
        if (oneLine) {
            // QRect's right() is x + width − 1, so a picker flush with the edge ends at width − 1.
            EXPECT_EQ(picker->geometry().right(), width - 1);  // pushed to the trailing edge
        } else {
            EXPECT_EQ(picker->x(), 0);
            EXPECT_GE(picker->y(), SettingsRow::stacked);
            EXPECT_GT(row->heightForWidth(width), row->heightForWidth(fits));
        }
    }
}

TEST(PixelPicker, ShowsItsCurrentTextAndChecksOnlyTheSelectedOption) {
    ensureApplication();
    std::optional<std::size_t> chosen;
    PixelPicker picker("Size", "harbour-fog", {"1×", "1.5×", "2×"}, std::nullopt,
                       [&](std::size_t index) { chosen = index; });
    EXPECT_EQ(picker.current(), "harbour-fog");
    for (QAction* action : picker.menu()->actions())
        EXPECT_FALSE(action->isChecked());  // a value that is no option marks none
    // Triggering the action reports its index without the menu having to be opened.
    picker.menu()->actions().at(2)->trigger();
    EXPECT_EQ(chosen, 2u);
    EXPECT_EQ(picker.current(), "harbour-fog");  // its owner makes it again with the new text
}

TEST(FramedAction, ALongTitleWrapsAndTheBorderGrowsWithIt) {
    ensureApplication();
    FramedAction action("Delete the usage records kept on this computer, every one of them, right now");
    // The size hint's width serves as the measure for the unwrapped title.
    const int oneLine = action.heightForWidth(action.sizeHint().width());
    EXPECT_GT(action.heightForWidth(120), oneLine);
}

}  // namespace
}  // namespace roam::app
