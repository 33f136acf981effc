
#include <algorithm>
#include <cmath>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Map/JourneyMapView.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/ClearLayout.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"

#include "TallyRoam/Views/Notch/NotchExpandedView.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace roam::app {

namespace {

QColor faded(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

QColor tokenColour(const QWidget* view, ThemeToken token, double alpha = 1) {
    return faded(ThemeColors::color(environmentOf(view).theme, token), alpha);
}

// A still pixel picture one point a pixel, optionally on a rounded plate.
class PixelPicture final : public QWidget {
  public:
    PixelPicture(QImage image, QWidget* parent = nullptr) : QWidget(parent), image_(std::move(image)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(image_.size());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintPixels(painter, image_, {0, 0});
    }

  private:
    QImage image_;
};

// The bond's heart: five by five pixels of two points, all lit.
class NotchHeart final : public QWidget {
  public:
    explicit NotchHeart(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(10, 10); }

  protected:
    void paintEvent(QPaintEvent*) override {
        static constexpr std::array<std::string_view, 5> rows{".#.#.", "#####", "#####", ".###.", "..#.."};
        QPainter painter(this);
        const QColor lit = tokenColour(this, ThemeToken::companionFill);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#')
                    painter.fillRect(c * 2, r * 2, 2, 2, lit);
    }
};

// The pet in its rounded 25-point frame.
class PetPlate final : public QWidget {
  public:
    explicit PetPlate(QWidget* parent = nullptr) : QWidget(parent), pet_(new SpriteView(this)) {
        setFixedSize(25, 25);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SpriteView* pet() const { return pet_; }

  protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokenColour(this, ThemeToken::notchText, 0.09));
        painter.drawRoundedRect(rect(), 7, 7);
    }

  private:
    void place() {
        const QSize size = pet_->sizeHint();
        pet_->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                          size.height());
    }
    SpriteView* pet_;
};

// A rounded plate of the notch's ink, faintly: the road clue's ground.
class Plate final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokenColour(this, ThemeToken::notchText, 0.07));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The map as a button: a click opens the post office.
class MapButton final : public QAbstractButton {
  public:
    explicit MapButton(JourneyMapView* map, QWidget* parent = nullptr) : QAbstractButton(parent), map_(map) {
        map_->setParent(this);
        map_->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return map_->sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent*) override { map_->setGeometry(rect()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(tokenColour(this, ThemeToken::notchText, 0.18), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

  private:
    JourneyMapView* map_;
};

PixelLabel* label(const std::string& text, ThemeToken token, int points = 12, bool wraps = false) {
    auto* made = new PixelLabel(PixelLabel::text(text), {.token = token, .points = points, .wraps = wraps});
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

}  // namespace

NotchActionButton::NotchActionButton(QString text, QColor ink, QColor fill, QWidget* parent)
    : QAbstractButton(parent), ink_(ink), fill_(fill) {
    setText(std::move(text));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void NotchActionButton::setColours(QColor ink, QColor fill) {
    ink_ = ink;
    fill_ = fill;
    update();
}

QSize NotchActionButton::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font(12));
    return {metrics.horizontalAdvance(PixelFont::drawnText(text())) + 20,
            std::max(minimumHeight, metrics.height() + 8)};
}

void NotchActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(!isEnabled() ? 0.5 : isDown() ? 0.68 : 1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFont font = PixelFont::font(12);
    painter.setFont(font);
    painter.setPen(ink_);
    const QFontMetrics metrics(font);
    painter.drawText(QRect(10, 0, width() - 20, height()), Qt::AlignCenter,
                     metrics.elidedText(PixelFont::drawnText(text()), Qt::ElideRight, width() - 20));
}

NotchExpandedView::NotchExpandedView(AppModel& model, const NotchMetrics& metrics, Options options,
                                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      metrics_(metrics),
      options_(std::move(options)),
      stack_(new QVBoxLayout(this)) {
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    setFixedWidth(panelWidth());
    for (const auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                              &AppModel::nowChanged, &AppModel::isLockedChanged})
        connect(&model_, signal, this, [this] {
            // One rebuild for a burst of changes, once the burst is over.
            if (std::exchange(rebuildQueued_, true))
                return;
            QTimer::singleShot(0, this, [this] {
                rebuildQueued_ = false;
                rebuild();
            });
        });
    rebuild();
}

int NotchExpandedView::panelWidth() const {
    return static_cast<int>(std::round(metrics_.expandedWidth()));
}

int NotchExpandedView::sideWidth() const {
    return static_cast<int>(std::floor((panelWidth() - metrics_.notchSize.width()) / 2 - gutter - 8));
}

void NotchExpandedView::setMetrics(const NotchMetrics& metrics) {
    if (metrics == metrics_)
        return;
    const bool sized = metrics.notchSize != metrics_.notchSize;
    metrics_ = metrics;
    if (sized) {
        setFixedWidth(panelWidth());
        rebuild();
    } else {
        update();
    }
}

void NotchExpandedView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        rebuild();
    QWidget::changeEvent(event);
}

void NotchExpandedView::showEvent(QShowEvent* event) {
    catchUp();
    QWidget::showEvent(event);
}

bool NotchExpandedView::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        catchUp();
    return QWidget::event(event);
}

