#include "RoamCore/Records/World/LandModel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "RoamCore/Support/ContentFile.hpp"

namespace roam {

namespace {

constexpr std::string_view kLandFile = "world/land.json";
// About one sample per grid cell of the equator (0.25° is 28 km); a long flight is held to a few
// hundred looks, which still sees every cell of a strait it crosses.
constexpr double kSampleKm = 25;
constexpr int kMostSamples = 400;
// Water under a route that also crosses land is sea to a reader when it runs on for eight looks (some
// 200 km), or for three (some 75 km) and is a quarter of the way: a lake the way crosses in a cell or two
// (Geneva, Neuchâtel from Madrid to Prague), or in a few on a long flight (Balkhash from Novosibirsk to
// Gwalior), is not the sea a line tells of, while a strait that is most of a short hop is. The grid keeps
// lakes as water, so a lake longer than that still reads as sea.
constexpr int kOpenWaterSamples = 8;
constexpr int kStraitSamples = 3;
// A finer grid than 3 arc-minutes (26 million cells) is not one this file can hold.
constexpr double kFinestCellDegrees = 0.05;

// A grid row's run lengths, water first: "1440" is a row of water.
std::vector<std::int64_t> runLengths(const std::string& row) {
    std::vector<std::int64_t> runs;
    const char* p = row.data();
    const char* const end = p + row.size();
    while (p != end) {
        std::int64_t run = 0;
        const auto [next, error] = std::from_chars(p, end, run);
        if (error != std::errc{} || run < 0)
            return {};
        runs.push_back(run);
        p = next;
        if (p != end && *p++ != ' ')
            return {};
    }
    return runs;
}

}  // namespace

LandModel::Link LandModel::Link::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Link link{r.required<std::string>("name"), r.required<std::vector<std::int64_t>>("between")};
    if (link.between.size() != 2 || link.between[0] == link.between[1])
        r.corrupted("between", "A link joins two different land masses.");
    return link;
}

LandModel LandModel::read(const std::filesystem::path& directory) {
    const std::filesystem::path file = directory / kLandFile;
    if (!std::filesystem::exists(file))
        return {};
    return readContentJson<LandModel>(file);
}

LandModel LandModel::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    LandModel model;
    for (auto& [id, mass] : r.required<std::map<std::string, std::int64_t>>("cities"))
        model.masses_.emplace(id, mass);
    model.links_ = r.required<std::vector<Link>>("links");

    // Land masses joined by links, each group named by its smallest mass (a union by hand: the list
    // is a few dozen links).
    std::map<std::int64_t, std::int64_t> parent;
    const std::function<std::int64_t(std::int64_t)> root = [&](std::int64_t mass) {
        const auto it = parent.find(mass);
        return it == parent.end() || it->second == mass ? mass : root(it->second);
    };
    for (const Link& link : model.links_) {
        const std::int64_t a = root(link.between[0]);
        const std::int64_t b = root(link.between[1]);
        parent[a] = parent[b] = std::min(a, b);
    }
    for (const auto& [mass, _] : parent)
        model.reach_.emplace(mass, root(mass));

    const JsonPath gridPath = path.key("grid");
    const Json gridJson = r.required<Json>("grid");
    JsonObjectReader grid(gridJson, gridPath);
    model.cellDegrees_ = grid.required<double>("cellDegrees");
    const double columns = 360 / model.cellDegrees_;
    if (!(model.cellDegrees_ >= kFinestCellDegrees && model.cellDegrees_ <= 90) ||
        columns != std::floor(columns) || 180 / model.cellDegrees_ != columns / 2)
        grid.corrupted("cellDegrees", "The cells must divide the globe.");
    model.columns_ = static_cast<std::int64_t>(columns);
    model.rows_ = model.columns_ / 2;
    const std::vector<std::string> rows = grid.required<std::vector<std::string>>("rows");
    if (static_cast<std::int64_t>(rows.size()) != model.rows_)
        grid.corrupted("rows", "The grid needs one row per band of cells.");
    model.land_.reserve(static_cast<std::size_t>(model.columns_ * model.rows_));
    for (const std::string& row : rows) {
        bool land = false;
        std::int64_t cells = 0;
        for (const std::int64_t run : runLengths(row)) {
            if (run > model.columns_ - cells) {
                cells = -1;
                break;
            }
            cells += run;
            model.land_.insert(model.land_.end(), static_cast<std::size_t>(run), land);
            land = !land;
        }
        if (cells != model.columns_)
            grid.corrupted("rows", "Every row must cover the full circle of cells.");
    }
    return model;
}

std::int64_t LandModel::reach(std::int64_t mass) const {
    const auto it = reach_.find(mass);
    return it == reach_.end() ? mass : it->second;
}

std::optional<std::int64_t> LandModel::landMassOf(std::string_view cityId) const {
    const auto it = masses_.find(std::string(cityId));
    if (it == masses_.end())
        return std::nullopt;
    return it->second;
}

bool LandModel::joinedByLand(std::string_view fromCityId, std::string_view toCityId) const {
    const std::optional<std::int64_t> from = landMassOf(fromCityId);
    const std::optional<std::int64_t> to = landMassOf(toCityId);
    return !from || !to || reach(*from) == reach(*to);
}

std::optional<bool> LandModel::isLand(const Coordinate& at) const {
    if (land_.empty() || !std::isfinite(at.lat) || !std::isfinite(at.lon))
        return std::nullopt;
    const auto cell = [this](double offset, std::int64_t count) {
        return std::clamp(static_cast<std::int64_t>(std::floor(offset / cellDegrees_)), std::int64_t{0},
                          count - 1);
    };
    const double lon = std::fmod(std::fmod(at.lon + 180, 360) + 360, 360);
    const std::int64_t row = cell(90 - at.lat, rows_);
    return land_[static_cast<std::size_t>(row * columns_ + cell(lon, columns_))];
}

std::optional<LandModel::Below> LandModel::below(const Coordinate& from, const Coordinate& to) const {
    if (land_.empty())
        return std::nullopt;
    const int samples = std::clamp(static_cast<int>(from.distanceKm(to) / kSampleKm), 1, kMostSamples);
    bool land = false;
    int water = 0;
    int allWater = 0;
    int longestWater = 0;
    for (int i = 1; i <= samples; ++i) {
        const bool here = isLand(from.greatCirclePoint(to, double(i) / (samples + 1))).value_or(false);
        land = land || here;
        water = here ? 0 : water + 1;
        allWater += here ? 0 : 1;
        longestWater = std::max(longestWater, water);
    }
    const bool sea = !land || longestWater >= kOpenWaterSamples ||
                     (longestWater >= kStraitSamples && allWater * 4 >= samples);
    return land && sea ? Below::both : land ? Below::land : Below::sea;
}

}  // namespace roam
