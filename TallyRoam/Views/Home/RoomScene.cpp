// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Home/RoomScene.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Home/HomeFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Collection/CollectionViews.hpp"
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

using namespace std::chrono_literals;

// Draws the room, its sprites, the crate's label and the bubble at a whole-number scale, and turns
// clicks into calls on the model's flows. A change reaches follow(), which runs refresh() at once
// while the widget is visible and otherwise leaves a mark for showEvent(). refresh() sets the
// scale first, then makes a RoomDisplay and derives frames, floor, sprites and bubble layout from
// it; painting and hit testing read those results. A click goes from clickAt() through hotspotAt()
// to perform(). The floor note is a child widget that outlives a refresh and is only placed again.
RoomScene::RoomScene(AppModel* model, ViewTimers* timers, QWidget* parent)
    : QWidget(parent),
      model_(model),
      timers_(timers != nullptr ? timers : &ViewTimers::qt()),
      frameTimer_(timers_->make()),
      forgetTimer_(timers_->make()) {
    // paintEvent() leaves the margins beside the room bare, and the whole widget while there is no
    // picture, so Qt must not assume that each pixel gets covered.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Moves are followed only to tell when the pointer goes onto or off the cabinet and the crate; a
    // move that changes neither paints nothing.
    setMouseTracking(true);
    // restartTimers() asks the monitor whether motion is allowed, so it has to run again when the
    // monitor reports a change.
    DisplaySleepMonitor::shared().listen(this, [this] { restartTimers(); });
    if (model_)
        for (auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                            &AppModel::nowChanged, &AppModel::viewEnvironmentChanged})
            connect(model_, signal, this, &RoomScene::follow);
    // Made out of sight, and the window's language and theme are known only once it shows.
    stale_ = true;
}

// Several changes that arrive while the room is hidden fold into one refresh() at the next
// showEvent().
void RoomScene::follow() {
    // A room out of sight catches up when it shows.
    if (isVisible())
        refresh();
    else
        stale_ = true;
}

RoomScene::~RoomScene() {
    // The registered callback captures this, so it has to go before the timers and frames it works
    // on are destroyed.
    DisplaySleepMonitor::shared().removeObserver(this);
}

void RoomScene::setAvailableWidth(int width) {
    if (width == availableWidth_)
        return;
    // scale_ follows only in refresh(), so in a hidden room the width and the scale can be out of
    // step until it shows.
    availableWidth_ = width;
    follow();
}

void RoomScene::setWindowSource(WindowSource source) {
    // Only the source is kept. makeDisplay() calls it while rebuilding, so a change in what it
    // would return is seen after the next refresh.
    window_ = std::move(source);
    follow();
}

// The way in for the owner of the selection: it emits nothing, so handing a selection in cannot
// echo back. Changes that start in the scene go through select().
void RoomScene::setSelectedSouvenir(std::optional<std::string> id) {
    if (id == selected_)
        return;  // the same selection keeps its five seconds running
    selected_ = std::move(id);
    // The expiry runs select() and not this method, because the owner has to hear that the
    // selection is gone.
    if (selected_)
        forgetTimer_->start({.interval = 5000ms, .tolerance = 0ms, .repeats = false},
                            [this] { select(std::nullopt); });
    else
        forgetTimer_->stop();
    follow();
}

// The change is judged before the set, since afterwards the two ids match in either case. The
// signal comes last, so a listener that hands the same id back finds it already selected and
// causes no second refresh.
void RoomScene::select(std::optional<std::string> id) {
    const bool changed = id != selected_;
    setSelectedSouvenir(id);
    if (changed)
        emit selectionChanged(selected_);
}

// Integer division keeps the origin on a whole point: a width of 501 at scale 2 leaves 21 points
// over and puts the room at x 10.
QPoint RoomScene::roomOrigin() const {
    return {(availableWidth_ - 240 * scale_) / 2, 0};
}

// The hint spans the whole available width, margins included, and the height of the room without
// extra floor: 480 gives 480 by 384. Below one room's width the height is 0.
QSize RoomScene::sizeHint() const {
    return {availableWidth_, 192 * scale_};
}

