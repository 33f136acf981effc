#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Profile/ProfileView.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Flows/Home/HomeFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QPointer>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// The travelled world, the pet at home, with a letter that taught it something delivered the day
// before, and the home pages on screen in `language`.
struct ProfileWorld : ShownWorld<HomePagesView> {
    std::int64_t taught = 0;
    QPointer<HomeButton> early;  // the profile's back button as the pages were made, if any
    bool handedOut = false;
    explicit ProfileWorld(LanguagePreference language) {
        JourneyState journey = *model->state();
        Letter letter;
        letter.id = 9001;
        letter.kind = Letter::Kind::daily;
        letter.date = "2026-03-10";
        letter.pet = journey.pet;
        letter.cityId = journey.homeCityId;
        letter.deliverAt = time.advanced(-86400.0);
        letter.learnedTexts = {{"en", "tea is best shared"}, {"zh-Hans", "茶要一起喝才香"}};
        journey.letters.push_back(letter);
        taught = letter.id;
        journey.phase = JourneyState::Phase::home;  // the way to the profile shows while it is home
        model->setState(journey);
        model->persist();
        model->setLanguagePreference(language);
        // The pages made again for the language chosen, as the main window makes them: before they
        // are placed in its root.
        root.reset();
        view = new HomePagesView(model.get());
        early = view->profile()->backButton();
        handedOut = !early.isNull();
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }
    ProfileView* profile() const { return view->profile(); }
    void openFromTheRoom() {
        ASSERT_TRUE(view->room()->profileButton()->isVisible());
        QTest::mouseClick(view->room()->profileButton(), Qt::LeftButton);
        QCoreApplication::processEvents();  // a page made again for its window goes once shown
        ASSERT_EQ(model->homePage(), HomePage::profile);
        ASSERT_TRUE(profile()->isVisible());
    }
};

// The profile is made for the window it is shown in, once: the buttons taken from the page on screen
// stay good through going back and coming again (a page built off screen in the default language
// used to be built anew on its first show, leaving every button taken before it dangling).
TEST(HomeProfilePage, OpensFromTheRoomGoesBackAndOpensALearnedLetter) {
    for (const LanguagePreference language : {LanguagePreference::en, LanguagePreference::zhHans}) {
        SCOPED_TRACE(static_cast<int>(language));
        ProfileWorld world(language);
        EXPECT_FALSE(world.profile()->isVisible());  // the room first
        world.openFromTheRoom();
        // A button handed out before the pages joined their window belongs to the page on screen.
        if (world.handedOut) {
            EXPECT_EQ(world.early.data(), world.profile()->backButton());
        }

        const QPointer<HomeButton> back = world.profile()->backButton();
        ASSERT_FALSE(back.isNull());
        QTest::mouseClick(back, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(world.model->tab(), MainTab::home);
        EXPECT_EQ(world.model->homePage(), HomePage::room);
        EXPECT_TRUE(world.view->room()->isVisible());

        world.openFromTheRoom();
        EXPECT_FALSE(back.isNull());  // nothing changed: the same page
        QPointer<HomeButton> line;
        for (HomeButton* button : world.profile()->learnedButtons())
            if (button->objectName().toStdString() == std::to_string(world.taught))
                line = button;
        ASSERT_FALSE(line.isNull());
        ASSERT_TRUE(line->isEnabled());
        QTest::mouseClick(line, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(world.model->tab(), MainTab::mail);
        EXPECT_EQ(world.model->selectedLetterID(), world.taught);
    }
}

// Pictures of the home tab showing the profile, when TALLYROAM_HOME_PNG names a folder.
TEST(HomeProfilePage, RendersInBothLanguagesAndThemes) {
    ProfileWorld world(LanguagePreference::en);
    world.model->setHomePage(HomePage::profile);
    const char* folder = std::getenv("TALLYROAM_HOME_PNG");
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(640, 900), QSize(1100, 1000)}) {
                ViewEnvironment environment = world.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                const QImage image = PngExport::capture(new HomePagesView(world.model.get()), size,
                                                        environment, {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                if (folder)
                    std::ofstream(std::filesystem::path(folder) /
                                      ("home-profile-" + std::string(rawValue(language)) + "-" +
                                       (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                       std::to_string(size.width()) + ".png"),
                                  std::ios::binary)
                        << PngExport::encode(image);
            }
}

}  // namespace
}  // namespace roam::app
