/*
 * Opens the forms window from the profile the way a player does and checks what it shows and how
 * long it lives. ProfileOnScreen builds a profile over a model whose pet has a chosen age; page()
 * reaches through the window to the page inside. One test clicks through the sheets and then takes
 * the profile away, the other renders the page for a young and an old pet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Moments/PetFormsPage.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/ProfileView.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// The profile on screen over a real data folder, its pet `days` days old.
struct ProfileOnScreen {
    // The event loop is run once after show(), so that work the widgets have posted is done before
    // a test looks for a button.
    explicit ProfileOnScreen(int days) : world(journeyFrom("kyoto"), petWithDays("snail", days)) {
        view = new ProfileView(world.model.get());
        root = std::make_unique<LocalizedRoot>(world.model.get(), view);
        root->resize(900, 1400);
        root->show();
        QCoreApplication::processEvents();
    }
    // Null while no forms window is open, because a dynamic_cast of a null pointer gives null
    // again. The lookup starts from the profile each time, so it finds the window of the moment.
    PetFormsPage* page() const {
        auto* window = dynamic_cast<LocalizedRoot*>(view->petFormsWindow());
        return window ? dynamic_cast<PetFormsPage*>(window->content()) : nullptr;
    }

    // Declared first and so destroyed last: the widgets below were given a pointer to its model.
    MomentModel world;
    std::unique_ptr<LocalizedRoot> root;
    ProfileView* view = nullptr;
};

TEST(PetFormsPage, TheProfileOpensTheFormsSheetsInAWindowOfTheirOwn) {
    ProfileOnScreen profile(3);
    ASSERT_NE(profile.view->petFormsButton(), nullptr);
    EXPECT_EQ(profile.view->petFormsWindow(), nullptr);
    QTest::mouseClick(profile.view->petFormsButton(), Qt::LeftButton);
    PetFormsPage* page = profile.page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(profile.view->petFormsWindow()->isVisible());
    EXPECT_TRUE(profile.view->petFormsWindow()->isWindow());
    EXPECT_EQ(page->chosen(), PetFormsOverview::Mode::forms);
    auto* forms = dynamic_cast<PetFormsOverview*>(page->sheet());
    ASSERT_NE(forms, nullptr);
    // Lets the newly opened sheet finish building before its tiles are counted, three forms for
    // each species.
    QCoreApplication::processEvents();
    EXPECT_EQ(forms->tiles().size(), profile.world.model->catalog()->pets().all().size() * 3);

    // One button per sheet; the last one shows the traveller outfits.
    ASSERT_EQ(page->sheetButtons().size(), 7u);
    QTest::mouseClick(page->sheetButtons().back(), Qt::LeftButton);
    EXPECT_EQ(page->chosen(), std::nullopt);
    EXPECT_NE(dynamic_cast<PetOutfitsOverview*>(page->sheet()), nullptr);
    QTest::mouseClick(page->sheetButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(page->chosen(), PetFormsOverview::Mode::nightcaps);

    // Asked again, the same window comes forward; it goes with the profile.
    QWidget* window = profile.view->petFormsWindow();
    QTest::mouseClick(profile.view->petFormsButton(), Qt::LeftButton);
    EXPECT_EQ(profile.view->petFormsWindow(), window);
    // Watches the window across the end of the profile. Once root is reset, profile.view and page
    // dangle, and only the QPointer may still be asked.
    QPointer<QWidget> watch(window);
    profile.root.reset();
    EXPECT_TRUE(watch.isNull());
}

// The window as it opens from the profile of a fresh and of a three-year-old pet, both languages,
// light and dark, small and large.
TEST(PetFormsPage, RendersForAFreshAndAThreeYearPet) {
    // 1095 days are 3 * 365.
    for (const auto& [age, days] : {std::pair{"fresh", 1}, std::pair{"three-years", 1095}}) {
        ProfileOnScreen profile(days);
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (QSize size : {QSize(820, 640), QSize(1400, 1000)}) {
                    // The page takes its pet from the model but its language and theme from this
                    // altered copy, so one profile serves all eight pictures of an age.
                    ViewEnvironment environment = profile.world.model->viewEnvironment();
                    environment.language = language;
                    environment.theme = shippedTheme(scheme);
                    const QImage image = PngExport::capture(new PetFormsPage(profile.world.model.get()), size,
                                                            environment, {.settle = 20ms});
                    ASSERT_FALSE(image.isNull());
                    keepPicture(image, std::string("forms-page-") + age + "-" +
                                           std::string(rawValue(language)) + "-" +
                                           (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                           std::to_string(size.width()));
                }
    }
}

}  // namespace
}  // namespace roam::app
