// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/RoomScene.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Records/Care/RoomLayout.hpp"
#include "RoamCore/Rules/Care/RoomLayoutRules.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Home/HomeDisplay.hpp"
#include "TallyRoam/Views/Home/RoomArt.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace roam::app {

namespace {

using namespace std::chrono_literals;

constexpr QRectF souvenirBubbleRegion{8, 3, 224, 37};
constexpr double returnedRecently = 3600;  // s after coming home the pet still says so

QRectF petBubbleRegion(PetForm form) {
    return {96, form == PetForm::hatchling ? 83.0 : 76.0, 76, 25};
}

// A day key in its full written form; the key itself when it is no date.
std::string fullDay(const std::string& dayKey, const L10n& l10n, const Calendar& calendar) {
    if (!DayKey::date(dayKey, calendar))
        return dayKey;
    return l10n.day(dayKey, true);
}

QRectF rectOf(const RoomLayout::Bounds& b) {
    return {static_cast<double>(b.x), static_cast<double>(b.y), static_cast<double>(b.width),
            static_cast<double>(b.height)};
}

QRectF grown(const QRectF& rect, double by) {
    return rect.adjusted(-by, -by, by, by);
}

}  // namespace

RoomScene::RoomScene(AppModel* model, ViewTimers* timers, QWidget* parent)
    : QWidget(parent),
      model_(model),
      timers_(timers != nullptr ? timers : &ViewTimers::qt()),
      frameTimer_(timers_->make()),
      forgetTimer_(timers_->make()) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    DisplaySleepMonitor::shared().listen(this, [this] { restartTimers(); });
    if (model_)
        for (auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                            &AppModel::nowChanged, &AppModel::viewEnvironmentChanged})
            connect(model_, signal, this, &RoomScene::follow);
    refresh();
}

void RoomScene::follow() {
    // A room out of sight catches up when it shows.
    if (isVisible())
        refresh();
    else
        stale_ = true;
}

RoomScene::~RoomScene() {
    DisplaySleepMonitor::shared().removeObserver(this);
}

void RoomScene::setAvailableWidth(int width) {
    if (width == availableWidth_)
        return;
    availableWidth_ = width;
    refresh();
}

void RoomScene::setWindowSource(WindowSource source) {
    window_ = std::move(source);
    refresh();
}

void RoomScene::setSelectedSouvenir(std::optional<std::string> id) {
    if (id == selected_)
        return;  // the same selection keeps its five seconds running
    selected_ = std::move(id);
    if (selected_)
        forgetTimer_->start({.interval = 5000ms, .tolerance = 0ms, .repeats = false},
                            [this] { select(std::nullopt); });
    else
        forgetTimer_->stop();
    refresh();
}

void RoomScene::select(std::optional<std::string> id) {
    const bool changed = id != selected_;
    setSelectedSouvenir(id);
    if (changed)
        emit selectionChanged(selected_);
}

QPoint RoomScene::roomOrigin() const {
    return {(availableWidth_ - 240 * scale_) / 2, 0};
}

QSize RoomScene::sizeHint() const {
    return {availableWidth_, 192 * scale_};
}

