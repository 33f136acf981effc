/*
 * Checks which pool of driver stories a vehicle gets, and which story of that pool is told on a
 * ticket or in a letter. DriverStories::stories picks the pool from the vehicle's tier, mode,
 * type, crew role and terrain. DriverStories::story then picks one entry from a state made of the
 * seed and the vehicle's id, moved on by the count of letters sent when one is passed. The letter
 * and pick tests use a named coach, so they rest on the namedCoach size that the first test pins.
 */
#include "RoamCore/Records/Rides/DriverStories.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

using Tier = RideVehicle::Tier;
using Mode = JourneySegment::Mode;
using Role = RideVehicle::Crew::Role;
namespace Texts = DriverStoryTexts;

// The type also goes into the id, which story hashes into its start state. The defaults make a
// rider on land with no mode, so a case that passes only a tier and a type tests the type match or
// the fall through to the land pool.
RideVehicle vehicle(Tier tier, const std::string& type, std::optional<Mode> mode = std::nullopt,
                    TransitTerrain terrain = TransitTerrain::land, Role role = Role::rider) {
    RideVehicle v = test::validVehicle("v-" + type, tier);
    v.type = type;
    v.mode = mode;
    v.terrain = terrain;
    v.crew.role = role;
    return v;
}

TEST(DriverStories, PoolsHoldTheirStoriesInOrder) {
    const std::array<std::size_t, 15> sizes{
        Texts::namedCoach.size(), Texts::flight.size(), Texts::ferry.size(),        Texts::nightTrain.size(),
        Texts::tram.size(),       Texts::taxi.size(),   Texts::mail.size(),         Texts::snow.size(),
        Texts::desert.size(),     Texts::geese.size(),  Texts::seaCreatures.size(), Texts::train.size(),
        Texts::water.size(),      Texts::air.size(),    Texts::land.size()};
    // The order here must match the array above. A pick is a draw modulo the pool size, so adding
    // or removing a story changes what existing seeds tell.
    EXPECT_EQ(sizes, (std::array<std::size_t, 15>{5, 7, 6, 5, 5, 5, 5, 5, 5, 5, 5, 6, 5, 5, 6}));
    std::size_t total = 0;
    for (std::size_t size : sizes)
        total += size;
    EXPECT_EQ(total, 80u);
    EXPECT_EQ(Texts::namedCoach[0].zh,
              "有人照着车身上的画，给我画了一张小画。画到驾驶座时，他叫我别动，仔细添了两撇眉毛。");
    EXPECT_EQ(
        Texts::namedCoach[0].en,
        "A boy copied the picture on the side of my coach. At the driver’s seat he asked me to hold still "
        "while he added my eyebrows.");
    EXPECT_EQ(Texts::land[0].en.substr(0, 38), "The flatbread at the crossroads was ho");
}

