#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Floating/FloatingController.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Views/Moments/MomentShareSheet.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// The floating pet over a travelled journey on a real data folder; saving goes where the test says.
struct FloatingDesk {
    // Floating is switched on before the controller exists and is shown. The options keep pointers
    // to members of this desk, and the dialog callback captures the desk itself, so the desk has
    // to stay where it is for as long as the controller lives.
    FloatingDesk() {
        world.model->setFloatingEnabled(true);
        FloatingController::Options options{
            .onOpen = {},
            .sessionEvents = &events,
            .timers = &timers,
            .reactionTimers = &reactionTimers,
            .clock = world.clock,
            .displays =
                [] {
                    return std::vector<FloatingPlacement::Display>{{"main", QRectF(0, 0, 1280, 800)}};
                },
            .monotonic = [] { return 1000.0; },
            .moment = {.chooseFile = [this](QWidget*,
                                            const std::string& suggested) -> std::optional<fs::path> {
                // Plays the dialog: it notes the file name the sheet proposed and answers with
                // whatever the test put into picked. An empty answer means the user cancelled.
                suggestions.push_back(suggested);
                return picked;
            }}};
        controller = std::make_unique<FloatingController>(*world.model, std::move(options));
        controller->show();
    }
    // Counts on the capture being the first action of the menu. The result is null when the window
    // or its content is of another type, so callers assert on it first. A further capture destroys
    // the window before it, and the sheet pointer from that earlier call must not be used again.
    MomentShareSheet* capture() {
        std::unique_ptr<QMenu> menu(controller->contextMenu());
        menu->actions().at(0)->trigger();
        auto* root = dynamic_cast<LocalizedRoot*>(controller->momentWindow());
        return root ? dynamic_cast<MomentShareSheet*>(root->content()) : nullptr;
    }

    // The order of these members matters: reactionTimers is initialised from world.time, and
    // controller comes last so that it is destroyed first, while the model, events and timers it
    // points to are still there.
    FlowWorld world{6};
    TemporaryFolder saves;
    SessionEvents events;
    ManualTimers timers;
    SteppedClock reactionTimers{world.time};
    std::optional<fs::path> picked;
    std::vector<std::string> suggestions;
    std::unique_ptr<FloatingController> controller;
};

TEST(MomentShareSheet, TheFloatingMenusCaptureShowsTheShareCardOfThisMoment) {
    FloatingDesk desk;
    MomentShareSheet* sheet = desk.capture();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(desk.controller->momentWindow()->isVisible());
    const MomentShareCardContent& content = sheet->card()->content();
    const JourneyState& journey = *desk.world.model->state();
    EXPECT_EQ(content.petName, desk.world.model->petName());
    EXPECT_EQ(content.filename,
              "Pikkapak-moment-" + DayKey::string(desk.world.time, Calendar::current()) + ".png");
    EXPECT_FALSE(content.pet.isNull());
    // Repeats the rule of the card in the test's own terms: at home the home city counts, during a
    // stay the current one, and in the remaining phases the target. The region is then derived
    // from that city's continent, whichever phase the journey is in.
    const City city =
        desk.world.model->catalog()->city(journey.phase == JourneyPhase::home      ? journey.homeCityId
                                          : journey.phase == JourneyPhase::staying ? journey.currentCityId
                                                                                   : journey.targetCityId);
    EXPECT_EQ(content.region, MomentPostcard::region(city.continent));

    // A second capture replaces the window rather than stacking another.
    QWidget* first = desk.controller->momentWindow();
    // A QPointer turns null when its widget is destroyed, so the check below proves that the old
    // window is gone and not merely hidden. After the second capture sheet and content refer to
    // deleted objects as well.
    QPointer<QWidget> watch(first);
    ASSERT_NE(desk.capture(), nullptr);
    EXPECT_TRUE(watch.isNull());
}

