// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Passport/PassportTab.hpp"

#include "TallyRoam/Views/Books/TicketCollection.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Views/Pixel/CardFrame.hpp"
#include "TallyRoam/Views/Pixel/ClearLayout.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Texts inside tiles and rows leave the clicks to them.
QLabel* line(const std::string& text, const AppTheme& theme, ThemeToken token, int points = 12,
             bool wraps = true) {
    QLabel* label = plainText(text, theme, token, points, wraps);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A plain button over a whole row, outlined while it has the focus.
class RowButton final : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;
    // Both hints come from the layout installed on the row. A row without a layout reports an
    // invalid QSize, which Qt reads as no recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        // Without the focus nothing is painted here, so the parent shows through. The texts and
        // the stamp art are child widgets that paint themselves.
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(ThemeColors::color(environmentOf(this).theme, ThemeToken::border));
        // A one-pixel pen draws a rectangle one pixel larger than its width and height, so the
        // right and bottom edges move in by one to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

PassportTile::PassportTile(ThemeToken fill, ThemeToken border, int borderWidth, QWidget* parent)
    : QAbstractButton(parent), fill_(fill), border_(border), borderWidth_(borderWidth) {
    setFocusPolicy(Qt::StrongFocus);
    // A click flips the checked state before `clicked` is emitted; when the owner builds its tiles
    // again, stampTile sets the state from the display.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize PassportTile::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(40, 40);
}

QSize PassportTile::minimumSizeHint() const {
    // The width may shrink to 10 pixels whatever the texts ask for, which lets several tiles share
    // a narrow row. The height still keeps to the layout's minimum.
    return layout() ? QSize(10, layout()->minimumSize().height()) : QSize(10, 40);
}

void PassportTile::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(theme, fill_));
    PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, border_), borderWidth_);
    // The focus ring goes inside the border with one pixel between: a border of 2 moves the
    // rectangle in by 3 on every side, a border of 3 by 4.
    if (hasFocus())
        PixelBorder::paint(
            painter,
            rect().adjusted(borderWidth_ + 1, borderWidth_ + 1, -borderWidth_ - 1, -borderWidth_ - 1), theme,
            ThemeColors::color(theme, ThemeToken::text), 1);
}

PassportTile* stampTile(const PassportPageDisplay::StampTile& stamp, const AppTheme& theme) {
    auto* tile =
        new PassportTile(ThemeToken::newPlaceFill, stamp.selected ? ThemeToken::text : ThemeToken::border,
                         stamp.selected ? 3 : 2);
    tile->setObjectName(QString::fromStdString("stamp." + stamp.countryCode));
    auto* lines = new QVBoxLayout(tile);
    lines->setContentsMargins(4, 12, 4, 12);
    lines->setSpacing(4);
    // The pairs hold pointers into `stamp`, so the list copies no text; `stamp` outlives the loop.
    for (const auto& [text, token] :
         {std::pair{&stamp.country, ThemeToken::onNewPlace}, std::pair{&stamp.city, ThemeToken::paperMuted},
          std::pair{&stamp.day, ThemeToken::paperMuted}}) {
        QLabel* label = line(*text, theme, token);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lines->addWidget(label);
    }
    // paintEvent does not read the checked state: the selection is seen through the border chosen
    // above, while this reports it through the button's own interface.
    tile->setChecked(stamp.selected);
    tile->setAccessibleName(QString::fromStdString(stamp.showCountry));
    return tile;
}

// No content is built here: `stale_` starts true and the first showEvent builds the page. With a
// null model nothing is connected and the page stays empty.
PassportTab::PassportTab(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    if (model_) {
        for (auto signal : {&AppModel::stateChanged, &AppModel::catalogChanged})
            connect(model_, signal, this, &PassportTab::follow);
        connect(model_, &AppModel::nowChanged, this, &PassportTab::followTime);
    }
}

void PassportTab::followTime() {
    // A tick that moves the clock short of the next delivery leaves every city's latest letter as it
    // was: the thirty-second tick then walks no journey.
    const Instant now = model_->now();
    // All of these must hold to skip the work. `!(now < x)` means that x has been reached, so a
    // tick exactly on the delivery goes on to follow(). Built at 10:00 with the next delivery at
    // 10:05, a tick at 10:00:30 returns and one at 10:05 does not. A clock set back to 9:59 goes
    // on too, because a letter counted as delivered may be pending again.
    if (isVisible() && !stale_ && shown_ && builtRevision_ == model_->revision() && builtAt_ &&
        !(now < *builtAt_) && !(nextDelivery_ && !(now < *nextDelivery_)))
        return;
    follow();
}

