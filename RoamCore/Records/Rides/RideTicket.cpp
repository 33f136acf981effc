/*
 * Keeps the pet's history with one vehicle: board updates the ticket for a new ride and returns
 * the diary line that the ride earns, if there is one. A recognition on the second ride and the
 * friendship come first; a driver's story can follow later, once enough replies are counted.
 * Becoming friends also sets the date of the next postcard through scheduleNextCard, whose
 * generator starts from driverState. fromJson and to_json carry the same fields in and out, and
 * fromJson does not check their values, which is the work of isValid.
 */
#include "RoamCore/Records/Rides/RideTicket.hpp"

#include <limits>

#include "RoamCore/Records/Rides/DriverStories.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

namespace {

// A missing language gives an empty string, so the sentences in board are still built, just
// without that name.
std::string nameIn(const LocalizedText& names, const std::string& language) {
    const auto found = names.find(language);
    return found == names.end() ? std::string() : found->second;
}

}  // namespace

std::uint64_t RideTicket::driverState(std::uint32_t seed, std::string_view vehicleId,
                                      std::int64_t dayOrdinal) {
    // Widened before the shift, as a 32-bit value would lose its bits. The two halves then share
    // no bits and can be joined with "or".
    const std::uint64_t high = static_cast<std::uint64_t>(seed ^ fnv1a32(vehicleId)) << 32;
    // Cut to 32 bits first, because a negative ordinal widened directly would fill the upper half
    // with ones and wipe out the seed and vehicle part.
    const std::uint64_t day = static_cast<std::uint32_t>(dayOrdinal);
    return SplitMix64::value(driverSalt) ^ (high | day);
}

// Changes the ticket even when it returns nothing, so it must be called once per ride. At most one
// text comes back, and the order of the checks decides which.
std::optional<LocalizedText> RideTicket::board(const std::string& day,
                                               std::optional<std::int64_t> serviceTrip, std::uint32_t seed,
                                               const Calendar& calendar) {
    // Stored as given, so a ride without a service trip clears the earlier value.
    lastServiceTrip = serviceTrip;
    rideCount = countedOnce(rideCount);
    const std::int64_t n = rideCount;
    const std::string crewZh = nameIn(vehicle.crew.names, "zh-Hans");
    const std::string crewEn = nameIn(vehicle.crew.names, "en");
    const std::string vehicleZh = nameIn(vehicle.names, "zh-Hans");
    const std::string vehicleEn = nameIn(vehicle.names, "en");

    if (n == 2) {
        return LocalizedText{
            {"zh-Hans", crewZh + "一眼就认出了我。“又是你呀，这回去哪儿？”"},
            {"en", crewEn + " recognized me right away. “You again! Where to this time?”"},
        };
    }
    // Tested for equality, so the friendship date and the gift are set on the ride that brings the
    // count to this number and later rides leave them alone.
    if (n == friendshipRide) {
        friendSince = day;
        giftNames = LocalizedText{{"zh-Hans", vehicleZh + "搪瓷章"}, {"en", vehicleEn + " enamel pin"}};
        scheduleNextCard(day, seed, calendar);
        return LocalizedText{
            {"zh-Hans", "我和" + crewZh + "成了朋友。临走时，" + crewZh + "送了我一枚刻着“" + vehicle.number +
                            "”的搪瓷章。"},
            {"en", crewEn + " and I are friends now. I came away with a little enamel pin marked “" +
                       vehicle.number + "”."},
        };
    }
    // An absent sharedStory counts as not yet told. The returns above leave the flag alone, so a
    // story that is due on a milestone ride waits for the next one.
    if (replyCount < 3 || sharedStory.value_or(false)) {
        return std::nullopt;
    }
    // Set before the text is built, which limits the story to once per ticket.
    sharedStory = true;
    const DriverStoryText story = DriverStories::story(vehicle, seed);
    const std::string storyZh(story.zh);
    const std::string storyEn(story.en);
    if (vehicle.crew.role == RideVehicle::Crew::Role::rider) {
        return LocalizedText{
            {"zh-Hans", crewZh + "给我讲了件路上的趣事。“" + storyZh + "”"},
            {"en", crewEn + " told me a story on the way. “" + storyEn + "”"},
        };
    }
    return LocalizedText{
        {"zh-Hans", "这回坐" + vehicleZh + "，" + crewZh + "给我讲了件趣事。“" + storyZh + "”"},
        {"en", "Back aboard " + vehicleEn + ", I got to hear a story from " + crewEn + ". “" + storyEn + "”"},
    };
}

