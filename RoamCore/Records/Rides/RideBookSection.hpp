#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// One group of the ride book as the collection shows it: the vehicles of one tier and set, and how
// many of them the pet has ridden. Computed for display, never stored.
struct RideBookSection {
    RideVehicle::Tier tier = RideVehicle::Tier::common;
    std::optional<std::string> setID;
    std::optional<LocalizedText> setNames;
    std::vector<RideVehicle> vehicles;  // by number, digit runs by value ("2" before "10")
    std::int64_t collected = 0;         // vehicles with a ticket

    // The tier's raw text, "/", and the set id (nothing after the slash without a set).
    std::string id() const;

    // Every roster vehicle and every ridden one (a retired vehicle stays through its ticket, a ridden
    // one is listed once, as its ticket keeps it), grouped by tier in tier order and by set, the
    // set-less group first.
    static std::vector<RideBookSection> sections(const VehicleRoster& roster,
                                                 const std::map<std::string, RideTicket>& tickets);

    // The tier's title, with the set's name when the section has a set.
    std::string title(const LetterLocalization& l10n) const;

    bool operator==(const RideBookSection&) const = default;
};

// Vehicle numbers as people read them: digit runs compare by value, everything else byte by byte.
bool numberLess(const std::string& a, const std::string& b);

}  // namespace roam
