/*
 * Builds three breakdown cards side by side from one usage ledger, for tools, models and
 * composition. One local helper in rebuild makes each card and fills it with painted entries. A
 * click on a tool or model entry runs a callback that writes a toggled selection to the shared
 * binding; the entry does not change its own look. The marked state is passed in when an entry is
 * made, from the filter in the input.
 */
#include "TallyRoam/Views/Dashboard/BreakdownRow.hpp"

#include <functional>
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

// A fixed column for the share, so the values to its left line up from entry to entry.
constexpr int shareWidth = 46;
constexpr int barHeight = 4;

// One ranked entry: label, tokens and share over a share bar; clickable when it filters.
class RankedEntry : public QWidget {
  public:
    // An empty action makes the entry display only: no hand cursor, and clicks are ignored.
    RankedEntry(const DashboardEnvironment& env, BreakdownEntry entry, double share, QColor barColor,
                bool isOn, std::function<void()> action)
        : env_(env),
          entry_(std::move(entry)),
          share_(share),
          barColor_(std::move(barColor)),
          isOn_(isOn),
          action_(std::move(action)) {
        setFont(dashboardFont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // One text line, a gap of 2 and the bar. The track in paintEvent starts at line + 2 and
        // must stay in step with this sum.
        setFixedHeight(QFontMetrics(font()).height() + 2 + barHeight);
        if (action_)
            setCursor(Qt::PointingHandCursor);
        // On screen only colour marks a selected entry, so the state is also given in words to
        // assistive tools.
        if (isOn_)
            setAccessibleDescription(QString::fromStdString((*env_.l10n)("filter.selected")));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        const QFontMetrics metrics(font());
        const int line = metrics.height();
        const QString value = QString::fromStdString(Format::tokens(entry_.value, env_.l10n->language()));
        const QString share = QString::fromStdString(breakdownShareText(share_));
        const int valueWidth = metrics.horizontalAdvance(value);
        // Laid out from the right: share, then value, and the label gets what is left. At width
        // 300 with a value 40 wide, the share starts at 254, the value at 210, and the label has
        // 206.
        const QRect shareRect(width() - shareWidth, 0, shareWidth, line);
        const QRect valueRect(shareRect.left() - 4 - valueWidth, 0, valueWidth, line);
        // In a very narrow entry the value can reach past the left edge; the label space then
        // stops at 0 instead of going negative.
        const int labelSpace = std::max(0, valueRect.left() - 4);
        // Cutting in the middle keeps both ends of a long name readable, where similar names often
        // differ.
        const QString label = metrics.elidedText(PixelFont::drawnText(QString::fromStdString(entry_.label)),
                                                 Qt::ElideMiddle, labelSpace);
        // Only as wide as the text, so the selected fill hugs the label and does not run across to
        // the value.
        const QRect labelRect(0, 0, std::min(labelSpace, metrics.horizontalAdvance(label)), line);
        if (isOn_)
            painter.fillRect(labelRect, env_.color(ThemeToken::selectedFill));
        painter.setPen(env_.color(isOn_ ? ThemeToken::selectedText : ThemeToken::text));
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setPen(env_.color(ThemeToken::text));
        painter.drawText(valueRect, Qt::AlignRight | Qt::AlignVCenter, value);
        painter.setPen(env_.color(ThemeToken::textMuted));
        painter.drawText(shareRect, Qt::AlignRight | Qt::AlignVCenter, share);
        const QRect track(0, line + 2, width(), barHeight);
        painter.fillRect(track, env_.color(ThemeToken::controlOff));
        painter.fillRect(QRect(0, track.top(), breakdownBarWidth(entry_.value, share_, width()), barHeight),
                         barColor_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the entry, so dragging off it before letting go cancels the
        // click.
        if (action_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            action_();
    }

  private:
    DashboardEnvironment env_;
    BreakdownEntry entry_;
    double share_;
    QColor barColor_;
    bool isOn_;
    std::function<void()> action_;
};

}  // namespace

void BreakdownRow::rebuild(const Input& input) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    frame()->addLayout(row);
    const L10n& l10n = *env_.l10n;
    // One total serves all three cards, so shares are parts of the whole ledger, not of the rows a
    // card lists.
    const std::int64_t total = input.ledger.totals.total();
    using Toggle = std::function<void(const std::string&)>;
    const auto card = [&](const char* title, const std::vector<BreakdownEntry>& rows,
                          const std::optional<std::string>& filter, Toggle toggle) {
        const DashboardCard shown(env_, l10n(title));
        shown.content()->setSpacing(6);
        if (rows.empty())
            shown.content()->addWidget(dashboardLabel(l10n("usage.empty"), ThemeToken::textMuted, true));
        for (const BreakdownEntry& entry : rows) {
            // An entry's own colour wins. Otherwise the colour follows the position of its id in
            // input.tools, not its rank here, so it stays the same when the order changes.
            const QColor color = entry.color
                                     ? env_.color(*entry.color)
                                     : env_.series(toolColorIndex(entry.id, input.tools, env_.seriesCount()));
            std::function<void()> action;
            // Copies the toggle and the id, because both the parameter and the list of rows are
            // gone by the time of a click.
            if (toggle)
                action = [toggle, id = entry.id] { toggle(id); };
            // With no filter set the comparison is false for each entry, so none is marked.
            shown.content()->addWidget(new RankedEntry(env_, entry, breakdownShare(entry.value, total), color,
                                                       filter == entry.id, std::move(action)));
        }
        shown.content()->addStretch(1);
        // Equal stretch gives the cards equal widths, while the top alignment lets each keep its
        // own height.
        row->addWidget(shown.frame(), 1, Qt::AlignTop);
    };
    // The selection is read at the moment of the click, so the toggle applies to its current
    // state, not to the one at rebuild.
    card("breakdown.tools", breakdownTools(input.ledger, l10n), input.client,
         [this](const std::string& id) { selection_->setValue(selection_->value().togglingClient(id)); });
    card("breakdown.models", breakdownModels(input.ledger, l10n), input.model,
         [this](const std::string& id) { selection_->setValue(selection_->value().togglingModel(id)); });
    // No filter and no toggle: these entries are never marked or clickable.
    card("breakdown.composition", breakdownComposition(input.ledger, l10n), std::nullopt, {});
}

}  // namespace roam::app
