/*
 * Builds the trend card and paints its chart. TrendCard::rebuild makes the chips, the readout, and
 * either a note or a TrendChart with its legend. The chart keeps no hover decision of its own: it
 * reports the key under the pointer to the card, whose setHovered stores it, passes it back for
 * repainting and refreshes the readout. Chips and taps on bars edit the shared selection instead
 * of changing the card directly. Painting and pointer lookup both start from plotRect(), which
 * keeps bars and hit areas aligned.
 */
#include "TallyRoam/Views/Dashboard/TrendCard.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace {

// Also the minimum height of the note that stands in for the chart, so the card does not shrink
// when there are no bars to show.
constexpr int chartHeight = 180;
// The bar's part of its slot; the remaining 0.3 is split evenly to its left and right.
constexpr double barWidthShare = 0.7;
constexpr double dimmedOpacity = 0.45;
constexpr int labelGap = 8;

}  // namespace

// The bars, both axes and the pointer layer of the trend card.
class TrendChart : public QWidget {
  public:
    TrendChart(const DashboardEnvironment& env, const TrendCard::Input& input,
               std::optional<std::string> hovered, std::function<void(std::optional<std::string>)> onHover,
               std::function<void(std::string)> onTap)
        : env_(env),
          input_(input),
          hovered_(std::move(hovered)),
          onHover_(std::move(onHover)),
          onTap_(std::move(onTap)) {
        // plotRect() measures the axis figures with this font, so it has to be the one
        // paintEvent() draws with.
        setFont(dashboardFont());
        setFixedHeight(chartHeight);
        // Without tracking, Qt sends move events only while a button is held, and hovering would
        // show nothing.
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const std::string metricLabel =
            (*env.l10n)(std::string("metric.") + std::string(enumText(input.metric)));
        setAccessibleName(QString::fromStdString((*env.l10n)("trend.description", metricLabel)));
        // Marks of one bucket are stacked on each other, so the scale has to fit their sum and not
        // the largest single mark.
        for (const auto& mark : input_.data.marks)
            totals_[mark.bucket] += mark.value;
        double top = 0;
        for (const auto& [key, total] : totals_)
            top = std::max(top, total);
        axis_ = trendAxisValues(top);
        // The scale reaches the higher of the tallest bar and the last axis value, so neither a
        // bar nor a grid line leaves the plot at the top.
        top_ = std::max(top, axis_.empty() ? 0.0 : axis_.back());
    }

