#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CalendarDay.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

class CityCatalog;

// The postcards the crews of befriended vehicles write, each crew 7 to 10 days after its last one.
namespace DriverMail {

// A postcard's bilingual text: an acknowledgement of the pet's last answer, one of the crew's road
// stories (the `sent`-th after the one told aboard), an invitation to `city` when there is one,
// and the crew's signature.
LocalizedText texts(const RideVehicle& vehicle, std::uint32_t seed, std::int64_t sent,
                    const std::optional<City>& city, const std::optional<LocalizedText>& meetingPlace,
                    std::optional<PenPalCategory> replyingTo);

// The postcard of the crew due on `day` (the earliest due date, then the smallest vehicle id), with
// that crew's next postcard scheduled; nothing when no crew is due. Crew mail is paced: nothing within
// a week of the journey's last crew postcard, and a crew writes three postcards after the ride that
// made it a friend and one more after each later ride, never more than the stories it did not tell
// aboard. A crew held back stays due.
std::optional<DriverPostcard> takeDriverPostcard(JourneyState& journey, CalendarDay day,
                                                 const Calendar& calendar, const CityCatalog& catalog);

// The pet's answer to a crew's postcard: the crew's name and the category's line; a recommendation
// names the pet's `home` city.
LocalizedText reply(PenPalCategory category, const RideVehicle& vehicle, const City& home);

// Answers the driver postcard of the letter `letterId` once: the letter must be read and delivered by
// `now`, its postcard unanswered, and the crew a friend in the ride book. Counts the answer on the
// crew's ticket so the next postcard acknowledges it. False, changing nothing, when refused.
bool replyToDriver(JourneyState& journey, std::int64_t letterId, PenPalCategory category, Instant now,
                   const CityCatalog& catalog);

}  // namespace DriverMail

}  // namespace roam
