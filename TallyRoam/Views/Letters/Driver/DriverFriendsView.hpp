#pragma once

// The ride crews that befriended the pet, newest friendship first: one card per crew under the ride
// book's ticket heading, with the day they became friends, their gift and the history of postcards and
// answers, each postcard a menu entry that opens its letter in the mail tab. Nothing at all shows while no
// crew is a friend.
//
//     auto* friends = new DriverFriendsView(&model);   // inside the collection's friends page

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Books/RideBook.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QPointer>
#include <QWidget>

class QMenu;

namespace roam::app {

struct DriverFriendCard {
    struct Postcard {
        std::int64_t letterId = 0;
        std::string label;    // "rides.replied" or "rides.received" with the day
        bool unread = false;  // marked with an envelope
        bool operator==(const Postcard&) const = default;
    };

    std::string vehicleId;
    RideTicketHeadingText heading = {};    // the ride book's: the vehicle's name and the crew line
    std::string since = {};                // "rides.friendsSince" with the day
    std::optional<std::string> gift = {};  // "rides.gift" with its name
    std::string history = {};              // "rides.history" with the postcards and the answers
    std::vector<Postcard> postcards = {};  // in the order of the delivered letters
    bool operator==(const DriverFriendCard&) const = default;
};

// The befriended crews of `journey`: friendship day descending, then vehicle id descending (both as
// text); `letters` are the delivered ones, newest first.
std::vector<DriverFriendCard> driverFriends(const JourneyState& journey, const std::vector<Letter>& letters,
                                            const L10n& l10n);

class DriverFriendsView final : public PaperSection {
    Q_OBJECT

  public:
    explicit DriverFriendsView(AppModel* model, QWidget* parent = nullptr);

    const std::vector<DriverFriendCard>& cards() const { return cards_; }
    // The postcard menu of a crew's card; null for a crew without postcards.
    QMenu* postcardMenu(const std::string& vehicleId) const;

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;

  private:
    QPointer<AppModel> model_;
    std::vector<DriverFriendCard> cards_;
    std::vector<std::pair<std::string, QMenu*>> menus_;
};

}  // namespace roam::app
