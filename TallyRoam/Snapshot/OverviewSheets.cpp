// The core first: its headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Snapshot/OverviewSheets.hpp"

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pixels/Emote.hpp"
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/SceneArt.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

namespace roam::app {

namespace {

using RoomPixels::RoomInput;

constexpr int friendColumns = 3;

// A caption above the room, 8 points apart.
QWidget* roomCell(const std::string& caption, const QImage& room) {
    // The cell has no parent yet. The label and the picture become its children through the
    // layout, and the cell itself is owned by the sheet once the grid takes it in, so every cell
    // made has to be handed to a layout.
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PixelLabel(PixelLabel::text(caption)));
    column->addWidget(new PixelArtView({.frames = {room}, .scale = 2}), 0, Qt::AlignLeft);
    // Takes up spare height, so the caption and the room stay together at the top.
    column->addStretch(1);
    return cell;
}

void fill(QWidget& sheet, ThemeToken colour) {
    // Qt doesn't paint a plain child widget's palette background unless this is on.
    sheet.setAutoFillBackground(true);
    // Edits a copy of the sheet's palette and replaces just the window colour, leaving the other
    // roles alone. The theme is read once here, so a later theme change does not repaint the sheet
    // by itself.
    QPalette palette = sheet.palette();
    palette.setColor(QPalette::Window, ThemeColors::color(environmentOf(&sheet).theme, colour));
    sheet.setPalette(palette);
}

// Three columns of 480 points, 16 apart, from the top-left corner inside a 24-point inset, on the
// theme's background.
void layOutRooms(QWidget& sheet, const std::vector<QWidget*>& cells) {
    // The sheet must not have a layout yet, since Qt won't install a second one.
    fill(sheet, ThemeToken::background);
    auto* grid = new QGridLayout(&sheet);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setFixedWidth(480);
        // Cells fill row by row: index 4 goes to row 1, column 1.
        grid->addWidget(cells[i], static_cast<int>(i / 3), static_cast<int>(i % 3),
                        Qt::AlignLeft | Qt::AlignTop);
    }
    // Column 3 holds no cell; it absorbs the extra width so that the rooms stay at the left.
    grid->setColumnStretch(3, 1);
    // Rounds up to the first row below the cells, which absorbs the extra height: 6 cells give row
    // 2, 7 give row 3.
    grid->setRowStretch(static_cast<int>((cells.size() + 2) / 3), 1);
}

// Without pet art the result is a null image, and the caller still builds the captioned cell
// around it.
QImage roomImage(const RoomInput& input, const ViewEnvironment& environment) {
    if (!environment.pets)
        return {};
    return RoomArt::image(input, environment.theme, *environment.pets);
}

}  // namespace

// Building waits for the first show, because a virtual call from the base constructor would not
// reach the derived sheet's build. Qt can send further show events, for instance after the sheet
// was hidden, and these must not add the content again.
void SnapshotSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (built_)
        return;
    // Set before building, so that a show event arriving during the build cannot start a second
    // one.
    built_ = true;
    build(environmentOf(this));
}

PostOfficeStagesOverview::PostOfficeStagesOverview(PetID pet, QWidget* parent)
    : SnapshotSheet(parent), pet_(std::move(pet)) {}

void PostOfficeStagesOverview::build(const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    static constexpr std::array stages{RoomStage::drafty,    RoomStage::lamplit,   RoomStage::arranged,
                                       RoomStage::teaCorner, RoomStage::photoWall, RoomStage::worldPost};
    std::vector<QWidget*> cells;
    // Stages and day counts are read by the same index, so both lists must keep the same order,
    // and `days` needs an entry for every stage. Captions and their text keys count from 1.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const std::string caption = std::to_string(i + 1) + " · " + std::to_string(days[i]) + "d · " +
                                    l10n("room.stage." + std::to_string(i + 1));
        // The form comes from the same day count as the caption, so the pet's age matches the room
        // it stands in.
        const RoomInput input{.pet = pet_, .form = currentPetForm(days[i]), .stage = stages[i], .phase = 0};
        cells.push_back(roomCell(caption, roomImage(input, environment)));
    }
    layOutRooms(*this, cells);
}

WindowWeatherOverview::WindowWeatherOverview(PetID pet, QWidget* parent)
    : SnapshotSheet(parent), pet_(std::move(pet)) {}

void WindowWeatherOverview::build(const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    std::vector<QWidget*> cells;
    for (WindowWeather weather : cases) {
        // Form, stage and phase are held fixed so that the pictures differ by weather; the pet is
        // placed by the window only for rain and storm.
        const RoomInput input{.pet = pet_,
                              .form = PetForm::hatchling,
                              .stage = RoomStage::arranged,
                              .weather = weather,
                              .byWindow = weather == WindowWeather::rain || weather == WindowWeather::storm,
                              .phase = 1};
        cells.push_back(
            roomCell(l10n(std::string(WindowWeathers::nameKey(weather))), roomImage(input, environment)));
    }
    layOutRooms(*this, cells);
}

