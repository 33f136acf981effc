/*
 * Checks the passport page in two layers. The display tests turn a journey, a time, a language and
 * a chosen country into plain values and compare those, with no widget involved. The tab tests put
 * a real page over a model that reads its saves from a temporary folder, then click, move the
 * clock or swap the journey, and run the event loop before they look at the widgets. Both layers
 * share one made-up journey, whose letter ids and city order the expected values depend on.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Passport/PassportDisplay.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SaveArchivePanels.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <cstdlib>

#include <QImage>
#include <QLabel>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using Kind = Letter::Kind;

// A journey that stayed in Kyoto three times, Tokyo and Shanghai once each, with letters from them.
JourneyState travelled() {
    // The expected ids, counts and order in the tests below are worked out from this data, so a
    // change to the route, the stamps or the order of the letters changes them too.
    JourneyState journey = journeyFrom("shanghai");
    journey.route = {"kyoto", "tokyo", "kyoto", "shanghai", "kyoto"};
    // Nairobi has a stamp but is not on the route, and Tokyo is on the route without a stamp of
    // its own, so stamps and stays can be told apart.
    journey.stamps = {{.countryCode = "JP", .cityId = "kyoto", .date = "2026-03-04"},
                      {.countryCode = "CN", .cityId = "shanghai", .date = "2026-03-20"},
                      {.countryCode = "KE", .cityId = "nairobi", .date = "2026-04-02"}};
    // One lap of the Earth, which the page shows as 1.00.
    journey.totalKm = 40075;
    // Copied before the list is cleared, because the front letter is gone after that. A journey
    // that starts without letters gives a default one.
    const Letter base = journey.letters.empty() ? Letter{} : journey.letters.front();
    journey.letters.clear();
    std::int64_t id = 100;
    // Adds one letter, delivered the given hours before the fixed time. A negative number puts it
    // in the future: -5 becomes 18000 seconds ahead.
    const auto add = [&](Kind kind, std::string city, std::string date, double hoursAgo) {
        Letter letter = base;
        // Raised before use, so the first letter is 101 and the fifth is 105.
        letter.id = ++id;
        letter.kind = kind;
        letter.cityId = std::move(city);
        // The copied base may bring arrivals of its own; each letter starts without them.
        letter.arrivals = {};
        letter.date = std::move(date);
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
        journey.letters.push_back(letter);
        return letter.id;
    };
    add(Kind::daily, "kyoto", "2026-03-04", 300);   // 101
    add(Kind::daily, "kyoto", "2026-03-09", 200);   // 102: the latest delivered from Kyoto
    add(Kind::memory, "kyoto", "2026-03-10", 100);  // a memory does not count
    add(Kind::daily, "kyoto", "2026-03-11", -5);    // not delivered yet
    // This one gets id 105 and, unlike the memory, does count as Tokyo's letter.
    add(Kind::postcard, "tokyo", "2026-03-06", 250);
    return journey;
}

TEST(PassportDisplay, CitiesComeLatestFirstWithTheirStaysLetterAndRegularStamp) {
    const CityCatalog& catalog = shippedCatalog();
    const std::vector<PassportCityStay> cities = passportCities(travelled(), catalog, fixedNow());
    // Five entries on the route make three cities. Their last places on it are 4 for Kyoto, 3 for
    // Shanghai and 1 for Tokyo, counted from 0, which gives the order below.
    ASSERT_EQ(cities.size(), 3u);
    EXPECT_EQ(cities[0].id, "kyoto");
    EXPECT_EQ(cities[1].id, "shanghai");
    EXPECT_EQ(cities[2].id, "tokyo");

    EXPECT_EQ(cities[0].count, 3);
    EXPECT_TRUE(cities[0].isRegular);
    // Of Kyoto's four letters, 101 is older, 103 is a memory and 104 is still to come, which
    // leaves 102.
    EXPECT_EQ(cities[0].letterID, 102);
    EXPECT_EQ(cities[0].stampIcon, "region-asia");
    ASSERT_TRUE(cities[0].stampRegion);
    EXPECT_EQ(cities[0].stampRegion->at("en"), "Asia");

    EXPECT_FALSE(cities[1].isRegular);
    EXPECT_FALSE(cities[1].letterID);  // no letter from Shanghai: its row is disabled
    EXPECT_FALSE(cities[1].stampIcon);
    EXPECT_EQ(cities[2].letterID, 105);

    // Japan keeps Kyoto and Tokyo, Kenya has only a stamp and so no city, and no country at all
    // means no filter.
    EXPECT_EQ(listedCities(cities, "JP").size(), 2u);
    EXPECT_TRUE(listedCities(cities, "KE").empty());
    EXPECT_EQ(listedCities(cities, std::nullopt).size(), 3u);
}

TEST(PassportDisplay, StaySummariesAndLapsOfTheEarth) {
    const L10n english(Language::en);
    struct Case {
        std::int64_t count;
        std::string summary;
    };
    for (const Case& c : std::vector<Case>{
             {1, "1 stay"}, {2, "2 stays"}, {3, "Regular · 3 stays"}, {1234, "Regular · 1,234 stays"}}) {
        const PassportCityStay stay{
            .id = "kyoto", .countryCode = "JP", .count = c.count, .isRegular = c.count >= 3};
        // The summary takes its wording from both fields: the singular for 1, the "Regular" prefix
        // from the flag, and a comma in thousands.
        EXPECT_EQ(stay.summary(english), c.summary);
    }
    // Rounded to two decimals, as the page prints it.
    EXPECT_EQ(english.decimal(earthLaps(40075), 2), "1.00");
    EXPECT_EQ(english.decimal(earthLaps(0), 2), "0.00");
}

PassportPageDisplay passportPage(const JourneyState& journey,
                                 std::optional<std::string> country = std::nullopt,
                                 Language language = Language::en, Instant now = fixedNow()) {
    // Made on the stack for this call alone; the display is returned by value and compared after
    // the language object is gone.
    const L10n l10n(language);
    return PassportPageDisplay::make({.journey = journey,
                                      .catalog = shippedCatalog(),
                                      .l10n = l10n,
                                      .now = now,
                                      .selectedCountry = country});
}

// Gives an empty list both for a page without a panel and for a panel without rows, so a test that
// cares about the difference must check cityPanel as well.
std::vector<std::string> rowIDs(const PassportPageDisplay& display) {
    std::vector<std::string> ids;
    if (display.cityPanel)
        for (const PassportPageDisplay::CityRow& row : display.cityPanel->rows)
            ids.push_back(row.id);
    return ids;
}

TEST(PassportDisplay, TheChosenCountryFiltersThePanelAndMarksItsStampsButNotTheCounts) {
    struct Case {
        bool fresh;  // no stamp and no stay at all
        std::optional<std::string> country;
        bool panel;
        std::vector<std::string> rows;
        bool saysEmpty;
    };
    // Each row gives the journey, the chosen country, whether there is a panel, the rows in it and
    // whether it says it is empty. The panel is missing in just one case, a fresh journey with no
    // country chosen.
    const std::array<Case, 6> cases{{
        {false, std::nullopt, true, {"kyoto", "shanghai", "tokyo"}, false},
        {false, "JP", true, {"kyoto", "tokyo"}, false},
        {false, "CN", true, {"shanghai"}, false},
        {false, "KE", true, {}, true},  // a stamp, yet no city of the route
        {true, std::nullopt, false, {}, false},
        {true, "JP", true, {}, true},  // a chosen country keeps the panel and its way back
    }};
    JourneyState fresh = journeyFrom("shanghai");
    // Takes away the stamps the starting journey may bring, so that the count is 0.
    fresh.stamps.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.fresh ? "fresh " : "travelled ") << c.country.value_or("-"));
        const PassportPageDisplay display = passportPage(c.fresh ? fresh : travelled(), c.country);
        // The counts stay the same for each chosen country: 3 stamps and 3 different cities,
        // however many rows the filter leaves.
        EXPECT_EQ(display.counts,
                  c.fresh ? "Stamps 0 · Cities stayed in 0" : "Stamps 3 · Cities stayed in 3");
        // An empty optional equals no string, so with no country chosen each tile must be
        // unselected. The fresh journey has no tiles to go through.
        for (const PassportPageDisplay::StampTile& tile : display.stamps)
            EXPECT_EQ(tile.selected, tile.countryCode == c.country) << tile.countryCode;
        // Must stop the test on a mismatch, because the panel is dereferenced further down.
        ASSERT_EQ(display.cityPanel.has_value(), c.panel);
        if (!c.panel)
            continue;
        const PassportPageDisplay::CityPanel& panel = *display.cityPanel;
        EXPECT_EQ(rowIDs(display), c.rows);
        EXPECT_EQ(panel.title, "Cities stayed in");
        // The way back to all countries is offered only while one is chosen.
        EXPECT_EQ(panel.allCountries, c.country ? std::optional<std::string>("All countries") : std::nullopt);
        EXPECT_EQ(panel.empty,
                  c.saysEmpty ? std::optional<std::string>("No cities stayed in here yet.") : std::nullopt);
    }
}

TEST(PassportDisplay, ACityRowSaysItsStaysAndRegularStampAndOpensTheLatestLetterDeliveredByNow) {
    const PassportPageDisplay display = passportPage(travelled());
    ASSERT_EQ(rowIDs(display), (std::vector<std::string>{"kyoto", "shanghai", "tokyo"}));
    const std::vector<PassportPageDisplay::CityRow>& rows = display.cityPanel->rows;
    // The whole row is compared at once, so a new field in CityRow takes part here too if its
    // equality covers it. The description joins the summary and the stamp line with a comma.
    EXPECT_EQ(rows[0],
              (PassportPageDisplay::CityRow{.id = "kyoto",
                                            .name = "Kyoto",
                                            .summary = "Regular · 3 stays",
                                            .regular = true,
                                            .regularStamp = "Regular stamp: Asia",
                                            .stampIcon = "region-asia",
                                            .letterID = 102,
                                            .openCity = "Open the latest letter from Kyoto",
                                            .description = "Regular · 3 stays, Regular stamp: Asia"}));
    // A single stay earns no regular stamp, so its description is the summary alone. The row keeps
    // its opening text even though there is no letter to open.
    EXPECT_EQ(rows[1], (PassportPageDisplay::CityRow{.id = "shanghai",
                                                     .name = "Shanghai",
                                                     .summary = "1 stay",
                                                     .regular = false,
                                                     .regularStamp = std::nullopt,
                                                     .stampIcon = std::nullopt,
                                                     .letterID = std::nullopt,
                                                     .openCity = "Open the latest letter from Shanghai",
                                                     .description = "1 stay"}));
    EXPECT_EQ(rows[2].letterID, 105);

    // Kyoto's letter due in five hours is the one its row opens once it has arrived.
    const PassportPageDisplay later =
        passportPage(travelled(), std::nullopt, Language::en, fixedNow().advanced(6 * 3600));
    // Six hours on, 104 has been due for one hour and takes over from 102.
    EXPECT_EQ(later.cityPanel->rows[0].letterID, 104);
}

TEST(PassportDisplay, TheStampsAndTheSummaryAreInThePagesLanguage) {
    JourneyState journey = travelled();
    // The optional has to hold a value before its tickets can be set through the arrow.
    journey.usageEvents = UsageEvents{};
    journey.usageEvents->tickets = {{.toolID = "claude-code", .date = "2026-03-01"}};
    struct Case {
        Language language;
        const char* country;
        const char* city;
        const char* showCountry;
        const char* laps;
    };
    // The lap figure is the same in both languages; the names and the sentence on the tile differ.
    for (const Case& c :
         std::array<Case, 2>{{{Language::en, "Japan", "Kyoto", "Show the cities of Japan", "1.00"},
                              {Language::zhHans, "日本", "京都", "查看日本的城市", "1.00"}}}) {
        SCOPED_TRACE(rawValue(c.language));
        const L10n l10n(c.language);
        const PassportPageDisplay display = passportPage(journey, "JP", c.language);
        ASSERT_EQ(display.stamps.size(), 3u);
        EXPECT_EQ(display.stamps[0], (PassportPageDisplay::StampTile{.countryCode = "JP",
                                                                     .country = c.country,
                                                                     .city = c.city,
                                                                     .day = l10n.day("2026-03-04", false),
                                                                     .showCountry = c.showCountry,
                                                                     .selected = true}));
        // Built from the same phrase and formatters, so this checks which values go in and in what
        // order; the literal text is pinned for English at the end of the test.
        EXPECT_EQ(display.summary, l10n("passport.summary", Format::km(40075), std::string(c.laps),
                                        l10n.day(journey.startDate, true)));
        // The tickets reach the display unchanged.
        EXPECT_EQ(display.tickets, journey.usageEvents->tickets);
    }
    // A journey without usage events still gets its summary. The text stops at "since", before the
    // start date.
    EXPECT_TRUE(passportPage(travelled())
                    .summary.starts_with("40,075 km on the road · 1.00 times round the Earth · since "));
}

// The passport page over a real model on a real data folder.
struct Passport {
    // Members are destroyed from the last to the first: the widgets go before the model, and the
    // model before the defaults it points to and the folder it was given. Keep this order.
    TemporaryFolder folder;
    std::unique_ptr<MemoryUserDefaults> defaults = std::make_unique<MemoryUserDefaults>();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    // Not deleted here; the widget is handed to the root, which the tests reach it through.
    PassportTab* tab = nullptr;

    explicit Passport(const JourneyState& journey) {
        // Qt needs an application object before the first widget is made.
        ensureApplication();
        // The saves have to be on disk before the model is built on that folder.
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.languageOverride = Language::en,
                                                             .defaults = defaults.get(),
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        // The page is made after the model and gets its pointer, then goes into the root that is
        // shown.
        tab = new PassportTab(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), tab);
        root->resize(760, 900);
        root->show();
        // Lets the events from showing the window run, so the tests start from a settled page.
        QCoreApplication::processEvents();
    }

    // Names the city rows in the order shown, as "city.kyoto", so a test can compare ids instead
    // of translated text.
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (QAbstractButton* row : tab->cityRows())
            names.push_back(row->objectName().toStdString());
        return names;
    }
    // Clicks the middle of the widget and runs the events that follow. The page may make new
    // widgets in answer, so ask the tab for its tiles and rows again afterwards instead of keeping
    // old pointers.
    void click(QWidget* widget) const {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
};

TEST(PassportTab, TheClockKeepsItsWidgetsAndAHiddenPageCatchesUpWhenShown) {
    Passport passport(travelled());
    // These are pointers, so equal lists later on mean the very same widgets, not just ones that
    // look alike.
    const std::vector<PassportTile*> tiles = passport.tab->stampTiles();
    const std::vector<QAbstractButton*> rows = passport.tab->cityRows();
    ShareImageButton* share = passport.tab->shareButton();
    ASSERT_EQ(tiles.size(), 3u);
    ASSERT_EQ(rows.size(), 3u);

    // Thirty seconds reach no delivery, the next being five hours away, so nothing on the page has
    // a reason to change.
    passport.model->setNow(fixedNow().advanced(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(passport.tab->stampTiles(), tiles);
    EXPECT_EQ(passport.tab->cityRows(), rows);
    EXPECT_EQ(passport.tab->shareButton(), share);

    passport.tab->hide();
    // A copy to edit; the page learns of the new stamp and city only through setState.
    JourneyState journey = *passport.model->state();
    journey.stamps.push_back({.countryCode = "FR", .cityId = "paris", .date = "2026-04-10"});
    journey.route.push_back("paris");
    passport.model->setState(journey);
    QCoreApplication::processEvents();
    EXPECT_EQ(passport.tab->stampTiles(), tiles) << "nothing is made while hidden";

    passport.tab->show();
    QCoreApplication::processEvents();
    // Showing the page is enough to bring it up to date: three stamps and the French one, with
    // Paris first because it is now last on the route.
    EXPECT_EQ(passport.tab->stampTiles().size(), 4u);
    EXPECT_EQ(passport.rows().front(), "city.paris");
}

// The clock's tick walks no journey until it reaches a delivery; then the city's row takes the letter.
TEST(PassportTab, ALetterThatArrivesWhileThePageIsShownOpensFromItsCity) {
    JourneyState journey = travelled();
    Letter fromShanghai = journey.letters.front();
    // Outside the ids 101 to 105, so the selection at the end can only mean this letter.
    fromShanghai.id = 200;
    fromShanghai.kind = Kind::daily;
    fromShanghai.cityId = "shanghai";
    fromShanghai.date = "2026-03-21";
    // Due at 60 seconds: the clock below stops at 30, before it, and at 90, after it.
    fromShanghai.deliverAt = fixedNow().advanced(60);
    journey.letters.push_back(fromShanghai);
    Passport passport(journey);
    const std::vector<QAbstractButton*> rows = passport.tab->cityRows();
    ASSERT_EQ(rows.size(), 3u);
    // Row 1 is Shanghai, second in the order of latest stays.
    EXPECT_FALSE(rows[1]->isEnabled()) << "not delivered yet";

    passport.model->setNow(fixedNow().advanced(30));
    QCoreApplication::processEvents();
    // Half a minute short of the delivery, the rows are still the same widgets.
    EXPECT_EQ(passport.tab->cityRows(), rows);
    EXPECT_FALSE(passport.tab->cityRows()[1]->isEnabled());

    passport.model->setNow(fixedNow().advanced(90));
    QCoreApplication::processEvents();
    // Asked for again, as the arrival may have replaced the rows fetched earlier.
    ASSERT_EQ(passport.tab->cityRows().size(), 3u);
    EXPECT_TRUE(passport.tab->cityRows()[1]->isEnabled());
    passport.click(passport.tab->cityRows()[1]);
    // Shows that the click opens the new letter, beyond the row being enabled.
    EXPECT_EQ(passport.model->selectedLetterID(), 200);
}

TEST(PassportTab, StampsFilterTheCityPanelAndThickenTheirBorder) {
    Passport passport(travelled());
    PassportTab* tab = passport.tab;
    ASSERT_EQ(tab->stampTiles().size(), 3u);
    EXPECT_EQ(tab->countsLine()->text(), "Stamps 3 · Cities stayed in 3");
    EXPECT_EQ(passport.rows(), (std::vector<std::string>{"city.kyoto", "city.shanghai", "city.tokyo"}));
    // With no filter there is nothing to go back from, so the button does not exist.
    EXPECT_EQ(tab->allCountriesButton(), nullptr);

    passport.click(tab->stampTiles()[0]);  // Japan
    EXPECT_EQ(tab->selectedCountry(), "JP");
    EXPECT_EQ(passport.rows(), (std::vector<std::string>{"city.kyoto", "city.tokyo"}));
    // The chosen stamp has a border of 3 and the others 2, and it is also checked, so the choice
    // does not rest on the drawing alone.
    EXPECT_EQ(tab->stampTiles()[0]->borderWidth(), 3);
    EXPECT_EQ(tab->stampTiles()[0]->borderToken(), ThemeToken::text);
    EXPECT_TRUE(tab->stampTiles()[0]->isChecked());
    EXPECT_EQ(tab->stampTiles()[1]->borderWidth(), 2);
    EXPECT_EQ(tab->countsLine()->text(), "Stamps 3 · Cities stayed in 3");  // the counts ignore the filter
    EXPECT_EQ(tab->stampTiles()[0]->accessibleName(), "Show the cities of Japan");

    passport.click(tab->stampTiles()[1]);  // another stamp moves the filter
    EXPECT_EQ(tab->selectedCountry(), "CN");
    EXPECT_EQ(passport.rows(), std::vector<std::string>{"city.shanghai"});
    // The first click on a stamp chooses its country and the second drops it, so the page is
    // unfiltered again before the next step.
    passport.click(tab->stampTiles()[1]);  // the same stamp again clears it
    EXPECT_EQ(tab->selectedCountry(), std::nullopt);
    EXPECT_EQ(passport.rows().size(), 3u);

    passport.click(tab->stampTiles()[2]);  // Kenya: a stamp, yet no city of the route
    EXPECT_TRUE(passport.rows().empty());
    // The panel stays although it has no rows, since it carries the message and the button back.
    ASSERT_NE(tab->cityPanel(), nullptr);
    bool saysEmpty = false;
    // Searches all the labels below the panel, so the message may sit at any depth.
    for (QLabel* label : tab->cityPanel()->findChildren<QLabel*>())
        saysEmpty = saysEmpty || label->text() == "No cities stayed in here yet.";
    EXPECT_TRUE(saysEmpty);
    ASSERT_NE(tab->allCountriesButton(), nullptr);
    // The other way to clear the filter, beside a second click on the stamp.
    passport.click(tab->allCountriesButton());
    EXPECT_EQ(tab->selectedCountry(), std::nullopt);
    EXPECT_EQ(passport.rows().size(), 3u);
}

TEST(PassportTab, ACityRowOpensItsLatestLetterInTheMailTab) {
    Passport passport(travelled());
    PassportTab* tab = passport.tab;
    ASSERT_EQ(tab->cityRows().size(), 3u);
    EXPECT_FALSE(tab->cityRows()[1]->isEnabled());  // Shanghai sent no letter
    EXPECT_EQ(tab->cityRows()[0]->accessibleName(), "Open the latest letter from Kyoto");
    EXPECT_EQ(tab->cityRows()[0]->accessibleDescription(), "Regular · 3 stays, Regular stamp: Asia");

    // Set to another filter first, so the check below proves that opening a letter resets it.
    // Letter 102 is a daily one, not a postcard.
    passport.model->setMailFilter(MailFilter::postcards);
    passport.click(tab->cityRows()[0]);
    EXPECT_EQ(passport.model->tab(), MainTab::mail);
    EXPECT_EQ(passport.model->mailFilter(), MailFilter::all);
    EXPECT_EQ(passport.model->selectedLetterID(), 102);
}

TEST(PassportTab, AFreshJourneyShowsZeroCountsAndNoPanel) {
    JourneyState fresh = journeyFrom("shanghai");
    fresh.stamps.clear();  // not even the home country's
    Passport passport(fresh);
    EXPECT_EQ(passport.tab->countsLine()->text(), "Stamps 0 · Cities stayed in 0");
    // No distance yet still gives a lap figure, with its two decimals.
    EXPECT_TRUE(passport.tab->summaryLine()->text().contains("0.00"));
    EXPECT_TRUE(passport.tab->stampTiles().empty());
    // With neither a city nor a chosen country the panel is not made at all.
    EXPECT_EQ(passport.tab->cityPanel(), nullptr);
}

// With TALLYROAM_LOOK_DIR set, the passport page and its share picture are written there for each
// language and scheme.
TEST(PassportTab, PicturesForALook) {
    const char* folder = std::getenv("TALLYROAM_LOOK_DIR");
    // An empty value counts as not set, so an ordinary run skips the pictures.
    if (folder == nullptr || folder[0] == '\0')
        GTEST_SKIP() << "TALLYROAM_LOOK_DIR not set";
    JourneyState many = travelled();
    // Eleven more countries on top of three make fourteen tiles, enough to show how they fill the
    // page. Only the country codes differ.
    for (const char* code : {"FR", "DE", "IT", "ES", "GB", "US", "BR", "AU", "EG", "IN", "TH"})
        many.stamps.push_back({.countryCode = code, .cityId = "kyoto", .date = "2026-05-01"});
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            const std::string suffix =
                std::string(rawValue(language)) + (scheme == ThemeScheme::dark ? "-dark" : "-light");
            // Two widths for each language and scheme, eight pages in all; the width is part of
            // the name, so none overwrites another.
            for (int width : {736, 1256}) {
                // New defaults and a new folder for each picture keep settings from passing
                // between them. Both are declared before the model and so outlive it.
                MemoryUserDefaults defaults;
                TemporaryFolder data;
                writeSaves(data.path(), many, petRecord("pigeon"));
                AppModel model({.languageOverride = language,
                                .appearanceOverride = scheme,
                                .defaults = &defaults,
                                .directory = data.path(),
                                .catalog = shippedCatalog(),
                                .themes = shippedThemes(),
                                .now = fixedNow,
                                .runtimeEnabled = false});
                Snapshots::render(new PassportTab(&model), QSize(width, 1100),
                                  "passport-tab-" + std::to_string(width) + "-" + suffix, folder, model);
            }
        }
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

TEST(PassportTab, TheToolTicketsShowOnlyWhenTheJourneyHasSome) {
    JourneyState journey = journeyFrom("shanghai");
    {
        // The braces end this page, its model and its folder before the next one is built.
        Passport passport(journey);
        EXPECT_EQ(passport.tab->tickets(), nullptr);
    }
    // Usage events that are present but hold no tickets count the same as none.
    journey.usageEvents = UsageEvents{};
    {
        Passport passport(journey);
        EXPECT_EQ(passport.tab->tickets(), nullptr);
    }
    journey.usageEvents->tickets = {{.toolID = "claude-code", .date = "2026-03-01"}};
    Passport passport(journey);
    // Stops here if the section is missing, as the next line calls into it.
    ASSERT_NE(passport.tab->tickets(), nullptr);
    EXPECT_TRUE(passport.tab->tickets()->isVisible());
}

}  // namespace
}  // namespace roam::app
