#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Remote/RemoteCityContent.hpp"

namespace roam {

// The gate of hub-delivered city content: an entry passes every rule or is dropped without a trace,
// so a hub that sends something unexpected can never break the built-in content or the saves.
// Built once per content directory; an immutable value afterwards.
struct RemoteContentValidator {
    CityCatalog catalog;             // of the same directory, without remote content
    std::set<std::string> reserved;  // ids remote content may never use
    std::set<std::string> iconNames;
    std::set<std::string> paletteSymbols;  // the palette's characters and "."
    std::set<std::string> bundledReplies;  // reply ids of the catalog's stories
    SouvenirPictures pictures;             // the palette and icons, for the item rules and the art
    std::map<std::string, City> cities;    // the catalog's cities by their own id
    std::set<std::string> storyTags;       // the words a wish can name, the only tags a story may carry

    // Entries by the city they were delivered for.
    using Deliveries = std::map<std::string, std::vector<std::string>>;

    // The largest entry taken from the hub; a larger one is dropped unread.
    static constexpr std::size_t maxEntryBytes = 256 * 1024;

    // Fails with the error that stopped it: "published-ids.txt" missing or not UTF-8, a JSON file of
    // the directory that cannot be read or parsed, a folder that cannot be walked, or the palette or
    // icons unreadable.
    RemoteContentValidator(const std::filesystem::path& directory, CityCatalog catalog);

    // `content` with the accepted souvenirs and stories of `entries` for `cityID` added. Never fails.
    RemoteCityContent accepting(const std::vector<std::string>& entries, std::string_view cityID,
                                RemoteCityContent content) const;

    // The same as accepting each city's entries in turn, in the map's order, in time linear in the
    // entries and `content`: what one city takes stays taken for the cities after it. Never fails.
    RemoteCityContent accepting(const Deliveries& deliveries, RemoteCityContent content) const;

    // A letter or digit, then letters, digits, ".", "_" or "-"; 1 to 128 characters.
    static bool isValidID(std::string_view id);
};

}  // namespace roam
