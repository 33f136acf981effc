#pragma once

// What the collection's pages share: a page brought to the model whenever what it shows may have
// changed (the journey, the care state, the catalog, the save store's lock, the clock, the language,
// the theme, whose colours pictures take when they are made) while it shows, and when it shows again
// after a change while hidden; the clock only counts when it delivered a letter, and the row that
// shares its width equally between a grid and the card of its selection.
//
// A page first works out what it shows (a plain value); when that is what it shows already, nothing
// is touched. Otherwise it lays its content out again from kept widgets: a row or card asked for with
// the key and the value it was made for last time is the same widget, moved into the new content; only
// what changed is made anew.
//
//     class BagCollectionView final : public CollectionPage {
//         bool update(AppModel& model, const L10n& l10n) override;   // false: nothing changed
//         QWidget* build(AppModel& model, const L10n& l10n) override;
//     };
//     // in build():
//     auto* card = kept("card", *shown_->card, [&] { return makeCard(*shown_->card); });

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"

#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class CollectionPage : public QWidget {
    Q_OBJECT

  public:
    explicit CollectionPage(AppModel* model, QWidget* parent = nullptr);

  protected:
    // Works out what the page shows for the model as it is now (with the page's own language) and
    // keeps it; false when that is what the page shows already.
    virtual bool update(AppModel& model, const L10n& l10n) = 0;
    // The content for what `update` kept; none shows nothing. Rows and cards come from `kept`.
    virtual QWidget* build(AppModel& model, const L10n& l10n) = 0;
    // Brings the page to the model now, touching it only when what it shows changed. The old content
    // is removed at once and deleted later, so a button of it may refresh the page from its own click.
    void refresh();
    AppModel* model() const { return model_; }

    // The widget that `make` made for `key` at the last refresh when it was made for an equal value,
    // else a new one from `make`. Keys are the page's own and name one widget each; a key asked for
    // twice in one refresh gets a new widget the second time.
    template <class Value, class Make>
    auto* kept(const std::string& key, const Value& value, Make&& make);

    // A grid of the items' tiles, each kept while its item and whether it is `selected` stay; a click
    // on a tile reports its id to `tapped`. `grid` names the grid among the page's grids.
    ItemTileGrid* keptTileGrid(const std::string& grid, std::span<const Item> items,
                               const std::optional<std::string>& selected, const L10n& l10n,
                               const std::function<void(const std::string& id)>& tapped);

    // Whether the letter has been delivered; none while the journey holds no such letter (what an
    // origin link shows besides its words).
    static std::optional<bool> letterDelivered(const AppModel& model, std::int64_t letterId);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Kept {
        std::any value;
        QPointer<QWidget> widget;
        bool taken = false;  // asked for in the refresh under way
    };
    // Out of the layout of the content it stood in, so that a new layout may take it.
    static void release(QWidget* widget);
    void follow();
    void followClock();
    // The catalog's generation, 0 without one.
    std::uint64_t catalogGeneration() const;
    // Lays the content out again; `fresh` forgets every kept widget first.
    void rebuild(bool fresh);
    // The letters delivered at `now` are those of the last refresh while `now` stays in this span.
    void measureDeliveries();

    QPointer<AppModel> model_;
    QWidget* content_ = nullptr;
    Language builtFor_ = Language::en;
    AppTheme builtTheme_;
    bool stale_ = false;  // what it shows changed while the page was hidden
    bool built_ = false;
    std::uint64_t builtCatalog_ = 0;  // the catalog's generation, whose pictures kept widgets show
    // No letter is delivered at or after `lastDelivery_` and before `nextDelivery_`, other than those
    // delivered when the page was last brought to the model.
    Instant lastDelivery_;
    Instant nextDelivery_;
    std::map<std::string, Kept> kept_;
};

template <class Value, class Make>
auto* CollectionPage::kept(const std::string& key, const Value& value, Make&& make) {
    using Widget = std::remove_pointer_t<std::invoke_result_t<Make>>;
    Kept& entry = kept_[key];
    if (entry.taken)
        return static_cast<Widget*>(make());
    if (const Value* was = std::any_cast<Value>(&entry.value); was != nullptr && *was == value) {
        if (auto* widget = dynamic_cast<Widget*>(entry.widget.data())) {
            entry.taken = true;
            release(widget);
            return widget;
        }
    }
    Widget* widget = make();
    entry = {.value = value, .widget = widget, .taken = true};
    return widget;
}

// Its widgets side by side in equal widths, `spacing` apart, tops aligned, each as tall as it needs
// for its width (a widget that expands vertically takes the row's height).
class EqualRow final : public ItemListLayout {
  public:
    explicit EqualRow(int spacing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSize() const override;

  protected:
    int place(const QRect& rect, bool apply) const override;

  private:
    int gap_;
};

}  // namespace roam::app
