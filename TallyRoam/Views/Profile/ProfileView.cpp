// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Profile/ProfileView.hpp"

#include "TallyRoam/Views/Profile/IdentityDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Road/Habit.hpp"
#include "RoamCore/Rules/Care/RoomDecor.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Wardrobe/WardrobeFlows.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Views/Moments/PetFormsPage.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/BondHearts.hpp"
#include "TallyRoam/Views/Profile/ProfileDisplay.hpp"
#include "TallyRoam/Views/Profile/ProfileWardrobeView.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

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
        painter.fillRect(QRect(0, 0, ProfileView::meterWidth(width(), score_), height()),
                         colour(this, ThemeToken::companionFill));
    }

  private:
    std::int64_t score_;
};

// One growth stage of the strip: its name over its threshold, the current one filled.
class StageCell final : public QWidget {
  public:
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
        PixelBorder::paint(painter, rect(), environmentOf(this).theme,
                           colour(this, current_ ? ThemeToken::companionFill : ThemeToken::controlOff), 2);
    }

  private:
    bool current_;
};

bool delivered(const AppModel& model, std::int64_t id) {
    if (!model.state())
        return false;
    return std::ranges::any_of(model.state()->letters, [&](const Letter& letter) {
        return letter.id == id && letter.deliverAt <= model.now();
    });
}

}  // namespace

std::optional<IdentityLine> IdentityLine::of(const AppModel& model, const L10n& l10n) {
    const std::optional<TravellerIdentity> identity = petIdentity(model);
    if (!identity || !model.state() || !model.care() || !model.catalog())
        return std::nullopt;
    // The name, its reason and the announcing letter as the main window's identity display gives them.
    const std::optional<IdentityDisplay> display =
        identityDisplay(*model.state(), *model.care(), *model.catalog(), model.now(), l10n);
    if (!display)
        return std::nullopt;
    return IdentityLine{
        .identity = *identity, .name = display->name, .basis = display->basis, .letterId = display->letterId};
}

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

int ProfileView::meterWidth(int track, std::int64_t score) {
    const std::int64_t clamped = std::clamp<std::int64_t>(score, 0, 100);
    return static_cast<int>(std::floor(static_cast<double>(track) * static_cast<double>(clamped) / 100.0));
}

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
    if (!petFormsWindow_) {
        // A window of its own that goes with the profile.
        auto* window = new LocalizedRoot(model_, new PetFormsPage(model_), this);
        window->setWindowFlags(Qt::Window);
        window->setWindowTitle(QString::fromStdString(environmentOf(this).l10n()("profile.petForms")));
        window->resize(1000, 760);
        petFormsWindow_ = window;
    }
    petFormsWindow_->show();
    petFormsWindow_->raise();
    petFormsWindow_->activateWindow();
}

void ProfileView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ProfileView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

std::string ProfileView::signature(const L10n& l10n) const {
    const JourneyState& journey = *model_->state();
    const CareState& care = *model_->care();
    const ProfileDisplay profile(journey, care, l10n);
    const BondFlows bond(*model_, [m = model_] { return m->now(); });
    const BondState state = bond.bondState();
    std::string text = std::string(rawValue(l10n.language())) + "|" + model_->petName() + "|" +
                       std::to_string(profile.days) + "|" + std::to_string(profile.cityCount) + "|" +
                       profile.kilometers + "|" + journey.homeCityId + "|" + std::to_string(state.hearts()) +
                       "|" + std::to_string(state.nextHeartProgress().value_or(-1)) + "|" +
                       (bond.bondIsFullToday() ? "full" : "open") + "|" +
                       std::to_string(care.habits.talkative) + "|" + std::to_string(care.habits.observant) +
                       "|";
    for (const ProfileDisplay::Learned& line : profile.learned)
        text += std::to_string(line.id) + (delivered(*model_, line.id) ? "d" : "w") + ",";
    if (const std::optional<IdentityLine> identity = IdentityLine::of(*model_, l10n))
        text += identity->name + "|" + std::to_string(identity->letterId.value_or(-1));
    return text;
}

