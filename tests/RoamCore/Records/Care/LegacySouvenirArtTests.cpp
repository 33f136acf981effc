/*
 * Checks the 12 by 12 stamps that LegacySouvenirArt draws for souvenirs stored without a picture.
 * The helper fill calls filling with an empty icon table, which leaves the items, the palette and
 * the catalog as the inputs a test can vary. The tests look at the order, frame and paper of the
 * result, and at whether a drawing repeats one already in use.
 */
#include "RoamCore/Records/Care/LegacySouvenirArt.hpp"

#include <gtest/gtest.h>

namespace roam {
namespace {

// The item has no sprite, which is what makes it a candidate for a drawn stamp. Leaving out the
// rarity means "common"; passing nullopt means none at all.
Item souvenir(std::string id, std::optional<std::string> rarity = "common") {
    Item item;
    item.id = std::move(id);
    item.kind = "souvenir";
    item.rarity = std::move(rarity);
    item.icon = "none";
    return item;
}

PetPalette palette(std::map<std::string, std::uint32_t> colors) {
    return PetPalette{std::move(colors)};
}

const PetPalette kPalette = palette(
    {{"b", 0x2244AA}, {"k", 0x000000}, {"l", 0xCCEEFF}, {"m", 0x888888}, {"w", 0xFFFFFF}, {"y", 0xFFEE88}});

std::vector<Item> fill(std::vector<Item> items, const PetPalette& colors = kPalette,
                       const std::vector<Item>& catalog = {}) {
    const std::map<std::string, PixelSprite> icons;
    return LegacySouvenirArt::filling(std::move(items), {catalog, icons, colors});
}

TEST(LegacySouvenirArt, ItemsWithPicturesComeBackAsGiven) {
    Item b = souvenir("b");
    b.sprite = PixelSprite{{12, 12}, std::vector<std::string>(12, "kkkkkkkkkkkk")};
    Item a = b;
    a.id = "a";
    // The order b, a is deliberate: with nothing to draw, the list is not even sorted by id.
    const std::vector<Item> given{b, a};
    EXPECT_EQ(fill(given), given);
}

TEST(LegacySouvenirArt, StampsAreFramedDeterministicAndOrderedById) {
    const std::vector<Item> filled =
        fill({souvenir("zeta", "rare"), souvenir("alpha", "uncommon"), souvenir("mid", std::nullopt)});
    ASSERT_EQ(filled.size(), 3U);
    EXPECT_EQ(filled[0].id, "alpha");
    EXPECT_EQ(filled[2].id, "zeta");
    for (const Item& item : filled) {
        ASSERT_TRUE(item.sprite);
        EXPECT_EQ(item.sprite->size, (std::vector<std::int64_t>{12, 12}));
        ASSERT_EQ(item.sprite->rows.size(), 12U);
        EXPECT_EQ(item.sprite->rows.front(), "............");
        EXPECT_EQ(item.sprite->rows.back(), "............");
        for (const std::string& row : item.sprite->rows) {
            EXPECT_EQ(row.front(), '.');
            EXPECT_EQ(row.back(), '.');
        }
    }
    // Paper by rarity sits inside the frame, clear of the motif and the cut corners.
    const auto paperOf = [](const Item& item) { return item.sprite->rows[2][2]; };
    // After sorting, alpha is uncommon, mid has no rarity and zeta is rare, which gives the papers
    // 'l', 'w' and 'y'.
    EXPECT_EQ(paperOf(filled[0]), 'l');
    EXPECT_EQ(paperOf(filled[1]), 'w');
    EXPECT_EQ(paperOf(filled[2]), 'y');
    // The same souvenirs in another order must give identical stamps, so a drawing may not depend
    // on the position of its item in the input.
    EXPECT_EQ(fill({souvenir("mid", std::nullopt), souvenir("alpha", "uncommon"), souvenir("zeta", "rare")}),
              filled);
}

TEST(LegacySouvenirArt, PaletteCornerCases) {
    // No "w": the paper is the smallest palette character.
    EXPECT_EQ(fill({souvenir("x")}, palette({{"b", 1}, {"c", 2}}))[0].sprite->rows[2][2], 'b');
    // Every character the paper's colour: the frame is the paper and there is no ink.
    const Item flat = fill({souvenir("x")}, palette({{"w", 7}, {"z", 7}}))[0];
    EXPECT_EQ(flat.sprite->rows[1][5] == '.' || flat.sprite->rows[1][5] == 'w', true);
    // 'z' has the same colour as 'w', so it would be invisible as ink and must not appear.
    for (const std::string& row : flat.sprite->rows)
        EXPECT_EQ(row.find_first_not_of(".w"), std::string::npos) << row;
}

TEST(LegacySouvenirArt, NeverReusesAPictureInUse) {
    const Item first = fill({souvenir("x")})[0];
    // The first stamp's drawing already belongs to a catalog souvenir.
    Item taken = souvenir("catalog-one");
    taken.sprite = first.sprite;
    // The id and palette are those of the first call, so the catalog entry is the one thing that
    // can push the drawing to another pattern.
    const Item again = fill({souvenir("x")}, kPalette, {taken})[0];
    const auto colour = [](std::string_view p) { return kPalette.color(p); };
    EXPECT_NE(LegacySouvenirArt::picturePattern(*again.sprite, colour),
              LegacySouvenirArt::picturePattern(*taken.sprite, colour));
    // A recoloured copy has the same pattern.
    PixelSprite recoloured = *first.sprite;
    // Swapping one colour character leaves the shapes as they are. Patterns are compared by shape,
    // so recolouring alone does not make a picture count as new.
    for (std::string& row : recoloured.rows)
        for (char& c : row)
            c = c == 'w' ? 'y' : c;
    EXPECT_EQ(LegacySouvenirArt::picturePattern(*first.sprite, colour),
              LegacySouvenirArt::picturePattern(recoloured, colour));
}

}  // namespace
}  // namespace roam
