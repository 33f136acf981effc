// The rides content the application ships must load through the same readers and rules as any
// content directory, with no finding.

#include <gtest/gtest.h>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/RouteStampContent.hpp"
#include "RoamCore/Records/Letters/TransitCompanionContent.hpp"
#include "RoamCore/Records/Pets/ItemIcons.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/Rides/DriverStories.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const std::filesystem::path kContent = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// Joins the findings one to a line, so a failed check prints all of them and not just the fact
// that the list was not empty.
std::string describeAll(const std::vector<ContentIssue>& issues) {
    std::string out;
    for (const ContentIssue& issue : issues)
        out += describe(issue) + "\n";
    return out;
}

TEST(ShippedRidesContent, RosterValidatesWithNoFinding) {
    const CityCatalog catalog = CityCatalog::load(kContent);
    std::set<std::string> active;
    for (const City& city : catalog.active())
        active.insert(city.id);
    // The palette decides which characters a sprite row may use, so the vehicle sprites are judged
    // against the shipped colours.
    const std::set<std::string> symbols = PetPalette::read(kContent).spriteSymbols();

    std::set<std::string> countries;
    // Only the codes are kept, since the roster rules compare a vehicle's country lists with codes
    // and have no use for the names.
    for (const auto& [code, names] : ContentValidator::readCountries(kContent))
        countries.insert(code);

    // This pass gets the active cities and the country table, so named destinations and country
    // codes are checked too. The call to issues below gets neither and covers the roster as read.
    const std::vector<ContentIssue> issues = VehicleRoster::validate(kContent, active, symbols, countries);
    EXPECT_TRUE(issues.empty()) << describeAll(issues);

    const VehicleRoster roster = VehicleRoster::read(kContent);
    EXPECT_FALSE(roster.all().empty());
    EXPECT_TRUE(roster.issues(std::nullopt, symbols).empty());
    // Every vehicle has a story pool and a crew line for any seed and sky.
    for (const RideVehicle& v : roster.all()) {
        EXPECT_FALSE(DriverStories::stories(v).empty()) << v.id;
        EXPECT_NE(roster.crewLine(v.id, 7, std::nullopt), nullptr) << v.id;
    }
}

TEST(ShippedRidesContent, PaletteAndIconsRead) {
    const PetPalette palette = PetPalette::read(kContent);
    EXPECT_FALSE(palette.colors.empty());
    // The "." symbol has no colour. It stands for an empty pixel, which is why a sprite made of
    // nothing else counts as blank.
    EXPECT_EQ(palette.color("."), std::nullopt);
    EXPECT_FALSE(ItemIcons::read(kContent).empty());
}

TEST(ShippedRidesContent, TransitCompanionsAndRouteStampsLoad) {
    // Catching the validation error puts its message in the test result, which says more than an
    // escaped exception would.
    try {
        const auto companions = TransitCompanionContent::load(kContent);
        // Loading yields an optional, so its presence is asserted before the arrow operator is
        // used on it.
        ASSERT_TRUE(companions.has_value());
        EXPECT_FALSE(companions->lines.empty());
        const auto stamps = RouteStampContent::load(kContent);
        ASSERT_TRUE(stamps.has_value());
        EXPECT_GE(stamps->stamps.size(), 8u);
    } catch (const ContentValidationError& error) {
        FAIL() << error.what();
    }
}

}  // namespace
}  // namespace roam
