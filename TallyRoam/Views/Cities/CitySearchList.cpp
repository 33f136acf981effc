// The core's headers (through the list's) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Cities/CitySearchList.hpp"

#include <algorithm>

#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Shared by the rows' text and the search field, whose box margin of 2 plus text margin of 8 also
// makes 10, so typed text lines up with the city titles.
constexpr int rowPadding = 10;
constexpr int rowPoints = 12;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Strips ASCII blanks from both ends: "  rome " gives begin 2 and end 6, hence "rome". Text that
// is all blank becomes empty. Bytes of multi-byte UTF-8 characters match none of these values, so
// such characters are never cut.
std::string trimmed(const std::string& text) {
    const auto blank = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && blank(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string countryName(const CityCatalog& catalog, const L10n& l10n, const std::string& code) {
    // The names are held in a local so that the pointer passed on stays valid for the call; a code
    // with no names in the catalog passes null.
    const std::optional<LocalizedText> names = catalog.countryNames(code);
    return l10n.countryName(names ? &*names : nullptr);
}

// One row of either column: the title on a filled band, the selected one in the selection's colours.
class Choice final : public QAbstractButton {
  public:
    explicit Choice(const QString& title) {
        setText(title);
        setAccessibleName(title);
        setCheckable(true);  // the selected row reads as checked to assistive technology
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Measured with the same font and the same `drawnText` conversion that painting uses;
        // changing one without the other would make rows too narrow or too wide for their titles.
        const QFontMetrics metrics(PixelFont::font(rowPoints));
        return {metrics.horizontalAdvance(PixelFont::drawnText(text())) + 2 * rowPadding,
                metrics.height() + 2 * rowPadding};
    }
    // The minimum width leaves out the title, so a long name does not force the column wider than
    // its viewport; painting shortens it with an ellipsis instead.
    QSize minimumSizeHint() const override { return {2 * rowPadding, sizeHint().height()}; }

  protected:
    // Only the list changes the selection: a click runs the row's action and the list marks it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = environmentOf(this).theme;
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(theme, isChecked() ? ThemeToken::selectedFill
                                                                       : ThemeToken::surfaceRaised));
        painter.setFont(PixelFont::font(rowPoints));
        painter.setPen(ThemeColors::color(theme, isChecked() ? ThemeToken::selectedText : ThemeToken::text));
        // The title is elided to the width inside the padding: a row 200 wide leaves 180 for text.
        const QRect line = rect().adjusted(rowPadding, 0, -rowPadding, 0);
        painter.drawText(
            line, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(PixelFont::drawnText(text()), Qt::ElideRight, line.width()));
        if (hasFocus())
            PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), 1);
    }
};

// The search field's bordered box.
class FieldBox final : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = environmentOf(this).theme;
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(theme, ThemeToken::surfaceRaised));
        PixelBorder::paint(painter, rect(), theme, ThemeColors::color(theme, ThemeToken::border), 2);
    }
};

