
/*
 * Builds the widgets of the notch's open panel once and refills them from a fresh
 * `NotchExpandedDisplay` when the model, language or theme changes. Bursts of model signals are
 * gathered into one queued `refresh`, which computes the display and passes it to the header,
 * summary and loadout steps before everything is measured again. Clicks leave through the
 * callbacks in the options. Widgets are hidden rather than destroyed, so `parts_` stays filled
 * while `optionButtons_`, `depart_`, `postOffice_` and `map_` name what the last refresh showed.
 * The static `fittedHeight` runs the same path on a temporary view to learn the height.
 */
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

// Replaces the colour's alpha rather than multiplying it, so a token that is already translucent
// does not get fainter still.
QColor faded(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// Looks the theme up at the moment of the call. Called from a paint event it follows the current
// theme; a colour handed to a button or palette stays as it was until the next refresh.
QColor tokenColour(const QWidget* view, ThemeToken token, double alpha = 1) {
    return faded(ThemeColors::color(environmentOf(view).theme, token), alpha);
}

// A still pixel picture one point a pixel, optionally on a rounded plate.
class PixelPicture final : public QWidget {
  public:
    PixelPicture(QImage image, QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setImage(std::move(image));
    }
    // The widget's fixed size follows the picture, so a null image shrinks it to nothing.
    void setImage(QImage image) {
        image_ = std::move(image);
        setFixedSize(image_.size());
        update();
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
        // Each `#` becomes a 2 by 2 square at twice its column and row: in the first row, columns
        // 1 and 3 fill x from 2 and from 6, which spans the fixed 10 by 10 size exactly.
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
    // Centres the sprite at its own preferred size instead of stretching it. The division is
    // whole: a sprite 20 wide in the 25-point plate gets 2 points on the left and 3 on the right.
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
    // Takes the map over as its child, so the map lives as long as the button. The map lets mouse
    // events through; otherwise it would receive the clicks itself and the button would not fire.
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
        // Half a point of inset puts the one-point pen wholly inside the widget, where it would
        // otherwise straddle the edge and be cut in half. The map is a child and is painted after
        // this frame.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

  private:
    JourneyMapView* map_;
};

// Made without a parent; the layout it is added to gives it one. Mouse events pass through to
// whatever lies beneath.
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
    // A click must not pull the keyboard focus into the panel.
    setFocusPolicy(Qt::NoFocus);
}

// The colours are stored, not looked up while painting, so whoever sets them has to set them again
// after a change of theme; the refresh does.
void NotchActionButton::setColours(QColor ink, QColor fill) {
    ink_ = ink;
    fill_ = fill;
    update();
}

// The 20 points are the 10 on either side that `paintEvent` keeps clear of text, so both places
// have to change together. A text 40 wide asks for a button 60 wide.
QSize NotchActionButton::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font(12));
    return {metrics.horizontalAdvance(PixelFont::drawnText(text())) + 20,
            std::max(minimumHeight, metrics.height() + 8)};
}

void NotchActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Disabled is tested first, so a disabled button is drawn at half strength even if it is also
    // held down.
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
    // A button held narrower than its size hint, as the post office's can be by its maximum width,
    // ends its text in an ellipsis.
    painter.drawText(QRect(10, 0, width() - 20, height()), Qt::AlignCenter,
                     metrics.elidedText(PixelFont::drawnText(text()), Qt::ElideRight, width() - 20));
}

