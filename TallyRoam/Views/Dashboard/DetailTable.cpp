/*
 * Draws the detail table as one painted widget instead of a widget for each line.
 * DetailTable::rebuild turns the ledger's entries into ready-made strings and hands them to
 * DetailLines, which measures them once in its constructor and afterwards only paints and
 * hit-tests. Painting, the widget's fixed height and the click lookup share the same line pitch
 * and body offset, so a change to one has to be made in the others. A click travels back as the
 * entry's id through the toggle callback and ends as a new selection value.
 */
#include "TallyRoam/Views/Dashboard/DetailTable.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TallyRoam/Views/Dashboard/DashboardControls.hpp"
#include "TallyRoam/Views/Dashboard/DashboardDisplay.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace {

// A column is at least this wide even when its texts are shorter. The spacing serves both as the
// gap between columns and as the gap between lines.
constexpr int cellMinimum = 48;
constexpr int spacing = 4;
constexpr int ruleHeight = 2;

// The table's lines, painted; only the lines inside the exposed area are drawn, so a long list of
// models costs what is on screen.
class DetailLines : public QWidget {
  public:
    // The id carries the untranslated entry name that a click reports, while name is what the
    // reader sees. The header is a Line too, with an empty id, because the click lookup never
    // reaches it.
    struct Line {
        std::string name;
        std::vector<std::string> cells;
        std::string id;
    };

    // The order matters: the font is set before measure(), which reads it, and measure() runs
    // before cellsWidth() is asked for the minimum width.
    DetailLines(const DashboardEnvironment& env, Line header, std::vector<Line> lines,
                std::function<void(std::string)> toggle)
        : env_(env), header_(std::move(header)), lines_(std::move(lines)), toggle_(std::move(toggle)) {
        setFont(dashboardFont());
        measure();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // An empty table still reserves one line for its message. With a line height of 14 and
        // three lines the body is 3 * 18 = 54 and the whole widget 14 + 4 + 2 + 4 + 54 = 78 high.
        const int body =
            lines_.empty() ? lineHeight() : static_cast<int>(lines_.size()) * (lineHeight() + spacing);
        setFixedHeight(lineHeight() + spacing + ruleHeight + spacing + body);
        // The 80 pixels on top of the cells are what the name column keeps at the narrowest.
        setMinimumWidth(cellsWidth() + 80);
        if (!lines_.empty())
            setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setFont(font());
        drawLine(painter, header_, 0, ThemeToken::textMuted);
        const int ruleTop = lineHeight() + spacing;
        painter.fillRect(QRect(0, ruleTop, width(), ruleHeight), env_.color(ThemeToken::controlOff));
        const int first = bodyTop();
        if (lines_.empty()) {
            painter.setPen(env_.color(ThemeToken::textMuted));
            painter.drawText(QRect(0, first, width(), lineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                             PixelFont::drawnText(QString::fromStdString((*env_.l10n)("usage.empty"))));
            return;
        }
        const int pitch = lineHeight() + spacing;
        const int from = std::max(0, (event->rect().top() - first) / pitch);
        const int to =
            std::min(static_cast<int>(lines_.size()), (event->rect().bottom() - first) / pitch + 1);
        for (int i = from; i < to; ++i)
            drawLine(painter, lines_[static_cast<std::size_t>(i)], first + i * pitch, ThemeToken::text);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || lines_.empty())
            return;
        const int y = static_cast<int>(event->position().y()) - bodyTop();
        if (y < 0)
            return;
        const auto index = static_cast<std::size_t>(y / (lineHeight() + spacing));
        // A release can arrive from below the last line when the button was pressed inside the
        // widget and the pointer then moved out. The gap under a line belongs to that line.
        if (index < lines_.size())
            toggle_(lines_[index].id);
    }

