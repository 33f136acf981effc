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
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Panels/NotchPixelMark.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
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

FloatingView::FloatingView(AppModel& model, FloatingInteraction& interaction, Sources sources,
                           QWidget* parent)
    : QWidget(parent),
      model_(model),
      interaction_(interaction),
      sources_(sources),
      roadShow_(model, interaction, sources.reactions),
      news_(model, interaction, {.bond = sources.bond}),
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
    refresh();
}

FloatingView::~FloatingView() {
    // The show ends with the card; its last frame change must not reach a card half gone.
    disconnect(&interaction_, nullptr, this, nullptr);
    roadShow_.stop();
}

double FloatingView::factor() const {
    return FloatingLayout::factor(model_.floatingScale());
}

std::int64_t FloatingView::unread() const {
    return model_.digest().unreadCount;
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

QSizeF FloatingView::surfaceSize() const {
    const PetForm form = petForm(model_);
    if (model_.floatingReaction() && sources_.speech != nullptr) {
        const FloatingLine line = interaction_.specialLine()
                                      ? *interaction_.specialLine()
                                      : sources_.speech->lineAt(model_.reactionIndex());
        return FloatingLayout::reactionSize(line.text, line.sponsorTags, maximumReactionSize_, form,
                                            model_.floatingScale());
    }
    return statusSize_.value_or(FloatingLayout::normalSize(form, model_.floatingScale()));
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
            placePet(roadShow_.frame(roadShowPreview_).has_value());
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
    roadShow_.follow(sceneVisible_);
    updateGift();
    giftMark_->setVisible(giftShown_);
    if (giftShown_) {
        const std::optional<std::string> line =
            sources_.speech != nullptr ? sources_.speech->workBreakLine() : std::nullopt;
        giftMark_->setAccessibleName(QString::fromStdString(line.value_or(std::string())));
        giftMark_->setGeometry(giftMarkFrame(giftMarkImage()).toAlignedRect());
    }
    const std::optional<RoadShowFrame> roadShow = roadShow_.frame(roadShowPreview_);
    const double f = factor();
    const PetForm form = petForm(model_);
    WindowWeather weather = WindowWeather::clear;
    if (sources_.weather != nullptr)
        weather = sources_.weather->petWeather().value_or(WindowWeather::clear);
    const bool nightcap = wearsNightcap(model_);
    pet_->setInput({.pet = journey->pet,
                    .scale = static_cast<int>(std::lround(2 * f)),
                    .form = form,
                    .identity = petIdentity(model_),
                    .moving = interaction_.spriteMoving().value_or(model_.scanBook().isMoving),
                    .nightcap = nightcap,
                    .wearing = sources_.wardrobe ? sources_.wardrobe->wardrobeWearing()
                                                 : std::map<WardrobeSlot, std::string>{},
                    .lively = !model_.clockStandsStill(),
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

QRectF FloatingView::statusColumn(QSizeF surface) const {
    const double f = factor();
    const PetForm form = petForm(model_);
    const double spriteHeight = FloatingLayout::normalSize(form, model_.floatingScale()).height() - 12 * f;
    const double inset = FloatingLayout::textInset(form, model_.floatingScale());
    const double width = std::max(surface.width() - inset, 0.0);
    return {inset, 6 * f, std::max(width - 6 * f, 0.0), spriteHeight};
}

double FloatingView::statusTop(QSizeF surface) const {
    // Centred in the card, as the sprite's column is; rows taller than the column reach into its padding.
    return std::round((surface.height() - rows_.height) / 2);
}

QString FloatingView::todayDistance() const {
    const std::int64_t tokens = model_.scanBook().todayTotals ? model_.scanBook().todayTotals->total() : 0;
    return QString::fromStdString(Format::km(static_cast<double>(tokens) / 1'000'000));
}

double FloatingView::giftLaneWidth() const {
    // From the card's right edge: the mark's padding, the mark, the gap to the lane and the peeking pet.
    const double f = factor();
    return 5 * f + giftMarkImage().width() * f + 5 * f + 2 * f + peekingPetImage().width() * f;
}

FloatingView::StatusRows FloatingView::layOutStatus(const NotchDisplay& display, double width) const {
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const L10n l10n = environment.l10n();
    const double f = factor();
    const JourneyState& journey = *model_.state();
    StatusRows rows;
    const int points = static_cast<int>(std::lround(12 * f));
    rows.font = PixelFont::font(points);
    const QFontMetricsF metrics(rows.font);
    const double rowHeight = FloatingLayout::lineHeight * f;
    rows.baseline1 = (rowHeight + metrics.ascent() - metrics.descent()) / 2;
    rows.count = unread();
    rows.detail = interaction_.showsDetail() && display.detail.has_value();
    rows.full = QString::fromStdString(display.status);

    // Row 1: the new-mail count beside the envelope while the pointer is on the mark, else today's
    // distance with the cup, or the trip's blocks with the detail on the road; with the detail, the item
    // the pet carries after either.
    const auto image = [f](const QImage& mark) { return mark.width() * f; };
    if (interaction_.mailFocused() && rows.count > 0) {
        rows.width = image(NotchPixelMark::image(NotchPixelMark::envelope, theme)) + 4 * f +
                     metrics.horizontalAdvance(PixelFont::drawnText(
                         QString::fromStdString(l10n("menu.newMail", Format::grouped(rows.count)))));
    } else {
        const bool onTheRoad =
            journey.phase == JourneyPhase::outbound || journey.phase == JourneyPhase::returning;
        if (rows.detail && onTheRoad)
            rows.width = progressBlocks * 8 * f - 2 * f;
        else
            rows.width = metrics.horizontalAdvance(todayDistance()) +
                         (sources_.speech != nullptr && sources_.speech->servesTea()
                              ? 4 * f + image(NotchPixelMark::image(NotchPixelMark::cup, theme))
                              : 0);
        if (rows.detail)
            if (const std::optional<Item> item =
                    InventoryFlows(model_, [&model = model_] { return model.now(); }).carriedItem())
                rows.width += 4 * f + Sprites::item(*item, model_.catalog()->pets()).width() * f;
    }

    // Row 2: the time or distance left while the pointer rests on the card; on a train the whole status
    // when it fits on a line, else the train and where it goes, else where it goes; otherwise the status.
    // The unread mark follows the text, which keeps clear of the gift in the corner.
    const double markWidth =
        interaction_.showsEnvelope() ? image(NotchPixelMark::image(NotchPixelMark::envelope, theme)) : 6 * f;
    const double mark = rows.count > 0 ? 4 * f + markWidth : 0;
    const double room = std::max(width - (giftShown_ ? std::max(0.0, giftLaneWidth() - 2 * f) : 0.0), 0.0);
    rows.room = room;
    const auto oneLine = [&](const QString& text) {
        return metrics.horizontalAdvance(PixelFont::drawnText(text)) + mark <= room;
    };
    QString text = rows.full;
    if (rows.detail) {
        text = QString::fromStdString(*display.detail);
    } else if (display.trainNumber) {
        rows.train = true;
        const QString towards = QString::fromStdString(l10n("compact.destination", display.destination));
        const QString numbered = QString::fromStdString(*display.trainNumber) + QLatin1Char(' ') + towards;
        text = oneLine(rows.full) ? rows.full : oneLine(numbered) ? numbered : towards;
    }
    rows.text = PixelFont::drawnText(text);
    rows.lines = WrappedText::lines(text, rows.font, room);
    if (!rows.lines.empty() && rows.lines.back().width + mark > room)  // the mark needs room on the last line
        rows.lines = WrappedText::lines(text, rows.font, std::max(room - mark, 1.0));
    // The lines stand on the glyphs' grid, a cell and the leading apart, their baseline at the foot of
    // the cell (the font's own line box is half as tall again, which two lines could not afford).
    const double cell = PixelFont::pixelSize(points);
    const double leading = PixelLabel::leading(points);
    rows.lineHeight = cell + cell / PixelFont::glyphCell;  // and the one row of descenders below
    rows.secondTop = rowHeight + 2 * f;
    rows.height = rows.secondTop;
    rows.fits = rows.lines.size() <= 2 && rows.width <= width;
    for (std::size_t i = 0; i < rows.lines.size(); ++i) {
        const double line = rows.lines[i].width + (i + 1 == rows.lines.size() ? mark : 0);
        rows.fits = rows.fits && line <= room;
        rows.width = std::max(rows.width, line + (width - room));
        rows.baselines.push_back(rows.secondTop + static_cast<double>(i) * (cell + leading) + cell);
        rows.height = rows.baselines.back() - cell + rows.lineHeight;
    }
    return rows;
}

void FloatingView::placeStatusRow() {
    // The status row names itself only while it shows; it is placed here, never while painting, since
    // each change of a child's place or visibility asks for another paint.
    if (model_.floatingReaction() || !model_.state() || !model_.catalog()) {
        statusRow_->setVisible(false);
        return;
    }
    const double f = factor();
    const PetForm form = petForm(model_);
    const QSizeF normal = FloatingLayout::normalSize(form, model_.floatingScale());
    const double inset = FloatingLayout::textInset(form, model_.floatingScale());
    const NotchDisplay display = NotchDisplay::make(*model_.state(), model_.care(), model_.now(),
                                                    *model_.catalog(), environmentOf(this).l10n());
    // The normal card when the rows fit in it; else the narrowest card, up to a speech card's width, in
    // which they do. A second line of a stray few characters (a city's last syllable) reads badly: the
    // card then grows to hold the status on one line where a speech card's width allows.
    const double column = statusColumn(normal).width();
    const double widest =
        std::max(column, FloatingLayout::maximumReactionSize(model_.floatingScale()).width() - inset - 6 * f);
    // The narrowest width from `column` to `widest` whose rows satisfy `good`, found by halving (a wider
    // column never needs more lines); none when even the widest does not.
    const auto narrowest = [&](const auto& good) -> std::optional<double> {
        if (good(layOutStatus(display, column)))
            return column;
        if (!good(layOutStatus(display, widest)))
            return std::nullopt;
        double low = column, high = widest;
        while (high - low > f) {
            const double middle = std::floor((low + high) / 2);
            (good(layOutStatus(display, middle)) ? high : low) = middle;
        }
        return std::ceil(high);
    };
    const auto fits = [](const StatusRows& rows) { return rows.fits; };
    const auto oneLine = [](const StatusRows& rows) { return rows.fits && rows.lines.size() == 1; };
    double width = narrowest(fits).value_or(widest);  // past a speech card's width the lines run on
    StatusRows rows = layOutStatus(display, width);
    if (rows.lines.size() == 2 && rows.lines[1].width * 3 < rows.lines[0].width)
        if (const std::optional<double> single = narrowest(oneLine)) {
            width = *single;
            rows = layOutStatus(display, width);
        }
    // Two rows of two lines may stand taller than the sprite's column: the card then grows downwards,
    // keeping the border clear.
    const double border = 2 * f;
    const QSizeF size(std::max(normal.width(), inset + width + 6 * f),
                      std::max(normal.height(), std::ceil(rows.height + 2 * (border + f))));
    rows_ = std::move(rows);
    const QRectF placed = statusColumn(size);
    const double top = statusTop(size);
    statusLine_ = rows_.text;
    statusRow_->setAccessibleName(rows_.full);
    statusRow_->setToolTip(rows_.train ? rows_.full : QString());
    statusRow_->setGeometry(
        QRectF(placed.left(), top + rows_.secondTop, rows_.room, rows_.height - rows_.secondTop)
            .toAlignedRect());
    statusRow_->setVisible(true);
    if (statusSize_ != size) {
        statusSize_ = size;
        updateGeometry();
        emit statusSizeChanged();
    }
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
        paintStatus(painter, statusColumn(size));
    if (model_.care() && bondHearts(*model_.care()) >= 10)
        paintHeart(painter);
    if (giftShown_)
        paintGift(painter);
    PixelBorder::paint(painter, card, theme, ThemeColors::color(theme, ThemeToken::border),
                       static_cast<int>(std::lround(2 * f)));
}

void FloatingView::paintStatus(QPainter& painter, const QRectF& column) {
    // Only what the last layout made of the model: the pet's frames repaint the card beneath them.
    const ViewEnvironment& environment = environmentOf(this);
    const AppTheme& theme = environment.theme;
    const L10n l10n = environment.l10n();
    const double f = factor();
    const JourneyState& journey = *model_.state();
    const StatusRows& rows = rows_;
    painter.setFont(rows.font);
    const QFontMetricsF metrics(painter.font());
    const double rowHeight = FloatingLayout::lineHeight * f;
    const double top = statusTop(surfaceSize());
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
    const double baseline1 = top + rows.baseline1;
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
            const QString distance = todayDistance();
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

    // Row 2, its lines as laid out, the unread mark after the last.
    painter.setPen(ThemeColors::color(theme, ThemeToken::text));
    for (std::size_t i = 0; i < rows.lines.size(); ++i)
        painter.drawText(QPointF(column.left(), top + rows.baselines[i]), rows.lines[i].text);
    if (count > 0) {
        // The envelope just after new mail came, else a small square; the pointer finds it by its frame.
        const double left = column.left() + (rows.lines.empty() ? 0 : rows.lines.back().width + 4 * f);
        const double lineTop =
            top + (rows.baselines.empty() ? rows.secondTop : rows.baselines.back() - rows.font.pixelSize());
        QRectF frame;
        if (interaction_.showsEnvelope()) {
            frame = drawPixels(NotchPixelMark::image(NotchPixelMark::envelope, theme), left, lineTop,
                               rows.lineHeight);
        } else {
            frame = QRectF(left, lineTop + std::round((rows.lineHeight - 6 * f) / 2), 6 * f, 6 * f);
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
    const QFont font = PixelFont::font(static_cast<int>(std::lround(12 * f)));
    for (const std::string& tag : line.sponsorTags) {
        const QFontMetricsF metrics(font);
        const QString text = PixelFont::drawnText(QString::fromStdString(tag));
        const QRectF chip(column.left(), y,
                          std::min(metrics.horizontalAdvance(text) + 12 * f, column.width()),
                          metrics.height() + 4 * f);
        QColor edge = ink;
        edge.setAlphaF(0.3F);
        painter.setPen(QPen(edge, f));
        painter.drawRect(chip.adjusted(f / 2, f / 2, -f / 2, -f / 2));
        painter.setPen(ink);
        painter.setFont(font);
        painter.drawText(chip, Qt::AlignCenter, text);
        y += chip.height() + 4 * f;
    }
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
    if (DisplaySleepMonitor::shared().reducesMotion() || model_.clockStandsStill())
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