// The panel's widgets, made once; each change of the model updates them from a new display.
struct NotchExpandedView::Parts {
    // The header.
    QWidget* header = nullptr;
    QWidget* petSide = nullptr;
    QWidget* officeSide = nullptr;
    QSpacerItem* notchGap = nullptr;  // as wide as the notch between the two sides
    QHBoxLayout* headerRow = nullptr;
    PetPlate* plate = nullptr;
    PixelLabel* name = nullptr;
    // Holds the heart and the count together, so that both are shown or hidden by one call.
    QWidget* bond = nullptr;
    PixelLabel* hearts = nullptr;
    NotchActionButton* postOffice = nullptr;
    // The map and the summary.
    QWidget* body = nullptr;
    // A child of `mapButton`, which sets its geometry.
    JourneyMapView* map = nullptr;
    MapButton* mapButton = nullptr;
    PixelLabel* title = nullptr;
    PixelLabel* place = nullptr;
    PixelPicture* vehicle = nullptr;
    PixelLabel* riding = nullptr;
    PixelLabel* pendingLine = nullptr;  // the distance and the band on one line
    PixelLabel* distance = nullptr;     // else one under the other
    PixelLabel* band = nullptr;
    PixelLabel* countdown = nullptr;
    BlockProgress* blocks = nullptr;
    PixelLabel* detail = nullptr;
    PixelLabel* today = nullptr;
    // The loadout.
    PixelLabel* hint = nullptr;
    PixelLabel* gift = nullptr;
    // A layout and not a widget, so it cannot be hidden as a whole: `showLoadout` hides each
    // widget in it and flattens the spacers.
    QVBoxLayout* loadout = nullptr;
    QWidget* divider = nullptr;
    QSpacerItem* dividerGap = nullptr;
    PixelLabel* carrying = nullptr;
    QHBoxLayout* optionRow = nullptr;
    PixelLabel* emptyBag = nullptr;
    std::vector<NotchActionButton*> options;
    // Runs parallel to the visible front of `options`: entry i belongs to button i. It is shorter
    // than `options` when some buttons are unused.
    std::vector<std::string> optionIDs;
    QSpacerItem* departGap = nullptr;  // over the departure on a line of its own
    QHBoxLayout* departRow = nullptr;
    NotchActionButton* depart = nullptr;
    // The road clue.
    Plate* clue = nullptr;
    PixelLabel* clueTitle = nullptr;
    PixelLabel* clueText = nullptr;
};

