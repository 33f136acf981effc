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
    const std::array cases{Case{"raincoat", raincoat}, Case{"identity", identity}, Case{"frame", frame},
                           Case{"nightcap", nightcap}, Case{"form", form}};
    const QImage base = Sprites::image(pigeon(), pets());
    for (const Case& test : cases)
        EXPECT_NE(Sprites::image(test.key, pets()).cacheKey(), base.cacheKey()) << test.name;

    Sprites::CacheKey worn = pigeon(), sameWorn = pigeon();
    worn.wearing[WardrobeSlot::neck] = "scarf";
    worn.wearing[WardrobeSlot::head] = "beret";
    sameWorn.wearing[WardrobeSlot::head] = "beret";  // built in the other order
    sameWorn.wearing[WardrobeSlot::neck] = "scarf";
    EXPECT_EQ(Sprites::image(worn, pets()).cacheKey(), Sprites::image(sameWorn, pets()).cacheKey());
}

TEST(Sprites, AnotherLoadOfTheContentEmptiesTheCacheAndOtherPicturesAreNeverKept) {
    const QImage before = Sprites::image(pigeon(), pets());
    const PetCatalog reloaded = PetCatalog::load(shippedContent());
    ASSERT_NE(reloaded.generation(), pets().generation());
    const QImage after = Sprites::image(pigeon(), reloaded);
    EXPECT_NE(after.cacheKey(), before.cacheKey());
    EXPECT_EQ(Sprites::cachedFrames(), 1u);
    EXPECT_EQ(after, before);  // the same pixels all the same

    const std::size_t kept = Sprites::cachedFrames();
    EXPECT_NE(Sprites::egg(PetID{"pigeon"}, false, reloaded).cacheKey(),
              Sprites::egg(PetID{"pigeon"}, false, reloaded).cacheKey());
    EXPECT_EQ(Sprites::visitNote(reloaded).size(), QSize(10, 9));
    EXPECT_EQ(Sprites::strayEnvelope(reloaded).size(), QSize(12, 9));
    EXPECT_TRUE(Sprites::item("no-such-icon", reloaded).isNull());
    EXPECT_EQ(Sprites::cachedFrames(), kept);
}

}  // namespace
}  // namespace roam::app
