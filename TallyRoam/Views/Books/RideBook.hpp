#pragma once

// The ride book of the collection: the roster's vehicles in sections by tier and set, each section that
// holds a ridden vehicle with its progress and one ticket card per ridden vehicle. `rideBookShelves` is
// what the page shows, a pure function of the journey and the catalog; `RideTicketHeading` is a ticket's
// picture, name and crew line, which the driver friends share.
//
//     const std::vector<RideBookShelf> shelves = rideBookShelves(journey, catalog, l10n);

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QWidget>

namespace roam::app {

// A ticket's heading: the vehicle's name (its number when it has none in any language) and the crew
// line, which is none when the crew has no name.
struct RideTicketHeadingText {
    std::string name;
    std::optional<std::string> crew = {};
    bool operator==(const RideTicketHeadingText&) const = default;
};
RideTicketHeadingText rideTicketHeading(const RideTicket& ticket, const L10n& l10n);

struct RideTicketCard {
    std::string vehicleID;
    RideTicketHeadingText heading;
    std::string first;  // "rides.first" with the full day, or the stored key when it is none
    std::string count;
    bool rare = false;          // a set's ticket, on the rare paper
    bool opensFriends = false;  // the driver has become a friend
    bool operator==(const RideTicketCard&) const = default;
};

struct RideBookShelf {
    std::string title;
    std::string progress;
    std::vector<RideTicketCard> cards = {};  // in the section's vehicle order
    bool operator==(const RideBookShelf&) const = default;
};

// Sections with nothing ridden are left out.
std::vector<RideBookShelf> rideBookShelves(const JourneyState& journey, const CityCatalog& catalog,
                                           const L10n& l10n);

class RideTicketHeading final : public QWidget {
  public:
    RideTicketHeading(const RideTicket& ticket, const PetCatalog& pets, const L10n& l10n,
                      QWidget* parent = nullptr);
};

}  // namespace roam::app