// The date falls 7 to 10 days after `day`: a remainder of 0 gives 7 and 3 gives 10. The same seed,
// vehicle and day always give the same date. A day key that cannot be read leaves the earlier date
// in place.
void RideTicket::scheduleNextCard(const std::string& day, std::uint32_t seed, const Calendar& calendar) {
    const std::optional<std::int64_t> ordinal = DayKey::ordinal(day, calendar);
    if (!ordinal) {
        return;
    }
    const std::uint64_t r1 = SplitMix64(driverState(seed, vehicle.id, *ordinal)).next();
    nextPostcardDate = DayKey::string(*ordinal + 7 + static_cast<std::int64_t>(r1 % 4), calendar);
}

// The counts must stay below the largest 64-bit value, which leaves room for one more. The dates,
// the gift and the story flag are not looked at.
bool RideTicket::isValid() const {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    if (vehicle.id.empty()) {
        return false;
    }
    if (rideCount < 1 || rideCount >= largest) {
        return false;
    }
    if (replyCount < 0 || replyCount >= largest) {
        return false;
    }
    if (!vehicle.hasValidNames() || !vehicle.hasValidCrewLines() || !vehicle.hasValidLetterLines()) {
        return false;
    }
    // A ticket without a sprite is valid; one that is present must pass the vehicle sprite check.
    return !sprite || isVehicleSprite(*sprite);
}

RideTicket RideTicket::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    RideTicket ticket;
    ticket.vehicle = r.required<RideVehicle>("vehicle");
    ticket.sprite = r.optional<PixelSprite>("sprite");
    ticket.firstDate = r.required<std::string>("firstDate");
    ticket.rideCount = r.required<std::int64_t>("rideCount");
    ticket.friendSince = r.optional<std::string>("friendSince");
    ticket.giftNames = r.optional<LocalizedText>("giftNames");
    ticket.replyCount = r.required<std::int64_t>("replyCount");
    ticket.lastServiceTrip = r.optional<std::int64_t>("lastServiceTrip");
    ticket.nextPostcardDate = r.optional<std::string>("nextPostcardDate");
    ticket.pendingReply = r.optional<PenPalCategory>("pendingReply");
    ticket.sharedStory = r.optional<bool>("sharedStory");
    return ticket;
}

// Absent optional fields get no key, which fromJson reads back as absent. A new field needs a line
// in both functions, or it is lost on the next save and load.
void to_json(Json& json, const RideTicket& ticket) {
    JsonObjectWriter w(json);
    w.put("vehicle", ticket.vehicle);
    w.putIfPresent("sprite", ticket.sprite);
    w.put("firstDate", ticket.firstDate);
    w.put("rideCount", ticket.rideCount);
    w.putIfPresent("friendSince", ticket.friendSince);
    w.putIfPresent("giftNames", ticket.giftNames);
    w.put("replyCount", ticket.replyCount);
    w.putIfPresent("lastServiceTrip", ticket.lastServiceTrip);
    w.putIfPresent("nextPostcardDate", ticket.nextPostcardDate);
    w.putIfPresent("pendingReply", ticket.pendingReply);
    w.putIfPresent("sharedStory", ticket.sharedStory);
}

}  // namespace roam
