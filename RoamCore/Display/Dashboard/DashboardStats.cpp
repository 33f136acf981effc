/*
 * Copies the metric tiles' figures out of a finished board, computing nothing itself.
 */
#include "RoamCore/Display/Dashboard/DashboardStats.hpp"

namespace roam {

DashboardStats DashboardStats::from(const UsageDashboard& board) {
    DashboardStats stats;
    stats.totals = board.ledger.totals;
    // Without a previous period the field stays absent, which keeps it distinct from a period
    // whose totals are zero.
    if (board.previous) {
        stats.previous = board.previous->totals;
    }
    stats.calendarDays = board.calendarDays;
    stats.activeDays = board.activeDays;
    stats.currentStreak = board.currentStreak;
    stats.longestStreak = board.longestStreak;
    stats.activeMs = board.activeMs;
    stats.peak = board.peak;
    stats.topModel = board.topModel();
    return stats;
}

}  // namespace roam
