/*
 * Composes the postcards that vehicle crews send and records the pet's answers to them.
 * `takeDriverPostcard` picks the crew whose card is due, draws a possible invitation, has `texts`
 * compose the words and then moves that crew's schedule on. `replyToDriver` writes the answer on
 * the postcard and leaves its category on the crew's ticket as `pendingReply`, which the crew's
 * next card acknowledges and clears. The number of cards sent comes from the journey's letter
 * tally, and the new card is returned to the caller without being added to the letters here.
 */
#include "RoamCore/Rules/Rides/DriverMail.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Rides/DriverStories.hpp"
#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam::DriverMail {

namespace {

using Texts = LocalizedText;

// Crew postcards stay an event beside the daily letters: however many crews are friends, one writes
// at most once in this many days, and a crew due meanwhile stays due for a later day.
constexpr std::int64_t crewPostcardGapDays = 7;
// A new friend writes this many postcards, and one more after each later ride with it.
constexpr std::int64_t postcardsAfterFriendship = 3;

// The postcards the crew may have written by now: the allowance of its rides, and never more than
// the stories it did not tell aboard, so a crew never repeats itself on paper.
std::int64_t postcardAllowance(const RideTicket& ticket) {
    // Made signed before one is subtracted: with no stories the result is -1, which the clamp
    // below turns into 0, where an unsigned size would wrap to a huge number.
    const auto stories = static_cast<std::int64_t>(DriverStories::stories(ticket.vehicle).size());
    const std::int64_t laterRides = std::max<std::int64_t>(0, ticket.rideCount - RideTicket::friendshipRide);
    // With five stories and two later rides this is min(4, 3 + 2) = 4; with three stories it is 2
    // however many rides follow. Friendship itself is not tested here: `takeDriverPostcard` also
    // asks for a next postcard date.
    return std::min(std::max<std::int64_t>(0, stories - 1), postcardsAfterFriendship + laterRides);
}

// Each language of `addition` joins the text of that language with a line break, or stands alone.
void appendLine(Texts& texts, const Texts& addition) {
    for (const auto& [language, text] : addition) {
        auto existing = texts.find(language);
        if (existing == texts.end()) {
            texts.emplace(language, text);
        } else {
            existing->second += "\n" + text;
        }
    }
}

bool hubServes(JourneyHub::Kind kind, const std::optional<JourneySegment::Mode>& mode) {
    using Mode = JourneySegment::Mode;
    using Kind = JourneyHub::Kind;
    // A vehicle without a mode is served by no hub, so its invitation is neither narrowed to hub
    // cities nor given a hub as meeting place.
    if (!mode) {
        return false;
    }
    switch (*mode) {
        case Mode::flight:
            return kind == Kind::internationalAirport || kind == Kind::domesticAirport;
        case Mode::ferry:
        case Mode::liner:
            return kind == Kind::port;
        case Mode::train:
            return kind == Kind::rail;
        case Mode::walk:
            return false;
    }
    // Reached only by a value that has no case above.
    return false;
}

}  // namespace

Texts texts(const RideVehicle& vehicle, std::uint32_t seed, std::int64_t sent,
            const std::optional<City>& city, const std::optional<Texts>& meetingPlace,
            std::optional<PenPalCategory> replyingTo) {
    // Both stay empty when there is no answer to acknowledge, and the card then starts with the
    // story. The English openings end in a space because the story is joined on directly.
    std::string openingZh;
    std::string openingEn;
    if (replyingTo) {
        switch (*replyingTo) {
            case PenPalCategory::greeting:
                openingZh = "你的问候收到了，我也好。";
                openingEn = "Thanks for checking in. I’m well too. ";
                break;
            case PenPalCategory::road:
                openingZh = "你写的路上见闻，我在歇脚时读了两遍。";
                openingEn = "I read your story from the road twice on my break. ";
                break;
            case PenPalCategory::recommend:
                openingZh = "你推荐的地方，我已经在地图上圈好了。";
                openingEn = "I circled the place you recommended on my map. ";
                break;
        }
    }
    const DriverStoryText story = DriverStories::story(vehicle, seed, sent);
    Texts result{{"zh-Hans", openingZh + std::string(story.zh)}, {"en", openingEn + std::string(story.en)}};

    if (city) {
        Texts invitation;
        // `at` throws when a language is missing, so the place is named only if its text is
        // complete; otherwise the general invitation is used.
        const bool named = meetingPlace && isComplete(*meetingPlace, {.each = TextPresence::present});
        if (named) {
            invitation = {{"zh-Hans", "下次来{city}，咱们在" + meetingPlace->at("zh-Hans") + "见。"},
                          {"en", "If you come to {city}, let’s meet at " + meetingPlace->at("en") + "."}};
        } else {
            invitation = {{"zh-Hans", "下次去{city}吧，咱们一块儿逛逛。"},
                          {"en", "Let’s explore {city} together next time."}};
        }
        // The templates keep their {city} mark until this call fills it in. The invitation goes in
        // before the signature, which has to stay the last line.
        appendLine(result, TransitMailContent::render(invitation, *city, "city", ""));
    }

    // A copy, since the names are extended below.
    Texts signature = vehicle.crew.names;
    if (vehicle.crew.role != RideVehicle::Crew::Role::rider) {
        for (auto&& [language, name] : signature) {
            if (const auto vehicleName = vehicle.names.find(language); vehicleName != vehicle.names.end()) {
                name += " · " + vehicleName->second;
            }
        }
        // `emplace` leaves existing entries alone, so only languages without a crew name get the
        // bare vehicle name. A crew named only in English signs "name · vehicle" there and with
        // the vehicle alone in Chinese.
        for (const auto& [language, vehicleName] : vehicle.names) {
            signature.emplace(language, vehicleName);
        }
    }
    appendLine(result, signature);
    return result;
}

