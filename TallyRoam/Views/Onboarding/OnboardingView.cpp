/*
 * Shows the first-run pages one at a time inside a lasting frame of title, continue button and
 * notes, with the user's choices held by the flow. A tap or an edit calls the flow, whose changed
 * signal brings control back to refresh(). That builds a page only when the step or the language
 * differs from the one built, then runs updatePage_, a closure left by the page's builder that
 * copies the flow's state into the widgets. Label colours go on last, by the token stored on each
 * label, so a fresh page gets them too.
 */
#include <algorithm>
#include <utility>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Cities/CitySearchList.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Views/Onboarding/OnboardingView.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace roam::app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A bordered, filled button of the first-run pages: an optional pixel picture at a whole scale over
// an optional line of text. The picture may be nudged sideways (the egg rocks as it cracks).
class Tile final : public QAbstractButton {
  public:
    // Holds tokens, not colours: paintEvent() looks them up in the current theme, so a theme
    // change needs only a repaint.
    struct Look {
        ThemeToken fill = ThemeToken::surfaceRaised;
        ThemeToken text = ThemeToken::text;
        ThemeToken border = ThemeToken::border;
    };

    Tile(QWidget* parent, int padding, int points)
        : QAbstractButton(parent), padding_(padding), points_(points) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Replaces the whole content of the tile. The text becomes the accessible name even when it is
    // empty, so a tile with only a picture needs setAccessibleName() after this call.
    // updateGeometry() tells the layout that the size hint may have changed.
    void set(QImage image, int scale, QString text, Look look, int nudge = 0) {
        image_ = std::move(image);
        scale_ = scale;
        look_ = look;
        nudge_ = nudge;
        setText(text);
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QSize picture = image_.isNull() ? QSize() : image_.size() * scale_;
        const QFontMetrics metrics(PixelFont::font(points_));
        const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(PixelFont::drawnText(text()));
        const int textHeight = text().isEmpty() ? 0 : metrics.height();
        const int gap = picture.isEmpty() || text().isEmpty() ? 0 : 10;
        // The nudge counts twice, once for each side, because the picture is centred before it is
        // shifted. A picture 96 wide with padding 24 and a nudge of -4 asks for 96 + 48 + 8 = 152,
        // and so does a nudge of 4, so the hint stays the same while the egg rocks.
        return {std::max(picture.width(), textWidth) + 2 * padding_ + std::abs(nudge_) * 2,
                picture.height() + gap + textHeight + 2 * padding_};
    }
    // A narrow column may squeeze the tile to 80, or to its own hint if that is smaller, and
    // paintEvent() then elides the text. The height is not given up, since nothing in the painting
    // shrinks downwards.
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 80), sizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = environmentOf(this).theme;
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(theme, look_.fill));
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, look_.border), 2);
        const QSize picture = image_.isNull() ? QSize() : image_.size() * scale_;
        const QFontMetrics metrics(PixelFont::font(points_));
        const int textHeight = text().isEmpty() ? 0 : metrics.height();
        const int gap = picture.isEmpty() || text().isEmpty() ? 0 : 10;
        // Picture, gap and text are centred as one block, with the same gap and text height as in
        // sizeHint(). Change both places together, or the block no longer fits the size it asked
        // for.
        int y = (height() - picture.height() - gap - textHeight) / 2;
        if (!picture.isEmpty()) {
            painter.drawImage(QPoint((width() - picture.width()) / 2 + nudge_, y),
                              PixelImage::scaled(Sprites::readableIn(image_, this), scale_));
            y += picture.height() + gap;
        }
        if (!text().isEmpty()) {
            painter.setFont(PixelFont::font(points_));
            painter.setPen(ThemeColors::color(theme, look_.text));
            const QRect line(padding_, y, width() - 2 * padding_, textHeight);
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                             metrics.elidedText(PixelFont::drawnText(text()), Qt::ElideRight, line.width()));
        }
    }

  private:
    QImage image_;
    int scale_ = 1;
    int padding_;
    int points_;
    int nudge_ = 0;
    Look look_;
};

// A filled, bordered box around a layout of its own (the letter's paper, the text fields).
class Panel final : public QWidget {
  public:
    Panel(ThemeToken fill, ThemeToken border) : fill_(fill), border_(border) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = environmentOf(this).theme;
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(theme, fill_));
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, border_), 2);
    }

  private:
    ThemeToken fill_;
    ThemeToken border_;
};

