#pragma once

// The picker through which the user chooses one city of the world, in practice the pet's home: the
// countries and regions with active cities on the left, a search field over the browsed country's
// cities on the right. Tapping a country browses it (and clears the search); tapping a city selects
// it. A search that matches nothing in the browsed country lists its matches in the other countries
// under a heading, each with its country, so a city typed from abroad is still found. The host owns the
// selected city and the search text and hands both in as bindings; the list keeps only which country is
// browsed, and follows the selection's country whenever it changes.
//
//     auto* list = new CitySearchList(catalog, {.selection = [&] { return home; },
//                                               .select = [&](const std::string& id) { home = id; },
//                                               .search = [&] { return search; },
//                                               .setSearch = [&](const std::string& text) { search = text; }});
//     list->refresh();  // after the host changed either value itself

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace roam::app {

class PixelScrollArea;

// The two columns' contents: country codes in the order of their names in the interface language,
// and the cities to list (a search in `countryCode`, or that country's cities by tier). A search with
// no match in that country lists the matches of every other country instead and says so.
struct CitySearchOptions {
    std::vector<std::string> countries;
    std::vector<City> cities;
    bool elsewhere = false;  // `cities` are matches outside the browsed country, which has none
};

CitySearchOptions citySearchOptions(const CityCatalog& catalog, const std::string& countryCode,
                                    const std::string& search, const L10n& l10n);

class CitySearchList final : public QWidget {
  public:
    struct Bindings {
        std::function<std::string()> selection;
        std::function<void(const std::string&)> select;
        std::function<std::string()> search;
        std::function<void(const std::string&)> setSearch;
    };

    static constexpr int countryColumnWidth = 190;

    CitySearchList(CityCatalog catalog, Bindings bindings, QWidget* parent = nullptr);

    // Reads the selection and the search again and updates both columns.
    void refresh();
    // The country shown: the one browsed, else the selected city's.
    std::string country() const;

    QLineEdit* searchField() const { return searchField_; }
    QAbstractButton* countryRow(const std::string& code) const;
    QAbstractButton* cityRow(const std::string& id) const;
    // The text shown when the browsed country lists no city; none while cities are listed.
    QWidget* noMatches() const { return noMatches_; }
    // The heading over matches found outside the browsed country; none while the country has its own.
    QWidget* elsewhereHeading() const { return elsewhere_; }
    PixelScrollArea* countryColumn() const { return countryScroll_; }
    PixelScrollArea* cityColumn() const { return cityScroll_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuildCountries(const CitySearchOptions& options, const L10n& l10n);
    void rebuildCities(const CitySearchOptions& options, const L10n& l10n);
    // One row of either column: its title, and what a tap does before the list is read again.
    void addChoice(QVBoxLayout* rows, std::vector<std::pair<std::string, QAbstractButton*>>& buttons,
                   const char* prefix, const std::string& id, const std::string& title, std::function<void()> act);
    void markSelected();
    void centre(PixelScrollArea* scroll, QWidget* row);

    CityCatalog catalog_;
    Bindings bindings_;
    std::string browsingCountry_;
    std::string followedSelection_;
    bool followed_ = false;
    // What the columns show now, so a refresh rebuilds only what changed.
    std::string shownCountry_;
    std::string shownSearch_;
    bool citiesShown_ = false;
    bool countriesShown_ = false;
    bool centredOnce_ = false;
    std::optional<Language> shownLanguage_;

    QLineEdit* searchField_ = nullptr;
    PixelScrollArea* countryScroll_ = nullptr;
    PixelScrollArea* cityScroll_ = nullptr;
    QVBoxLayout* countryRows_ = nullptr;
    QVBoxLayout* cityRows_ = nullptr;
    QWidget* noMatches_ = nullptr;
    QWidget* elsewhere_ = nullptr;
    std::vector<std::pair<std::string, QAbstractButton*>> countryButtons_;
    std::vector<std::pair<std::string, QAbstractButton*>> cityButtons_;
};

}  // namespace roam::app
