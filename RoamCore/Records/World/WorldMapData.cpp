#include "RoamCore/Records/World/WorldMapData.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace roam::WorldMapData {

namespace {

constexpr const char* kRows[height] = {
#include "RoamCore/Records/World/WorldMapRows.inc"
};

constexpr bool masksAreWellFormed() {
    for (const char* row : kRows) {
        const std::string_view text(row);
        if (text.size() != static_cast<std::size_t>(width)) {
            return false;
        }
        for (char cell : text) {
            if (cell != '#' && cell != '.') {
                return false;
            }
        }
    }
    return true;
}
static_assert(masksAreWellFormed(), "every mask row must hold 480 cells of '#' or '.'");

constexpr std::array<std::string_view, height> makeRows() {
    std::array<std::string_view, height> out{};
    for (int r = 0; r < height; ++r) {
        out[r] = kRows[r];
    }
    return out;
}

// One byte per cell (1 = land) in a single block, so a point lookup is one indexed read.
const std::vector<std::uint8_t>& landCells() {
    // Built once; a function-local static is initialised exactly once even under concurrent first use.
    static const std::vector<std::uint8_t> land = [] {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                out[static_cast<std::size_t>(r) * width + c] = kRows[r][c] == '#' ? 1 : 0;
            }
        }
        return out;
    }();
    return land;
}

constexpr int kLegSamples = 32;

}  // namespace

constinit const std::array<std::string_view, height> rows = makeRows();

TransitTerrain terrain(const Coordinate& at) {
    // Written so that a NaN latitude fails the test and reads as sea.
    if (!(at.lat >= latBottom && at.lat <= latTop)) {
        return TransitTerrain::sea;
    }
    const double x = (at.lon + 180) / 360 * width;
    const double y = (latTop - at.lat) / (latTop - latBottom) * height;
    if (!std::isfinite(x)) {
        return TransitTerrain::sea;
    }
    const int row = std::min(static_cast<int>(y), height - 1);
    // Longitude 180 wraps onto column 0, the same cell as -180.
    double column = std::fmod(std::trunc(x), static_cast<double>(width));
    if (column < 0) {
        column += width;
    }
    return landCells()[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(column)]
               ? TransitTerrain::land
               : TransitTerrain::sea;
}

TransitTerrain terrain(const Coordinate& from, const Coordinate& to) {
    int seaSamples = 0;
    for (int i = 0; i < kLegSamples; ++i) {
        const double fraction = (i + 0.5) / kLegSamples;
        if (terrain(from.greatCirclePoint(to, fraction)) == TransitTerrain::sea) {
            ++seaSamples;
        }
    }
    // An even split stays on land.
    return seaSamples > kLegSamples / 2 ? TransitTerrain::sea : TransitTerrain::land;
}

bool crossesWater(const Coordinate& from, const Coordinate& to, double minimumKm) {
    const double km = from.distanceKm(to);
    if (!(km > minimumKm))
        return false;
    // A sample every two kilometres or so: a mask cell is fifty to eighty kilometres across.
    const int samples = std::max(kLegSamples, static_cast<int>(std::ceil(km / 2)));
    const double stepKm = km / samples;
    bool landSeen = false;
    int run = 0;
    for (int i = 0; i < samples; ++i) {
        if (terrain(from.greatCirclePoint(to, (i + 0.5) / samples)) == TransitTerrain::sea) {
            ++run;
            continue;
        }
        if (landSeen && run * stepKm >= minimumKm)
            return true;
        landSeen = true;
        run = 0;
    }
    return false;
}

}  // namespace roam::WorldMapData
