// The city picker: what its two columns list, and how taps and the host's changes move it.

#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "TallyRoam/Views/Cities/CitySearchList.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> ids(const std::vector<City>& cities) {
    std::vector<std::string> out;
    for (const City& city : cities)
        out.push_back(city.id);
    return out;
}

std::string name(const City& city, const char* language) {
    const auto found = city.names.find(language);
    return found == city.names.end() ? std::string{} : found->second;
}

// The id of the active city with this English name.
std::string cityNamed(const std::string& english) {
    for (const auto& [country, cities] : shippedCatalog().citiesByCountry(Language::en))
        for (const City& city : cities)
            if (name(city, "en") == english)
                return city.id;
    return {};
}

TEST(CitySearchOptions, ListsTheBrowsedCountryByTierOrOnlyItsCitiesThatMatchInEitherLanguage) {
    const CityCatalog& catalog = shippedCatalog();
    const L10n english(Language::en);
    const std::vector<City> french = catalog.citiesByCountry(Language::en).at("FR");
    ASSERT_GT(french.size(), 3u);

    // Blank search: every active city of the country, tier 1 first.
    for (const char* blank : {"", "   ", "\t\n"}) {
        const CitySearchOptions options = citySearchOptions(catalog, "FR", blank, english);
        EXPECT_EQ(ids(options.cities), ids(french)) << "[" << blank << "]";
        EXPECT_TRUE(std::ranges::is_sorted(options.cities, {}, &City::tier));
        EXPECT_FALSE(options.countries.empty());
        EXPECT_NE(std::ranges::find(options.countries, "FR"), options.countries.end());
    }

    // Capitals with blanks around them: the letters in a row in any case, and only in France.
    const CitySearchOptions par = citySearchOptions(catalog, "FR", "  PAR ", english);
    ASSERT_FALSE(par.cities.empty());
    for (const City& city : par.cities) {
        EXPECT_EQ(city.countryCode, "FR");
        EXPECT_TRUE(lower(name(city, "en")).find("par") != std::string::npos ||
                    lower(name(city, "zh-Hans")).find("par") != std::string::npos)
            << city.id;
    }
    const std::vector<std::string> parIds = ids(par.cities);
    EXPECT_NE(std::ranges::find(parIds, cityNamed("Paris")), parIds.end());

    // Either language matches either way.
    const CitySearchOptions tokyo = citySearchOptions(catalog, "JP", "东京", english);
    ASSERT_EQ(tokyo.cities.size(), 1u);
    EXPECT_EQ(name(tokyo.cities.front(), "en"), "Tokyo");
    const CitySearchOptions inChinese = citySearchOptions(catalog, "JP", "tokyo", L10n(Language::zhHans));
    ASSERT_EQ(inChinese.cities.size(), 1u);
    EXPECT_EQ(inChinese.cities.front().id, tokyo.cities.front().id);

    // The placeholder country of an unknown city has no rows.
    EXPECT_TRUE(citySearchOptions(catalog, "ZZ", "", english).cities.empty());
}

TEST(CitySearchOptions, ASearchWithNoMatchInTheBrowsedCountryListsTheMatchesElsewhere) {
    const CityCatalog& catalog = shippedCatalog();
    struct Case {
        const char* country;
        const char* search;
        Language language;
        const char* expected;  // English name of a city that must be listed; none: the list is empty
        bool elsewhere;
    };
    const std::array cases{
        Case{"DE", "上海", Language::en, "Shanghai", true},
        Case{"DE", " shanghai ", Language::zhHans, "Shanghai", true},
        Case{"FR", "Tokyo", Language::en, "Tokyo", true},
        Case{"ZZ", "Tokyo", Language::en, "Tokyo", true},  // an unknown selection's placeholder country
        Case{"CN", "上海", Language::en, "Shanghai", false},
        Case{"FR", "Par", Language::en, "Paris", false},  // the browsed country's own matches come alone
        Case{"FR", "qqxqqz", Language::en, nullptr, false},
        Case{"FR", "", Language::en, "Paris", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.country) + " [" + each.search + "]");
        const CitySearchOptions options =
            citySearchOptions(catalog, each.country, each.search, L10n(each.language));
        EXPECT_EQ(options.elsewhere, each.elsewhere);
        if (each.expected == nullptr) {
            EXPECT_TRUE(options.cities.empty());
            continue;
        }
        const std::vector<std::string> listed = ids(options.cities);
        EXPECT_NE(std::ranges::find(listed, cityNamed(each.expected)), listed.end());
        for (const City& city : options.cities)
            EXPECT_EQ(city.countryCode == each.country, !each.elsewhere) << city.id;
    }
}