TEST(MomentShareSheet, SavingWritesThePictureWhereTheUserPicksAndRefusesANameThatIsNoPlainName) {
    FloatingDesk desk;
    MomentShareSheet* sheet = desk.capture();
    ASSERT_NE(sheet, nullptr);
    const L10n l10n(desk.world.model->language());

    // The answer has to be in place before the click, because the dialog callback runs within it;
    // the suggestion is already recorded on the next line.
    desk.picked = desk.saves.path() / "our-moment.png";
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    ASSERT_EQ(desk.suggestions.size(), 1u);
    EXPECT_EQ(desk.suggestions.front(), sheet->card()->content().filename);
    ASSERT_TRUE(fs::exists(*desk.picked));
    // Readable and writable by the owner alone.
    EXPECT_EQ(modeOf(*desk.picked), 0600u);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(desk.picked->string())));
    EXPECT_EQ(saved.width(), MomentShareCardView::width);
    // The message carries the bare file name, without the folder it was saved to.
    EXPECT_EQ(sheet->status().toStdString(), l10n("share.moment.saved", "our-moment.png"));

    // Two ways to fail: ".." is no file name, and "gone" is a folder that does not exist. Both
    // must end in the same message, and the check after the loop makes sure that saving did not
    // create the missing folder.
    for (const fs::path& refused : {desk.saves.path() / "..", desk.saves.path() / "gone" / "moment.png"}) {
        desk.picked = refused;
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->status().toStdString(), l10n("share.moment.saveFailed")) << refused;
    }
    EXPECT_FALSE(fs::exists(desk.saves.path() / "gone"));

    // Cancelling the dialog writes nothing and says nothing new.
    desk.picked.reset();
    const QString before = sheet->status();
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->status(), before);
}

TEST(MomentShareSheet, CopyingPutsTheCardsPictureOnTheClipboard) {
    FloatingDesk desk;
    MomentShareSheet* sheet = desk.capture();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->copyButton(), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    // Without a clipboard there is nothing to compare, so the test counts as skipped, not as
    // failed.
    if (copied.isNull())
        GTEST_SKIP() << "this platform keeps no clipboard";
    // Compares the dimensions with a freshly drawn picture, not the pixels.
    EXPECT_EQ(copied.size(), MomentShareCardView::picture(sheet->card()->content()).size());
    EXPECT_EQ(sheet->status().toStdString(), L10n(desk.world.model->language())("share.moment.copied"));
}

// The capture window as the floating menu opens it, both languages, light and dark, small and large.
TEST(MomentShareSheet, RendersInBothLanguagesAndThemes) {
    FloatingDesk desk;
    const AppModel& model = *desk.world.model;
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(512, 470), QSize(760, 560)}) {
                // A copy of the model's environment with language and theme replaced. The content
                // below is given the same two again, because the card draws from its own theme and
                // l10n; changing only one side would mix languages or colours in a single picture.
                ViewEnvironment environment = desk.world.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                auto* shown = new MomentShareSheet(MomentShareCardContent::make({.journey = *model.state(),
                                                                                 .catalog = *model.catalog(),
                                                                                 .petName = model.petName(),
                                                                                 .form = PetForm::teen,
                                                                                 .identity = std::nullopt,
                                                                                 .nightcap = false,
                                                                                 .wearing = {},
                                                                                 .now = desk.world.time,
                                                                                 .theme = environment.theme,
                                                                                 .l10n = L10n(language)}));
                const QImage image =
                    PngExport::capture(shown, size, environment, {.settle = std::chrono::milliseconds(20)});
                ASSERT_FALSE(image.isNull());
                // The width is enough to tell the two sizes apart, 512 and 760, which gives eight
                // differently named pictures.
                keepPicture(image, std::string("share-window-") + std::string(rawValue(language)) + "-" +
                                       (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                       std::to_string(size.width()));
            }
}

}  // namespace
}  // namespace roam::app