// A plain text field in the pixel font whose edits go to `edited`.
QLineEdit* textField(QWidget* parent, int points, int margin, const QString& placeholder, const QString& text,
                     std::function<void(std::string)> edited) {
    auto* field = new QLineEdit(parent);
    field->setFont(PixelFont::font(points));
    field->setPlaceholderText(placeholder);
    field->setText(text);
    field->setFrame(false);
    field->setTextMargins(margin, margin / 2 + 3, margin, margin / 2 + 3);
    // textEdited comes only from the user's typing, not from setText(), so when a refresh writes
    // the flow's text into the field it is not sent back to the flow.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [edited = std::move(edited)](const QString& typed) { edited(typed.toStdString()); });
    return field;
}

// A vertical pixel scroll area over `content`, without a frame.
PixelScrollArea* scrolling(QWidget* content) {
    auto* scroll = new PixelScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// A text field inside its bordered box.
QWidget* framed(QLineEdit* field) {
    auto* panel = new Panel(ThemeToken::surfaceRaised, ThemeToken::border);
    auto* inside = new QVBoxLayout(panel);
    // The panel paints its border beneath its child, so the field has to keep clear of the edge.
    inside->setContentsMargins(2, 2, 2, 2);
    inside->addWidget(field);
    return panel;
}

// Fill and border share a token here, so a chosen tile shows as one solid block.
constexpr Tile::Look chosenLook{ThemeToken::selectedFill, ThemeToken::selectedText, ThemeToken::selectedFill};
constexpr Tile::Look plainLook{ThemeToken::surfaceRaised, ThemeToken::text, ThemeToken::border};

// The home page's map: the largest whole scale that fits the width less 4 points and half the height.
class HomeMap final : public QWidget {
  public:
    // The page's height bounds the map: it watches the page's size.
    explicit HomeMap(QWidget* page) : QWidget(page), map_(new PixelMapView({}, this)) {
        // The width comes from the layout, the height from setFixedHeight() in relayout(). The
        // map's own resize event tells it only the first bound; the page's height, the second,
        // arrives through the event filter.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        page->installEventFilter(this);
    }
    void set(QImage image, QColor border, QString label) {
        image_ = std::move(image);
        map_->setFrames({image_});
        map_->setBorderColour(border);
        map_->setAccessibleName(label);
        relayout();
    }
    QSize sizeHint() const override { return {width(), scale_ * image_.height()}; }

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            availableHeight_ = parentWidget()->height();
            relayout();
        }
        return false;
    }

  private:
    // Integer division rounds down to a whole scale. A 100 × 50 image in a width of 324 on a page
    // 400 high fits (324 - 4) / 100 = 3 times across and 200 / 50 = 4 times down, so it is drawn
    // at 3 as 300 × 150, 12 from the left. Too little room gives a scale of 0 and a map without
    // height. A null image returns first, as its width and height would be zero divisors.
    void relayout() {
        if (image_.isNull())
            return;
        const int byWidth = std::max(width() - 4, 0) / image_.width();
        const int byHeight = static_cast<int>(availableHeight_ * 0.5) / image_.height();
        const int scale = std::max(0, std::min(byWidth, byHeight));
        const QSize size = image_.size() * scale;
        map_->setAvailableWidth(size.width());
        map_->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
        // Setting the height can cause a resize and with it another relayout(); that one finds the
        // same scale and goes no further.
        if (scale != scale_) {
            scale_ = scale;
            setFixedHeight(size.height());
        }
    }
    PixelMapView* map_;
    QImage image_;
    // The page's height at its last resize. Until the first one it is 0, which makes the scale 0
    // and leaves the map empty.
    int availableHeight_ = 0;
    int scale_ = 0;
};

}  // namespace

OnboardingView::OnboardingView(AppModel* model, QWidget* parent)
    : OnboardingView(
          model ? OnboardingFlow::of(*model) : nullptr,
          [model = QPointer<AppModel>(model)] {
              // The model may be gone by the time the button is clicked; the QPointer then reads
              // as null and nothing happens.
              if (model)
                  model->completeOnboarding();
          },
          parent) {
    // Reading starts after the other constructor has connected the flow and built the first page,
    // so the changes it reports reach refresh().
    if (flow_)
        flow_->startReading();
}