namespace {

// The number of option buttons made in advance. A display with more options than this would have
// the rest left out, since `showLoadout` walks the buttons.
constexpr std::size_t maximumOptions = 3;

void setText(PixelLabel* label, const std::string& text) {
    label->setContent(PixelLabel::text(text));
}

// Shows the label with `text`, or hides it without.
void showText(PixelLabel* label, const std::optional<std::string>& text) {
    if (text)
        setText(label, *text);
    // A hidden label keeps its previous content, which is why `texts` has to skip what is hidden.
    label->setVisible(text.has_value());
}

// A spacer has no visibility, so it is removed by giving it no height. The layout that holds it
// does not notice the change by itself and must be invalidated afterwards.
void setHeight(QSpacerItem* gap, int height) {
    gap->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// The layouts keep the sizes they measured, and a nested widget's layout tells its parent only on the
// next round of events: everything is measured again now, so a fitted height reads the new content.
void remeasure(QWidget* root) {
    for (QLayout* layout : root->findChildren<QLayout*>())
        layout->invalidate();
    // The search covers descendants but not the root, which therefore gets its own call at the
    // end.
    for (QWidget* widget : root->findChildren<QWidget*>())
        widget->updateGeometry();
    root->updateGeometry();
}

// Measures the text as it will be drawn, in the 12-point font that the labels and buttons compared
// with it use. It does not suit the 24-point place name.
int textWidth(const std::string& text) {
    return QFontMetrics(PixelFont::font(12))
        .horizontalAdvance(PixelFont::drawnText(QString::fromStdString(text)));
}

}  // namespace

NotchExpandedView::NotchExpandedView(AppModel& model, const NotchMetrics& metrics, Options options,
                                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      metrics_(metrics),
      options_(std::move(options)),
      stack_(new QVBoxLayout(this)),
      parts_(std::make_unique<Parts>()) {
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    setFixedWidth(panelWidth());
    buildHeader();
    buildBody();
    // Spare height collects below the body instead of spreading the rows apart.
    stack_->addStretch(1);
    for (const auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                              &AppModel::nowChanged, &AppModel::isLockedChanged})
        connect(&model_, signal, this, [this] {
            // One refresh for a burst of changes, once the burst is over.
            if (std::exchange(refreshQueued_, true))
                return;
            // The zero timer fires once control is back in the event loop, after the signals of
            // the burst. With `this` as its context, it is dropped if the view is destroyed first.
            QTimer::singleShot(0, this, [this] {
                // Cleared before the refresh, so a change signalled during it queues another one
                // and is not lost.
                refreshQueued_ = false;
                refresh();
            });
        });
    // Fills the widgets at once, in whatever environment applies now. If the view is later shown
    // under another language or theme, `catchUp` refreshes it again.
    refresh();
}

// Defined here because `Parts` is a complete type at this point, which the unique pointer needs to
// delete it. The struct holds plain pointers; the widgets belong to their Qt parents.
NotchExpandedView::~NotchExpandedView() = default;

int NotchExpandedView::panelWidth() const {
    return static_cast<int>(std::round(metrics_.expandedWidth()));
}

// Half of what the notch leaves free, less the outer gutter and one 8-point spacing. A 640-point
// panel with a 200-point notch leaves 220 a side, so the side is 212 less the gutter. Rounding
// down keeps both sides from growing past their share.
int NotchExpandedView::sideWidth() const {
    return static_cast<int>(std::floor((panelWidth() - metrics_.notchSize.width()) / 2 - gutter - 8));
}

void NotchExpandedView::setMetrics(const NotchMetrics& metrics) {
    if (metrics == metrics_)
        return;
    // Compared before `metrics_` is overwritten. A new notch size changes the widths that the
    // header and the line breaks are worked out from, so the content is refreshed; any other
    // difference gets a repaint.
    const bool sized = metrics.notchSize != metrics_.notchSize;
    metrics_ = metrics;
    if (sized) {
        setFixedWidth(panelWidth());
        refresh();
    } else {
        update();
    }
}

void NotchExpandedView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

// The view may have been built or hidden while the language or theme was different, so it is
// brought up to date before it appears.
void NotchExpandedView::showEvent(QShowEvent* event) {
    catchUp();
    QWidget::showEvent(event);
}

bool NotchExpandedView::event(QEvent* event) {
    if (event->type() == themeChangeEvent())
        catchUp();
    return QWidget::event(event);
}

// Compares the environment of the last refresh with the present one, so showing the panel again
// under the same language and theme costs no rebuild of its content. `refresh` records the new
// environment first thing, which ends the difference.
void NotchExpandedView::catchUp() {
    const ViewEnvironment& environment = environmentOf(this);
    if (!shownIn_ || shownIn_->language != environment.language || !(shownIn_->theme == environment.theme))
        refresh();
}

void NotchExpandedView::buildHeader() {
    Parts& p = *parts_;
    p.header = new QWidget;
    p.headerRow = new QHBoxLayout(p.header);
    p.headerRow->setContentsMargins(gutter, 0, gutter, 0);
    p.headerRow->setSpacing(8);
    p.petSide = new QWidget;
    auto* petRow = new QHBoxLayout(p.petSide);
    petRow->setContentsMargins(0, 0, 0, 0);
    petRow->setSpacing(8);
    p.plate = new PetPlate;
    petRow->addWidget(p.plate);
    // A long name shares the side with the hearts: it gives way down to an ellipsis, which ends it.
    p.name = label("", ThemeToken::notchText);
    p.name->setProperty("elides", true);
    // The layout may squeeze the name down to the width of a single ellipsis but no further,
    // leaving the rest to the hearts.
    p.name->setMinimumWidth(QFontMetrics(PixelFont::font(12)).horizontalAdvance(QString(QChar(0x2026))));
    petRow->addWidget(p.name, 0);
    p.bond = new QWidget;
    auto* bondRow = new QHBoxLayout(p.bond);
    bondRow->setContentsMargins(0, 0, 0, 0);
    bondRow->setSpacing(3);
    bondRow->addWidget(new NotchHeart);
    p.hearts = label("", ThemeToken::notchText);
    bondRow->addWidget(p.hearts);
    petRow->addWidget(p.bond);
    petRow->addStretch(1);
    p.headerRow->addWidget(p.petSide);
    // The width is unknown until `showHeader` reads the metrics.
    p.notchGap = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    p.headerRow->addSpacerItem(p.notchGap);
    p.officeSide = new QWidget;
    auto* officeRow = new QHBoxLayout(p.officeSide);
    officeRow->setContentsMargins(0, 0, 0, 0);
    officeRow->addStretch(1);
    // Text and colours are blank here and come with the first refresh, as for the option and
    // departure buttons.
    p.postOffice = new NotchActionButton({}, {}, {});
    connect(p.postOffice, &QAbstractButton::clicked, this, [this] {
        // The callback is optional, and calling an empty `std::function` would throw.
        if (options_.onOpen)
            options_.onOpen();
    });
    officeRow->addWidget(p.postOffice);
    p.headerRow->addWidget(p.officeSide);
    stack_->addWidget(p.header);
}

// The order of the calls is the order on screen: map and summary, loadout, road clue. `p.body` has
// to exist before `buildLoadout`, which makes the departure button its child.
void NotchExpandedView::buildBody() {
    Parts& p = *parts_;
    p.body = new QWidget;
    auto* column = new QVBoxLayout(p.body);
    column->setContentsMargins(gutter, 10, gutter, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    p.map = new JourneyMapView;
    p.mapButton = new MapButton(p.map);
    connect(p.mapButton, &QAbstractButton::clicked, this, [this] {
        if (options_.onOpen)
            options_.onOpen();
    });
    top->addWidget(p.mapButton, 0, Qt::AlignTop);
    auto* summaryBox = new QWidget;
    auto* summary = new QVBoxLayout(summaryBox);
    summary->setSpacing(6);
    summary->setContentsMargins(0, 0, 0, 0);
    p.title = label("", ThemeToken::notchTextMuted);
    summary->addWidget(p.title);
    p.place = label("", ThemeToken::notchMileageText, 24, true);
    summary->addWidget(p.place);
    auto* riding = new QHBoxLayout;
    riding->setSpacing(6);
    p.vehicle = new PixelPicture({});
    riding->addWidget(p.vehicle, 0, Qt::AlignVCenter);
    p.riding = label("", ThemeToken::notchTextMuted, 12, true);
    riding->addWidget(p.riding, 1);
    summary->addLayout(riding);
    // This line does not wrap, so it is used when its whole width fits; the distance and the band
    // below do wrap and take over otherwise.
    p.pendingLine = label("", ThemeToken::notchText);
    summary->addWidget(p.pendingLine);
    auto* stacked = new QVBoxLayout;
    stacked->setSpacing(2);
    p.distance = label("", ThemeToken::notchText, 12, true);
    stacked->addWidget(p.distance);
    p.band = label("", ThemeToken::notchText, 12, true);
    stacked->addWidget(p.band);
    summary->addLayout(stacked);
    p.countdown = label("", ThemeToken::notchTextMuted);
    summary->addWidget(p.countdown);
    p.blocks = new BlockProgress({.progress = 0, .blocks = 12, .size = 5, .inactiveColour = std::nullopt});
    p.blocks->setContentsMargins(0, 1, 0, 1);
    summary->addWidget(p.blocks);
    p.detail = label("", ThemeToken::notchText);
    summary->addWidget(p.detail);
    p.today = label("", ThemeToken::notchTextMuted);
    summary->addWidget(p.today);
    summary->addStretch(1);
    // Keeps the summary at least 100 points high when few of its labels are visible, with the
    // stretch above taking the slack.
    summaryBox->setMinimumHeight(100);
    top->addWidget(summaryBox, 1);
    column->addLayout(top);
    buildLoadout(column);
    p.clue = new Plate;
    auto* clueColumn = new QVBoxLayout(p.clue);
    clueColumn->setContentsMargins(12, 9, 12, 9);
    clueColumn->setSpacing(4);
    p.clueTitle = label("", ThemeToken::notchTextMuted);
    clueColumn->addWidget(p.clueTitle);
    p.clueText = label("", ThemeToken::notchText, 12, true);
    clueColumn->addWidget(p.clueText);
    column->addWidget(p.clue);
    stack_->addWidget(p.body);
}

// Hint and gift go straight into the body's column and its wider spacing, while the rest sits in a
// tighter layout of its own.
void NotchExpandedView::buildLoadout(QVBoxLayout* column) {
    Parts& p = *parts_;
    p.hint = label("", ThemeToken::notchTextMuted, 12, true);
    column->addWidget(p.hint);
    p.gift = label("", ThemeToken::notchTextMuted, 12, true);
    column->addWidget(p.gift);
    p.loadout = new QVBoxLayout;
    p.loadout->setSpacing(6);
    p.divider = new QWidget;
    p.divider->setFixedHeight(1);
    // The line has no paint code: it is the widget's background, filled with the palette colour
    // that `showLoadout` sets.
    p.divider->setAutoFillBackground(true);
    p.loadout->addWidget(p.divider);
    p.dividerGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    p.loadout->addSpacerItem(p.dividerGap);
    p.carrying = label("", ThemeToken::notchTextMuted);
    p.loadout->addWidget(p.carrying);
    p.optionRow = new QHBoxLayout;
    p.optionRow->setSpacing(5);
    p.emptyBag = label("", ThemeToken::notchTextMuted);
    p.optionRow->addWidget(p.emptyBag);
    for (std::size_t i = 0; i < maximumOptions; ++i) {
        auto* button = new NotchActionButton({}, {}, {});
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // The ID is looked up at the time of the click, so the button acts on the item the
            // last refresh put on it. The bounds check covers a button that has no item.
            if (options_.actions.setTodayItem && i < parts_->optionIDs.size())
                options_.actions.setTodayItem(parts_->optionIDs[i]);
        });
        p.options.push_back(button);
        p.optionRow->addWidget(button);
    }
    // Added before the departure button ever joins the row, so the button, appended later, ends up
    // at the right edge.
    p.optionRow->addStretch(1);
    // With the body as its parent the button is never a window of its own, even while it belongs
    // to neither row.
    p.depart = new NotchActionButton({}, {}, {}, p.body);  // in one of the two rows while shown
    connect(p.depart, &QAbstractButton::clicked, this, [this] {
        if (options_.actions.departNow)
            options_.actions.departNow();
    });
    p.loadout->addLayout(p.optionRow);
    p.departGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    p.loadout->addSpacerItem(p.departGap);
    p.departRow = new QHBoxLayout;
    p.departRow->addStretch(1);
    p.loadout->addLayout(p.departRow);
    column->addLayout(p.loadout);
}