void ProfileView::refresh() {
    // Drawn for the window it is shown in: a page made before (in the default language, say) would
    // only be made again on the first show, taking every button of the first one with it.
    if (!isVisible())
        return;
    const L10n l10n = environmentOf(this).l10n();
    const bool shown = model_ && model_->state() && model_->care() && model_->catalog();
    const std::string wanted = shown ? signature(l10n) : std::string();
    if (wanted != shownSignature_ || (shown != (page_ != nullptr))) {
        shownSignature_ = wanted;
        // The page may be rebuilt from inside one of its own buttons' clicks: it goes once that is over.
        if (page_) {
            page_->hide();
            outer_->removeWidget(page_);
            page_->deleteLater();
        }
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
        if (shown)
            build(l10n);
    }
    if (pet_)
        pet_->setInput({.pet = model_->state()->pet,
                        .scale = 4,
                        .form = petForm(*model_),
                        .identity = petIdentity(*model_),
                        .nightcap = nightcapNote(*model_).has_value(),
                        .wearing = WardrobeFlows(*model_).wardrobeWearing()});
}

void ProfileView::build(const L10n& l10n) {
    AppModel& model = *model_;
    const JourneyState& journey = *model.state();
    const CareState& care = *model.care();
    const CityCatalog& catalog = *model.catalog();
    const ProfileDisplay profile(journey, care, l10n);
    const BondFlows bond(model, [m = model_] { return m->now(); });
    const BondState bondState = bond.bondState();
    const auto label = [this](std::string text, PixelLabel::Style style = {}) {
        texts_.push_back(text);
        return new PixelLabel(PixelLabel::text(std::move(text)), style);
    };
    const auto muted = [&label](std::string text) {
        return label(std::move(text), {.token = ThemeToken::textMuted, .wraps = true});
    };

    page_ = new QWidget;
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    back_ = new HomeButton({.text = ThemeToken::text});
    back_->setLabel(l10n("profile.back"));
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (model_)
            model_->navigate(MainTab::home);
    });
    column->addWidget(back_, 0, Qt::AlignLeft);

    // The pet card and the learned card side by side.
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    auto* petCard = new HomeCard;
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    pet_ = new SpriteView;
    head->addWidget(pet_, 0, Qt::AlignTop);
    auto* who = new QVBoxLayout;
    who->setSpacing(10);
    who->addWidget(label(model.petName(), {.points = 24}));
    who->addWidget(
        muted(l10n("profile.summary", l10n(L10nKeys::stageKey(profile.stage)),
                   l10n.counted("days", profile.days), l10n.cityName(catalog.city(journey.homeCityId)))));
    who->addWidget(label(l10n("profile.travel", profile.cityCount, profile.kilometers),
                         {.token = ThemeToken::mileageText, .wraps = true}));
    who->addStretch(1);
    head->addLayout(who, 1);
    petCard->column()->addLayout(head);
    petCard->column()->addSpacing(4);
    petCard->add(new Divider);
    petCard->column()->addSpacing(4);
    petCard->add(label(l10n("profile.bond")));
    auto* hearts = new BondHeartsView({.hearts = bondState.hearts(),
                                       .progress = bondState.nextHeartProgress(),
                                       .count = 10,
                                       .pixel = 3,
                                       .spacing = 4});
    hearts->setAccessibleName(QString::fromStdString(l10n("profile.bond")));
    hearts->setAccessibleDescription(
        QString::fromStdString(l10n("profile.bondHearts", static_cast<std::int64_t>(bondState.hearts()))));
    petCard->add(hearts);
    petCard->add(muted(l10n(bond.bondIsFullToday() ? "profile.bondFullToday" : "profile.bondHint")));
    petCard->column()->addSpacing(4);
    petCard->add(new Divider);
    petCard->column()->addSpacing(4);
    petCard->add(label(l10n("profile.habits")));
    for (Habit habit : {Habit::talkative, Habit::observant}) {
        const std::string name = habit == Habit::talkative ? "talkative" : "observant";
        const std::string description =
            l10n("habit." + name + "." + std::to_string(static_cast<std::int64_t>(band(habit, care.habits))));
        auto* block = new QVBoxLayout;
        block->setSpacing(8);
        block->addWidget(label(l10n("habit." + name)));
        block->addWidget(muted(description));
        auto* meter =
            new HabitMeter(habit == Habit::talkative ? care.habits.talkative : care.habits.observant);
        meter->setAccessibleName(QString::fromStdString(description));
        block->addWidget(meter);
        petCard->column()->addLayout(block);
    }
    cards->addWidget(petCard, 1, Qt::AlignTop);

    auto* learnedCard = new HomeCard;
    learnedCard->add(label(l10n("profile.learned")));
    if (profile.learned.empty())
        learnedCard->add(muted(l10n("profile.stillLearning")));
    for (const ProfileDisplay::Learned& line : profile.learned) {
        auto* button = new HomeButton({.text = ThemeToken::text});
        button->setLabel("\u00B7 " + line.text);
        button->setObjectName(QString::number(line.id));
        button->setEnabled(delivered(model, line.id));
        const std::int64_t id = line.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (model_)
                openCollectionLetter(*model_, id);
        });
        learned_.push_back(button);
        learnedCard->add(button);
        for (const std::string& tag : line.sponsorTags)
            learnedCard->add(label(tag, {.token = ThemeToken::textMuted, .points = 12}));
    }
    learnedCard->column()->addSpacing(12);
    learnedCard->add(label(l10n("profile.next")));
    learnedCard->add(muted(profile.next));
    learnedCard->column()->addStretch(1);
    cards->addWidget(learnedCard, 1, Qt::AlignTop);
    column->addLayout(cards);

    wardrobe_ = new ProfileWardrobeView(model_, journey.pet);
    column->addWidget(wardrobe_);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);
    for (const auto& [stage, days] : CareRules::stageThresholds) {
        const bool current = stage == profile.stage;
        if (current)
            highlighted_ = stage;
        const std::string name = l10n(L10nKeys::stageKey(stage));
        const std::string count = l10n.counted("days", days);
        stageTexts_.push_back(name + " " + count);
        strip->addWidget(new StageCell(name, count, current), 1, Qt::AlignTop);
    }
    column->addLayout(strip);

    if (!RoomDecor::isUnlocked(care))
        column->addWidget(muted(l10n("profile.arrangementUnlock")));

    petForms_ = new HomeButton({.text = ThemeToken::text, .border = ThemeToken::border, .padding = 8});
    petForms_->setObjectName("profile.petForms");
    petForms_->setLabel(l10n("profile.petForms"));
    connect(petForms_, &QAbstractButton::clicked, this, &ProfileView::openPetForms);
    column->addWidget(petForms_, 0, Qt::AlignLeft);

    auto* identityCard = new HomeCard;
    identityCard->add(label(l10n("profile.identity")));
    if (const std::optional<IdentityLine> identity = IdentityLine::of(model, l10n)) {
        identityCard->add(label(identity->name));
        identityCard->add(muted(identity->basis));
        if (identity->letterId) {
            openLetter_ = new HomeButton({.text = ThemeToken::text});
            openLetter_->setLabel(l10n("identity.openLetter"));
            const std::int64_t id = *identity->letterId;
            connect(openLetter_, &QAbstractButton::clicked, this, [this, id] {
                if (model_)
                    openCollectionLetter(*model_, id);
            });
            identityCard->add(openLetter_);
        }
    } else {
        identityCard->add(muted(l10n("profile.identityHint")));
    }
    column->addWidget(identityCard);
    column->addStretch(1);
    outer_->addWidget(page_);
}

}  // namespace roam::app
