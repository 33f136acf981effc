/*
 * Stacks its items in one column, each at the full inner width and as tall as it needs there.
 * place() walks the rows for measuring and for positioning, and the last height measured is kept
 * with its width until invalidate(). The layout owns its items, but the widgets inside them belong
 * to the parent widget.
 */
#include "TallyRoam/Views/Paper/PaperColumn.hpp"

#include "TallyRoam/Views/Paper/PaperText.hpp"

#include <QWidget>

namespace roam::app {

PaperColumn::~PaperColumn() {
    for (const Row& row : rows_)
        delete row.item;
}

// `gap` is the space above this row, unused while no visible row stands before it.
void PaperColumn::add(QWidget* widget, int gap) {
    addChildWidget(widget);
    rows_.push_back({new QWidgetItem(widget), gap});
    invalidate();
}

void PaperColumn::addItem(QLayoutItem* item) {
    rows_.push_back({item, 0});
}

QLayoutItem* PaperColumn::itemAt(int index) const {
    return index >= 0 && index < count() ? rows_[static_cast<std::size_t>(index)].item : nullptr;
}

// The item leaves without being deleted: the caller owns it from here. Null past the end is how
// Qt's loops over a layout know to stop.
QLayoutItem* PaperColumn::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = rows_[static_cast<std::size_t>(index)].item;
    rows_.erase(rows_.begin() + index);
    return item;
}

int PaperColumn::place(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect inner = rect.marginsRemoved(margins);
    int y = inner.top();
    bool first = true;
    for (const Row& row : rows_) {
        // A hidden widget takes neither height nor gap, and `first` stays set, so no space opens
        // at the top. Rows of 20, hidden and 30 with gaps 0, 8 and 10 give 20 + 10 + 30 = 60.
        if (row.item->isEmpty())
            continue;
        if (!first)
            y += row.gap;
        first = false;
        const int height = row.item->hasHeightForWidth() ? row.item->heightForWidth(inner.width())
                                                         : row.item->sizeHint().height();
        if (apply) {
            const QRect placed(inner.left(), y, inner.width(), height);
            // A text takes the whole row at the height it gave for the width: set on the widget itself,
            // its hints are not asked again for a bound, which would lay the text out once more for the
            // width it had before.
            if (auto* text = qobject_cast<PaperText*>(row.item->widget()))
                text->setGeometry(placed);
            else
                row.item->setGeometry(placed);
        }
        y += height;
    }
    return y - inner.top() + margins.top() + margins.bottom();
}

int PaperColumn::heightForWidth(int width) const {
    // One width is remembered; asking for another replaces it.
    if (!measured_ || measured_->first != width)
        measured_ = std::pair(width, place(QRect(0, 0, width, 0), false));
    return measured_->second;
}

// Qt calls this when a child's size hint changes; a kept height would outlive the words it was
// measured for.
void PaperColumn::invalidate() {
    measured_.reset();
    QLayout::invalidate();
}

QSize PaperColumn::sizeHint() const {
    constexpr int width = 480;
    return {width, heightForWidth(width)};
}

// The height needed depends on the width, so none is claimed here and heightForWidth() tells it.
QSize PaperColumn::minimumSize() const {
    const QMargins margins = contentsMargins();
    return {margins.left() + margins.right() + 120, 0};
}

void PaperColumn::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() returns; it does not place the items.
    QLayout::setGeometry(rect);
    place(rect, true);
}

}  // namespace roam::app
