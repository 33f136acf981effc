#pragma once

// The journey at a glance, as the pet's small surfaces say it: a headline for the phase, a one-line
// status, a second line with the time or distance left, the destination, the train's number, what the
// pet says about the vehicle it rides, and while a departure waits a preview of the trip. Every text is
// already in the language of the localisation it was made with; a view shows it as it is. Nothing is
// kept: build one whenever it is needed (a new `now` moves the countdowns).
//
//     const NotchDisplay display = NotchDisplay::make(journey, model.care(), model.now(), catalog, l10n);
//     chip.setStatus(display.status);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct NotchDisplay {
    // The trip that waits to start.
    struct Pending {
        std::string destination;
        std::string distance;                      // the planned trip's length, labelled
        std::string band;                          // within a day's reach, or a wander
        std::string countdown;                     // minutes until it leaves, labelled
        std::optional<std::string> carriedItemID;  // none without a care record

        // The items offered to carry: the carried one, then the matching gift, then the rest in the
        // given order; three at most, each once.
        std::vector<Item> carryOptions(const std::vector<Item>& items,
                                       const std::optional<std::string>& matchingGiftID) const;
        bool operator==(const Pending&) const = default;
    };

    std::string title;
    std::string status;
    std::optional<std::string> trainNumber;  // only aboard a train
    std::optional<std::string> detail;       // none at home
    std::string destination;
    bool nearDestination = false;  // staying, or outbound with at most 50 km left
    bool returning = false;
    std::optional<Pending> pending;        // exactly in the pending phase
    std::optional<std::string> vehicleID;  // only together with `ridingLine`
    std::optional<std::string> ridingLine;

    // The departure waits this long after the pending phase began, the stay lasts this long (seconds).
    static constexpr double pendingWait = 1800;
    static constexpr double stayLength = 21600;
    static constexpr double nearKm = 50;

    static NotchDisplay make(const JourneyState& journey, const std::optional<CareState>& care, Instant now,
                             const CityCatalog& catalog, const L10n& l10n);

    // The compact chip's spoken name: the title, and the unread letters when there are any.
    std::string accessibilityLabel(std::int64_t unread, const L10n& l10n) const;

    // Whole minutes from `now` until `until`, a started minute counting whole; never below 0.
    static std::int64_t minutesUntil(Instant until, Instant now);

    bool operator==(const NotchDisplay&) const = default;
};

// The journey's progress as the compact surfaces show it: nothing done at home and while a departure
// waits, the whole trip while staying, the planned trip (else the leg) outbound, the leg on the way home.
double compactProgress(const JourneyState& journey);

}  // namespace roam::app
