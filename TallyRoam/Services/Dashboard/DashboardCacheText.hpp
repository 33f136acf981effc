#pragma once

// Reads the dashboard cache's text straight into its snapshot, without building a JSON document first:
// ten years of history are some megabytes, and the general decoder spends most of a warm start on
// them. Only the plain form that the cache itself writes is read here: ASCII texts without escapes,
// each known key once, no keys of other writers. Anything else — and anything damaged — gives nothing,
// and the general decoder, which knows the whole format, has the final word on the text.
//
//     std::optional<DashboardDiskSnapshot> snapshot = readPlainDashboardCache(bytes);
//     if (!snapshot) snapshot = decodeJsonText<DashboardDiskSnapshot>(bytes);  // throws when damaged

#include <optional>
#include <string_view>

#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"

namespace roam::app {

// The snapshot the general decoder would give for `text`, or nothing when the text is not in the
// plain form (the general decoder then accepts or refuses it). Never accepts a text the general
// decoder refuses. Checks neither the version nor the day keys: that is the loader's work.
std::optional<DashboardDiskSnapshot> readPlainDashboardCache(std::string_view text);

}  // namespace roam::app