PixelScrollArea* scrolling(QWidget* content) {
    auto* scroll = new PixelScrollArea;
    // Lets the content follow the viewport's width, so rows stretch across the column.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// Rows made while the list is on screen show at once, not on the next round of events.
void showMade(QVBoxLayout* rows) {
    // While the host is hidden nothing needs doing, since the rows will appear together with it.
    QWidget* host = rows->parentWidget();
    if (host == nullptr || !host->isVisible())
        return;
    for (int index = 0; index < rows->count(); ++index)
        if (QWidget* row = rows->itemAt(index)->widget())
            row->show();
    // Places the rows now, so their positions can be read without waiting for the pending layout
    // pass.
    rows->activate();
}

// Deletes the widgets as well as the layout items; the trailing stretch has no widget, and
// deleting null does nothing. Pointers kept to these rows dangle afterwards, so each caller also
// resets its button list and label pointers.
void clear(QVBoxLayout* rows) {
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

}  // namespace

// Works out the contents of both columns without touching any widget. The countries do not depend
// on the search; the cities are either matches for the search text or, when it is blank,
// everything listed for the given country.
CitySearchOptions citySearchOptions(const CityCatalog& catalog, const std::string& countryCode,
                                    const std::string& search, const L10n& l10n) {
    CitySearchOptions options;
    options.countries = catalog.activeCountryCodes(
        l10n.language(), [&](const std::string& code) { return countryName(catalog, l10n, code); });
    // Trimming comes first, so a search of spaces alone counts as no search and lists the
    // country's cities.
    if (const std::string text = trimmed(search); !text.empty()) {
        options.cities = catalog.cities(text, l10n.language(), countryCode);
        // A name typed while another country is browsed ("上海" over Germany) is still a city the user
        // means: the whole world's matches come instead of an empty column.
        if (options.cities.empty()) {
            options.cities = NewGame::homeCities(catalog, text, l10n.language());
            // Set only when the wider search found something, so a search with no match anywhere
            // shows the "no matches" label and not the heading for cities elsewhere.
            options.elsewhere = !options.cities.empty();
        }
    } else {
        const auto byCountry = catalog.citiesByCountry(l10n.language());
        // A country missing from the map leaves the city list empty.
        if (const auto found = byCountry.find(countryCode); found != byCountry.end())
            options.cities = found->second;
    }
    return options;
}

// Builds the fixed frame once: countries on the left, the search field above the cities on the
// right. The rows are left to `refresh`, which needs the field, both row layouts and both scroll
// areas, so it is called last.
CitySearchList::CitySearchList(CityCatalog catalog, Bindings bindings, QWidget* parent)
    : QWidget(parent), catalog_(std::move(catalog)), bindings_(std::move(bindings)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto* left = new QWidget;
    left->setFixedWidth(countryColumnWidth);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(10);
    leftColumn->addWidget(new PixelLabel(PixelLabel::key("city.countryRegion"), {.points = 12}));
    auto* countryHost = new QWidget;
    countryRows_ = new QVBoxLayout(countryHost);
    countryRows_->setContentsMargins(0, 0, 8, 0);
    countryRows_->setSpacing(4);
    countryScroll_ = scrolling(countryHost);
    countryScroll_->setObjectName("countryColumn");
    leftColumn->addWidget(countryScroll_, 1);
    row->addWidget(left, 0);

    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(10);
    auto* box = new FieldBox;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    searchField_ = new QLineEdit;
    searchField_->setObjectName("citySearch");
    searchField_->setFrame(false);
    searchField_->setTextMargins(rowPadding - 2, rowPadding - 2, rowPadding - 2, rowPadding - 2);
    boxLayout->addWidget(searchField_);
    // `textEdited` fires for the user's typing but not for `setText`, so when `refresh` writes the
    // host's search into the field it does not call back into this handler.
    connect(searchField_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (bindings_.setSearch)
            bindings_.setSearch(typed.toStdString());
        refresh();
    });
    rightColumn->addWidget(box);
    auto* cityHost = new QWidget;
    cityRows_ = new QVBoxLayout(cityHost);
    cityRows_->setContentsMargins(0, 0, 8, 0);
    cityRows_->setSpacing(4);
    cityScroll_ = scrolling(cityHost);
    cityScroll_->setObjectName("cityColumn");
    rightColumn->addWidget(cityScroll_, 1);
    row->addWidget(right, 1);

    refresh();
}

// An empty `browsingCountry_` means that no country has been browsed yet, and the country is then
// derived from the selected city.
std::string CitySearchList::country() const {
    if (!browsingCountry_.empty())
        return browsingCountry_;
    return catalog_.city(bindings_.selection ? bindings_.selection() : std::string{}).countryCode;
}

