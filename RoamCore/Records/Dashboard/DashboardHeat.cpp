/*
 * Turns a list of day cells into the drawn activity grid in two passes. The first finds the grid's
 * width and counts active cells; the second walks the cells in the order given and adds a label
 * where the month changes. The cells are moved into the result last, because both passes still
 * read them.
 */
#include "RoamCore/Records/Dashboard/DashboardHeat.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace roam {

namespace {

// Labels closer than this many columns would overlap.
constexpr std::int64_t closestLabels = 2;

// "03" of "2024-03-17"; empty for a shorter text.
std::string_view monthDigits(const HeatCell& cell) {
    const std::string_view date = cell.date;
    return date.size() >= 7 ? date.substr(5, 2) : std::string_view();
}

}  // namespace

DashboardHeat DashboardHeat::from(std::vector<HeatCell> cells) {
    DashboardHeat heat;
    std::int64_t lastWeek = -1;
    for (const HeatCell& cell : cells) {
        lastWeek = std::max(lastWeek, cell.week);
        if (cell.level >= 1) {
            ++heat.activeCount;
        }
    }
    // Columns count from 0, so a highest week of 52 gives 53 columns; no cells still give one
    // column.
    heat.weeks = cells.empty() ? 1 : lastWeek + 1;

    bool hasPrevious = false;
    std::string_view previous;
    for (const HeatCell& cell : cells) {
        // Only the weekday 0 cell of a column decides its month.
        if (cell.weekday != 0) {
            continue;
        }
        const std::string_view digits = monthDigits(cell);
        if (hasPrevious && digits == previous) {
            continue;
        }
        // The first column's month is labelled only when the grid starts with it.
        if (hasPrevious || cell.week == 0) {
            int month = 0;
            const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), month);
            if (error == std::errc{} && stop == digits.data() + digits.size() && !digits.empty()) {
                heat.months.push_back({cell.week, month});
            }
        }
        // Remembered even when no label was added, so a grid whose first such cell is in week 1
        // stays unlabelled until the month changes.
        hasPrevious = true;
        previous = digits;
    }
    // Of two crowded opening labels the first gives way: with labels at weeks 0 and 1, only the
    // one at week 1 stays.
    if (heat.months.size() >= 2 && heat.months[1].week - heat.months[0].week <= closestLabels) {
        heat.months.erase(heat.months.begin());
    }
    heat.cells = std::move(cells);
    return heat;
}

}  // namespace roam
