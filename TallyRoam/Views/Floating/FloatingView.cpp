#include "TallyRoam/Views/Floating/FloatingView.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Views/Floating/FloatingInteraction.hpp"
#include "TallyRoam/Views/Floating/FloatingLayout.hpp"
#include "TallyRoam/Views/Journey/JourneyStatus.hpp"
#include "TallyRoam/Views/Panels/NotchPixelMark.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/SystemFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace roam::app {

namespace {

using namespace std::chrono_literals;

constexpr int progressBlocks = 10;
// The peek moves in small steps of this length; each ramp takes ten of them.
constexpr auto peekStepLength = 25ms;
constexpr int peekRampSteps = 10;

// The full heart: 5 × 5 pixels.
constexpr std::array<const char*, 5> heartRows{".#.#.", "#####", "#####", ".###.", "..#.."};

}  // namespace

std::optional<std::string> floatingTrainNumber(const JourneyState& journey, const CityCatalog& catalog,
                                               Instant now) {
    const std::optional<JourneySegment> segment = TripRoute::aboardSegment(journey);
    if (!segment || segment->mode != JourneySegment::Mode::train)
        return std::nullopt;
    if (segment->serviceNumber)
        return segment->serviceNumber;
    if (const RideVehicle* vehicle =
            TripRoute::vehicleAboard(journey, DayKey::string(now, Calendar::current()), catalog.vehicles()))
        return vehicle->number;
    return std::nullopt;
}