// Brings the view in line with the host's selection and search and with the current language and
// theme. The order matters: the browsed country is settled first, then stale columns are remade,
// and marking and centring come last because they work on the finished rows.
void CitySearchList::refresh() {
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    const std::string selection = bindings_.selection ? bindings_.selection() : std::string{};
    // A new selection, from a row or from the host, browses its country; a city picked from the whole
    // world's matches lies in another country, whose row the column brings into view.
    bool countryFollowed = false;
    // The first call only records the selection. After that, a change of selection overrides the
    // browsed country, while an unchanged selection leaves the user's browsing alone.
    if (!followed_ || selection != followedSelection_) {
        if (followed_) {
            // `country()` already reads the new selection: the country browsed until now is the old one's.
            const std::string browsed =
                browsingCountry_.empty() ? catalog_.city(followedSelection_).countryCode : browsingCountry_;
            browsingCountry_ = catalog_.city(selection).countryCode;
            // With Germany browsed, picking a city in China moves the browsing to China and sets
            // this flag; picking another German city does not, so the country column stays where
            // the user scrolled it.
            countryFollowed = browsingCountry_ != browsed;
        }
        followedSelection_ = selection;
        followed_ = true;
    }
    const std::string search = bindings_.search ? bindings_.search() : std::string{};
    // The host's search is what counts, and the field is pulled back to it. Writing only on a
    // difference matters because `setText` moves the cursor to the end, which would disturb typing
    // in the middle of a word.
    if (searchField_->text().toStdString() != search)
        searchField_->setText(qs(search));
    searchField_->setPlaceholderText(qs(l10n("onboarding.search")));
    searchField_->setFont(PixelFont::font(rowPoints));
    // Colours are read from the theme again on each refresh, starting from the field's current
    // palette so that its other roles are kept.
    QPalette palette = searchField_->palette();
    palette.setColor(QPalette::Base, ThemeColors::color(environment.theme, ThemeToken::surfaceRaised));
    palette.setColor(QPalette::Text, ThemeColors::color(environment.theme, ThemeToken::text));
    palette.setColor(QPalette::PlaceholderText, ThemeColors::color(environment.theme, ThemeToken::textMuted));
    searchField_->setPalette(palette);

    // Names and their order follow the language: a list made before it joined its window, or told of
    // a new language, makes its rows again.
    if (environment.language != shownLanguage_) {
        // Clearing both flags makes the two columns stale below, even if country and search are
        // unchanged.
        shownLanguage_ = environment.language;
        countriesShown_ = false;
        citiesShown_ = false;
    }
    // The lists are worked out only when a column must be made again; the host refreshes often.
    const std::string shown = country();
    const bool citiesStale = !citiesShown_ || shown != shownCountry_ || search != shownSearch_;
    // The country rows go stale only on the first pass or with a new language; a new search or
    // browsed country remakes the cities alone.
    if (!countriesShown_ || citiesStale) {
        const CitySearchOptions options = citySearchOptions(catalog_, shown, search, l10n);
        if (!countriesShown_)
            rebuildCountries(options, l10n);
        if (citiesStale) {
            // Read before `rebuildCities` sets the flag again. It is false on the first build and
            // after a language change, so in those cases the scroll position is not reset.
            const bool moved = citiesShown_;
            rebuildCities(options, l10n);
            shownCountry_ = shown;
            shownSearch_ = search;
            if (moved)  // a new country or search starts at its first city
                cityScroll_->verticalScrollBar()->setValue(0);
        }
    }
    // Runs even when no row was remade, because the selection can change while both columns stay
    // as they are.
    markSelected();
    if (countryFollowed)
        centre(countryScroll_, countryRow(country()));
}

// A click on a country changes only the browsed country and empties the host's search; the
// selected city stays. The `refresh` that `addChoice` runs afterwards sees the different country
// and remakes the city column.
void CitySearchList::rebuildCountries(const CitySearchOptions& options, const L10n& l10n) {
    clear(countryRows_);
    countryButtons_.clear();
    for (const std::string& code : options.countries)
        addChoice(countryRows_, countryButtons_, "country:", code, countryName(catalog_, l10n, code),
                  [this, code] {
                      browsingCountry_ = code;
                      if (bindings_.setSearch)
                          bindings_.setSearch(std::string{});
                  });
    countryRows_->addStretch(1);
    showMade(countryRows_);
    countriesShown_ = true;
}