TEST(DriverStories, PoolChoiceFollowsTheRulesInOrder) {
    struct Case {
        const char* what;
        RideVehicle vehicle;
        std::span<const DriverStoryText> pool;
    };
    // Several cases fit more than one rule, and so fix the order of the rules. The named coach
    // also has the flight mode, the whale ferry shares its type with the seaCreatures case, and
    // the night train also has the train mode. A conductor at sea still gets train stories, so the
    // role comes before the terrain.
    const std::array cases{
        Case{"named coach flying", vehicle(Tier::named, "coach", Mode::flight), Texts::namedCoach},
        Case{"common coach flying", vehicle(Tier::common, "coach", Mode::flight), Texts::flight},
        Case{"whale as a ferry", vehicle(Tier::common, "whale", Mode::ferry), Texts::ferry},
        Case{"liner", vehicle(Tier::scheduled, "ship", Mode::liner, TransitTerrain::sea), Texts::ferry},
        Case{"whale", vehicle(Tier::rare, "whale", std::nullopt, TransitTerrain::sea), Texts::seaCreatures},
        Case{"bush taxi", vehicle(Tier::common, "bush-taxi"), Texts::taxi},
        Case{"bottle mail", vehicle(Tier::common, "bottle-mail-ship", std::nullopt, TransitTerrain::sea),
             Texts::mail},
        Case{"snowcat", vehicle(Tier::common, "snowcat"), Texts::snow},
        Case{"sand yacht", vehicle(Tier::common, "sand-yacht"), Texts::desert},
        Case{"geese", vehicle(Tier::epic, "migrating-geese", std::nullopt, TransitTerrain::air),
             Texts::geese},
        Case{"night train by type", vehicle(Tier::scheduled, "night-train", Mode::train), Texts::nightTrain},
        Case{"tram", vehicle(Tier::common, "tram"), Texts::tram},
        Case{"train mode", vehicle(Tier::scheduled, "express", Mode::train), Texts::train},
        Case{"type match is exact", vehicle(Tier::common, "Tram"), Texts::land},
        Case{"conductor", vehicle(Tier::common, "cart", std::nullopt, TransitTerrain::sea, Role::conductor),
             Texts::train},
        Case{"captain in the air",
             vehicle(Tier::common, "balloon", std::nullopt, TransitTerrain::air, Role::captain),
             Texts::water},
        Case{"rider on land", vehicle(Tier::common, "donkey"), Texts::land},
        Case{"rider at sea", vehicle(Tier::common, "raft", std::nullopt, TransitTerrain::sea), Texts::water},
        Case{"pilot in the air",
             vehicle(Tier::common, "kite", std::nullopt, TransitTerrain::air, Role::pilot), Texts::air},
    };
    for (const Case& c : cases) {
        const auto pool = DriverStories::stories(c.vehicle);
        // The data pointer shows that it is the very same pool. The size alone could not, since
        // many pools hold five stories.
        EXPECT_EQ(pool.data(), c.pool.data()) << c.what;
        EXPECT_EQ(pool.size(), c.pool.size()) << c.what;
    }
}

TEST(DriverStories, LettersWalkThroughTheOtherStories) {
    const RideVehicle coach = vehicle(Tier::named, "coach");
    const std::size_t n = Texts::namedCoach.size();
    for (std::uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        const DriverStoryText ticket = DriverStories::story(coach, seed);
        std::set<std::string_view> told;
        // With five stories, sent runs from 0 to 3 and must give the four the ticket does not
        // tell, each once. Count 4 then starts over with the story of count 0.
        for (std::int64_t sent = 0; sent < static_cast<std::int64_t>(n) - 1; ++sent) {
            const DriverStoryText letter = DriverStories::story(coach, seed, sent);
            EXPECT_NE(letter.en, ticket.en) << seed << " " << sent;
            told.insert(letter.en);
        }
        EXPECT_EQ(told.size(), n - 1) << seed;
        EXPECT_EQ(DriverStories::story(coach, seed, static_cast<std::int64_t>(n) - 1).en,
                  DriverStories::story(coach, seed, 0).en);
        // In C++ the remainder of a negative number is negative or zero (-3 % 4 is -3), so a
        // negative count is checked separately.
        EXPECT_NE(DriverStories::story(coach, seed, -3).en, ticket.en);
    }
}

TEST(DriverStories, PickFollowsTheSeededState) {
    const RideVehicle coach = vehicle(Tier::named, "coach");
    for (std::uint32_t seed : {0u, 9u, 77u}) {
        const std::uint64_t start =
            (static_cast<std::uint64_t>(seed ^ fnv1a32(coach.id)) << 32) ^ 0x37A4523724EAF63DULL;
        const std::size_t first = SplitMix64::output(start, 1) % 5;
        EXPECT_EQ(DriverStories::story(coach, seed).en, Texts::namedCoach[first].en);
        const std::size_t second = SplitMix64::output(start, 2) % 4;
        // The step past the ticket's story is 1 to 4, so it can never come back to it. With first
        // 3, second 3 and 6 letters sent, (3 + 2) % 4 is 1, and (3 + 1 + 1) % 5 picks story 0.
        EXPECT_EQ(DriverStories::story(coach, seed, 6).en,
                  Texts::namedCoach[(first + (second + 6 % 4) % 4 + 1) % 5].en);
    }
    std::set<std::string_view> bySeed;
    for (std::uint32_t seed = 0; seed < 50; ++seed)
        bySeed.insert(DriverStories::story(coach, seed).en);
    EXPECT_GT(bySeed.size(), 1u);
}

}  // namespace
}  // namespace roam
