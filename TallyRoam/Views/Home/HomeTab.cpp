// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/HomeTab.hpp"

#include <algorithm>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Home/WishCard.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace roam::app {

namespace {
constexpr int pagePadding = 12;
constexpr int maxContent = 1080;
constexpr int rowSpacing = 16;
constexpr int minSide = 230;  // the card column never gets narrower than this beside a room

// The returned clock asks the model anew on every call, so a flow holding it does not work with a
// frozen time.
AppModel::Clock clockOf(AppModel* model) {
    return [m = QPointer<AppModel>(model)] { return m->now(); };
}
}  // namespace

// The room is drawn at a whole-number scale, and the cards take the rest. A tab 760 wide has 736
// for content; less 16 and 230 that leaves 490, so the scale is 2, the room 480 and the side 240.
// A tab 400 wide leaves 130, less than one room, so the scale is 0 and the side takes all 376.
HomeTabGeometry HomeTabGeometry::of(int tabWidth) {
    HomeTabGeometry g;
    g.contentWidth = std::max(0, std::min(tabWidth - 2 * pagePadding, maxContent));
    g.scale = std::clamp((g.contentWidth - rowSpacing - minSide) / 240, 0, 3);
    if (g.contentWidth - rowSpacing - minSide < 0)
        g.scale = 0;
    g.roomWidth = 240 * g.scale;
    g.sideWidth = g.scale > 0 ? g.contentWidth - g.roomWidth - rowSpacing : g.contentWidth;
    // Anything left over appears only beyond the content limit: a tab 1200 wide keeps 1080 for
    // content and has 48 on either side.
    g.margin = std::max(0, (tabWidth - 2 * pagePadding - g.contentWidth) / 2);
    return g;
}

// Builds the widget tree once, with most labels empty; refresh() writes the texts and relayout()
// sets the widths. Widgets created without a parent get one when their layout or scroll area takes
// them in, and are deleted with it.
HomeTab::HomeTab(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PixelScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Sideways scrolling is not needed because relayout() fits the column to the tab's width; only
    // the height may exceed the view.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    page_ = new QWidget;
    page_->setAutoFillBackground(false);
    auto* pageLayout = new QHBoxLayout(page_);
    pageLayout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    // The stretches on both sides centre the column, whose width is fixed, when the page is wider
    // than it.
    pageLayout->addStretch(1);
    column_ = new QWidget;
    pageLayout->addWidget(column_);
    pageLayout->addStretch(1);
    scroll_->setWidget(page_);

    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(rowSpacing);
    room_ = new RoomScene(model);
    top->addWidget(room_);
    side_ = new QWidget;
    auto* side = new QVBoxLayout(side_);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(12);
    top->addWidget(side_);
    column->addLayout(top);

    // Who the pet is, with the way to its profile and to arranging the room.
    profileCard_ = new HomeCard;
    auto* heading = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->setSpacing(8);
    name_ = new PixelLabel(PixelLabel::text(""), {.points = 24, .wraps = true});
    stage_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted});
    names->addWidget(name_);
    names->addWidget(stage_);
    heading->addLayout(names, 1);
    heading->addSpacing(4);
    auto* shortcuts = new QVBoxLayout;
    shortcuts->setSpacing(10);
    profile_ = new HomeButton({.text = ThemeToken::textMuted});
    arrange_ = new HomeButton({.text = ThemeToken::textMuted});
    shortcuts->addWidget(profile_, 0, Qt::AlignRight);
    shortcuts->addWidget(arrange_, 0, Qt::AlignRight);
    shortcuts->addStretch(1);
    heading->addLayout(shortcuts);
    profileCard_->column()->addLayout(heading);
    companion_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    profileCard_->add(companion_);
    side->addWidget(profileCard_);

    mainAction_ = new HomeButton({.padding = 12, .stretches = true});
    side->addWidget(mainAction_);

    statusCard_ = new HomeCard;
    statusCard_->add(new PixelLabel(PixelLabel::key("home.now"), {.token = ThemeToken::textMuted}));
    headline_ = new PixelLabel(PixelLabel::text(""), {.wraps = true});
    detail_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    hint_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    gift_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::textMuted, .wraps = true});
    fund_ = new PixelLabel(PixelLabel::text(""), {.token = ThemeToken::mileageText, .wraps = true});
    for (PixelLabel* label : {headline_, detail_, hint_, gift_, fund_})
        statusCard_->add(label);
    side->addWidget(statusCard_);

    week_ = new WeekCard(model);
    side->addWidget(week_);
    side->addStretch(1);
    wish_ = new WishCard(model);
    column->addWidget(wish_);
    column->addStretch(1);

    // The choice made in the room comes back through setSelection(), so the tab's copy of the id
    // and the room's stay the same.
    connect(room_, &RoomScene::selectionChanged, this, &HomeTab::setSelection);
    connect(profile_, &QAbstractButton::clicked, this, [this] {
        model_->navigate(MainTab::home);
        model_->setHomePage(HomePage::profile);
    });
    connect(arrange_, &QAbstractButton::clicked, this,
            [this] { HomeFlows(*model_, clockOf(model_)).showRoomArrangement(); });
    connect(mainAction_, &QAbstractButton::clicked, this,
            [this] { HomeFlows(*model_, clockOf(model_)).activateHomeAction(); });
    // A tap anywhere on the page outside the room lets the selected souvenir go.
    for (QWidget* watched :
         {page_, column_, side_, static_cast<QWidget*>(profileCard_), static_cast<QWidget*>(statusCard_),
          static_cast<QWidget*>(week_), static_cast<QWidget*>(wish_)})
        watched->installEventFilter(this);

    // Without a model nothing is connected, and the refresh below merely hides the column. The
    // signals share one handler because refresh() rewrites everything from the model, whichever
    // part changed.
    if (model_)
        for (auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                            &AppModel::nowChanged, &AppModel::viewEnvironmentChanged})
            connect(model_, signal, this, [this] {
                // Hidden, it catches up when next shown.
                if (isVisible())
                    refresh();
            });
    refresh();
}

