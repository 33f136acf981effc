/*
 * Checks the pixel pictures that PetPixels makes from a pet catalog, by turning them into rows of
 * palette characters that can be compared by eye. The fixture writes a small content directory
 * with hand-drawn species, eggs and clothes, loads a PetCatalog from it, and its frame() helper
 * draws one pet in one frame and look. The tests follow a picture as it is put together: body and
 * feet, then layers, then clothes and the nightcap. Others feed in broken sizes, draw the shipped
 * content in its many combinations, and check how a PixelBuffer becomes RGBA bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "RoamCore/Display/Pets/PetPixels.hpp"
#include "tests/RoamCore/Support/PetFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::ContentDirectory;
using test::PetContentFiles;
using test::spriteOf;
using Rows = std::vector<std::string>;

// The picture as rows of palette characters: "." transparent, "?" a colour the palette lacks.
Rows draw(const PixelBuffer& buffer, const PetCatalog& catalog) {
    Rows rows;
    for (std::int64_t y = 0; y < buffer.height; ++y) {
        std::string row;
        for (std::int64_t x = 0; x < buffer.width; ++x) {
            // Pixels are stored row by row, so (x, y) lies at y * width + x. In a picture 4 wide,
            // column 1 of row 2 is index 9. The checked access throws if the buffer holds fewer
            // pixels than its size promises.
            const auto pixel = buffer.pixels.at(static_cast<std::size_t>(y * buffer.width + x));
            char c = pixel ? '?' : '.';
            // The search does not stop at a match, so if two characters shared one colour, the
            // later one in the palette's order would be shown.
            for (const auto& [character, color] : catalog.palette().colors)
                if (pixel == color)
                    c = character[0];
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// A 4 x 5 species drawn by hand: head and body on rows 0 to 2, two feet on rows 3 and 4, with every
// anchor; its teen wears a layer with one known and one unknown character, and a gourmet outfit.
Json tinyPet() {
    const Json body = spriteOf({".kk.", "kwwk", "kwwk", "r..r", "r..r"});
    // Anchors are given as column, then row, counted in the body sprite and not in the finished
    // frame, which is one row taller.
    const Json motion{{"footRows", {3, 4}},
                      {"nightcapAnchor", {0, 0}},
                      {"headAnchor", {1, 0}},
                      {"neckAnchor", {0, 2}},
                      {"backAnchor", {2, 1}}};
    Json pet = test::validPet("tot", 1);
    pet["sprite"] = body;
    pet["juvenile"] = body;
    pet["hatchlingMotion"] = motion;
    pet["juvenileMotion"] = motion;
    // "p" is in the palette and "z" is not. The unknown one lies over a body pixel, so a test can
    // see what becomes of that pixel.
    pet["accessories"] =
        Json::array({{{"id", "bow"}, {"sprite", spriteOf({"....", ".p..", "...z", "....", "...."})}}});
    // The two outfits differ in whether the bow stays on, and each puts one "g" in a different top
    // corner, so the picture tells which outfit was drawn.
    pet["outfits"] = {
        {"gourmet",
         {{"keepsAccessories", true}, {"sprite", spriteOf({"g...", "....", "....", "....", "...."})}}},
        {"sketcher",
         {{"keepsAccessories", false}, {"sprite", spriteOf({"...g", "....", "....", "....", "...."})}}}};
    pet["egg"]["recolor"] = {{"k", "r"}, {"w", ""}};
    return pet;
}

// The declared size is 1 by 1 even where the rows are longer. The clothes test still expects more
// than one pixel of the cape, so clothing is drawn from its rows and not cut to this size. The
// same sprite serves both body forms.
Json item(const std::string& id, const std::string& slot, Json rows, Json offset, bool system = false) {
    Json sprite{{"size", {1, 1}}, {"rows", rows}};
    Json entry =
        test::wardrobeItem(id, slot, std::move(offset), system ? std::optional<bool>(true) : std::nullopt);
    entry["hatchling"] = sprite;
    entry["juvenile"] = sprite;
    return entry;
}

class PetPixelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PetContentFiles files;
        files.pets = {{"tot.json", tinyPet()}};
        // This species has a different width for each form, 16 for the hatchling and 15 for the
        // juvenile, with two blank rows on top where a nightcap shows up clearly.
        Json wide = test::validPet("wide", 2);
        wide["sprite"] = spriteOf({std::string(16, '.'), std::string(16, '.'), std::string(16, 'k')});
        wide["hatchlingMotion"] = {{"footRows", {2, 2}}, {"nightcapAnchor", {0, 0}}};
        wide["juvenile"] = spriteOf({std::string(15, '.'), std::string(15, '.'), std::string(15, 'k')});
        wide["juvenileMotion"] = {{"footRows", {2, 2}}, {"nightcapAnchor", {0, 0}}};
        files.pets.emplace("wide.json", wide);
        // Neither form of this species can be drawn: one has no width, and the other has the
        // largest 64-bit height, to which the frame's extra row cannot be added without overflow.
        Json flat = test::validPet("flat", 3);
        flat["sprite"] = Json{{"size", {0, 4}}, {"rows", Json::array({"kk"})}};
        flat["juvenile"] =
            Json{{"size", {2, std::numeric_limits<std::int64_t>::max()}}, {"rows", Json::array({"kk"})}};
        files.pets.emplace("flat.json", flat);
        (*files.eggs)["base"] = spriteOf({"kw.", "lk."});
        files.wardrobe = Json{
            {"version", 1},
            {"items", Json::array({item("raincoat", "body", Json::array({"wwww", "z..."}), {-2, -2}, true),
                                   item("cape", "back", Json::array({"ggg"}), {0, 0}),
                                   item("scarf", "neck", Json::array({"pp"}), {1, -1}),
                                   item("hat", "head", Json::array({"r"}), {0, 1}),
                                   item("stray", "neck", Json::array({"k"}), {0, 0}),
                                   item("far", "head", Json::array({"rrrrrrrrrr"}), {-3, -9}),
                                   item("farthest", "back", Json::array({"r"}),
                                        {std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()})})}};
        // The files must be on disk before the next line, since the catalog is loaded from that
        // directory.
        files.write(directory_);
        catalog_ = PetCatalog(directory_.path());
    }

    Rows frame(PetFrame which, const PetAppearance& look = {}, const char* pet = "tot") const {
        return draw(PetPixels::frame(PetID{pet}, which, catalog_, look), catalog_);
    }

    // Declared before the catalog, so the directory is created first and destroyed last.
    ContentDirectory directory_;
    PetCatalog catalog_;
};

TEST_F(PetPixelsTest, FramesMoveTheBodyAndTheFeetApart) {
    struct Case {
        PetFrame frame;
        Rows expected;
    };
    // A frame is one row taller than the body's five, which leaves room for the lift. At rest the
    // whole body sits one row down; in bob and in the steps it moves up to row 0; in crouch it
    // goes down to row 3 and meets the feet, which stay on rows 4 and 5. For stepLeft the feet
    // "r..r" shift by one column: the left foot falls off the edge and the right one lands in
    // column 2, giving "..r.".
    const std::array cases{
        Case{PetFrame::rest, {"....", ".kk.", "kwwk", "kwwk", "r..r", "r..r"}},
        // The body rises over feet that stay down; the row between is filled from the feet.
        Case{PetFrame::bob, {".kk.", "kwwk", "kwwk", "r..r", "r..r", "r..r"}},
        // Mirrored steps: the foot that would leave the picture is dropped, never wrapped.
        Case{PetFrame::stepLeft, {".kk.", "kwwk", "kwwk", "..r.", "..r.", "..r."}},
        Case{PetFrame::stepRight, {".kk.", "kwwk", "kwwk", ".r..", ".r..", ".r.."}},
        // Feet cover the body where both land.
        Case{PetFrame::crouch, {"....", "....", "....", ".kk.", "rwwr", "rwwr"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame(c.frame), c.expected) << "frame " << static_cast<int>(c.frame);
}

TEST_F(PetPixelsTest, LayersLieOverTheTeenBodyInOrder) {
    const PetAppearance teen{.form = PetForm::teen};
    // The layer's unknown character leaves the body pixel under it.
    EXPECT_EQ(frame(PetFrame::bob, teen), (Rows{".kk.", "kpwk", "kwwk", "r..r", "r..r", "r..r"}));
    // The gourmet outfit keeps accessories, so the bow's "p" stays beside the new "g". The
    // sketcher outfit below does not, and the "p" is gone.
    PetAppearance gourmet = teen;
    gourmet.identity = TravellerIdentity::gourmet;
    EXPECT_EQ(frame(PetFrame::bob, gourmet), (Rows{"gkk.", "kpwk", "kwwk", "r..r", "r..r", "r..r"}));
    gourmet.identity = TravellerIdentity::sketcher;
    EXPECT_EQ(frame(PetFrame::bob, gourmet), (Rows{".kkg", "kwwk", "kwwk", "r..r", "r..r", "r..r"}));
    // Juveniles wear no layers.
    EXPECT_EQ(frame(PetFrame::bob,
                    PetAppearance{.form = PetForm::juvenile, .identity = TravellerIdentity::gourmet}),
              frame(PetFrame::bob));
}

TEST_F(PetPixelsTest, ClothesHangFromTheirAnchorsRaincoatFirstHeadLast) {
    // An item's place is its anchor plus its offset. The hat lands at [1, 0] + [0, 1] = [1, 1],
    // the scarf at [0, 2] + [1, -1] = [1, 1] and the cape at [2, 1], all on body row 1, which is
    // row 2 at rest. They overlap there, so the order of drawing can be read from that row: "r"
    // over "p" over "g". Unlike a layer, a garment's unknown character clears what is under it.
    const std::map<WardrobeSlot, std::string> outfit{
        {WardrobeSlot::head, "hat"}, {WardrobeSlot::neck, "scarf"}, {WardrobeSlot::back, "cape"}};
    // Raincoat on row 2 (its unknown character clears the body pixel below), the cape's third pixel
    // cut at the right edge, the scarf over the cape, the hat over the scarf.
    EXPECT_EQ(frame(PetFrame::rest, {.wearing = outfit, .raincoat = true}),
              (Rows{"....", ".kk.", "wrpg", ".wwk", "r..r", "r..r"}));
    // The lift of the frame carries the clothes: in bob they sit one row higher.
    EXPECT_EQ(frame(PetFrame::bob, {.wearing = outfit}),
              (Rows{".kk.", "krpg", "kwwk", "r..r", "r..r", "r..r"}));
    // The nightcap takes the place of the hat; neck and back are still drawn.
    const Rows capped = frame(PetFrame::rest, {.nightcap = true, .wearing = outfit});
    // Column 1 of row 2 shows the scarf's "p" where the hat's "r" was before, so the hat is really
    // left out. The cap is drawn last and covers the rest of the scarf and the cape.
    EXPECT_EQ(capped, (Rows{"....", ".kkg", "kpgg", "kggg", "llll", "r..r"}));
    // Unknown items, items worn in another slot, the body entry and an item anchored far outside
    // are skipped or clipped, never drawn elsewhere.
    EXPECT_EQ(frame(PetFrame::rest, {.wearing = {{WardrobeSlot::back, "scarf"},
                                                 {WardrobeSlot::neck, "nothing"},
                                                 {WardrobeSlot::body, "raincoat"},
                                                 {WardrobeSlot::head, "far"}}}),
              frame(PetFrame::rest));
    // The offset holds the largest and the smallest 64-bit integers. A plain signed sum with the
    // anchor's column 2 would overflow, so the position has to be checked before or while it is
    // added.
    EXPECT_EQ(frame(PetFrame::crouch, {.wearing = {{WardrobeSlot::back, "farthest"}}}),
              frame(PetFrame::crouch));
}

TEST_F(PetPixelsTest, TheNightcapFollowsTheFrameWidthAndDoesNotCrouch) {
    const PetAppearance capped{.nightcap = true};
    // Both forms show the cap's top row from column 3 on; only the blank tail differs, ending at
    // 16 columns here and at 15 for the juvenile.
    EXPECT_EQ(frame(PetFrame::bob, capped, "wide")[0], "...ggggll.......");
    EXPECT_EQ(frame(PetFrame::bob, PetAppearance{.form = PetForm::juvenile, .nightcap = true}, "wide")[0],
              "...ggggll......");
    // Crouching moves the body down two rows, but the cap's lowest row stays on row 4 in both
    // frames, so the cap does not move with the body.
    const Rows rest = frame(PetFrame::rest, capped);
    const Rows crouch = frame(PetFrame::crouch, capped);
    EXPECT_EQ(rest[4], "llll");
    EXPECT_EQ(crouch[4], "llll");
    EXPECT_EQ(crouch[1], "...g");
    // An unknown species is the placeholder egg, still capped at [2, 0].
    const Rows stranger = frame(PetFrame::bob, capped, "cat");
    // The placeholder is 16 rows high, and the frame adds one. The next check starts at column 2
    // to match the cap's anchor, so the expected text again begins with three blanks.
    EXPECT_EQ(stranger.size(), 17u);
    EXPECT_EQ(stranger[0].substr(2, 12), "...ggggll...");
}

TEST_F(PetPixelsTest, BodyIsTheRestFrameWithoutItsTopRow) {
    for (const PetAppearance& look :
         {PetAppearance{}, PetAppearance{.form = PetForm::teen, .nightcap = true}}) {
        Rows rest = frame(PetFrame::rest, look);
        // At rest the body lies one row down in the taller frame. Taking off the first row gives
        // back the height of the sprite itself, which is what body() returns.
        rest.erase(rest.begin());
        EXPECT_EQ(draw(PetPixels::body(PetID{"tot"}, catalog_, look), catalog_), rest);
    }
}

TEST_F(PetPixelsTest, EggsAreRecolouredPerSpecies) {
    // The species replaces "k" by "r", so "kw." becomes "rw." and "lk." becomes "lr.". An unknown
    // species, on the next line, gets the base egg with no change of colour.
    EXPECT_EQ(draw(PetPixels::egg(PetID{"tot"}, false, catalog_), catalog_), (Rows{"rw.", "lr."}));
    EXPECT_EQ(draw(PetPixels::egg(PetID{"cat"}, false, catalog_), catalog_), (Rows{"kw.", "lk."}));
    // With the flag set a different picture is used: 16 wide, where the base egg above has 3
    // columns.
    EXPECT_EQ(PetPixels::egg(PetID{"tot"}, true, catalog_).width, 16);
}

TEST_F(PetPixelsTest, BrokenSizesGiveEmptyPicturesAndLargeSpritesAreClipped) {
    EXPECT_EQ(PetPixels::frame(PetID{"flat"}, PetFrame::rest, catalog_, {}), PixelBuffer{});
    // The teen is drawn from the juvenile sprite, the one with the huge height, so this covers the
    // other broken size of the same species.
    EXPECT_EQ(PetPixels::frame(PetID{"flat"}, PetFrame::bob, catalog_, {.form = PetForm::teen}),
              PixelBuffer{});
    EXPECT_EQ(PetPixels::body(PetID{"flat"}, catalog_, {}), PixelBuffer{});
    EXPECT_EQ(PetPixels::sprite(PixelSprite{{0, 0}, {}}, catalog_), PixelBuffer{});
    // A size must have both numbers, and neither may be zero or negative.
    EXPECT_EQ(PetPixels::sprite(PixelSprite{{2}, {"kk"}}, catalog_), PixelBuffer{});
    EXPECT_EQ(PetPixels::sprite(PixelSprite{{-2, 3}, {"kk"}}, catalog_), PixelBuffer{});
    // This would be 2 to the power of 40 pixels. The size has to be turned down before memory is
    // set aside for it, although both sides are valid numbers.
    EXPECT_EQ(PetPixels::sprite(PixelSprite{{1 << 20, 1 << 20}, {"k"}}, catalog_), PixelBuffer{});
    EXPECT_EQ(PetPixels::item("missing", catalog_), PixelBuffer{});
    // Rows longer and more than the size are cut; a short row leaves the rest transparent.
    EXPECT_EQ(draw(PetPixels::sprite(PixelSprite{{2, 2}, {"kwr", "l", "gg"}}, catalog_), catalog_),
              (Rows{"kw", "l."}));
    EXPECT_EQ(draw(PetPixels::strayEnvelope(catalog_), catalog_)[1], "kwwwwwwwwwrk");
    EXPECT_EQ(draw(PetPixels::visitNote(catalog_), catalog_)[7], "kwwwwwwpwk");
}

// Every form, frame and outfit of every shipped species draws a full picture of its body's size.
TEST(PetPixels, ShippedSpeciesDrawInEveryFormAndFrame) {
    const PetCatalog catalog =
        PetCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // These counts are asserted, not just expected: with an empty catalog the loops below would
    // run zero times and the test would pass without drawing anything.
    ASSERT_EQ(catalog.all().size(), 4u);
    EXPECT_EQ(catalog.defaultID(), PetID{"suitcase"});
    std::map<WardrobeSlot, std::string> dressed;
    // emplace keeps the first entry for a slot, so the outfit is made of the first item listed for
    // each one.
    for (const WardrobeItem& item : catalog.playerWardrobe())
        dressed.emplace(item.slot, item.id);
    ASSERT_EQ(dressed.size(), 3u);
    for (const PetDefinition& pet : catalog.all()) {
        for (const PetForm form : allPetForms) {
            // The list begins with no identity, so a species without outfits is still drawn once
            // per form and frame. The others come from the species' own outfit keys.
            std::vector<std::optional<TravellerIdentity>> identities{std::nullopt};
            for (const auto& [key, outfit] :
                 pet.outfits.value_or(std::map<std::string, PetDefinition::Outfit>{}))
                identities.push_back(enumFromText<TravellerIdentity>(key));
            for (const auto& identity : identities) {
                for (const PetFrame which : allPetFrames) {
                    const PixelSprite& body = catalog.sprite(pet.id, form);
                    const PixelBuffer bare =
                        PetPixels::frame(pet.id, which, catalog, {.form = form, .identity = identity});
                    const PixelBuffer worn = PetPixels::frame(pet.id, which, catalog,
                                                              {.form = form,
                                                               .identity = identity,
                                                               .nightcap = true,
                                                               .wearing = dressed,
                                                               .raincoat = true});
                    EXPECT_EQ(bare.width, body.size[0]) << pet.id.rawValue;
                    // The extra row is the room in which a frame lifts and lowers the body, so it
                    // is present in every frame and not only in those that move.
                    EXPECT_EQ(bare.height, body.size[1] + 1) << pet.id.rawValue;
                    EXPECT_EQ(bare.pixels.size(), static_cast<std::size_t>(bare.width * bare.height));
                    // Being equal would mean that cap, clothes and raincoat all left no mark on
                    // this form and frame.
                    EXPECT_NE(bare, worn) << pet.id.rawValue << " " << enumText(form);
                }
            }
        }
        EXPECT_NE(PetPixels::egg(pet.id, false, catalog), PetPixels::egg(pet.id, true, catalog));
    }
}

TEST(PixelBuffer, RgbaBytes) {
    // Each pixel becomes four bytes, row by row: red, green, blue and an alpha of 0xFF. A
    // transparent pixel gives four zeros.
    const PixelBuffer buffer{2, 2, {0xFF0000u, std::nullopt, std::nullopt, 0x0000FFu}};
    EXPECT_EQ(buffer.rgba(),
              (std::vector<std::uint8_t>{0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));
    // A buffer with fewer pixels than its size is filled up with transparent ones, and extra
    // pixels, as in the next case, are ignored. The output length follows width and height alone.
    const PixelBuffer shorter{2, 1, {0x123456u}};
    EXPECT_EQ(shorter.rgba(), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF, 0, 0, 0, 0}));
    const PixelBuffer longer{1, 1, {0x010203u, 0x040506u}};
    EXPECT_EQ(longer.rgba(), (std::vector<std::uint8_t>{1, 2, 3, 0xFF}));
    // The sides must be checked one by one, because -1 times -1 is a valid-looking count of 1. The
    // last buffer asks for 67,108,864 pixels, or 268,435,456 bytes, and is refused for its size.
    for (const PixelBuffer& empty :
         {PixelBuffer{0, 3, {1u}}, PixelBuffer{-1, -1, {}}, PixelBuffer{1 << 13, 1 << 13, {}}})
        EXPECT_TRUE(empty.rgba().empty());
    EXPECT_EQ(PixelBuffer::transparent(3, 2).pixels.size(), 6u);
    // A negative side gives the empty default buffer, so the bad width is not kept in the result.
    EXPECT_EQ(PixelBuffer::transparent(-3, 2), PixelBuffer{});
}

}  // namespace
}  // namespace roam
