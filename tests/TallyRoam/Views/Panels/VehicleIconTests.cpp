#include <gtest/gtest.h>

#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A catalog whose one vehicle has a block of `height` coloured rows, 9 wide, inside a margin.
CityCatalog withBlock(const std::string& id, int height, char ink) {
    const CityCatalog& shipped = shippedCatalog();
    RideVehicle vehicle = shipped.vehicles().all().front();
    vehicle.id = id;
    PixelSprite sprite;
    sprite.size = {12, height + 2};
    sprite.rows.push_back(std::string(12, '.'));
    for (int row = 0; row < height; ++row)
        sprite.rows.push_back(".." + std::string(9, ink) + ".");
    sprite.rows.push_back(std::string(12, '.'));
    return shipped.withVehicles(VehicleRoster({vehicle}, {{id, sprite}}, {}));
}

// A character the pets' palette colours, as the shipped vehicle sprites use it.
char ink() {
    for (const auto& [id, sprite] : shippedCatalog().vehicles().sprites())
        for (const std::string& row : sprite.rows)
            for (const char c : row)
                if (c != '.' && c != ' ')
                    return c;
    return 'k';
}

TEST(VehicleIcon, ACropOfTheColouredPixelsHalvedOnlyWhenTallerThanFourteen) {
    struct Case {
        int height;
        QSize icon;
    };
    for (const Case& c : {Case{14, {9, 14}}, Case{15, {5, 8}}, Case{3, {9, 3}}}) {
        SCOPED_TRACE(c.height);
        const std::string id = "block-" + std::to_string(c.height);
        const QImage icon = VehicleIcon::image(id, withBlock(id, c.height, ink()));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), c.icon);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 255) << "the box starts at the first coloured pixel";
    }
}

TEST(VehicleIcon, TheIconIsKeptUntilTheRosterGivesTheVehicleANewSprite) {
    const CityCatalog first = withBlock("kept-ferry", 6, ink());
    const QImage once = VehicleIcon::image("kept-ferry", first);
    const std::size_t count = VehicleIcon::cached();
    EXPECT_EQ(VehicleIcon::image("kept-ferry", first).cacheKey(), once.cacheKey());
    const QImage taller = VehicleIcon::image("kept-ferry", withBlock("kept-ferry", 20, ink()));
    EXPECT_NE(taller.cacheKey(), once.cacheKey());
    EXPECT_EQ(taller.height(), 10);
    EXPECT_EQ(VehicleIcon::cached(), count) << "replaced, not added";

    // No sprite, or none of its pixels coloured: no icon, nothing kept.
    EXPECT_TRUE(VehicleIcon::image("no-such-vehicle", first).isNull());
    EXPECT_TRUE(VehicleIcon::image("blank", withBlock("blank", 4, '.')).isNull());
    EXPECT_EQ(VehicleIcon::cached(), count);
}

}  // namespace
}  // namespace roam::app