// A null flow is accepted: refresh() then leaves out texts and pages and only sets colours.
OnboardingView::OnboardingView(OnboardingFlow* flow, std::function<void()> onDepart, QWidget* parent)
    : QWidget(parent), flow_(flow), onDepart_(std::move(onDepart)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(28, 28, 28, 28);
    frame->setSpacing(20);
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    counter_ = label({}, 24, ThemeToken::mileageText);
    title_ = label({}, 24, ThemeToken::text);
    title_->setWordWrap(true);
    header->addWidget(counter_, 0, Qt::AlignTop);
    header->addWidget(title_, 1, Qt::AlignTop);
    frame->addLayout(header);
    pageHolder_ = new QWidget(this);
    auto* holder = new QVBoxLayout(pageHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pageHolder_, 1);
    auto* button = new Tile(this, 0, 12);
    // The tile is made without padding, so its room comes from here, 12 above and below the text,
    // and from the minimum width in refresh(), where 56 extra leaves 28 on either side.
    button->setMinimumHeight(QFontMetrics(PixelFont::font(12)).height() + 24);
    continue_ = button;
    connect(continue_, &QAbstractButton::clicked, this, [this] {
        if (!flow_ || !flow_->canContinue())
            return;
        if (flow_->step() == OnboardingFlow::Step::depart) {
            if (onDepart_)
                onDepart_();
        } else {
            flow_->advance(environmentOf(this).l10n());
        }
    });
    frame->addWidget(continue_, 0, Qt::AlignLeft);
    // The greyed button takes no click; a press on it still says what it waits for.
    missing_ = label({}, 12, ThemeToken::text);
    missing_->setObjectName(QStringLiteral("missingChoice"));
    missing_->setWordWrap(true);
    missing_->hide();
    frame->addWidget(missing_);
    continue_->installEventFilter(this);
    tomorrow_ = label({}, 12, ThemeToken::textMuted);
    tomorrow_->setWordWrap(true);
    frame->addWidget(tomorrow_);
    if (flow_)
        connect(flow_, &OnboardingFlow::changed, this, &OnboardingView::refresh);
    refresh();
}

QAbstractButton* OnboardingView::choice(const std::string& id) const {
    // The home page keeps its rows in the city list and leaves choices_ empty, so the list is
    // asked first. On the other pages an id that has no tile gives null.
    if (cities_)
        return cities_->cityRow(id);
    for (const auto& [key, button] : choices_)
        if (key == id)
            return button;
    return nullptr;
}

QString OnboardingView::missingText() const {
    // isVisible() is true only when all the parents are shown too, so this is empty while the view
    // itself is hidden.
    return missing_->isVisible() ? missing_->text() : QString();
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event) {
    // An event filter sees mouse events before the widget does, even those a disabled button
    // drops. A key is stored instead of a text, so the message is translated anew at each
    // refresh(), which also clears it once the flow can continue or the step changes. Other steps
    // set no key, and the event goes on to its usual handling.
    if (watched == continue_ && event->type() == QEvent::MouseButtonRelease && !continue_->isEnabled() &&
        flow_) {
        // The pages whose choice is a tap; the name page names its own problem under the field.
        if (flow_->step() == OnboardingFlow::Step::eggs)
            missingKey_ = "onboarding.missingEgg";
        else if (flow_->step() == OnboardingFlow::Step::home)
            missingKey_ = "onboarding.missingHome";
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

QString OnboardingView::nameProblemText() const {
    return nameProblem_ && nameProblem_->isVisible() ? nameProblem_->text() : QString();
}

void OnboardingView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A changed language makes refresh() build the page again, since texts such as hints and
    // placeholders are set only at build.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::ParentChange)
        refresh();
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void OnboardingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::background(environmentOf(this).theme));
}

QLabel* OnboardingView::label(const QString& text, int points, ThemeToken token) {
    auto* line = new PlainLabel(text);
    line->setTextFormat(Qt::PlainText);  // names and catalog texts are never markup
    line->setFont(PixelFont::font(points));
    // No colour is set here: refresh() finds labels by this property and colours them for the
    // theme, so a label made without it keeps the palette it has.
    line->setProperty("token", static_cast<int>(token));
    return line;
}

QLabel* OnboardingView::hint(const QString& text) {
    QLabel* line = label(text, 14, ThemeToken::textMuted);
    line->setWordWrap(true);
    return line;
}

