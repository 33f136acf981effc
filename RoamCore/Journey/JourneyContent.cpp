#include "RoamCore/Journey/JourneyContent.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace roam {

namespace {

struct Cache {
    std::mutex mutex;
    // By catalog generation; entries are never removed, so references stay valid.
    std::map<std::uint64_t, std::unique_ptr<const JourneyContent>> byGeneration;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

}  // namespace

JourneyContent JourneyContent::read(const std::filesystem::path& directory) {
    JourneyContent content;
    content.vehicles = VehicleRoster::read(directory);
    content.routeStamps = RouteStampContent::load(directory);
    content.roadClues = RoadClueContent::load(directory);
    return content;
}

const JourneyContent& JourneyContent::of(const CityCatalog& catalog) {
    Cache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (const auto found = shared.byGeneration.find(catalog.generation());
            found != shared.byGeneration.end()) {
            return *found->second;
        }
    }
    // Read outside the lock; should two threads race, the first stored copy wins.
    auto content = std::make_unique<const JourneyContent>(
        catalog.sourceDirectory() ? read(*catalog.sourceDirectory()) : JourneyContent{});
    std::lock_guard lock(shared.mutex);
    const auto [entry, inserted] = shared.byGeneration.emplace(catalog.generation(), std::move(content));
    return *entry->second;
}

void JourneyContent::attach(const CityCatalog& catalog, JourneyContent content) {
    Cache& shared = cache();
    std::lock_guard lock(shared.mutex);
    shared.byGeneration[catalog.generation()] = std::make_unique<const JourneyContent>(std::move(content));
}

}  // namespace roam
