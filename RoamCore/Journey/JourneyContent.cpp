#include "RoamCore/Journey/JourneyContent.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace roam {

namespace {

struct Cache {
    std::mutex mutex;
    // By catalog generation; entries are never removed, so references stay valid.
    std::map<std::uint64_t, std::unique_ptr<const JourneyContent>> byGeneration;
    // Replaced by `attach`; kept so that references handed out before stay valid.
    std::vector<std::unique_ptr<const JourneyContent>> replaced;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

}  // namespace

JourneyContent JourneyContent::read(const std::filesystem::path& directory) {
    JourneyContent content;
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
    std::unique_ptr<const JourneyContent>& entry = shared.byGeneration[catalog.generation()];
    if (entry) {
        shared.replaced.push_back(std::move(entry));
    }
    entry = std::make_unique<const JourneyContent>(std::move(content));
}

}  // namespace roam
