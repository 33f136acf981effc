#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// Land and sea as the shorelines draw them ("world/land.json", written by tools/world/make_land.py):
// the land mass every city stands on, the bridges and tunnels that join two land masses, and a grid
// of land, sea and lake for what lies below or beside a route. A content directory without the file
// gives a model that knows nothing, and every question then has the answer that changes nothing.
class LandModel {
  public:
    // A fixed link a traveller rides across: a bridge, tunnel or causeway between two land masses.
    struct Link {
        std::string name;
        std::vector<std::int64_t> between;  // the two land masses

        static Link fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Link&) const = default;
    };
    // What a route passes over: land, nothing but sea, land and sea, or a lake as wide as a sea would
    // be to a reader (Michigan, Victoria, Baikal), with land beside it and no sea on the way.
    enum class Below { land, sea, both, lake };

    // Absent when the file is missing; a file that fails to decode fails the load.
    static LandModel read(const std::filesystem::path& directory);
    // Fails on a grid whose rows do not each add up to the full circle of cells.
    static LandModel fromJson(const Json& json, const JsonPath& path);

    // The land mass a city stands on, by its canonical id; absent for a city the file does not hold.
    std::optional<std::int64_t> landMassOf(std::string_view cityId) const;
    // Whether one can go by land from one city to the other: one land mass, or land masses joined by
    // fixed links (one after another, as Zealand, Funen and Jutland are). True when either city's
    // land is unknown, so a model without the city keeps the older rules.
    bool joinedByLand(std::string_view fromCityId, std::string_view toCityId) const;
    // Land or water (sea or lake) in the grid cell of a point; absent without a grid.
    std::optional<bool> isLand(const Coordinate& at) const;
    // Whether the grid cell of a point is a lake's water; false without a grid or a file that tells
    // lakes apart.
    bool isLake(const Coordinate& at) const;
    // Land, sea, both or lake at evenly spaced points of the great circle from one point to the other,
    // the ends left out (they are the cities, which stand on land): sea where the sea runs on for some
    // 75 km, or where there is nothing but water; a lake that runs on as far is a lake, not the sea;
    // absent without a grid.
    std::optional<Below> below(const Coordinate& from, const Coordinate& to) const;

    const std::vector<Link>& links() const { return links_; }
    bool operator==(const LandModel&) const = default;

  private:
    std::int64_t reach(std::int64_t mass) const;
    // The cell of a point, row-major; absent without a grid or for a point that is not a number.
    std::optional<std::size_t> cellOf(const Coordinate& at) const;

    std::unordered_map<std::string, std::int64_t> masses_;
    std::vector<Link> links_;
    // Land mass → the smallest land mass it reaches over fixed links; masses no link touches are left
    // out and reach only themselves.
    std::unordered_map<std::int64_t, std::int64_t> reach_;
    double cellDegrees_ = 0;
    std::int64_t columns_ = 0;
    std::int64_t rows_ = 0;
    std::vector<bool> land_;  // row-major from the cell at 90 N, 180 W
    std::vector<bool> lake_;  // as `land_`, water cells of a lake; empty for a file without lakes
};

constexpr auto enumTexts(LandModel::Below) {
    using B = LandModel::Below;
    return enumTextTable<B>("LandModel.Below",
                            {{B::land, "land"}, {B::sea, "sea"}, {B::both, "both"}, {B::lake, "lake"}});
}

}  // namespace roam
