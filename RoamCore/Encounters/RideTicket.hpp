#pragma once

#include "RoamCore/Journey/StoredRecord.hpp"

namespace roam {

// The ride-book entry of one ridden vehicle. Kept in the journey and saved whole; nothing reads its fields
// yet.
struct RideTicketTag;
using RideTicket = StoredRecord<RideTicketTag>;

}  // namespace roam
