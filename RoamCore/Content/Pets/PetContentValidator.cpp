/*
 * Checks the pet files of a content directory and collects every problem as an issue, together
 * with the data it decoded on the way. One Run object goes through palette, wardrobe, eggs, icons
 * and species in that order. The palette supplies the characters that sprites may use, and the
 * wardrobe supplies the clothes that are tried on every species' body. A file that cannot be read
 * costs one issue and ends only its own check, and the remaining checks carry on. Decoded data is
 * returned even when there are issues, so a caller must look at the issue list before using it.
 */
#include "RoamCore/Content/Pets/PetContentValidator.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "RoamCore/Records/Pets/EggSprites.hpp"
#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Pets/PetDefinition.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::ContentValidator {

namespace {

// Paths relative to the content directory, which also label the findings. Only the palette is
// opened through its constant here; the readers of the other three take the directory itself.
constexpr std::string_view paletteFile = "sprites/palette.json";
constexpr std::string_view wardrobeFile = "wardrobe.json";
constexpr std::string_view eggsFile = "sprites/eggs.json";
constexpr std::string_view iconsFile = "sprites/icons.json";

// Side lengths of square grids, in pixels. Accessories and outfits are drawn on the juvenile grid,
// as the teen wears them over the juvenile body.
constexpr std::int64_t eggGrid = 16;
constexpr std::int64_t iconGrid = 12;
constexpr std::int64_t hatchlingGrid = 16;
constexpr std::int64_t juvenileGrid = 20;
// This limit and the next are also spelled out in the texts of their findings, so a new value has
// to be changed in both places.
constexpr std::size_t longestPetName = 12;
constexpr std::size_t fewestQuirks = 3;

using Point = std::vector<std::int64_t>;

std::string describeError(const std::exception& error) {
    return error.what();
}

// Both content languages present and each with something other than white space.
bool complete(const LocalizedText& texts) {
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = texts.find(language);
        if (found == texts.end() || text::trimmed(found->second).empty())
            return false;
    }
    return true;
}

bool isBlank(std::string_view value) {
    return text::trimmed(value).empty();
}

