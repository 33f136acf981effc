#pragma once

// The friends page of the collection: the pen-pal correspondence when there is any, then the ride crews
// the pet befriended and the road friends it has met, one paper card each with the friend's picture,
// name and introduction, where and when the two met, the friend's note for today and, once the letter
// that told of the meeting has arrived, the link that opens it. Friends not met yet are not shown.
//
//     auto* friends = new FriendsCollectionView(&model);   // the collection tab's friends page

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Letters/Driver/DriverFriendsView.hpp"

#include <QWidget>

namespace roam::app {

struct FriendDisplay {
    std::string name;                      // "friends.unknown" when the friend has no name at all
    std::string intro;                     // may be empty
    std::string metAt;                     // "friends.metAt" with the full day and the place
    std::optional<std::int64_t> letterId;  // the meeting's adventure letter once it has arrived

    static FriendDisplay make(const FriendContent::Entry& friendEntry, const CareState::MetFriend& met,
                              const JourneyState& journey, const CityCatalog& catalog, Instant now,
                              const L10n& l10n);
    bool operator==(const FriendDisplay&) const = default;
};

// The friends met, by id in ascending order, each with its first meeting; friends never met are left out.
std::vector<std::pair<const FriendContent::Entry*, const CareState::MetFriend*>> metFriends(
    const FriendContent& friends, const CareState& care);

class FriendsCollectionView final : public CollectionPage {
    Q_OBJECT

  public:
    explicit FriendsCollectionView(AppModel* model, QWidget* parent = nullptr);

    // The friend cards as last made, in order.
    const std::vector<FriendDisplay>& friends() const { return friends_; }

  protected:
    bool update(AppModel& model, const L10n& l10n) override;
    QWidget* build(AppModel& model, const L10n& l10n) override;

  private:
    // What the page shows besides the friend cards, which the pen-pal section and the crews work out
    // again when they are made.
    struct Shown {
        std::vector<PenPalRelationshipDisplay> penPals;
        std::set<Uuid> expanded;
        std::vector<DriverFriendCard> crews;
        std::vector<std::string> notes;  // each friend's note for today, in the cards' order
        bool operator==(const Shown&) const = default;
    };

    std::optional<Shown> shown_;
    std::vector<FriendDisplay> friends_;
    std::set<Uuid> expandedCards_;  // the pen-pal history rows open, kept while the page lives
};

}  // namespace roam::app
