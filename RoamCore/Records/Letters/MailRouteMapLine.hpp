#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// The lines of the post-office wall map; each repaired mail route lights one. `first` is the line of
// the first route repaired, the others stand for the continents a route may prefer.
enum class MailRouteMapLine { first, europe, africa, asia, oceania, northAmerica, southAmerica };

constexpr auto enumTexts(MailRouteMapLine) {
    using Line = MailRouteMapLine;
    return enumTextTable<Line>("MailRouteMapLine", {{Line::first, "first"},
                                                    {Line::europe, "europe"},
                                                    {Line::africa, "africa"},
                                                    {Line::asia, "asia"},
                                                    {Line::oceania, "oceania"},
                                                    {Line::northAmerica, "north-america"},
                                                    {Line::southAmerica, "south-america"}});
}

namespace MailRouteMapLines {

inline constexpr std::array allCases{MailRouteMapLine::first,       MailRouteMapLine::europe,
                                     MailRouteMapLine::africa,      MailRouteMapLine::asia,
                                     MailRouteMapLine::oceania,     MailRouteMapLine::northAmerica,
                                     MailRouteMapLine::southAmerica};

// A cell of the room's wall-map pixel grid, x to the east and y downward.
struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

// The palette key the line is drawn in.
std::string_view paletteSymbol(MailRouteMapLine line);
// The line's cells in drawing order.
std::span<const Cell> pixels(MailRouteMapLine line);

// One line for each of the first seven repaired routes, in their order: the first gets `first`, each
// later one the continent its route prefers while that line is free, else the first free line.
std::vector<MailRouteMapLine> assigned(std::span<const MailRouteSettlement> settlements,
                                       std::span<const MailRouteContent::Route> routes);

}  // namespace MailRouteMapLines

}  // namespace roam