void RoomScene::refresh() {
    stale_ = false;
    hotspots_.clear();
    shapes_.clear();
    sprites_.clear();
    bubble_.reset();
    crateLabel_.reset();
    frames_.clear();
    floor_ = {};
    scale_ = std::max(0, availableWidth_ / 240);
    updateGeometry();
    update();
    if (!model_ || !model_->state() || !model_->care() || !model_->catalog() || scale_ == 0)
        return;
    const ViewEnvironment& environment = environmentOf(this);
    if (!environment.pets)
        return;
    const PetCatalog& pets = *environment.pets;
    const L10n l10n = environment.l10n();
    const JourneyState& journey = *model_->state();
    const CareState& care = *model_->care();
    const CityCatalog& catalog = *model_->catalog();
    const Calendar calendar = Calendar::current();
    const Instant now = model_->now();
    const AppModel::Clock clock = [m = model_] { return m->now(); };
    const HomeFlows home(*model_, clock);
    const InventoryFlows inventory(*model_, clock);
    const PostOfficeStage stage = home.postOfficeStage().value_or(PostOfficeStage::drafty);
    const std::vector<RoomMailRoute> routes = roomMailRoutes(journey, catalog, now);
    const std::vector<MailRouteMapLine> lines = RoomMailRoute::lines(routes);

    std::vector<Item> shelf;
    for (const CareState::Souvenir& souvenir : RoomLayout::shelf(care))
        if (std::optional<Item> item = inventory.ownedItem(souvenir.id))
            shelf.push_back(std::move(*item));
    const std::map<RoomSlot, Item> placements = roomItems(care, catalog, stage);
    const std::optional<UsageEventNote> nightcap = nightcapNote(*model_);
    const std::optional<std::string> goodNight = nightcapText(*model_);
    const bool napping = RoomLayout::isNapping(journey, nightcap, now, calendar);
    const std::optional<FriendContent::Entry> visitor = home.visitingFriend();
    const CalendarDay day = DayKey::day(now, calendar);
    const bool note = napping || HomeVisits::leavesNote(journey.seed, day);
    const bool seated =
        !napping && visitor && !note && journey.petIsHome() && stage >= PostOfficeStage::teaCorner;
    const bool recentlyHome = journey.phase == JourneyState::Phase::home && journey.homecoming &&
                              now.since(journey.homecoming->returnedAt) < returnedRecently;
    const Window window = window_ ? window_() : Window{};
    const std::optional<PetBubble> petBubble = PetBubble::current(journey, now, care);
    const std::optional<std::pair<Item, std::string>> memory = home.souvenirMemory();
    const bool rainy = window.weather && WindowWeathers::isWet(*window.weather);
    const bool watchesRain =
        rainy && journey.phase == JourneyState::Phase::home && !napping && !recentlyHome && !seated &&
        !goodNight && (!petBubble || std::holds_alternative<PetBubble::Bag>(petBubble->kind)) && !memory;
    const PetForm form = petForm(*model_);

    input_ = RoomPixels::RoomInput{.pet = journey.pet,
                                   .shelf = shelf,
                                   .form = form,
                                   .identity = petIdentity(*model_),
                                   .placements = placements,
                                   .nightcap = nightcap.has_value(),
                                   .napping = napping,
                                   .petIsHome = journey.petIsHome(),
                                   .routeMap = lines,
                                   .decoration = home.festivalDecoration(),
                                   .storedCount = RoomLayout::storedSouvenirCount(care, roomStage(stage)),
                                   .stage = roomStage(stage),
                                   .weather = window.weather,
                                   .sunset = window.sunset,
                                   .byWindow = watchesRain,
                                   .phase = 0};
    frames_ = RoomArt::frames(input_, environment.theme, pets);
    const HomeFloorDisplay floor = HomeFloorDisplay::make(
        {.journey = journey, .care = care, .now = now, .catalog = catalog, .l10n = l10n}, calendar);
    const auto rows = static_cast<std::int64_t>(std::ceil(static_cast<double>(height()) / scale_));
    floor_ = RoomArt::floor(floor, rows, environment.theme, pets);

    // The room's words for those who cannot see it: its stage, and the window when it shows anything.
    const std::string stageName = l10n("room.stage." + std::to_string(stage.rawValue()));
    std::optional<std::string> windowText;
    if (window.sunset)
        windowText =
            l10n(*window.sunset == WindowSunset::vivid ? "room.windowSunset" : "room.windowSunsetCloudy");
    else if (window.weather)
        windowText = l10n(WindowWeathers::nameKey(*window.weather));
    roomLabel_ = windowText ? l10n("home.windowWeather", stageName, *windowText) : stageName;
    setAccessibleDescription(QString::fromStdString(roomLabel_));

    // Click targets, bottom first; a click takes the last one under it.
    hotspots_.push_back({"cabinet", HomeRoomLayout::cabinet, l10n("home.allSouvenirs"), [this] {
                             select(std::nullopt);
                             model_->setCollectionTab(CollectionTab::souvenirs);
                             model_->navigate(MainTab::collection);
                         }});
    for (std::size_t i = 0; i < shelf.size(); ++i)
        hotspots_.push_back({"shelf:" + shelf[i].id,
                             grown(rectOf(RoomLayout::shelfItemBounds(static_cast<std::int64_t>(i))), 1),
                             l10n.itemName(shelf[i]), [this, id = shelf[i].id] { select(id); }});
    for (const auto& [slot, item] : placements)
        hotspots_.push_back(
            {"slot:" + std::string(RoomSlots::rawValue(slot)), grown(rectOf(RoomLayout::slotBounds(slot)), 1),
             l10n("room.placedItem", l10n("room.slot." + std::string(RoomSlots::rawValue(slot))),
                  l10n.itemName(item)),
             [this, id = item.id] { select(id); }});
    // The wall map: one target per lit line, each taking only the cells nearest to its line.
    const std::vector<QPainterPath> regions = RoomMailRoute::hitRegions(lines, 1);
    const QRectF wallMap = rectOf(RoomLayout::routeMap);
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const std::string title = LetterComposer::localized(routes[i].settlement.routeTitle, l10n)
                                      .value_or(l10n("mailRoute.title"));
        const std::string id = "route:" + routes[i].id();
        hotspots_.push_back(
            {id, wallMap, l10n("mailRoute.wallMap", title), [this, routeId = routes[i].id()] {
                 select(std::nullopt);
                 LetterFlows(*model_, [m = model_] { return m->now(); }).openMailRoute(routeId);
             }});
        shapes_[id] = regions[i].translated(wallMap.topLeft());
    }
    if (journey.petIsHome())
        hotspots_.push_back({"pet", grown(rectOf(RoomLayout::petBounds(form, napping || watchesRain)), 2),
                             l10n("home.profile"), [this] {
                                 select(std::nullopt);
                                 model_->navigate(MainTab::home);
                                 model_->setHomePage(HomePage::profile);
                             }});
    if (visitor) {
        const std::string name =
            LetterComposer::localized(visitor->name, l10n).value_or(l10n("friends.unknown"));
        const QRectF rect = note     ? HomeRoomLayout::visitNote
                            : seated ? HomeRoomLayout::seatedVisitor
                                     : HomeRoomLayout::visitor;
        sprites_.push_back({note ? Sprites::visitNote(pets) : Sprites::image(visitor->sprite, pets), rect});
        const std::string label = l10n(note     ? "home.friendNote"
                                       : seated ? "home.friendTea"
                                                : "home.friendVisit",
                                       name);
        hotspots_.push_back({"friend", note ? grown(rect, 2) : rect, label, [this, label, entry = *visitor] {
                                 select(std::nullopt);
                                 openFloorNote({.id = "friend-" + entry.id,
                                                .title = label,
                                                .text = "",
                                                .sponsorTags = {},
                                                .visitor = entry});
                             }});
    }
    if (StrayLetterRules::strayLetterAtDoor(journey)) {
        sprites_.push_back({Sprites::strayEnvelope(pets), HomeRoomLayout::strayLetter});
        hotspots_.push_back({"stray", HomeRoomLayout::strayLetter, l10n("stray.doorLabel"), [this] {
                                 select(std::nullopt);
                                 HomeFlows(*model_, [m = model_] { return m->now(); }).showStrayLetter();
                             }});
    }
    for (std::size_t i = 0; i < floor.floor.parcels.size(); ++i) {
        const HomeFloorParcel& parcel = floor.floor.parcels[i];
        const std::optional<Item> item = inventory.ownedItem(parcel.itemID);
        hotspots_.push_back(
            {"parcel:" + std::to_string(i), rectOf(RoomLayout::parcel(static_cast<std::int64_t>(i))),
             l10n("floor.parcel.open", item ? l10n.itemName(*item) : parcel.itemID),
             [this, id = parcel.id(), itemID = parcel.itemID] {
                 select(std::nullopt);
                 InventoryFlows flows(*model_, [m = model_] { return m->now(); });
                 if (flows.openFloorParcel(id) != FlowOutcome::done)
                     return;
                 const std::optional<Item> found = flows.ownedItem(itemID);
                 if (!found)
                     return;
                 const L10n words = environmentOf(this).l10n();
                 std::vector<std::string> tags;
                 if (std::optional<std::string> tag =
                         words.sponsorTag(found->sponsor ? &*found->sponsor : nullptr))
                     tags.push_back(std::move(*tag));
                 openFloorNote({.id = id,
                                .title = words("floor.parcel.collected", words.itemName(*found)),
                                .text = LetterComposer::localized(found->descriptions, words).value_or(""),
                                .sponsorTags = std::move(tags)});
             }});
    }
    for (std::size_t i = 0; i < floor.floor.patches.size(); ++i) {
        const RoomFloor::Patch& patch = floor.floor.patches[i];
        const std::string city = l10n.cityName(catalog.city(patch.id));
        const std::string day = fullDay(patch.firstStay, l10n, calendar);
        hotspots_.push_back({"patch:" + patch.id, rectOf(RoomLayout::rugPatch(static_cast<std::int64_t>(i))),
                             l10n("floor.rug.patch", city, day), [this, id = patch.id, city, day] {
                                 select(std::nullopt);
                                 const L10n words = environmentOf(this).l10n();
                                 openFloorNote(
                                     {.id = id, .title = city, .text = words("floor.rug.firstStay", day)});
                             }});
    }
    if (floor.looseBoard)
        hotspots_.push_back(
            {"board", rectOf(RoomLayout::looseBoard), l10n("floor.board.open"),
             [this, line = *floor.looseBoard, day = fullDay(floor.looseBoard->date, l10n, calendar)] {
                 select(std::nullopt);
                 openFloorNote(
                     {.id = "board", .title = day, .text = line.text, .sponsorTags = line.sponsorTags});
             }});
    const std::string crate = floor.crateLabel(l10n);
    const bool crateReady = std::holds_alternative<RoomFloor::Crate::Ready>(floor.floor.crate.state);
    hotspots_.push_back(
        {"crate", rectOf(RoomLayout::crate), l10n("floor.crate.label", crate), [this, crateReady, crate] {
             select(std::nullopt);
             if (crateReady)
                 InventoryFlows(*model_, [m = model_] { return m->now(); }).showBoxes();
             else
                 openFloorNote({.id = "crate",
                                .title = environmentOf(this).l10n()("floor.crate.title"),
                                .text = crate});
         }});
    if (!std::holds_alternative<RoomFloor::Crate::Opened>(floor.floor.crate.state))
        crateLabel_ = crate;

    // One bubble at most: the first of these that applies.
    const std::optional<Item> selectedItem = selected_ ? inventory.ownedItem(*selected_) : std::nullopt;
    const QRectF petRegion = petBubbleRegion(form);
    if (selectedItem)
        bubble_ = Bubble{souvenirBubbleRegion,
                         LetterComposer::localized(selectedItem->descriptions, l10n).value_or("")};
    else if (journey.phase == JourneyState::Phase::pending)
        bubble_ = Bubble{
            petRegion, l10n("home.status.pendingBubble", l10n.cityName(catalog.city(journey.targetCityId)))};
    else if (recentlyHome)
        bubble_ = Bubble{petRegion, l10n("home.bubble.returned")};
    else if (journey.petIsHome() && goodNight)
        bubble_ = Bubble{petRegion, *goodNight};
    else if (journey.petIsHome() && !napping && !watchesRain && petBubble)
        bubble_ = Bubble{
            petRegion, l10n(std::holds_alternative<PetBubble::Reply>(petBubble->kind)  ? "home.bubble.reply"
                            : std::holds_alternative<PetBubble::Mail>(petBubble->kind) ? "home.bubble.mail"
                                                                                       : "home.bubble.bag")};
    else if (journey.petIsHome() && !napping && memory)
        bubble_ = Bubble{petRegion, memory->second};
    if (bubble_) {
        const QRectF region = bubble_->region;
        hotspots_.push_back(
            {"bubble", region, bubble_->text, [this, petBubble, memory, selectedItem] {
                 if (selectedItem) {
                     select(std::nullopt);
                 } else if (petBubble && std::holds_alternative<PetBubble::Mail>(petBubble->kind)) {
                     HomeFlows(*model_, [m = model_] { return m->now(); }).activateHomeAction();
                 } else if (petBubble && std::holds_alternative<PetBubble::Bag>(petBubble->kind)) {
                     model_->setCollectionTab(CollectionTab::bag);
                     model_->navigate(MainTab::collection);
                 } else if (memory) {
                     select(memory->first.id);
                 }
             }});
    }
    placeFloorNote();  // the scale or the crate's label may have changed under an open note
    restartTimers();
}

