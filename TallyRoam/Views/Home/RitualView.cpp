/*
 * Builds the page on which a delivered letter is read and the ending below it. Free functions turn
 * the model into plain values (the letter, the ending's words, what a tap on an item sets), and
 * the two widgets make their controls from these. Clicks go out through HomeFlows and
 * InventoryFlows, while the model's signals lead back to a rebuild, which drops the old content
 * and makes it anew. The ending rebuilds by itself when the journey, the care record or the lock
 * changes, so the letter above it stays where the reader left it.
 */
#include "TallyRoam/Views/Home/RitualView.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Books/BookShelf.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Items/ItemDisplay.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

PaperText::Style pixel(int points, ThemeToken colour = ThemeToken::text) {
    return {.font = PixelFont::font(points), .colour = colour};
}

}  // namespace

const Letter* ritualLetter(const AppModel& model) {
    const auto& id = model.ritualLetterID();
    const auto& journey = model.state();
    if (!id || !journey)
        return nullptr;
    // Only a delivered letter can be read; the journey also holds the ones still on their way.
    const auto found = std::ranges::find_if(journey->letters, [&](const Letter& letter) {
        // A letter due exactly now counts as delivered: with deliverAt at 100 it is found at 100,
        // but not at 99.
        return letter.id == *id && letter.deliverAt <= model.now();
    });
    // The pointer goes into the journey's own letters, so use it at once and do not keep it;
    // RitualView::rebuild() copies out only the id.
    return found == journey->letters.end() ? nullptr : &*found;
}

// Works as a toggle: with "map" as today's item, picking "map" gives none and picking "cup" gives
// "cup". With nothing set today, the picked id is passed on, since an empty optional equals no
// string.
std::optional<std::string> pickedItem(const std::optional<std::string>& today, const std::string& itemID) {
    return today == itemID ? std::nullopt : std::optional(itemID);
}

std::optional<RitualEnding> ritualEnding(AppModel& model, const AppModel::Clock& clock) {
    // All three are dereferenced below, so this check has to come first.
    if (!model.state() || !model.care() || !model.catalog())
        return std::nullopt;
    const L10n l10n = model.viewEnvironment().l10n();
    const CareState& care = *model.care();
    const HomeStatusDisplay status = HomeStatusDisplay::make({.journey = *model.state(),
                                                              .care = care,
                                                              .now = model.now(),
                                                              .catalog = *model.catalog(),
                                                              .l10n = l10n},
                                                             Calendar::current());
    RitualEnding ending{.headline = status.headline, .detail = status.detail};
    // Marked is what the pet will carry, the item the status names: the day's choice while the bag
    // holds it, else the bag's own pick.
    const std::optional<std::string> carried = CareEngine::carriedItem(care.bag, *model.state());
    // With nothing carried, `carried` is empty and equals no id, so no choice is marked.
    for (const Item& item : InventoryFlows(model, clock).carryableItems())
        ending.items.push_back(
            {.itemID = item.id, .name = ItemDisplay::of(item, l10n).name, .chosen = carried == item.id});
    const HomeFlows home(model, clock);
    ending.finishTitle = home.ritualFinishTitle();
    // Collecting all is offered only while the flows still find an unread letter.
    ending.collectsAll = !home.unreadInReadingOrder().empty();
    ending.enabled = !model.isLocked();
    return ending;
}