void OnboardingView::refresh() {
    // Building a page can lead back here: hatchPage() calls flow_->hatch(), and a changed signal
    // from it would start a second build inside the first. The nested call returns, and
    // updatePage_, run after the build, still picks up the new state.
    if (refreshing_)
        return;
    refreshing_ = true;
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    if (flow_) {
        const OnboardingFlow::Step step = flow_->step();
        const int raw = static_cast<int>(step);
        // The number shown is the enum's value as it stands, so renumbering the steps would change
        // what the user reads.
        counter_->setText(QStringLiteral("%1 / 5").arg(raw));
        title_->setText(qs(l10n.onboardingTitle(OnboardingFlow::name(step), flow_->logbook().has_value())));
        const bool can = flow_->canContinue();
        static_cast<Tile*>(continue_)->set(
            {}, 1, qs(l10n(step == OnboardingFlow::Step::depart ? "onboarding.go" : "action.continue")),
            can ? chosenLook : plainLook);
        continue_->setMinimumWidth(continue_->sizeHint().width() + 56);
        continue_->setEnabled(can);
        tomorrow_->setText(qs(l10n("onboarding.tomorrow")));
        tomorrow_->setVisible(step == OnboardingFlow::Step::depart);
        // Has to run before builtStep_ is brought up to date below, or a change of page would go
        // unnoticed and the old page's message would stay.
        if (can || raw != builtStep_)
            missingKey_.clear();
        missing_->setText(missingKey_.empty() ? QString() : qs(l10n(missingKey_)));
        missing_->setVisible(!missingKey_.empty());
        // A rebuild throws away the page's cursor, focus and scroll position, so it is kept for a
        // new step or language; other changes go through updatePage_ alone.
        if (raw != builtStep_ || static_cast<int>(environment.language) != builtLanguage_) {
            builtStep_ = raw;
            builtLanguage_ = static_cast<int>(environment.language);
            buildPage();
        }
        if (updatePage_)
            updatePage_();
    }
    for (QLabel* line : findChildren<QLabel*>()) {
        const QVariant token = line->property("token");
        if (!token.isValid())
            continue;
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText,
                         ThemeColors::color(environment.theme, static_cast<ThemeToken>(token.toInt())));
        line->setPalette(palette);
    }
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, ThemeColors::color(environment.theme, ThemeToken::surfaceRaised));
        palette.setColor(QPalette::Text, ThemeColors::color(environment.theme, ThemeToken::text));
        palette.setColor(QPalette::PlaceholderText,
                         ThemeColors::color(environment.theme, ThemeToken::textMuted));
        field->setPalette(palette);
    }
    update();
    refreshing_ = false;
}

// ---- pages

void OnboardingView::buildPage() {
    // These point into the page about to go, and updatePage_ holds captured pointers to its
    // widgets, so all are cleared before the new page is built.
    choices_.clear();
    nameField_ = nullptr;
    searchField_ = nullptr;
    hatchButton_ = nullptr;
    nameProblem_ = nullptr;
    cities_ = nullptr;
    updatePage_ = nullptr;
    if (page_) {
        // A signal from a widget on the old page may have led here, so the page is deleted later,
        // from the event loop. Hiding it keeps it from showing beside the new one until then.
        page_->hide();
        page_->deleteLater();
        page_ = nullptr;
    }
    QWidget* content = nullptr;
    switch (flow_->step()) {
        case OnboardingFlow::Step::eggs:
            content = eggsPage();
            break;
        case OnboardingFlow::Step::home:
            content = homePage();
            break;
        case OnboardingFlow::Step::hatch:
            content = hatchPage();
            break;
        case OnboardingFlow::Step::logbook:
            content = logbookPage();
            break;
        case OnboardingFlow::Step::depart:
            content = departurePage();
            break;
    }
    // The home page gets no scroll area: HomeMap takes up to half of the page's height and the
    // list stretches over the rest, which needs a page bounded by the window. Its margins of 2 are
    // set in homePage() instead.
    if (flow_->step() == OnboardingFlow::Step::home) {
        page_ = content;
    } else {
        content->setContentsMargins(2, 2, 2, 2);
        page_ = scrolling(content);
    }
    pageHolder_->layout()->addWidget(page_);
    page_->show();
}