void RoomScene::restartTimers() {
    const bool animates = frames_.size() > 1 && isVisible() &&
                          DisplaySleepMonitor::shared().motionAllowed(*this) &&
                          !(model_ && model_->clockStandsStill());
    if (!animates) {
        frameTimer_->stop();
        phase_ = 0;
        return;
    }
    if (!frameTimer_->isActive())
        frameTimer_->start({.interval = 750ms, .tolerance = 50ms, .repeats = true},
                           [this] { advancePhase(); });
}

void RoomScene::advancePhase() {
    if (frames_.empty())
        return;
    phase_ = (phase_ + 1) % static_cast<int>(frames_.size());
    update();
}

void RoomScene::paintEvent(QPaintEvent*) {
    if (scale_ == 0 || frames_.empty())
        return;
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    const QPoint origin = roomOrigin();
    const auto toView = [&](const QRectF& rect) {
        return QRectF(origin.x() + rect.x() * scale_, origin.y() + rect.y() * scale_, rect.width() * scale_,
                      rect.height() * scale_);
    };
    painter.setClipRect(QRect(origin, QSize(240 * scale_, height())));
    painter.drawImage(origin, composedFrame());
    for (const Sprite& sprite : sprites_)
        painter.drawImage(toView(sprite.rect).toRect(), Sprites::readableIn(sprite.image, this));

    painter.setFont(PixelFont::font(12));
    const QFontMetrics metrics(painter.font());
    if (crateLabel_) {
        const QRect box = crateLabelRect();
        painter.fillRect(box, ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, box, theme, ThemeColors::color(theme, ThemeToken::paperBorder), 2);
        painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
        painter.drawText(box, Qt::AlignCenter, PixelFont::drawnText(QString::fromStdString(*crateLabel_)));
    }
    if (bubble_) {
        const QRect region = toView(bubble_->region).toRect();
        const QString text = PixelFont::drawnText(QString::fromStdString(bubble_->text));
        // One line when it fits, else wrapped to the region; the bubble never leaves the room.
        const int oneLine = metrics.horizontalAdvance(text);
        const int maxWidth = std::max(24, 240 * scale_ - 8);
        const int textWidth = std::min(oneLine, std::max(region.width() - 16, maxWidth / 2));
        const QRect textRect = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text);
        QRect box(0, 0, textRect.width() + 16, textRect.height() + 16);
        box.moveCenter(QPoint(region.center().x(), region.center().y()));
        box.moveBottom(std::max(region.bottom(), box.height()));
        box.moveLeft(std::clamp(box.left(), origin.x() + 4, origin.x() + 240 * scale_ - box.width() - 4));
        painter.fillRect(box, ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, box, theme, ThemeColors::color(theme, ThemeToken::paperBorder), 2);
        painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
        painter.drawText(box.adjusted(8, 8, -8, -8), Qt::TextWordWrap, text);
    }
    painter.setClipping(false);
    PixelBorder::paint(painter, QRect(origin, QSize(240 * scale_, height())), theme,
                       ThemeColors::color(theme, ThemeToken::border), 2);
}