void NotchExpandedView::catchUp() {
    const ViewEnvironment& environment = environmentOf(this);
    if (!builtIn_ || builtIn_->language != environment.language || !(builtIn_->theme == environment.theme))
        rebuild();
}

void NotchExpandedView::rebuild() {
    builtIn_ = environmentOf(this);
    clearLayout(stack_);
    optionButtons_.clear();
    depart_ = nullptr;
    postOffice_ = nullptr;
    map_ = nullptr;
    const std::optional<JourneyState>& journey = model_.state();
    if (!journey || !model_.catalog())
        return;
    const CityCatalog& catalog = *model_.catalog();
    const L10n l10n = environmentOf(this).l10n();
    const NotchDisplay display = NotchDisplay::make(*journey, model_.care(), model_.now(), catalog, l10n);
    const std::int64_t unread = model_.digest().unreadCount;

    // The header, either side of the notch.
    auto* header = new QWidget;
    header->setFixedHeight(static_cast<int>(std::max(metrics_.notchSize.height(), metrics_.menuBarHeight)));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(gutter, 0, gutter, 0);
    row->setSpacing(8);
    auto* petSide = new QWidget;
    petSide->setFixedWidth(sideWidth());
    auto* petRow = new QHBoxLayout(petSide);
    petRow->setContentsMargins(0, 0, 0, 0);
    petRow->setSpacing(8);
    auto* plate = new PetPlate;
    SpriteView::Input pet;
    pet.pet = journey->pet;
    pet.nightcap = nightcapNote(*journey, model_.now(), Calendar::current()).has_value();
    pet.darkSurface = true;  // the notch is black in either scheme
    if (display.returning)
        pet.facingLeft = true;
    plate->pet()->setInput(pet);
    petRow->addWidget(plate);
    auto* name = label(model_.petName(), ThemeToken::notchText);
    name->setToolTip(QString::fromStdString(model_.petName()));
    petRow->addWidget(name, 0);
    if (const std::optional<CareState>& care = model_.care()) {
        const int hearts = bondHearts(*care);
        auto* bond = new QWidget;
        auto* bondRow = new QHBoxLayout(bond);
        bondRow->setContentsMargins(0, 0, 0, 0);
        bondRow->setSpacing(3);
        bondRow->addWidget(new NotchHeart);
        bondRow->addWidget(label(Format::grouped(hearts), ThemeToken::notchText));
        bond->setAccessibleName(QString::fromStdString(l10n("profile.bond")));
        bond->setAccessibleDescription(QString::fromStdString(l10n("profile.bondHearts", hearts)));
        bond->setToolTip(bond->accessibleDescription());
        petRow->addWidget(bond);
    }
    petRow->addStretch(1);
    row->addWidget(petSide);
    row->addSpacing(static_cast<int>(std::ceil(metrics_.notchSize.width())) - 16);
    auto* officeSide = new QWidget;
    officeSide->setFixedWidth(sideWidth());
    auto* officeRow = new QHBoxLayout(officeSide);
    officeRow->setContentsMargins(0, 0, 0, 0);
    officeRow->addStretch(1);
    const std::string officeText =
        unread >= 1 ? l10n("compact.mail", Format::grouped(unread)) : l10n("nav.postOffice");
    postOffice_ =
        new NotchActionButton(QString::fromStdString(officeText), tokenColour(this, ThemeToken::notchText),
                              tokenColour(this, ThemeToken::notchText, 0.10));
    postOffice_->setAccessibleName(QString::fromStdString(l10n("menu.openPostOffice")));
    if (unread >= 1)
        postOffice_->setAccessibleDescription(QString::fromStdString(officeText));
    postOffice_->setMaximumWidth(sideWidth());
    connect(postOffice_, &QAbstractButton::clicked, this, [this] {
        if (options_.onOpen)
            options_.onOpen();
    });
    officeRow->addWidget(postOffice_);
    row->addWidget(officeSide);
    stack_->addWidget(header);

    // The body: the map and the summary, the departure, the clue.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(gutter, 10, gutter, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    auto* map = new JourneyMapView;
    map->setInput({.state = journey,
                   .catalog = catalog,
                   .availableWidth = mapWidth,
                   .borderColour = QColor(Qt::transparent),
                   .animate = !model_.clockStandsStill() && !DisplaySleepMonitor::shared().reducesMotion(),
                   .scope = JourneyMapScope::region});
    auto* mapButton = new MapButton(map);
    mapButton->setAccessibleName(QString::fromStdString(l10n("menu.openPostOffice")));
    mapButton->setFixedSize(map->sizeHint());
    connect(mapButton, &QAbstractButton::clicked, this, [this] {
        if (options_.onOpen)
            options_.onOpen();
    });
    map_ = mapButton;
    top->addWidget(mapButton, 0, Qt::AlignTop);

    auto* summary = new QVBoxLayout;
    summary->setSpacing(6);
    std::string titleKey, place;
    const auto city = [&](const std::string& id) { return l10n.cityName(catalog.city(id)); };
    switch (journey->phase) {
        case JourneyPhase::home:
            titleKey = "home.status.home", place = city(journey->homeCityId);
            break;
        case JourneyPhase::pending:
            titleKey = "notch.nextStop", place = display.destination;
            break;
        case JourneyPhase::outbound:
            titleKey = "notch.headingTo", place = display.destination;
            break;
        case JourneyPhase::staying:
            titleKey = "notch.stayingTitle", place = city(journey->currentCityId);
            break;
        case JourneyPhase::returning:
            titleKey = "notch.returningTitle", place = city(journey->homeCityId);
            break;
    }
    summary->addWidget(label(l10n(titleKey), ThemeToken::notchTextMuted));
    auto* placeLabel = label(place, ThemeToken::notchMileageText, 24, true);
    placeLabel->setAccessibleName(QString::fromStdString(place));
    summary->addWidget(placeLabel);
    if (display.ridingLine) {
        auto* riding = new QHBoxLayout;
        riding->setSpacing(6);
        if (display.vehicleID)
            if (const QImage icon = VehicleIcon::image(*display.vehicleID, catalog); !icon.isNull())
                riding->addWidget(new PixelPicture(icon), 0, Qt::AlignVCenter);
        riding->addWidget(label(*display.ridingLine, ThemeToken::notchTextMuted, 12, true), 1);
        summary->addLayout(riding);
    }
    if (display.pending) {
        // The distance and the band on one line when they fit beside the map, else one under the other.
        const std::string line = display.pending->distance + " \u00B7 " + display.pending->band;
        const int room = panelWidth() - 2 * gutter - mapWidth - 16;
        if (QFontMetrics(PixelFont::font(12))
                .horizontalAdvance(PixelFont::drawnText(QString::fromStdString(line))) <= room) {
            summary->addWidget(label(line, ThemeToken::notchText));
        } else {
            auto* stacked = new QVBoxLayout;
            stacked->setSpacing(2);
            stacked->addWidget(label(display.pending->distance, ThemeToken::notchText, 12, true));
            stacked->addWidget(label(display.pending->band, ThemeToken::notchText, 12, true));
            summary->addLayout(stacked);
        }
        summary->addWidget(label(display.pending->countdown, ThemeToken::notchTextMuted));
    } else {
        if (journey->phase == JourneyPhase::outbound || journey->phase == JourneyPhase::returning) {
            auto* blocks =
                new BlockProgress({.progress = compactProgress(*journey),
                                   .blocks = 12,
                                   .size = 5,
                                   .inactiveColour = tokenColour(this, ThemeToken::notchControlOff)});
            blocks->setContentsMargins(0, 1, 0, 1);
            summary->addWidget(blocks);
        }
        if (display.detail)
            summary->addWidget(label(*display.detail, ThemeToken::notchText));
        const auto today = journey->days.find(journey->openDate);
        const double km =
            today != journey->days.end() ? static_cast<double>(today->second.tokens.value_or(0)) / 1e6 : 0.0;
        summary->addWidget(label(l10n("notch.todayDistance", Format::km(km)), ThemeToken::notchTextMuted));
    }
    summary->addStretch(1);
    auto* summaryBox = new QWidget;
    summaryBox->setLayout(summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summaryBox->setMinimumHeight(100);
    top->addWidget(summaryBox, 1);
    column->addLayout(top);

    if (display.pending) {
        const Actions::DepartureHint hint =
            options_.actions.departureHint ? options_.actions.departureHint() : Actions::DepartureHint{};
        if (hint.hint)
            column->addWidget(label(*hint.hint, ThemeToken::notchTextMuted, 12, true));
        if (hint.gift)
            column->addWidget(label(hint.gift->second, ThemeToken::notchTextMuted, 12, true));
        auto* loadout = new QVBoxLayout;
        loadout->setSpacing(6);
        auto* divider = new QWidget;
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, tokenColour(this, ThemeToken::notchText, 0.13));
        divider->setPalette(palette);
        loadout->addWidget(divider);
        loadout->addSpacing(2);
        loadout->addWidget(label(l10n("notch.carrying"), ThemeToken::notchTextMuted));
        const std::vector<Item> items =
            options_.actions.carryableItems ? options_.actions.carryableItems() : std::vector<Item>{};
        const std::vector<Item> offered =
            display.pending->carryOptions(items, hint.gift ? std::optional(hint.gift->first) : std::nullopt);
        auto* optionRow = new QHBoxLayout;
        optionRow->setSpacing(5);
        if (offered.empty())
            optionRow->addWidget(label(l10n("home.status.emptyBag"), ThemeToken::notchTextMuted));
        for (const Item& item : offered) {
            const bool selected = display.pending->carriedItemID == item.id;
            const std::string name = l10n.itemName(item);
            auto* button = new NotchActionButton(
                QString::fromStdString(selected ? "\u2713 " + name : name),
                tokenColour(this, selected ? ThemeToken::notchMileageText : ThemeToken::notchText),
                tokenColour(this, selected ? ThemeToken::notchMileageText : ThemeToken::notchText,
                            selected ? 0.16 : 0.09));
            button->setToolTip(QString::fromStdString(name));
            button->setAccessibleName(QString::fromStdString(name));
            button->setAccessibleDescription(QString::fromStdString(l10n("notch.changeItem")));
            button->setCheckable(true);
            button->setChecked(selected);
            button->setEnabled(!model_.isLocked());
            connect(button, &QAbstractButton::clicked, this, [this, id = item.id] {
                if (options_.actions.setTodayItem)
                    options_.actions.setTodayItem(id);
            });
            optionButtons_.push_back(button);
            optionRow->addWidget(button);
        }
        depart_ = new NotchActionButton(QString::fromStdString(l10n("notch.departNow")),
                                        tokenColour(this, ThemeToken::notchBackground),
                                        tokenColour(this, ThemeToken::notchMileageText));
        depart_->setEnabled(options_.actions.canDepartNow && options_.actions.canDepartNow());
        connect(depart_, &QAbstractButton::clicked, this, [this] {
            if (options_.actions.departNow)
                options_.actions.departNow();
        });
        // On one line when it fits the panel, else the button under the options.
        int optionsWidth = 0;
        for (const NotchActionButton* button : optionButtons_)
            optionsWidth += button->sizeHint().width() + 5;
        if (offered.empty())
            optionsWidth = QFontMetrics(PixelFont::font(12))
                               .horizontalAdvance(PixelFont::drawnText(
                                   QString::fromStdString(l10n("home.status.emptyBag"))));
        const int room = panelWidth() - 2 * gutter;
        if (optionsWidth + 10 + depart_->sizeHint().width() <= room) {
            optionRow->addStretch(1);
            optionRow->addWidget(depart_);
            loadout->addLayout(optionRow);
        } else {
            optionRow->addStretch(1);
            loadout->addLayout(optionRow);
            auto* departRow = new QHBoxLayout;
            departRow->addWidget(depart_);
            departRow->addStretch(1);
            loadout->addSpacing(2);
            loadout->addLayout(departRow);
        }
        column->addLayout(loadout);
    }

    if (const std::optional<std::string> clue =
            options_.actions.roadClueText ? options_.actions.roadClueText() : std::nullopt) {
        auto* box = new Plate;
        auto* clueColumn = new QVBoxLayout(box);
        clueColumn->setContentsMargins(12, 9, 12, 9);
        clueColumn->setSpacing(4);
        clueColumn->addWidget(label("\u201C " + l10n("journey.roadClue"), ThemeToken::notchTextMuted));
        clueColumn->addWidget(label(*clue, ThemeToken::notchText, 12, true));
        column->addWidget(box);
    }
    stack_->addWidget(body);
    stack_->addStretch(1);
    updateGeometry();
}