// Exactly "#" and six hexadecimal digits, counted in bytes.
bool isValidHexColor(const std::optional<std::string>& value) {
    // "#12ab3F" passes; "#fff" fails by its length and a null value fails at the first test,
    // before anything is dereferenced.
    if (!value || value->size() != 7 || (*value)[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (hexDigitValue((*value)[i]) < 0)
            return false;
    return true;
}

bool isIdentity(std::string_view key) {
    return enumFromText<TravellerIdentity>(key).has_value();
}

std::string formName(PetForm form) {
    return std::string(enumText(form));
}

// The width of the nightcap drawn on a grid: the wide cap belongs to the hatchling's 16 pixels.
std::int64_t nightcapWidth(std::int64_t grid) {
    return grid == 16 ? 12 : 10;
}

// The state of one run; nothing of it outlives the call.
class Run {
  public:
    explicit Run(const std::filesystem::path& directory) : directory_(directory) {}

    // The order matters. Later checks look characters up in the palette's symbols, and the species
    // check places each garment on each body, so wardrobe_ may move into the result only at the
    // end. The result is moved out as well, so a Run is good for one call.
    PetAssetValidation run() {
        checkPalette();
        checkWardrobe();
        checkEggs();
        checkIcons();
        checkSpecies();
        result_.wardrobe = std::move(wardrobe_);
        return std::move(result_);
    }

  private:
    // Findings are stored rather than thrown, so one run can list the problems of all files in the
    // order of the checks.
    void report(std::string_view file, std::string_view rule, std::string message) {
        result_.issues.push_back(ContentIssue{std::string(file), std::string(rule), std::move(message)});
    }

    // While the palette is unknown every character is accepted; otherwise one unreadable palette
    // would bring a finding for nearly every sprite.
    bool isSymbol(const std::string& character) const {
        return !symbolsKnown_ || result_.symbols.contains(character);
    }

    void checkPalette() {
        // The values are optional because the "." entry is null where the others hold a colour.
        std::map<std::string, std::optional<std::string>> entries;
        try {
            entries = decodeJsonText<std::map<std::string, std::optional<std::string>>>(
                readContentFile(directory_ / paletteFile));
        } catch (const std::exception& error) {
            report(paletteFile, "spritePalette", "Cannot read the palette: " + describeError(error));
            return;
        }
        // Set only after decoding succeeded, which switches the character checks on.
        symbolsKnown_ = true;
        // Symbols are gathered whatever their colour looks like. A bad colour is then reported
        // once, here, and not again as an unknown character in each sprite using it.
        for (const auto& [key, value] : entries)
            if (text::graphemeCount(key) == 1)
                result_.symbols.insert(key);
        if (!entries.contains("."))
            report(paletteFile, "spritePalette", "The palette requires a transparent '.' entry");
        // A key can earn two findings, one for its length and one for its colour.
        for (const auto& [key, value] : entries) {
            if (text::graphemeCount(key) != 1)
                report(paletteFile, "spritePalette", "Palette keys must contain one character: " + key);
            if (key == ".") {
                if (value)
                    report(paletteFile, "spritePalette", "The '.' palette entry must be null");
            } else if (!isValidHexColor(value)) {
                report(paletteFile, "spritePalette", "Palette colors must be nonnull #RRGGBB values: " + key);
            }
        }
    }

    // The shape of a wardrobe layer: [w, h] within the limit, h rows of w characters each.
    static bool layerShapeFits(const PixelSprite& layer, std::int64_t limit) {
        // The length is tested before the two elements are read. With a limit of 16, a size of
        // [12, 4] needs exactly 4 rows of 12 characters; unlike body sprites, a layer may be
        // smaller than the grid.
        if (layer.size.size() != 2)
            return false;
        const std::int64_t w = layer.size[0];
        const std::int64_t h = layer.size[1];
        if (w < 1 || w > limit || h < 1 || h > limit || static_cast<std::int64_t>(layer.rows.size()) != h)
            return false;
        for (const std::string& row : layer.rows)
            if (static_cast<std::int64_t>(text::graphemeCount(row)) != w)
                return false;
        return true;
    }

    bool layerPixelsDrawable(const PixelSprite& layer) const {
        // Both conditions must hold: each character is in the palette and at least one is not ".".
        // A layer without rows therefore fails too.
        bool visible = false;
        for (const std::string& row : layer.rows) {
            for (const std::string& pixel : PixelSprite::characters(row)) {
                if (pixel != ".")
                    visible = true;
                if (!isSymbol(pixel))
                    return false;
            }
        }
        return visible;
    }

    void checkWardrobe() {
        try {
            std::optional<WardrobeContent> content = WardrobeContent::load(directory_);
            // Having no wardrobe is allowed: no finding, and the species check then has no clothes
            // to place.
            if (!content)
                return;
            // The items stay in wardrobe_ even if the checks below object to them, so
            // validateMotion has to cope with malformed ones.
            wardrobe_ = std::move(content->items);
        } catch (const ContentValidationError& error) {
            // Copied issue by issue, so each keeps its own file and rule instead of being folded
            // into one decoding message.
            result_.issues.insert(result_.issues.end(), error.issues.begin(), error.issues.end());
            return;
        } catch (const std::exception& error) {
            report(wardrobeFile, "wardrobeJSON", "Cannot decode wardrobe: " + describeError(error));
            return;
        }
        std::set<std::string> ids;
        for (const WardrobeItem& item : wardrobe_) {
            if (item.slot == WardrobeSlot::body && !item.isSystem())
                report(wardrobeFile, "wardrobeSystemItem",
                       "The body slot is reserved for system clothing: " + item.id);
            // The blank test comes first, so blank ids are never entered in the set and each one
            // is reported.
            if (isBlank(item.id) || !ids.insert(item.id).second)
                report(wardrobeFile, "wardrobeID", "Wardrobe IDs must be nonempty and unique: " + item.id);
            if (!complete(item.names))
                report(wardrobeFile, "wardrobeTranslation",
                       item.id + " requires nonempty zh-Hans and en names");
            if (item.offset.size() != 2)
                report(wardrobeFile, "wardrobeOffset", item.id + " offset must be an [x, y] pair");
            for (const PetForm form : {PetForm::hatchling, PetForm::juvenile}) {
                // The limits equal the body grids that checkSpecies passes to validateMotion for
                // the same forms; the two must stay in step.
                const std::int64_t limit = form == PetForm::hatchling ? hatchlingGrid : juvenileGrid;
                const PixelSprite& layer = item.sprite(form);
                const std::string prefix = item.id + " " + formName(form);
                if (!layerShapeFits(layer, limit))
                    report(wardrobeFile, "wardrobeSprite",
                           prefix + " must have matching size and rows within a " + std::to_string(limit) +
                               "x" + std::to_string(limit) + " grid");
                if (!layerPixelsDrawable(layer))
                    report(wardrobeFile, "wardrobeSprite",
                           prefix + " requires visible pixels from the palette");
            }
        }
    }

    void checkEggs() {
        EggSprites eggs;
        try {
            eggs = EggSprites::read(directory_);
        } catch (const std::exception& error) {
            report(eggsFile, "spriteEggs",
                   "Cannot read egg and placeholder sprites: " + describeError(error));
            return;
        }
        validateSprite(eggs.base, eggGrid, eggsFile, "base");
        validateSprite(eggs.cracked, eggGrid, eggsFile, "cracked");
        validateSprite(eggs.placeholder, eggGrid, eggsFile, "placeholder");
        // Stored even if a sprite above was faulty. After a failed read the result keeps its
        // default eggs.
        result_.eggs = std::move(eggs);
    }

    void checkIcons() {
        try {
            result_.icons = ItemIcons::read(directory_);
        } catch (const std::exception& error) {
            report(iconsFile, "spriteIcons", "Cannot read item icon sprites: " + describeError(error));
            return;
        }
        if (result_.icons.empty())
            report(iconsFile, "spriteIcons", "At least one item icon is required");
        // The icon's key doubles as the sprite name in the findings.
        for (const auto& [name, icon] : result_.icons)
            validateSprite(icon, iconGrid, iconsFile, name);
    }

    void checkSpecies() {
        std::vector<std::filesystem::path> files;
        try {
            files = jsonFiles(directory_ / "pets");
        } catch (const std::exception& error) {
            report("pets", "petJSON", "Cannot read pets: " + describeError(error));
            return;
        }
        if (files.empty())
            report("pets", "petCount", "At least one pet is required");
        // Ids and display orders are compared across all species files, so both sets live outside
        // the loop.
        std::set<std::string> ids;
        std::set<std::int64_t> orders;
        for (const std::filesystem::path& path : files) {
            const std::string file = "pets/" + path.filename().string();
            PetDefinition pet;
            try {
                pet = readContentJson<PetDefinition>(path);
            } catch (const std::exception& error) {
                report(file, "petJSON", "Cannot decode pet: " + describeError(error));
                // A file that does not decode is left out entirely; its id and order are unknown
                // and cannot clash with another file's.
                continue;
            }
            // A reference into pet, so pet may be moved into the result only after the last use of
            // id.
            const std::string& id = pet.id.rawValue;
            if (id.empty() || !ids.insert(id).second)
                report(file, "petID", "Pet IDs must be nonempty and unique");
            // A species with the id "snail" must be in "snail.json".
            if (path.stem().string() != id)
                report(file, "petFilename", "Filename must equal the pet ID");
            // With unique orders the display sequence no longer depends on file names, which would
            // otherwise settle ties.
            if (!orders.insert(pet.order).second)
                report(file, "petOrder", "Pet display orders must be unique");
            // Collected in one flag, so a species gets a single translation finding however many
            // texts are incomplete.
            bool translated = complete(pet.names) && complete(pet.eggNames);
            for (const auto& quirk : pet.quirks)
                translated = translated && complete(quirk);
            if (!translated)
                report(file, "petTranslation",
                       "Pet names, egg names and quirks require nonempty zh-Hans and en");
            for (const auto& [language, name] : pet.names) {
                // Counted in characters as a reader sees them, not bytes: twelve Chinese
                // characters pass although they take 36 bytes in UTF-8.
                if (text::graphemeCount(name) > longestPetName) {
                    report(file, "petNameLength", "Default pet names must be at most 12 characters");
                    break;
                }
            }
            if (pet.quirks.size() < fewestQuirks)
                report(file, "petQuirks", "Every pet requires at least three quirks");
            validateSprite(pet.sprite, hatchlingGrid, file, id + " hatchling");
            validateSprite(pet.juvenile, juvenileGrid, file, id + " juvenile");
            validateMotion(pet.hatchlingMotion, pet.sprite, hatchlingGrid, file, PetForm::hatchling);
            validateMotion(pet.juvenileMotion, pet.juvenile, juvenileGrid, file, PetForm::juvenile);
            checkLayers(pet, file);
            checkRecolor(pet.egg, file);
            // Kept whether or not the checks found anything.
            result_.pets.push_back(std::move(pet));
        }
    }

    void checkLayers(const PetDefinition& pet, const std::string& file) {
        if (pet.accessories.empty())
            report(file, "petAccessories", "Every pet requires a visible teen accessory layer");
        std::set<std::string> accessoryIDs;
        for (const PetDefinition::Accessory& accessory : pet.accessories) {
            if (isBlank(accessory.id) || !accessoryIDs.insert(accessory.id).second)
                report(file, "petAccessoryID", "Accessory IDs must be nonempty and unique within a pet");
            // Must fill the whole 20x20 grid, because a species' own layers carry no offset here;
            // wardrobe items are smaller and get placed by anchor and offset.
            validateSprite(accessory.sprite, juvenileGrid, file, "accessory " + accessory.id);
            // A fully transparent sprite can satisfy size, rows and palette and still draw
            // nothing, hence the separate test.
            if (!accessory.sprite.hasVisiblePixel())
                report(file, "petAccessories", "Accessory " + accessory.id + " must contain visible pixels");
        }
        // Outfits are optional, while at least one accessory is demanded above.
        if (!pet.outfits)
            return;
        for (const auto& [key, outfit] : *pet.outfits) {
            // The catalog looks outfits up by the text of an identity, so one stored under another
            // key would never be found.
            if (!isIdentity(key))
                report(file, "petOutfitID", "Unknown traveller identity: " + key);
            validateSprite(outfit.sprite, juvenileGrid, file, "outfit " + key);
            if (!outfit.sprite.hasVisiblePixel())
                report(file, "petOutfit", "outfit " + key + " must contain visible pixels");
        }
    }

    void checkRecolor(const PetDefinition::Egg& egg, const std::string& file) {
        for (const auto& [source, target] : egg.recolor) {
            // Both sides must be a single character. Without a readable palette this length test
            // is all that remains, as isSymbol then accepts everything.
            const bool single = text::graphemeCount(source) == 1 && text::graphemeCount(target) == 1;
            if (!single || !isSymbol(source) || !isSymbol(target))
                report(file, "petRecolor",
                       "Egg recoloring must map single palette characters to palette characters");
        }
    }

    // Size, rows and characters are tested independently, so one sprite can bring up to three
    // findings. The declared size and the actual rows are compared with d separately because
    // either may be wrong alone.
    void validateSprite(const PixelSprite& sprite, std::int64_t d, std::string_view file,
                        const std::string& name) {
        const std::string side = std::to_string(d);
        if (sprite.size != Point{d, d})
            report(file, "spriteSize", name + " must declare a " + side + "x" + side + " size");
        bool rowsFit = static_cast<std::int64_t>(sprite.rows.size()) == d;
        for (const std::string& row : sprite.rows)
            rowsFit = rowsFit && static_cast<std::int64_t>(text::graphemeCount(row)) == d;
        if (!rowsFit)
            report(file, "spriteRows", name + " must contain " + side + " rows of " + side + " characters");
        if (!symbolsKnown_)
            return;
        for (const std::string& row : sprite.rows) {
            for (const std::string& pixel : PixelSprite::characters(row)) {
                if (!result_.symbols.contains(pixel)) {
                    report(file, "spriteCharacter", name + " contains a character absent from the palette");
                    // Stops at the first unknown character; a wrong sprite would otherwise report
                    // once per pixel.
                    return;
                }
            }
        }
    }

    // True when the sprite row exists and holds a pixel other than "." in the columns [from, to).
    static bool rowHasVisiblePixel(const PixelSprite& sprite, std::int64_t row, std::int64_t from = 0,
                                   std::int64_t to = INT64_MAX) {
        // Callers pass rows that fit the grid, but a faulty sprite may have fewer rows than that;
        // a missing row counts as empty.
        if (row < 0 || row >= static_cast<std::int64_t>(sprite.rows.size()))
            return false;
        const std::vector<std::string> pixels =
            PixelSprite::characters(sprite.rows[static_cast<std::size_t>(row)]);
        // The range is clipped to the row's real length, which makes the default upper bound
        // harmless. From 2 to 14 on a row of 16 looks at columns 2 through 13.
        for (std::int64_t x = std::max<std::int64_t>(from, 0);
             x < std::min<std::int64_t>(to, static_cast<std::int64_t>(pixels.size())); ++x)
            if (pixels[static_cast<std::size_t>(x)] != ".")
                return true;
        return false;
    }

    void validateMotion(const SpriteMotion& motion, const PixelSprite& sprite, std::int64_t d,
                        const std::string& file, PetForm form) {
        const std::string name = formName(form);
        const Point& feet = motion.footRows;
        // The length test guards the indexing after it. On a grid of 16, [14, 15] is accepted,
        // [15, 14] is out of order and [15, 16] leaves the body, since both ends are inclusive.
        if (feet.size() != 2 || feet[0] < 0 || feet[0] > feet[1] || feet[1] >= d) {
            report(file, "spriteFootRows",
                   name + " footRows requires two ordered inclusive row endpoints inside its body");
        } else {
            for (std::int64_t row = feet[0]; row <= feet[1]; ++row) {
                if (!rowHasVisiblePixel(sprite, row)) {
                    report(file, "spriteFootRows",
                           name + " footRows must contain visible foot pixels on every declared row");
                    // One empty foot row is enough for the finding; further ones would repeat it.
                    break;
                }
            }
        }

        for (const WardrobeSlot slot : allWardrobeSlots) {
            // A slot for which the motion gives no anchor is skipped without a finding.
            const std::optional<Point> anchor = motion.anchor(slot, d);
            if (!anchor)
                continue;
            const std::string slotName(enumText(slot));
            const Point& at = *anchor;
            if (at.size() != 2 || at[0] < 0 || at[0] >= d || at[1] < 0 || at[1] >= d) {
                report(file, "spriteWardrobeAnchor",
                       name + " " + slotName + "Anchor must be an [x, y] point inside the body grid");
                // Without a usable anchor no garment of this slot can be placed, so the bounds
                // test is skipped for it.
                continue;
            }
            for (const WardrobeItem& item : wardrobe_) {
                const PixelSprite& layer = item.sprite(form);
                // Items with a malformed offset or size were already reported by checkWardrobe;
                // repeating that for every species would bury the other findings.
                if (item.slot != slot || item.offset.size() != 2 || layer.size.size() != 2)
                    continue;
                const std::int64_t w = layer.size[0];
                const std::int64_t h = layer.size[1];
                if (w < 1 || w > d || h < 1 || h > d)
                    continue;
                // An offset longer than the grid leaves it whatever the anchor; tested first so that the
                // sums below cannot overflow.
                const std::int64_t ox = item.offset[0];
                const std::int64_t oy = item.offset[1];
                const bool far = ox < -d || ox > d || oy < -d || oy > d;
                // The right and bottom sums are one past the last pixel, so they may equal d. On a
                // grid of 16 with the anchor at [4, 2], a 12x4 layer offset by [-1, -2] covers
                // columns 3 to 14 and rows 0 to 3 and fits; an offset of -3 downwards would start
                // at row -1 and be reported.
                if (far || at[0] + ox < 0 || at[0] + ox + w > d || at[1] + oy < 0 || at[1] + oy + h > d)
                    report(file, "spriteWardrobeBounds",
                           item.id + " extends outside the " + name + " body grid at its " + slotName +
                               " anchor");
            }
        }

        const std::int64_t k = nightcapWidth(d);
        const Point& cap = motion.nightcapAnchor;
        const std::string capMessage =
            name + " nightcapAnchor must keep its " + std::to_string(k) + "x4 cap inside the body grid";
        // On the 16 grid the cap is 12 wide, so its left edge may be 0 to 4 and its top 0 to 12.
        // On the 20 grid it is 10 wide, giving 0 to 10 and 0 to 16.
        if (cap.size() != 2 || cap[0] < 0 || cap[1] < 0 || cap[0] > d - k || cap[1] > d - 4) {
            report(file, "spriteNightcapAnchor", capMessage);
            // The head test below indexes the anchor, so it must not run with a malformed one.
            return;
        }
        // Finds the highest visible pixel within the columns the cap covers; ears or horns beside
        // the cap do not count.
        std::optional<std::int64_t> top;
        for (std::int64_t row = 0; row < static_cast<std::int64_t>(sprite.rows.size()) && !top; ++row)
            if (rowHasVisiblePixel(sprite, row, cap[0], cap[0] + k))
                top = row;
        // A cap at [2, 3] on the 16 grid covers columns 2 to 13 and rows 3 to 6. The highest pixel
        // there may lie in rows 3 to 7: at row 2 the head would stick out above the cap, at row 8
        // a gap would show beneath it. No pixel at all under the cap fails as well.
        if (!top || *top < cap[1] || *top > cap[1] + 4)
            report(file, "spriteNightcapAnchor",
                   name + " nightcap brim must sit at the body's head or existing headwear");
    }

    std::filesystem::path directory_;
    PetAssetValidation result_;
    // False until the palette has been decoded; isSymbol and validateSprite then skip their
    // character tests.
    bool symbolsKnown_ = false;
    // Filled by checkWardrobe, read by validateMotion for each species, and handed to the result
    // by run().
    std::vector<WardrobeItem> wardrobe_;
};

}  // namespace

PetAssetValidation validatePetsWithAssets(const std::filesystem::path& directory) {
    try {
        return Run(directory).run();
    } catch (const std::exception& error) {
        // Reached only when memory runs out or a file system call throws where none is expected:
        // still a finding, never an escape.
        PetAssetValidation failed;
        // Whatever the run had gathered is gone with it, so this single issue is what tells the
        // caller that the otherwise default result must not be used.
        failed.issues.push_back(ContentIssue{"pets", "petJSON", "Cannot read pets: " + describeError(error)});
        return failed;
    }
}

}  // namespace roam::ContentValidator