QRect RoomScene::crateLabelRect() const {
    if (!crateLabel_ || scale_ == 0)
        return {};
    const QFontMetrics metrics(PixelFont::font(12));
    const QSize size(
        metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(*crateLabel_))) + 12,
        metrics.height() + 8);
    const QPoint origin = roomOrigin();
    const QPointF centre(origin.x() + HomeRoomLayout::crateLabelCenter.x() * scale_,
                         origin.y() + HomeRoomLayout::crateLabelCenter.y() * scale_);
    QRect box(QPoint(0, 0), size);
    box.moveCenter(centre.toPoint());
    box.moveRight(std::min(box.right(), origin.x() + 240 * scale_ - 4));
    return box;
}

const QImage& RoomScene::composedFrame() {
    const std::size_t index = static_cast<std::size_t>(phase_) % frames_.size();
    composed_.resize(frames_.size());
    Composed& composed = composed_[index];
    const QImage& frame = frames_[index];
    if (composed.frame == frame.cacheKey() && composed.floor == floor_.cacheKey() && composed.scale == scale_)
        return composed.image;
    const int rows = std::max(frame.height(), floor_.height());
    QImage image(frame.width() * scale_, rows * scale_, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRect(QPoint(0, 0), frame.size() * scale_), frame);
    if (!floor_.isNull())
        painter.drawImage(QRect(QPoint(0, 0), floor_.size() * scale_), floor_);
    painter.end();
    composed = {frame.cacheKey(), floor_.cacheKey(), scale_, std::move(image)};
    return composed.image;
}

