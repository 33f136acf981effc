/*
 * Draws the dashboard's activity card and its two custom-painted widgets, a heat grid of days and
 * a row of bars. The card's rebuild creates these widgets from one input and hands them callbacks,
 * so the widgets know nothing of the card. Pointer moves over the grid travel through setHovered
 * to the readout label, while a click writes the day into the shared selection. The bars keep
 * their own hover state and paint their own readout. In both widgets the hit test and the painting
 * must use the same geometry, or the pointer would pick a neighbour of what is drawn.
 */
#include "TallyRoam/Views/Dashboard/ActivityCard.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace {

constexpr double outsideRangeOpacity = 0.4;
constexpr int labelNudge = -2;
// Serves both as the gap between bars and as the vertical gap above the labels and above the
// readout.
constexpr int barSpacing = 2;
constexpr int weekdayColumnWidth = 200;

}  // namespace

// ---- heat grid

HeatGrid::HeatGrid(const DashboardEnvironment& env, DashboardHeat heat, std::string rangeStart,
                   std::string rangeEnd, std::function<void(std::optional<HeatCell>)> onHover,
                   std::function<void(std::string)> onSelect, QWidget* parent)
    : QWidget(parent),
      env_(env),
      heat_(std::move(heat)),
      rangeStart_(std::move(rangeStart)),
      rangeEnd_(std::move(rangeEnd)),
      onHover_(std::move(onHover)),
      onSelect_(std::move(onSelect)) {
    env_.recordBody();
    setFont(dashboardFont());
    // The height is fixed while the width stretches, so the cell size is worked out from the
    // current width each time.
    setFixedHeight(static_cast<int>(HeatGridGeometry::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, Qt sends move events only while a button is held, and the hover readout
    // would stay still.
    setMouseTracking(true);
    setAccessibleName(
        QString::fromStdString((*env_.l10n)("activity.description", Format::grouped(heat_.activeCount))));
}

// Distance from the start of one cell to the start of the next. It is computed on demand, so the
// mouse handlers follow a resize without any cached value.
double HeatGrid::pitch() const {
    return HeatGridGeometry::cellSide(width(), heat_.weeks) + HeatGridGeometry::gap;
}

void HeatGrid::paintEvent(QPaintEvent*) {
    using namespace HeatGridGeometry;
    QPainter painter(this);
    // The same sum as pitch(), split up because painting also needs the bare side. Change both
    // together.
    const double side = cellSide(width(), heat_.weeks);
    const double step = side + gap;
    for (const HeatCell& cell : heat_.cells) {
        QColor color = env_.heat(static_cast<int>(cell.level));
        // Plain string comparison, inclusive at both ends. It relies on dates written so that text
        // order is also date order. Days outside the range are faded, not hidden, and can still be
        // hovered and clicked.
        const bool inRange = rangeStart_ <= cell.date && cell.date <= rangeEnd_;
        if (!inRange)
            color.setAlphaF(static_cast<float>(outsideRangeOpacity));
        painter.fillRect(QRectF(left + static_cast<double>(cell.week) * step,
                                top + static_cast<double>(cell.weekday) * step, side, side),
                         color);
    }
    painter.setFont(font());
    painter.setPen(env_.color(ThemeToken::textMuted));
    const QFontMetrics metrics(font());
    // Labels hang from their offsets: the text's top sits at the offset, nudged up a little.
    const auto label = [&](double x, double y, const std::string& text) {
        // Measured in the form that is painted, so the width check below matches the result.
        const QString shown = PixelFont::drawnText(QString::fromStdString(text));
        // A month that begins in the last column has no room for its name; it is left out, not cut.
        if (x + metrics.horizontalAdvance(shown) > width())
            return;
        // For a point, drawText expects the baseline, so the ascent is added to the top offset.
        // With an ascent of 10 and an offset of 0, the baseline lands at 8.
        painter.drawText(QPointF(x, y + labelNudge + metrics.ascent()), shown);
    };
    for (const DashboardHeat::Month& month : heat_.months)
        label(left + static_cast<double>(month.week) * step, 0, env_.l10n->month(month.month));
    const std::vector<std::string> names = env_.l10n->weekdays();
    // Names every other row, 0, 2 and 4, to leave space between the labels. The size check keeps a
    // shorter list from being read past its end.
    for (int i = 0; i < 3; ++i)
        if (static_cast<std::size_t>(2 * i) < names.size())
            label(0, top + 2 * i * step, names[static_cast<std::size_t>(2 * i)]);
}

// Reports each move, with an empty value when no cell is hit; setHovered drops the repeats.
void HeatGrid::mouseMoveEvent(QMouseEvent* event) {
    onHover_(HeatGridGeometry::cell(event->position().x(), event->position().y(), pitch(), heat_.cells));
}

// No move events arrive once the pointer is outside, so the last day has to be cleared here.
void HeatGrid::leaveEvent(QEvent*) {
    onHover_(std::nullopt);
}

// The cell under the pointer at release decides, not the one where the button went down. A release
// that hits no cell selects nothing.
void HeatGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto cell =
            HeatGridGeometry::cell(event->position().x(), event->position().y(), pitch(), heat_.cells))
        onSelect_(cell->date);
}

