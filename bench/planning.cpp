// Choosing the next destination and planning the trip there, over the bundled catalog. Figures are
// microseconds per call.
//
// "Pick" walks every active city once per call for the two distance bands; "/median:1000" widens the
// wander band to 5,000 km, so far more cities need a distance. "PickWish" adds the wish search over
// the bands and, for a named country, over the candidates. "Plan" pairs the hubs near both ends and
// picks the airports nearest to them; its trips cover a walk, a ferry, a train and a long-haul flight.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

namespace fs = std::filesystem;
using roam::City;
using roam::CityCatalog;

const CityCatalog& bundledCatalog() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    static const CityCatalog catalog = CityCatalog::load(directory, directory);
    return catalog;
}

const std::vector<std::string> kRoute{"tokyo", "kyoto", "hangzhou", "suzhou", "shanghai"};

void Pick(benchmark::State& state) {
    const CityCatalog& catalog = bundledCatalog();
    const City shanghai = catalog.city("shanghai");
    const double medianKm = static_cast<double>(state.range(0));
    const std::set<std::string> stamped{"CN", "JP"};
    std::uint32_t seed = 1;
    for (auto _ : state) {
        std::string city = roam::DestinationPicker::pick({.from = shanghai.coordinate(),
                                                          .currentCityId = "shanghai",
                                                          .route = kRoute,
                                                          .stampedCountries = stamped,
                                                          .medianKm = medianKm,
                                                          .wishTarget = roam::WishTarget{},
                                                          .revisitCities = {},
                                                          .catalog = catalog,
                                                          .seed = seed++,
                                                          .tripCount = 4});
        benchmark::DoNotOptimize(city);
    }
    state.SetLabel(std::to_string(catalog.active().size()) + " active cities");
}
BENCHMARK(Pick)->ArgName("median")->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

void PickWish(benchmark::State& state) {
    const CityCatalog& catalog = bundledCatalog();
    const City shanghai = catalog.city("shanghai");
    roam::WishTarget wish;
    if (state.range(0) == 0)
        wish = roam::WishTarget::ofTags({"coast"});
    else
        wish.countryCodes = {"PT"};  // far beyond the bands: found among the candidates
    std::uint32_t seed = 1;
    for (auto _ : state) {
        std::string city = roam::DestinationPicker::pick({.from = shanghai.coordinate(),
                                                          .currentCityId = "shanghai",
                                                          .route = kRoute,
                                                          .stampedCountries = {"CN"},
                                                          .wishTarget = wish,
                                                          .revisitCities = {},
                                                          .catalog = catalog,
                                                          .seed = seed++,
                                                          .tripCount = 4});
        benchmark::DoNotOptimize(city);
    }
    state.SetLabel(state.range(0) == 0 ? "tags only" : "a far country");
}
BENCHMARK(PickWish)->ArgName("places")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Trip {
    const char* from;
    const char* to;
};
// Short enough to walk, across a strait, along one rail network, and across an ocean.
const std::vector<Trip> kTrips{
    {"suzhou", "hangzhou"}, {"fukuoka", "q16520"}, {"shanghai", "q956"}, {"shanghai", "newyork"}};

void Plan(benchmark::State& state) {
    const CityCatalog& catalog = bundledCatalog();
    const Trip& trip = kTrips[static_cast<std::size_t>(state.range(0))];
    const City from = catalog.city(trip.from);
    const City to = catalog.city(trip.to);
    const roam::VehicleRoster& roster = catalog.vehicles();
    std::uint32_t seed = 1;
    std::string modes;
    for (auto _ : state) {
        std::vector<roam::JourneySegment> plan =
            roam::ItineraryPlanner::plan({.from = from.coordinate(),
                                          .fromCityId = from.id,
                                          .fromCountryCode = from.countryCode,
                                          .to = to,
                                          .medianKm = 300,
                                          .hubs = catalog.hubs(),
                                          .seed = seed++,
                                          .tripNumber = 4,
                                          .vehicles = roster,
                                          .catalog = &catalog});
        if (modes.empty())
            for (const roam::JourneySegment& segment : plan)
                modes += std::string(modes.empty() ? "" : "+") + std::string(roam::enumText(segment.mode));
        benchmark::DoNotOptimize(plan);
    }
    state.SetLabel(std::string(trip.from) + " to " + trip.to + " by " + modes + ", " +
                   std::to_string(catalog.hubs().size()) + " hubs");
}
BENCHMARK(Plan)->ArgName("trip")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
