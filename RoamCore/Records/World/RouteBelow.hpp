#pragma once

// What a line of a flight or a crossing tells of what lies under the way, and whether a route gives it:
//
//     entry.below = RouteBelow::readNeed(r, "below");                     // "land", "sea" or "open-sea"
//     if (RouteBelow::gives(*entry.below, catalog.land().below(from, to))) …
//
// A route the land mask does not know (a catalog without the land file) gives nothing: a line that says
// what is below is then not told, since nothing shows it true.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/World/LandModel.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::RouteBelow {

//   "land"      land under some of the way: towns, rivers, a desert or mountains under the wing
//   "sea"       sea under some of the way: islands on the sea, still over the sea on waking (a big
//               lake gives land, never the sea)
//   "open-sea"  nothing but water between the two ends: open ocean all the way
enum class Need { land, sea, openSea };

constexpr auto enumTexts(Need) {
    return enumTextTable<Need>("RouteBelow.Need",
                               {{Need::land, "land"}, {Need::sea, "sea"}, {Need::openSea, "open-sea"}});
}

// Whether a route with that verdict of the land mask gives what the line tells; absent gives nothing.
bool gives(Need need, const std::optional<LandModel::Below>& below);

// The need a name names; any other text is refused at `path` with the names a line may use. Absent only
// for "" where `blankIsAny` (a list of lines' needs keeps each line at its place).
std::optional<Need> readNeed(std::string_view name, const JsonPath& path, bool blankIsAny = false);
// The need named under `key`, absent when the key is missing or null.
std::optional<Need> readNeed(const JsonObjectReader& r, std::string_view key);
// The needs of a list of lines under `key`, one a line by its place, "" for a line of any route; empty
// when the key is missing or null.
std::vector<std::optional<Need>> readNeeds(const JsonObjectReader& r, std::string_view key);
// Such a list as it is written.
std::vector<std::string> needNames(const std::vector<std::optional<Need>>& needs);

}  // namespace roam::RouteBelow