QStringList NotchExpandedView::texts() const {
    QStringList found;
    // The labels carry no meta-object of their own, so they are told apart by their type.
    for (const QWidget* each : findChildren<QWidget*>())
        if (each->isVisibleTo(this)) {
            if (const auto* text = dynamic_cast<const PixelLabel*>(each))
                found << text->shownText();
            else if (const auto* button = dynamic_cast<const NotchActionButton*>(each))
                found << button->text();
        }
    return found;
}

int NotchExpandedView::fittedHeight(AppModel& model, const NotchMetrics& metrics) {
    return fittedHeight(model, metrics, Actions{});
}

int NotchExpandedView::fittedHeight(AppModel& model, const NotchMetrics& metrics, const Actions& actions) {
    auto* view =
        new NotchExpandedView(model, metrics, {.onOpen = {}, .actions = actions, .drawsShell = false});
    LocalizedRoot root(&model, view);
    view->rebuild();  // in the root's language
    view->layout()->activate();
    const int width = view->panelWidth();
    const int height = view->layout()->hasHeightForWidth() ? view->layout()->totalHeightForWidth(width)
                                                           : view->layout()->totalSizeHint().height();
    return std::max(0, height);
}

void NotchExpandedView::paintEvent(QPaintEvent*) {
    if (!options_.drawsShell)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const NotchShell shell{QSizeF(panelWidth(), metrics_.expandedHeight), NotchShell::panelTopRadius,
                           NotchShell::panelBottomRadius};
    painter.fillPath(shell.path(QRectF(rect())), Qt::black);
}

}  // namespace roam::app
