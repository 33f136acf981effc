/*
 * Tests the decoding of pet content from JSON (palettes, sprites, motion anchors, wardrobe items
 * and species) and the rules that turn a day count into a form or stage. Most tests decode a
 * literal text and compare the record. Those that read files write them into a temporary directory
 * first. The text builders here paste a shared sprite fragment and caller-supplied pieces into one
 * JSON object, so the pieces must bring their own commas.
 */
#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Records/Pets/EggSprites.hpp"
#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

using Point = std::vector<std::int64_t>;

TEST(PetPalette, NullEntriesAreTransparentAndColoursAreHex) {
    const PetPalette palette = decodeJsonText<PetPalette>(R"({".": null, "k": "#1A1A1A", "w": "#ffffff",
                                                               "b": "#00fF0a", "z": null, "城": "#123456"})");
    // Entries with null leave no colour behind, and upper and lower case digits give the same
    // number.
    EXPECT_EQ(palette.colors, (std::map<std::string, std::uint32_t>{
                                  {"k", 0x1A1A1A}, {"w", 0xFFFFFF}, {"b", 0x00FF0A}, {"城", 0x123456}}));
    // A null entry and an unknown key look the same to a caller of color().
    EXPECT_EQ(palette.color("."), std::nullopt);
    EXPECT_EQ(palette.color("z"), std::nullopt);
    EXPECT_EQ(palette.color("q"), std::nullopt);
    // The null key z is not a sprite symbol, while the dot is.
    EXPECT_EQ(palette.spriteSymbols(), (std::set<std::string>{".", "b", "k", "w", "城"}));
    EXPECT_EQ(PetPalette::parseColor("#abcdef"), PetPalette::parseColor("#ABCDEF"));
}

