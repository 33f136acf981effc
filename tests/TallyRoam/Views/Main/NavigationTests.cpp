/*
 * Checks the lookup rules behind navigation: raw text to enum and back, label keys to
 * translations, letter kinds to mail filters, and care, journey and courier state to the
 * collection tabs on offer. The enum loops run over the shared arrays of values, so a value added
 * there is covered without a change here. The letter kinds are listed by hand, so a new kind needs
 * its own row. No test builds a widget or shares state with another.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Mail/MailDisplay.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"

namespace roam::app {
namespace {

using Kind = Letter::Kind;

TEST(Navigation, NamesReadBackOnlyForTheExactText) {
    for (MainTab tab : allMainTabs)
        EXPECT_EQ(mainTabNamed(rawValue(tab)), tab);
    for (MailFilter filter : allMailFilters)
        EXPECT_EQ(mailFilterNamed(rawValue(filter)), filter);
    for (CollectionTab section : allCollectionTabs)
        EXPECT_EQ(collectionTabNamed(rawValue(section)), section);
    for (DataTab section : allDataTabs)
        EXPECT_EQ(dataTabNamed(rawValue(section)), section);

    // A literal pins the stored spelling, which the round trips above cannot do: they would still
    // pass if rawValue and the lookup changed together.
    EXPECT_EQ(mainTabNamed("collection"), MainTab::collection);
    EXPECT_EQ(mainTabNamed("Collection"), std::nullopt);
    EXPECT_EQ(mailFilterNamed("postcard"), std::nullopt);
    EXPECT_EQ(collectionTabNamed(""), std::nullopt);
    // The trailing space must make the lookup fail: text is compared as it stands, neither trimmed
    // nor case-folded.
    EXPECT_EQ(dataTabNamed("quota "), std::nullopt);
}

// Gathers the keys first, then looks each one up per language, so a failure names both the key and
// the language. Only the mail filters have an empty-state key beside their label.
TEST(Navigation, EveryLabelAndEmptyStateHasTextInBothLanguages) {
    std::vector<std::string> keys;
    for (MainTab tab : allMainTabs)
        keys.emplace_back(labelKey(tab));
    for (MailFilter filter : allMailFilters) {
        keys.emplace_back(labelKey(filter));
        keys.emplace_back(emptyKey(filter));
    }
    for (CollectionTab section : allCollectionTabs)
        keys.emplace_back(labelKey(section));
    for (DataTab section : allDataTabs)
        keys.emplace_back(labelKey(section));
    for (Language language : {Language::en, Language::zhHans})
        for (const std::string& key : keys)
            EXPECT_TRUE(L10n::bundleLookup(language, key).has_value()) << key << " in " << rawValue(language);
}

TEST(Navigation, EachFilterListsItsKindsOfLetter) {
    // One row per kind, naming the filters that list it; a filter left out of listedBy must reject
    // the letter.
    struct Case {
        Kind kind;
        std::vector<MailFilter> listedBy;
    };
    const std::vector<Case> cases{
        {Kind::daily, {MailFilter::all, MailFilter::travel}},
        {Kind::postcard, {MailFilter::all, MailFilter::postcards}},
        {Kind::stray, {MailFilter::all, MailFilter::postcards}},
        {Kind::weekly, {MailFilter::all, MailFilter::weekly}},
        {Kind::serial, {MailFilter::all, MailFilter::serial}},
        {Kind::memory, {MailFilter::all, MailFilter::memory}},
        {Kind::departure, {MailFilter::all}},
        {Kind::logbook, {MailFilter::all}},
        {Kind::reunion, {MailFilter::all}},
        {Kind::identity, {MailFilter::all}},
        {Kind::identityPreview, {MailFilter::all}},
        {Kind::adventure, {MailFilter::all}},
        {Kind::festival, {MailFilter::all}},
    };
    for (const Case& c : cases) {
        // Only the kind is set and the rest stays at its defaults, so the answer has to come from
        // the kind alone.
        Letter letter;
        letter.kind = c.kind;
        for (MailFilter filter : allMailFilters) {
            // For a stray letter this is true under all and postcards and false under the other
            // filters, so wrong inclusions fail as well as missing ones.
            const bool expected = std::ranges::find(c.listedBy, filter) != c.listedBy.end();
            EXPECT_EQ(includes(filter, letter), expected)
                << "kind " << static_cast<int>(c.kind) << " under " << rawValue(filter);
        }
    }
}

TEST(Navigation, FriendsAndCouriersAreOfferedOnlyWhenTheyHaveSomethingToShow) {
    using enum CollectionTab;
    // An engaged but empty list differs from a null care pointer, yet both must hide the friends
    // tab.
    CareState emptyFriends;
    emptyFriends.metFriends = std::vector<CareState::MetFriend>{};
    CareState withFriend;
    withFriend.metFriends = std::vector<CareState::MetFriend>{
        {.id = "fox", .date = "2026-03-01", .cityId = std::nullopt, .letterId = 1}};

    JourneyState noPenPals;
    JourneyState driverFriend;
    RideTicket ticket;
    // The ticket carries a friendSince date, and this entry in the ride book is enough to bring up
    // the friends tab, even beside an empty friends list.
    ticket.friendSince = "2026-03-02";
    driverFriend.rideBook.emplace("bus", ticket);
    JourneyState penPal;
    penPal.penPals = PenPalState{};
    penPal.penPals->relations.push_back(PenPalRelationship{});
    // Pen pal state is present here but holds no relation, so it must count as no friend.
    JourneyState noRelations;
    noRelations.penPals = PenPalState{};

    // The pointers refer to the locals above, which must outlive the table; null stands for state
    // that is not known.
    struct Case {
        const char* name;
        const CareState* care;
        const JourneyState* journey;
        bool couriers;
        std::vector<CollectionTab> expected;
    };
    // Vectors compare in order, so these lists fix the position of each tab too: friends and
    // couriers go between menus and rides, not at the end.
    const std::vector<CollectionTab> plain{passport, bag, souvenirs, menus, rides, memories};
    const std::vector<CollectionTab> withFriends{passport, bag, souvenirs, menus, friends, rides, memories};
    const std::vector<Case> cases{
        {"nothing known", nullptr, nullptr, false, plain},
        {"an empty friends list", &emptyFriends, nullptr, false, plain},
        {"a friend met on the road", &withFriend, nullptr, false, withFriends},
        {"a pen pal", nullptr, &penPal, false, withFriends},
        {"pen pals without relations", nullptr, &noRelations, false, plain},
        {"no friend anywhere", &emptyFriends, &noPenPals, false, plain},
        {"a driver who became a friend", &emptyFriends, &driverFriend, false, withFriends},
        {"couriers alone",
         nullptr,
         nullptr,
         true,
         {passport, bag, souvenirs, menus, couriers, rides, memories}},
        {"everything", &withFriend, nullptr, true, {allCollectionTabs.begin(), allCollectionTabs.end()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleCollectionTabs(c.care, c.journey, c.couriers), c.expected) << c.name;
}

}  // namespace
}  // namespace roam::app