RitualEndingView::RitualEndingView(AppModel* model, AppModel::Clock clock, QWidget* parent)
    : QWidget(parent), model_(model), clock_(std::move(clock)) {
    // This clock holds a plain pointer, so it may run only while the model lives; rebuild() and
    // the click handlers look at model_ before they use it.
    if (!clock_ && model != nullptr)
        clock_ = [model] { return model->now(); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (model != nullptr) {
        // Each of these four can change what ritualEnding() returns: the journey, the care record
        // and the catalog decide whether there is an ending at all, and the lock sets `enabled`.
        connect(model, &AppModel::stateChanged, this, &RitualEndingView::rebuild);
        connect(model, &AppModel::careChanged, this, &RitualEndingView::rebuild);
        connect(model, &AppModel::catalogChanged, this, &RitualEndingView::rebuild);
        connect(model, &AppModel::isLockedChanged, this, &RitualEndingView::rebuild);
    }
    rebuild();
}

// Gives null for an item that is not on offer or when the view is empty. The button lasts only
// until the next rebuild(), so look it up again after a change.
QAbstractButton* RitualEndingView::itemButton(const std::string& itemID) const {
    for (const auto& [id, button] : itemButtons_)
        if (id == itemID)
            return button;
    return nullptr;
}

void RitualEndingView::rebuild() {
    // Noted at each build, so that showEvent() can tell whether the words still fit the language.
    builtFor_ = environmentOf(this).language;
    if (content_ != nullptr) {
        // A click on a button in here may change the model and lead to this point while that
        // button is still handling the click, so the content is deleted later, not now. Taking it
        // from its parent removes it from the layout at once, before the new content goes in.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    // These point into the old content. They are cleared before the early return, so an empty view
    // hands out no button that is about to be deleted.
    finish_ = collectAll_ = nullptr;
    itemButtons_.clear();
    ending_ = model_.isNull() ? std::nullopt : ritualEnding(*model_, clock_);
    if (!ending_)
        return;
    content_ = makeEnding(*ending_);
    layout()->addWidget(content_);
    // The view may already be on screen, and a child added then is not visible at once without
    // this.
    content_->show();
}

// Stacks the status, the item picker and the action buttons in a block without a parent, which the
// caller places. On the way it sets finish_ and collectAll_ and appends to itemButtons_, so
// rebuild() has to reset them first.
QWidget* RitualEndingView::makeEnding(const RitualEnding& ending) {
    const L10n l10n = environmentOf(this).l10n();
    auto* block = new QWidget;
    auto* column = new PaperColumn(block);
    column->setContentsMargins(0, 0, 0, 0);
    const BookCard::Look look{.fill = ThemeToken::surfaceRaised, .border = ThemeToken::border, .padding = 16};

    auto* status = new BookCard(look);
    status->column()->add(new PaperText(l10n("ritual.now"), pixel(24)), 0);
    status->column()->add(new PaperText(ending.headline, pixel(12)), 10);
    status->column()->add(new PaperText(ending.detail, pixel(12, ThemeToken::textMuted)), 10);
    column->add(status, 0);

    auto* choice = new BookCard(look);
    choice->column()->add(new PaperText(l10n("ritual.chooseItem"), pixel(24)), 0);
    auto* picker = new QWidget;
    auto* grid = new CardGrid({.minimumColumn = 120, .spacing = 8}, picker);
    for (const RitualEnding::Choice& item : ending.items) {
        PaperText::Style style = pixel(12);
        auto* button = new PaperButton(
            {{item.name, style}}, {.padding = 8,
                                   .borderWidth = item.chosen ? 4 : 2,
                                   .border = item.chosen ? ThemeToken::selectedFill : ThemeToken::border});
        button->setObjectName(QString::fromStdString("ritual-item-" + item.itemID));
        button->setAccessibleName(QString::fromStdString(item.name));
        button->setCheckable(true);
        // A click flips the checked state on the button itself; the next rebuild() sets it from
        // the model again.
        button->setChecked(item.chosen);
        // The id is copied into the handler, because `item` refers to an ending that the next
        // rebuild() replaces.
        connect(button, &QAbstractButton::clicked, this, [this, id = item.itemID] {
            if (model_.isNull() || !model_->care())
                return;
            // The day's choice is read at the click, and it, not the mark, decides the toggle.
            // When the bag's own pick is marked and no choice is set for today, tapping the marked
            // item makes it today's item instead of clearing it.
            InventoryFlows(*model_, clock_).setTodayItem(pickedItem(model_->care()->bag.todayItem, id));
        });
        itemButtons_.emplace_back(item.itemID, button);
        grid->addCard(button);
    }
    choice->column()->add(picker, 12);
    choice->column()->add(new PaperText(l10n("ritual.itemHint"), pixel(12, ThemeToken::textMuted)), 12);
    column->add(choice, 20);

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Gives both buttons the same look and the same lock state. `name` is the object name for
    // finding the button in code; `title` is what is shown and read aloud.
    const auto action = [&](const std::string& title, const char* name) {
        auto* button = new PaperButton({{title, pixel(12, ThemeToken::text)}},
                                       {.padding = 8, .border = ThemeToken::text});
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(QString::fromStdString(title));
        button->setEnabled(ending.enabled);
        row->addWidget(button, 0, Qt::AlignTop);
        return button;
    };
    finish_ = action(ending.finishTitle, "ritual-finish");
    connect(finish_, &QAbstractButton::clicked, this, [this] {
        if (!model_.isNull())
            HomeFlows(*model_, clock_).advanceRitual();
    });
    // Without letters left to collect, collectAll_ stays null, and collectAllButton() returns
    // that.
    if (ending.collectsAll) {
        collectAll_ = action(l10n("ritual.collectAll"), "ritual-collect-all");
        connect(collectAll_, &QAbstractButton::clicked, this, [this] {
            if (!model_.isNull())
                HomeFlows(*model_, clock_).collectAllRitualLetters();
        });
    }
    // Takes up the spare width, so the buttons stay together at the start of the row.
    row->addStretch(1);
    column->add(actions, 20);
    return block;
}

void RitualEndingView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The words are put into the controls as finished strings, so a new language needs new
    // controls.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void RitualEndingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it was placed under a root, the ending may have been built in the default words.
    if (environmentOf(this).language != builtFor_)
        rebuild();
}

RitualView::RitualView(AppModel* model, QWidget* parent) : RitualView(model, Options{}, parent) {}

RitualView::RitualView(AppModel* model, Options options, QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options)) {
    // Filled in before rebuild(), which hands this clock on to the ending.
    if (!options_.clock && model != nullptr)
        options_.clock = [model] { return model->now(); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (model != nullptr) {
        connect(model, &AppModel::ritualLetterIDChanged, this, &RitualView::rebuild);
        connect(model, &AppModel::catalogChanged, this, &RitualView::rebuild);
        // The journey has a slot of its own, since a full rebuild at each change would send the
        // reader back to the top of the letter.
        connect(model, &AppModel::stateChanged, this, &RitualView::followJourney);
    }
    rebuild();
}

const std::optional<RitualEnding>& RitualView::ending() const {
    // Gives the returned reference something lasting to refer to while there is no page.
    static const std::optional<RitualEnding> none;
    return ending_ != nullptr ? ending_->ending() : none;
}

QAbstractButton* RitualView::finishButton() const {
    return ending_ != nullptr ? ending_->finishButton() : nullptr;
}

QAbstractButton* RitualView::collectAllButton() const {
    return ending_ != nullptr ? ending_->collectAllButton() : nullptr;
}

QAbstractButton* RitualView::itemButton(const std::string& itemID) const {
    return ending_ != nullptr ? ending_->itemButton(itemID) : nullptr;
}

// Keeps page_, letter_, ending_ and shownLetter_ in step: either all are set or none is.
// followJourney() relies on this when it takes a missing page to mean that no letter is shown.
void RitualView::rebuild() {
    const ViewEnvironment& environment = environmentOf(this);
    builtFor_ = environment.language;
    if (page_ != nullptr) {
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
        page_ = nullptr;
    }
    // Both lived under the old page, so they go with it, also when no new page follows.
    letter_ = nullptr;
    ending_ = nullptr;
    const Letter* letter = model_.isNull() ? nullptr : ritualLetter(*model_);
    // Without a catalog even a delivered letter does not count as shown; catalogChanged brings the
    // page later.
    shownLetter_ = letter != nullptr && model_->catalog() ? std::optional(letter->id) : std::nullopt;
    if (!shownLetter_) {
        // With the last request forgotten, the same letter asks for its place again if it returns
        // after an empty page.
        askedFor_.reset();
        return;
    }

    // A new page for every letter, so the next one starts at the top.
    auto* scroll = new PixelScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    page_ = scroll;
    auto* inside = new QWidget;
    auto* column = new PaperColumn(inside);
    column->setContentsMargins(12, 12, 12, 12);
    column->add(new PaperText(environment.l10n()("ritual.title"), pixel(24)), 0);
    letter_ = new LetterView(model_, LetterView::Follows::ritual);
    column->add(letter_, 20);
    auto* endingHolder = new QWidget;
    new QVBoxLayout(endingHolder);
    endingHolder->layout()->setContentsMargins(0, 0, 0, 0);
    column->add(endingHolder, 20);
    scroll->setWidget(inside);
    layout()->addWidget(scroll);
    // Made under the page, so its words are the page's.
    ending_ = new RitualEndingView(model_, options_.clock, endingHolder);
    endingHolder->layout()->addWidget(ending_);
    scroll->show();
    // Serves a letter that changes while the page is already on screen, when no show event would
    // come.
    askForPlace();
}

void RitualView::followJourney() {
    // A letter that arrives with the journey brings the page; a shown page's ending follows the journey
    // itself.
    if (page_ == nullptr && !model_.isNull() &&
        (ritualLetter(*model_) != nullptr) != shownLetter_.has_value())
        rebuild();
}

void RitualView::askForPlace() {
    if (!shownLetter_ || !options_.enrichPlace)
        return;
    // Once per letter and language: the same pair asks again only after the page has moved on.
    const std::string identity =
        std::to_string(*shownLetter_) + "-" + std::string(rawValue(environmentOf(this).language));
    if (askedFor_ == identity)
        return;
    // Noted before the call, so that a rebuild set off by the callback itself does not ask a
    // second time.
    askedFor_ = identity;
    options_.enrichPlace(*shownLetter_);
}

void RitualView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
        askForPlace();
    }
}

void RitualView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Made before it was placed under a root, the page may have been built in the default words.
    if (environmentOf(this).language != builtFor_)
        rebuild();
    // Covers a page that was built before it was shown. If the rebuild above has just asked,
    // askedFor_ stops a second request.
    askForPlace();
}

}  // namespace roam::app
