#pragma once

// The line under the wish field that says what the pet made of the saved wish: the places it
// recognised (or, failing those, the kinds of place), and for places far beyond an ordinary trip how
// it would get there: by which long-haul ride, from which hub, in about how many days. Pure: it reads
// the values it is given and keeps nothing.
//
//     std::optional<std::string> line = WishUnderstanding::summary(care, journey, now, catalog, l10n);

#include <cstdint>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

class L10n;

namespace WishUnderstanding {

struct Transfer {
    JourneySegment::Mode mode = JourneySegment::Mode::walk;
    std::string hub;  // in the reader's language
    std::int64_t days = 0;
    bool operator==(const Transfer&) const = default;
};

// None: no saved wish, no resolution yet, or the wish already came true. `calendar` tells today's day
// key (the user's own calendar in the app).
std::optional<std::string> summary(const CareState& care, const std::optional<JourneyState>& journey, Instant now,
                                   const CityCatalog* catalog, const L10n& l10n,
                                   const Calendar& calendar = Calendar::current());

// The first long-haul ride towards the target: from the trip under way when it already heads for the
// wish, else planned afresh from home for a wish of exactly one city. None without hubs or a ride.
std::optional<Transfer> transfer(const WishTarget& target, const JourneyState& journey, double medianKm,
                                 const CityCatalog& catalog, const L10n& l10n);

}  // namespace WishUnderstanding
}  // namespace roam::app
