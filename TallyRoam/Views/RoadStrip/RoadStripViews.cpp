// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PetScene.hpp"
#include "TallyRoam/Views/Sprites/SceneArt.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QPainter>

namespace roam::app {

namespace {

// No journey at all counts as not travelling. The pet view uses this to choose between the walking
// and the standing sprite.
bool travelling(const AppModel& model) {
    return model.state() && (model.state()->phase == JourneyPhase::outbound ||
                             model.state()->phase == JourneyPhase::returning);
}

// `text` wrapped into `width` anywhere a word is too long, `spacing` between lines; its height.
double layOut(QPainter* painter, const QString& text, const QFont& font, QPointF at, double width,
              double spacing) {
    // Without a painter this only measures, which is how the bubble learns its height before
    // anything is drawn.
    return WrappedText::layOut(painter, text, font, at, width, spacing,
                               QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// fittingHeight and paintEvent both build on these values, so a change to how one uses them must
// be matched in the other. The padding is counted from the bubble's outer edge, so the 2-point
// border lies inside its 8 points.
constexpr double bubblePadding = 8;
constexpr double bubbleBorder = 2;
constexpr double tagSpacing = 4;
constexpr double tagPaddingX = 5, tagPaddingY = 2;

}  // namespace

// MARK: - Backdrop

RoadStripBackdropView::RoadStripBackdropView(AppModel& model, FloatingInteraction& interaction,
                                             Sources sources, QWidget* parent)
    : QWidget(parent),
      model_(model),
      sources_(sources),
      clock_(sources.clock != nullptr ? *sources.clock : SpriteClock::shared()),
      news_(model, interaction, {.bond = sources.bond, .mayMove = [this] { return animates_; }}) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt skips clearing the background for such a widget, so paintEvent has to cover the whole
    // area itself or old pixels stay on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DisplaySleepMonitor::shared().listen(this, [this] { followRain(); });
}

// The clock and the sleep monitor can outlive this view, so both must forget it before it goes.
RoadStripBackdropView::~RoadStripBackdropView() {
    clock_.unsubscribe(this);
    DisplaySleepMonitor::shared().removeObserver(this);
}

// Only the band is compared: a different layer handed over with an equal band is dropped, so the
// layer has to follow from the band.
void RoadStripBackdropView::setBand(RoadStripBand band, QImage layer) {
    if (band == band_)
        return;
    band_ = std::move(band);
    layer_ = std::move(layer);
    // Comes after the new band is stored, because the decision reads its rain flag and its art.
    followRain();
    update();
}

// The flag itself is read later, through the mayMove callback given to news_ in the constructor.
// The rain does not depend on it, but is decided anew here because the conditions around it may
// have changed too.
void RoadStripBackdropView::setAnimates(bool animates) {
    animates_ = animates;
    followRain();
}

void RoadStripBackdropView::followRain() {
    // Rain falls only where it is seen, and never in a picture (its frame would depend on the moment).
    const bool wanted = band_.raining && band_.art && !model_.clockStandsStill() &&
                        !DisplaySleepMonitor::shared().reducesMotion() &&
                        DisplaySleepMonitor::shared().motionAllowed(*this);
    // Acting on a change alone keeps the clock from being subscribed twice, so this can be called
    // from any event however often.
    if (wanted == rainSubscribed_)
        return;
    rainSubscribed_ = wanted;
    if (wanted)
        clock_.subscribe(this, SpriteClock::Cadence::moving);
    else
        clock_.unsubscribe(this);
    // One more repaint is needed when rain stops: no further tick will come, and the last moving
    // frame would stay instead of phase 0.
    update();
}

void RoadStripBackdropView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followRain();
}

void RoadStripBackdropView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followRain();
}

void RoadStripBackdropView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    band_.paint(painter, rainSubscribed_ ? SceneArt::liveRainPhase() : 0, layer_);
}

// MARK: - Pet

RoadStripPetView::RoadStripPetView(AppModel& model, FloatingInteraction& interaction, Sources sources,
                                   double pixel, QWidget* parent)
    : QWidget(parent),
      model_(model),
      interaction_(interaction),
      sources_(std::move(sources)),
      pixel_(pixel),
      sprite_(new SpriteView(this)),
      roadShow_(model, interaction, sources_.reactions) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the panel's host takes the pointer
    sprite_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Whether the scene can be seen decides whether the road show may run, so a change goes
    // through a full refresh.
    sprite_->onSceneVisibilityChange = [this](bool visible) {
        sceneVisible_ = visible;
        refresh();
    };
    // The outer callback is looked up at the moment of the change, so the owner may set it after
    // construction or leave it empty.
    sprite_->onEmoteChange = [this](std::optional<Emote> emote) {
        if (onEmoteChange)
            onEmoteChange(emote);
    };
    for (const auto signal :
         {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged, &AppModel::nowChanged,
          &AppModel::floatingJumpChanged, &AppModel::viewEnvironmentChanged})
        connect(&model_, signal, this, &RoadStripPetView::refresh);
    connect(&interaction_, &FloatingInteraction::changed, this, &RoadStripPetView::refresh);
    if (sources_.weather != nullptr)
        connect(sources_.weather, &PetWeather::petWeatherChanged, this, &RoadStripPetView::refresh);
    refresh();
}

