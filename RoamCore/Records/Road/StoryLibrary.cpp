/*
 * Builds the sorted, grouped index behind a story library and derives new libraries from it. Both
 * public ways to derive one collect a plain list of stories and pass it through the same indexing
 * step, so order and grouping are the same everywhere. The remote ids travel beside the stories
 * and decide which of them a trip may drop.
 */
#include "RoamCore/Records/Road/StoryLibrary.hpp"

#include <algorithm>
#include <numeric>

namespace roam {

namespace {

std::shared_ptr<const StoryLibrary::Storage> index(std::vector<Story> stories,
                                                   std::set<std::string> remoteIDs) {
    auto storage = std::make_shared<StoryLibrary::Storage>();
    // Sorted through their positions: a story is a large record, and moving each once costs less than
    // the sort's many moves of the records themselves.
    std::vector<std::size_t> order(stories.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stories with equal ids keep their incoming order.
    std::stable_sort(order.begin(), order.end(),
                     [&stories](std::size_t a, std::size_t b) { return stories[a].id < stories[b].id; });
    std::vector<Story> sorted;
    sorted.reserve(stories.size());
    for (const std::size_t at : order)
        sorted.push_back(std::move(stories[at]));
    // The full list must be in its final place before the loop below, since the groups hold
    // references to its elements; adding to it or sorting it later would break them.
    storage->all = std::move(sorted);
    for (const Story& story : storage->all) {
        if (!story.cityId) {
            storage->cityless.push_back(story);
            continue;
        }
        storage->byCity[*story.cityId].push_back(story);
        if (story.kind == "revisit")
            storage->revisitByCity[*story.cityId].push_back(story);
    }
    storage->remoteIDs = std::move(remoteIDs);
    return storage;
}

}  // namespace

// Even an empty library gets a storage, because the accessors dereference it without a null check.
StoryLibrary::StoryLibrary() : storage_(std::make_shared<const Storage>()) {}

StoryLibrary::StoryLibrary(std::vector<Story> stories, std::set<std::string> remoteIDs)
    : storage_(index(std::move(stories), std::move(remoteIDs))) {}

const StoryLibrary::Stories& StoryLibrary::forCity(std::string_view cityId) const {
    // A static empty list lets a city without stories return a reference that stays valid.
    static const Stories none;
    const auto found = storage_->byCity.find(std::string(cityId));
    return found == storage_->byCity.end() ? none : found->second;
}

StoryLibrary StoryLibrary::availableForTrip(const std::set<std::string>& ids) const {
    // With no remote stories there is nothing to drop, so the result shares this index.
    if (storage_->remoteIDs.empty())
        return *this;
    std::vector<Story> kept;
    for (const Story& story : storage_->all)
        if (!storage_->remoteIDs.contains(story.id) || ids.contains(story.id))
            kept.push_back(story);
    // The kept stories are copied and indexed without remote ids, so filtering the result again
    // returns it unchanged.
    return StoryLibrary(index(std::move(kept), {}));
}

StoryLibrary StoryLibrary::addingRemote(const std::vector<Story>& stories) const {
    std::set<std::string> known;
    for (const Story& story : storage_->all)
        known.insert(story.id);
    std::vector<Story> combined = storage_->all;
    std::set<std::string> remote = storage_->remoteIDs;
    for (const Story& story : stories) {
        // The known ids cover local stories and remote ones added earlier, so neither is replaced
        // by a new arrival.
        if (known.contains(story.id))
            continue;
        combined.push_back(story);
        remote.insert(story.id);
    }
    return StoryLibrary(index(std::move(combined), std::move(remote)));
}

}  // namespace roam