FloatingView::FloatingView(AppModel& model, FloatingInteraction& interaction, Sources sources,
                           QWidget* parent)
    : QWidget(parent),
      model_(model),
      interaction_(interaction),
      sources_(sources),
      peekTimer_((sources.timers != nullptr ? *sources.timers : ViewTimers::qt()).make()),
      pet_(new SpriteView(this)),
      giftMark_(new QWidget(this)),
      statusRow_(new QWidget(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the panel's host takes the pointer
    giftMark_->setObjectName(QStringLiteral("floatingGiftMark"));
    giftMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    giftMark_->hide();
    statusRow_->setObjectName(QStringLiteral("floatingStatusLine"));
    statusRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusRow_->hide();
    for (const auto signal :
         {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged, &AppModel::nowChanged,
          &AppModel::floatingReactionChanged, &AppModel::floatingJumpChanged, &AppModel::reactionIndexChanged,
          &AppModel::floatingScaleChanged, &AppModel::scanBookChanged, &AppModel::viewEnvironmentChanged})
        connect(&model_, signal, this, &FloatingView::refresh);
    connect(&interaction_, &FloatingInteraction::changed, this, &FloatingView::refresh);
    pet_->onSceneVisibilityChange = [this](bool visible) {
        sceneVisible_ = visible;
        refresh();
    };
    if (sources_.bond != nullptr)
        sources_.bond->onIncrease = [this](const BondIncrease& increase) {
            bondIncreased(increase.filledToday);
        };
    if (model_.state())
        lastUnread_ = unread();
    refresh();
}

FloatingView::~FloatingView() {
    // The show ends with the card; its last frame change must not reach a card half gone.
    disconnect(&interaction_, nullptr, this, nullptr);
    roadShow_.reset();
    if (sources_.bond != nullptr)
        sources_.bond->onIncrease = nullptr;
}

void FloatingView::bondIncreased(bool filledToday) {
    if (DisplaySleepMonitor::shared().reducesMotion())
        return;
    if (model_.state() && nightcapNote(*model_.state(), model_.now(), Calendar::current()))
        return;
    interaction_.bonded(filledToday);
}

double FloatingView::factor() const {
    return FloatingLayout::factor(model_.floatingScale());
}

std::int64_t FloatingView::unread() const {
    std::int64_t count = 0;
    if (model_.state())
        for (const Letter& letter : model_.state()->letters)
            if (!letter.read && letter.deliverAt <= model_.now())
                ++count;
    return count;
}

void FloatingView::setMaximumReactionSize(std::optional<QSizeF> maximum) {
    maximumReactionSize_ = maximum;
    refresh();
}

void FloatingView::setScenePreview(std::optional<FloatingScene> scene) {
    scenePreview_ = std::move(scene);
    refresh();
}

void FloatingView::setRoadShowPreview(std::optional<RoadShowFrame> frame) {
    roadShowPreview_ = frame;
    refresh();
}

void FloatingView::updateRoadShow() {
    std::optional<RoadShowRequest> request;
    if (sources_.reactions != nullptr && sceneVisible_ && !DisplaySleepMonitor::shared().reducesMotion())
        request = sources_.reactions->roadShowRequest();
    if (showAsked_ && request == showRequest_)
        return;
    showAsked_ = true;
    showRequest_ = request;
    roadShow_.reset();  // the old show clears its frame before the new one waits for its own
    if (request)
        roadShow_ = interaction_.playRoadShow(request, *sources_.reactions,
                                              [&model = model_] { return model.now(); });
}

QSizeF FloatingView::surfaceSize() const {
    const PetForm form = petForm(model_);
    if (model_.floatingReaction() && sources_.speech != nullptr) {
        const FloatingLine line = interaction_.specialLine()
                                      ? *interaction_.specialLine()
                                      : sources_.speech->lineAt(model_.reactionIndex());
        return FloatingLayout::reactionSize(line.text, line.sponsorTags, maximumReactionSize_, form,
                                            model_.floatingScale());
    }
    return FloatingLayout::normalSize(form, model_.floatingScale());
}

QSize FloatingView::sizeHint() const {
    return surfaceSize().toSize();
}

void FloatingView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

bool FloatingView::event(QEvent* event) {
    // The status row is measured in the language and theme of the root the card stands in: placed
    // again when the card comes into a root or shows, and when the root's theme changes.
    const QEvent::Type type = event->type();
    if (type == QEvent::ParentChange || type == QEvent::Show || type == themeChangeEvent()) {
        if (model_.state() && model_.catalog())
            placePet(roadShowPreview_.has_value() || showRequest_.has_value());
        placeStatusRow();
    }
    return QWidget::event(event);
}

void FloatingView::refresh() {
    const std::optional<JourneyState>& journey = model_.state();
    const std::optional<CityCatalog>& catalog = model_.catalog();
    pet_->setVisible(journey && catalog);
    if (!journey || !catalog) {
        update();
        return;
    }
    updateRoadShow();
    updateGift();
    giftMark_->setVisible(giftShown_);
    if (giftShown_) {
        const std::optional<std::string> line =
            sources_.speech != nullptr ? sources_.speech->workBreakLine() : std::nullopt;
        giftMark_->setAccessibleName(QString::fromStdString(line.value_or(std::string())));
        giftMark_->setGeometry(giftMarkFrame(giftMarkImage()).toAlignedRect());
    }
    std::optional<RoadShowFrame> roadShow = roadShowPreview_;
    if (!roadShow && showRequest_)
        roadShow = interaction_.roadShowFrame();
    const double f = factor();
    const PetForm form = petForm(model_);
    WindowWeather weather = WindowWeather::clear;
    if (sources_.weather != nullptr)
        weather = sources_.weather->petWeather().value_or(WindowWeather::clear);
    const bool nightcap = nightcapNote(*journey, model_.now(), Calendar::current()).has_value();
    pet_->setInput({.pet = journey->pet,
                    .scale = static_cast<int>(std::lround(2 * f)),
                    .form = form,
                    .identity = petIdentity(model_),
                    .moving = interaction_.spriteMoving().value_or(model_.scanBook().isMoving),
                    .nightcap = nightcap,
                    .wearing = sources_.wardrobe ? sources_.wardrobe->wardrobeWearing()
                                                 : std::map<WardrobeSlot, std::string>{},
                    .lively = !model_.isSnapshot(),
                    .facingLeft = interaction_.facingLeft(),
                    .cue = interaction_.cue(),
                    .scene = scenePreview_ ? *scenePreview_ : floatingScene(*journey, *catalog, model_.now()),
                    .sparkle = journey->roadClueWaiting(DayKey::string(model_.now(), Calendar::current())),
                    .raining = weather == WindowWeather::rain || weather == WindowWeather::storm,
                    .raincoat = sources_.weather != nullptr && sources_.weather->wearsRaincoat(),
                    .roadShow = roadShow,
                    .reduceMotion = false});
    placePet(roadShow.has_value());
    placeStatusRow();
    const std::int64_t count = unread();
    if (count != lastUnread_) {
        // Stored first: the pet's cheer comes back here through the interaction's change, and that
        // refresh must find the count already told.
        const std::int64_t before = std::exchange(lastUnread_, count);
        interaction_.unreadChanged(before, count);
    }
    update();
}

// The pet column: the sprite's own width, centred in the normal card's height, raised while it hops.
// The sprite's size comes from the root's pet catalog, so the column is placed again in a new root.
void FloatingView::placePet(bool roadShow) {
    const double f = factor();
    const QSize hint = pet_->sizeHint();
    const double spriteHeight =
        FloatingLayout::normalSize(petForm(model_), model_.floatingScale()).height() - 12 * f;
    const double jump = model_.floatingJump() && !roadShow ? 4 * f : 0;  // a show keeps the pet down
    pet_->setGeometry(static_cast<int>(6 * f),
                      static_cast<int>(std::lround(6 * f + (spriteHeight - hint.height()) / 2 - jump)),
                      hint.width(), hint.height());
}

QRectF FloatingView::statusColumn() const {
    const double f = factor();
    const QSizeF size = surfaceSize();
    const PetForm form = petForm(model_);
    const double spriteHeight = FloatingLayout::normalSize(form, model_.floatingScale()).height() - 12 * f;
    const double inset = FloatingLayout::textInset(form, model_.floatingScale());
    const double width = std::max(size.width() - inset, 0.0);
    return {inset, 6 * f, std::max(width - 6 * f, 0.0), spriteHeight};
}

FloatingView::StatusRows FloatingView::statusRows(const QRectF& column) const {
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const L10n l10n = environment.l10n();
    const double f = factor();
    const JourneyState& journey = *model_.state();
    StatusRows rows;
    rows.font = PixelFont::font(static_cast<int>(std::lround(12 * f)));
    const QFontMetricsF metrics(rows.font);
    const double rowHeight = FloatingLayout::lineHeight * f;
    const double height = rowHeight + 2 * f + metrics.height();
    rows.top = column.top() + std::max(0.0, (column.height() - height) / 2);
    rows.baseline1 = rows.top + (rowHeight + metrics.ascent() - metrics.descent()) / 2;
    rows.baseline2 = rows.top + rowHeight + 2 * f + metrics.ascent();
    rows.count = unread();
    rows.status = journeyStatus(journey, model_.now(), *model_.catalog(), l10n);
    rows.detail =
        interaction_.showsDetail() && !rows.status.detail.empty() && journey.phase != JourneyPhase::home;

    // Row 2: the detail while the pointer rests on the card, else where the pet is or goes. On a train
    // the status gives way to the train and where it goes, then to where it goes alone, when it does not
    // fit; the row keeps the full status as its name and help.
    // The row gives the unread mark only the room it takes: the envelope just after new mail came,
    // else the small square.
    const double markWidth = interaction_.showsEnvelope()
                                 ? NotchPixelMark::image(NotchPixelMark::envelope, theme).width() * f
                                 : 6 * f;
    const double mark = rows.count > 0 ? 4 * f + markWidth : 0;
    // While a gift waits in the bottom corner the row stops short of it and of the lane its pet peeks
    // from, so neither the text nor the unread mark runs under them.
    const double right = giftShown_ ? std::min(column.right(), giftOverlayLeft() - 4 * f) : column.right();
    const double room = std::max(right - column.left() - mark, 0.0);
    rows.full = QString::fromStdString(rows.status.title);
    const std::optional<std::string> train =
        rows.detail ? std::nullopt : floatingTrainNumber(journey, *model_.catalog(), model_.now());
    rows.train = train.has_value();
    if (rows.detail) {
        rows.shown = metrics.elidedText(PixelFont::drawnText(QString::fromStdString(rows.status.detail)),
                                        Qt::ElideRight, room);
    } else if (train) {
        const QString towards = PixelFont::drawnText(QString::fromStdString(
            l10n("compact.destination", l10n.cityName(model_.catalog()->city(journey.targetCityId)))));
        const QString numbered =
            PixelFont::drawnText(QString::fromStdString(*train)) + QLatin1Char(' ') + towards;
        const QString full = PixelFont::drawnText(rows.full);
        if (metrics.horizontalAdvance(full) <= room)
            rows.shown = full;
        else if (metrics.horizontalAdvance(numbered) <= room)
            rows.shown = numbered;
        else
            rows.shown = metrics.elidedText(towards, Qt::ElideRight, room);
    } else {
        rows.shown = metrics.elidedText(PixelFont::drawnText(rows.full), Qt::ElideRight, room);
    }
    rows.secondRow = QRectF(column.left(), rows.baseline2 - metrics.ascent(), room, metrics.height());
    return rows;
}

void FloatingView::placeStatusRow() {
    // The status row names itself only while it shows; it is placed here, never while painting, since
    // each change of a child's place or visibility asks for another paint.
    if (model_.floatingReaction() || !model_.state() || !model_.catalog()) {
        statusRow_->setVisible(false);
        return;
    }
    const StatusRows rows = statusRows(statusColumn());
    statusLine_ = rows.shown;
    statusRow_->setAccessibleName(rows.full);
    statusRow_->setToolTip(rows.train ? rows.full : QString());
    statusRow_->setGeometry(rows.secondRow.toAlignedRect());
    statusRow_->setVisible(true);
}

void FloatingView::paintEvent(QPaintEvent*) {
    if (!model_.state() || !model_.catalog())
        return;
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const double f = factor();
    const QSizeF size = surfaceSize();
    QPainter painter(this);
    const QRect card(0, 0, static_cast<int>(size.width()), static_cast<int>(size.height()));
    painter.fillRect(card, ThemeColors::background(theme));
    const PetForm form = petForm(model_);
    const double spriteHeight = FloatingLayout::normalSize(form, model_.floatingScale()).height() - 12 * f;
    painter.fillRect(QRectF(6 * f, 6 * f, pet_->width(), spriteHeight),
                     ThemeColors::color(theme, ThemeToken::paper));
    const double inset = FloatingLayout::textInset(form, model_.floatingScale());
    const QRectF column(inset, 6 * f, std::max(size.width() - inset, 0.0), size.height() - 12 * f);
    if (model_.floatingReaction())
        paintSpeech(painter, column);
    else
        paintStatus(painter, statusColumn());
    if (model_.care() && bondState(*model_.care()).hearts() >= 10)
        paintHeart(painter);
    if (giftShown_)
        paintGift(painter);
    PixelBorder::paint(painter, card, theme, ThemeColors::color(theme, ThemeToken::border),
                       static_cast<int>(std::lround(2 * f)));
}

void FloatingView::paintStatus(QPainter& painter, const QRectF& column) {
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const L10n l10n = environment.l10n();
    const double f = factor();
    const JourneyState& journey = *model_.state();
    const StatusRows rows = statusRows(column);
    painter.setFont(rows.font);
    const QFontMetricsF metrics(painter.font());
    const double rowHeight = FloatingLayout::lineHeight * f;
    const double top = rows.top;
    const std::int64_t count = rows.count;
    const bool detail = rows.detail;

    // Row 1: the envelope and the new-mail count while the pointer is on its mark; else the trip's
    // progress while the detail shows on the road, or today's distance and the cup; after either, with
    // the detail, the item the pet carries.
    const auto drawPixels = [&](const QImage& image, double x, double rowTop, double rowHeight) {
        const QRectF frame(x, rowTop + std::round((rowHeight - image.height() * f) / 2), image.width() * f,
                           image.height() * f);
        painter.drawImage(frame, image);
        return frame;
    };
    const double baseline1 = rows.baseline1;
    double x = column.left();
    if (interaction_.mailFocused() && count > 0) {
        x = drawPixels(NotchPixelMark::image(NotchPixelMark::envelope, theme), x, top, rowHeight).right() +
            4 * f;
        painter.setPen(ThemeColors::color(theme, ThemeToken::text));
        painter.drawText(
            QPointF(x, baseline1),
            PixelFont::drawnText(QString::fromStdString(l10n("menu.newMail", Format::grouped(count)))));
    } else {
        const bool onTheRoad =
            journey.phase == JourneyPhase::outbound || journey.phase == JourneyPhase::returning;
        if (detail && onTheRoad) {
            const double progress = journey.phase == JourneyPhase::outbound && journey.outboundSegments
                                        ? journey.outboundTripProgress()
                                        : journey.legProgress();
            const int lit = BlockProgress::litBlocks(progress, progressBlocks);
            const double side = 6 * f;
            for (int i = 0; i < progressBlocks; ++i)
                painter.fillRect(
                    QRectF(x + i * (side + 2 * f), top + (rowHeight - side) / 2, side, side),
                    ThemeColors::color(theme, i < lit ? ThemeToken::mileageFill : ThemeToken::controlOff));
            x += progressBlocks * (side + 2 * f) - 2 * f + 4 * f;
        } else {
            const std::int64_t tokens =
                model_.scanBook().todayTotals ? model_.scanBook().todayTotals->total() : 0;
            const QString distance =
                QString::fromStdString(Format::km(static_cast<double>(tokens) / 1'000'000));
            painter.setPen(ThemeColors::color(theme, ThemeToken::mileageText));
            painter.drawText(QPointF(x, baseline1), distance);
            x += metrics.horizontalAdvance(distance) + 4 * f;
            if (sources_.speech != nullptr && sources_.speech->servesTea())
                x = drawPixels(NotchPixelMark::image(NotchPixelMark::cup, theme), x, top, rowHeight).right() +
                    4 * f;
        }
        if (detail)
            if (const std::optional<Item> item =
                    InventoryFlows(model_, [&model = model_] { return model.now(); }).carriedItem()) {
                const QImage sprite = Sprites::readable(Sprites::item(*item, model_.catalog()->pets()),
                                                        theme.scheme, model_.catalog()->pets());
                const QRectF frame(x, top + std::round((rowHeight - sprite.height() * f) / 2),
                                   sprite.width() * f, sprite.height() * f);
                painter.fillRect(frame, ThemeColors::color(theme, ThemeToken::paper));
                painter.drawImage(frame, sprite);
            }
    }

    // Row 2, as placed with the status row.
    const QString& shown = rows.shown;
    const double baseline2 = rows.baseline2;
    painter.setPen(ThemeColors::color(theme, ThemeToken::text));
    painter.drawText(QPointF(column.left(), baseline2), shown);
    if (count > 0) {
        // The envelope just after new mail came, else a small square; the pointer finds it by its frame.
        const double left = column.left() + metrics.horizontalAdvance(shown) + 4 * f;
        const double rowTop = baseline2 - metrics.ascent();
        QRectF frame;
        if (interaction_.showsEnvelope()) {
            frame = drawPixels(NotchPixelMark::image(NotchPixelMark::envelope, theme), left, rowTop,
                               metrics.height());
        } else {
            frame = QRectF(left, rowTop + (metrics.height() - 6 * f) / 2, 6 * f, 6 * f);
            painter.fillRect(frame, ThemeColors::color(theme, ThemeToken::newMailFill));
        }
        interaction_.setMailMarkFrame(
            QRectF(frame.left() / f, frame.top() / f, frame.width() / f, frame.height() / f));
    }
}

void FloatingView::paintSpeech(QPainter& painter, const QRectF& column) {
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const double f = factor();
    const FloatingLine line = interaction_.specialLine() ? *interaction_.specialLine()
                                                         : sources_.speech->lineAt(model_.reactionIndex());
    const QColor ink = ThemeColors::color(theme, ThemeToken::text);
    painter.save();
    painter.setClipRect(column);
    double y = column.top();
    const QFont tagFont = systemFont(11 * f);
    for (const std::string& tag : line.sponsorTags) {
        const QFontMetricsF metrics(tagFont);
        const QString text = PixelFont::drawnText(QString::fromStdString(tag));
        const QRectF chip(column.left(), y,
                          std::min(metrics.horizontalAdvance(text) + 12 * f, column.width()),
                          metrics.height() + 4 * f);
        QColor edge = ink;
        edge.setAlphaF(0.3F);
        painter.setPen(QPen(edge, f));
        painter.drawRect(chip.adjusted(f / 2, f / 2, -f / 2, -f / 2));
        painter.setPen(ink);
        painter.setFont(tagFont);
        painter.drawText(chip, Qt::AlignCenter, text);
        y += chip.height() + 4 * f;
    }
    const QFont font = systemFont(12 * f);
    const QString text = QString::fromStdString(line.text);
    const double width = std::max(column.width() - 6 * f, 0.0);  // clear of the border
    const double height = WrappedText::layOut(nullptr, text, font, {}, width, 2 * f);
    const double spriteHeight =
        FloatingLayout::normalSize(petForm(model_), model_.floatingScale()).height() - 12 * f;
    if (line.sponsorTags.empty() && height < spriteHeight)
        y = column.top() + (spriteHeight - height) / 2;  // a short line sits in the middle of the card
    painter.setPen(ink);
    WrappedText::layOut(&painter, text, font, QPointF(column.left(), y), width, 2 * f);
    painter.restore();
}

void FloatingView::paintHeart(QPainter& painter) {
    const ViewEnvironment& environment = environmentOf(this);
    const double f = factor();
    const QColor lit = ThemeColors::color(environment.theme, ThemeToken::paperCompanionText);
    const double left = surfaceSize().width() - 5 * f - 5 * f;
    const double top = 5 * f;
    for (std::size_t row = 0; row < heartRows.size(); ++row)
        for (std::size_t column = 0; column < 5; ++column)
            if (heartRows[row][column] == '#')
                painter.fillRect(
                    QRectF(left + static_cast<double>(column) * f, top + static_cast<double>(row) * f, f, f),
                    lit);
}

void FloatingView::updateGift() {
    const std::optional<WorkBreakObserver::Gift>& gift = model_.workBreak().gift();
    if (gift != lastGift_) {
        if (!gift)
            peekedGift_.reset();  // the same kind coming back later peeks again
        lastGift_ = gift;
    }
    const bool shown = gift && !model_.floatingReaction();
    if (shown && gift != peekedGift_) {
        peekedGift_ = gift;
        startPeek();
    } else if (!shown && giftShown_) {
        peekTimer_->stop();
        peekHeight_.reset();
    }
    giftShown_ = shown;
}

void FloatingView::startPeek() {
    if (DisplaySleepMonitor::shared().reducesMotion() || model_.isSnapshot())
        return;
    peekFrame_ = 0;
    peekHeight_ = 0;
    peekTimer_->start({.interval = peekStepLength, .tolerance = 0ms}, [this] { peekStep(); });
    update();
}

void FloatingView::peekStep() {
    ++peekFrame_;
    if (peekFrame_ <= peekRampSteps) {
        const double t = static_cast<double>(peekFrame_) / peekRampSteps;
        peekHeight_ = peekTop * (1 - (1 - t) * (1 - t));  // easing out on the way up
        const auto next = peekFrame_ < peekRampSteps
                              ? peekStepLength
                              : std::chrono::milliseconds(std::lround((peekHold - peekRise) * 1000));
        peekTimer_->start({.interval = next, .tolerance = 0ms}, [this] { peekStep(); });
    } else if (peekFrame_ <= 2 * peekRampSteps) {
        const double t = static_cast<double>(peekFrame_ - peekRampSteps) / peekRampSteps;
        peekHeight_ = peekTop * (1 - t * t);  // easing in on the way down
        peekTimer_->start({.interval = peekStepLength, .tolerance = 0ms}, [this] { peekStep(); });
    } else {
        peekHeight_.reset();
    }
    update();
}

QImage FloatingView::giftMarkImage() const {
    const std::optional<WorkBreakObserver::Gift>& gift = model_.workBreak().gift();
    const bool sign = gift && gift->kind == WorkBreakObserver::Gift::Kind::sign;
    return NotchPixelMark::image(sign ? NotchPixelMark::sign : NotchPixelMark::pebble,
                                 environmentOf(this).theme);
}

QRectF FloatingView::giftMarkFrame(const QImage& mark) const {
    const double f = factor();
    const QSizeF size = surfaceSize();
    return {size.width() - 5 * f - mark.width() * f, size.height() - 5 * f - mark.height() * f,
            mark.width() * f, mark.height() * f};
}

QImage FloatingView::peekingPetImage() const {
    const JourneyState& journey = *model_.state();
    return Sprites::image({.pet = journey.pet,
                           .form = petForm(model_),
                           .identity = petIdentity(model_),
                           .frame = PetFrame::rest,
                           .nightcap = nightcapNote(journey, model_.now(), Calendar::current()).has_value(),
                           .wearing = sources_.wardrobe ? sources_.wardrobe->wardrobeWearing()
                                                        : std::map<WardrobeSlot, std::string>{},
                           .raincoat = false,
                           .scheme = environmentOf(this).theme.scheme},
                          model_.catalog()->pets());
}

double FloatingView::peekLaneLeft(const QRectF& markFrame, const QImage& pet) const {
    const double f = factor();
    return markFrame.left() - 5 * f - 2 * f - pet.width() * f;
}

double FloatingView::giftOverlayLeft() const {
    return peekLaneLeft(giftMarkFrame(giftMarkImage()), peekingPetImage());
}

void FloatingView::paintGift(QPainter& painter) {
    if (!model_.workBreak().gift())
        return;
    const double f = factor();
    const QSizeF size = surfaceSize();
    const QImage mark = giftMarkImage();
    const QRectF markFrame = giftMarkFrame(mark);
    painter.drawImage(markFrame, mark);
    if (!peekHeight_ || *peekHeight_ <= 0)
        return;
    // Only the top of the pet shows over the gift, its feet hidden below the card's edge.
    const QImage pet = peekingPetImage();
    const double shown = std::min(*peekHeight_ * f, pet.height() * f);
    const QRectF target(peekLaneLeft(markFrame, pet), size.height() - shown, pet.width() * f, shown);
    painter.drawImage(target, pet, QRectF(0, 0, pet.width(), shown / f));
}

}  // namespace roam::app
