/*
 * Works out the kept menus as a plain value, one section per city plus a card for the selected
 * item, and lays them out as tile grids beside that card. update() makes the value and stores it
 * only if something visible has changed; build() reads nothing but the stored value for its
 * content. A click on a tile stores the item's id and refreshes, so the choice goes through
 * MenusCollection::make() again, where it is matched against the menus that exist.
 */
#include "TallyRoam/Views/Collection/MenusCollectionView.hpp"

#include <algorithm>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

namespace roam::app {

// Fills the sections and finds the selection in one pass. The chosen id is only a wish: if no
// entry has it, the first entry is selected, and with no entries at all both selectedID and card
// stay none.
MenusCollection MenusCollection::make(const CareState& care, const CityCatalog& catalog,
                                      const std::vector<Letter>& letters,
                                      const std::optional<std::string>& selectedItemID, const L10n& l10n) {
    MenusCollection shown;
    // Both pointers refer to entries inside groups, so groups must stay alive and unchanged until
    // the card is made, and the loops must bind by reference.
    const MenuGroup::Entry* selected = nullptr;
    const MenuGroup::Entry* first = nullptr;
    const std::vector<MenuGroup> groups = menuGroups(care, catalog, letters);
    for (const MenuGroup& group : groups) {
        Section section{
            .cityId = group.cityId, .title = l10n.cityName(catalog.city(group.cityId)), .items = {}};
        for (const MenuGroup::Entry& entry : group.entries) {
            section.items.push_back(entry.item);
            if (first == nullptr)
                first = &entry;
            // The null check keeps the first match. If city A holds menus m1 and m2 and city B
            // holds m1, choosing m1 selects A's entry and its letter; with no choice the
            // comparison is false throughout.
            if (selected == nullptr && selectedItemID == entry.item.id)
                selected = &entry;
        }
        shown.sections.push_back(std::move(section));
    }
    if (selected == nullptr)
        selected = first;
    if (selected != nullptr) {
        shown.selectedID = selected->item.id;
        shown.card =
            Card{.heading = ItemDisplay::of(selected->item, l10n, false),
                 .description =
                     LetterComposer::localized(&selected->item.descriptions, l10n).value_or(std::string()),
                 .letterId = selected->letterId};
    }
    return shown;
}

MenusCollectionView::MenusCollectionView(AppModel* model, QWidget* parent) : CollectionPage(model, parent) {
    refresh();
}

// Menus need only the catalog and the care state; without a journey state they are made with an
// empty list of letters.
bool MenusCollectionView::update(AppModel& model, const L10n& l10n) {
    std::optional<MenusCollection> shown;
    if (model.catalog() && model.care()) {
        static const std::vector<Letter> noLetters;
        shown =
            MenusCollection::make(*model.care(), *model.catalog(),
                                  model.state() ? model.state()->letters : noLetters, selectedItemID_, l10n);
    }
    // Delivery isn't part of the collection's value, so it is worked out and compared separately.
    // Otherwise a letter's delivery alone would leave the card's link as it was.
    const std::optional<bool> delivered =
        shown && shown->card ? letterDelivered(model, shown->card->letterId) : std::nullopt;
    if (shown == shown_ && delivered == originDelivered_)
        return false;
    shown_ = std::move(shown);
    originDelivered_ = delivered;
    return true;
}

QWidget* MenusCollectionView::build(AppModel& model, const L10n& l10n) {
    grids_.clear();
    if (!shown_)
        return nullptr;
    // No sections means that no menu is kept, which gets a message; a missing value above gets no
    // content at all.
    if (shown_->sections.empty())
        return collectionEmpty(l10n("collection.menusEmpty"));

    auto* content = new QWidget;
    auto* row = new EqualRow(16, content);
    auto* list = new QWidget;
    auto* column = new PaperColumn(list);
    column->setContentsMargins(0, 0, 0, 0);
    for (const MenusCollection::Section& section : shown_->sections) {
        column->add(kept("title:" + section.cityId, section.title,
                         [&] {
                             auto* title = collectionPixelText(section.title, 24, ThemeToken::text);
                             title->setObjectName(QString::fromStdString("menus-" + section.cityId));
                             return title;
                         }),
                    20);
        // The click stores the id before refreshing, because update() reads it from
        // selectedItemID_.
        ItemTileGrid* grid = keptTileGrid(section.cityId, section.items, shown_->selectedID, l10n,
                                          [this](const std::string& id) {
                                              selectedItemID_ = id;
                                              refresh();
                                          });
        column->add(grid, 20);
        grids_.push_back(grid);
    }
    row->addWidget(list);
    if (shown_->card) {
        const MenusCollection::Card& card = *shown_->card;
        // The delivery state is paired with the card so that a change in either one counts as a
        // new value for the kept paper, whose origin link depends on both.
        row->addWidget(kept("menu-card", std::pair(card, originDelivered_), [&] {
            auto* paper = new ItemPaper({.rare = false, .fillHeight = false});
            paper->setObjectName(QStringLiteral("menu-card"));
            paper->add(new ItemHeading(card.heading));
            paper->add(new PaperText(card.description, {.font = PaperText::bodyFont(), .lineSpacing = 4}));
            paper->add(new ItemOrigin(&model, card.letterId, l10n));
            return paper;
        }));
    }
    return content;
}

}  // namespace roam::app