  private:
    int lineHeight() const { return QFontMetrics(font()).height(); }
    int bodyTop() const { return lineHeight() + spacing + ruleHeight + spacing; }
    // Measured once: a paint asks for every column of every visible line.
    void measure() {
        const QFontMetrics metrics(font());
        const auto advance = [&](const std::string& text) {
            return metrics.horizontalAdvance(QString::fromStdString(text));
        };
        // The header decides how many columns are measured; cells beyond its count add nothing
        // here, and cellWidth() gives them the minimum.
        widths_.assign(header_.cells.size(), cellMinimum);
        nameWidth_ = advance(header_.name);
        const auto widen = [&](const Line& line) {
            for (std::size_t c = 0; c < widths_.size() && c < line.cells.size(); ++c)
                widths_[c] = std::max(widths_[c], advance(line.cells[c]));
            nameWidth_ = std::max(nameWidth_, advance(line.name));
        };
        widen(header_);
        for (const Line& line : lines_)
            widen(line);
        // One gap is counted for each cell, matching the step drawLine() takes after each cell.
        cellsWidth_ = 0;
        for (const int w : widths_)
            cellsWidth_ += w + spacing;
    }
    int cellWidth(std::size_t column) const {
        return column < widths_.size() ? widths_[column] : cellMinimum;
    }
    int nameWidth() const { return nameWidth_; }
    int cellsWidth() const { return cellsWidth_; }
    void drawLine(QPainter& painter, const Line& line, int top, ThemeToken color) {
        const QFontMetrics metrics(font());
        painter.setPen(env_.color(color));
        // The cells take the widths their texts need plus an equal part of the room to spare, which the
        // name shares; a name longer than its part is shortened in the middle.
        const int columns = static_cast<int>(line.cells.size()) + 1;
        // With a width of 600, eight cells of 48 (416 with their gaps) and a name of 94, 90 pixels
        // are spare; shared by nine columns that is 10 each. The cells become 58 wide and the name
        // is left 600 - 8 * 62 = 104. When there is no room to spare the cells keep their widths
        // and the name alone gives way.
        const int spare = std::max(0, width() - cellsWidth() - nameWidth()) / columns;
        int right = width();
        // Runs from the last column to the first, so the figures line up at the right edge and
        // whatever remains on the left goes to the name. The test decrements after comparing,
        // which ends the unsigned count at zero without wrapping.
        for (std::size_t c = line.cells.size(); c-- > 0;) {
            const int w = cellWidth(c) + spare;
            painter.drawText(QRect(right - w, top, w, lineHeight()), Qt::AlignRight | Qt::AlignVCenter,
                             QString::fromStdString(line.cells[c]));
            right -= w + spacing;
        }
        painter.drawText(QRect(0, top, std::max(0, right), lineHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(PixelFont::drawnText(QString::fromStdString(line.name)),
                                            Qt::ElideMiddle, std::max(0, right)));
    }

    DashboardEnvironment env_;
    Line header_;
    std::vector<Line> lines_;
    std::function<void(std::string)> toggle_;
    std::vector<int> widths_;
    int nameWidth_ = 0;
    int cellsWidth_ = 0;
};

}  // namespace

void DetailTable::rebuild(const Input& input) {
    const L10n& l10n = *env_.l10n;
    const bool models = input.showModels;
    const DashboardCard card(env_, l10n("dashboard.details"));
    auto* chips = new QWidget;
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    // The tools chip comes first (false), the models chip second (true); the one equal to the
    // current mode is marked as chosen.
    for (const bool choice : {false, true}) {
        chipRow->addWidget(dashboardChip(
            env_, l10n(choice ? "dashboard.models" : "dashboard.tools"), models == choice,
            [this, choice] { selection_->edit([&](DashboardSelection& s) { s.showModels = choice; }); }));
    }
    card.setAccessory(chips);
    std::vector<DetailLines::Line> lines;
    // The shown name goes through detailName(), but the third member keeps entry.name as it is,
    // since that is the key the selection is toggled with.
    for (const UsageLedger::Entry& entry : models ? input.ledger.byModel : input.ledger.byClient)
        lines.push_back(
            {detailName(l10n, entry.name, models), detailCells(entry.tokens, l10n.language()), entry.name});
    card.content()->addWidget(new DetailLines(
        env_, {l10n(models ? "dashboard.models" : "dashboard.tools"), detailHeaders(l10n), {}},
        std::move(lines), [this, models](const std::string& id) {
            // The mode is captured when the lines are built, so an id is always toggled in the
            // list it came from. The selection is read at the time of the click, so filters set
            // since the build are kept.
            const DashboardSelection& now = selection_->value();
            selection_->setValue(models ? now.togglingModel(id) : now.togglingClient(id));
        }));
    frame()->addWidget(card.frame());
}

}  // namespace roam::app