RoadStripPetView::~RoadStripPetView() {
    // The show ends with the pet; its last frame change must not reach a view half gone.
    disconnect(&interaction_, nullptr, this, nullptr);
    roadShow_.stop();
}

// The state, the catalog and the theme definition must all be there; the first two are
// dereferenced below. If one is missing the pet counts as on foot.
bool RoadStripPetView::riding() const {
    if (!model_.state() || !model_.catalog() || !environmentOf(this).theme.definition)
        return false;
    return std::holds_alternative<FloatingScene::Riding>(
        floatingScene(*model_.state(), *model_.catalog(), model_.now()).place);
}

// The box is compared as well as the band, since a walking pet moves over an unchanged band and
// needs another cut of it.
void RoadStripPetView::setGround(const RoadStripBand& band, const QRectF& box, QImage layer) {
    if (ground_ == band && box_ == box)
        return;
    ground_ = band;
    groundLayer_ = std::move(layer);
    box_ = box;
    update();
}

// Gathers what the sprite shows from the model, the interaction and the weather. It stores
// nightcap_ and riding_ before calling placeSprite, which reads both, and paintEvent reads
// nightcap_ later.
void RoadStripPetView::refresh() {
    const std::optional<JourneyState>& journey = model_.state();
    sprite_->setVisible(journey.has_value());
    if (!journey) {
        update();
        return;
    }
    // The show is brought up to date first, so the frame read next belongs to the current state.
    roadShow_.follow(sceneVisible_);
    const std::optional<RoadShowFrame> frame = roadShow_.frame(sources_.roadShowPreview);
    nightcap_ = wearsNightcap(model_);
    riding_ = riding();
    const bool cap = nightcap_;
    const bool reduce = DisplaySleepMonitor::shared().reducesMotion();
    // A pet that rides, wears its nightcap or has motion reduced stands still even while the
    // journey travels.
    const bool moving = !cap && !riding_ && !reduce && travelling(model_);
    // The sprite takes a whole-number scale of at least 1: a pixel of 3 gives 3, and 0.4 would
    // round to 0 and is raised to 1.
    sprite_->setInput({.pet = journey->pet,
                       .scale = std::max(1, static_cast<int>(std::lround(pixel_))),
                       .form = petForm(model_),
                       .identity = petIdentity(model_),
                       .moving = moving,
                       .nightcap = false,  // the still pet in its nightcap stands in, below
                       .wearing = WardrobeFlows(model_).wardrobeWearing(),
                       .lively = !model_.clockStandsStill(),
                       .facingLeft = interaction_.facingLeft(),
                       .cue = interaction_.cue(),
                       .raincoat = sources_.weather != nullptr && sources_.weather->wearsRaincoat(),
                       .roadShow = frame});
    sprite_->setVisible(!cap);
    placeSprite();
    setAccessibleName(QString::fromStdString(model_.petName()));
    update();
}

void RoadStripPetView::placeSprite() {
    const QSize full = size();
    const double p = pixel_;
    // The jump gives way to the nightcap, to a running road show and to reduced motion.
    const bool jump = model_.floatingJump() && !nightcap_ && !interaction_.roadShowFrame() &&
                      !DisplaySleepMonitor::shared().reducesMotion();
    // The lift is one strip pixel, so at 3 points per pixel the sprite moves up 3 points.
    const int lift = jump ? static_cast<int>(std::lround(p)) : 0;
    // Whole-number division rounds down: a 60 by 63 view puts the sprite at 15, 7 with a size of
    // 30 by 31, before any lift.
    if (riding_) {
        // Half size inside the vehicle, about a point half across and a quarter down.
        sprite_->setGeometry(full.width() / 4, full.height() / 8 - lift, full.width() / 2, full.height() / 2);
    } else {
        sprite_->setGeometry(0, -lift, full.width(), full.height());
    }
}

void RoadStripPetView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the sprite, so it has to be placed again by hand whenever the view changes
    // size.
    placeSprite();
}

void RoadStripPetView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (ground_) {
        painter.save();
        // Shifts the band so that the part behind the pet lands in this view. With the box at 120,
        // 18 in the band, that point is drawn at 0, 0 here.
        painter.translate(-box_.topLeft());
        ground_->paint(painter, 0, groundLayer_);
        painter.restore();
    }
    // From here on only the nightcap picture is drawn; in other cases the child sprite shows the
    // pet.
    if (!nightcap_ || !model_.state())
        return;
    const ViewEnvironment& environment = environmentOf(this);
    if (!environment.pets)
        return;
    const QImage still =
        Sprites::image({.pet = model_.state()->pet,
                        .form = petForm(model_),
                        .identity = petIdentity(model_),
                        .nightcap = true,
                        .wearing = WardrobeFlows(model_).wardrobeWearing(),
                        .raincoat = sources_.weather != nullptr && sources_.weather->wearsRaincoat(),
                        .scheme = environment.theme.scheme},
                       *environment.pets);
    if (still.isNull())
        return;
    // Centred across and aligned to the top: an image 16 pixels wide at 3 points each is 48 wide
    // and starts 6 points in on a 60-point view.
    const QSizeF shown(still.width() * pixel_, still.height() * pixel_);
    painter.drawImage(QRectF(QPointF((width() - shown.width()) / 2, 0), shown), still);
}

