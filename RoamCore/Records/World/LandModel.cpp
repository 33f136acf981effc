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
// Water under a route that also crosses land is told of when it runs on for eight looks (some 200 km),
// or for three (some 75 km) and is a quarter of the way: a lake the way crosses in a cell or two (Geneva,
// Neuchâtel from Madrid to Prague), or in a few on a long flight (Balkhash from Novosibirsk to Gwalior),
// is not water a line tells of, while a strait that is most of a short hop is. Sea and lake are counted
// apart by that measure, so a lake that runs on as far (Michigan, Victoria) is a lake under the way,
// never the sea; in a file that does not tell lakes apart all water is sea.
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

// A grid of two kinds of cell from rows of run lengths, the first kind first; empty when a row does not
// cover the full circle of `columns` cells.
std::vector<bool> decodeRows(const std::vector<std::string>& rows, std::int64_t columns) {
    std::vector<bool> cells;
    cells.reserve(static_cast<std::size_t>(columns) * rows.size());
    for (const std::string& row : rows) {
        bool second = false;
        std::int64_t count = 0;
        for (const std::int64_t run : runLengths(row)) {
            if (run > columns - count)
                return {};
            count += run;
            cells.insert(cells.end(), static_cast<std::size_t>(run), second);
            second = !second;
        }
        if (count != columns)
            return {};
    }
    return cells;
}

// Looks of one kind of water along a way, and whether they are water a reader is told of.
struct WaterRuns {
    int current = 0;
    int longest = 0;
    int all = 0;

    void look(bool water) {
        current = water ? current + 1 : 0;
        all += water ? 1 : 0;
        longest = std::max(longest, current);
    }
    bool told(int samples) const {
        return longest >= kOpenWaterSamples || (longest >= kStraitSamples && all * 4 >= samples);
    }
};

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
    model.land_ = decodeRows(rows, model.columns_);
    if (model.land_.empty())
        grid.corrupted("rows", "Every row must cover the full circle of cells.");
    // Files written before lakes were told apart have no "lakes": their water is all sea.
    if (const auto lakes = grid.optional<std::vector<std::string>>("lakes")) {
        if (static_cast<std::int64_t>(lakes->size()) != model.rows_)
            grid.corrupted("lakes", "The grid needs one row per band of cells.");
        model.lake_ = decodeRows(*lakes, model.columns_);
        if (model.lake_.empty())
            grid.corrupted("lakes", "Every row must cover the full circle of cells.");
        for (std::size_t cell = 0; cell < model.lake_.size(); ++cell)
            if (model.lake_[cell] && model.land_[cell])
                grid.corrupted("lakes", "A lake's cell must be water.");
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

std::optional<std::size_t> LandModel::cellOf(const Coordinate& at) const {
    if (land_.empty() || !std::isfinite(at.lat) || !std::isfinite(at.lon))
        return std::nullopt;
    const auto cell = [this](double offset, std::int64_t count) {
        return std::clamp(static_cast<std::int64_t>(std::floor(offset / cellDegrees_)), std::int64_t{0},
                          count - 1);
    };
    const double lon = std::fmod(std::fmod(at.lon + 180, 360) + 360, 360);
    const std::int64_t row = cell(90 - at.lat, rows_);
    return static_cast<std::size_t>(row * columns_ + cell(lon, columns_));
}

std::optional<bool> LandModel::isLand(const Coordinate& at) const {
    const std::optional<std::size_t> cell = cellOf(at);
    if (!cell)
        return std::nullopt;
    return land_[*cell];
}

bool LandModel::isLake(const Coordinate& at) const {
    const std::optional<std::size_t> cell = cellOf(at);
    return cell && !lake_.empty() && lake_[*cell];
}

std::optional<LandModel::Below> LandModel::below(const Coordinate& from, const Coordinate& to) const {
    if (land_.empty())
        return std::nullopt;
    const int samples = std::clamp(static_cast<int>(from.distanceKm(to) / kSampleKm), 1, kMostSamples);
    bool land = false;
    WaterRuns sea;
    WaterRuns lake;
    for (int i = 1; i <= samples; ++i) {
        const Coordinate at = from.greatCirclePoint(to, double(i) / (samples + 1));
        const bool here = isLand(at).value_or(false);
        const bool inLake = !here && isLake(at);
        land = land || here;
        sea.look(!here && !inLake);
        lake.look(inLake);
    }
    // Nothing but water is the sea unless the sea there is too little to tell beside a lake.
    if (!land)
        return lake.all == 0 || sea.told(samples) ? Below::sea : Below::lake;
    return sea.told(samples) ? Below::both : lake.told(samples) ? Below::lake : Below::land;
}

}  // namespace roam
