// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/RoomArrangementPage.hpp"

#include <set>

#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Reads the model's moment at each call instead of fixing one. The clock may run only while the
// model lives, as the pointer is followed without a check.
AppModel::Clock clockOf(AppModel* model) {
    return [m = QPointer<AppModel>(model)] { return m->now(); };
}

// A slot with the raw value "desk" would give "room.slot.desk", so each slot's raw value needs a
// matching entry among the words.
std::string slotKey(RoomSlot slot) {
    return "room.slot." + std::string(RoomSlots::rawValue(slot));
}

HomeButton::Style cellStyle(bool selected) {
    return {.text = selected ? ThemeToken::selectedText : ThemeToken::text,
            .fill = selected ? ThemeToken::selectedFill : ThemeToken::surfaceRaised,
            .border = selected ? ThemeToken::text : ThemeToken::border,
            .padding = 10,
            .stretches = true};
}

}  // namespace

// Makes the parts that stay for the page's whole life. slotRow_ and grid_ start out empty, and
// refresh() fills them along with every text that depends on the model or the selection.
RoomArrangementPage::RoomArrangementPage(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    back_ = new HomeButton({.text = ThemeToken::textMuted});
    header->addWidget(back_);
    header->addStretch(1);
    header->addWidget(new PixelLabel(PixelLabel::key("room.arrange"), {.points = 24}));
    column->addLayout(header);
    column->addWidget(new PixelLabel(PixelLabel::key("room.instructions"),
                                     {.token = ThemeToken::textMuted, .wraps = true}));
    preview_ = new PixelArtView({.scale = 2});
    column->addWidget(preview_, 0, Qt::AlignHCenter);
    slotRow_ = new QHBoxLayout;
    slotRow_->setSpacing(8);
    column->addLayout(slotRow_);
    auto* selection = new QHBoxLayout;
    chooseFor_ = new PixelLabel(PixelLabel::text(""));
    clear_ = new HomeButton({.text = ThemeToken::textMuted});
    selection->addWidget(chooseFor_);
    selection->addStretch(1);
    selection->addWidget(clear_);
    column->addLayout(selection);
    empty_ =
        new PixelLabel(PixelLabel::key("room.noSouvenirs"), {.token = ThemeToken::textMuted, .wraps = true});
    column->addWidget(empty_);
    grid_ = new QGridLayout;
    grid_->setVerticalSpacing(8);
    column->addLayout(grid_);
    column->addStretch(1);

    connect(back_, &QAbstractButton::clicked, this, [this] { model_->navigate(MainTab::home); });
    // Passing no souvenir is how the page asks to clear a slot. selected_ is read at the click, so
    // this one connection serves whichever slot is selected by then.
    connect(clear_, &QAbstractButton::clicked, this,
            [this] { HomeFlows(*model_, clockOf(model_)).placeSouvenir(std::nullopt, selected_); });
    // The braces need a single type, so a signal can join this list only if it has the same
    // signature as the others.
    if (model_)
        for (auto signal : {&AppModel::careChanged, &AppModel::stateChanged, &AppModel::catalogChanged,
                            &AppModel::viewEnvironmentChanged})
            connect(model_, signal, this, [this] {
                // A page out of sight catches up when it shows.
                if (isVisible())
                    refresh();
            });
    refresh();
}

// Null for a slot that is not open at the present stage. The button lasts only until the next
// refresh().
HomeButton* RoomArrangementPage::slotButton(RoomSlot slot) const {
    for (const auto& [s, button] : slots_)
        if (s == slot)
            return button;
    return nullptr;
}

