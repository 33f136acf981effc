#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "RoamCore/Records/Usage/UsageRecords.hpp"

namespace roam {

// Narrows the dashboard to one client and/or one model, by exact name. Filters key the dashboard's
// caches, so an absent name and an empty one are different filters.
struct DashboardFilter {
    std::optional<std::string> client;
    std::optional<std::string> model;

    bool isEmpty() const { return !client && !model; }
    bool matches(const UsageRow& row) const {
        return (!client || *client == row.client) && (!model || *model == row.model);
    }

    bool operator==(const DashboardFilter&) const = default;
};

}  // namespace roam

template <>
struct std::hash<roam::DashboardFilter> {
    std::size_t operator()(const roam::DashboardFilter& filter) const noexcept {
        const std::size_t client = std::hash<std::optional<std::string>>{}(filter.client);
        const std::size_t model = std::hash<std::optional<std::string>>{}(filter.model);
        // Order matters: a client "a" and a model "a" are different filters.
        return client ^ (model + 0x9E3779B97F4A7C15ULL + (client << 6) + (client >> 2));
    }
};