std::optional<RoomDisplay> RoomScene::makeDisplay() {
    if (!model_ || !model_->state() || !model_->care() || !model_->catalog())
        return std::nullopt;
    const ViewEnvironment& environment = environmentOf(this);
    if (!environment.pets)
        return std::nullopt;
    const L10n l10n = environment.l10n();
    const Calendar calendar = Calendar::current();
    const AppModel::Clock clock = [m = model_] { return m->now(); };
    const HomeFlows home(*model_, clock);
    const InventoryFlows inventory(*model_, clock);
    // The inputs hold references to locals and to the model's values, and ownedItem captures a
    // local flow, so they must not be kept beyond this call.
    return RoomDisplay::make(
        {.journey = *model_->state(),
         .care = *model_->care(),
         .catalog = *model_->catalog(),
         .l10n = l10n,
         .calendar = calendar,
         .now = model_->now(),
         .stage = home.postOfficeStage().value_or(PostOfficeStage::drafty),
         .ownedItem = [&inventory](const std::string& id) { return inventory.ownedItem(id); },
         .nightcap = nightcapNote(*model_),
         .goodNight = nightcapText(*model_),
         .visitor = home.visitingFriend(),
         .memory = home.souvenirMemory(),
         .decoration = home.festivalDecoration(),
         .form = petForm(*model_),
         .identity = petIdentity(*model_),
         .window = window_ ? window_() : Window{},
         .selected = selected_});
}

void RoomScene::refresh() {
    stale_ = false;
    // All that is derived from the model is cleared before the early returns below, so a room
    // without a scale or content is left blank, with nothing to click.
    display_ = {};
    bubble_.reset();
    sprites_.clear();
    frames_.clear();
    floor_ = {};
    // Whole multiples of the room's 240 pixels: 480 and 719 both give 2, and 239 gives 0, at which
    // nothing is shown.
    scale_ = std::max(0, availableWidth_ / 240);
    // sizeHint() reads scale_, so the layout is told only after the scale is set.
    updateGeometry();
    update();
    if (scale_ == 0)
        return;
    std::optional<RoomDisplay> display = makeDisplay();
    if (!display)
        return;
    display_ = std::move(*display);
    // Reads display_ and scale_, so it has to come after both are set.
    bubble_ = bubbleLayout();
    const ViewEnvironment& environment = environmentOf(this);
    const PetCatalog& pets = *environment.pets;
    frames_ = RoomArt::frames(display_.room, environment.theme, pets);
    // The widget's full height in room rows, rounded up so that no strip at the bottom stays
    // without floor: 500 points at scale 3 give 167 rows.
    const auto rows = static_cast<std::int64_t>(std::ceil(static_cast<double>(height()) / scale_));
    floor_ = RoomArt::floor(display_.floor, rows, environment.theme, pets);
    setAccessibleDescription(QString::fromStdString(display_.label));
    for (const RoomDisplay::Sprite& sprite : display_.sprites) {
        using Kind = RoomDisplay::Sprite::Kind;
        sprites_.push_back({sprite.kind == Kind::visitNote     ? Sprites::visitNote(pets)
                            : sprite.kind == Kind::strayLetter ? Sprites::strayEnvelope(pets)
                                                               : Sprites::image(sprite.visitor, pets),
                            sprite.rect});
    }
    placeFloorNote();  // the scale or the crate's label may have changed under an open note
    // Comes after the frames are made, because their number decides whether there is anything to
    // animate.
    restartTimers();
}

// Tries the alternatives one after another. Nothing is the one without a branch and falls through;
// an alternative added to the variant would do the same without any error from the build, so it
// needs its branch here.
void RoomScene::perform(const RoomClick::Action& click) {
    const AppModel::Clock clock = [m = model_] { return m->now(); };
    if (const auto* chosen = std::get_if<RoomClick::Select>(&click)) {
        select(chosen->id);
    } else if (const auto* collection = std::get_if<RoomClick::ShowCollection>(&click)) {
        model_->setCollectionTab(collection->tab);
        model_->navigate(MainTab::collection);
    } else if (const auto* route = std::get_if<RoomClick::OpenMailRoute>(&click)) {
        LetterFlows(*model_, clock).openMailRoute(route->routeId);
    } else if (std::holds_alternative<RoomClick::ShowProfile>(click)) {
        model_->navigate(MainTab::home);
        model_->setHomePage(HomePage::profile);
    } else if (std::holds_alternative<RoomClick::ShowStrayLetter>(click)) {
        HomeFlows(*model_, clock).showStrayLetter();
    } else if (const auto* parcel = std::get_if<RoomClick::OpenParcel>(&click)) {
        // Opening a parcel may change the model and so rebuild the hotspots. The parcel pointer
        // survives that because clickAt() hands in its own copy of the action.
        InventoryFlows flows(*model_, clock);
        if (flows.openFloorParcel(parcel->parcelId) != FlowOutcome::done)
            return;
        // Looked up after the opening, when the item can be owned. If it is not found, the parcel
        // stays opened and no note appears.
        if (const std::optional<Item> found = flows.ownedItem(parcel->itemID))
            openFloorNote(RoomDisplay::parcelNote(parcel->parcelId, *found, environmentOf(this).l10n()));
    } else if (std::holds_alternative<RoomClick::ShowBoxes>(click)) {
        InventoryFlows(*model_, clock).showBoxes();
    } else if (const auto* note = std::get_if<RoomClick::OpenNote>(&click)) {
        openFloorNote(note->note);
    } else if (std::holds_alternative<RoomClick::ActivateHomeAction>(click)) {
        // The letters may have been read elsewhere since the bubble asked; then there is nothing to open.
        if (LetterFlows(*model_, clock).unread() > 0)
            HomeFlows(*model_, clock).activateHomeAction();
    } else if (const auto* letter = std::get_if<RoomClick::OpenCollectionLetter>(&click)) {
        LetterFlows(*model_, clock).openCollectionLetter(letter->letterId);
    }
}