void RoomArrangementPage::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    back_->setLabel(l10n("profile.back"));
    clear_->setLabel(l10n("room.clear"));
    // The two labels above need only the words, but everything below needs all of these. If one is
    // missing, the page keeps what it last showed.
    if (!model_ || !model_->care() || !model_->state() || !model_->catalog() ||
        !RoomDecor::isUnlocked(*model_->care()) || !environment.pets)
        return;
    const CareState& care = *model_->care();
    const JourneyState& journey = *model_->state();
    const HomeFlows home(*model_, clockOf(model_));
    const InventoryFlows inventory(*model_, clockOf(model_));
    const PostOfficeStage stage = home.postOfficeStage().value_or(PostOfficeStage::drafty);
    const std::map<RoomSlot, Item> placed = roomItems(care, *model_->catalog(), stage);

    std::vector<Item> shelf;
    // A souvenir for which ownedItem() finds nothing is left out; the others keep the shelf's
    // order.
    for (const CareState::Souvenir& souvenir : RoomLayout::shelf(care))
        if (std::optional<Item> item = inventory.ownedItem(souvenir.id))
            shelf.push_back(std::move(*item));
    // The preview shows the room as arranged, without the day's weather or the pet at the window.
    preview_->setFrames(RoomArt::frames(
        {.pet = journey.pet,
         .shelf = shelf,
         .form = petForm(*model_),
         .identity = petIdentity(*model_),
         .placements = placed,
         .nightcap = false,
         .napping = RoomLayout::isNapping(journey, std::nullopt, model_->now(), Calendar::current()),
         .petIsHome = journey.petIsHome(),
         .routeMap = RoomMailRoute::lines(roomMailRoutes(journey, *model_->catalog(), model_->now())),
         .decoration = home.festivalDecoration(),
         .storedCount = RoomLayout::storedSouvenirCount(care, roomStage(stage)),
         .stage = roomStage(stage),
         .weather = std::nullopt,
         .sunset = std::nullopt,
         .byWindow = false,
         .phase = 0},
        environment.theme, *environment.pets));
    preview_->setAccessibleName(QString::fromStdString(l10n("room.preview")));

    const std::vector<RoomSlot> open = RoomSlots::available(roomStage(stage));
    // The selected slot may not be open at the present stage, so the selection falls back to the
    // first open one. This has to come before the buttons and texts that name the selection, and
    // it needs at least one open slot.
    if (std::find(open.begin(), open.end(), selected_) == open.end())
        selected_ = open.front();
    // Later, not now: this may run inside the click of one of these buttons.
    const auto retire = [](QLayout* layout, HomeButton* button) {
        // The deletion waits for the event loop, so the button is hidden and taken out of the
        // layout now; otherwise it would still hold its place beside its successor.
        button->hide();
        layout->removeWidget(button);
        button->deleteLater();
    };
    for (auto& [slot, button] : slots_)
        retire(slotRow_, button);
    // Retired buttons must leave the list at once, or slotButton() would hand them out.
    slots_.clear();
    for (RoomSlot slot : open) {
        auto* button = new HomeButton(cellStyle(slot == selected_));
        const auto item = placed.find(slot);
        const std::string what = item != placed.end() ? l10n.itemName(item->second) : l10n("room.empty");
        button->setLabel(l10n(slotKey(slot)) + "\n" + what);
        button->setAccessibleName(QString::fromStdString(l10n("room.placedItem", l10n(slotKey(slot)), what)));
        button->setMinimumHeight(64);
        // The selection belongs to this page and not to the model, so no signal follows and the
        // handler refreshes by itself.
        connect(button, &QAbstractButton::clicked, this, [this, slot] {
            selected_ = slot;
            refresh();
        });
        slotRow_->addWidget(button, 1);
        slots_.emplace_back(slot, button);
    }
    chooseFor_->setContent(PixelLabel::text(l10n("room.chooseFor", l10n(slotKey(selected_)))));
    clear_->setAccessibleName(QString::fromStdString(l10n("room.clearSlot", l10n(slotKey(selected_)))));

    for (HomeButton* button : souvenirs_)
        retire(grid_, button);
    souvenirs_.clear();
    std::set<std::string> seen;
    for (const CareState::Souvenir& souvenir : care.souvenirs) {
        // One cell for each id, at the place where it first occurs: souvenirs a, b, a give the
        // cells a and b.
        if (!seen.insert(souvenir.id).second)
            continue;
        const std::optional<Item> item = inventory.ownedItem(souvenir.id);
        if (!item || item->kind != "souvenir")
            continue;
        // Where it is now: on the shelf, or in an open slot.
        std::string where;
        // Looks at every souvenir with this id, not only the one at hand, because later duplicates
        // are skipped above. If the first is not shelved but the second is, the cell still says it
        // is on the shelf. The slots are searched only when none is shelved.
        if (std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                        [&](const CareState::Souvenir& s) { return s.id == item->id && s.shelved; }))
            where = l10n("room.onShelf");
        else
            for (const auto& [slot, placedItem] : placed)
                if (placedItem.id == item->id)
                    where = l10n(slotKey(slot));
        auto* cell = new HomeButton({.text = ThemeToken::text,
                                     .fill = ThemeToken::surfaceRaised,
                                     .border = ThemeToken::border,
                                     .padding = 10,
                                     .stretches = true});
        cell->setObjectName(QString::fromStdString(item->id));
        // A souvenir that is neither on the shelf nor in an open slot has an empty `where` and
        // shows its name alone, without a second line.
        cell->setLabel(l10n.itemName(*item) + (where.empty() ? "" : "\n" + where));
        // The spoken name includes the selected slot, so these cells have to be made anew when the
        // selection changes too.
        cell->setAccessibleName(QString::fromStdString(
            l10n("room.placeItem", l10n("item.the", l10n.itemRunningName(*item)), l10n(slotKey(selected_)))));
        // The id is copied, as `item` ends with this turn of the loop, while the slot is the one
        // selected at the click.
        connect(cell, &QAbstractButton::clicked, this,
                [this, id = item->id] { HomeFlows(*model_, clockOf(model_)).placeSouvenir(id, selected_); });
        // Counts the cells made so far, not the souvenirs passed, so skipped ones leave no gaps in
        // the two columns. The fifth cell has index 4 and goes to row 2, column 0.
        const int index = static_cast<int>(souvenirs_.size());
        grid_->addWidget(cell, index / 2, index % 2);
        souvenirs_.push_back(cell);
    }
    empty_->setVisible(souvenirs_.empty());
}

void RoomArrangementPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void RoomArrangementPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Picks up the model changes passed over while the page was hidden, and the surroundings it
    // has been placed in since it was made.
    refresh();
}

}  // namespace roam::app
