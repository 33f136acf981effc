// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Profile/ProfileView.hpp"

#include <algorithm>
#include <cmath>

#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Views/Moments/PetFormsPage.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/BondHearts.hpp"
#include "TallyRoam/Views/Profile/ProfileWardrobeView.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// The theme is looked up again at each call, so a widget that asks from its paintEvent takes on a
// new theme at its next repaint, with no colour of its own to update.
QColor colour(const QWidget* view, ThemeToken token) {
    return ThemeColors::color(environmentOf(view).theme, token);
}

// A 2-point rule between the parts of a card.
class Divider final : public QWidget {
  public:
    Divider() { setFixedHeight(2); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colour(this, ThemeToken::controlOff));
    }
};

// How far a habit has grown: a track with a bar from the leading edge.
class HabitMeter final : public QWidget {
  public:
    explicit HabitMeter(std::int64_t score) : score_(score) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colour(this, ThemeToken::controlOff));
        // The bar is painted over the full track, so a score of 0 leaves just the track and 100
        // covers it.
        painter.fillRect(QRect(0, 0, ProfileView::meterWidth(width(), score_), height()),
                         colour(this, ThemeToken::companionFill));
    }

  private:
    std::int64_t score_;
};

// One growth stage of the strip: its name over its threshold, the current one filled.
class StageCell final : public QWidget {
  public:
    // The ink is fixed here while the fill is chosen in paintEvent. Both follow `current`, so
    // companionOnFill text lands only on a companionFill ground; change the two together.
    StageCell(std::string name, std::string days, bool current) : current_(current) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 14, 4, 14);
        column->setSpacing(8);
        const ThemeToken ink = current ? ThemeToken::companionOnFill : ThemeToken::textMuted;
        for (std::string* text : {&name, &days})
            column->addWidget(
                new PixelLabel(PixelLabel::text(*text), {.token = ink, .alignment = Qt::AlignCenter}));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(),
                         colour(this, current_ ? ThemeToken::companionFill : ThemeToken::surfaceRaised));
        // The current cell's border has the same colour as its fill, so it reads as one solid
        // block, while the other cells show an outline.
        PixelBorder::paint(painter, rect(), environmentOf(this).theme,
                           colour(this, current_ ? ThemeToken::companionFill : ThemeToken::controlOff), 2);
    }

  private:
    bool current_;
};

// The same test as the one that sets `opens` on a learned line, but read from the model at the
// moment of the call. The two must agree, or an enabled button would do nothing when clicked.
// Without a journey no letter counts as delivered.
bool delivered(const AppModel& model, std::int64_t id) {
    if (!model.state())
        return false;
    return std::ranges::any_of(model.state()->letters, [&](const Letter& letter) {
        return letter.id == id && letter.deliverAt <= model.now();
    });
}

}  // namespace

// The layout has to exist before any refresh, because build adds the page to it. The refresh at
// the end returns early as the view is not visible yet; the first page comes from showEvent. A
// null model is accepted and leaves the page empty.
ProfileView::ProfileView(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    if (model_) {
        for (auto signal : {&AppModel::careChanged, &AppModel::stateChanged, &AppModel::catalogChanged,
                            &AppModel::nowChanged})
            connect(model_, signal, this, &ProfileView::refresh);
    }
    refresh();
}

// Scores outside 0 to 100 are clamped, so the bar never leaves its track, and fractions are
// rounded down: a track of 150 with a score of 33 gives 49.5 and so 49, and a score of 120 fills
// all 150.
int ProfileView::meterWidth(int track, std::int64_t score) {
    const std::int64_t clamped = std::clamp<std::int64_t>(score, 0, 100);
    return static_cast<int>(std::floor(static_cast<double>(track) * static_cast<double>(clamped) / 100.0));
}

// Returns false and leaves the model alone when the letter is unknown or not due. The identity
// card's button is never disabled by its letter's delivery, so this check is what stops it from
// leading to a letter that has not arrived.
bool ProfileView::openCollectionLetter(AppModel& model, std::int64_t id) {
    if (!delivered(model, id))
        return false;
    model.navigate(MainTab::mail);
    model.setSelectedLetterID(id);
    return true;
}

std::vector<std::string> ProfileView::texts() const {
    return texts_;
}

void ProfileView::openPetForms() {
    if (!model_)
        return;
    // One window is reused for as long as it lives. The QPointer turns null when the window is
    // destroyed, and the next call then makes a new one.
    if (!petFormsWindow_) {
        // A window of its own that goes with the profile.
        auto* window = new LocalizedRoot(model_, new PetFormsPage(model_), this);
        // With the profile as parent the widget would be drawn inside it; the window flag makes it
        // a top-level window while the parent still owns and deletes it.
        window->setWindowFlags(Qt::Window);
        window->setWindowTitle(QString::fromStdString(environmentOf(this).l10n()("profile.petForms")));
        window->resize(1000, 760);
        petFormsWindow_ = window;
    }
    petFormsWindow_->show();
    // show() does nothing for a window that is already open behind others, so it is also raised
    // and given the focus.
    petFormsWindow_->raise();
    petFormsWindow_->activateWindow();
}