// The list inside a window, bound to two strings the test owns as a host would.
struct Host {
    std::string selection;
    std::string search;
    CitySearchList* list = nullptr;
    std::unique_ptr<LocalizedRoot> root;

    explicit Host(std::string selected, Language language = Language::en) : selection(std::move(selected)) {
        ensureApplication();
        list = new CitySearchList(shippedCatalog(),
                                  {.selection = [this] { return selection; },
                                   .select = [this](const std::string& id) { selection = id; },
                                   .search = [this] { return search; },
                                   .setSearch = [this](const std::string& text) { search = text; }});
        root = std::make_unique<LocalizedRoot>(
            ViewEnvironment{.theme = AppTheme{}, .language = language, .pets = std::nullopt}, list);
        root->resize(640, 300);
        root->show();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> checkedCountries() const {
        std::vector<std::string> out;
        for (const std::string& code :
             citySearchOptions(shippedCatalog(), list->country(), search, L10n(Language::en)).countries)
            if (QAbstractButton* row = list->countryRow(code); row && row->isChecked())
                out.push_back(code);
        return out;
    }
};

TEST(CitySearchList, TapsBrowseAndSelectAndTheHostsSelectionMovesTheCountry) {
    const std::string paris = cityNamed("Paris"), tokyo = cityNamed("Tokyo");
    ASSERT_FALSE(paris.empty());
    ASSERT_FALSE(tokyo.empty());
    Host host(paris);
    EXPECT_EQ(host.list->country(), "FR");
    EXPECT_EQ(host.checkedCountries(), std::vector<std::string>{"FR"});
    ASSERT_NE(host.list->cityRow(paris), nullptr);
    EXPECT_TRUE(host.list->cityRow(paris)->isChecked());
    EXPECT_GT(host.list->countryColumn()->verticalScrollBar()->value(),
              0);  // France is centred, not at the top

    // Typing narrows the browsed country only.
    QTest::keyClicks(host.list->searchField(), QStringLiteral("to"));
    EXPECT_EQ(host.search, "to");
    EXPECT_EQ(host.list->cityRow(tokyo), nullptr);

    // Another country: the search is cleared, its cities are listed from the top, the selection stays.
    QTest::mouseClick(host.list->countryRow("JP"), Qt::LeftButton);
    EXPECT_EQ(host.search, "");
    EXPECT_EQ(host.list->searchField()->text(), QString());
    EXPECT_EQ(host.selection, paris);
    EXPECT_EQ(host.list->country(), "JP");
    EXPECT_EQ(host.checkedCountries(), std::vector<std::string>{"JP"});
    EXPECT_EQ(host.list->cityColumn()->verticalScrollBar()->value(), 0);

    // A city: selected, its country still browsed, the search text untouched.
    QTest::keyClicks(host.list->searchField(), QStringLiteral("Tok"));
    ASSERT_NE(host.list->cityRow(tokyo), nullptr);
    QTest::mouseClick(host.list->cityRow(tokyo), Qt::LeftButton);
    EXPECT_EQ(host.selection, tokyo);
    EXPECT_EQ(host.search, "Tok");
    EXPECT_EQ(host.list->country(), "JP");
    EXPECT_TRUE(host.list->cityRow(tokyo)->isChecked());

    // The host moves the selection abroad: the list browses there.
    host.selection = paris;
    host.search.clear();
    host.list->refresh();
    EXPECT_EQ(host.list->country(), "FR");
    EXPECT_EQ(host.checkedCountries(), std::vector<std::string>{"FR"});
    EXPECT_TRUE(host.list->cityRow(paris)->isChecked());
}

TEST(CitySearchList, ACityTypedFromAbroadIsFoundUnderAHeadingWithItsCountryAndChoosingItGoesThere) {
    const std::string berlin = cityNamed("Berlin"), shanghai = cityNamed("Shanghai");
    ASSERT_FALSE(berlin.empty());
    ASSERT_FALSE(shanghai.empty());
    Host host(berlin);
    ASSERT_EQ(host.list->country(), "DE");

    QTest::sendKeyEvent(QTest::Click, host.list->searchField(), Qt::Key_unknown, QStringLiteral("上海"),
                        Qt::NoModifier);
    EXPECT_EQ(host.search, "上海");
    EXPECT_EQ(host.list->noMatches(), nullptr);
    ASSERT_NE(host.list->elsewhereHeading(), nullptr);
    EXPECT_TRUE(host.list->elsewhereHeading()->isVisible());
    ASSERT_NE(host.list->cityRow(shanghai), nullptr);
    EXPECT_EQ(host.list->cityRow(shanghai)->text(), QStringLiteral("Shanghai, China"));
    EXPECT_EQ(host.checkedCountries(), std::vector<std::string>{"DE"});  // still browsing at home

    // Choosing it browses its country, where the same search finds it as an ordinary row.
    QTest::mouseClick(host.list->cityRow(shanghai), Qt::LeftButton);
    EXPECT_EQ(host.selection, shanghai);
    EXPECT_EQ(host.list->country(), "CN");
    EXPECT_EQ(host.list->elsewhereHeading(), nullptr);
    ASSERT_NE(host.list->cityRow(shanghai), nullptr);
    EXPECT_EQ(host.list->cityRow(shanghai)->text(), QStringLiteral("Shanghai"));
    EXPECT_TRUE(host.list->cityRow(shanghai)->isChecked());
    EXPECT_EQ(host.checkedCountries(), std::vector<std::string>{"CN"});
    // Its country's row, highlighted, is in view: the column left Germany for it.
    QWidget* viewport = host.list->countryColumn()->viewport();
    QAbstractButton* china = host.list->countryRow("CN");
    ASSERT_NE(china, nullptr);
    EXPECT_TRUE(viewport->rect().contains(QRect(china->mapTo(viewport, QPoint(0, 0)), china->size())))
        << "the row at " << china->mapTo(viewport, QPoint(0, 0)).y() << " in a column " << viewport->height()
        << " high";

    // Nothing anywhere: the plain empty text, no heading.
    host.list->searchField()->selectAll();
    QTest::keyClicks(host.list->searchField(), QStringLiteral("qqxqqz"));
    EXPECT_EQ(host.list->elsewhereHeading(), nullptr);
    EXPECT_NE(host.list->noMatches(), nullptr);

    // In Chinese the row names the country the Chinese way.
    Host chinese(berlin, Language::zhHans);
    QTest::keyClicks(chinese.list->searchField(), QStringLiteral("shanghai"));
    ASSERT_NE(chinese.list->cityRow(shanghai), nullptr);
    EXPECT_EQ(chinese.list->cityRow(shanghai)->text(), QStringLiteral("上海（中国）"));
}

TEST(CitySearchList, AnUnknownSelectionHighlightsNoCountryAndListsNothing) {
    Host host("nowhere-at-all");
    EXPECT_EQ(host.list->country(), "ZZ");
    EXPECT_TRUE(host.checkedCountries().empty());
    ASSERT_NE(host.list->noMatches(), nullptr);
    QTest::mouseClick(host.list->countryRow("JP"), Qt::LeftButton);
    EXPECT_EQ(host.list->noMatches(), nullptr);
    EXPECT_NE(host.list->cityRow(cityNamed("Tokyo")), nullptr);
}

TEST(CitySearchList, NamesAndTheirOrderFollowTheLanguage) {
    const std::string tokyo = cityNamed("Tokyo");
    Host host(tokyo);
    EXPECT_EQ(host.list->cityRow(tokyo)->text(), QStringLiteral("Tokyo"));
    host.root->setEnvironment(
        ViewEnvironment{.theme = AppTheme{}, .language = Language::zhHans, .pets = std::nullopt});
    ASSERT_NE(host.list->cityRow(tokyo), nullptr);
    EXPECT_EQ(host.list->cityRow(tokyo)->text(), QStringLiteral("东京"));
    EXPECT_EQ(host.list->countryRow("JP")->text(), QStringLiteral("日本"));
    EXPECT_EQ(host.selection, tokyo);
}

}  // namespace
}  // namespace roam::app