// Fills the column with an optional heading, the city rows and, if there are none, a label saying
// so. The heading and that label do not occur together, because `citySearchOptions` marks results
// as elsewhere only when it has some.
void CitySearchList::rebuildCities(const CitySearchOptions& options, const L10n& l10n) {
    clear(cityRows_);
    cityButtons_.clear();
    // The labels were deleted with the rows, so the pointers are reset before either may be made
    // again.
    noMatches_ = nullptr;
    elsewhere_ = nullptr;
    if (options.elsewhere) {
        auto* heading = new PixelLabel(PixelLabel::key("city.elsewhere"),
                                       {.token = ThemeToken::textMuted, .wraps = true});
        heading->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
        elsewhere_ = heading;
        cityRows_->addWidget(heading);
    }
    for (const City& city : options.cities) {
        // Abroad, each row names its country, so the user sees where the city lies before choosing it.
        const std::string title = options.elsewhere ? l10n("city.inCountry", l10n.cityName(city),
                                                           countryName(catalog_, l10n, city.countryCode))
                                                    : l10n.cityName(city);
        // The id is captured by value because the options are gone by the time of a click.
        // Browsing is not changed here; `refresh` notices the new selection and follows it.
        addChoice(cityRows_, cityButtons_, "city:", city.id, title, [this, id = city.id] {
            if (bindings_.select)
                bindings_.select(id);
        });
    }
    if (options.cities.empty()) {
        auto* none = new PixelLabel(PixelLabel::key("city.noMatches"),
                                    {.token = ThemeToken::textMuted, .wraps = true});
        none->setContentsMargins(rowPadding, rowPadding, rowPadding, rowPadding);
        noMatches_ = none;
        cityRows_->addWidget(none);
    }
    // The stretch takes up the spare height, which keeps a short list at the top.
    cityRows_->addStretch(1);
    showMade(cityRows_);
    citiesShown_ = true;
}

// Adds one row, records it under its id for later marking and lookup, and names the widget by
// prefix and id, as in "city:lisbon". The prefix keeps country and city names apart.
void CitySearchList::addChoice(QVBoxLayout* rows,
                               std::vector<std::pair<std::string, QAbstractButton*>>& buttons,
                               const char* prefix, const std::string& id, const std::string& title,
                               std::function<void()> act) {
    auto* choice = new Choice(qs(title));
    choice->setObjectName(qs(prefix + id));
    connect(choice, &QAbstractButton::clicked, this, [this, act = std::move(act)] {
        // The action must run first, since `refresh` reads the state it changes.
        act();
        refresh();
    });
    rows->addWidget(choice);
    buttons.emplace_back(id, choice);
}

// The two columns follow different things: the country row marks what is browsed, the city row
// what is selected. While another country is browsed, the selected city may have no row, and then
// no city is marked. `setChecked` does not emit `clicked`, so marking does not run a row's action.
void CitySearchList::markSelected() {
    const std::string shown = country();
    for (auto& [code, button] : countryButtons_)
        button->setChecked(code == shown);
    const std::string selection = bindings_.selection ? bindings_.selection() : std::string{};
    for (auto& [id, button] : cityButtons_)
        button->setChecked(id == selection);
}

// Gives null for a code without a row, which `centre` accepts. The pointer holds only until the
// column is remade.
QAbstractButton* CitySearchList::countryRow(const std::string& code) const {
    for (const auto& [each, button] : countryButtons_)
        if (each == code)
            return button;
    return nullptr;
}

QAbstractButton* CitySearchList::cityRow(const std::string& id) const {
    for (const auto& [each, button] : cityButtons_)
        if (each == id)
            return button;
    return nullptr;
}

void CitySearchList::centre(PixelScrollArea* scroll, QWidget* row) {
    if (!row)
        return;
    // A row at y 400 with height 32 in a viewport 200 high gives 400 + 16 - 100 = 316. Rows near
    // the top would give a negative value, which is raised to 0, and the scroll bar itself limits
    // the value at the other end.
    const int middle = row->y() + row->height() / 2 - scroll->viewport()->height() / 2;
    scroll->verticalScrollBar()->setValue(std::max(0, middle));
}

void CitySearchList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void CitySearchList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list may have been built before it joined its window, so the environment is read again
    // now that it is being shown.
    refresh();
    if (centredOnce_)
        return;
    // Set before the timer fires, so a second show in between does not queue another centring.
    // Later shows keep the user's scroll positions.
    centredOnce_ = true;
    // Once laid out: the browsed country and the selected city in the middle of their columns.
    QTimer::singleShot(0, this, [this] {
        // Both rows are looked up when the timer fires, not when it is set, so rows remade in the
        // meantime are found correctly.
        centre(countryScroll_, countryRow(country()));
        centre(cityScroll_, cityRow(bindings_.selection ? bindings_.selection() : std::string{}));
    });
}

}  // namespace roam::app
