/*
 * Gives each wall-map line its palette symbol and cells, and decides which line each repaired
 * route lights. The cells are compile-time constants, so the spans pixels returns stay valid for
 * the whole run. assigned depends only on its two arguments and on the order of the settlements,
 * so the same input gives the same lines again.
 */
#include "RoamCore/Records/Letters/MailRouteMapLine.hpp"

#include <algorithm>

namespace roam::MailRouteMapLines {

namespace {

using Line = MailRouteMapLine;

// The first line climbs in pairs across the middle of the map: for c from 0 to 11, x = c + c/2 + 11
// and y = c/4 + 6, then its two end points.
constexpr std::array<Cell, 14> firstCells() {
    // Integer division makes the steps: c = 0, 1, 2, 3 give x = 11, 12, 14, 15, skipping a column
    // after each pair, while y grows by 1 every four cells, from 6 at c = 0 to 8 at c = 11.
    std::array<Cell, 14> cells{};
    for (int c = 0; c < 12; ++c)
        cells[static_cast<std::size_t>(c)] = Cell{c + c / 2 + 11, c / 4 + 6};
    cells[12] = Cell{8, 4};
    cells[13] = Cell{28, 5};
    return cells;
}

constexpr std::array<Cell, 14> kFirst = firstCells();
constexpr std::array<Cell, 6> kEurope{{{16, 5}, {17, 5}, {18, 5}, {19, 4}, {20, 4}, {21, 4}}};
constexpr std::array<Cell, 6> kAfrica{{{19, 8}, {19, 9}, {20, 9}, {20, 10}, {21, 10}, {21, 11}}};
constexpr std::array<Cell, 8> kAsia{{{23, 5}, {24, 5}, {25, 5}, {26, 6}, {27, 6}, {28, 6}, {29, 6}, {30, 7}}};
constexpr std::array<Cell, 6> kOceania{{{27, 10}, {28, 10}, {29, 10}, {30, 11}, {31, 11}, {32, 11}}};
constexpr std::array<Cell, 6> kNorthAmerica{{{5, 5}, {6, 5}, {7, 5}, {8, 6}, {9, 6}, {10, 7}}};
constexpr std::array<Cell, 6> kSouthAmerica{{{10, 8}, {11, 8}, {11, 9}, {12, 9}, {12, 10}, {13, 11}}};

}  // namespace

std::string_view paletteSymbol(MailRouteMapLine line) {
    switch (line) {
        case Line::first:
            return "r";
        case Line::europe:
            return "y";
        case Line::africa:
            return "m";
        case Line::asia:
            return "b";
        case Line::oceania:
            return "o";
        case Line::northAmerica:
            return "k";
        case Line::southAmerica:
            return "p";
    }
    // Reached only by a value outside the enum, since the switch returns for each line; pixels
    // falls back to the first line in the same way.
    return "r";
}

std::span<const Cell> pixels(MailRouteMapLine line) {
    switch (line) {
        case Line::first:
            return kFirst;
        case Line::europe:
            return kEurope;
        case Line::africa:
            return kAfrica;
        case Line::asia:
            return kAsia;
        case Line::oceania:
            return kOceania;
        case Line::northAmerica:
            return kNorthAmerica;
        case Line::southAmerica:
            return kSouthAmerica;
    }
    return kFirst;
}

std::vector<MailRouteMapLine> assigned(std::span<const MailRouteSettlement> settlements,
                                       std::span<const MailRouteContent::Route> routes) {
    // The order of allCases is also the fallback order, with europe first. The line `first` is
    // left out because only the first settlement gets it.
    std::vector<Line> free(allCases.begin() + 1, allCases.end());
    std::vector<Line> lines;
    // The cap keeps `free` from running empty: it starts with six lines, and at most six
    // settlements after the first take one each. Settlements beyond the seventh get no line.
    const std::size_t count = std::min(settlements.size(), allCases.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0) {
            lines.push_back(Line::first);
            continue;
        }
        const auto route = std::find_if(routes.begin(), routes.end(), [&](const MailRouteContent::Route& r) {
            return r.id == settlements[i].routeId;
        });
        // Starts at the first free line and moves only if the preferred one is still free. If the
        // second and third routes both prefer asia, the second gets asia and the third gets
        // europe. An unknown route, a missing or unrecognised continent, and the name "first" all
        // keep the fallback.
        auto taken = free.begin();
        if (route != routes.end() && route->continent)
            if (const std::optional<Line> preferred = enumFromText<Line>(*route->continent)) {
                const auto found = std::find(free.begin(), free.end(), *preferred);
                if (found != free.end())
                    taken = found;
            }
        lines.push_back(*taken);
        // The line is copied into the result before this erase, which invalidates the iterator.
        free.erase(taken);
    }
    return lines;
}

}  // namespace roam::MailRouteMapLines
