// The catalog's rides and transit-mail modules: the vehicle roster (checked with the palette), the
// route stamps and the transit companions.

#include <gtest/gtest.h>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// A copy of the shipped content that a test may break.
class ShippedCopy : public test::ContentDirectory {
  public:
    // The recursive option brings in subfolders such as world and sprites. With overwrite_existing
    // a file already in the fixture's folder is replaced, where the copy would otherwise throw.
    ShippedCopy() {
        fs::copy(kContent, path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
};

TEST(CityCatalogRides, ShippedContentFillsTheModules) {
    const CityCatalog catalog = CityCatalog::load(kContent);
    EXPECT_FALSE(catalog.vehicles().all().empty());
    EXPECT_FALSE(catalog.vehicles().sprites().empty());
    // These two are ASSERTs because the last check dereferences the companions, which is only
    // valid when the module is present.
    ASSERT_TRUE(catalog.routeStamps().has_value());
    ASSERT_TRUE(catalog.transitCompanions().has_value());
    EXPECT_FALSE(catalog.transitCompanions()->lines.empty());
}

// A missing file is no error at load: the roster compares equal to the empty one and the two
// optional modules hold no value. The vehicle sprites stay in place here, and the roster must
// still come out empty.
TEST(CityCatalogRides, MissingFilesSwitchTheModulesOff) {
    ShippedCopy copy;
    fs::remove(copy.path() / "world/vehicles.json");
    fs::remove(copy.path() / "route-stamps.json");
    fs::remove(copy.path() / "transit-companions.json");
    const CityCatalog catalog = CityCatalog::load(copy.path());
    EXPECT_EQ(catalog.vehicles(), VehicleRoster::empty());
    EXPECT_EQ(catalog.routeStamps(), std::nullopt);
    EXPECT_EQ(catalog.transitCompanions(), std::nullopt);
}

// One sprite is taken away and another is spoiled, and a single exception must report both, in the
// order of the sprite keys. A load that stopped at the first problem would fail the size check.
TEST(CityCatalogRides, ABrokenRosterFailsTheLoadWithEveryIssue) {
    ShippedCopy copy;
    Json sprites = parseJson(readContentFile(copy.path() / "sprites/vehicles.json"));
    ASSERT_GE(sprites.size(), 2u);
    // Both keys are copied into strings before the erase, which invalidates the iterator to the
    // erased entry.
    const std::string first = sprites.begin().key();
    const std::string second = std::next(sprites.begin()).key();
    sprites.erase(first);
    sprites[second]["rows"][0] = std::string(20, '#');  // not a palette character
    copy.write("sprites/vehicles.json", dumpJson(sprites));
    try {
        CityCatalog::load(copy.path());
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "the load accepted sprites that break the roster rules";
    } catch (const ContentValidationError& error) {
        ASSERT_EQ(error.issues.size(), 2u);
        EXPECT_EQ(error.issues[0].rule, "vehicleSprite");
        EXPECT_EQ(error.issues[0].file, "sprites/vehicles.json");
        // Calling rfind with position 0 can only match at the start, so a result of 0 means the
        // message begins with the sprite's id.
        EXPECT_EQ(error.issues[0].message.rfind(first + ": ", 0), 0u) << error.issues[0].message;
        EXPECT_EQ(error.issues[1].message.rfind(second + ": ", 0), 0u) << error.issues[1].message;
    }
}

// A named ride may point to a city that does not exist and the catalog still loads, so a load that
// succeeds does not prove that the destinations are usable.
TEST(CityCatalogRides, NamedRidesNeedNoActiveCityAtLoad) {
    ShippedCopy copy;
    Json roster = parseJson(readContentFile(copy.path() / "world/vehicles.json"));
    bool changed = false;
    for (Json& vehicle : roster["vehicles"])
        if (vehicle["tier"] == "named") {
            vehicle["destinationCityId"] = "not-a-city";
            changed = true;
        }
    // Without a named ride nothing was altered, and the check below would pass without testing
    // anything.
    if (!changed)
        GTEST_SKIP() << "the shipped roster has no named ride";
    copy.write("world/vehicles.json", dumpJson(roster));
    EXPECT_NO_THROW(CityCatalog::load(copy.path()));
}

// Each broken file is removed before the next one is written. If the bad stamps stayed, they could
// raise the ContentValidationError expected of the roster at the end and hide a roster that was
// wrongly accepted. Removal is enough because a missing file only switches its module off.
TEST(CityCatalogRides, TransitMailContentErrorsFailTheLoad) {
    ShippedCopy copy;
    copy.write("route-stamps.json", R"({"version": 1, "stamps": []})");
    EXPECT_THROW(CityCatalog::load(copy.path()), ContentValidationError);
    fs::remove(copy.path() / "route-stamps.json");
    copy.write("transit-companions.json", R"({"version": 1})");
    // The exception type differs here: a file with nothing but its version fails while being
    // decoded, whereas the empty stamp list is decoded and then rejected as content.
    EXPECT_THROW(CityCatalog::load(copy.path()), DecodingError);
    fs::remove(copy.path() / "transit-companions.json");
    copy.write("world/vehicles.json", R"({"version": 2, "vehicles": []})");
    EXPECT_THROW(CityCatalog::load(copy.path()), ContentValidationError);
}

TEST(CityCatalogRides, HubUpdateMergesIntoTheCatalogRoster) {
    const CityCatalog catalog = CityCatalog::load(kContent);
    ASSERT_FALSE(catalog.vehicles().all().empty());
    const std::set<std::string> symbols = PetPalette::read(kContent).spriteSymbols();
    // Copying a shipped vehicle gives a newcomer whose other fields are already valid, so only the
    // id has to change.
    RideVehicle newcomer = catalog.vehicles().all().front();
    newcomer.id = "hub-newcomer";
    // A named newcomer is pointed at a city known to be active, so the merge does not depend on
    // the copied ride's own destination.
    if (newcomer.tier == RideVehicle::Tier::named)
        newcomer.destinationCityId = catalog.active().front().id;
    Json body;
    JsonObjectWriter w(body);
    w.put("version", 1);
    w.put("vehicles", std::vector<RideVehicle>{newcomer});
    // The newcomer borrows the first vehicle's sprite under its own id. The dereference relies on
    // that vehicle having a sprite.
    w.put("sprites", std::map<std::string, PixelSprite>{
                         {"hub-newcomer", *catalog.vehicles().sprite(catalog.vehicles().all().front().id)}});
    // The last vehicle is disabled in the same update. With N vehicles shipped, the result is N +
    // 1 - 1 = N, and the disabled one must turn up among the retired instead of vanishing.
    w.put("disabledIds", std::vector<std::string>{catalog.vehicles().all().back().id});
    const VehicleRoster merged = VehicleRoster::updated(dumpJson(body), catalog, symbols);
    EXPECT_EQ(merged.all().size(), catalog.vehicles().all().size());  // one in, one retired
    EXPECT_NE(merged.vehicle("hub-newcomer"), nullptr);
    EXPECT_EQ(merged.retired().size(), 1u);
}

}  // namespace
}  // namespace roam
