#include "TallyRoam/Views/Collection/CollectionPage.hpp"

#include <algorithm>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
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
        connect(model, signal, this, &CollectionPage::follow);
    // The clock only moves letters into the delivered ones.
    connect(model, &AppModel::nowChanged, this, [this] {
        if (delivered() != delivered_)
            follow();
    });
}

void CollectionPage::follow() {
    if (isVisible())
        rebuild();
    else
        stale_ = true;
}

std::size_t CollectionPage::delivered() const {
    if (model_.isNull() || !model_->state())
        return 0;
    const Instant now = model_->now();
    return static_cast<std::size_t>(std::ranges::count_if(
        model_->state()->letters, [&](const Letter& letter) { return !(now < letter.deliverAt); }));
}

void CollectionPage::rebuild() {
    stale_ = false;
    delivered_ = delivered();
    const ViewEnvironment& environment = environmentOf(this);
    builtFor_ = environment.language;
    builtTheme_ = environment.theme;
    if (content_ != nullptr) {
        content_->hide();
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    if (model_.isNull())
        return;
    QWidget* built = build(*model_, environment.l10n());
    if (built == nullptr)
        return;
    // The holder fills the page; its column keeps the content at the top, as tall as its texts need
    // for the width (a box layout would size the content from its size hint and cut wrapped texts).
    content_ = new QWidget(this);
    auto* column = new PaperColumn(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->add(built, 0);
    layout()->addWidget(content_);
    content_->show();
}

bool CollectionPage::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        rebuild();
    return QWidget::event(event);
}

void CollectionPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CollectionPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const ViewEnvironment& environment = environmentOf(this);
    if (stale_ || environment.language != builtFor_ || !(environment.theme == builtTheme_))
        rebuild();
}

// ---- equal row

EqualRow::EqualRow(int spacing, QWidget* parent) : ItemListLayout(parent), gap_(spacing) {}

int EqualRow::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int shown = static_cast<int>(
        std::count_if(items().begin(), items().end(), [](QLayoutItem* item) { return !item->isEmpty(); }));
    if (shown == 0)
        return 0;
    const int free = std::max(0, inner.width() - gap_ * (shown - 1));
    const auto left = [&](int column) { return inner.left() + column * gap_ + free * column / shown; };
    int tallest = 0;
    int column = 0;
    for (QLayoutItem* item : items()) {
        if (item->isEmpty())
            continue;
        tallest = std::max(tallest, heightOf(item, left(column + 1) - gap_ - left(column)));
        ++column;
    }
    if (apply) {
        const int rowHeight = std::max(tallest, inner.height());
        column = 0;
        for (QLayoutItem* item : items()) {
            if (item->isEmpty())
                continue;
            const int width = left(column + 1) - gap_ - left(column);
            // Its own policy: a layout inside a widget reports both directions as expanding.
            const bool fills =
                item->widget() != nullptr
                    ? (item->widget()->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag) != 0
                    : (item->expandingDirections() & Qt::Vertical) != 0;
            item->setGeometry(
                QRect(left(column), inner.top(), width, fills ? rowHeight : heightOf(item, width)));
            ++column;
        }
    }
    const QMargins margins = contentsMargins();
    return tallest + margins.top() + margins.bottom();
}

QSize EqualRow::sizeHint() const {
    constexpr int width = 560;
    return {width, heightForWidth(width)};
}

QSize EqualRow::minimumSize() const {
    return {0, 0};
}

}  // namespace roam::app
