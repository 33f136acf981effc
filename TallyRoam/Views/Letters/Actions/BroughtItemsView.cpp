/*
 * Builds its widgets once, in the constructor, from values that are already worded and decided,
 * and keeps no reference to them, so changed contents need a new view. Items go into framed cards
 * and menus into bare rows, both laid out by the same icon-and-text helper at different scales.
 * Absent optional texts add no widget, so they leave no empty line behind.
 */
#include "TallyRoam/Views/Letters/Actions/BroughtItemsView.hpp"

#include "TallyRoam/Views/Books/BookShelf.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QHBoxLayout>

namespace roam::app {

namespace {

PaperText::Style pixel(ThemeToken colour = ThemeToken::paperText) {
    return {.font = PixelFont::font(12), .colour = colour};
}

// An icon beside a column of texts, the icon at the top (or centred beside a single line).
QWidget* besideIcon(const Item& item, const PetCatalog& pets, int scale, QWidget* texts,
                    Qt::Alignment iconPlace) {
    // The layout makes the icon and the texts children of the row, while the row itself has no
    // parent yet: the caller has to place it in a column. With stretch 0 for the icon and 1 for
    // the texts, spare width goes to the texts.
    auto* row = new QWidget;
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(12);
    auto* icon = new PixelArtView({.frames = {Sprites::item(item, pets)}, .scale = scale});
    across->addWidget(icon, 0, iconPlace);
    across->addWidget(texts, 1);
    return row;
}

}  // namespace

BroughtItemsView::BroughtItemsView(const BroughtItems& brought, const PetCatalog& pets, const L10n& l10n,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* column = new PaperColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    constexpr int gap = 12;
    column->add(new PaperText(brought.heading, pixel(ThemeToken::paperMuted)), 0);
    for (const ItemDisplay& shown : brought.items) {
        auto* card = new BookCard({.borderWidth = shown.isRare ? 4 : 2});
        // The name comes from the item's id, so a card can be found among the children; two items
        // with the same id would share it.
        card->setObjectName(QString::fromStdString("brought-" + shown.item.id));
        auto* texts = new QWidget;
        auto* lines = new PaperColumn(texts);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->add(new PaperText(shown.name, pixel()), 0);
        if (shown.sponsorTag) {
            // Padding and a border on a copy of the muted style turn the tag into a small framed
            // chip, leaving the other lines' style as it is.
            PaperText::Style chip = pixel(ThemeToken::paperMuted);
            chip.paddingX = 6;
            chip.paddingY = 2;
            chip.borderWidth = 2;
            lines->add(new PaperText(*shown.sponsorTag, chip), 8);
        }
        if (shown.rarity)
            lines->add(new PaperText(*shown.rarity, pixel()), 8);
        lines->add(new PaperText(shown.description, {.font = PaperText::bodyFont(), .lineSpacing = 4}), 8);
        card->column()->add(besideIcon(shown.item, pets, itemScale, texts, Qt::AlignTop), 0);
        column->add(card, gap);
    }
    if (brought.duplicateMessage)
        column->add(new PaperText(*brought.duplicateMessage, {.font = PaperText::bodyFont()}), gap);
    if (brought.clueProgress)
        column->add(new PaperText(*brought.clueProgress, pixel()), gap);
    // Only the name and the icon of a menu are used here; a rarity, tag or description it carries
    // is not shown.
    for (const ItemDisplay& menu : brought.menus) {
        auto* line = new PaperText(l10n("letter.menuCollected", menu.name), pixel());
        column->add(besideIcon(menu.item, pets, menuScale, line, Qt::AlignVCenter), gap);
    }
}

}  // namespace roam::app
