/*
 * Lays the dashboard's figures out as a grid of painted tiles. MetricsGrid::show compares the new
 * stats with the last ones shown and, when they differ, discards the old tiles and builds new ones
 * from metricTiles(). A Tile is filled once in its constructor and has no way to be updated, so a
 * changed figure means a new Tile.
 */
#include "TallyRoam/Views/Dashboard/MetricsGrid.hpp"

#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

class Tile : public QWidget {
  public:
    Tile(const DashboardEnvironment& env, const MetricTile& tile) : env_(env) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(4);
        column->addWidget(dashboardLabel(tile.title, ThemeToken::textMuted, true));
        // Small values use 12 points instead of 24; the minimum height below keeps their line from
        // shrinking with them.
        PixelLabel* value = dashboardLabel(tile.value, tile.valueColor, true, tile.small ? 12 : 24);
        value->setMinimumHeight(24);
        column->addWidget(value);
        // A blank third line keeps every tile of a row the same height.
        column->addWidget(dashboardLabel(tile.detail.value_or(" "), ThemeToken::textMuted, true));
        column->addStretch(1);
        // Here a missing detail becomes an empty string, not the blank used for layout.
        setAccessibleName(
            QString::fromStdString(tile.title + " " + tile.value + " " + tile.detail.value_or("")));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), env_.color(ThemeToken::surfaceRaised));
    }

  private:
    DashboardEnvironment env_;
};

}  // namespace

MetricsGrid::MetricsGrid(const DashboardEnvironment& env, QWidget* parent) : QWidget(parent), env_(env) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(4);
    // Equal stretch shares the width evenly between the five columns.
    for (int column = 0; column < 5; ++column)
        grid_->setColumnStretch(column, 1);
}

void MetricsGrid::show(const DashboardStats& stats) {
    // Before the first call shown_ is empty and equals no stats, so the first set is always built.
    if (shown_ == stats)
        return;
    shown_ = stats;
    env_.recordBody();
    clearLayout(grid_);
    const std::vector<MetricTile> tiles = metricTiles(stats, *env_.l10n);
    // Fills row by row: the tile at index 7 lands in row 1, column 2.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        grid_->addWidget(new Tile(env_, tiles[i]), static_cast<int>(i / 5), static_cast<int>(i % 5));
}

}  // namespace roam::app