std::optional<DriverPostcard> takeDriverPostcard(JourneyState& journey, CalendarDay dueDay,
                                                 const Calendar& calendar, const CityCatalog& catalog) {
    // Due dates are compared with this key as text, so the stored dates have to be in the same
    // format.
    const std::string day = dueDay.text();
    // Most days no crew with cards left to send has one due: the letters are looked through only
    // when one has.
    const bool anyDue = std::any_of(journey.rideBook.begin(), journey.rideBook.end(), [&](const auto& entry) {
        const RideTicket& ticket = entry.second;
        // A cheap first test that ignores the cards already sent; the loop over the ride book
        // below compares the allowance with that count.
        return ticket.nextPostcardDate && *ticket.nextPostcardDate <= day && postcardAllowance(ticket) > 0;
    });
    if (!anyDue)
        return std::nullopt;
    const std::int64_t today = DayKey::ordinal(dueDay, calendar);
    const std::map<std::string, std::int64_t>& sentBy = journey.letterTally.crewPostcards(journey.letters);
    const std::optional<CalendarDay> lastWritten =
        journey.letterTally.lastCrewPostcardDay(journey.letters, calendar);
    // With a last card on day 100, day 106 is still too early and day 107 is allowed. Returning
    // here changes no ticket, so the crew keeps its due date.
    if (lastWritten && today - DayKey::ordinal(*lastWritten, calendar) < crewPostcardGapDays)
        return std::nullopt;

    // The ride book is ordered by vehicle id, so the first of equal dates is the smallest id.
    RideTicket* due = nullptr;
    for (auto& [id, ticket] : journey.rideBook) {
        const auto sent = sentBy.find(id);
        // A crew missing from the tally has sent nothing yet.
        const bool allowed = (sent == sentBy.end() ? 0 : sent->second) < postcardAllowance(ticket);
        if (allowed && ticket.nextPostcardDate && *ticket.nextPostcardDate <= day &&
            (due == nullptr || *ticket.nextPostcardDate < *due->nextPostcardDate)) {
            // Points into the ride book, so the changes at the end reach the stored ticket.
            // Nothing may remove that entry before then.
            due = &ticket;
        }
    }
    if (due == nullptr) {
        return std::nullopt;
    }
    const RideVehicle& vehicle = due->vehicle;
    // Seeded from the journey, the vehicle and the day, so the same three give the same draw
    // again.
    SplitMix64 draw(RideTicket::driverState(journey.seed, vehicle.id, today));
    // The first number decides whether there is an invitation, the second which city it names.
    // Swapping or adding draws would change the outcome for existing seeds.
    const std::uint64_t r1 = draw.next();
    const std::uint64_t r2 = draw.next();

    std::optional<City> city;
    std::optional<Texts> meetingPlace;
    if (r1 % 2 == 0) {
        if (vehicle.destinationCityId) {
            const std::optional<City> found = catalog.find(*vehicle.destinationCityId);
            // A fixed destination that is inactive or the pet's home is not replaced by another
            // city; the card simply carries no invitation.
            if (found && found->status == "active" && found->id != journey.homeCityId) {
                city = found;
            }
            // Set even if the city was turned down; the reset further below then clears it.
            meetingPlace = vehicle.destinationPlace;
        } else {
            std::vector<const City*> candidates;
            for (const City& active : catalog.active()) {
                // An empty list of continents means no limit.
                const bool onContinent = vehicle.continents.empty() ||
                                         std::find(vehicle.continents.begin(), vehicle.continents.end(),
                                                   active.continent) != vehicle.continents.end();
                // A crew of one country's streets, or of an airline's home, asks the pet to a city of
                // its own country.
                const bool inCountry = RideRules::atHome(vehicle, active.countryCode);
                if (active.id != journey.homeCityId && active.tier <= 2 && onContinent && inCountry) {
                    candidates.push_back(&active);
                }
            }
            std::vector<const JourneyHub*> hubs;
            for (const JourneyHub& hub : catalog.hubs()) {
                if (hubServes(hub.kind, vehicle.mode)) {
                    hubs.push_back(&hub);
                }
            }
            const auto hasHub = [&hubs](const City* candidate) {
                return std::any_of(hubs.begin(), hubs.end(), [candidate](const JourneyHub* hub) {
                    return hub->cityId == candidate->id;
                });
            };
            // A fitting hub is a preference, not a condition. If at least one candidate has one,
            // the others are dropped; if none has, all stay and the invitation names no meeting
            // place.
            if (std::any_of(candidates.begin(), candidates.end(), hasHub)) {
                std::erase_if(candidates, [&hasHub](const City* candidate) { return !hasHub(candidate); });
            }
            // Without an index `city` stays empty, and the card goes out with the story and
            // signature but no invitation.
            if (const std::optional<std::size_t> index = guardedPick(r2, candidates.size())) {
                city = *candidates[*index];
                const JourneyHub* place = nullptr;
                for (const JourneyHub* hub : hubs) {
                    // Taking the smallest hub id makes the choice independent of the order of the
                    // hubs.
                    if (hub->cityId == city->id && (place == nullptr || hub->id < place->id)) {
                        place = hub;
                    }
                }
                if (place != nullptr) {
                    meetingPlace = place->names;
                }
            }
        }
    }
    if (!city) {
        meetingPlace.reset();
    }

    const auto sentByCrew = sentBy.find(vehicle.id);
    // The count before this card, which `texts` uses to select the story. Counting this card in
    // would skip one.
    const std::int64_t sent = sentByCrew == sentBy.end() ? 0 : sentByCrew->second;
    DriverPostcard postcard;
    postcard.vehicleId = vehicle.id;
    postcard.texts = texts(vehicle, journey.seed, sent, city, meetingPlace, due->pendingReply);
    if (city) {
        postcard.cityId = city->id;
        postcard.cityNames = city->names;
    }
    // Cleared only after `texts` has read it, so an answer is acknowledged on one card and not
    // again on the next.
    due->pendingReply.reset();
    // Counts from the day this card is written, not from the date it was due, so a crew that was
    // held back does not catch up with a quick second card.
    due->scheduleNextCard(day, journey.seed, calendar);
    return postcard;
}

