/*
 * Runs the select, compare and rebuild cycle shared by pages that show a tile grid beside one
 * card. A click on a tile notes the item's id and refreshes; update() then lets the page work out
 * its values, adds the lock to the comparison, and build() has the page lay out its items.
 */
#include "TallyRoam/Views/Collection/ItemCollectionPage.hpp"

#include <algorithm>

#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"

namespace roam::app {

// With items a, b and c, wanting none, x, b gives b; wanting only x gives a.
std::optional<std::string> pickedItem(std::span<const Item> items,
                                      std::initializer_list<std::optional<std::string>> wanted) {
    for (const std::optional<std::string>& id : wanted)
        if (id && std::ranges::any_of(items, [&](const Item& item) { return item.id == *id; }))
            return id;
    return items.empty() ? std::nullopt : std::optional(items.front().id);
}

ItemCollectionPage::ItemCollectionPage(AppModel* model, Names names, QWidget* parent)
    : CollectionPage(model, parent), names_(std::move(names)) {}

bool ItemCollectionPage::update(AppModel& model, const L10n& l10n) {
    // Both checks run before they are combined, so locked_ is already current when the card is
    // built, even if the items changed too.
    const bool shownChanged = updateShown(model, l10n);
    const bool locked = model.isLocked();
    const bool lockChanged = locked != locked_;
    locked_ = locked;
    return shownChanged || lockChanged;
}

QWidget* ItemCollectionPage::build(AppModel& model, const L10n& l10n) {
    // Cleared first because a page without items may never reach itemsBeside(), which sets them.
    grid_ = nullptr;
    action_ = nullptr;
    return buildItems(model, l10n);
}

QWidget* ItemCollectionPage::itemsBeside(std::span<const Item> items,
                                         const std::optional<std::string>& selectedID, const L10n& l10n,
                                         QWidget* card) {
    auto* content = new QWidget;
    auto* row = new EqualRow(16, content);
    grid_ = keptTileGrid(names_.grid, items, selectedID, l10n, [this](const std::string& id) { select(id); });
    row->addWidget(grid_);
    if (card != nullptr) {
        // Looked up by name, since a kept card did not pass through addAction() this time; null if
        // the card has no action.
        action_ = card->findChild<CollectionAction*>(QString::fromStdString(names_.action));
        row->addWidget(card);
    }
    return content;
}

ItemPaper* ItemCollectionPage::itemCard(const ItemDisplay& heading, const std::string& description,
                                        bool rare) const {
    auto* paper = new ItemPaper({.rare = rare, .fillHeight = false});
    paper->setObjectName(QString::fromStdString(names_.card));
    paper->add(new ItemHeading(heading));
    paper->add(new PaperText(description, {.font = PaperText::bodyFont(), .lineSpacing = 4}));
    return paper;
}

void ItemCollectionPage::addAction(ItemPaper* card, const std::string& title, std::function<void()> clicked) {
    auto* action = new CollectionAction(title);
    action->setObjectName(QString::fromStdString(names_.action));
    action->setEnabled(!locked_);
    connect(action, &QAbstractButton::clicked, this, std::move(clicked));
    card->add(action);
}

void ItemCollectionPage::select(const std::string& id) {
    // The id must be stored before the refresh, which reads it.
    keepSelection(id);
    refresh();
}

}  // namespace roam::app
