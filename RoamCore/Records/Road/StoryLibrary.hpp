#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Road/Story.hpp"

namespace roam {

// The stories of one catalog, indexed by city and kind once. A cheap value: copies share one
// immutable index, and every change builds a new one.
//
//     StoryLibrary library(stories, {});
//     for (const Story& story : library.forCity("kyoto")) …
class StoryLibrary {
  public:
    // Stories of `all` seen in its order: the index holds each story once, however many lists it is in.
    using Stories = std::vector<std::reference_wrapper<const Story>>;

    struct Storage {
        std::vector<Story> all;                        // by id, stably
        Stories cityless;                              // in the order of `all`
        std::map<std::string, Stories> byCity;         // revisit stories included
        std::map<std::string, Stories> revisitByCity;  // kind "revisit" only
        std::set<std::string> remoteIDs;               // stories that came from the hub

        Storage() = default;
        Storage(const Storage&) = delete;  // the lists point into `all`
        Storage& operator=(const Storage&) = delete;
    };

    StoryLibrary();  // no stories
    StoryLibrary(std::vector<Story> stories, std::set<std::string> remoteIDs);

    const std::vector<Story>& all() const { return storage_->all; }
    const Stories& cityless() const { return storage_->cityless; }
    const std::map<std::string, Stories>& byCity() const { return storage_->byCity; }
    const std::map<std::string, Stories>& revisitByCity() const { return storage_->revisitByCity; }
    const std::set<std::string>& remoteIDs() const { return storage_->remoteIDs; }
    const Storage& storage() const { return *storage_; }

    // The city's stories, or none.
    const Stories& forCity(std::string_view cityId) const;
    // Every local story and the remote stories recorded for the trip; the result has no remote ids.
    StoryLibrary availableForTrip(const std::set<std::string>& ids) const;
    // The remote stories whose id no story has yet; a remote story never replaces a local one.
    StoryLibrary addingRemote(const std::vector<Story>& stories) const;

  private:
    explicit StoryLibrary(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}
    std::shared_ptr<const Storage> storage_;
};

}  // namespace roam