    void setHovered(std::optional<std::string> hovered) {
        hovered_ = std::move(hovered);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const QRect plot = plotRect();
        // Vertical axis: grid lines and figures at round values.
        for (const double v : axis_) {
            const int y = yOf(v, plot);
            painter.fillRect(QRect(plot.left(), y, plot.width(), 1), env_.color(ThemeToken::controlOff));
            const QString text = QString::fromStdString(format(input_.metric, v, env_.l10n->language()));
            painter.setPen(env_.color(ThemeToken::textMuted));
            painter.drawText(QRect(0, y - metrics.height() / 2, plot.left() - 6, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, text);
        }
        const auto& keys = input_.data.keys;
        // With no keys the axis is still drawn; leaving here also avoids dividing the width by
        // zero.
        if (keys.empty())
            return;
        // A plot 300 wide with 10 keys gives slots of 30 and bars of 21. The bar of key 2 starts
        // at 30 * 2.15 = 64.5, rounded to 65, from the plot's left edge.
        const double slot = static_cast<double>(plot.width()) / static_cast<double>(keys.size());
        std::map<std::string, std::size_t> position;
        for (std::size_t i = 0; i < keys.size(); ++i)
            position.emplace(keys[i], i);
        std::map<std::string, double> stacked;
        for (const auto& mark : input_.data.marks) {
            const auto at = position.find(mark.bucket);
            // Marks without a matching key are skipped, and the negated test drops NaN along with
            // zero and negative values.
            if (at == position.end() || !(mark.value > 0))
                continue;
            // The order of the marks is the order of the stack: with 30 and then 20 in one bucket,
            // the second is drawn from 30 to 50.
            const double base = stacked[mark.bucket];
            stacked[mark.bucket] = base + mark.value;
            const int x0 = plot.left() + static_cast<int>(std::round(slot * (static_cast<double>(at->second) +
                                                                             (1 - barWidthShare) / 2)));
            const int width = std::max(1, static_cast<int>(std::round(slot * barWidthShare)));
            const int yTop = yOf(base + mark.value, plot);
            const int yBottom = yOf(base, plot);
            // A single day is drawn in one muted colour; otherwise the colour follows the tool's
            // place in the tools list, as it does in the legend.
            QColor color = input_.data.isSingleDay
                               ? env_.color(ThemeToken::textMuted)
                               : env_.series(toolColorIndex(mark.series, input_.tools, env_.seriesCount()));
            if (hovered_ && *hovered_ != mark.bucket)
                color.setAlphaF(static_cast<float>(dimmedOpacity));
            // Even a tiny value gets one pixel of height, so that it does not vanish.
            painter.fillRect(QRect(x0, yTop, width, std::max(1, yBottom - yTop)), color);
        }
        // Horizontal axis: only the keys that carry a label.
        painter.setPen(env_.color(ThemeToken::textMuted));
        // The lowest int lets the first label through, and adding the gap to it cannot overflow.
        int previousRight = std::numeric_limits<int>::min();
        for (const auto& key : input_.data.labels) {
            const auto at = position.find(key);
            if (at == position.end())
                continue;
            const QString text = QString::fromStdString(trendAxisLabel(input_.data, key, *env_.l10n));
            const int centre = plot.left() + static_cast<int>(slot * (static_cast<double>(at->second) + 0.5));
            const int width = metrics.horizontalAdvance(text);
            // Keeps the first and last labels inside the widget. The inner max guards the upper
            // bound, because std::clamp requires it not to be below the lower one when a label is
            // wider than the plot.
            const int x =
                std::clamp(centre - width / 2, plot.left(), std::max(plot.left(), rect().right() - width));
            // Long day names (Chinese dates) on a narrow chart would run into each other: skip those.
            if (x < previousRight + labelGap)
                continue;
            // Only a drawn label moves this mark, so after a skipped label the next one is
            // compared with the last one visible.
            previousRight = x + width;
            painter.drawText(QRect(x, plot.bottom() + 4, width, metrics.height()), Qt::AlignLeft, text);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const std::optional<std::string> key = keyAt(event->position().x());
        // Reports only a change of bar, not each pixel of movement, which spares the card from
        // rebuilding its readout every time.
        if (key != hovered_)
            onHover_(key);
    }
    void leaveEvent(QEvent*) override {
        if (hovered_)
            onHover_(std::nullopt);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !trendTapPicksDay(input_.data))
            return;
        if (const std::optional<std::string> key = keyAt(event->position().x()))
            onTap_(*key);
    }

  private:
    // Leaves room for the widest axis figure plus 8 on the left, half a line on top so the highest
    // figure is not cut, and space for the labels below. With a line height of 14 the plot starts
    // at 7 and is 180 - 28 - 4 = 148 high.
    QRect plotRect() const {
        const QFontMetrics metrics(font());
        int labelWidth = 0;
        for (const double v : axis_)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(
                                                  format(input_.metric, v, env_.l10n->language()))));
        const int left = labelWidth + 8;
        return QRect(left, metrics.height() / 2, std::max(1, width() - left),
                     height() - metrics.height() * 2 - 4);
    }
    int yOf(double value, const QRect& plot) const {
        // With nothing but zeros there is no scale to divide by, so each value sits on the base
        // line.
        if (!(top_ > 0))
            return plot.bottom();
        // Pixel rows grow downward, so the height is subtracted: with a top of 200 and a plot 148
        // high, the value 50 lies 37 pixels above the bottom.
        return plot.bottom() - static_cast<int>(std::round(value / top_ * plot.height()));
    }
    // Only the horizontal position counts, so pointing above a short bar still finds it. With the
    // plot at 40, 300 wide and 10 keys, x = 135 gives 95 / 300 * 10 = 3.17 and so key 3; to the
    // left or right of the plot there is no key.
    std::optional<std::string> keyAt(double x) const {
        const QRect plot = plotRect();
        const auto& keys = input_.data.keys;
        if (keys.empty() || x < plot.left() || x >= plot.left() + plot.width())
            return std::nullopt;
        const auto index =
            static_cast<std::size_t>((x - plot.left()) / plot.width() * static_cast<double>(keys.size()));
        return index < keys.size() ? std::optional(keys[index]) : std::nullopt;
    }

    DashboardEnvironment env_;
    TrendCard::Input input_;
    std::optional<std::string> hovered_;
    std::function<void(std::optional<std::string>)> onHover_;
    std::function<void(std::string)> onTap_;
    std::map<std::string, double> totals_;
    std::vector<double> axis_;
    double top_ = 0;
};