QWidget* OnboardingView::eggsPage() {
    const L10n l10n = environmentOf(this).l10n();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    const PetCatalog& pets = flow_->catalog().pets();
    int index = 0;
    for (const PetDefinition& definition : pets.all()) {
        // Tiles are made bare here; refresh() runs updatePage_ right after the build, and that
        // gives them picture, name and look.
        auto* tile = new Tile(page, 16, 12);
        const PetID id = definition.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            if (flow_ && flow_->step() == OnboardingFlow::Step::eggs)
                flow_->setSpecies(id);
        });
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
        choices_.emplace_back(id.rawValue, tile);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addWidget(hint(qs(l10n("onboarding.eggHint"))));
    column->addStretch(1);
    updatePage_ = [this] {
        const L10n l10n = environmentOf(this).l10n();
        const PetCatalog& pets = flow_->catalog().pets();
        for (auto& [id, button] : choices_) {
            const PetID species{id};
            const PetDefinition* definition = pets.find(species);
            // Falls back to the raw id when the catalog lacks the pet or localized() gives no
            // name.
            const std::string name =
                definition ? LetterComposer::localized(definition->eggNames, l10n).value_or(id) : id;
            const bool chosen = flow_->species() == species;
            static_cast<Tile*>(button)->set(Sprites::egg(species, false, pets), 10, qs(name),
                                            chosen ? chosenLook : plainLook);
            button->setCheckable(true);
            button->setChecked(chosen);
        }
    };
    return page;
}

QWidget* OnboardingView::homePage() {
    const L10n l10n = environmentOf(this).l10n();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(16);
    QLabel* name = label({}, 24, ThemeToken::text);
    column->addWidget(name);
    auto* map = new HomeMap(page);
    column->addWidget(map);
    // The list's bindings read and write the flow, which owns the home city and the search text.
    cities_ = new CitySearchList(
        flow_->catalog(), {.selection = [flow = flow_] { return flow ? flow->homeCityId() : std::string{}; },
                           .select =
                               [flow = flow_](const std::string& id) {
                                   if (flow)
                                       flow->setHomeCityId(id);
                               },
                           .search = [flow = flow_] { return flow ? flow->search() : std::string{}; },
                           .setSearch =
                               [flow = flow_](const std::string& text) {
                                   if (flow)
                                       flow->setSearch(text);
                               }});
    cities_->setMinimumHeight(120);  // the list gives way first on a short page
    searchField_ = cities_->searchField();
    column->addWidget(cities_, 1);
    column->addWidget(hint(qs(l10n("onboarding.homeHint"))));
    // name and map are plain pointers into this page. They stay valid whenever the closure runs,
    // because buildPage() clears it before the page goes. The image is asked for again each time,
    // so it follows both the chosen city and the theme.
    updatePage_ = [this, name, map] {
        const ViewEnvironment& environment = environmentOf(this);
        const L10n l10n = environment.l10n();
        const City city = flow_->catalog().city(flow_->homeCityId());
        const QString cityName = qs(l10n.cityName(city));
        name->setText(cityName);
        map->set(PixelMap::homeImage(city, environment.theme),
                 ThemeColors::color(environment.theme, ThemeToken::mapBorder),
                 qs(l10n("onboarding.homeMap", cityName.toStdString())));
        if (cities_)
            cities_->refresh();
    };
    return page;
}

QWidget* OnboardingView::hatchPage() {
    const L10n l10n = environmentOf(this).l10n();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    auto* egg = new Tile(page, 24, 12);
    egg->setAccessibleName(qs(l10n("onboarding.skipHatch")));
    // Frame 2 is the one that shows the hatched pet, so a click skips whatever frames are left.
    connect(egg, &QAbstractButton::clicked, this, [this] { flow_->setHatchFrame(2); });
    hatchButton_ = egg;
    column->addWidget(egg);
    nameField_ = textField(page, 24, 12, qs(l10n("onboarding.name")), qs(flow_->petName()),
                           [flow = flow_](std::string text) {
                               if (flow)
                                   flow->setPetName(std::move(text));
                           });
    column->addWidget(framed(nameField_));
    column->addWidget(hint(qs(l10n("onboarding.nameHint"))));
    nameProblem_ = hint({});
    column->addWidget(nameProblem_);
    column->addStretch(1);
    updatePage_ = [this, egg] {
        const L10n l10n = environmentOf(this).l10n();
        const PetCatalog& pets = flow_->catalog().pets();
        const PetID species = flow_->species().value_or(pets.defaultID().value_or(PetID{}));
        const int frame = flow_->hatchFrame();
        const QImage image = frame == 2 ? Sprites::image(Sprites::CacheKey{.pet = species}, pets)
                                        : Sprites::egg(species, frame == 1, pets);
        // Frame 0 puts the egg 4 to the left, frame 1 puts its second picture 4 to the right, and
        // frame 2 shows the pet in the centre.
        egg->set(image, 6, {}, {ThemeToken::paper, ThemeToken::text, ThemeToken::border},
                 frame == 0 ? -4 : (frame == 1 ? 4 : 0));
        // Has to come after set(), which has just made the empty text the accessible name.
        egg->setAccessibleName(qs(l10n("onboarding.skipHatch")));
        const auto problem = NewGame::nameProblem(flow_->petName());
        nameProblem_->setVisible(problem.has_value());
        if (problem)
            nameProblem_->setText(qs(l10n(
                *problem == NewGame::NameProblem::tooLong ? "onboarding.nameLong" : "onboarding.nameEmpty")));
        // setText() moves the cursor to the end, so the field is written only when it differs from
        // the flow; where the two agree, someone typing in the middle of a name keeps their place.
        if (nameField_->text().toStdString() != flow_->petName())
            nameField_->setText(qs(flow_->petName()));
    };
    flow_->hatch();
    return page;
}

