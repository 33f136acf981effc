// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/PetMomentView.hpp"

#include <algorithm>
#include <chrono>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace roam::app {

namespace {

using namespace std::chrono_literals;

// An identity card shows the old outfit for 900 ms, then hops for 160 ms, so the new outfit is on
// 1060 ms after the dressing starts. hopHeight is both the lift and the empty strip kept above the
// resting frame, so the two cannot drift apart.
constexpr int portraitScale = 8;
constexpr int portraitPadding = 16;
constexpr int hopHeight = 12;
constexpr auto dressingWait = 900ms;
constexpr auto hopTime = 160ms;

// A text without a usable translation becomes an empty string, so a gap in the catalog leaves a
// blank label and the rest of the card still builds.
std::string localized(const LocalizedText& texts, const L10n& l10n) {
    return LetterComposer::localized(texts, l10n).value_or("");
}

// The body: prose in the platform's font at 15 points with 6 points between lines, centred, wrapping,
// at most 440 points wide; read out as it reads.
class BodyText final : public QWidget {
  public:
    // The height-for-width flag makes the layout ask heightForWidth() for the real column width.
    // Without it the layout would go by sizeHint(), and text wrapped in a narrower column would be
    // cut off at the bottom.
    explicit BodyText(std::string text) : text_(QString::fromStdString(std::move(text))) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setFont(PixelFont::font());
        setAccessibleName(text_);
    }
    bool hasHeightForWidth() const override { return true; }
    // Measuring runs the same layOut() as painting, just without a painter, so the height promised
    // to the layout is the height the drawn lines take at that width.
    int heightForWidth(int width) const override { return layOut(width, nullptr); }
    QSize sizeHint() const override { return {maximumColumn, layOut(maximumColumn, nullptr)}; }
    QSize minimumSizeHint() const override { return {120, layOut(120, nullptr)}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(ThemeColors::color(environmentOf(this).theme, ThemeToken::text));
        layOut(width(), &painter);
    }

  private:
    static constexpr int maximumColumn = 440;
    static constexpr int leading = 6;

    // Lays the text out in a column of at most 440 points centred in `width`, drawing it when given a
    // painter; the height it takes.
    int layOut(int width, QPainter* painter) const {
        // The lower bound of 1 keeps a widget that has no width yet from giving the layout a zero
        // or negative column. A width of 500 gives a column of 440, drawn (500 - 440) / 2 = 30
        // points from the left.
        const int column = std::clamp(width, 1, maximumColumn);
        QTextLayout layout(PixelFont::drawnText(text_), font());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        const double below = WrappedText::placeLines(layout, column, {0, 0}, leading);
        if (painter)
            layout.draw(painter, QPointF((width - column) / 2, 0));
        // The gap counted under the last line is taken off, and the rest is rounded up so that a
        // fraction of a point does not clip the text. A layout with no lines is 0 tall, without
        // the subtraction.
        return layout.lineCount() == 0 ? 0 : static_cast<int>(std::ceil(below - leading));
    }

    QString text_;
};

}  // namespace

// The framed portrait: the pet at 8 points a pixel on paper inside a 2-point paper border, which rises
// by the hop's height while the pet hops. The room for the hop is kept above the frame.
class PetMomentView::Portrait final : public QWidget {
  public:
    Portrait() { art_ = new PixelArtView({.frames = {}, .scale = portraitScale, .interval = 750ms}, this); }
    // Hides QWidget::show() for callers that hold a Portrait: this one swaps the picture and sizes
    // the box to it. For art of 128 × 128 points the frame is 160 × 160 and the widget 160 × 172,
    // the extra 12 being the room for the hop.
    void show(const QImage& image) {
        art_->setFrames({image});
        const QSize box = art_->sizeHint() + QSize(2 * portraitPadding, 2 * portraitPadding);
        setFixedSize(box + QSize(0, hopHeight));
        place();
    }
    // The widget's size stays fixed during a hop; the frame and the art move inside it, so the
    // rest of the card does not shift. The art is a child that moves by itself, while the frame is
    // painted here and needs the update().
    void setLifted(bool lifted) {
        lifted_ = lifted;
        place();
        update();
    }
    QImage image() const { return art_->currentImage(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const AppTheme& theme = environmentOf(this).theme;
        const QRect box = frame();
        painter.fillRect(box, ThemeColors::color(theme, ThemeToken::paper));
        PixelBorder::paint(painter, box, theme, ThemeColors::color(theme, ThemeToken::paperBorder), 2);
    }

  private:
    // At rest the frame starts 12 points down, lifted it starts at 0; its height is the same in
    // both.
    QRect frame() const { return {0, lifted_ ? 0 : hopHeight, width(), height() - hopHeight}; }
    void place() { art_->move(frame().topLeft() + QPoint(portraitPadding, portraitPadding)); }

    PixelArtView* art_;
    bool lifted_ = false;
};

// The trailing stretch takes the spare height, and build() inserts the content at index 0, above
// it. A null model is accepted and leaves the card empty. Model changes rebuild the card while it
// is visible.
PetMomentView::PetMomentView(AppModel* model, PetMoment moment, Options options, QWidget* parent)
    : QWidget(parent), model_(model), moment_(std::move(moment)), options_(options) {
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->addStretch(1);
    if (model_)
        for (auto signal : {&AppModel::stateChanged, &AppModel::catalogChanged})
            connect(model_, signal, this, [this] {
                if (isVisible())
                    build();
            });
}

PetMomentView::~PetMomentView() = default;

QImage PetMomentView::portrait() const {
    return portrait_ ? portrait_->image() : QImage();
}

QString PetMomentView::portraitLabel() const {
    return portrait_ ? portrait_->accessibleName() : QString();
}

// Acts on the moment the model shows at the time of the call, which need not be the one a given
// card was made for. It is copied out first and acknowledged before the pin goes; with the pin
// cleared first, the same moment could still be pending and come straight back.
void PetMomentView::dismiss(AppModel& model) {
    const std::optional<PetMoment> shown = petMoment(model);
    if (!shown)
        return;
    acknowledge(model, *shown);
    // Clearing the pin lets the next pending moment (or none) take the card's place.
    model.setDisplayedPetMoment(std::nullopt);
}

// A card without content tries to build again each time it is shown. Pinning and acknowledging
// happen at the first show alone, so hiding and showing the card again does not repeat them.
void PetMomentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!content_)
        build();
    if (!appeared_) {
        appeared_ = true;
        appear();
    }
}

void PetMomentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && isVisible())
        build();
}

// Nothing is pinned or recorded for a model that saves in memory, nor when the model has meanwhile
// moved on to another moment: a stale card must not mark itself as the displayed one.
void PetMomentView::appear() {
    if (!model_ || model_->savesInMemory())
        return;
    // Pinned first, so the card stays while the moment is no longer pending.
    if (petMoment(*model_) == std::optional<PetMoment>(moment_)) {
        model_->setDisplayedPetMoment(moment_);
        acknowledge(*model_, moment_);
    }
}

void PetMomentView::paintEvent(QPaintEvent*) {
    if (!content_)
        return;
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    // The card is as tall as what it shows; whatever room the host leaves below stays clear.
    const QRect card = content_->geometry();
    painter.fillRect(card, ThemeColors::color(theme, ThemeToken::surfaceRaised));
    PixelBorder::paint(painter, card, theme, ThemeColors::color(theme, ThemeToken::border), 2);
}

// Replaces the whole content instead of editing it, so it can run at any time, even in the middle
// of the dressing: dressed_ and hopping_ live on the card and the new portrait takes them up.
void PetMomentView::build() {
    if (content_) {
        // The old content is hidden at once but deleted later, because a rebuild can be set off by
        // a click on one of its own buttons, which must outlive its clicked signal.
        content_->hide();
        outer_->removeWidget(content_);
        content_->deleteLater();
    }
    // These pointed into the content that is going away. They are cleared before the early return
    // below, so a dressing step that fires on an empty card finds no portrait and does nothing.
    content_ = nullptr;
    column_ = nullptr;
    portrait_ = nullptr;
    skip_ = nullptr;
    continue_ = nullptr;
    texts_.clear();
    if (!model_ || !model_->catalog() || !model_->state()) {
        update();
        return;
    }
    const L10n l10n = environmentOf(this).l10n();
    const CityCatalog& catalog = *model_->catalog();

    // Has no parent until insertWidget() below hands it to the card, which then owns it along with
    // the labels, portrait and buttons placed in its column.
    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(28, 28, 28, 28);
    column_->setSpacing(20);
    texts_.push_back(model_->petName());
    column_->addWidget(
        new PixelLabel(PixelLabel::text(model_->petName()), {.points = 24, .alignment = Qt::AlignCenter}), 0,
        Qt::AlignHCenter);

    // The portrait is added before the catalog is asked for the card's words, so a stage or
    // identity without a card still shows the name, the portrait and the buttons.
    if (const Stage* stage = moment_.growthStage()) {
        const std::string stageName = l10n(L10nKeys::stageKey(*stage));
        portrait_ = portraitBox(stageName);
        updatePortrait();
        if (const PetMomentContent::Card* card = catalog.petMoments().card(*stage))
            text(card->title, card->body, stageName);
    } else if (const IdentitySettlement* settlement = moment_.identitySettlement()) {
        const std::string name = localized(settlement->names, l10n);
        portrait_ = portraitBox(name);
        updatePortrait();
        if (const PetMomentContent::IdentityCard* card = catalog.petMoments().card(settlement->identity)) {
            // The caption is the new name alone unless the previous identity is set, its stored
            // text is a known identity, the catalog has an entry for it and that entry has a
            // localized name. Then it reads from old to new, as in "A → B".
            std::string caption = name;
            const std::optional<TravellerIdentity> previous =
                settlement->previousIdentity ? enumFromText<TravellerIdentity>(*settlement->previousIdentity)
                                             : std::nullopt;
            if (previous)
                if (const IdentityContent::Entry* entry = catalog.identities().entry(*previous))
                    if (const std::optional<std::string> before =
                            LetterComposer::localized(entry->name, l10n))
                        caption = *before + " \u2192 " + name;
            text(card->title, card->body, caption);
        }
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    skip_ = new HomeButton({.text = ThemeToken::text});
    skip_->setObjectName("moment.skip");
    skip_->setLabel(l10n("moment.skip"));
    continue_ = new HomeButton({.text = ThemeToken::actionText,
                                .fill = ThemeToken::actionFill,
                                .border = ThemeToken::border,
                                .padding = 12,
                                .stretches = true});
    continue_->setObjectName("moment.continue");
    continue_->setLabel(l10n("moment.continue"));
    // Both buttons do the same. Dismissing changes the model, which may rebuild or remove this
    // card before the call returns, so nothing of the card is touched after it.
    for (HomeButton* button : {skip_, continue_})
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (model_)
                dismiss(*model_);
        });
    buttons->addWidget(skip_, 0, Qt::AlignVCenter);
    buttons->addWidget(continue_, 1, Qt::AlignVCenter);
    column_->addLayout(buttons);
    outer_->insertWidget(0, content_);
    update();
    // Runs on each build, after the portrait exists; dress() itself ignores the call when the
    // dressing is over or under way.
    if (moment_.identitySettlement())
        dress();
}

