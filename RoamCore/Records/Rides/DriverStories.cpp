/*
 * Maps a vehicle to a story pool through a fixed order of tests, then draws from it with a
 * generator started from the journey's seed and the vehicle's id. Nothing is stored: the same
 * seed, vehicle and count give the same story again, so a letter can avoid the ticket's story
 * simply by redrawing it first.
 */
#include "RoamCore/Records/Rides/DriverStories.hpp"

#include <string_view>

namespace roam::DriverStories {

namespace {

using Mode = JourneySegment::Mode;
using Role = RideVehicle::Crew::Role;

// An empty span means the type has no pool, and stories() goes on to the role and terrain.
std::span<const DriverStoryText> byType(std::string_view type) {
    namespace T = DriverStoryTexts;
    struct TypePool {
        std::string_view type;
        std::span<const DriverStoryText> pool;
    };
    static const TypePool pools[] = {
        {"night-train", T::nightTrain},
        {"tram", T::tram},
        {"taxi", T::taxi},
        {"bush-taxi", T::taxi},
        {"mail-van", T::mail},
        {"post-bus", T::mail},
        {"bicycle", T::mail},
        {"mail-boat", T::mail},
        {"bottle-mail-ship", T::mail},
        {"reindeer-sled", T::snow},
        {"snowcat", T::snow},
        {"camel-caravan", T::desert},
        {"sand-yacht", T::desert},
        {"desert-bus", T::desert},
        {"migrating-geese", T::geese},
        {"whale", T::seaCreatures},
        {"sea-turtle", T::seaCreatures},
    };
    for (const TypePool& entry : pools)
        if (entry.type == type)
            return entry.pool;
    return {};
}

}  // namespace

std::span<const DriverStoryText> stories(const RideVehicle& vehicle) {
    namespace T = DriverStoryTexts;
    if (vehicle.tier == RideVehicle::Tier::named && vehicle.type == "coach")
        return T::namedCoach;
    if (vehicle.mode == Mode::flight)
        return T::flight;
    if (vehicle.mode == Mode::ferry || vehicle.mode == Mode::liner)
        return T::ferry;
    if (const auto pool = byType(vehicle.type); !pool.empty())
        return pool;
    if (vehicle.mode == Mode::train || vehicle.crew.role == Role::conductor)
        return T::train;
    if (vehicle.crew.role == Role::captain)
        return T::water;
    switch (vehicle.terrain) {
        case TransitTerrain::sea:
            return T::water;
        case TransitTerrain::air:
            return T::air;
        case TransitTerrain::land:
            break;
    }
    return T::land;
}

DriverStoryText story(const RideVehicle& vehicle, std::uint32_t seed, std::optional<std::int64_t> sent) {
    const std::span<const DriverStoryText> pool = stories(vehicle);
    const std::uint64_t n = pool.size();
    // The seed and id hash fill the upper 32 bits, so vehicles sharing a seed can start apart; the
    // salt is mixed over the whole value.
    const std::uint64_t start =
        (static_cast<std::uint64_t>(seed ^ fnv1a32(vehicle.id)) << 32) ^ SplitMix64::value(storySalt);
    SplitMix64 random(start);
    // Drawn before `sent` is looked at, so ticket and letters agree on which story is the
    // ticket's.
    const std::uint64_t first = random.next() % n;
    const std::uint64_t m = n - 1;
    // A pool of one has no other story, and returning here keeps m = 0 out of the divisions below.
    if (!sent || m == 0)
        return pool[first];
    const std::int64_t second = static_cast<std::int64_t>(random.next() % m);
    // Reduced first so that the sum below cannot overflow, however large the count.
    const std::int64_t shift = *sent % static_cast<std::int64_t>(m);
    // A count is never negative; should one be, the offset still stays within 1…n − 1, so a letter
    // never repeats the ticket's story.
    std::int64_t step = (second + shift) % static_cast<std::int64_t>(m);
    if (step < 0)
        step += static_cast<std::int64_t>(m);
    return pool[(first + static_cast<std::uint64_t>(step) + 1) % n];
}

}  // namespace roam::DriverStories
