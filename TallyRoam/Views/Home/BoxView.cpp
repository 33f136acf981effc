// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/BoxView.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Correspondence/StrayLetterView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RoomArrangementPage.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/ProfileView.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace roam::app {

namespace {

using namespace std::chrono_literals;

// The box swings left, right and back, one step every 0.14 s.
constexpr std::array<int, 3> shake{-6, 6, 0};

// The returned clock asks the model for the time at each call instead of fixing it here. It needs
// a live model whenever it is called, which is why press() and refresh() return early without one
// before they build their flows.
AppModel::Clock clockOf(AppModel* model) {
    return [m = QPointer<AppModel>(model)] { return m->now(); };
}

}  // namespace

// Builds one centred column between two equal stretches, with every label empty at first;
// refresh() fills them. Without `timers` the shake runs on Qt's own timer.
BoxView::BoxView(AppModel* model, ViewTimers* timers, QWidget* parent)
    : QWidget(parent), model_(model), timer_((timers != nullptr ? *timers : ViewTimers::qt()).make()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(36, 36, 36, 36);
    outer->addStretch(1);
    content_ = new QVBoxLayout;
    content_->setSpacing(20);
    content_->setAlignment(Qt::AlignHCenter);
    box_ = new QWidget;
    // The extra 6 on each side is the room for the shake: a picture 72 wide rests at x = 6 and
    // moves between 0 and 12, so its right edge reaches 84 at most and is never cut off.
    box_->setFixedSize(72 + 2 * 6, 72);
    picture_ = new PixelArtView({.scale = 6}, box_);
    content_->addWidget(box_, 0, Qt::AlignHCenter);
    title_ =
        new PixelLabel(PixelLabel::text(""), {.points = 24, .wraps = true, .alignment = Qt::AlignHCenter});
    line_ = new PixelLabel(PixelLabel::text(""),
                           {.token = ThemeToken::textMuted, .wraps = true, .alignment = Qt::AlignHCenter});
    extra_ = new PixelLabel(PixelLabel::text(""),
                            {.token = ThemeToken::newPlaceText, .alignment = Qt::AlignHCenter});
    description_ = new PixelLabel(PixelLabel::text(""),
                                  {.token = ThemeToken::text, .wraps = true, .alignment = Qt::AlignHCenter});
    description_->setMaximumWidth(440);
    description_->setMinimumWidth(320);
    for (QWidget* label :
         {static_cast<QWidget*>(title_), static_cast<QWidget*>(line_), static_cast<QWidget*>(extra_)})
        content_->addWidget(label);
    content_->addWidget(description_, 0, Qt::AlignHCenter);
    action_ = new HomeButton({.text = ThemeToken::text,
                              .fill = ThemeToken::surface,
                              .border = ThemeToken::border,
                              .padding = 10,
                              .stretches = true});
    action_->setMaximumWidth(280);
    action_->setMinimumWidth(200);
    content_->addWidget(action_, 0, Qt::AlignHCenter);
    outer->addLayout(content_);
    outer->addStretch(1);
    connect(action_, &QAbstractButton::clicked, this, &BoxView::press);
    // A result may come in after press() has returned, so these signals, not the click, bring it
    // onto the page.
    if (model_)
        for (auto signal :
             {&AppModel::presentedBoxIDChanged, &AppModel::boxResultChanged, &AppModel::careChanged})
            connect(model_, signal, this, &BoxView::refresh);
    refresh();
}

BoxView::~BoxView() = default;

// One button does three jobs, and the order of the tests matters. The shake comes first because
// the result may already be in the model while the box still swings; testing the result first
// would finish the box before its contents were seen.
void BoxView::press() {
    if (!model_)
        return;
    if (shaking_) {
        stopShaking();  // the user would rather see it now
        return;
    }
    InventoryFlows inventory(*model_, clockOf(model_));
    if (model_->boxResult()) {
        inventory.finishBox();
        return;
    }
    // The result arrives once the opening is saved, well within the shake; a failed save stops nothing
    // but leaves the box waiting, and the model's error line says why.
    if (inventory.openPresentedBox() != FlowOutcome::done)
        return;
    // Without a shake the page goes straight to what the model holds now. If the result is not
    // there yet, boxResultChanged refreshes the page again when it comes.
    if (DisplaySleepMonitor::shared().reducesMotion() || model_->clockStandsStill()) {
        refresh();
        return;
    }
    // Set before the refresh below, so that the page keeps the closed box and the button offers to
    // skip. The first offset applies at once rather than after the first tick: -6 at 0 ms, 6 at
    // 140 ms, 0 at 280 ms, and the end at 420 ms.
    shaking_ = true;
    step_ = 0;
    offset_ = shake[0];
    timer_->start({.interval = 140ms, .tolerance = 0ms, .repeats = true}, [this] { shakeStep(); });
    refresh();
}

void BoxView::shakeStep() {
    if (++step_ >= static_cast<int>(shake.size())) {
        stopShaking();
        return;
    }
    offset_ = shake[static_cast<std::size_t>(step_)];
    refresh();
}

// Ends the shake both when it has run out and when it is skipped. `shaking_` must be cleared
// before the refresh, which holds a result back until then; if none has come, the closed box shows
// again with its open button.
void BoxView::stopShaking() {
    timer_->stop();
    shaking_ = false;
    offset_ = 0;
    refresh();
}

