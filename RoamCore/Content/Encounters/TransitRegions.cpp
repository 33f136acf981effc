/*
 * Names the place at a coordinate: on sea terrain the sea whose box holds it, otherwise the
 * country of the nearest catalog city. The sea boxes overlap and are sorted once by ascending
 * area, so the first hit is the smallest match. English sea names carry their article in the
 * table, while country names get theirs during the lookup. Either way the result is empty when
 * nothing matches.
 */
#include "RoamCore/Content/Encounters/TransitRegions.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <algorithm>
#include <string>

namespace roam::TransitRegions {

namespace {

// The bounds are degrees in the order south, north, west, east. A west greater than east marks a
// box across the 180° meridian, such as 163 to -156.
Sea sea(std::string zh, std::string en, double south, double north, double west, double east) {
    return Sea{.names = LocalizedText{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}},
               .southernmost = south,
               .northernmost = north,
               .west = west,
               .east = east};
}

std::vector<Sea> sortedSeas() {
    // The Indian Ocean needs two boxes because its eastern edge is 100 north of the equator and
    // 147 south of it.
    std::vector<Sea> boxes{
        sea("南海", "the South China Sea", 0, 24, 99, 122),
        sea("东海", "the East China Sea", 24, 34, 118, 130),
        sea("黄海", "the Yellow Sea", 32, 40, 119, 126),
        sea("日本海", "the Sea of Japan", 34, 51, 127, 142),
        sea("鄂霍次克海", "the Sea of Okhotsk", 43, 63, 135, 162),
        sea("菲律宾海", "the Philippine Sea", 5, 33, 122, 145),
        sea("地中海", "the Mediterranean Sea", 30, 46, -6, 37),
        sea("黑海", "the Black Sea", 40, 47, 27, 42),
        sea("里海", "the Caspian Sea", 36, 48, 46, 55),
        sea("波罗的海", "the Baltic Sea", 53, 66, 10, 31),
        sea("北海", "the North Sea", 51, 62, -4, 10),
        sea("红海", "the Red Sea", 12, 31, 32, 44),
        sea("波斯湾", "the Persian Gulf", 23, 31, 47, 57),
        sea("阿拉伯海", "the Arabian Sea", 2, 25, 49, 77),
        sea("孟加拉湾", "the Bay of Bengal", 5, 23, 79, 98),
        sea("加勒比海", "the Caribbean Sea", 8, 23, -89, -59),
        sea("墨西哥湾", "the Gulf of Mexico", 18, 31, -98, -81),
        sea("白令海", "the Bering Sea", 51, 66, 163, -156),
        sea("阿拉斯加湾", "the Gulf of Alaska", 49, 61, -157, -130),
        sea("塔斯曼海", "the Tasman Sea", -49, -28, 145, 179),
        sea("珊瑚海", "the Coral Sea", -29, -9, 142, 171),
        sea("北冰洋", "the Arctic Ocean", 66, 90, -180, 180),
        sea("南冰洋", "the Southern Ocean", -90, -60, -180, 180),
        sea("北太平洋", "the North Pacific Ocean", 0, 66, 100, -70),
        sea("南太平洋", "the South Pacific Ocean", -60, 0, 147, -70),
        sea("北大西洋", "the North Atlantic Ocean", 0, 66, -70, 20),
        sea("南大西洋", "the South Atlantic Ocean", -60, 0, -70, 20),
        sea("印度洋", "the Indian Ocean", 0, 66, 20, 100),
        sea("印度洋", "the Indian Ocean", -60, 0, 20, 147),
    };
    // The lookup depends on this order. Latitude 33, longitude 121 lies in the boxes of the Yellow
    // Sea (area 56), the East China Sea (120) and the North Pacific (12,540), and must give the
    // first. Equal areas keep their table order.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Sea& a, const Sea& b) { return a.area() < b.area(); });
    return boxes;
}

}  // namespace

// Square degrees, not true surface, which is enough for ranking. The Bering Sea spans -156 - 163 =
// -319, plus 360 is 41, times 15 degrees of latitude is 615.
double Sea::area() const {
    double span = east - west;
    if (span < 0)
        span += 360;
    return (northernmost - southernmost) * span;
}

// Edges count as inside, so neighbouring boxes share their border and the sort order decides
// there.
bool Sea::contains(const Coordinate& at) const {
    if (at.lat < southernmost || at.lat > northernmost)
        return false;
    // Across the meridian the box is two ranges joined, hence "or": for 163 to -156, longitude 170
    // passes the first test, -170 the second, and 0 neither.
    if (east < west)
        return at.lon >= west || at.lon <= east;
    return at.lon >= west && at.lon <= east;
}

const std::vector<Sea>& seas() {
    // Immutable after its first construction, which C++ makes thread-safe.
    static const std::vector<Sea> boxes = sortedSeas();
    return boxes;
}

std::optional<LocalizedText> names(const Coordinate& at, TransitTerrain terrain, const CityCatalog& catalog) {
    if (terrain == TransitTerrain::sea) {
        for (const Sea& box : seas())
            if (box.contains(at))
                return box.names;
        // The ocean boxes together cover latitudes -90 to 90 and longitudes -180 to 180, so only a
        // coordinate outside those ranges ends here.
        return std::nullopt;
    }
    // Points at an entry of the catalog's list instead of copying it, so that list has to outlive
    // the loop. The distance means nothing while this is null.
    const City* nearest = nullptr;
    double nearestKm = 0;
    for (const City& city : catalog.all()) {
        const double km = at.distanceKm(Coordinate{.lat = city.lat, .lon = city.lon});
        // Strictly nearer only: on a tie the earlier city in catalog order keeps the place.
        if (nearest == nullptr || km < nearestKm) {
            nearest = &city;
            nearestKm = km;
        }
    }
    // Happens only with an empty catalog.
    if (nearest == nullptr)
        return std::nullopt;
    // This is a local copy, so adding the article below leaves the catalog's names unchanged.
    std::optional<LocalizedText> country = catalog.countryNames(nearest->countryCode);
    if (!country)
        return std::nullopt;
    const bool takesArticle = std::find(articleCountries.begin(), articleCountries.end(),
                                        nearest->countryCode) != articleCountries.end();
    // Only the English name changes: for a listed code, "Netherlands" would become "the
    // Netherlands". Without an "en" entry the names are returned as they are.
    if (takesArticle) {
        const auto english = country->find("en");
        if (english != country->end())
            english->second = "the " + english->second;
    }
    return country;
}

}  // namespace roam::TransitRegions