// Changes that arrive while the view is hidden are skipped by refresh, so each show has to catch
// up with the model.
void ProfileView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ProfileView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// All four conditions guard the dereferences below. An empty result makes refresh take the page
// down and leave the view blank.
std::optional<ProfilePageDisplay> ProfileView::makeDisplay(const L10n& l10n) const {
    if (!model_ || !model_->state() || !model_->care() || !model_->catalog())
        return std::nullopt;
    const BondFlows bond(*model_, [m = model_] { return m->now(); });
    // The inputs hold references to the journey, the record, the catalogue and the localisation,
    // so they are used within this one call, while the display that comes back holds values of its
    // own.
    return ProfilePageDisplay::make({.journey = *model_->state(),
                                     .care = *model_->care(),
                                     .catalog = *model_->catalog(),
                                     .l10n = l10n,
                                     .now = model_->now(),
                                     .petName = model_->petName(),
                                     .bond = bond.bondState(),
                                     .bondFullToday = bond.bondIsFullToday(),
                                     .identity = IdentityLine::of(*model_, l10n)});
}

// Compares the wanted display with the one on screen and rebuilds the whole page only when they
// differ, because a rebuild replaces every button and makes pointers handed out earlier stale. The
// sprite is updated on each visible call, since its nightcap and clothes are not part of the
// display and would otherwise stay as they were.
void ProfileView::refresh() {
    // Drawn for the window it is shown in: a page made before (in the default language, say) would
    // only be made again on the first show, taking every button of the first one with it.
    if (!isVisible())
        return;
    std::optional<ProfilePageDisplay> wanted = makeDisplay(environmentOf(this).l10n());
    // The second test keeps page and display in step: a display without a page is built, and a
    // page without a display is removed. When neither exists there is nothing to do.
    if (wanted != shown_ || (wanted.has_value() != (page_ != nullptr))) {
        shown_ = std::move(wanted);
        // The page may be rebuilt from inside one of its own buttons' clicks: it goes once that is over.
        if (page_) {
            // deleteLater leaves the old page alive until control is back in the event loop, so it
            // is hidden and taken out of the layout now to make room for the new one.
            page_->hide();
            outer_->removeWidget(page_);
            page_->deleteLater();
        }
        // These all point into the old page, so they are cleared before building. Some may stay
        // null afterwards, such as openLetter_ when the identity has no letter, and the lists
        // would otherwise grow with each rebuild.
        page_ = nullptr;
        back_ = nullptr;
        openLetter_ = nullptr;
        petForms_ = nullptr;
        learned_.clear();
        pet_ = nullptr;
        wardrobe_ = nullptr;
        highlighted_.reset();
        stageTexts_.clear();
        texts_.clear();
        if (shown_)
            build(*shown_);
    }
    // pet_ is set only by build, which needs a display, and a display needs a journey;
    // model_->state() can therefore be dereferenced here.
    if (pet_)
        pet_->setInput({.pet = model_->state()->pet,
                        .scale = 4,
                        .form = petForm(*model_),
                        .identity = petIdentity(*model_),
                        .nightcap = nightcapNote(*model_).has_value(),
                        .wearing = WardrobeFlows(*model_).wardrobeWearing()});
}

// The text is copied into the list before it is moved into the label; the other order would list
// an emptied string. The list follows the order in which labels are made, so the cards have to be
// built from top to bottom. Button labels and the stage strip do not pass through here and are not
// listed.
PixelLabel* ProfileView::label(std::string text, PixelLabel::Style style) {
    texts_.push_back(text);
    return new PixelLabel(PixelLabel::text(std::move(text)), style);
}

PixelLabel* ProfileView::muted(std::string text) {
    return label(std::move(text), {.token = ThemeToken::textMuted, .wraps = true});
}

