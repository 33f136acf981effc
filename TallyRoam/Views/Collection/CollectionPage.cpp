#include "TallyRoam/Views/Collection/CollectionPage.hpp"

#include <algorithm>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QVBoxLayout>

namespace roam::app {

CollectionPage::CollectionPage(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (model == nullptr)
        return;
    for (auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                        &AppModel::isLockedChanged})
        connect(model, signal, this, &CollectionPage::rebuild);
    // The clock only moves letters into the delivered ones; a hidden page catches up when shown.
    connect(model, &AppModel::nowChanged, this, [this] {
        if (isVisible())
            rebuild();
        else
            stale_ = true;
    });
}

void CollectionPage::rebuild() {
    stale_ = false;
    const ViewEnvironment& environment = environmentOf(this);
    builtFor_ = environment.language;
    if (content_ != nullptr) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    if (model_.isNull())
        return;
    content_ = build(*model_, environment.l10n());
    if (content_ == nullptr)
        return;
    layout()->addWidget(content_);
    content_->show();
}

void CollectionPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CollectionPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_ || environmentOf(this).language != builtFor_)
        rebuild();
}

// ---- equal row

EqualRow::EqualRow(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

EqualRow::~EqualRow() {
    for (QLayoutItem* item : items_)
        delete item;
}

void EqualRow::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* EqualRow::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* EqualRow::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int EqualRow::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int shown = static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](QLayoutItem* item) { return !item->isEmpty(); }));
    if (shown == 0)
        return 0;
    const int free = std::max(0, inner.width() - gap_ * (shown - 1));
    const auto left = [&](int column) { return inner.left() + column * gap_ + free * column / shown; };
    const auto heightOf = [](QLayoutItem* item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };
    int tallest = 0;
    int column = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        tallest = std::max(tallest, heightOf(item, left(column + 1) - gap_ - left(column)));
        ++column;
    }
    if (apply) {
        const int rowHeight = std::max(tallest, inner.height());
        column = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            const int width = left(column + 1) - gap_ - left(column);
            const bool fills = item->expandingDirections() & Qt::Vertical;
            item->setGeometry(
                QRect(left(column), inner.top(), width, fills ? rowHeight : heightOf(item, width)));
            ++column;
        }
    }
    const QMargins margins = contentsMargins();
    return tallest + margins.top() + margins.bottom();
}

int EqualRow::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize EqualRow::sizeHint() const {
    constexpr int width = 560;
    return {width, heightForWidth(width)};
}

QSize EqualRow::minimumSize() const {
    return {0, 0};
}

void EqualRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

}  // namespace roam::app