// MARK: - Speech

RoadStripSpeechView::RoadStripSpeechView(Input input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoadStripSpeechView::setInput(Input input) {
    if (input == input_)
        return;
    input_ = std::move(input);
    update();
}

// Adds up the same pieces in the same order as paintEvent, so the two must change together. At a
// width of 200 the text wraps at 184 and a tag at 172, after its side padding and 1-point
// outlines. A tag whose text is 14 high adds 24: 4 of padding, 2 of outline and 4 of spacing.
double RoadStripSpeechView::fittingHeight() const {
    const double inner = input_.width - 2 * bubblePadding;
    double height = 2 * bubblePadding;
    const QFont font = PixelFont::font(12);
    for (const std::string& tag : input_.line.sponsorTags)
        height += layOut(nullptr, QString::fromStdString(tag), font, {}, inner - 2 * tagPaddingX - 2, 0) +
                  2 * tagPaddingY + 2 + tagSpacing;
    height += layOut(nullptr, QString::fromStdString(input_.line.text), font, {}, inner, 2);
    // Rounded up, so a widget of whole points does not cut off the last line.
    return std::ceil(height + tailHeight);
}

void RoadStripSpeechView::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    const QColor border = ThemeColors::color(theme, ThemeToken::border);
    const double w = input_.width;
    const double top = input_.pointsUp ? tailHeight : 0;
    // The bubble takes the widget's height less the tail, whichever side the tail is on; its width
    // comes from the input, not from the widget.
    const QRectF bubble(0, top, w, height() - tailHeight);
    painter.fillRect(bubble, ThemeColors::background(theme));
    PixelBorder::paint(painter, bubble.toRect(), theme, border, static_cast<int>(bubbleBorder));
    painter.setPen(ThemeColors::color(theme, ThemeToken::text));
    const double inner = w - 2 * bubblePadding;
    double y = top + bubblePadding;
    const QFont font = PixelFont::font(12);
    for (const std::string& tag : input_.line.sponsorTags) {
        const QString text = QString::fromStdString(tag);
        // A short tag gets a frame as narrow as its text, and a long one is held to the inner
        // width and wraps.
        const double textWidth = std::min(inner - 2 * tagPaddingX - 2,
                                          QFontMetricsF(font).horizontalAdvance(PixelFont::drawnText(text)));
        // The extra point leaves room for rounding, so text that just fits is not broken onto a
        // second line. The drawing call below must use the same width.
        const double textHeight = layOut(nullptr, text, font, {}, textWidth + 1, 0);
        const QRectF frame(bubblePadding, y, textWidth + 2 * tagPaddingX + 2,
                           textHeight + 2 * tagPaddingY + 2);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 1), border);
        painter.fillRect(QRectF(frame.left(), frame.bottom() - 1, frame.width(), 1), border);
        painter.fillRect(QRectF(frame.left(), frame.top(), 1, frame.height()), border);
        // For a QRectF, right() is left plus width, so one point less puts this edge just inside
        // the frame.
        painter.fillRect(QRectF(frame.right() - 1, frame.top(), 1, frame.height()), border);
        // Brings back the text pen, without which the tag's text would not be drawn.
        painter.restore();
        layOut(&painter, text, font, QPointF(frame.left() + 1 + tagPaddingX, frame.top() + 1 + tagPaddingY),
               textWidth + 1, 0);
        y += frame.height() + tagSpacing;
    }
    layOut(&painter, QString::fromStdString(input_.line.text), font, QPointF(bubblePadding, y), inner, 2);
    // The tail: bars 10, 6 and 2 points wide, 2 points tall, the widest against the bubble.
    const double tailTop = input_.pointsUp ? 0 : height() - tailHeight;
    // Keeps the tail's middle 8 points from either side: at a width of 200, 3 becomes 8 and 250
    // becomes 192. The inner maximum keeps the upper bound from falling below the lower one in a
    // bubble narrower than 16, which std::clamp does not allow.
    const double x = std::clamp(input_.tailX, 8.0, std::max(8.0, w - 8));
    for (int bar = 0; bar < 3; ++bar) {
        const double barWidth = 10 - 4 * bar;
        // Bar 0 touches the bubble in both directions; later bars climb away from it when the tail
        // points up and go down when it points down.
        const double barY = input_.pointsUp ? tailTop + tailHeight - 2 * (bar + 1) : tailTop + 2 * bar;
        painter.fillRect(QRectF(x - barWidth / 2, barY, barWidth, 2), border);
    }
}

}  // namespace roam::app