QStringList BoxView::shownTexts() const {
    QStringList texts;
    // Visibility is asked relative to this view, so the texts can be read even while the view
    // itself is not on screen.
    for (const PixelLabel* label : {title_, line_, extra_, description_})
        if (label->isVisibleTo(this) && !label->shownText().isEmpty())
            texts << label->shownText();
    texts << action_->text();
    return texts;
}

// Rebuilds the whole page from the model and the shake's state, so it may run at any time and any
// number of times. The optional labels are hidden first, and each case below shows again only
// those it needs.
void BoxView::refresh() {
    if (!model_)
        return;
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const InventoryFlows inventory(*model_, clockOf(model_));
    const std::optional<BoxResult>& result = model_->boxResult();
    picture_->move(6 + offset_, 0);
    extra_->setVisible(false);
    description_->setVisible(false);
    if (result && !shaking_) {
        // Set before the early returns below, so a result that cannot be drawn can still be
        // finished with the button.
        action_->setLabel(l10n(inventory.boxFinishKey()));
        line_->setVisible(false);
        if (!model_->catalog() || !environment.pets) {
            // Clears the picture and title so that the closed box does not stay on beside a finish
            // button.
            picture_->setFrames({});
            title_->setContent(PixelLabel::text(""));
            return;
        }
        const PetCatalog& pets = *environment.pets;
        if (result->kind == BoxResult::Case::item) {
            const Item* item = model_->catalog()->items().find(result->id);
            if (item == nullptr) {
                picture_->setFrames({});
                title_->setContent(PixelLabel::text(""));
                return;
            }
            picture_->setFrames({Sprites::item(*item, pets)});
            title_->setContent(PixelLabel::text(l10n.itemName(*item)));
            // Only an item whose `what` is "bag" gets this extra line.
            extra_->setVisible(result->what == "bag");
            extra_->setContent(PixelLabel::key("box.newBagItem"));
            description_->setVisible(true);
            description_->setContent(
                PixelLabel::text(LetterComposer::localized(item->descriptions, l10n).value_or("")));
        } else {
            // Every result that is not an item is told as a clue, and its id is then looked up as
            // a city.
            picture_->setFrames({Sprites::item("note", pets)});
            title_->setContent(
                PixelLabel::text(l10n("box.clue", l10n.cityName(model_->catalog()->city(result->id)))));
        }
        // The picture sits in `box_` without a layout, so nothing else gives it the size of its
        // new frames.
        picture_->resize(picture_->sizeHint());
        return;
    }
    if (environment.pets)
        picture_->setFrames({Sprites::item("box", *environment.pets)});
    picture_->resize(picture_->sizeHint());
    title_->setContent(PixelLabel::key("box.title"));
    const std::optional<std::string>& box = model_->presentedBoxID();
    // The id's ending decides the number of stamps: "a#6" gives 6, while "a#4", "a#16" or no box
    // at all gives 4.
    const bool six = box && box->size() >= 2 && box->ends_with("#6");
    // Needed because showing a result hides this line, and the same view serves the next box.
    line_->setVisible(true);
    line_->setContent(PixelLabel::text(l10n("box.stamps", std::int64_t{six ? 6 : 4})));
    action_->setLabel(l10n(shaking_ ? "box.skip" : "box.open"));
}

void BoxView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The texts were set as finished strings in the old language, so they must be looked up again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void BoxView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor's refresh ran before HomePagesView put this view into its stack; this one
    // reads the environment from where the view now stands.
    refresh();
}

void BoxView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    // The frame lies 12 inside the edges and the contents 36, which leaves 24 between them.
    const QRect page = rect().adjusted(12, 12, -12, -12);
    painter.fillRect(page, ThemeColors::color(theme, ThemeToken::surfaceRaised));
    PixelBorder::paint(painter, page, theme, ThemeColors::color(theme, ThemeToken::border), 2);
}

// Builds all pages up front and keeps them for its lifetime, so changing page only switches the
// stack. The pages are made without a parent; adding them to the stack gives them one, which then
// owns them.
HomePagesView::HomePagesView(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget;
    room_ = new HomeTab(model);
    box_ = new BoxView(model);
    arrangement_ = new RoomArrangementPage(model);
    stack_->addWidget(room_);
    stack_->addWidget(box_);
    stack_->addWidget(arrangement_);
    stray_ = new StrayLetterView(model);
    stack_->addWidget(stray_);
    // The profile is taller than the window: it scrolls. The page keeps the profile view itself, whose
    // own buttons are made again whenever what it shows changes.
    auto* scroller = new PixelScrollArea;
    scroller->setWidgetResizable(true);
    auto* sheet = new QWidget;
    auto* sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(16, 16, 16, 16);
    profile_ = new ProfileView(model);
    sheetColumn->addWidget(profile_);
    scroller->setWidget(sheet);
    // The stack holds the scroller, not the profile view inside it, so this is the widget follow()
    // has to select.
    profilePage_ = scroller;
    stack_->addWidget(profilePage_);
    layout->addWidget(stack_);
    if (model_)
        connect(model_, &AppModel::homePageChanged, this, &HomePagesView::follow);
    // The signal reports only later changes, so the current page is taken up here.
    follow();
}

// Falls back to the room without a model and for any page not named below.
void HomePagesView::follow() {
    const HomePage page = model_ ? model_->homePage() : HomePage::room;
    QWidget* shown = room_;
    if (page == HomePage::box)
        shown = box_;
    else if (page == HomePage::arrangement)
        shown = arrangement_;
    else if (page == HomePage::stray)
        shown = stray_;
    else if (page == HomePage::profile)
        shown = profilePage_;
    stack_->setCurrentWidget(shown);
}

}  // namespace roam::app
