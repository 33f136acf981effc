#pragma once

// What a letter brought home, under its text: the heading, one paper card per item (its icon beside
// its name, partner tag, rarity and description; a rare item's border twice as thick), the note that an
// item was a duplicate, the trail's progress and one line per menu kept. It draws the ready-made
// `BroughtItems` and decides nothing but which optional lines show.
//
//     if (auto brought = broughtItems(letter, care, catalog, l10n))
//         column->add(new BroughtItemsView(*brought, catalog.pets(), l10n), gap);

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"

#include <QWidget>

namespace roam::app {

class BroughtItemsView final : public QWidget {
  public:
    static constexpr int itemScale = 3;
    static constexpr int menuScale = 2;

    // `l10n`: the words of the window it goes into (the menu lines are worded here).
    BroughtItemsView(const BroughtItems& brought, const PetCatalog& pets, const L10n& l10n,
                     QWidget* parent = nullptr);
};

}  // namespace roam::app