TEST(PetPalette, RefusesEntriesThatCannotBeDrawn) {
    // The pairs with k and kk fail because a key counts by its first character, so both claim k,
    // even when both are null. Nine digits fail because the number no longer fits in 32 bits. The
    // rest have an empty key, no digits, no leading #, a character that is not a hexadecimal
    // digit, or the wrong JSON type.
    const std::array refused{
        R"({"": "#000000"})",
        R"({"k": "#000000", "kk": "#111111"})",
        R"({"k": null, "kk": null})",
        R"({"k": "#"})",
        R"({"k": "000000"})",
        R"({"k": "#00000g"})",
        R"({"k": "#123456789"})",
        R"({"k": "# 00000"})",
        R"({"k": 7})",
        R"(["k"])",
    };
    for (const char* text : refused)
        EXPECT_THROW(decodeJsonText<PetPalette>(text), DecodingError) << text;
    // Checks where the error points as well: its path is the key of the bad entry, which helps to
    // find it in a large palette.
    try {
        decodeJsonText<PetPalette>(R"({"k": "#00000g"})");
        ADD_FAILURE() << "a colour with a non-hexadecimal digit was accepted";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.path(), "k");
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    }
    // A key made of a letter and a combining mark is one character.
    EXPECT_EQ(decodeJsonText<PetPalette>(R"({"e\u0301": "#010203"})").colors.size(), 1u);
}

TEST(PetPalette, LongerKeysAndShorterColoursReadAsTheirFirstCharacterAndNumber) {
    // A long key is accepted when no other entry shares its first character. A colour is read as a
    // plain hexadecimal number, so #FFF is 0x000FFF and not the white of CSS shorthand, and eight
    // digits still fit in 32 bits.
    const PetPalette palette =
        decodeJsonText<PetPalette>(R"({"kk": "#000000", "w": "#FFF", "r": "#1A1A1A1A", "gg": null})");
    EXPECT_EQ(palette.colors,
              (std::map<std::string, std::uint32_t>{{"k", 0x000000}, {"w", 0x000FFF}, {"r", 0x1A1A1A1A}}));
    // The dot is a symbol even though this palette has no entry for it.
    EXPECT_EQ(palette.spriteSymbols(), (std::set<std::string>{".", "k", "r", "w"}));
    // The strict form the asset checks ask for is still six digits.
    EXPECT_EQ(PetPalette::parseColor("#FFF"), std::nullopt);
    // Leading zeros count as digits, so this has the required six and the value 15.
    EXPECT_EQ(PetPalette::parseColor("#00000F"), std::optional<std::uint32_t>(0xF));
}

TEST(PetPalette, ReadsTheFileOrFails) {
    test::ContentDirectory directory;
    // Runs before the file is written: a missing file is a filesystem error, not a decoding error.
    // The argument is the content directory, and read() adds the path below it.
    EXPECT_THROW(PetPalette::read(directory.path()), std::filesystem::filesystem_error);
    directory.write("sprites/palette.json", R"({".": null, "k": "#000001"})");
    EXPECT_EQ(PetPalette::read(directory.path()).color("k"), std::optional<std::uint32_t>(1));
}

// The size is width, then height: one row of two characters. As this is a plain pointer, joining
// it to a literal needs a std::string on one side.
const char* kSprite = R"({"size": [2, 1], "rows": ["k."]})";

TEST(PetSprites, EggsAndIconsReadTheirFiles) {
    test::ContentDirectory directory;
    EXPECT_THROW(EggSprites::read(directory.path()), std::filesystem::filesystem_error);
    EXPECT_THROW(ItemIcons::read(directory.path()), std::filesystem::filesystem_error);
    directory.write("sprites/eggs.json", std::string(R"({"base": )") + kSprite + R"(, "cracked": )" +
                                             kSprite +
                                             R"(, "placeholder": {"size": [1, 1], "rows": ["w"]}})");
    directory.write("sprites/icons.json", std::string(R"({"apple": )") + kSprite + "}");
    const EggSprites eggs = EggSprites::read(directory.path());
    EXPECT_EQ(eggs.base, (PixelSprite{{2, 1}, {"k."}}));
    EXPECT_EQ(eggs.placeholder.rows, std::vector<std::string>{"w"});
    EXPECT_EQ(decodeJson<EggSprites>(Json(eggs), JsonPath{}), eggs);
    EXPECT_EQ(ItemIcons::read(directory.path()).at("apple").size, (std::vector<std::int64_t>{2, 1}));

    // Replaces the earlier file with one that has a null cracked sprite and no placeholder. The
    // file exists now, so the failure is a DecodingError.
    directory.write("sprites/eggs.json", std::string(R"({"base": )") + kSprite + R"(, "cracked": null})");
    EXPECT_THROW(EggSprites::read(directory.path()), DecodingError);
}

TEST(PixelSpriteRecord, RoundTrips) {
    // Width counts characters: the second row has three of them but takes five bytes in UTF-8.
    const PixelSprite sprite{{3, 2}, {"k.w", "城.k"}};
    // Pins the exact text: size comes before rows, and characters outside ASCII are written
    // unescaped.
    EXPECT_EQ(encodeJsonText(sprite), R"({"size":[3,2],"rows":["k.w","城.k"]})");
    EXPECT_EQ(decodeJsonText<PixelSprite>(encodeJsonText(sprite)), sprite);
}

TEST(PetForm, FollowsTheGrowthStages) {
    struct Case {
        std::int64_t days;
        PetForm form;
    };
    // Both sides of each change are listed: 4 and 5 days, then 19 and 20. A negative count falls
    // back to the youngest form.
    const std::array cases{Case{0, PetForm::hatchling}, Case{4, PetForm::hatchling},
                           Case{5, PetForm::juvenile},  Case{19, PetForm::juvenile},
                           Case{20, PetForm::teen},     Case{400, PetForm::teen},
                           Case{-3, PetForm::hatchling}};
    for (const Case& c : cases)
        EXPECT_EQ(currentPetForm(c.days), c.form) << c.days;
    // Stages are finer than forms. Day 0 is still the egg stage, though its form above is already
    // the hatchling, and the stages go on changing long after the teen form begins.
    EXPECT_EQ(StageRules::current(0), Stage::egg);
    EXPECT_EQ(StageRules::current(1), Stage::hatchling);
    EXPECT_EQ(StageRules::current(339), Stage::veteran);
    EXPECT_EQ(StageRules::current(340), Stage::legend);
    EXPECT_EQ(decodeJsonText<PetForm>(R"("teen")"), PetForm::teen);
    EXPECT_THROW(decodeJsonText<PetForm>(R"("adult")"), DecodingError);
}

TEST(SpriteMotion, AnchorsPerSlot) {
    SpriteMotion motion = decodeJsonText<SpriteMotion>(R"({"footRows": [12, 13], "nightcapAnchor": [2, 0]})");
    // Without a headAnchor the head uses the nightcap anchor. Neck and back have no such fallback
    // and give nothing.
    EXPECT_EQ(motion.anchor(WardrobeSlot::head, 16), std::optional<Point>(Point{2, 0}));
    EXPECT_EQ(motion.anchor(WardrobeSlot::neck, 16), std::nullopt);
    EXPECT_EQ(motion.anchor(WardrobeSlot::back, 16), std::nullopt);
    // The body anchor is computed, not stored: half of the second argument, rounded down, and the
    // first foot row. So 16 gives {8, 12} and 15 gives {7, 12}; without that argument there is no
    // anchor.
    EXPECT_EQ(motion.anchor(WardrobeSlot::body, 16), std::optional<Point>(Point{8, 12}));
    EXPECT_EQ(motion.anchor(WardrobeSlot::body, 15), std::optional<Point>(Point{7, 12}));
    EXPECT_EQ(motion.anchor(WardrobeSlot::body, std::nullopt), std::nullopt);

    motion = decodeJsonText<SpriteMotion>(
        R"({"footRows": [], "nightcapAnchor": [2, 0], "headAnchor": [3, 1], "neckAnchor": [4, 9],
            "backAnchor": null})");
    // An explicit head anchor wins over the nightcap one.
    EXPECT_EQ(motion.anchor(WardrobeSlot::head, 20), std::optional<Point>(Point{3, 1}));
    EXPECT_EQ(motion.anchor(WardrobeSlot::neck, 20), std::optional<Point>(Point{4, 9}));
    EXPECT_EQ(motion.anchor(WardrobeSlot::back, 20), std::nullopt);
    EXPECT_EQ(motion.anchor(WardrobeSlot::body, 20), std::nullopt);  // no foot row to hang from
    EXPECT_THROW(decodeJsonText<SpriteMotion>(R"({"footRows": [1, 2]})"), DecodingError);
}

// The system argument is pasted in as raw JSON and must end with a comma, or be empty to leave the
// key out. The two sprites differ, so a mix-up between the forms would show.
std::string wardrobeItem(const std::string& id, const std::string& slot, const std::string& system) {
    return R"({"id": ")" + id + R"(", "slot": ")" + slot + R"(", "names": {"en": "Hat", "zh-Hans": "帽"},)" +
           system + R"( "hatchling": )" + kSprite +
           R"(, "juvenile": {"size": [1, 1], "rows": ["w"]}, "offset": [0, -1]})";
}

TEST(Wardrobe, ItemsAndSlots) {
    const auto content =
        decodeJsonText<WardrobeContent>(R"({"version": 1, "items": [)" + wardrobeItem("x", "head", "") + "," +
                                        wardrobeItem("raincoat", "body", R"("system": true,)") + "," +
                                        wardrobeItem("y", "neck", R"("system": false,)") + "]}");
    ASSERT_EQ(content.items.size(), 3u);
    // A missing system key means the same as false.
    EXPECT_FALSE(content.items[0].isSystem());
    EXPECT_TRUE(content.items[1].isSystem());
    EXPECT_FALSE(content.items[2].isSystem());
    EXPECT_EQ(content.items[1].slot, WardrobeSlot::body);
    EXPECT_EQ(content.items[0].offset, (Point{0, -1}));
    // Compares addresses: sprite() returns a reference into the item, valid only while the item
    // lives. The teen has no picture of its own and shares the juvenile one.
    EXPECT_EQ(&content.items[0].sprite(PetForm::hatchling), &content.items[0].hatchling);
    EXPECT_EQ(&content.items[0].sprite(PetForm::juvenile), &content.items[0].juvenile);
    EXPECT_EQ(&content.items[0].sprite(PetForm::teen), &content.items[0].juvenile);
    EXPECT_THROW(decodeJsonText<WardrobeItem>(wardrobeItem("z", "feet", "")), DecodingError);
    // The version is required, even when the item list is empty.
    EXPECT_THROW(decodeJsonText<WardrobeContent>(R"({"items": []})"), DecodingError);
    EXPECT_EQ(decodeJsonText<WardrobeContent>(R"({"version": 2, "items": []})").version,
              2);  // the loader judges it
    EXPECT_EQ(wearableWardrobeSlots.size(), 3u);
    EXPECT_EQ(allWardrobeSlots.back(), WardrobeSlot::body);
}

// Builds a complete species with every required key. The extra text goes just before the closing
// brace, so it must start with a comma or be empty.
std::string species(const std::string& extra) {
    const std::string motion = R"({"footRows": [14, 15], "nightcapAnchor": [2, 0]})";
    return R"({"id": "mochi", "order": 2, "names": {"zh-Hans": "麻糬", "en": "Mochi"},
               "eggNames": {"zh-Hans": "蛋", "en": "Egg"}, "egg": {"recolor": {"a": "b"}},
               "sprite": )" +
           std::string(kSprite) + R"(, "juvenile": )" + kSprite + R"(, "hatchlingMotion": )" + motion +
           R"(, "juvenileMotion": )" + motion +
           R"(, "accessories": [], "quirks": [{"zh-Hans": "爱睡", "en": "Naps"}])" + extra + "}";
}

TEST(PetDefinition, DecodesASpeciesFile) {
    const PetDefinition pet = decodeJsonText<PetDefinition>(species(""));
    EXPECT_EQ(pet.id, PetID{"mochi"});
    EXPECT_EQ(pet.order, 2);
    EXPECT_EQ(pet.egg.recolor.at("a"), "b");
    EXPECT_TRUE(pet.accessories.empty());
    // Missing outfits stay distinct from an empty object, which decodes to a present but empty
    // map.
    EXPECT_EQ(pet.outfits, std::nullopt);
    EXPECT_EQ(pet.quirks.size(), 1u);

    const PetDefinition dressed = decodeJsonText<PetDefinition>(
        species(std::string(R"(, "outfits": {"gourmet": {"keepsAccessories": true, "sprite": )") + kSprite +
                R"(}, "unknown": {"keepsAccessories": false, "sprite": )" + kSprite + "}}"));
    ASSERT_TRUE(dressed.outfits.has_value());
    EXPECT_TRUE(dressed.outfits->at("gourmet").keepsAccessories);
    EXPECT_EQ(dressed.outfits->count("unknown"), 1u);  // the asset validation reports such keys
    EXPECT_TRUE(decodeJsonText<PetDefinition>(species(R"(, "outfits": {})")).outfits->empty());

    // Edits a parsed copy of a text that decodes, so the null order is the only possible reason
    // for the failure.
    Json nullOrder = parseJson(species(""));
    nullOrder["order"] = nullptr;
    EXPECT_THROW(decodeJson<PetDefinition>(nullOrder, JsonPath{}), DecodingError);
    Json noQuirks = parseJson(species(""));
    noQuirks.erase("quirks");
    EXPECT_THROW(decodeJson<PetDefinition>(noQuirks, JsonPath{}), DecodingError);
    EXPECT_THROW(decodeJsonText<PetDefinition>(R"({"id": "x"})"), DecodingError);
}

}  // namespace
}  // namespace roam