PetMomentView::Portrait* PetMomentView::portraitBox(const std::string& label) {
    auto* box = new Portrait;
    box->setAccessibleName(QString::fromStdString(label));
    column_->addWidget(box, 0, Qt::AlignHCenter);
    return box;
}

// Works out the picture from the model and the two dressing flags each time, so builds and timer
// steps share one path. Callers set dressed_ and hopping_ first and then call this.
void PetMomentView::updatePortrait() {
    if (!portrait_ || !model_ || !model_->catalog() || !model_->state())
        return;
    const JourneyState& journey = *model_->state();
    Sprites::CacheKey key{.pet = journey.pet, .frame = PetFrame::rest};
    if (const Stage* stage = moment_.growthStage()) {
        // Growth is only celebrated for the juvenile and the teen.
        key.form = *stage == Stage::juvenile ? PetForm::juvenile : PetForm::teen;
    } else if (const IdentitySettlement* settlement = moment_.identitySettlement()) {
        key.form = PetForm::teen;
        // The old outfit (or none) until the dressing swaps it.
        key.identity = dressed_ ? std::optional(settlement->identity)
                       : settlement->previousIdentity
                           ? enumFromText<TravellerIdentity>(*settlement->previousIdentity)
                           : std::nullopt;
        // Set on each update, so a portrait rebuilt in mid-hop starts out lifted.
        portrait_->setLifted(hopping_);
    }
    portrait_->show(Sprites::image(key, model_->catalog()->pets()));
}

void PetMomentView::text(const LocalizedText& title, const LocalizedText& body, const std::string& caption) {
    const L10n l10n = environmentOf(this).l10n();
    const std::string heading = localized(title, l10n);
    const std::string words = localized(body, l10n);
    // Kept in the order the labels are added below; build() has already put the pet's name in
    // front.
    texts_.insert(texts_.end(), {heading, caption, words});
    column_->addWidget(new PixelLabel(PixelLabel::text(heading),
                                      {.points = 24, .wraps = true, .alignment = Qt::AlignHCenter}));
    column_->addWidget(new PixelLabel(PixelLabel::text(caption),
                                      {.token = ThemeToken::companionText, .alignment = Qt::AlignCenter}),
                       0, Qt::AlignHCenter);
    column_->addWidget(new BodyText(words));
}

// Takes an identity portrait from the old outfit to the new one, once per card. The guard keeps a
// rebuild from starting the wait again.
void PetMomentView::dress() {
    if (dressed_ || (dressing_ && dressing_->isActive()))
        return;
    // With reduced motion or a clock that stands still there is no timer at all: the new outfit is
    // put on within this call.
    if (DisplaySleepMonitor::shared().reducesMotion() || !model_ || model_->clockStandsStill()) {
        dressed_ = true;
        updatePortrait();
        return;
    }
    ViewTimers& timers = options_.timers ? *options_.timers : ViewTimers::qt();
    dressing_ = timers.make();
    // Owned by the card, so a card that goes away mid-hop takes its steps with it.
    dressing_->start({.interval = dressingWait}, [this] {
        hopping_ = true;
        updatePortrait();
        // The same timer is started again from inside its first step. During the hop the pet still
        // wears the old outfit; this second step changes the outfit and lowers the frame in one
        // update.
        dressing_->start({.interval = hopTime}, [this] {
            dressed_ = true;
            hopping_ = false;
            updatePortrait();
        });
    });
}

}  // namespace roam::app
