/*
 * Checks that Sprites hands out one kept image for equal requests, and that the dark scheme
 * recolours nothing but outline ink. Where identity matters the tests compare QImage cache keys,
 * which copies of one image share; where only the look matters they compare pixels. The cache
 * outlives a single test, so frame counts are compared with one taken shortly before, or read
 * right after another load of the content has emptied it.
 */
#include <gtest/gtest.h>

#include <array>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

const PetCatalog& pets() {
    return shippedCatalog().pets();
}

// The base request that the tests vary; the fields it leaves out keep the key's defaults.
Sprites::CacheKey pigeon() {
    return {.pet = PetID{"pigeon"}, .form = PetForm::teen, .frame = PetFrame::bob};
}

TEST(Sprites, EqualRequestsGetTheVeryImageMadeTheFirstTime) {
    const QImage first = Sprites::image(pigeon(), pets());
    ASSERT_FALSE(first.isNull());
    const std::size_t kept = Sprites::cachedFrames();
    EXPECT_EQ(Sprites::image(pigeon(), pets()).cacheKey(), first.cacheKey());
    EXPECT_EQ(Sprites::cachedFrames(), kept);
    const PixelSprite& body = pets().sprite(PetID{"pigeon"}, PetForm::teen);
    EXPECT_EQ(first.width(), body.size[0]);
    EXPECT_EQ(first.height(), body.size[1] + 1);  // one row of headroom
    // Four bytes a pixel and no padding at the end of a row.
    EXPECT_EQ(first.bytesPerLine(), 4 * first.width());
}

TEST(Sprites, EveryFieldOfTheKeyTellsFramesApart) {
    struct Case {
        const char* name;
        Sprites::CacheKey key;
    };
    Sprites::CacheKey raincoat = pigeon(), identity = pigeon(), frame = pigeon(), nightcap = pigeon(),
                      form = pigeon();
    raincoat.raincoat = true;
    identity.identity = TravellerIdentity::sketcher;
    frame.frame = PetFrame::stepLeft;
    nightcap.nightcap = true;
    form.form = PetForm::hatchling;
    Sprites::CacheKey dark = pigeon();
    dark.scheme = ThemeScheme::dark;
    const std::array cases{Case{"raincoat", raincoat}, Case{"identity", identity}, Case{"frame", frame},
                           Case{"nightcap", nightcap}, Case{"form", form},         Case{"scheme", dark}};
    const QImage base = Sprites::image(pigeon(), pets());
    // Each variant is compared with the base alone, not with the other variants.
    for (const Case& test : cases)
        EXPECT_NE(Sprites::image(test.key, pets()).cacheKey(), base.cacheKey()) << test.name;

    Sprites::CacheKey worn = pigeon(), sameWorn = pigeon();
    worn.wearing[WardrobeSlot::neck] = "scarf";
    worn.wearing[WardrobeSlot::head] = "beret";
    sameWorn.wearing[WardrobeSlot::head] = "beret";  // built in the other order
    sameWorn.wearing[WardrobeSlot::neck] = "scarf";
    EXPECT_EQ(Sprites::image(worn, pets()).cacheKey(), Sprites::image(sameWorn, pets()).cacheKey());
}

// On dark surfaces the outline ink at a picture's edge, and around the holes in it (the suitcase's
// handle), turns dark grey; ink inside (the eyes) and every other colour stay. Light surfaces keep the
// picture as drawn.
TEST(Sprites, InTheDarkSchemeTheOutlineAtThePicturesEdgeTurnsGreyAndInnerInkStays) {
    // Full opacity is added to the palette's colour, because QImage::pixel returns the alpha along
    // with it.
    const QRgb ink = 0xFF000000u | *pets().palette().color("k");
    const QRgb grey = 0xFF000000u | *pets().palette().color("d");
    const QImage light = Sprites::image({.pet = PetID{"suitcase"}}, pets());
    const QImage dark = Sprites::image({.pet = PetID{"suitcase"}, .scheme = ThemeScheme::dark}, pets());
    ASSERT_EQ(light.size(), dark.size());
    struct Case {
        const char* what;
        int x;
        int y;  // in the suitcase's rows, one row of headroom above them
        QRgb light;
        QRgb dark;
    };
    // Coordinates count from the image's top left, headroom row included. The eye and the mouth
    // are the cases that show ink alone is not enough to turn grey. The body takes both its
    // expectations from the light image, so it only checks that the dark one matches.
    const std::array cases{
        Case{"the handle's top", 7, 4, ink, grey},
        Case{"the handle's side", 5, 5, ink, grey},
        Case{"the lid's edge", 3, 6, ink, grey},
        Case{"the left side", 2, 7, ink, grey},
        Case{"an eye", 5, 8, ink, ink},
        Case{"the mouth", 8, 11, ink, ink},
        Case{"a foot's ink", 4, 16, ink, grey},
        Case{"the body", 6, 8, light.pixel(6, 8), light.pixel(6, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(light.pixel(c.x, c.y), c.light) << c.what;
        EXPECT_EQ(dark.pixel(c.x, c.y), c.dark) << c.what;
    }
    // Ink is left out here, since it may go either way; every other pixel, transparent ones too,
    // has to be the same in both schemes.
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x)
            if (light.pixel(x, y) != ink) {
                EXPECT_EQ(dark.pixel(x, y), light.pixel(x, y)) << x << "," << y;
            }
    // In the light scheme the very same image comes back, by its cache key; in the dark scheme
    // only the pixels have to match.
    EXPECT_EQ(Sprites::readable(light, ThemeScheme::light, pets()).cacheKey(), light.cacheKey());
    EXPECT_EQ(Sprites::readable(dark, ThemeScheme::dark, pets()), dark) << "lifting twice changes nothing";
}

TEST(Sprites, AnotherLoadOfTheContentEmptiesTheCacheAndOtherPicturesAreNeverKept) {
    const QImage before = Sprites::image(pigeon(), pets());
    const PetCatalog reloaded = PetCatalog::load(shippedContent());
    // With equal generations the cache would have no reason to empty, and the checks below would
    // prove nothing.
    ASSERT_NE(reloaded.generation(), pets().generation());
    const QImage after = Sprites::image(pigeon(), reloaded);
    EXPECT_NE(after.cacheKey(), before.cacheKey());
    // The frames of the first catalog are gone, and the one just drawn is all that is kept.
    EXPECT_EQ(Sprites::cachedFrames(), 1u);
    EXPECT_EQ(after, before);  // the same pixels all the same

    const std::size_t kept = Sprites::cachedFrames();
    // Two calls with equal arguments give two images, so an egg is drawn anew each time. The count
    // at the end shows that neither these pictures nor the unknown icon went into the cache.
    EXPECT_NE(Sprites::egg(PetID{"pigeon"}, false, reloaded).cacheKey(),
              Sprites::egg(PetID{"pigeon"}, false, reloaded).cacheKey());
    EXPECT_EQ(Sprites::visitNote(reloaded).size(), QSize(10, 9));
    EXPECT_EQ(Sprites::strayEnvelope(reloaded).size(), QSize(12, 9));
    EXPECT_TRUE(Sprites::item("no-such-icon", reloaded).isNull());
    EXPECT_EQ(Sprites::cachedFrames(), kept);
}

}  // namespace
}  // namespace roam::app