void NotchExpandedView::refresh() {
    shownIn_ = environmentOf(this);
    const std::optional<JourneyState>& journey = model_.state();
    // Both are needed: without a journey there is nothing to tell, and without the catalogue no
    // city can be named.
    const bool shown = journey && model_.catalog();
    parts_->header->setVisible(shown);
    parts_->body->setVisible(shown);
    // Forgotten before anything else, so that a refresh that ends early leaves no pointer to a
    // hidden widget. The steps below set them again for what they show.
    optionButtons_.clear();
    depart_ = nullptr;
    postOffice_ = nullptr;
    map_ = nullptr;
    if (!shown) {
        // Measured even when empty, so that the height of the hidden content is not kept.
        remeasure(this);
        return;
    }
    const L10n l10n = shownIn_->l10n();
    const bool pending = journey->phase == JourneyPhase::pending;
    std::optional<NotchExpandedInputs::Departure> departure;
    if (pending) {
        const Actions& actions = options_.actions;
        // Each callback may be missing: the hint and the items are then empty and the departure is
        // not allowed. None of them is called in another phase.
        departure = NotchExpandedInputs::Departure{
            .hint = actions.departureHint ? actions.departureHint() : Actions::DepartureHint{},
            .carryable = actions.carryableItems ? actions.carryableItems() : std::vector<Item>{},
            .canDepart = actions.canDepartNow && actions.canDepartNow()};
    }
    // The inputs hold references to the calendar, the localisation and the journey, so these have
    // to outlive the call to `make`. The display that comes back holds its own values.
    const Calendar calendar = Calendar::current();
    const NotchExpandedDisplay display = NotchExpandedDisplay::make(
        {.journey = *journey,
         .care = model_.care(),
         .now = model_.now(),
         .catalog = *model_.catalog(),
         .l10n = l10n,
         .calendar = calendar,
         .petName = model_.petName(),
         .unread = model_.digest().unreadCount,
         .locked = model_.isLocked(),
         .departure = std::move(departure),
         .roadClue = options_.actions.roadClueText ? options_.actions.roadClueText() : std::nullopt});
    showHeader(display);
    showSummary(display, *journey);
    showLoadout(display.loadout);
    // An absent clue hides both labels as well as the plate around them.
    showText(parts_->clueTitle, display.clue ? std::optional(display.clue->title) : std::nullopt);
    showText(parts_->clueText, display.clue ? std::optional(display.clue->text) : std::nullopt);
    parts_->clue->setVisible(display.clue.has_value());
    remeasure(this);
}