// A hidden page does no work however many signals arrive: each one only sets `stale_`, and the
// next showEvent answers them all with a single rebuild.
void PassportTab::follow() {
    if (isVisible())
        rebuild();
    else
        stale_ = true;
}

// Unlike follow(), a language change rebuilds at once even while the page is hidden, and `force`
// carries it past the comparison with what is shown.
void PassportTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild(/*force=*/true);
}

void PassportTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // `!shown_` covers a page last built without a state or catalog: `stale_` is already false
    // then, but showing the page tries again.
    if (stale_ || !shown_)
        rebuild();
}

// Works as a toggle: with one country chosen, a click on any of its tiles clears the filter, and a
// click on another country's tile replaces it. The selection must change before rebuild(), which
// reads it to make the display.
void PassportTab::choose(const std::string& country) {
    if (selectedCountry_ == country)
        selectedCountry_.reset();
    else
        selectedCountry_ = country;
    rebuild();
}

// Makes the new display first and touches the widgets only if it differs from `shown_`. Without a
// model, state or catalog `shown` stays empty, and a page that had content is cleared.
void PassportTab::rebuild(bool force) {
    stale_ = false;
    std::optional<Shown> shown;
    if (model_ && model_->state() && model_->catalog()) {
        const ViewEnvironment& environment = environmentOf(this);
        const JourneyState& journey = *model_->state();
        // These are recorded before the comparison below, so even a rebuild that finds nothing new
        // gives followTime() a fresh moment and delivery to measure later ticks against.
        builtRevision_ = model_->revision();
        builtAt_ = model_->now();
        nextDelivery_.reset();
        // Finds the earliest delivery strictly after `builtAt_`; the letters need no order. Built
        // at 12:00 with letters due at 11:00, 12:00, 14:00 and 12:30, it ends with 12:30. If no
        // letter is pending it stays empty, and then a forward tick alone never rebuilds.
        for (const Letter& letter : journey.letters)
            if (*builtAt_ < letter.deliverAt && (!nextDelivery_ || letter.deliverAt < *nextDelivery_))
                nextDelivery_ = letter.deliverAt;
        const L10n l10n = environment.l10n();
        shown = Shown{.language = environment.language,
                      .theme = environment.theme,
                      .display = PassportPageDisplay::make({.journey = journey,
                                                            .catalog = *model_->catalog(),
                                                            .l10n = l10n,
                                                            .now = *builtAt_,
                                                            .selectedCountry = selectedCountry_})};
    }
    // The language's own event asks again whatever the journey: the texts are read from the root.
    if (!force && shown_.has_value() == shown.has_value() && (!shown || *shown_ == *shown))
        return;
    shown_ = std::move(shown);
    clearLayout(column_);  // a tile or button whose click asked for this is still in its handler
    // The widgets these members point to have just been given up. build() sets again only what the
    // new page has, so a page without a panel or tickets must find nullptr here. The two vectors
    // are emptied because build() appends to them.
    counts_ = summary_ = nullptr;
    panel_ = nullptr;
    share_ = nullptr;
    allCountries_ = nullptr;
    tickets_ = nullptr;
    stamps_.clear();
    rows_.clear();
    if (shown_)
        build(shown_->display);
}

// Fills the emptied column from top to bottom, so the order of these calls is the order on screen.
// The stamps, the city panel and the tickets are left out when the display has none.
void PassportTab::build(const PassportPageDisplay& display) {
    const AppTheme& theme = environmentOf(this).theme;
    // The passport as it is when the button is pressed, not as it was when the page was drawn.
    share_ = new ShareImageButton(
        [model = QPointer<AppModel>(model_)]() -> std::optional<ShareImageSource> {
            // The QPointer turns null if the model is destroyed before the press. In that case, or
            // while there is no state, the button gets no source.
            if (!model || !model->state())
                return std::nullopt;
            return ShareImageSource{ShareImageSource::Passport{*model->state()}};
        },
        model_, "share.action", ThemeToken::text);
    column_->addWidget(share_);
    counts_ = line(display.counts, theme, ThemeToken::text, 24);
    column_->addWidget(counts_);
    summary_ = line(display.summary, theme, ThemeToken::textMuted);
    column_->addWidget(summary_);
    if (!display.stamps.empty())
        addStamps(display.stamps);
    if (display.cityPanel)
        addCityPanel(*display.cityPanel);
    if (!display.tickets.empty()) {
        tickets_ = new TicketCollection(display.tickets);
        column_->addWidget(tickets_);
    }
    // The stretch takes the spare height, which keeps the content at the top of a tall page.
    column_->addStretch(1);
}