void TrendCard::rebuild(const Input& input) {
    // Both pointers are reset first, so that setHovered() and showReadout() skip them until new
    // widgets exist. chart_ stays null when the note is shown.
    readout_ = nullptr;
    chart_ = nullptr;
    const L10n& l10n = *env_.l10n;
    const DashboardCard card(env_, l10n(trendTitleKey(input.data)));
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    for (const DashboardMetric metric : allDashboardMetrics) {
        chipRow->addWidget(dashboardChip(
            env_, l10n(std::string("metric.") + std::string(enumText(metric))), metric == input.metric,
            [this, metric] { selection_->edit([&](DashboardSelection& s) { s.metric = metric; }); }));
    }
    card.setAccessory(chips);

    readout_ = new QWidget;
    card.content()->addWidget(readout_);
    // The layout installs itself on readout_, where showReadout() fetches it again; it therefore
    // has to exist before the call below.
    new QHBoxLayout(readout_);
    showReadout();

    const DashboardTrend& trend = input.data;
    // A single day gets a note in place of bars when a filter is on or when it has no marks; the
    // filter's wording wins if both hold.
    if (trend.isSingleDay && (trend.filtered || trend.marks.empty())) {
        PixelLabel* note = dashboardLabel(l10n(trend.filtered ? "trend.clearFilters" : "trend.noHours"),
                                          ThemeToken::textMuted, true);
        note->setMinimumHeight(chartHeight);
        card.content()->addWidget(note);
    } else {
        // Handing over hovered_ keeps the highlighted bar highlighted when new data replaces the
        // chart.
        chart_ = new TrendChart(
            env_, input, hovered_, [this](std::optional<std::string> key) { setHovered(std::move(key)); },
            [this](const std::string& day) {
                selection_->edit([&](DashboardSelection& s) { s.day = day; });
            });
        card.content()->addWidget(chart_);
        // The bars of a single day are not coloured by tool, so a legend would explain nothing
        // there.
        if (!trend.isSingleDay) {
            auto* legend = new QHBoxLayout;
            legend->setSpacing(12);
            for (const TrendLegendEntry& entry : trendLegend(trend, input.metric, l10n)) {
                auto* swatch = new QWidget;
                swatch->setFixedSize(8, 8);
                // A plain QWidget does not paint its palette's window colour unless this is on.
                swatch->setAutoFillBackground(true);
                QPalette palette = swatch->palette();
                palette.setColor(QPalette::Window,
                                 env_.series(toolColorIndex(entry.name, input.tools, env_.seriesCount())));
                swatch->setPalette(palette);
                auto* item = new QHBoxLayout;
                item->setSpacing(4);
                item->addWidget(swatch);
                item->addWidget(dashboardLabel(entry.label, ThemeToken::text));
                item->addWidget(dashboardLabel(entry.figure, ThemeToken::textMuted));
                legend->addLayout(item);
            }
            legend->addStretch(1);
            card.content()->addLayout(legend);
        }
    }
    frame()->addWidget(card.frame());
}

void TrendCard::setHovered(std::optional<std::string> key) {
    // Stops here when nothing changed, which saves both the repaint and the new labels.
    if (key == hovered_)
        return;
    hovered_ = std::move(key);
    if (chart_)
        chart_->setHovered(hovered_);
    showReadout();
}

void TrendCard::showReadout() {
    // The readout is worked out from shown(), not from the input passed to rebuild(), so it needs
    // both the row and a shown input.
    if (!readout_ || !shown())
        return;
    auto* row = static_cast<QHBoxLayout*>(readout_->layout());
    clearLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The row keeps its height when empty, so that the chart does not jump while the pointer moves.
    readout_->setMinimumHeight(QFontMetrics(dashboardFont()).height());
    if (const auto line = trendReadout(shown()->data, shown()->metric, hovered_, *env_.l10n)) {
        row->addWidget(dashboardLabel(line->label, ThemeToken::textMuted));
        row->addWidget(dashboardLabel(line->total, ThemeToken::text));
        for (const std::string& series : line->series)
            row->addWidget(dashboardLabel(series, ThemeToken::textMuted));
    }
    // The stretch goes last, after any labels, and pushes them to the left; it was removed with
    // them by clearLayout(), so it is added anew each time.
    row->addStretch(1);
}

}  // namespace roam::app
