#include "TallyRoam/Views/Books/BookShelf.hpp"

#include <algorithm>

#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

BookCard::BookCard(Look look, QWidget* parent)
    : QWidget(parent), look_(look), column_(new PaperColumn(this)) {
    const int inset = look.borderWidth + look.padding;
    column_->setContentsMargins(inset, inset, inset, inset);
}

void BookCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, look_.fill));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, look_.border), look_.borderWidth);
}

CardGrid::~CardGrid() {
    for (const Cell& cell : cells_)
        delete cell.item;
}

void CardGrid::addHeader(QWidget* widget) {
    addChildWidget(widget);
    cells_.push_back({new QWidgetItem(widget), true});
    invalidate();
}

void CardGrid::addCard(QWidget* widget) {
    addChildWidget(widget);
    cells_.push_back({new QWidgetItem(widget), false});
    invalidate();
}

int CardGrid::columns(int width, Options options) {
    return std::max(1, (width + options.spacing) / (options.minimumColumn + options.spacing));
}

void CardGrid::addItem(QLayoutItem* item) {
    cells_.push_back({item, false});
}

QLayoutItem* CardGrid::itemAt(int index) const {
    return index >= 0 && index < count() ? cells_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* CardGrid::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = cells_[static_cast<std::size_t>(index)].item;
    cells_.erase(cells_.begin() + index);
    return item;
}

int CardGrid::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int perRow = columns(inner.width(), options_);
    const int columnWidth = std::max(1, (inner.width() - options_.spacing * (perRow - 1)) / perRow);
    const auto heightOf = [](QLayoutItem* item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };
    int y = inner.top();
    bool first = true;
    std::size_t i = 0;
    while (i < cells_.size()) {
        if (!first)
            y += options_.spacing;
        first = false;
        if (cells_[i].header) {
            const int height = heightOf(cells_[i].item, inner.width());
            if (apply)
                cells_[i].item->setGeometry(QRect(inner.left(), y, inner.width(), height));
            y += height;
            ++i;
            continue;
        }
        // One row of cards, all as tall as its tallest.
        std::size_t end = i;
        int height = 0;
        while (end < cells_.size() && !cells_[end].header && static_cast<int>(end - i) < perRow)
            height = std::max(height, heightOf(cells_[end++].item, columnWidth));
        for (std::size_t j = i; apply && j < end; ++j)
            cells_[j].item->setGeometry(
                QRect(inner.left() + static_cast<int>(j - i) * (columnWidth + options_.spacing), y,
                      columnWidth, height));
        y += height;
        i = end;
    }
    const QMargins margins = contentsMargins();
    return y - inner.top() + margins.top() + margins.bottom();
}

int CardGrid::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize CardGrid::sizeHint() const {
    const int width = options_.minimumColumn * 2 + options_.spacing;
    return {width, heightForWidth(width)};
}

QSize CardGrid::minimumSize() const {
    return {options_.minimumColumn / 2, 0};
}

void CardGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

}  // namespace roam::app