// Brings the frame timer in line with the present conditions, so it is called after each change of
// one of them: the number of frames, visibility, allowed motion or the model's clock standing
// still.
void RoomScene::restartTimers() {
    const bool animates = frames_.size() > 1 && isVisible() &&
                          DisplaySleepMonitor::shared().motionAllowed(*this) &&
                          !(model_ && model_->clockStandsStill());
    if (!animates) {
        frameTimer_->stop();
        // When motion resumes, it starts again from the first frame.
        phase_ = 0;
        return;
    }
    // A running timer is left alone. Starting it afresh on each refresh would hold the animation
    // still whenever refreshes came faster than 750 ms.
    if (!frameTimer_->isActive())
        frameTimer_->start({.interval = 750ms, .tolerance = 50ms, .repeats = true},
                           [this] { advancePhase(); });
}

void RoomScene::advancePhase() {
    // A refresh that ends early leaves frames_ empty while the timer may still run; without this
    // check the modulo below would divide by zero.
    if (frames_.empty())
        return;
    phase_ = (phase_ + 1) % static_cast<int>(frames_.size());
    update();
}

// Paints from back to front: room with floor, cabinet outline, sprites, crate label, bubble, and
// the border last over whatever reaches the edge. Room pixels become view points by multiplying
// with the scale and adding the origin.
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
    // Keeps whatever reaches past the room's sides out of the margins.
    painter.setClipRect(QRect(origin, QSize(240 * scale_, height())));
    painter.drawImage(origin, composedFrame());
    if (cabinetHovered_) {
        // One room pixel just outside the cabinet.
        const QRect outline = cabinetOutlineRect();
        const QColor light = ThemeColors::color(theme, ThemeToken::roomLight);
        painter.fillRect(outline.x(), outline.y(), outline.width(), scale_, light);
        // QRect's bottom() and right() name the last row and column inside, hence the + 1: with y
        // 0, height 20 and scale 2 the lower bar starts at 18 and fills rows 18 and 19.
        painter.fillRect(outline.x(), outline.bottom() + 1 - scale_, outline.width(), scale_, light);
        painter.fillRect(outline.x(), outline.y(), scale_, outline.height(), light);
        painter.fillRect(outline.right() + 1 - scale_, outline.y(), scale_, outline.height(), light);
    }
    for (const Sprite& sprite : sprites_)
        painter.drawImage(toView(sprite.rect).toRect(), Sprites::readableIn(sprite.image, this));

    painter.setFont(PixelFont::font(12));
    // A box that is not empty implies that the crate has a label, which the dereference below
    // relies on.
    if (const QRect box = crateLabelRect(); !box.isEmpty()) {
        painter.fillRect(box, ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, box, theme, ThemeColors::color(theme, ThemeToken::paperBorder), 2);
        painter.setPen(ThemeColors::color(theme, ThemeToken::paperText));
        painter.drawText(box, Qt::AlignCenter,
                         PixelFont::drawnText(QString::fromStdString(*display_.crateLabel)));
    }
    if (const std::optional<BubbleLayout>& bubble = bubble_) {
        painter.fillRect(bubble->box, ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, bubble->box, theme, ThemeColors::color(theme, ThemeToken::paperBorder),
                           2);
        const QColor ink = ThemeColors::color(theme, ThemeToken::paperText);
        if (!bubble->tag.isEmpty()) {
            SponsorTag::paintChip(painter, bubble->tagRect, theme, ink, bubble->tag);
            // The words were measured in this font, and painting the chip may have set another.
            painter.setFont(PixelFont::font(12));
        }
        painter.setPen(ink);
        painter.drawText(bubble->textRect, Qt::TextWordWrap, bubble->text);
    }
    painter.setClipping(false);
    PixelBorder::paint(painter, QRect(origin, QSize(240 * scale_, height())), theme,
                       ThemeColors::color(theme, ThemeToken::border), 2);
}

