#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "RoamCore/Records/Care/BondState.hpp"

// Records interactions into a bond. Callers pass day keys already formatted: the bond never reads
// the clock or a calendar.
namespace roam::BondEngine {

// Adds the source's points on that day; gives the points earned, 0 (bond untouched) once the
// source has reached its daily cap or the total would overflow.
std::int64_t record(BondSource source, std::string_view on, BondState& bond);

// Records a companion day for each distinct day whose ledger lacks one; true when any was added.
bool reconcile(std::span<const std::string> companionDays, BondState& bond);

// An empty bond with the companion days reconciled into it.
BondState backfill(std::span<const std::string> companionDays);

}  // namespace roam::BondEngine