void NotchExpandedView::showHeader(const NotchExpandedDisplay& display) {
    Parts& p = *parts_;
    const NotchExpandedDisplay::Header& shown = display.header;
    // The header covers the taller of the notch and the menu bar: 32 against 24 gives 32. The cast
    // drops a fraction, so 37.5 becomes 37.
    p.header->setFixedHeight(static_cast<int>(std::max(metrics_.notchSize.height(), metrics_.menuBarHeight)));
    p.petSide->setFixedWidth(sideWidth());
    p.officeSide->setFixedWidth(sideWidth());
    p.notchGap->changeSize(static_cast<int>(std::ceil(metrics_.notchSize.width())) - 16, 0,
                           QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Changing a spacer's size does not reach the row that holds it, which would go on using the
    // old gap.
    p.headerRow->invalidate();
    SpriteView::Input pet;
    pet.pet = shown.pet;
    pet.nightcap = shown.nightcap;
    pet.darkSurface = true;  // the notch is black in either scheme
    // Set when the pet is on its way home; otherwise the input keeps its own default direction.
    if (shown.facingLeft)
        pet.facingLeft = true;
    p.plate->pet()->setInput(pet);
    setText(p.name, shown.name);
    p.name->setToolTip(QString::fromStdString(shown.name));
    if (shown.bond) {
        setText(p.hearts, shown.bond->hearts);
        p.bond->setAccessibleName(QString::fromStdString(shown.bond->name));
        p.bond->setAccessibleDescription(QString::fromStdString(shown.bond->description));
        p.bond->setToolTip(p.bond->accessibleDescription());
    }
    p.bond->setVisible(shown.bond.has_value());
    p.postOffice->setText(QString::fromStdString(shown.officeText));
    p.postOffice->setColours(tokenColour(this, ThemeToken::notchText),
                             tokenColour(this, ThemeToken::notchText, 0.10));
    p.postOffice->setAccessibleName(QString::fromStdString(display.openPostOffice));
    // The empty text clears the description left over from a time with unread letters.
    p.postOffice->setAccessibleDescription(QString::fromStdString(shown.officeDescription.value_or("")));
    // A long text would otherwise push past the side; capped, it is shortened by the button's own
    // painting.
    p.postOffice->setMaximumWidth(sideWidth());
    postOffice_ = p.postOffice;
}

void NotchExpandedView::showSummary(const NotchExpandedDisplay& display, const JourneyState& journey) {
    Parts& p = *parts_;
    const NotchExpandedDisplay::Summary& shown = display.summary;
    // The map's own border is made transparent because `MapButton` draws the frame. Movement is
    // off when the model's clock stands still or when reduced motion is asked for.
    p.map->setInput({.state = journey,
                     .catalog = *model_.catalog(),
                     .availableWidth = mapWidth,
                     .borderColour = QColor(Qt::transparent),
                     .animate = !model_.clockStandsStill() && !DisplaySleepMonitor::shared().reducesMotion(),
                     .scope = JourneyMapScope::region});
    p.mapButton->setAccessibleName(QString::fromStdString(display.openPostOffice));
    // Read after the input has been set, so the button takes the size the map wants for this
    // journey.
    p.mapButton->setFixedSize(p.map->sizeHint());
    map_ = p.mapButton;
    setText(p.title, shown.title);
    setText(p.place, shown.place);
    p.place->setAccessibleName(QString::fromStdString(shown.place));
    // No vehicle gives a null image, and so may a lookup; testing the image itself hides the icon
    // in both cases.
    const QImage icon = shown.vehicleID ? VehicleIcon::image(*shown.vehicleID, *model_.catalog()) : QImage();
    p.vehicle->setImage(icon);
    p.vehicle->setVisible(!icon.isNull());
    showText(p.riding, shown.ridingLine);
    // The distance and the band on one line when they fit beside the map, else one under the other.
    const std::optional<std::string> line =
        shown.pending ? std::optional(shown.pending->distance + " \u00B7 " + shown.pending->band)
                      : std::nullopt;
    // What remains beside the map is the panel less both gutters, the map and the 16-point spacing
    // between the two. With 600 points between the gutters and a map 200 wide, a line of up to 384
    // would stay whole.
    const bool oneLine = line && textWidth(*line) <= panelWidth() - 2 * gutter - mapWidth - 16;
    // At most one of the two forms is visible: the joined line or the stacked pair, and neither
    // without a waiting departure.
    showText(p.pendingLine, oneLine ? line : std::nullopt);
    showText(p.distance, line && !oneLine ? std::optional(shown.pending->distance) : std::nullopt);
    showText(p.band, line && !oneLine ? std::optional(shown.pending->band) : std::nullopt);
    showText(p.countdown, shown.pending ? std::optional(shown.pending->countdown) : std::nullopt);
    if (shown.progress) {
        p.blocks->setProgress(*shown.progress);
        p.blocks->setInactiveColour(tokenColour(this, ThemeToken::notchControlOff));
    }
    p.blocks->setVisible(shown.progress.has_value());
    showText(p.detail, shown.detail);
    showText(p.today, shown.todayDistance);
}

// Without a loadout every widget here is hidden and both gaps close. With one, the options are
// filled first, because their total width decides which row the departure button goes into.
void NotchExpandedView::showLoadout(const std::optional<NotchExpandedDisplay::Loadout>& shown) {
    Parts& p = *parts_;
    showText(p.hint, shown ? shown->hint : std::nullopt);
    showText(p.gift, shown ? shown->giftLine : std::nullopt);
    p.divider->setVisible(shown.has_value());
    setHeight(p.dividerGap, shown ? 2 : 0);
    showText(p.carrying, shown ? std::optional(shown->carrying) : std::nullopt);
    showText(p.emptyBag, shown ? shown->emptyBag : std::nullopt);
    p.optionIDs.clear();
    // Adds up the width of the option row as it goes, starting from the empty-bag text when that
    // stands in for the buttons.
    int optionsWidth = shown && shown->emptyBag ? textWidth(*shown->emptyBag) : 0;
    for (std::size_t i = 0; i < p.options.size(); ++i) {
        NotchActionButton* button = p.options[i];
        const bool used = shown && i < shown->options.size();
        button->setVisible(used);
        if (!used)
            continue;
        const NotchExpandedDisplay::Option& option = shown->options[i];
        const ThemeToken ink = option.selected ? ThemeToken::notchMileageText : ThemeToken::notchText;
        button->setText(QString::fromStdString(option.text));
        button->setColours(tokenColour(this, ink), tokenColour(this, ink, option.selected ? 0.16 : 0.09));
        button->setToolTip(QString::fromStdString(option.name));
        button->setAccessibleName(QString::fromStdString(option.name));
        button->setAccessibleDescription(QString::fromStdString(shown->changeItem));
        // A click toggles a checkable button by itself; this puts the mark back to what the model
        // says is carried.
        button->setChecked(option.selected);
        button->setEnabled(shown->optionsEnabled);
        // The used buttons are the first ones without gaps, so pushing here keeps each ID at its
        // button's index.
        p.optionIDs.push_back(option.itemID);
        optionButtons_.push_back(button);
        // The 5 is the row's spacing. Three buttons of 80 points come to 255.
        optionsWidth += button->sizeHint().width() + 5;
    }
    // The button may be in either row from the last refresh. Taking it out of both is harmless
    // where it is absent and keeps it from being entered twice.
    p.optionRow->removeWidget(p.depart);
    p.departRow->removeWidget(p.depart);
    setHeight(p.departGap, 0);
    p.depart->setVisible(shown.has_value());
    if (shown) {
        // The colour is taken from the current theme at each refresh, as a palette does not follow
        // the theme by itself.
        QPalette palette = p.divider->palette();
        palette.setColor(QPalette::Window, tokenColour(this, ThemeToken::notchText, 0.13));
        p.divider->setPalette(palette);
        p.depart->setText(QString::fromStdString(shown->depart));
        p.depart->setColours(tokenColour(this, ThemeToken::notchBackground),
                             tokenColour(this, ThemeToken::notchMileageText));
        p.depart->setEnabled(shown->canDepart);
        // On one line when it fits the panel, else the button under the options.
        if (optionsWidth + 10 + p.depart->sizeHint().width() <= panelWidth() - 2 * gutter) {
            // Goes behind the stretch, at the right end. Options of 255 points, a 10-point margin
            // and a button of 100 need 365 between the gutters.
            p.optionRow->addWidget(p.depart);
        } else {
            setHeight(p.departGap, 2);
            // Goes in front of the row's stretch, at the left under the options.
            p.departRow->insertWidget(0, p.depart);
        }
        depart_ = p.depart;
    }
    // Makes the new heights of the two spacers count.
    p.loadout->invalidate();
}

// Visibility is judged relative to this view, so the texts can be read while the panel itself is
// not on screen. They come in the order of the widget tree, and hidden labels with old content are
// left out.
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

// Without actions a waiting departure is measured with no hint, gift or carryable items, and no
// road clue is counted. The overload with actions measures those too.
int NotchExpandedView::fittedHeight(AppModel& model, const NotchMetrics& metrics) {
    return fittedHeight(model, metrics, Actions{});
}

// Measures a real view that is not shown, so the result goes through the same line breaks and
// hidden rows as the panel. The actions are the ones that supply content; opening is left empty.
int NotchExpandedView::fittedHeight(AppModel& model, const NotchMetrics& metrics, const Actions& actions) {
    auto* view =
        new NotchExpandedView(model, metrics, {.onOpen = {}, .actions = actions, .drawsShell = false});
    LocalizedRoot root(&model, view);
    view->refresh();  // in the root's language
    view->layout()->activate();
    const int width = view->panelWidth();
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the panel's
    // width; the plain size hint serves a layout without such a dependence.
    const int height = view->layout()->hasHeightForWidth() ? view->layout()->totalHeightForWidth(width)
                                                           : view->layout()->totalSizeHint().height();
    return std::max(0, height);
}

// Paints the shell when the options ask for it; otherwise the background is left to whatever lies
// behind.
void NotchExpandedView::paintEvent(QPaintEvent*) {
    if (!options_.drawsShell)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shell is described at the panel's full expanded size and its outline is then taken for
    // the widget's present rectangle. The fill is black in every theme.
    const NotchShell shell{QSizeF(panelWidth(), metrics_.expandedHeight), NotchShell::panelTopRadius,
                           NotchShell::panelBottomRadius};
    painter.fillPath(shell.path(QRectF(rect())), Qt::black);
}

}  // namespace roam::app