const std::vector<FloatingScene>& FloatingScenesOverview::scenes() {
    // Filled on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<FloatingScene> all = [] {
        // Three fixed scenes come first and the backdrops follow from index 3. Adding a fixed
        // scene means changing both this size and the offset in the loop.
        std::vector<FloatingScene> list(3 + FloatingScene::allBackdrops.size());
        list[0].place = FloatingScene::Home{.door = false};
        list[1].place = FloatingScene::Home{.door = true};
        list[2].place = FloatingScene::Road{.backdrop = std::nullopt};
        for (std::size_t i = 0; i < FloatingScene::allBackdrops.size(); ++i)
            list[3 + i].place = FloatingScene::City{.backdrop = FloatingScene::allBackdrops[i]};
        return list;
    }();
    return all;
}

FloatingScenesOverview::FloatingScenesOverview(PetID pet, QWidget* parent)
    : SnapshotSheet(parent), pet_(std::move(pet)) {}

void FloatingScenesOverview::build(const ViewEnvironment& environment) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(8);
    rows->setAlignment(Qt::AlignCenter);
    // Both rows go through the scenes in the same order, so each column shows one scene with the
    // two forms.
    for (PetForm form : {PetForm::hatchling, PetForm::juvenile}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (const FloatingScene& scene : scenes()) {
            auto* sprite = new SpriteView;
            SpriteView::Input input;
            input.pet = pet_;
            input.scale = 4;
            input.form = form;
            input.scene = scene;
            sprite->setInput(input);
            auto* cell = new QWidget;
            // A fixed size keeps the columns aligned whatever size the sprite takes.
            cell->setFixedSize(112, 88);
            auto* centred = new QVBoxLayout(cell);
            centred->setContentsMargins(0, 0, 0, 0);
            centred->addWidget(sprite, 0, Qt::AlignCenter);
            row->addWidget(cell);
        }
        rows->addLayout(row);
    }
    auto* emotes = new QHBoxLayout;
    emotes->setSpacing(4);
    // One request serves all the emotes; only the emote changes between pictures, so place and
    // size stay equal.
    SceneArt::Request town;
    town.scene.place = FloatingScene::City{.backdrop = FloatingScene::Backdrop::town};
    town.width = 24;
    town.height = 17;
    for (Emote emote : {Emote::note, Emote::surprise, Emote::question, Emote::heart, Emote::snooze}) {
        town.input.emote = emote;
        const QImage picture = SceneArt::image(town, environment.theme);
        emotes->addWidget(new PixelArtView({.frames = {picture}, .scale = 4}));
    }
    emotes->addStretch(1);
    rows->addLayout(emotes);
}

FriendSpritesSheet::FriendSpritesSheet(FriendContent friends, QWidget* parent)
    : SnapshotSheet(parent), friends_(std::move(friends)) {}

void FriendSpritesSheet::build(const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    fill(*this, ThemeToken::surfaceRaised);

    // The grid sits in the middle of the sheet, 24 points in from every edge at the least.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below the grid centre it vertically.
    outer->addStretch(1);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    outer->addStretch(1);
    grid->setVerticalSpacing(24);
    grid->setHorizontalSpacing(8);
    // The list holds pointers to the entries, so the content must stay unchanged while the loop
    // reads them.
    const std::vector<const FriendContent::Entry*> order = Snapshots::friendsByID(friends_);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const FriendContent::Entry& entry = *order[i];
        auto* cell = new QWidget;
        // An explicit minimum replaces the one Qt would take from the contents, so a long name
        // cannot force its column wide.
        cell->setMinimumWidth(10);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        // Without pet art the list stays empty and the cell shows the name alone.
        std::vector<QImage> frames;
        if (environment.pets)
            frames.push_back(Sprites::image(entry.sprite, *environment.pets));
        stack->addWidget(new PixelArtView({.frames = std::move(frames), .scale = 3}), 0, Qt::AlignHCenter);
        // Content names every friend; an entry without any name still gets its cell, unnamed.
        const std::string name =
            LetterComposer::localized(entry.name, l10n).value_or(l10n("friends.unknown"));
        stack->addWidget(
            new PixelLabel(PixelLabel::text(name), {.alignment = Qt::AlignHCenter | Qt::AlignTop}), 0,
            Qt::AlignHCenter);
        grid->addWidget(cell, static_cast<int>(i) / friendColumns, static_cast<int>(i) % friendColumns,
                        Qt::AlignHCenter | Qt::AlignTop);
    }
    // Equal stretch gives the columns equal shares of the spare width, even one that holds no
    // friend.
    for (int column = 0; column < friendColumns; ++column)
        grid->setColumnStretch(column, 1);
}

}  // namespace roam::app
