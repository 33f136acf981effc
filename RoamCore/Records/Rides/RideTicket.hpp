#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// The ride book's entry for one vehicle the pet has ridden, keyed by the vehicle's id.
struct RideTicket {
    // Seeds every crew draw of a vehicle: the next postcard's date and city, and its stories.
    static constexpr SplitMix64::Salt driverSalt{0x37A4523724EAF63DULL};
    // The ride on which the crew becomes the pet's friend.
    static constexpr std::int64_t friendshipRide = 3;

    RideVehicle vehicle;                // as it was at the first ride
    std::optional<PixelSprite> sprite;  // the roster's sprite at the first ride
    std::string firstDate;              // day key
    std::int64_t rideCount = 0;
    std::optional<std::string> friendSince;  // day key of the third ride
    std::optional<LocalizedText> giftNames;
    std::int64_t replyCount = 0;  // crew postcards the pet has answered
    std::optional<std::int64_t> lastServiceTrip;
    std::optional<std::string> nextPostcardDate;  // day key
    std::optional<PenPalCategory> pendingReply;   // the answer the next postcard acknowledges
    std::optional<bool> sharedStory;

    const std::string& id() const { return vehicle.id; }

    // The start state of a crew draw on the day with that ordinal (0 picks the crew's stories).
    static std::uint64_t driverState(std::uint32_t seed, std::string_view vehicleId, std::int64_t dayOrdinal);

    // Counts a ride on `day` and gives the crew's line for the occasion, if any: recognition on the
    // second ride, friendship and a pin on the third, and once three postcards were answered, a
    // single story from the road. `serviceTrip` replaces `lastServiceTrip`, absent included.
    std::optional<LocalizedText> board(const std::string& day, std::optional<std::int64_t> serviceTrip,
                                       std::uint32_t seed, const Calendar& calendar);
    // The crew's next postcard falls 7 to 10 days after `day`; a day that does not parse changes nothing.
    void scheduleNextCard(const std::string& day, std::uint32_t seed, const Calendar& calendar);

    // A stored ticket the journey save may hold: an id, counts in range, bilingual names, crew and
    // letter lines of the right shape, and a vehicle sprite when there is one.
    bool isValid() const;

    static RideTicket fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RideTicket&) const = default;
};

void to_json(Json& json, const RideTicket& ticket);

}  // namespace roam