// Works in view points throughout. The same box serves painting and hit testing, so the bubble
// takes clicks exactly where it is drawn.
std::optional<RoomScene::BubbleLayout> RoomScene::bubbleLayout() const {
    const std::optional<Bubble>& bubble = display_.bubble;
    if (!bubble || scale_ == 0)
        return std::nullopt;
    BubbleLayout made;
    const QPoint origin = roomOrigin();
    const QRect region(origin + (bubble->region.topLeft() * scale_).toPoint(),
                       (bubble->region.size() * scale_).toSize());
    made.text = PixelFont::drawnText(QString::fromStdString(bubble->text));
    made.tag = bubble->sponsorTag ? QString::fromStdString(*bubble->sponsorTag) : QString();
    const QSize tagSize = made.tag.isEmpty() ? QSize(0, 0) : SponsorTag::chipSize(made.tag);
    const int tagGap = made.tag.isEmpty() ? 0 : 4;
    // One line when it fits, else wrapped to the region; the bubble never leaves the room.
    const QFontMetrics metrics(PixelFont::font(12));
    const int oneLine = metrics.horizontalAdvance(made.text);
    const int maxWidth = std::max(24, 240 * scale_ - 8);
    // At scale 2 maxWidth is 472. With a region 200 points wide, a line of 150 stays on one line,
    // while a line of 300 is limited to 236 and wraps.
    const int textWidth = std::min(oneLine, std::max(region.width() - 16, maxWidth / 2));
    // The great height leaves only the width to limit the words, so the result tells how tall they
    // become.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, made.text);
    // The 16 points are the 8 of padding on each side that are taken off again for the inside
    // below; the two must change together.
    QRect box(0, 0, std::max(textRect.width(), tagSize.width()) + 16,
              tagSize.height() + tagGap + textRect.height() + 16);
    box.moveCenter(region.center());
    // The box stands on the region's bottom and grows upward. One too tall for that is pushed down
    // instead of out at the top: region bottom 60 and height 90 give bottom 90 and top 1.
    box.moveBottom(std::max(region.bottom(), box.height()));
    // Keeps 4 points clear of both sides. std::clamp needs a lower bound that does not exceed the
    // upper one, so the box may be at most the room's width less 8: 472 points at scale 2.
    box.moveLeft(std::clamp(box.left(), origin.x() + 4, origin.x() + 240 * scale_ - box.width() - 4));
    made.box = box;
    const QRect inside = box.adjusted(8, 8, -8, -8);
    made.tagRect = QRect(inside.topLeft(), tagSize);
    made.textRect = inside.adjusted(0, tagSize.height() + tagGap, 0, 0);
    return made;
}

QRect RoomScene::bubbleRect() const {
    return bubble_ ? bubble_->box : QRect();
}

// Empty means that the label is not drawn now: paintEvent() skips it and placeFloorNote() does not
// make way for it.
QRect RoomScene::crateLabelRect() const {
    if (display_.crateLabelOnHover && !crateHovered_)
        return {};
    return crateLabelBox();
}

QRect RoomScene::crateLabelBox() const {
    if (!display_.crateLabel || scale_ == 0)
        return {};
    const QFontMetrics metrics(PixelFont::font(12));
    // The words are drawn centred, so the extra 12 and 8 points leave 6 beside them and 4 above
    // and below.
    const QSize size(
        metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(*display_.crateLabel))) + 12,
        metrics.height() + 8);
    const QPoint origin = roomOrigin();
    const QPointF centre(origin.x() + HomeRoomLayout::crateLabelCenter.x() * scale_,
                         origin.y() + HomeRoomLayout::crateLabelCenter.y() * scale_);
    QRect box(QPoint(0, 0), size);
    box.moveCenter(centre.toPoint());
    // Only a label that would come closer than 4 points to the room's right side is moved; others
    // keep their centre.
    box.moveRight(std::min(box.right(), origin.x() + 240 * scale_ - 4));
    return box;
}

