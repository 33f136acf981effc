#pragma once

// The main window's four navigation choices (the tab, the mail filter, the collection section and the
// data section, all held by the model) as the window shows them: their stored names, the keys of their
// labels, which letters a mail filter lists and which collection sections are offered.
//
//     for (MainTab tab : allMainTabs) addButton(l10n(labelKey(tab)));
//     if (includes(model.mailFilter(), letter)) list.push_back(letter);

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// Every case in the order the controls show them.
inline constexpr std::array allMainTabs{MainTab::home, MainTab::journey, MainTab::mail, MainTab::collection,
                                        MainTab::data};
inline constexpr std::array allMailFilters{MailFilter::all,    MailFilter::travel, MailFilter::postcards,
                                           MailFilter::weekly, MailFilter::serial, MailFilter::memory};
inline constexpr std::array allCollectionTabs{
    CollectionTab::passport, CollectionTab::bag,      CollectionTab::souvenirs, CollectionTab::menus,
    CollectionTab::friends,  CollectionTab::couriers, CollectionTab::rides,     CollectionTab::memories};
inline constexpr std::array allDataTabs{DataTab::dashboard, DataTab::quota};

// The stored name of a case: its own name.
std::string_view rawValue(MainTab tab);
std::string_view rawValue(MailFilter filter);
std::string_view rawValue(CollectionTab section);
std::string_view rawValue(DataTab section);

// The case of exactly that name (case-sensitive); none for any other text.
std::optional<MainTab> mainTabNamed(std::string_view raw);
std::optional<MailFilter> mailFilterNamed(std::string_view raw);
std::optional<CollectionTab> collectionTabNamed(std::string_view raw);
std::optional<DataTab> dataTabNamed(std::string_view raw);

// The localisation key of a control's label.
std::string_view labelKey(MainTab tab);
std::string_view labelKey(MailFilter filter);
std::string_view labelKey(CollectionTab section);
std::string_view labelKey(DataTab section);

// Whether the filter lists a letter is the letter flows' `includes(filter, letter)`.

// The collection sections on offer, in their order: friends only once a friend is known (met on the
// road, a pen pal, or a driver who became one), couriers only when `couriers`.
std::vector<CollectionTab> visibleCollectionTabs(const CareState* care, const JourneyState* journey,
                                                 bool couriers);

}  // namespace roam::app
