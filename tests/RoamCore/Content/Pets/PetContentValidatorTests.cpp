/*
 * Checks the validator of the pet content against directories that are right except for one chosen
 * fault. Each case takes the valid default description, breaks it, writes it to a temporary folder
 * and compares the findings with the expected file, rule and message, in order. The order is part
 * of the contract: palette, wardrobe, eggs, icons, then the species by file name. The tests around
 * the table cover what is handed over besides the findings, a missing palette, files of the wrong
 * kind, and the shipped content. Broken content must come back as findings and not as an
 * exception.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RoamCore/Content/Pets/PetContentValidator.hpp"
#include "tests/RoamCore/Support/PetFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using test::bothLanguages;
using test::ContentDirectory;
using test::PetContentFiles;
using test::spriteOf;
using test::squareSprite;
using test::validPet;
using test::wardrobeItem;

// A finding as a test expects it; `prefix` matches a message that goes on with an error's own text.
struct Expected {
    std::string file;
    std::string rule;
    std::string message;
    // For messages that end in the text of a JSON or file error. That part comes from a library or
    // the platform, so only the part before it is compared.
    bool prefix = false;
};

// Gives every call a directory of its own, so a file left by one case cannot reach the next.
PetAssetValidation validate(const PetContentFiles& files) {
    const ContentDirectory directory;
    files.write(directory);
    return ContentValidator::validatePetsWithAssets(directory.path());
}

void expectFindings(const std::vector<ContentIssue>& found, const std::vector<Expected>& expected,
                    const std::string& label) {
    // The sizes must agree before the loop indexes both lists. ASSERT leaves only this function,
    // so the caller carries on with its next case, and the text of the findings shows which one
    // was extra or missing.
    ASSERT_EQ(found.size(), expected.size()) << label << ": " << ContentValidationError(found).what();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].file, expected[i].file) << label << " #" << i;
        EXPECT_EQ(found[i].rule, expected[i].rule) << label << " #" << i;
        // rfind with start position 0 can match at the beginning alone, so this tests for a prefix
        // without searching further into the message.
        if (expected[i].prefix)
            EXPECT_EQ(found[i].message.rfind(expected[i].message, 0), 0u)
                << label << " #" << i << ": " << found[i].message;
        else
            EXPECT_EQ(found[i].message, expected[i].message) << label << " #" << i;
    }
}

// Findings name their file relative to the content directory, with forward slashes, so the
// expected paths do not depend on the temporary folder.
constexpr const char* palette = "sprites/palette.json";
constexpr const char* wardrobe = "wardrobe.json";
constexpr const char* pip = "pets/pip.json";

// Returns a reference into the description, so an assignment through it changes the file that is
// written later.
Json& hatchlingMotion(PetContentFiles& f) {
    return f.pets.at("pip.json")["hatchlingMotion"];
}

TEST(PetContentValidator, ValidDirectoryHasNoFindingAndHandsOverIconsAndSymbols) {
    PetContentFiles files;
    // One character but three bytes in UTF-8. It must pass as a palette key of one character,
    // which counting bytes would refuse.
    files.palette->emplace("城", "#123456");
    const PetAssetValidation result = validate(files);
    EXPECT_TRUE(result.issues.empty()) << ContentValidationError(result.issues).what();
    // The transparent dot belongs to the symbols too, although it has no colour.
    EXPECT_EQ(result.symbols, (std::set<std::string>{".", "g", "k", "l", "p", "r", "w", "城"}));
    ASSERT_EQ(result.icons.size(), 1u);
    EXPECT_EQ(result.icons.at("apple").size, (std::vector<std::int64_t>{12, 12}));
}

TEST(PetContentValidator, EveryRuleFindsItsCaseWithItsExactMessage) {
    struct Case {
        const char* name;
        std::function<void(PetContentFiles&)> breakIt;
        // In the order the validator reports. One fault may have several results, and these are
        // listed as well, so a rule that begins to fire twice is noticed.
        std::vector<Expected> expected;
    };
    // Without the dot, sprites that use it are off the palette too: one finding for the palette,
    // three for the eggs, one for the icon and three for the pet. Key and colour are judged apart,
    // so "kk" earns two findings. Palette findings follow the sorted keys, l, r, w, not the order
    // in which a case sets them.
    const std::vector<Case> cases{
        // ---- palette
        {"palette without a dot",
         [](PetContentFiles& f) { f.palette->erase("."); },
         {{palette, "spritePalette", "The palette requires a transparent '.' entry"},
          {"sprites/eggs.json", "spriteCharacter", "base contains a character absent from the palette"},
          {"sprites/eggs.json", "spriteCharacter", "cracked contains a character absent from the palette"},
          {"sprites/eggs.json", "spriteCharacter",
           "placeholder contains a character absent from the palette"},
          {"sprites/icons.json", "spriteCharacter", "apple contains a character absent from the palette"},
          {pip, "spriteCharacter", "pip hatchling contains a character absent from the palette"},
          {pip, "spriteCharacter", "pip juvenile contains a character absent from the palette"},
          {pip, "spriteCharacter", "accessory bow contains a character absent from the palette"}}},
        {"two-character key with a colour without its hash",
         [](PetContentFiles& f) { (*f.palette)["kk"] = "123456"; },
         {{palette, "spritePalette", "Palette keys must contain one character: kk"},
          {palette, "spritePalette", "Palette colors must be nonnull #RRGGBB values: kk"}}},
        {"coloured dot",
         [](PetContentFiles& f) { (*f.palette)["."] = "#000000"; },
         {{palette, "spritePalette", "The '.' palette entry must be null"}}},
        {"colours of five and seven digits, a null colour; mixed case passes",
         [](PetContentFiles& f) {
             (*f.palette)["r"] = "#12345";
             (*f.palette)["w"] = "1234567";
             (*f.palette)["l"] = nullptr;
             (*f.palette)["g"] = "#aBcDeF";
         },
         {{palette, "spritePalette", "Palette colors must be nonnull #RRGGBB values: l"},
          {palette, "spritePalette", "Palette colors must be nonnull #RRGGBB values: r"},
          {palette, "spritePalette", "Palette colors must be nonnull #RRGGBB values: w"}}},
        {"palette that is not an object",
         [](PetContentFiles& f) { f.palette = Json::array(); },
         {{palette, "spritePalette", "Cannot read the palette: ", true}}},

        // ---- wardrobe
        {"wardrobe of version 2",
         [](PetContentFiles& f) {
             // The list is empty, so the version is the sole thing that can be wrong.
             f.wardrobe = Json{{"version", 2}, {"items", Json::array()}};
         },
         {{wardrobe, "wardrobeVersion", "Unsupported wardrobe version"}}},
        {"wardrobe that does not decode",
         [](PetContentFiles& f) {
             // Here the version is right but "items" is missing, which is a failure to decode and
             // has a rule of its own.
             f.wardrobe = Json{{"version", 1}};
         },
         {{wardrobe, "wardrobeJSON", "Cannot decode wardrobe: ", true}}},
        {"item rules, all findings of one file",
         [](PetContentFiles& f) {
             // Eight items in one file, with the findings in the order of the items. A bad item
             // must not end the check of those after it.
             Json items = Json::array();
             // Takes the body slot without being marked as system clothing.
             items.push_back(wardrobeItem("coat", "body"));
             items.push_back(wardrobeItem("hat", "head"));
             // The repetition is reported once, on the second hat; the first one has done nothing
             // wrong.
             items.push_back(wardrobeItem("hat", "head"));
             // A space counts as an empty id. The message ends with the id, which explains the two
             // spaces at the end of the expected text.
             Json blank = wardrobeItem(" ", "neck");
             // Real words for the names, so that the id is the one fault of this item.
             blank["names"] = bothLanguages("blank", "空");
             items.push_back(blank);
             Json untranslated = wardrobeItem("scarf", "neck");
             untranslated["names"].erase("en");
             items.push_back(untranslated);
             // An offset of one number decodes, so it is the rule that refuses it and not the JSON
             // reading.
             items.push_back(wardrobeItem("pin", "back", Json::array({1})));
             Json shapes = wardrobeItem("cape", "back");
             // 17 columns are one more than the 16 that clothing may have.
             shapes["hatchling"] = spriteOf({std::string(17, 'r')});
             // The row has a proper shape, but dots alone leave nothing to see.
             shapes["juvenile"] = spriteOf({"..."});
             items.push_back(shapes);
             Json offPalette = wardrobeItem("sash", "back");
             // "r" is visible and known, but "z" is not in the palette. Both this and the empty
             // picture break one rule with one message.
             offPalette["juvenile"] = spriteOf({"rz"});
             items.push_back(offPalette);
             f.wardrobe = Json{{"version", 1}, {"items", items}};
         },
         {{wardrobe, "wardrobeSystemItem", "The body slot is reserved for system clothing: coat"},
          {wardrobe, "wardrobeID", "Wardrobe IDs must be nonempty and unique: hat"},
          {wardrobe, "wardrobeID", "Wardrobe IDs must be nonempty and unique:  "},
          {wardrobe, "wardrobeTranslation", "scarf requires nonempty zh-Hans and en names"},
          {wardrobe, "wardrobeOffset", "pin offset must be an [x, y] pair"},
          {wardrobe, "wardrobeSprite", "cape hatchling must have matching size and rows within a 16x16 grid"},
          {wardrobe, "wardrobeSprite", "cape juvenile requires visible pixels from the palette"},
          {wardrobe, "wardrobeSprite", "sash juvenile requires visible pixels from the palette"}}},
        {"head item measured at the nightcap anchor without a head anchor",
         [](PetContentFiles& f) {
             // The offset moves the hat three columns to the left, beyond the hatchling's left
             // edge. The message speaks of the head anchor although the nightcap anchor stood in
             // for it. The juvenile has room, hence a single finding.
             f.wardrobe =
                 Json{{"version", 1}, {"items", Json::array({wardrobeItem("hat", "head", {-3, 0})})}};
         },
         {{pip, "spriteWardrobeBounds", "hat extends outside the hatchling body grid at its head anchor"}}},
        {"items leaving the grid below and right; a raincoat fits at the feet",
         [](PetContentFiles& f) {
             Json wide = wardrobeItem("cape", "back", {0, 0});
             // Four columns starting at the anchor's 13 reach column 16, and the last one of the
             // grid is 15.
             wide["hatchling"] = squareSprite(4);
             // The raincoat and the boots differ by one row in their offset: 1 still fits and 2
             // goes below the grid, for both bodies. They are marked as system clothing, otherwise
             // the body slot itself would be a finding.
             f.wardrobe = Json{{"version", 1},
                               {"items", Json::array({wide, wardrobeItem("raincoat", "body", {0, 1}, true),
                                                      wardrobeItem("boots", "body", {0, 2}, true)})}};
             hatchlingMotion(f)["backAnchor"] = {13, 3};
         },
         {{pip, "spriteWardrobeBounds", "cape extends outside the hatchling body grid at its back anchor"},
          {pip, "spriteWardrobeBounds", "boots extends outside the hatchling body grid at its body anchor"},
          {pip, "spriteWardrobeBounds", "boots extends outside the juvenile body grid at its body anchor"}}},
        {"offsets and anchors at the ends of the integers",
         [](PetContentFiles& f) {
             // Adding to such values overflows, which is undefined for signed integers in C++. A
             // sum that wrapped round could also turn negative and pass as lying inside the grid,
             // so the bounds have to be tested without it.
             const std::int64_t most = std::numeric_limits<std::int64_t>::max();
             const std::int64_t least = std::numeric_limits<std::int64_t>::min();
             f.wardrobe =
                 Json{{"version", 1}, {"items", Json::array({wardrobeItem("hat", "head", {most, least})})}};
             hatchlingMotion(f)["nightcapAnchor"] = {most, 0};
             // With a head anchor of its own the hat is measured from 0, so its offset is what
             // leaves the grid. The nightcap anchor is then at fault for the cap alone.
             hatchlingMotion(f)["headAnchor"] = {0, 0};
         },
         {{pip, "spriteWardrobeBounds", "hat extends outside the hatchling body grid at its head anchor"},
          {pip, "spriteNightcapAnchor",
           "hatchling nightcapAnchor must keep its 12x4 cap inside the body grid"},
          {pip, "spriteWardrobeBounds", "hat extends outside the juvenile body grid at its head anchor"}}},
        {"anchor outside the grid",
         [](PetContentFiles& f) {
             // A grid of 16 has the columns 0 to 15, so 16 is the first value outside.
             hatchlingMotion(f)["neckAnchor"] = {16, 8};
             // A list of one number is no point. It is reported with the same message, and the y
             // value that is not there must not be read.
             hatchlingMotion(f)["backAnchor"] = {3};
         },
         {{pip, "spriteWardrobeAnchor", "hatchling neckAnchor must be an [x, y] point inside the body grid"},
          {pip, "spriteWardrobeAnchor",
           "hatchling backAnchor must be an [x, y] point inside the body grid"}}},

        // ---- motion
        {"foot rows out of order",
         [](PetContentFiles& f) {
             // Both rows lie inside the body; the first end is simply greater than the last.
             hatchlingMotion(f)["footRows"] = {10, 8};
         },
         {{pip, "spriteFootRows",
           "hatchling footRows requires two ordered inclusive row endpoints inside its body"}}},
        {"foot rows without feet",
         [](PetContentFiles& f) {
             // In range and in order, but the rows also need visible pixels, and the top of this
             // body does not have them on both.
             hatchlingMotion(f)["footRows"] = {0, 1};
         },
         {{pip, "spriteFootRows",
           "hatchling footRows must contain visible foot pixels on every declared row"}}},
        {"empty foot rows also skip the body anchor",
         [](PetContentFiles& f) { hatchlingMotion(f)["footRows"] = Json::array(); },
         {{pip, "spriteFootRows",
           "hatchling footRows requires two ordered inclusive row endpoints inside its body"}}},
        {"hatchling cap wider than the grid",
         [](PetContentFiles& f) {
             // 5 + 12 = 17 columns, one more than the hatchling's 16.
             hatchlingMotion(f)["nightcapAnchor"] = {5, 0};
         },
         {{pip, "spriteNightcapAnchor",
           "hatchling nightcapAnchor must keep its 12x4 cap inside the body grid"}}},
        {"juvenile cap of ten columns: 11 leaves the grid",
         [](PetContentFiles& f) {
             // The juvenile has a wider grid and a narrower cap: 11 + 10 = 21 is past its 20
             // columns.
             f.pets.at("pip.json")["juvenileMotion"]["nightcapAnchor"] = {11, 0};
         },
         {{pip, "spriteNightcapAnchor",
           "juvenile nightcapAnchor must keep its 10x4 cap inside the body grid"}}},
        {"juvenile cap at 10 fits",
         [](PetContentFiles& f) {
             // The largest start that fits: 10 + 10 = 20. Together with the case above it fixes
             // the limit from both sides.
             f.pets.at("pip.json")["juvenileMotion"]["nightcapAnchor"] = {10, 0};
         },
         {}},
        {"brim above the head",
         [](PetContentFiles& f) {
             // With the cap anchored at row 2, a body drawn with 7 leaves the brim hanging in the
             // air. The next case uses 6 and passes, so the two mark the edge of the rule.
             f.pets.at("pip.json")["sprite"] = squareSprite(16, 7);
             hatchlingMotion(f)["nightcapAnchor"] = {4, 2};
         },
         {{pip, "spriteNightcapAnchor",
           "hatchling nightcap brim must sit at the body's head or existing headwear"}}},
        {"brim one row below the head's top passes",
         [](PetContentFiles& f) {
             f.pets.at("pip.json")["sprite"] = squareSprite(16, 6);
             hatchlingMotion(f)["nightcapAnchor"] = {4, 2};
         },
         {}},

        // ---- species
        {"no pets folder",
         [](PetContentFiles& f) {
             // Clearing the species would still leave an empty folder; the flag keeps the folder
             // itself from being made.
             f.pets.clear();
             f.petsFolder = false;
         },
         {{"pets", "petJSON", "Cannot read pets: ", true}}},
        {"only a text file",
         [](PetContentFiles& f) {
             // The folder can be read but holds no species, which is a different finding from a
             // folder that is missing. The text file is not counted.
             f.pets.clear();
             f.rawFiles["pets/notes.txt"] = "{}";
         },
         {{"pets", "petCount", "At least one pet is required"}}},
        {"file name in capitals",
         [](PetContentFiles& f) {
             // The comparison with the id respects case, so the outcome does not change with the
             // file system.
             f.pets = {{"Pip.json", validPet("pip", 1)}};
         },
         {{"pets/Pip.json", "petFilename", "Filename must equal the pet ID"}}},
        {"repeated order, reported on the second file",
         [](PetContentFiles& f) {
             // Files are checked by name, whatever order they are listed in here. a.json takes the
             // order 1 first, so b.json is the one that repeats it.
             f.pets = {{"b.json", validPet("b", 1)}, {"a.json", validPet("a", 1)}};
         },
         {{"pets/b.json", "petOrder", "Pet display orders must be unique"}}},
        {"repeated and empty ids",
         [](PetContentFiles& f) {
             // b.json repeats an id and therefore cannot match its own name either. The empty id
             // of c.json breaks both rules in the same way.
             f.pets = {
                 {"a.json", validPet("a", 1)}, {"b.json", validPet("a", 2)}, {"c.json", validPet("", 3)}};
         },
         {{"pets/b.json", "petID", "Pet IDs must be nonempty and unique"},
          {"pets/b.json", "petFilename", "Filename must equal the pet ID"},
          {"pets/c.json", "petID", "Pet IDs must be nonempty and unique"},
          {"pets/c.json", "petFilename", "Filename must equal the pet ID"}}},
        {"texts: a blank quirk, a long name, two quirks",
         [](PetContentFiles& f) {
             Json& pet = f.pets.at("pip.json");
             // 13 characters: the 12 letters are the limit, and the exclamation mark goes over it.
             pet["names"]["en"] = "Pipistrellus!";
             // One quirk is blank in English and there are two instead of three, so the list
             // breaks the translation rule and the count at once.
             pet["quirks"] = Json::array({bothLanguages("hums", "哼歌"), bothLanguages(" ", "打盹")});
         },
         {{pip, "petTranslation", "Pet names, egg names and quirks require nonempty zh-Hans and en"},
          {pip, "petNameLength", "Default pet names must be at most 12 characters"},
          {pip, "petQuirks", "Every pet requires at least three quirks"}}},
        {"hatchling with 15 rows",
         [](PetContentFiles& f) { f.pets.at("pip.json")["sprite"]["rows"].erase(15); },
         {{pip, "spriteRows", "pip hatchling must contain 16 rows of 16 characters"},
          {pip, "spriteFootRows",
           "hatchling footRows must contain visible foot pixels on every declared row"}}},
        {"hatchling with 15 rows declaring them",
         [](PetContentFiles& f) {
             Json& sprite = f.pets.at("pip.json")["sprite"];
             // Size and rows agree with each other here, but a hatchling has to be 16x16
             // regardless. The missing last row is also one that the foot rows rely on, which
             // brings the third finding.
             sprite["rows"].erase(15);
             sprite["size"] = {16, 15};
         },
         {{pip, "spriteSize", "pip hatchling must declare a 16x16 size"},
          {pip, "spriteRows", "pip hatchling must contain 16 rows of 16 characters"},
          {pip, "spriteFootRows",
           "hatchling footRows must contain visible foot pixels on every declared row"}}},
        {"first off-palette character only",
         [](PetContentFiles& f) {
             // 18 + 2 = 20 characters keep the width right, so no row finding mixes in. Two
             // unknown characters in one sprite give one finding.
             f.pets.at("pip.json")["juvenile"]["rows"][3] = std::string(18, 'k') + "zq";
         },
         {{pip, "spriteCharacter", "pip juvenile contains a character absent from the palette"}}},
        {"no accessories",
         [](PetContentFiles& f) { f.pets.at("pip.json")["accessories"] = Json::array(); },
         {{pip, "petAccessories", "Every pet requires a visible teen accessory layer"}}},
        {"accessory ids and pixels",
         [](PetContentFiles& f) {
             Json& accessories = f.pets.at("pip.json")["accessories"];
             // The second bow repeats the id and starts its pixels at row 20 of a grid that ends
             // at 19, so it is empty. Both are reported for it before the accessory with the blank
             // id.
             accessories.push_back({{"id", "bow"}, {"sprite", squareSprite(20, 20)}});
             accessories.push_back({{"id", " "}, {"sprite", squareSprite(20, 19)}});
         },
         {{pip, "petAccessoryID", "Accessory IDs must be nonempty and unique within a pet"},
          {pip, "petAccessories", "Accessory bow must contain visible pixels"},
          {pip, "petAccessoryID", "Accessory IDs must be nonempty and unique within a pet"}}},
        {"outfits: an unknown identity still gets the sprite rules",
         [](PetContentFiles& f) {
             // The findings come in the order of the keys, gourmet before wizard, although wizard
             // is written first. The 16x16 sprite of the unknown identity is still measured
             // against the 20x20 that outfits need.
             f.pets.at("pip.json")["outfits"] = {
                 {"wizard", {{"keepsAccessories", true}, {"sprite", squareSprite(16, 2)}}},
                 {"gourmet", {{"keepsAccessories", false}, {"sprite", squareSprite(20, 20)}}}};
         },
         {{pip, "petOutfit", "outfit gourmet must contain visible pixels"},
          {pip, "petOutfitID", "Unknown traveller identity: wizard"},
          {pip, "spriteSize", "outfit wizard must declare a 20x20 size"},
          {pip, "spriteRows", "outfit wizard must contain 20 rows of 20 characters"}}},
        {"recolouring of two characters and to a character off the palette",
         [](PetContentFiles& f) {
             // The first pair has a key of two characters and the second leads to a character off
             // the palette. The third is valid, so three pairs give two findings.
             f.pets.at("pip.json")["egg"]["recolor"] = {{"kk", "w"}, {"k", "z"}, {"w", "r"}};
         },
         {{pip, "petRecolor", "Egg recoloring must map single palette characters to palette characters"},
          {pip, "petRecolor", "Egg recoloring must map single palette characters to palette characters"}}},
        {"a species that does not decode is skipped, the next one is checked",
         [](PetContentFiles& f) {
             f.pets = {{"b.json", validPet("b", 1)}};
             // Comes before b.json by name. The finding on b.json shows that the check goes on
             // after a file it could not decode.
             f.rawFiles["pets/a.json"] = "{\"id\": ";
             f.pets.at("b.json")["quirks"] = Json::array();
         },
         {{"pets/a.json", "petJSON", "Cannot decode pet: ", true},
          {"pets/b.json", "petQuirks", "Every pet requires at least three quirks"}}},

        // ---- eggs and icons
        {"eggs missing and icons empty",
         [](PetContentFiles& f) {
             // No file is written for the eggs, while the icons file is there and can be read but
             // lists nothing. The first is a reading failure, the second a matter of the rules.
             f.eggs.reset();
             f.icons = Json::object();
         },
         {{"sprites/eggs.json", "spriteEggs", "Cannot read egg and placeholder sprites: ", true},
          {"sprites/icons.json", "spriteIcons", "At least one item icon is required"}}},
        {"egg and icon of the wrong grid",
         [](PetContentFiles& f) {
             (*f.eggs)["cracked"] = squareSprite(12);
             (*f.icons)["bell"] = squareSprite(16);
         },
         {{"sprites/eggs.json", "spriteSize", "cracked must declare a 16x16 size"},
          {"sprites/eggs.json", "spriteRows", "cracked must contain 16 rows of 16 characters"},
          {"sprites/icons.json", "spriteSize", "bell must declare a 12x12 size"},
          {"sprites/icons.json", "spriteRows", "bell must contain 12 rows of 12 characters"}}},
    };
    for (const Case& c : cases) {
        // A fresh valid description for each case, since breakIt changes it in place.
        PetContentFiles files;
        c.breakIt(files);
        expectFindings(validate(files).issues, c.expected, c.name);
    }
}

TEST(PetContentValidator, WithoutAPaletteNoCharacterIsOffThePalette) {
    PetContentFiles files;
    // Leaves the file out, which is not the same as an empty palette: there is nothing to compare
    // characters with.
    files.palette.reset();
    // These characters would be findings under a real palette. Reporting them here would bury the
    // one cause under a message for each sprite.
    files.pets.at("pip.json")["sprite"]["rows"][5] = std::string(16, 'z');
    files.pets.at("pip.json")["egg"]["recolor"] = {{"q", "z"}};
    files.icons.reset();
    const PetAssetValidation result = validate(files);
    expectFindings(result.issues,
                   {{palette, "spritePalette", "Cannot read the palette: ", true},
                    {"sprites/icons.json", "spriteIcons", "Cannot read item icon sprites: ", true}},
                   "no palette");
    // Both results stay empty when their file cannot be read, so a caller has to look at the
    // findings before using them.
    EXPECT_TRUE(result.symbols.empty());
    EXPECT_TRUE(result.icons.empty());
}

TEST(PetContentValidator, NeverThrowsOnFilesOfTheWrongKind) {
    const ContentDirectory directory;
    // A folder stands where the palette file is expected, so the path exists but cannot be read as
    // a file.
    directory.makeFolder("sprites/palette.json");
    // The count makes this three NUL bytes; a literal would end at the first one and write an
    // empty file.
    directory.write("wardrobe.json", std::string(3, '\0'));
    directory.write("sprites/icons.json", "[1, 2]");
    // The reverse case: a file stands where the folder of the species should be.
    directory.write("pets", "not a folder");
    // Declared outside because EXPECT_NO_THROW runs its statement in a block of its own, and the
    // result is needed after it.
    PetAssetValidation result;
    EXPECT_NO_THROW(result = ContentValidator::validatePetsWithAssets(directory.path()));
    std::vector<std::string> rules;
    for (const ContentIssue& issue : result.issues)
        rules.push_back(issue.rule);
    // One finding for each of the five places, in the order of the check. The eggs were not
    // written at all, so their finding is for a missing file.
    EXPECT_EQ(rules, (std::vector<std::string>{"spritePalette", "wardrobeJSON", "spriteEggs", "spriteIcons",
                                               "petJSON"}));
}

TEST(PetContentValidator, ShippedPetsHaveNoFinding) {
    const std::filesystem::path bundled = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const PetAssetValidation result = ContentValidator::validatePetsWithAssets(bundled);
    // The findings are printed on failure, so a mistake in the shipped content can be read from
    // the test output.
    EXPECT_TRUE(result.issues.empty()) << ContentValidationError(result.issues).what();
}

}  // namespace
}  // namespace roam