void HomeTab::setWindowSource(RoomScene::WindowSource source) {
    room_->setWindowSource(std::move(source));
}

// The source outlives this call and may outlive the service, so it holds a guarded pointer and
// returns an empty window once the service is gone. A null service gives the same empty window and
// no connection.
void HomeTab::followHomeWeather(HomeWeatherService* weather) {
    const QPointer<HomeWeatherService> service(weather);
    setWindowSource([service]() -> RoomScene::Window {
        if (!service)
            return {};
        // The weather is read once and also handed to the sunset query, so both halves of the
        // window rest on the same reading.
        const std::optional<WindowWeather> now = service->windowWeather();
        return {.weather = now, .sunset = service->windowSunset(now)};
    });
    if (weather)
        connect(weather, &HomeWeatherService::homeWeatherChanged, room_, &RoomScene::follow);
}

void HomeTab::setSelection(std::optional<std::string> id) {
    selected_ = std::move(id);
    room_->setSelectedSouvenir(selected_);
}

// Installed on the page, its columns and the cards, this sees their mouse releases before they do.
// It only clears the selection and passes the event on to the base class, which does not consume
// it, so the widgets still react as usual.
bool HomeTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && selected_)
        setSelection(std::nullopt);
    return QWidget::eventFilter(watched, event);
}

void HomeTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void HomeTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A fresh look at the room: no souvenir is selected, and the day's post may be waiting.
    setSelection(std::nullopt);
    refresh();  // the window's language is known once shown
    relayout();
    // Showing the tab counts as displaying the post office, except for a model that saves only in
    // memory.
    if (model_ && !model_->savesInMemory())
        PresenceFlows(*model_, clockOf(model_)).postOfficeDidDisplay(PostOfficeSurface::mainWindow);
}

void HomeTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// Runs on every resize and every show. At scale 0 the room is hidden and the side column has the
// full content width.
void HomeTab::relayout() {
    const int scrollBar = 0;
    geometry_ = HomeTabGeometry::of(width() - scrollBar);
    column_->setFixedWidth(geometry_.contentWidth);
    room_->setVisible(geometry_.scale > 0);
    room_->setFixedWidth(geometry_.roomWidth);
    // The room canvas is 240 by 192, so at scale 2 the scene is 480 wide and at least 384 high.
    room_->setMinimumHeight(192 * geometry_.scale);
    room_->setAvailableWidth(geometry_.roomWidth);
    side_->setFixedWidth(geometry_.sideWidth);
}

// Needs state, care record and catalog together; until all three are there the column is hidden
// and the labels are left untouched. The references taken below rely on this check.
void HomeTab::refresh() {
    const bool ready = model_ && model_->state() && model_->care() && model_->catalog();
    column_->setVisible(ready);
    if (!ready)
        return;
    const L10n l10n = environmentOf(this).l10n();
    const JourneyState& journey = *model_->state();
    const CareState& care = *model_->care();
    const AppModel::Clock clock = clockOf(model_);
    // The number of companion days feeds both the stage name and the companion line.
    const auto days = static_cast<std::int64_t>(care.companionDays.size());

    name_->setContent(PixelLabel::text(model_->petName()));
    stage_->setContent(PixelLabel::text(l10n(L10nKeys::stageKey(StageRules::current(days)))));
    profile_->setVisible(journey.petIsHome());
    profile_->setLabel(l10n("home.profile"));
    arrange_->setVisible(RoomDecor::isUnlocked(care));
    arrange_->setLabel(l10n("room.arrange"));
    std::string companion = l10n("home.companionDay", days);
    if (const std::optional<std::string> habit = habitSummary(care.habits, l10n))
        companion += " · " + *habit;
    companion_->setContent(PixelLabel::text(companion));

    const HomeFlows home(*model_, clock);
    const bool mail = home.homeMainAction() == HomeMainAction::openMail;
    mainAction_->setLabel(l10n(labelKey(home.homeMainAction())));
    // setStyle() takes a whole style, and members left out fall back to their defaults, so padding
    // and stretching must be repeated here or the button would lose them.
    mainAction_->setStyle({.text = mail ? ThemeToken::newMailText : ThemeToken::text,
                           .fill = mail ? ThemeToken::newMailFill : ThemeToken::surfaceRaised,
                           .border = mail ? ThemeToken::newMailFill : ThemeToken::textMuted,
                           .padding = 12,
                           .stretches = true});

    // The inputs hold references to the journey, the care record, the catalog and the local l10n.
    // They live only for this call, while the display that comes back owns its strings.
    const HomeStatusDisplay status =
        HomeStatusDisplay::make({.journey = journey,
                                 .care = care,
                                 .now = model_->now(),
                                 .catalog = *model_->catalog(),
                                 .l10n = l10n,
                                 .heldGiftIDs = InventoryFlows(*model_, clock).heldGifts()},
                                Calendar::current());
    headline_->setContent(PixelLabel::text(status.headline));
    detail_->setContent(PixelLabel::text(status.detail));
    for (auto [label, text] : {std::pair{hint_, status.departureHint}, std::pair{gift_, status.giftMatch},
                               std::pair{fund_, status.fundLine}}) {
        // An absent text hides its label and also empties it, so an old hint, gift or fund line
        // cannot linger there.
        label->setVisible(text.has_value());
        label->setContent(PixelLabel::text(text.value_or("")));
    }
}

}  // namespace roam::app
