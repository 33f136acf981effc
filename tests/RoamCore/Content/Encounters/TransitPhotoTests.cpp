/*
 * Checks the drawn encounter photo pixel by pixel, along with the choice of pet form, the
 * unpacking of bytes and the photo of a shared ride. The helpers supply the shipped pets, read one
 * pixel back as 0xRRGGBB and make a tiny solid sprite whose edges are easy to find. Expected
 * backdrop and shadow colours come from EncounterSceneGrid, so a palette change does not need new
 * numbers here.
 */
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneGrid.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

constexpr std::uint32_t ink = 0x2E2430;  // "k" of the shipped pet palette

// The static catalog is loaded on the first call and then shared, so the returned reference stays
// valid across the tests.
const PetCatalog& pets() {
    static const PetCatalog catalog(test::shippedContent());
    return catalog;
}

// Pixels lie row by row, three bytes each: column 2 of row 1 starts at byte (width + 2) * 3. There
// is no range check, and a column of width or more would read from the next row.
std::uint32_t at(const std::vector<std::uint8_t>& rgb, int column, int row) {
    const std::size_t i = (static_cast<std::size_t>(row) * TransitPhoto::width + column) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

// A 3-wide column of "k" two rows high, with `blankBelow` transparent rows under it.
PixelSprite post(int blankBelow) {
    // The declared height must match the rows added below: post(2) is 3 by 4, with two solid rows
    // and two blank ones.
    PixelSprite sprite{{3, 2 + blankBelow}, {"kkk", "kkk"}};
    for (int i = 0; i < blankBelow; ++i)
        sprite.rows.push_back("...");
    return sprite;
}

TEST(TransitPhoto, FiguresStandOnTheirShadowsAtTheirColumns) {
    // The own pet is tested only through its shadow, so no pixel of its sprite is expected
    // anywhere.
    const EncounterAppearance ghost{.species = "nobody", .stage = "teen"};
    struct Case {
        const char* what;
        std::optional<PixelSprite> vehicle;
        int companionCentre;
    };
    // A vehicle moves the companion's centre from column 80 to 90 and the own pet's from 40 to 30,
    // which leaves the middle at 60 for the vehicle.
    const std::array cases{Case{"alone", std::nullopt, 80}, Case{"with a vehicle", post(0), 90}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> rgb =
            TransitPhoto::render(TransitTerrain::sea, ghost, post(2), c.vehicle, pets());
        ASSERT_EQ(rgb.size(), transitPhotoBytes) << c.what;
        // The companion's lowest visible row is canvas row 60 even with two blank rows below it.
        for (int column = c.companionCentre - 1; column <= c.companionCentre + 1; ++column) {
            // The two solid rows must fill 59 and 60 with nothing of theirs at 58. If the blank
            // rows counted as feet, the figure would stand two rows higher.
            EXPECT_EQ(at(rgb, column, 60), ink) << c.what << " column " << column;
            EXPECT_EQ(at(rgb, column, 59), ink) << c.what;
            EXPECT_NE(at(rgb, column, 58), ink) << c.what;
        }
        // The shadow is wider in its upper row: row 61 still has it 7 columns from the centre,
        // while row 62 ends after 5.
        EXPECT_EQ(at(rgb, c.companionCentre + 7, 61), EncounterSceneGrid::colors().at('h')) << c.what;
        EXPECT_EQ(at(rgb, c.companionCentre + 5, 62), EncounterSceneGrid::colors().at('d')) << c.what;
        // One column past the shadow the backdrop shows again.
        const char beyond = TransitPhoto::backgroundRows(TransitTerrain::sea)[62][c.companionCentre + 6];
        EXPECT_EQ(at(rgb, c.companionCentre + 6, 62), EncounterSceneGrid::colors().at(beyond)) << c.what;
        if (c.vehicle) {
            EXPECT_EQ(at(rgb, 60, 60), ink) << c.what;
        }
        const int ownCentre = c.vehicle ? 30 : 40;
        EXPECT_EQ(at(rgb, ownCentre, 61), EncounterSceneGrid::colors().at('h'))
            << c.what << ": the own pet's shadow";
    }
}

TEST(TransitPhoto, OnlyJuvenileAndTeenPickTheirForms) {
    struct Case {
        const char* stage;
        PetForm form;
    };
    // Stages without a form of their own, even an empty one, fall back to hatchling and do not
    // fail.
    const std::array cases{Case{"juvenile", PetForm::juvenile}, Case{"teen", PetForm::teen},
                           Case{"hatchling", PetForm::hatchling}, Case{"legend", PetForm::hatchling},
                           Case{"", PetForm::hatchling}};
    for (const Case& c : cases)
        EXPECT_EQ(TransitPhoto::form({.species = "pigeon", .stage = c.stage}), c.form) << c.stage;
}

TEST(TransitPhoto, PixelsAreWholeTriples) {
    // Five bytes hold one whole pixel, and the two left over are dropped, not padded into a
    // second.
    const std::vector<std::optional<std::uint32_t>> pixels =
        TransitPhoto::pixels({0x12, 0x34, 0x56, 0xFF, 0x00});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], 0x123456u);
}

TEST(TransitPhoto, ASharedRideNeedsTheTicketsSprite) {
    RideTicket ticket;
    ticket.vehicle.names = {{"zh-Hans", "渡轮"}, {"en", "Ferry"}};
    ticket.vehicle.terrain = TransitTerrain::sea;
    const EncounterAppearance own{.species = "pigeon", .stage = "teen"};
    // Names and terrain are already set, so the absent sprite alone prevents the photo.
    EXPECT_FALSE(SameRidePhoto::make(ticket, own, own, pets()));
    ticket.sprite = post(0);
    const std::optional<SameRidePhoto> photo = SameRidePhoto::make(ticket, own, own, pets());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->vehicleNames, ticket.vehicle.names);
    // The companion's sprite is looked up in the pet catalog by species and form, here pigeon and
    // teen, and the vehicle is the ticket's own sprite. Comparing whole images ties make to
    // render.
    EXPECT_EQ(photo->rgb,
              TransitPhoto::render(TransitTerrain::sea, own, pets().sprite(PetID{"pigeon"}, PetForm::teen),
                                   ticket.sprite, pets()));
}

}  // namespace
}  // namespace roam
