/*
 * Covers the small animated scene that a mail route chapter can bring to a letter, from pixels to
 * widget. The first test composes a tiny body onto a tiny scene and compares the picture pixel by
 * pixel. The second builds images from a shipped scene and uses their cache keys to tell reused
 * frames from newly made ones. The last puts whole letters into a LetterView in each look and
 * checks whether the scene is there, how it is named and that it fits.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneArt.hpp"
#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneView.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

PetPalette palette() {
    PetPalette colours;
    colours.colors = {{"a", 0xAA0000}, {"b", 0x0000BB}};
    return colours;
}

// A 2 by 2 body: red on top, then a transparent pixel beside a blue one.
PixelBuffer body() {
    // Pixels are stored row by row from the top, and std::nullopt marks a transparent one through
    // which the scene must stay visible.
    return {.width = 2, .height = 2, .pixels = {0xFF0000, 0xFF0000, std::nullopt, 0x0000FF}};
}

TEST(MailRouteSceneArt, ThePetStandsAboveItsAnchorAndWhatFallsOffThePictureIsDropped) {
    MailRouteScene scene;
    scene.size = {4, 3};
    scene.interval = 0.5;
    // A character that the palette does not know must come out as a transparent pixel.
    scene.frames = {{"aaaa", "a?aa", "bbbb"}};  // "?" is not in the palette
    scene.sequence = {0};
    struct Case {
        const char* name;
        std::optional<std::vector<std::int64_t>> anchor;
        // The expected picture, a character a pixel: a, b scene colours, R, B the body's, . none.
        std::array<const char*, 3> rows;
    };
    // The anchor is a column and a row: the body is centred on the column and its lowest row lies
    // just above the anchor's row. For {2, 3} the 2 by 2 body starts at column 2 - 1 = 1 and row 3
    // - 2 = 1. For {0, 2} it starts at column -1, so its left half is dropped; for {2, 1} it
    // starts at row -1, so just its lower row is seen.
    const std::array cases{
        Case{"no anchor", std::nullopt, {"aaaa", "a.aa", "bbbb"}},
        Case{"anchored on the last row", std::vector<std::int64_t>{2, 3}, {"aaaa", "aRRa", "bbBb"}},
        Case{"anchored at the left edge", std::vector<std::int64_t>{0, 2}, {"Raaa", "B.aa", "bbbb"}},
        Case{"anchored above the picture", std::vector<std::int64_t>{2, 1}, {"aaBa", "a.aa", "bbbb"}},
    };
    // The scene's b and the body's B are different blues, so a body pixel cannot pass for the
    // scene's.
    const std::map<char, std::optional<std::uint32_t>> colour{
        {'a', 0xAA0000}, {'b', 0x0000BB}, {'R', 0xFF0000}, {'B', 0x0000FF}, {'.', std::nullopt}};
    for (const Case& test : cases) {
        scene.pet = test.anchor;
        const PixelBuffer picture = MailRouteSceneArt::framePixels(scene, 0, body(), palette());
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(picture.pixels[static_cast<std::size_t>(x + 4 * y)], colour.at(test.rows[y][x]))
                    << test.name << " at " << x << "," << y;
    }
}

TEST(MailRouteSceneArt, FramesFollowTheSequenceAndAreKeptWhileTheInputsStay) {
    const CityCatalog& catalog = shippedCatalog();
    const MailRouteScene* shipped = catalog.mailRoutes().scene("harbour-line", 1);
    // The scene is found by route and chapter, and the pointer must be checked before it is copied
    // below.
    ASSERT_NE(shipped, nullptr);
    MailRouteScene scene = *shipped;
    // Two drawings are played as three steps, which makes the first and the last step the same
    // drawing.
    scene.sequence = {1, 0, 1};
    const std::vector<QImage> frames =
        MailRouteSceneArt::frames({.scene = scene, .pet = PetID{"pigeon"}, .pets = catalog.pets()});
    ASSERT_EQ(frames.size(), 3u);
    // Copies of a QImage share their data and cache key until one is changed, so equal keys show
    // that the picture was not drawn twice.
    EXPECT_EQ(frames[0].cacheKey(), frames[2].cacheKey());  // one frame played twice is one image
    EXPECT_NE(frames[0].cacheKey(), frames[1].cacheKey());
    EXPECT_EQ(frames[0].size(), QSize(static_cast<int>(scene.width()), static_cast<int>(scene.height())));

    MailRouteSceneFrames cache;
    const qint64 first =
        cache.frames({.scene = scene, .pet = PetID{"pigeon"}, .pets = catalog.pets()}).front().cacheKey();
    // The inputs are built afresh with equal values. The same key shows that the cache compares
    // what they hold and returns the frames it kept.
    EXPECT_EQ(
        cache.frames({.scene = scene, .pet = PetID{"pigeon"}, .pets = catalog.pets()}).front().cacheKey(),
        first);
    // Changing the pet's form alone must make the cache draw the frames again.
    EXPECT_NE(
        cache.frames({.scene = scene, .pet = PetID{"pigeon"}, .form = PetForm::teen, .pets = catalog.pets()})
            .front()
            .cacheKey(),
        first);
}

// The settlement is the same for every chapter except for its number, so whether a scene appears
// depends on the chapter passed in.
Letter routeLetter(std::int64_t id, std::int64_t chapter) {
    Letter letter = fullLetter(journeyFrom("shanghai"), id);
    letter.pet = PetID{"pigeon"};
    letter.mailRouteSettlement = MailRouteSettlement{.routeId = "harbour-line",
                                                     .chapter = chapter,
                                                     .chapterCount = 3,
                                                     .companionDays = 4,
                                                     .routeTitle = both("The harbour line", "港口线"),
                                                     .chapterTitle = both("Dawn at the pier", "码头的清晨")};
    return letter;
}

TEST(LetterView, AMailRouteChapterShowsItsSceneOnlyWhenItHasOne) {
    ensureApplication();
    struct Case {
        std::int64_t chapter;
        bool scene;
    };
    // The shipped catalog has a scene for chapter 1 of this route and none for chapter 2, whose
    // letter must still show without one.
    for (const Case test : {Case{1, true}, Case{2, false}})
        inEveryLook(
            {{"small", {340, 1900}}, {"large", {720, 1400}}},
            [&](Language language, ThemeScheme scheme, const GallerySize& size, const std::string& look) {
                auto* view = new LetterView(routeLetter(1, test.chapter), shippedCatalog(), "Mochi");
                InLook shown(view, scheme, language, size.size);
                const auto scenes = view->findChildren<MailRouteSceneView*>();
                ASSERT_EQ(scenes.size(), test.scene ? 1u : 0u) << look;
                // This leaves the lambda, so it ends the current look and not the whole test.
                if (!test.scene)
                    return;
                const std::string name = "mail-route-" + look;
                // The scene is a picture, so its accessible name carries the chapter's title in
                // the language of the look.
                EXPECT_EQ(scenes[0]->accessibleName(),
                          language == Language::en ? "Dawn at the pier" : "码头的清晨");
                EXPECT_EQ(scenes[0]->art()->frameCount(), 4);
                // The drawn art must lie inside the widget's own rectangle, or its edges would be
                // clipped.
                EXPECT_TRUE(scenes[0]->rect().contains(scenes[0]->artRect())) << name;
                expectEveryPieceWhole(*view, name);
                shown.keep(name);
            });
}

}  // namespace
}  // namespace roam::app