void RoomScene::clickAt(QPoint point) {
    if (scale_ == 0)
        return;
    // A click outside an open note closes it first, as a popover does.
    if (floorNote_) {
        dismissFloorNote();
        return;
    }
    const QPointF room = QPointF(point - roomOrigin()) / scale_;
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (hotspotContains(*it, room)) {
            const std::function<void()> action = it->action;  // the action may rebuild the list
            action();
            return;
        }
    select(std::nullopt);
}

std::optional<std::string> RoomScene::toolTipAt(QPoint point) const {
    if (scale_ == 0)
        return std::nullopt;
    const QPointF room = QPointF(point - roomOrigin()) / scale_;
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (hotspotContains(*it, room)) {
            const bool helps = it->id == "cabinet" || it->id == "friend" || it->id == "stray" ||
                               it->id.starts_with("route:");
            return helps ? std::optional(it->label) : std::nullopt;
        }
    return std::nullopt;
}

bool RoomScene::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::string> text = toolTipAt(help->pos()))
            QToolTip::showText(help->globalPos(), QString::fromStdString(*text), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool RoomScene::hotspotContains(const Hotspot& hotspot, QPointF room) const {
    if (!hotspot.rect.contains(room))
        return false;
    const auto shape = shapes_.find(hotspot.id);
    return shape == shapes_.end() || shape->second.contains(room);
}

void RoomScene::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickAt(event->position().toPoint());
}