// ---- mini bars

MiniBars::MiniBars(const DashboardEnvironment& env, std::vector<double> values,
                   std::vector<std::string> labels, std::function<std::string(int, double)> describe,
                   QWidget* parent)
    : QWidget(parent),
      env_(env),
      values_(std::move(values)),
      labels_(std::move(labels)),
      describe_(std::move(describe)) {
    env_.recordBody();
    setFont(dashboardFont());
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Asks for 6 pixels a bar, so 24 values want 144. The height covers the bars, a label line and a
// readout line, reserved even when nothing is hovered, so hovering never moves the layout. Without
// values the widget takes no space.
QSize MiniBars::sizeHint() const {
    if (values_.empty())
        return {0, 0};
    const int line = QFontMetrics(font()).height();
    return {static_cast<int>(values_.size()) * 6,
            static_cast<int>(MiniBarsGeometry::slotHeight) + 2 * line + 2 * barSpacing};
}

// A zero width lets the layout squeeze the bars below their preferred width, but the height is
// kept.
QSize MiniBars::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

// Index of the bar at x, or -1 when there is none. The gap to the right of a bar counts as part of
// that bar.
int MiniBars::barAt(double x) const {
    if (values_.empty() || width() <= 0)
        return -1;
    // The last bar has no gap after it; adding one to the width makes all slots equal. At width 70
    // with 24 bars a slot is 72 / 24 = 3 pixels, so x = 7 falls in bar 2.
    const double slot = static_cast<double>(width() + barSpacing) / static_cast<double>(values_.size());
    // Floor rather than a bare cast: a slightly negative x must give -1, where truncation would
    // give bar 0.
    const int index = static_cast<int>(std::floor(x / slot));
    return index >= 0 && index < static_cast<int>(values_.size()) ? index : -1;
}

void MiniBars::paintEvent(QPaintEvent*) {
    if (values_.empty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const double top = MiniBarsGeometry::top(values_);
    const auto count = static_cast<double>(values_.size());
    // Width of a bar alone, after the gaps are taken out: (70 - 2 * 23) / 24 = 1 for the case in
    // barAt. Adding barSpacing gives that function's slot of 3.
    const double slot = (static_cast<double>(width()) - barSpacing * (count - 1)) / count;
    const int slotHeight = static_cast<int>(MiniBarsGeometry::slotHeight);
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const int height = static_cast<int>(MiniBarsGeometry::barHeight(values_[i], top));
        // Both edges are rounded from the exact position, so rounding errors do not add up along
        // the row. Neighbouring bars may differ by a pixel in width instead.
        const int x = static_cast<int>(std::round(static_cast<double>(i) * (slot + barSpacing)));
        const int x1 = static_cast<int>(std::round(static_cast<double>(i) * (slot + barSpacing) + slot));
        const bool lit = hovered_ == static_cast<int>(i);
        // Bars grow upward from slotHeight. The minimum of one pixel keeps them visible when the
        // widget is very narrow.
        painter.fillRect(QRect(x, slotHeight - height, std::max(1, x1 - x), height),
                         env_.color(lit ? ThemeToken::text : ThemeToken::textMuted));
    }
    painter.setPen(env_.color(ThemeToken::textMuted));
    const int labelsTop = slotHeight + barSpacing;
    if (!labels_.empty()) {
        // Labels share the width by their own number, not by the number of bars. Four labels over
        // 24 hours therefore start near bars 0, 6, 12 and 18.
        const double share = static_cast<double>(width()) / static_cast<double>(labels_.size());
        for (std::size_t i = 0; i < labels_.size(); ++i)
            painter.drawText(QRectF(static_cast<double>(i) * share, labelsTop, share, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             PixelFont::drawnText(QString::fromStdString(labels_[i])));
    }
    // The index is checked against the values before it is used; without a valid one the readout
    // line is a blank.
    const bool valid = hovered_ && *hovered_ < static_cast<int>(values_.size());
    const std::string readout =
        valid ? describe_(*hovered_, values_[static_cast<std::size_t>(*hovered_)]) : " ";
    painter.drawText(
        QRect(0, labelsTop + metrics.height() + barSpacing, width(), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(PixelFont::drawnText(QString::fromStdString(readout)), Qt::ElideRight, width()));
}

void MiniBars::mouseMoveEvent(QMouseEvent* event) {
    // The label and readout lines below the bars count as no bar.
    const int bar = event->position().y() <= MiniBarsGeometry::slotHeight ? barAt(event->position().x()) : -1;
    const std::optional<int> next = bar >= 0 ? std::optional(bar) : std::nullopt;
    // Repaints only when the bar changes, as tracking sends many moves within one bar.
    if (next != hovered_) {
        hovered_ = next;
        update();
    }
}

void MiniBars::leaveEvent(QEvent*) {
    hovered_.reset();
    update();
}

// ---- the card

QString ActivityCard::readoutText() const {
    // Empty while there is no shown input. The data comes from shown(), not from the argument that
    // rebuild receives.
    if (!shown())
        return {};
    return QString::fromStdString(activityReadout(shown()->heat, hovered_, shown()->metric, *env_.l10n));
}

// Changes only the readout's text; neither the card nor the grid is rebuilt for a hover.
void ActivityCard::setHovered(std::optional<HeatCell> cell) {
    if (cell == hovered_)
        return;
    hovered_ = std::move(cell);
    // There is no label before the first rebuild. The day is stored all the same, and rebuild
    // starts the label from it.
    if (readout_)
        readout_->setContent(PixelLabel::text(readoutText().toStdString()));
}

void ActivityCard::rebuild(const Input& input) {
    const L10n& l10n = *env_.l10n;
    const Language language = l10n.language();
    const DashboardCard card(env_, l10n("dashboard.active"));
    readout_ = dashboardLabel(readoutText().toStdString(), ThemeToken::textMuted);
    card.setAccessory(readout_);
    // The grid gets copies of the data and two callbacks into this card. A click edits the day
    // alone and leaves the rest of the selection as it was.
    card.content()->addWidget(new HeatGrid(
        env_, input.heat, input.rangeStart, input.rangeEnd,
        [this](std::optional<HeatCell> cell) { setHovered(std::move(cell)); },
        [this](const std::string& day) { selection_->edit([&](DashboardSelection& s) { s.day = day; }); }));

    auto* profiles = new QHBoxLayout;
    profiles->setSpacing(16);
    const auto column = [&](const std::string& title, MiniBars* bars, int stretch) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(4);
        stack->addWidget(dashboardLabel(title, ThemeToken::textMuted));
        stack->addWidget(bars);
        stack->addStretch(1);
        profiles->addLayout(stack, stretch);
    };
    const DashboardMetric metric = input.metric;
    // Under a filter the hours are empty, so MiniBars takes no space and the other title stands in
    // for the chart. The describing lambdas capture by value because they run on later hovers,
    // long after the locals of rebuild are gone.
    column(l10n(input.filtered ? "activity.filteredHours" : "activity.hours"),
           new MiniBars(env_, input.hours, {"0", "6", "12", "18"},
                        [words = env_.l10n, metric, language](int i, double v) {
                            return words->hour(i) + " " + format(metric, v, language);
                        }),
           1);
    auto* weekdays = new MiniBars(env_, input.weekdays, l10n.weekdays(),
                                  [words = env_.l10n, metric, language](int i, double v) {
                                      return words->weekday(i) + " " + format(metric, v, language);
                                  });
    // Overrides the zero minimum width from minimumSizeHint, to keep room for the weekday names.
    weekdays->setMinimumWidth(weekdayColumnWidth);
    column(l10n("activity.weekday"), weekdays, 1);
    card.content()->addLayout(profiles);
    frame()->addWidget(card.frame());
}

}  // namespace roam::app
