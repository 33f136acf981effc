/*
 * Paints a themed paper card and places cards and headings through Qt's layout protocol. The grid
 * keeps its items in cells_, in the order they were added, and subviews() wraps them as height
 * functions for arrange(), which computes positions without touching a widget. Both the height
 * reported to Qt and the final geometry come from arrange() with the same options, so they agree
 * for the same width. Adding or taking an item invalidates the layout so that Qt asks again.
 */
#include "TallyRoam/Views/Books/BookShelf.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

// The column starts inside both border and padding: the default look gives 2 + 12 = 14 on each
// side, a border of 4 gives 16.
BookCard::BookCard(Look look, QWidget* parent)
    : QWidget(parent), look_(look), column_(new PaperColumn(this)) {
    const int inset = look.borderWidth + look.padding;
    column_->setContentsMargins(inset, inset, inset, inset);
}

void BookCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, look_.fill));
    // Painted after the fill, which covers the whole rectangle and would otherwise hide the
    // border.
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, look_.border), look_.borderWidth);
}

int CardGrid::columns(double width, double minimumColumn, double spacing) {
    // n columns need n * minimum + (n - 1) * spacing, hence the spacing added to both sides. With
    // a minimum of 164 and a spacing of 12, a width of 340 gives 352 / 176 = 2 columns, and 339
    // still gives 1.
    const double fit = std::trunc((width + spacing) / (minimumColumn + spacing));
    // The range is checked before the cast, since converting an infinite, NaN or too large double
    // to int is undefined.
    return std::isfinite(fit) && fit >= 1 && fit <= std::numeric_limits<int>::max() / 2
               ? static_cast<int>(fit)
               : 1;
}

int CardGrid::columns(int width, const Options& options) {
    return options.minimumColumn ? columns(width, *options.minimumColumn, options.spacing) : 1;
}

CardGrid::Arrangement CardGrid::arrange(std::span<const Subview> subviews, double width,
                                        const Options& options) {
    const double spacing = options.spacing;
    struct Entry {
        int columns;
        double width;
        double height;
        bool heading;
        std::size_t row = 0;  // of a card: its row among all the grid's rows
    };
    // Measuring: a heading sets the column count of the cards under it, and closes the row above it.
    std::vector<Entry> entries;
    entries.reserve(subviews.size());
    // The qualified name is needed: the local variable hides the function from its own initialiser
    // on.
    int columns = options.minimumColumn ? CardGrid::columns(width, *options.minimumColumn, spacing) : 1;
    std::vector<double> rowHeights;
    int column = 0;
    for (const Subview& subview : subviews) {
        if (subview.sectionMinimumWidth) {
            columns = CardGrid::columns(width, *subview.sectionMinimumWidth, spacing);
            column = 0;
            entries.push_back({columns, width, subview.height(width), true});
            continue;
        }
        // Shares out what the gaps leave: 345 wide in 2 columns 12 apart gives 357 / 2 - 12 =
        // 166.5, which whole columns floor to 166, leaving 1 pixel over.
        double cardWidth = (width + spacing) / columns - spacing;
        if (options.widths == ColumnWidths::whole)
            cardWidth = std::max(1.0, std::floor(cardWidth));
        // Column 0 opens a row, so rowHeights has an entry before back() is used. A heading resets
        // the column, which keeps cards of two sections out of one row.
        if (column == 0)
            rowHeights.push_back(options.leastCardHeight);
        const double height = subview.height(cardWidth);
        rowHeights.back() = std::max(rowHeights.back(), height);
        entries.push_back({columns, cardWidth, height, false, rowHeights.size() - 1});
        column = (column + 1) % columns;
    }
    // Runs once all cards are measured, as the last may be the tallest. Headings have no entry in
    // rowHeights and keep their own height.
    if (options.heights == CardHeights::tallestInGrid && !rowHeights.empty())
        std::ranges::fill(rowHeights, std::ranges::max(rowHeights));

    // Placing: cards fill rows left to right; a heading starts a row of its own.
    Arrangement arrangement{.width = width, .height = 0, .placements = {}};
    double bottom = 0;
    double y = 0;
    column = 0;
    for (const Entry& entry : entries) {
        if (entry.heading) {
            column = 0;
            // Nothing above means no gap, so a leading heading starts at 0.
            if (bottom > 0)
                y = bottom + options.headingGap;
        } else if (column == 0 && bottom > 0) {
            // Also taken by the first card under a heading, which therefore sits spacing below it.
            // Later cards of a row keep y.
            y = bottom + spacing;
        }
        const double height = entry.heading ? entry.height : rowHeights[entry.row];
        arrangement.placements.push_back({.x = column * (entry.width + spacing),
                                          .y = y,
                                          .width = entry.width,
                                          .height = height,
                                          .columns = entry.columns});
        if (!entry.heading)
            column = (column + 1) % entry.columns;
        bottom = y + height;
    }
    arrangement.height = bottom;
    return arrangement;
}