void RoomScene::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller scene continues the floor down: the floor picture follows the height.
    if (event->oldSize().height() != height())
        refresh();
}

void RoomScene::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void RoomScene::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void RoomScene::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    restartTimers();
}

}  // namespace roam::app

namespace roam::app {

// The note over the room: its title, the sponsors it names and its text, on the page colour.
class FloorNoteView final : public QWidget {
  public:
    explicit FloorNoteView(const RoomScene::FloorNote& note, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new PixelLabel(PixelLabel::text(note.title), {.wraps = true}));
        for (const std::string& tag : note.sponsorTags)
            column->addWidget(
                new PixelLabel(PixelLabel::text(tag), {.token = ThemeToken::textMuted, .wraps = true}));
        if (!note.text.empty())
            column->addWidget(
                new PixelLabel(PixelLabel::text(note.text), {.token = ThemeToken::textMuted, .wraps = true}));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::background));
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), 2);
    }
};

QWidget* RoomScene::floorNoteView() const {
    return noteView_;
}

void RoomScene::openFloorNote(FloorNote note) {
    // A visitor's note says the friend's words of the day.
    if (note.visitor && model_ && model_->state())
        note.text = WardrobeFlows(*model_).friendNote(*note.visitor, *model_->state(),
                                                      DayKey::string(model_->now(), Calendar::current()),
                                                      environmentOf(this).l10n());
    if (floorNote_ == note)
        return;
    delete noteView_;
    floorNote_ = std::move(note);
    noteView_ = new FloorNoteView(*floorNote_, this);
    placeFloorNote();
    noteView_->show();
    emit floorNoteChanged();
}

void RoomScene::placeFloorNote() {
    if (noteView_ == nullptr)
        return;
    // 280 points wide, or as wide as the room leaves room for when it is narrower; as tall as its
    // lines need at that width.
    constexpr int noteWidth = 280;
    constexpr int noteInset = 8;
    const int width = std::max(1, std::min(noteWidth, 240 * scale_ - 2 * noteInset));
    const int height = noteView_->heightForWidth(width);
    noteView_->setFixedSize(width, height > 0 ? height : noteView_->sizeHint().height());
    // Centred over the room, in its lower half where the floor is.
    const QPoint origin = roomOrigin();
    QRect place(QPoint(std::max(0, origin.x() + (240 * scale_ - noteView_->width()) / 2),
                       std::max(0, origin.y() + 192 * scale_ - noteView_->height() - 8 * scale_)),
                noteView_->size());
    // The crate's label stays readable beside an open note: where the note would cover it, the note
    // moves the least it must, up or to the left, to leave the label and a little air around it clear.
    constexpr int clearance = 4;
    const QRect label = crateLabelRect().adjusted(-clearance, -clearance, clearance, clearance);
    if (crateLabel_ && place.intersects(label)) {
        const int up = place.bottom() - label.top() + 1;
        const int left = place.right() - label.left() + 1;
        const bool canRise = place.top() >= up;
        const bool canShift = place.left() >= left;
        if (canShift && (!canRise || left < up))
            place.translate(-left, 0);
        else
            place.translate(0, -std::min(up, place.top()));  // as high as it goes when it cannot clear
    }
    noteView_->move(place.topLeft());
}

void RoomScene::dismissFloorNote() {
    if (!floorNote_)
        return;
    floorNote_.reset();
    delete std::exchange(noteView_, nullptr);
    emit floorNoteChanged();
}

}  // namespace roam::app