void PassportTab::addStamps(const std::vector<PassportPageDisplay::StampTile>& stamps) {
    const AppTheme& theme = environmentOf(this).theme;
    auto* grid = new QWidget;
    auto* tiles = new QGridLayout(grid);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setHorizontalSpacing(8);
    tiles->setVerticalSpacing(8);
    // Equal stretch factors make the four columns share the width evenly instead of following the
    // lengths of their texts.
    for (int column = 0; column < 4; ++column)
        tiles->setColumnStretch(column, 1);
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        auto* tile = stampTile(stamps[i], theme);
        // The code is copied into the handler because `stamps` belongs to `shown_`, which the
        // rebuild started by the click can replace.
        connect(tile, &QAbstractButton::clicked, this,
                [this, code = stamps[i].countryCode] { choose(code); });
        // Tiles run left to right in rows of four: stamp 5 lands in row 1, column 1, both counted
        // from 0.
        tiles->addWidget(tile, static_cast<int>(i / 4), static_cast<int>(i % 4));
        stamps_.push_back(tile);
    }
    column_->addWidget(grid);
}

void PassportTab::addCityPanel(const PassportPageDisplay::CityPanel& shown) {
    const AppTheme& theme = environmentOf(this).theme;
    panel_ = new CardFrame;
    panel_->setObjectName(QStringLiteral("cityPanel"));
    auto* panel = new QVBoxLayout(panel_);
    panel->setContentsMargins(12, 12, 12, 12);
    panel->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(line(shown.title, theme, ThemeToken::text, 20, false));
    header->addStretch(1);
    if (shown.allCountries) {
        auto* all = new LinkButton(ThemeToken::text);
        all->setLinkText(QString::fromStdString(*shown.allCountries));
        // Clears the filter whichever country is chosen, where choose() would need the matching
        // code to do so.
        connect(all, &QAbstractButton::clicked, this, [this] {
            selectedCountry_.reset();
            rebuild();
        });
        header->addWidget(all);
        allCountries_ = all;
    }
    panel->addLayout(header);
    panel->addWidget(line(shown.hint, theme, ThemeToken::textMuted));
    if (shown.empty)
        panel->addWidget(line(*shown.empty, theme, ThemeToken::textMuted));
    for (const PassportPageDisplay::CityRow& row : shown.rows) {
        QAbstractButton* made = cityRow(row);
        panel->addWidget(made);
        rows_.push_back(made);
    }
    column_->addWidget(panel_);
}

QAbstractButton* PassportTab::cityRow(const PassportPageDisplay::CityRow& shown) {
    const AppTheme& theme = environmentOf(this).theme;
    auto* row = new RowButton;
    row->setObjectName(QString::fromStdString("city." + shown.id));
    row->setFocusPolicy(Qt::StrongFocus);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    items->addWidget(line(shown.name, theme, ThemeToken::text, 12, false), 0, Qt::AlignVCenter);
    items->addStretch(1);
    // `model_` and its catalog are used unchecked: rebuild() makes a display only when both exist
    // and builds from it straight away. Keep cityRow() inside that path.
    if (shown.stampIcon) {
        auto* stampArt = new PixelArtView(
            {.frames = {Sprites::item(*shown.stampIcon, model_->catalog()->pets())}, .scale = 2});
        stampArt->setToolTip(QString::fromStdString(shown.regularStamp.value_or(std::string())));
        items->addWidget(stampArt, 0, Qt::AlignVCenter);
    }
    items->addWidget(line(shown.summary, theme,
                          shown.regular ? ThemeToken::newPlaceText : ThemeToken::textMuted, 12, false),
                     0, Qt::AlignVCenter);
    // A city without a letter ID gives a disabled row, which emits no click, so the handler below
    // runs only with a letter to open.
    row->setEnabled(shown.letterID.has_value());
    row->setAccessibleName(QString::fromStdString(shown.openCity));
    row->setAccessibleDescription(QString::fromStdString(shown.description));
    // The letter ID is fixed when the row is made, but the time is read through a function, so the
    // flow gets the model's clock at the moment it asks. If the model is gone by then,
    // Instant::now() stands in.
    connect(row, &QAbstractButton::clicked, this, [this, letter = shown.letterID] {
        if (model_)
            LetterFlows(*model_, [model = model_] {
                return model ? model->now() : Instant::now();
            }).openCollectionLetter(letter);
    });
    return row;
}

}  // namespace roam::app