// A grid minimum of 240 with a card first and then a heading of 300 gives 300. If a heading comes
// first, the 240 does not count.
double CardGrid::idealWidth(std::span<const Subview> subviews, const Options& options) {
    double widest = 0;
    bool leading = true;  // no heading yet: the cards take the grid's own least width
    for (const Subview& subview : subviews) {
        if (subview.sectionMinimumWidth) {
            leading = false;
            widest = std::max(widest, *subview.sectionMinimumWidth);
        } else if (leading && options.minimumColumn) {
            widest = std::max(widest, *options.minimumColumn);
        }
    }
    return widest;
}

CardGrid::CardGrid(Options options, QWidget* parent) : QLayout(parent), options_(options) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, but deleting a QWidgetItem leaves its widget alive; that belongs to
// its parent widget.
CardGrid::~CardGrid() {
    for (const Cell& cell : cells_)
        delete cell.item;
}

void CardGrid::addCard(QWidget* widget) {
    // Gives the widget the parent that the layout serves, as QLayout expects before its item is
    // added.
    addChildWidget(widget);
    cells_.push_back({new QWidgetItem(widget), std::nullopt});
    invalidate();
}

void CardGrid::addHeading(QWidget* widget, double sectionMinimumWidth) {
    addChildWidget(widget);
    cells_.push_back({new QWidgetItem(widget), sectionMinimumWidth});
    invalidate();
}

void CardGrid::addItem(QLayoutItem* item) {
    cells_.push_back({item, std::nullopt});
    invalidate();
}

QLayoutItem* CardGrid::itemAt(int index) const {
    return index >= 0 && index < count() ? cells_[static_cast<std::size_t>(index)].item : nullptr;
}

// The item leaves cells_ and with it the destructor's reach, so the caller must delete it.
QLayoutItem* CardGrid::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = cells_[static_cast<std::size_t>(index)].item;
    cells_.erase(cells_.begin() + index);
    invalidate();
    return item;
}

// Each height function holds a bare item pointer, so the result must not outlive the cells it was
// made from.
std::vector<CardGrid::Subview> CardGrid::subviews() const {
    std::vector<Subview> subviews;
    subviews.reserve(cells_.size());
    for (const Cell& cell : cells_)
        subviews.push_back(
            {.sectionMinimumWidth = cell.sectionMinimumWidth, .height = [item = cell.item](double width) {
                 // Qt measures in whole pixels; rounding down avoids measuring wrapped text wider
                 // than its column and so too short.
                 const int whole = std::max(0, static_cast<int>(std::floor(width)));
                 return static_cast<double>(item->hasHeightForWidth() ? item->heightForWidth(whole)
                                                                      : item->sizeHint().height());
             }});
    return subviews;
}

int CardGrid::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    // Rounded up so that a fractional last row is not cut off.
    return static_cast<int>(std::ceil(arrange(subviews(), inner, options_).height)) + margins.top() +
           margins.bottom();
}

QSize CardGrid::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width =
        static_cast<int>(std::ceil(idealWidth(subviews(), options_))) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

// Asks for the margins alone, so the grid does not stop its parent from shrinking; a width below
// one least column falls back to a single column.
QSize CardGrid::minimumSize() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right(), 0};
}

void CardGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const Arrangement arrangement = arrange(subviews(), inner.width(), options_);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // arrange() returns one placement per cell in the same order, headings included, so one
        // index serves both.
        const Placement& place = arrangement.placements[i];
        // Whole pixels: each edge rounds on its own, so neighbours keep the spacing between them.
        const int left = inner.left() + static_cast<int>(std::lround(place.x));
        const int right = inner.left() + static_cast<int>(std::lround(place.x + place.width));
        const int top = inner.top() + static_cast<int>(std::lround(place.y));
        const int bottom = inner.top() + static_cast<int>(std::lround(place.y + place.height));
        // The size comes from the rounded edges. Shared columns of 25.33 in a width of 100, 12
        // apart, become 25, 26 and 25 wide with both gaps still 12.
        cells_[i].item->setGeometry(QRect(left, top, right - left, bottom - top));
    }
}

}  // namespace roam::app
