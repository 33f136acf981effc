/*
 * Builds small journeys by hand and checks the three answers a Footprints object gives about them:
 * the city visited most, the one farthest from home and the one with the most memories. The
 * fixture pairs a five-city catalogue with a journey whose home is shanghai. The tests fill in a
 * route, letters or care records, construct Footprints for a given moment and read its public
 * fields. After a change to the records a new object is built.
 */
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Care/Footprints.hpp"

#include <gtest/gtest.h>

namespace roam {
namespace {

City city(std::string id, double lat, double lon) {
    City c = City::placeholder(id);
    c.status = "active";
    c.lat = lat;
    c.lon = lon;
    c.names = {{"en", id}};
    return c;
}

// north and south lie on shanghai's longitude, ten degrees of latitude either side (31.23 + 10 =
// 41.23, 31.23 - 10 = 21.23), so their distances from home tie. Moving shanghai means moving both.
CityCatalog makeCatalog() {
    CityContent cities;
    cities.cities = {city("shanghai", 31.23, 121.47), city("paris", 48.86, 2.35), city("rome", 41.9, 12.5),
                     city("north", 41.23, 121.47), city("south", 21.23, 121.47)};
    return CityCatalog::build(std::move(cities), CityCatalog::Modules{});
}

struct Fixture {
    CityCatalog catalog = makeCatalog();
    JourneyState journey;
    CareState care;

    Fixture() {
        journey.homeCityId = "shanghai";
        journey.homeCoordinate = Coordinate{31.23, 121.47};
    }

    void letter(std::int64_t id, std::string cityId, double deliverAt = 0,
                Letter::Kind kind = Letter::Kind::daily) {
        Letter l;
        l.id = id;
        l.kind = kind;
        l.cityId = std::move(cityId);
        l.deliverAt = Instant{deliverAt};
        journey.letters.push_back(l);
    }
};

TEST(Footprints, AnEmptyRouteLeavesHomeWithNoVisitsAndNothingFar) {
    Fixture f;
    const Footprints footprints(f.journey, nullptr, f.catalog, Instant{0});
    EXPECT_EQ(footprints.mostVisited, (Footprints::Count{"shanghai", 0}));
    EXPECT_FALSE(footprints.farthest.has_value());
    EXPECT_FALSE(footprints.mostMemorable.has_value()) << "no care record";
}

TEST(Footprints, TiesGoToTheLaterVisitAndTheLaterCityAtEqualDistance) {
    Fixture f;
    f.journey.route = {"paris", "rome", "PARIS", "rome", "north", "south", "atlantis", "shanghai"};
    // The second rome comes after "PARIS", so rome wins with 2 even when both spellings count as
    // one city. atlantis is not in the catalogue, so it has no coordinates to measure.
    const Footprints footprints(f.journey, &f.care, f.catalog, Instant{0});
    EXPECT_EQ(footprints.mostVisited, (Footprints::Count{"rome", 2}));
    ASSERT_TRUE(footprints.farthest.has_value());
    EXPECT_EQ(footprints.farthest->cityId, "paris");

    Fixture near;
    near.journey.route = {"north", "south", "shanghai"};  // north and south are equally far
    const Footprints nearby(near.journey, &near.care, near.catalog, Instant{0});
    ASSERT_TRUE(nearby.farthest.has_value());
    EXPECT_EQ(nearby.farthest->cityId, "south");
}

TEST(Footprints, OnlyDeliveredMemoriesOfRealLettersCount) {
    Fixture f;
    f.letter(1, "paris");
    f.letter(2, "rome");
    f.letter(3, "rome", 500);  // delivered only later
    f.letter(4, "rome", 0, Letter::Kind::memory);
    f.letter(5, "paris");
    using Kind = CareState::SpecialDay::Kind;
    // At moment 100, letter 1 gives paris one and letter 2's fulfilment gives rome one. Letter 3
    // arrives only at 500, "other" is not a counted kind, and letter 4 is itself of kind memory.
    f.care.memories = {CareState::Memory{"reply", "2025-03-01", 1, std::nullopt},
                       CareState::Memory{"fulfilled", "2025-03-02", 2, std::nullopt},
                       CareState::Memory{"reply", "2025-03-09", 3, std::nullopt},
                       CareState::Memory{"other", "2025-03-09", 2, std::nullopt},
                       CareState::Memory{"reply", "2025-03-09", 4, std::nullopt}};
    // Only the hatching day adds to rome. The anniversary names the same letter but does not
    // count, and the friend's day names no letter.
    f.care.specialDays = {CareState::SpecialDay{Kind::anniversary, "2025-03-10", 2},
                          CareState::SpecialDay{Kind::friendMet, "2025-03-10", std::nullopt},
                          CareState::SpecialDay{Kind::hatched, "2025-03-02", 2}};
    Footprints footprints(f.journey, &f.care, f.catalog, Instant{100});
    // rome: two (the fulfilment and the hatching day), paris: one.
    EXPECT_EQ(footprints.mostMemorable, (Footprints::Count{"rome", 2}));

    // Paris and rome now have two each, both last dated 2025-03-02, so letter 5 beats letter 2.
    f.care.memories.push_back(CareState::Memory{"reply", "2025-03-02", 5, std::nullopt});
    footprints = Footprints(f.journey, &f.care, f.catalog, Instant{100});
    EXPECT_EQ(footprints.mostMemorable, (Footprints::Count{"paris", 2}))
        << "equal dates: the higher letter id";
}

}  // namespace
}  // namespace roam
