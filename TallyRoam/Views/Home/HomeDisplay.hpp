#pragma once

// What the home surfaces say, as plain values built from the journey and the pet's record on every
// paint: the status block (where the pet is, what comes next), the week strip with its box progress,
// the habit line, the bubble over the pet, the floor of the room with the old line under the loose
// board, and the room positions only the application's room views use. Nothing here keeps state.
//
//     const HomeStatusDisplay status = HomeStatusDisplay::make({.journey = j, .care = c, .now = now,
//                                                              .catalog = catalog, .l10n = l10n});
//     headline->setText(status.headline);

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/RoomFloor.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QPointF>
#include <QRectF>

namespace roam::app {

// What every home display model is built from.
struct HomeInputs {
    const JourneyState& journey;
    const CareState& care;
    Instant now;
    const CityCatalog& catalog;
    const L10n& l10n;
    std::vector<std::string> heldGiftIDs = {};
};

// The hint that waits before the next departure, and a held gift that suits the trip.
struct DepartureHintDisplay {
    struct Gift {
        std::string itemID;
        std::string line;
        bool operator==(const Gift&) const = default;
    };
    std::optional<std::string> hint;
    std::optional<Gift> gift;

    static DepartureHintDisplay make(const HomeInputs& in, const Calendar& calendar);
    bool operator==(const DepartureHintDisplay&) const = default;
};

struct HomeStatusDisplay {
    std::string headline;
    std::string detail;
    std::optional<std::string> fundLine;  // only at home
    std::optional<std::string> departureHint;
    std::optional<std::string> giftMatch;

    static HomeStatusDisplay make(const HomeInputs& in, const Calendar& calendar);
    bool operator==(const HomeStatusDisplay&) const = default;
};

// The room's floor, and the line the pet finds under the loose board after coming home.
struct HomeFloorDisplay {
    struct OldLine {
        std::string text;
        std::string date;  // day key
        std::vector<std::string> sponsorTags;
        bool operator==(const OldLine&) const = default;
    };
    RoomFloor floor;
    std::optional<OldLine> looseBoard;

    static HomeFloorDisplay make(const HomeInputs& in, const Calendar& calendar);
    std::string crateLabel(const L10n& l10n) const;
    bool operator==(const HomeFloorDisplay&) const = default;
};

// The seven days of this week, Monday first, with the stamps that lead to the weekly box.
struct WeekDisplay {
    struct Day {
        std::string id;  // day key
        std::string label;
        bool stamped = false;
        bool today = false;
        bool operator==(const Day&) const = default;
    };
    std::vector<Day> days;
    std::int64_t stampCount = 0;  // of this week's days only
    std::int64_t pendingBoxes = 0;

    static WeekDisplay make(const CareState& care, Instant now, const L10n& l10n, const Calendar& calendar);
    // How many stamps to the box, then to the bonus; none once both are earned.
    std::optional<std::string> progressText(const L10n& l10n) const;
    bool operator==(const WeekDisplay&) const = default;
};

// The pet's leaning, once it has one.
std::optional<std::string> habitSummary(const CareState::Habits& habits, const L10n& l10n);

// The bubble over the pet: a reply it waits for, post in the box, or an empty bag for today.
struct PetBubble {
    struct Reply {
        std::int64_t letterID = 0;
        bool operator==(const Reply&) const = default;
    };
    struct Mail {
        bool operator==(const Mail&) const = default;
    };
    struct Bag {
        bool operator==(const Bag&) const = default;
    };
    std::variant<Reply, Mail, Bag> kind;

    // Over the mailbox's letters delivered by `now`, read where they lie in the journey.
    static std::optional<PetBubble> current(const JourneyState& journey, Instant now, const CareState& care);
    bool operator==(const PetBubble&) const = default;
};

// Room positions the home views alone use, in room pixels (the 240 × 192 room canvas).
namespace HomeRoomLayout {
inline constexpr QRectF shelfBounds{100, 58, 76, 17};
inline constexpr QRectF cabinet{53, 43, 36, 25};
inline constexpr QRectF visitor{172, 118, 16, 16};
inline constexpr QRectF seatedVisitor{172, 124, 16, 16};
inline constexpr QRectF visitNote{208, 96, 10, 9};
inline constexpr QRectF strayLetter{207, 81, 12, 9};
inline constexpr QPointF crateLabelCenter{204, 178};
}  // namespace HomeRoomLayout

}  // namespace roam::app