QWidget* OnboardingView::logbookPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The labels start empty, since there may be no letter yet when the page is built; updatePage_
    // fills them.
    QLabel* reading = hint({});
    column->addWidget(reading);
    auto* paper = new Panel(ThemeToken::paper, ThemeToken::border);
    auto* letter = new QVBoxLayout(paper);
    letter->setContentsMargins(20, 20, 20, 20);
    letter->setSpacing(12);
    QLabel* title = label({}, 16, ThemeToken::text);
    title->setWordWrap(true);
    QLabel* voice = label({}, 12, ThemeToken::text);
    voice->setWordWrap(true);
    QLabel* signature = label({}, 12, ThemeToken::textMuted);
    signature->setAlignment(Qt::AlignRight);
    letter->addWidget(title);
    letter->addWidget(voice);
    letter->addWidget(signature);
    column->addWidget(paper);
    column->addStretch(1);
    updatePage_ = [this, reading, title, voice, signature] {
        const ViewEnvironment& environment = environmentOf(this);
        const L10n l10n = environment.l10n();
        reading->setText(qs(l10n("onboarding.reading")));
        reading->setVisible(flow_->isReading());
        const JourneyState journey = flow_->preview();
        // Only the first letter of the preview is shown. Without one the labels keep what they
        // had, which is blank at first.
        if (!journey.letters.empty()) {
            const std::string name = NewGame::trimmedName(flow_->petName());
            const LetterText text = LetterComposer::text(
                journey.letters.front(),
                {.l10n = l10n, .petName = name, .catalog = flow_->catalog(), .letters = journey.letters});
            title->setText(qs(text.title));
            voice->setText(qs(text.voice));
            signature->setText(qs(text.signature));
        }
    };
    return page;
}

QWidget* OnboardingView::departurePage() {
    const L10n l10n = environmentOf(this).l10n();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // The stop and the distance are read once, here, and updatePage_ renews only the tiles. The
    // two lines therefore change only when the page is built again, for a new step or language.
    const JourneyState journey = flow_->preview();
    QLabel* stop =
        label(qs(l10n("onboarding.firstStop", l10n.cityName(flow_->catalog().city(journey.targetCityId)))),
              24, ThemeToken::text);
    stop->setWordWrap(true);
    column->addWidget(stop);
    column->addWidget(label(qs(l10n("onboarding.distance", Format::km(journey.outboundTripKm()))), 12,
                            ThemeToken::mileageText));
    column->addWidget(hint(qs(l10n("item.randomHint"))));
    auto* items = new QHBoxLayout;
    items->setSpacing(12);
    // Walks the catalog and not the starter list, so tiles stand in the catalog's order and a
    // starter id that the catalog lacks gets no tile.
    for (const Item& item : flow_->catalog().items().all()) {
        const auto& starters = OnboardingFlow::starterItems();
        if (std::find(starters.begin(), starters.end(), item.id) == starters.end())
            continue;
        auto* tile = new Tile(page, 12, 12);
        const std::string id = item.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] { flow_->toggleItem(id); });
        items->addWidget(tile);
        choices_.emplace_back(id, tile);
    }
    items->addStretch(1);
    column->addLayout(items);
    column->addStretch(1);
    updatePage_ = [this] {
        const L10n l10n = environmentOf(this).l10n();
        for (auto& [id, button] : choices_) {
            const Item* item = flow_->catalog().items().find(id);
            if (!item)
                continue;
            const bool chosen = flow_->todayItem() == id;
            static_cast<Tile*>(button)->set(Sprites::item(*item, flow_->catalog().pets()), 3,
                                            qs(l10n.nameOr(item->names, id)),
                                            chosen ? chosenLook : plainLook);
            button->setCheckable(true);
            button->setChecked(chosen);
        }
    };
    return page;
}

}  // namespace roam::app