// Also the area hover() repaints, so it has to cover all that the outline paints: an object 10
// room pixels wide gives 24 points at scale 2.
QRect RoomScene::cabinetOutlineRect() const {
    const QRectF grown = HomeRoomLayout::cabinet.adjusted(-1, -1, 1, 1);
    return QRect(roomOrigin() + (grown.topLeft() * scale_).toPoint(), (grown.size() * scale_).toSize());
}

// Needs at least one frame and a scale above 0, both of which paintEvent() checks first.
const QImage& RoomScene::composedFrame() {
    // phase_ lives on across a refresh and may lie past the end of a shorter list: phase 3 with
    // two frames picks frame 1.
    const std::size_t index = static_cast<std::size_t>(phase_) % frames_.size();
    composed_.resize(frames_.size());
    Composed& composed = composed_[index];
    const QImage& frame = frames_[index];
    // The keys spare refresh() from clearing this cache: a replaced picture brings another key,
    // while a shared copy of the same picture keeps its entry. A new entry has scale 0 and so
    // cannot match.
    if (composed.frame == frame.cacheKey() && composed.floor == floor_.cacheKey() && composed.scale == scale_)
        return composed.image;
    const int rows = std::max(frame.height(), floor_.height());
    QImage image(frame.width() * scale_, rows * scale_, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Without a smooth transform hint a whole-number scale keeps the pixels' edges hard.
    painter.drawImage(QRect(QPoint(0, 0), frame.size() * scale_), frame);
    if (!floor_.isNull())
        painter.drawImage(QRect(QPoint(0, 0), floor_.size() * scale_), floor_);
    // The painter must let go of the image before it is moved into the cache.
    painter.end();
    composed = {frame.cacheKey(), floor_.cacheKey(), scale_, std::move(image)};
    return composed.image;
}

// Searches from the back, since the topmost target stands last. The pointer leads into display_,
// so the next refresh() makes it invalid.
const RoomScene::Hotspot* RoomScene::hotspotAt(QPoint point) const {
    if (scale_ == 0)
        return nullptr;
    // The reverse of the painting's mapping: with origin (10, 0) and scale 2, view point (110, 40)
    // is room point (50, 20).
    const QPointF room = QPointF(point - roomOrigin()) / scale_;
    const std::vector<Hotspot>& hotspots = display_.hotspots;
    // The bubble takes clicks where it is drawn, which grows with its words beyond its region.
    const QRect bubble = bubbleRect();
    const auto found = std::find_if(hotspots.rbegin(), hotspots.rend(), [&](const Hotspot& hotspot) {
        return hotspot.id == "bubble" ? bubble.contains(point) : hotspotContains(hotspot, room);
    });
    return found != hotspots.rend() ? &*found : nullptr;
}

void RoomScene::clickAt(QPoint point) {
    if (scale_ == 0)
        return;
    // A click outside an open note closes it first, as a popover does.
    if (floorNote_) {
        // That click does nothing more; a target beneath needs a second one.
        dismissFloorNote();
        return;
    }
    if (const Hotspot* found = hotspotAt(point)) {
        const Hotspot hotspot = *found;  // clearing the selection rebuilds the list
        if (hotspot.clearsSelection)
            select(std::nullopt);
        perform(hotspot.click);
        return;
    }
    select(std::nullopt);
}

std::optional<std::string> RoomScene::toolTipAt(QPoint point) const {
    const Hotspot* hotspot = hotspotAt(point);
    if (hotspot == nullptr)
        return std::nullopt;
    const bool helps = hotspot->id == "cabinet" || hotspot->id == "friend" || hotspot->id == "stray" ||
                       hotspot->id.starts_with("route:");
    return helps ? std::optional(hotspot->label) : std::nullopt;
}

void RoomScene::hover(std::optional<QPoint> point) {
    const Hotspot* hotspot = point ? hotspotAt(*point) : nullptr;
    const bool cabinet = hotspot != nullptr && hotspot->id == "cabinet";
    const bool crate = hotspot != nullptr && hotspot->id == "crate";
    if (cabinet != cabinetHovered_) {
        cabinetHovered_ = cabinet;
        // The outline covers the same area whether it comes or goes, so one update serves both.
        update(cabinetOutlineRect());
    }
    if (crate != crateHovered_) {
        crateHovered_ = crate;
        // A label that shows without the pointer looks the same either way and needs no repaint.
        if (display_.crateLabelOnHover)
            update(crateLabelBox());
    }
}

bool RoomScene::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::string> text = toolTipAt(help->pos()))
            QToolTip::showText(help->globalPos(), QString::fromStdString(*text), this);
        else
            QToolTip::hideText();
        // Handled even without a text, since an unhandled tooltip event goes on to the parent,
        // whose own help could then appear over the room.
        return true;
    }
    return QWidget::event(event);
}

