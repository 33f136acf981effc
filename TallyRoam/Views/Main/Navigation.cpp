/*
 * Maps the four navigation enums to fixed strings and back, and filters the collection sections.
 * The switches in rawValue are the one table of stored names: the lookups from text walk the
 * header's arrays of cases and compare each case's rawValue with the text, so no second table can
 * drift from the first. A new case therefore needs a place in its array as well as in the
 * switches, or its name is written but not found again. Nothing here keeps state; the views
 * returned point at string literals and stay valid for the whole run.
 */
#include "TallyRoam/Views/Main/Navigation.hpp"

#include <algorithm>

namespace roam::app {

namespace {

template <typename Case, std::size_t N>
std::optional<Case> named(const std::array<Case, N>& cases, std::string_view raw) {
    // Goes through the cases in array order and compares by rawValue, so "mail" gives
    // MainTab::mail while "Mail" and empty text run off the end and give nullopt.
    const auto found = std::ranges::find_if(cases, [&](Case value) { return rawValue(value) == raw; });
    if (found == cases.end())
        return std::nullopt;
    return *found;
}

// Looks for a friend in three places and stops at the first hit. Either pointer may be null: a
// null care just moves on to the journey, and a null journey then ends the search with false.
bool knowsAFriend(const CareState* care, const JourneyState* journey) {
    if (care != nullptr && care->metFriends && !care->metFriends->empty())
        return true;
    if (journey == nullptr)
        return false;
    if (journey->penPals && !journey->penPals->relations.empty())
        return true;
    // A ride book entry counts once its friendSince holds a value; having ridden with a driver is
    // not enough.
    return std::ranges::any_of(journey->rideBook,
                               [](const auto& entry) { return entry.second.friendSince.has_value(); });
}

}  // namespace

std::string_view rawValue(MainTab tab) {
    switch (tab) {
        case MainTab::home:
            return "home";
        case MainTab::journey:
            return "journey";
        case MainTab::mail:
            return "mail";
        case MainTab::collection:
            return "collection";
        case MainTab::data:
            return "data";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer. The
    // switch has no default, so compilers that check enum switches can point out a case left
    // unhandled.
    return "home";
}

std::string_view rawValue(MailFilter filter) {
    switch (filter) {
        case MailFilter::all:
            return "all";
        case MailFilter::travel:
            return "travel";
        case MailFilter::postcards:
            return "postcards";
        case MailFilter::weekly:
            return "weekly";
        case MailFilter::serial:
            return "serial";
        case MailFilter::memory:
            return "memory";
    }
    return "all";
}

std::string_view rawValue(CollectionTab section) {
    switch (section) {
        case CollectionTab::passport:
            return "passport";
        case CollectionTab::bag:
            return "bag";
        case CollectionTab::souvenirs:
            return "souvenirs";
        case CollectionTab::menus:
            return "menus";
        case CollectionTab::friends:
            return "friends";
        case CollectionTab::couriers:
            return "couriers";
        case CollectionTab::rides:
            return "rides";
        case CollectionTab::memories:
            return "memories";
    }
    return "passport";
}

std::string_view rawValue(DataTab section) {
    // Whatever is not quota reads as "dashboard", so a third section would need its own branch
    // here and in labelKey.
    return section == DataTab::quota ? "quota" : "dashboard";
}

std::optional<MainTab> mainTabNamed(std::string_view raw) {
    return named(allMainTabs, raw);
}
std::optional<MailFilter> mailFilterNamed(std::string_view raw) {
    return named(allMailFilters, raw);
}
std::optional<CollectionTab> collectionTabNamed(std::string_view raw) {
    return named(allCollectionTabs, raw);
}
std::optional<DataTab> dataTabNamed(std::string_view raw) {
    return named(allDataTabs, raw);
}

// The keys do not follow the stored names: home is stored as "home" but labelled by
// "nav.postOffice". Neither string can be built from the other.
std::string_view labelKey(MainTab tab) {
    switch (tab) {
        case MainTab::home:
            return "nav.postOffice";
        case MainTab::journey:
            return "nav.journey";
        case MainTab::mail:
            return "nav.mail";
        case MainTab::collection:
            return "nav.collection";
        case MainTab::data:
            return "nav.data";
    }
    return "nav.postOffice";
}

std::string_view labelKey(MailFilter filter) {
    switch (filter) {
        case MailFilter::all:
            return "mail.all";
        case MailFilter::travel:
            return "mail.travel";
        case MailFilter::postcards:
            return "mail.postcards";
        case MailFilter::weekly:
            return "mail.weekly";
        case MailFilter::serial:
            return "mail.serial";
        case MailFilter::memory:
            return "mail.memory";
    }
    return "mail.all";
}

// These keys come from several groups (nav, collection, friends, couriers, rides), so each is
// spelled out in full.
std::string_view labelKey(CollectionTab section) {
    switch (section) {
        case CollectionTab::passport:
            return "nav.passport";
        case CollectionTab::bag:
            return "collection.bag";
        case CollectionTab::souvenirs:
            return "collection.souvenirs";
        case CollectionTab::menus:
            return "collection.menus";
        case CollectionTab::friends:
            return "friends.title";
        case CollectionTab::couriers:
            return "couriers.title";
        case CollectionTab::rides:
            return "rides.title";
        case CollectionTab::memories:
            return "collection.memories";
    }
    return "nav.passport";
}

std::string_view labelKey(DataTab section) {
    return section == DataTab::quota ? "nav.quota" : "nav.dashboard";
}

std::vector<CollectionTab> visibleCollectionTabs(const CareState* care, const JourneyState* journey,
                                                 bool couriers) {
    std::vector<CollectionTab> shown;
    // Walks the full list and skips sections, which keeps the display order. With no friend known
    // and couriers false, six of the eight remain; passport, bag, souvenirs, menus, rides and
    // memories are offered whatever the arguments.
    for (CollectionTab section : allCollectionTabs) {
        if (section == CollectionTab::couriers && !couriers)
            continue;
        if (section == CollectionTab::friends && !knowsAFriend(care, journey))
            continue;
        shown.push_back(section);
    }
    return shown;
}

}  // namespace roam::app