Texts reply(PenPalCategory category, const RideVehicle& vehicle, const City& home) {
    const auto crewName = [&vehicle](const char* language) {
        const auto found = vehicle.crew.names.find(language);
        return found == vehicle.crew.names.end() ? std::string() : found->second;
    };
    switch (category) {
        case PenPalCategory::greeting:
            return {
                {"zh-Hans",
                 crewName("zh-Hans") + "，翻到你送我的搪瓷章，又想起上回一起赶路的日子。你一路都好吗？"},
                {"en",
                 crewName("en") +
                     ", I found the pin you gave me. It reminded me of our last trip. How have you been?"}};
        case PenPalCategory::road:
            return {{"zh-Hans", crewName("zh-Hans") +
                                    "，今天路过一家小店，门口那只猫枕着报纸睡觉。看报的人只好蹲下来看。"},
                    {"en", crewName("en") + ", a cat was asleep on the newspaper outside a shop today. "
                                            "Everyone had to squat down to read it."}};
        case PenPalCategory::recommend:
            // Leaves the switch for the text below, the only one that uses `home`.
            break;
    }
    const Texts recommendation{
        {"zh-Hans", crewName("zh-Hans") + "，来{city}看看吧。我在邮局门口等你。"},
        {"en", crewName("en") + ", come visit {city}. I’ll meet you outside the post office."}};
    return TransitMailContent::render(recommendation, home, "city", "");
}

bool replyToDriver(JourneyState& journey, std::int64_t letterId, PenPalCategory category, Instant now,
                   const CityCatalog& catalog) {
    const auto letter =
        std::find_if(journey.letters.begin(), journey.letters.end(), [&](const Letter& candidate) {
            // A letter delivered exactly at `now` already counts as delivered.
            return candidate.id == letterId && candidate.read && !(now < candidate.deliverAt);
        });
    if (letter == journey.letters.end() || !letter->driverPostcard || letter->driverPostcard->reply)
        return false;
    const auto ticket = journey.rideBook.find(letter->driverPostcard->vehicleId);
    if (ticket == journey.rideBook.end() || !ticket->second.friendSince)
        return false;
    // Every refusal comes before the first write, so a false result leaves the journey as it was.
    const City home = catalog.city(journey.homeCityId);
    letter->driverPostcard->replyTexts = reply(category, ticket->second.vehicle, home);
    letter->driverPostcard->reply = category;
    ticket->second.replyCount = countedOnce(ticket->second.replyCount);
    // Holds one category only: if the pet answers another card of this crew before its next one is
    // written, the later answer is the one acknowledged.
    ticket->second.pendingReply = category;
    return true;
}

}  // namespace roam::DriverMail
