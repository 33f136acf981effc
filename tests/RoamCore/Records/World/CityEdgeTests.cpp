#include "RoamCore/Records/World/CityEdge.hpp"

#include <array>

#include <gtest/gtest.h>

namespace roam {
namespace {

// Between Dongguan and Hong Kong, some 90 km apart, a pet is in the nearer city wherever it stands, and
// within reach of both in the middle of the way; between Dongguan and Shanghai the middle of the way is
// the open road.
TEST(CityEdge, APetIsInTheNearerCityWithinItsEdgeElseOnTheRoad) {
    const Coordinate dongguan{23.0215, 113.7505};
    const Coordinate hongKong{22.3069, 114.1831};
    const Coordinate shanghai{31.2184, 121.4346};
    struct Case {
        const char* where;
        Coordinate to;
        double fraction;  // of the way from Dongguan
        CityEdge::End nearer;
        bool inCity;
    };
    const std::array cases{
        Case{"in Dongguan", hongKong, 0, CityEdge::End::from, true},
        Case{"near both, nearer Dongguan", hongKong, 0.48, CityEdge::End::from, true},
        Case{"near both, nearer Hong Kong", hongKong, 0.52, CityEdge::End::to, true},
        Case{"leaving Dongguan for Shanghai", shanghai, 0.03, CityEdge::End::from, true},
        Case{"on the road to Shanghai", shanghai, 0.4, CityEdge::End::from, false},
        Case{"nearly in Shanghai", shanghai, 0.9, CityEdge::End::to, false},
    };
    for (const Case& c : cases) {
        const CityEdge::Standing standing =
            CityEdge::standing(dongguan, c.to, dongguan.greatCirclePoint(c.to, c.fraction));
        EXPECT_EQ(standing.nearer, c.nearer) << c.where;
        EXPECT_EQ(standing.inCity, c.inCity) << c.where;
    }
    // The edge itself is still the city.
    EXPECT_TRUE(
        CityEdge::standing(dongguan, shanghai,
                           dongguan.greatCirclePoint(shanghai, CityEdge::km / dongguan.distanceKm(shanghai)))
            .inCity);
}

}  // namespace
}  // namespace roam