// The rectangle is tested first, and a shape can only narrow it: cells of a route outside its
// rectangle take no click. Hotspots without a shape use the whole rectangle.
bool RoomScene::hotspotContains(const Hotspot& hotspot, QPointF room) const {
    if (!hotspot.rect.contains(room))
        return false;
    const auto shape = display_.shapes.find(hotspot.id);
    return shape == display_.shapes.end() || shape->second.contains(room);
}

void RoomScene::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickAt(event->position().toPoint());
}

void RoomScene::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position().toPoint());
}

void RoomScene::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // No move event tells of the pointer being outside, so without this the outline and the hover
    // label would stay.
    hover(std::nullopt);
}

// refresh() can itself lead to a resize through updateGeometry(). Comparing the heights ends that
// round once the size has settled.
void RoomScene::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller scene continues the floor down: the floor picture follows the height.
    if (event->oldSize().height() != height())
        follow();
}

void RoomScene::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new parent may stand in another window, of another language or theme.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        follow();
}

// Hiding stopped the frame timer, so a room with nothing to catch up on still has to start it;
// refresh() does so by itself.
void RoomScene::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_)
        refresh();
    else
        restartTimers();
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
    // The labels wrap, so the height depends on the width, which placeFloorNote() chooses. The
    // contents are set only here, so another note needs another view.
    explicit FloorNoteView(const RoomScene::FloorNote& note, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(new PixelLabel(PixelLabel::text(note.title), {.wraps = true}));
        for (const std::string& tag : note.sponsorTags)
            column->addWidget(new SponsorTag(tag, ThemeToken::textMuted));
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
    // Compared after the visitor's words are filled in: clicking the same friend again keeps the
    // open view, but changed words replace it.
    if (floorNote_ == note)
        return;
    // The old view goes first, as the scene holds only one; with no note open the pointer is null
    // and this does nothing.
    delete noteView_;
    floorNote_ = std::move(note);
    noteView_ = new FloorNoteView(*floorNote_, this);
    placeFloorNote();
    // A child made while its parent is already on screen stays hidden until it is shown itself.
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
    // At scale 1 this is 224, from scale 2 on 280. At scale 0 the difference is negative and the
    // width becomes 1.
    const int width = std::max(1, std::min(noteWidth, 240 * scale_ - 2 * noteInset));
    const int height = noteView_->heightForWidth(width);
    // heightForWidth() gives -1 when the layout's height does not depend on its width; the size
    // hint stands in then. The size must be fixed before the position below is worked out from it.
    noteView_->setFixedSize(width, height > 0 ? height : noteView_->sizeHint().height());
    // Centred over the room, in its lower half where the floor is.
    const QPoint origin = roomOrigin();
    // With origin 0, scale 2 and a note of 280 by 100, this is (100, 268): centred, ending 8 room
    // pixels above the bottom of the 192 rows. A note too tall for that starts at the top.
    QRect place(QPoint(std::max(0, origin.x() + (240 * scale_ - noteView_->width()) / 2),
                       std::max(0, origin.y() + 192 * scale_ - noteView_->height() - 8 * scale_)),
                noteView_->size());
    // The crate's label stays readable beside an open note: where the note would cover it, the note
    // moves the least it must, up or to the left, to leave the label and a little air around it clear.
    constexpr int clearance = 4;
    const QRect shown = crateLabelRect();
    const QRect label = shown.adjusted(-clearance, -clearance, clearance, clearance);
    if (!shown.isEmpty() && place.intersects(label)) {
        // The + 1 counts the shared edge: a note ending at row 300 over a label that starts at 280
        // rises 21 and ends at 279.
        const int up = place.bottom() - label.top() + 1;
        const int left = place.right() - label.left() + 1;
        const bool canRise = place.top() >= up;
        const bool canShift = place.left() >= left;
        // With up 21 and left 15 the note goes left if it has 15 points there, else up. When both
        // ways are open and equal, it rises.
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
    // The member is null before the view is destroyed, so nothing that runs meanwhile can reach a
    // dying widget through it.
    delete std::exchange(noteView_, nullptr);
    emit floorNoteChanged();
}

}  // namespace roam::app
