/*
 * Keeps a page in step with the model by comparing values and rebuilding only on a difference.
 * Signals and events lead to refresh, which lets the subclass's update work out the new value and
 * calls rebuild if that value, the language, the theme or the catalog changed. While build runs,
 * widgets fetched through kept are marked as taken, and rebuild afterwards forgets the entries
 * nobody asked for. A model change reaching a hidden page only marks it stale, and showing the
 * page catches up. The equal row at the end divides a width among widgets without losing pixels to
 * rounding.
 */
#include "TallyRoam/Views/Collection/CollectionPage.hpp"

#include <algorithm>
#include <limits>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QVBoxLayout>

namespace roam::app {

// The delivery span starts out unbounded, so no clock tick causes work before the first refresh
// has measured it. That refresh is left to the subclass, whose update and build cannot be reached
// from this constructor.
CollectionPage::CollectionPage(AppModel* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      lastDelivery_{-std::numeric_limits<double>::infinity()},
      nextDelivery_{std::numeric_limits<double>::infinity()} {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (model == nullptr)
        return;
    for (auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                        &AppModel::isLockedChanged})
        connect(model, signal, this, &CollectionPage::follow);
    // The clock only moves letters into the delivered ones.
    connect(model, &AppModel::nowChanged, this, &CollectionPage::followClock);
}

void CollectionPage::follow() {
    if (isVisible())
        refresh();
    else
        stale_ = true;
}

void CollectionPage::followClock() {
    // Every tick moves the clock: the span spares it a look over every letter.
    if (model_.isNull())
        return;
    const Instant now = model_->now();
    // With letters due at 100 and 200 and a refresh at 150, the span runs from 100 up to but not
    // including 200. A tick at 160 does nothing, one at 200 refreshes, and so does a clock set
    // back to 90.
    if (now < lastDelivery_ || !(now < nextDelivery_))
        follow();
}

void CollectionPage::measureDeliveries() {
    // Reset first, so that without a model or a journey the span covers all time and the clock
    // stays without effect until another signal arrives.
    lastDelivery_ = Instant{-std::numeric_limits<double>::infinity()};
    nextDelivery_ = Instant{std::numeric_limits<double>::infinity()};
    if (model_.isNull() || !model_->state())
        return;
    const Instant now = model_->now();
    for (const Letter& letter : model_->state()->letters) {
        if (now < letter.deliverAt)
            nextDelivery_ = std::min(nextDelivery_, letter.deliverAt);
        else
            lastDelivery_ = std::max(lastDelivery_, letter.deliverAt);
    }
}

void CollectionPage::refresh() {
    stale_ = false;
    // Measured even when nothing is rebuilt. Otherwise a delivery just passed would stay the end
    // of the span and every later tick would refresh again.
    measureDeliveries();
    const ViewEnvironment& environment = environmentOf(this);
    // Pictures take the theme's colours and the catalog's sprites, and texts the language, when they
    // are made: none of the kept widgets shows what a new language, theme or catalog would.
    const bool fresh = !built_ || environment.language != builtFor_ || !(environment.theme == builtTheme_) ||
                       catalogGeneration() != builtCatalog_;
    // Runs even when the page is to be built afresh, because update stores the value that build
    // reads.
    const bool changed = !model_.isNull() && update(*model_, environment.l10n());
    if (changed || fresh)
        rebuild(fresh);
}

std::uint64_t CollectionPage::catalogGeneration() const {
    return !model_.isNull() && model_->catalog() ? model_->catalog()->generation() : 0;
}

void CollectionPage::release(QWidget* widget) {
    if (QWidget* holder = widget->parentWidget(); holder != nullptr && holder->layout() != nullptr)
        holder->layout()->removeWidget(widget);
    // Leaving the layout is not enough: the old content would still be the parent and would delete
    // the widget along with itself.
    widget->setParent(nullptr);
}

void CollectionPage::rebuild(bool fresh) {
    const ViewEnvironment& environment = environmentOf(this);
    builtFor_ = environment.language;
    builtTheme_ = environment.theme;
    built_ = true;
    builtCatalog_ = catalogGeneration();
    // The widgets not kept stay in the old content and go with it.
    if (fresh)
        kept_.clear();
    // Clears the marks of the previous build; a key still marked would be taken for a second
    // request and get a new widget.
    for (auto& [key, entry] : kept_)
        entry.taken = false;
    // The old content has to live until build is done, since the kept widgets remain its children
    // until `kept` takes them out.
    QWidget* old = content_;
    content_ = nullptr;
    if (old != nullptr) {
        old->hide();
        layout()->removeWidget(old);
    }
    QWidget* built = model_.isNull() ? nullptr : build(*model_, environment.l10n());
    // Possible only after build, when the marks tell which keys were asked for. Entries whose
    // widget has been destroyed meanwhile go as well.
    std::erase_if(kept_,
                  [](const auto& entry) { return !entry.second.taken || entry.second.widget.isNull(); });
    if (old != nullptr) {
        old->setParent(nullptr);
        old->deleteLater();
    }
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

// The grid is new each time, its tiles are not. When the selection moves from one item to another,
// only those two tiles are made anew, as the flag is part of the compared value. The texts need no
// comparing, because a new language empties the kept widgets.
ItemTileGrid* CollectionPage::keptTileGrid(const std::string& grid, std::span<const Item> items,
                                           const std::optional<std::string>& selected, const L10n& l10n,
                                           const std::function<void(const std::string& id)>& tapped) {
    std::vector<ItemTile*> tiles;
    tiles.reserve(items.size());
    for (const Item& item : items) {
        const bool isSelected = selected == item.id;
        tiles.push_back(kept("tile:" + grid + ":" + item.id, std::pair(item, isSelected), [&] {
            auto* tile = new ItemTile(item, isSelected, l10n);
            tile->setObjectName(QString::fromStdString("tile-" + item.id));
            // The page answers, not the grid: a kept tile outlives the grid it was first laid out in.
            connect(tile, &QAbstractButton::clicked, this, [tapped, id = item.id] {
                if (tapped)
                    tapped(id);
            });
            return tile;
        }));
    }
    return new ItemTileGrid(std::move(tiles));
}

std::optional<bool> CollectionPage::letterDelivered(const AppModel& model, std::int64_t letterId) {
    if (!model.state() || !model.catalog())
        return std::nullopt;
    const std::vector<Letter>& letters = model.state()->letters;
    const auto letter = std::ranges::find(letters, letterId, &Letter::id);
    if (letter == letters.end())
        return std::nullopt;
    // A letter counts as delivered from the very instant it is due, the same boundary that
    // measureDeliveries uses.
    return !(model.now() < letter->deliverAt);
}

bool CollectionPage::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        refresh();
    return QWidget::event(event);
}

void CollectionPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void CollectionPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const ViewEnvironment& environment = environmentOf(this);
    // Language and theme are compared as well as the mark, as the page may have been built before
    // it stood in the window that supplies them.
    if (stale_ || environment.language != builtFor_ || !(environment.theme == builtTheme_))
        refresh();
}

// ---- equal row

EqualRow::EqualRow(int spacing, QWidget* parent) : ItemListLayout(parent), gap_(spacing) {}

// Measures the shown widgets first, then places them if `apply` is set, and returns the height
// with margins. Empty items take neither a column nor a gap.
int EqualRow::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int shown = static_cast<int>(
        std::count_if(items().begin(), items().end(), [](QLayoutItem* item) { return !item->isEmpty(); }));
    if (shown == 0)
        return 0;
    const int free = std::max(0, inner.width() - gap_ * (shown - 1));
    // Multiplying before dividing spreads the remainder. For a width of 101, a gap of 10 and two
    // columns, 91 are free: the columns start at 0 and 55 and are 45 and 46 wide, which with the
    // gap makes 101 again.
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
        // A row given more height than it needs passes the surplus to the widgets that expand
        // vertically; the others keep their own height.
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
    // Lets the page shrink freely instead of holding the window at the widgets' widths.
    return {0, 0};
}

}  // namespace roam::app