// Fills the members that refresh has just cleared. It must not run while an old page is still in
// place, as page_ would be overwritten and the old one left in the layout.
void ProfileView::build(const ProfilePageDisplay& display) {
    page_ = new QWidget;
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    back_ = new HomeButton({.text = ThemeToken::text});
    back_->setLabel(display.back);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (model_)
            model_->navigate(MainTab::home);
    });
    column->addWidget(back_, 0, Qt::AlignLeft);

    // The pet card and the learned card side by side.
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    // Equal stretch gives both cards half the width, and top alignment lets each keep its own
    // height. Their order here is also the order of their texts in texts().
    cards->addWidget(petCard(display), 1, Qt::AlignTop);
    cards->addWidget(learnedCard(display), 1, Qt::AlignTop);
    column->addLayout(cards);

    wardrobe_ = new ProfileWardrobeView(model_, display.pet);
    column->addWidget(wardrobe_);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);
    for (const ProfilePageDisplay::StageCell& cell : display.stages) {
        // highlighted_ stays empty when no cell is marked current.
        if (cell.current)
            highlighted_ = cell.stage;
        stageTexts_.push_back(cell.name + " " + cell.days);
        strip->addWidget(new StageCell(cell.name, cell.days, cell.current), 1, Qt::AlignTop);
    }
    column->addLayout(strip);

    if (display.arrangementUnlock)
        column->addWidget(muted(*display.arrangementUnlock));

    petForms_ = new HomeButton({.text = ThemeToken::text, .border = ThemeToken::border, .padding = 8});
    petForms_->setObjectName("profile.petForms");
    petForms_->setLabel(display.petForms);
    connect(petForms_, &QAbstractButton::clicked, this, &ProfileView::openPetForms);
    column->addWidget(petForms_, 0, Qt::AlignLeft);

    column->addWidget(identityCard(display));
    column->addStretch(1);
    outer_->addWidget(page_);
}

HomeCard* ProfileView::petCard(const ProfilePageDisplay& display) {
    auto* card = new HomeCard;
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    // The sprite has no input yet; refresh gives it one as soon as build returns.
    pet_ = new SpriteView;
    head->addWidget(pet_, 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(10);
    who->addWidget(label(display.name, {.points = 24}));
    who->addWidget(muted(display.summary));
    who->addWidget(label(display.travel, {.token = ThemeToken::mileageText, .wraps = true}));
    who->addStretch(1);
    head->addLayout(who, 1);
    card->column()->addLayout(head);
    card->column()->addSpacing(4);
    card->add(new Divider);
    card->column()->addSpacing(4);
    card->add(label(display.bond));
    auto* hearts = new BondHeartsView(
        {.hearts = display.hearts, .progress = display.heartProgress, .count = 10, .pixel = 3, .spacing = 4});
    hearts->setAccessibleName(QString::fromStdString(display.bond));
    hearts->setAccessibleDescription(QString::fromStdString(display.heartsDescription));
    card->add(hearts);
    card->add(muted(display.bondHint));
    card->column()->addSpacing(4);
    card->add(new Divider);
    card->column()->addSpacing(4);
    card->add(label(display.habitsTitle));
    for (const ProfilePageDisplay::Habit& habit : display.habits) {
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        block->addWidget(label(habit.name));
        block->addWidget(muted(habit.description));
        auto* meter = new HabitMeter(habit.score);
        // The meter is only painted, so without this name a screen reader would have nothing to
        // say for it.
        meter->setAccessibleName(QString::fromStdString(habit.description));
        block->addWidget(meter);
        card->column()->addLayout(block);
    }
    return card;
}

// The buttons go into learned_ in the order of display.learned, so an index means the same line in
// both. Each button carries its letter's id as object name.
HomeCard* ProfileView::learnedCard(const ProfilePageDisplay& display) {
    auto* card = new HomeCard;
    card->add(label(display.learnedTitle));
    if (display.stillLearning)
        card->add(muted(*display.stillLearning));
    for (const ProfilePageDisplay::Learned& line : display.learned) {
        auto* button = new HomeButton({.text = ThemeToken::text});
        button->setLabel(line.text);
        button->setObjectName(QString::number(line.id));
        button->setEnabled(line.opens);
        // The id is copied into the handler because `line` is a reference into the display, which
        // may be replaced while the button still exists.
        connect(button, &QAbstractButton::clicked, this, [this, id = line.id] {
            if (model_)
                openCollectionLetter(*model_, id);
        });
        learned_.push_back(button);
        card->add(button);
        for (const std::string& tag : line.sponsorTags)
            card->add(label(tag, {.token = ThemeToken::textMuted, .points = 12}));
    }
    card->column()->addSpacing(12);
    card->add(label(display.nextTitle));
    card->add(muted(display.next));
    card->column()->addStretch(1);
    return card;
}

HomeCard* ProfileView::identityCard(const ProfilePageDisplay& display) {
    auto* card = new HomeCard;
    card->add(label(display.identityTitle));
    if (const std::optional<IdentityLine>& identity = display.identity) {
        card->add(label(identity->name));
        card->add(muted(identity->basis));
        // An identity may come without a letter; then there is no button and openLetter_ stays
        // null.
        if (identity->letterId) {
            openLetter_ = new HomeButton({.text = ThemeToken::text});
            openLetter_->setLabel(display.openLetter);
            connect(openLetter_, &QAbstractButton::clicked, this, [this, id = *identity->letterId] {
                if (model_)
                    openCollectionLetter(*model_, id);
            });
            card->add(openLetter_);
        }
    }
    if (display.identityHint)
        card->add(muted(*display.identityHint));
    return card;
}

}  // namespace roam::app
