// The core first: its headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/Writers/WorldSheets.hpp"

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QGridLayout>
#include <QPalette>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Used both to place the cells and to stretch the columns, so the two stay in step.
constexpr int columns = 3;

}  // namespace

// The content is taken by value and moved in, so the sheet owns what it draws.
FriendSpritesSheet::FriendSpritesSheet(FriendContent friends, QWidget* parent)
    : QWidget(parent), friends_(std::move(friends)) {}

// Builds the sheet when it is shown and not in the constructor, because the theme, words and pets
// come from the root, which the widget has not joined while it is being constructed.
void FriendSpritesSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (built_)
        return;
    // A widget can be shown more than once. Without this mark a second show would build the cells
    // and a second layout again.
    built_ = true;
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    // A plain child widget does not paint its own window colour unless it fills its background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ThemeColors::color(environment.theme, ThemeToken::surfaceRaised));
    setPalette(palette);

    // The grid sits in the middle of the sheet, 24 points in from every edge at the least.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the grid in the vertical middle.
    outer->addStretch(1);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    outer->addStretch(1);
    grid->setVerticalSpacing(24);
    grid->setHorizontalSpacing(8);
    const std::vector<const FriendContent::Entry*> order = Snapshots::friendsByID(friends_);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const FriendContent::Entry& entry = *order[i];
        auto* cell = new QWidget;
        cell->setMinimumWidth(10);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        std::vector<QImage> frames;
        // Without pets the list stays empty, and the cell still gets its picture view and its
        // name.
        if (environment.pets)
            frames.push_back(Sprites::image(entry.sprite, *environment.pets));
        stack->addWidget(new PixelArtView({.frames = std::move(frames), .scale = 3}), 0, Qt::AlignHCenter);
        // Content names every friend; an entry without any name still gets its cell, unnamed.
        const std::string name =
            LetterComposer::localized(entry.name, l10n).value_or(l10n("friends.unknown"));
        stack->addWidget(
            new PixelLabel(PixelLabel::text(name), {.alignment = Qt::AlignHCenter | Qt::AlignTop}), 0,
            Qt::AlignHCenter);
        // Fills row by row: the fifth friend has i = 4 and lands in row 4 / 3 = 1, column 4 % 3 =
        // 1.
        grid->addWidget(cell, static_cast<int>(i) / columns, static_cast<int>(i) % columns,
                        Qt::AlignHCenter | Qt::AlignTop);
    }
    // Equal shares keep a long name from drawing the spare width to its own column.
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
}

}  // namespace roam::app
