/*
 * Turns the journey, the pet's care record and a moment in time into the texts and flags of the
 * home surfaces. The status block builds the departure hint first and copies its parts in, then
 * lets the journey's phase choose headline and detail. The floor, the week, the habit line and the
 * bubble are worked out apart from it. Where the moment or the calendar matters the caller passes
 * it in, and a hint, line or bubble that does not apply comes back as an empty optional.
 */
#include "TallyRoam/Views/Home/HomeDisplay.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Memory/MemoryBookDisplay.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Rules/Care/HomeFloor.hpp"
#include "RoamCore/Rules/Care/RoomFloorRules.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Letters/DepartureHints.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"

namespace roam::app {

namespace {

// The pet packs for half an hour before it leaves, and a stay lasts six hours.
constexpr double departureWait = 1800;
constexpr double stayLength = 21600;

// Whole minutes still to go until `end`, rounded up, never negative.
std::int64_t minutesUntil(Instant end, Instant now) {
    // 61 seconds left give 2 and a single second still gives 1, so 0 appears only once the end is
    // reached. Past the end the quotient is zero or negative and the max holds it at 0.
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(end.since(now) / 60)));
}

std::string cityName(const HomeInputs& in, const std::string& id) {
    return in.l10n.cityName(in.catalog.city(id));
}

}  // namespace

// Hint and gift are looked up independently, so either can be there without the other. The hint is
// stored first, which is why the early returns below drop only the gift.
DepartureHintDisplay DepartureHintDisplay::make(const HomeInputs& in, const Calendar& calendar) {
    DepartureHintDisplay display;
    if (const std::optional<DepartureHint> hint = pendingDepartureHint(in.journey, in.catalog, calendar))
        display.hint = LetterComposer::localized(hint->texts, in.l10n);
    const std::optional<BagChemistryContent::Gift> gift =
        pendingMatchingGift(in.journey, in.heldGiftIDs, in.catalog, calendar);
    if (!gift)
        return display;
    const Item* item = in.catalog.items().find(gift->item);
    if (item == nullptr)
        return display;
    std::optional<std::string> friendName;
    const auto& friends = in.catalog.friends().friends;
    const auto entry =
        std::find_if(friends.begin(), friends.end(), [&](const auto& f) { return f.id == gift->friendId; });
    // A friend missing from the catalog does not cost the gift its line: the name stays empty and
    // the text falls back to the wording for an unknown friend.
    if (entry != friends.end())
        friendName = LetterComposer::localized(entry->name, in.l10n);
    display.gift =
        Gift{.itemID = item->id,
             .line = in.l10n("departure.giftMatch", friendName.value_or(in.l10n("friends.unknown")),
                             in.l10n.itemName(*item))};
    return display;
}

HomeStatusDisplay HomeStatusDisplay::make(const HomeInputs& in, const Calendar& calendar) {
    const JourneyState& journey = in.journey;
    const L10n& l10n = in.l10n;
    const std::string target = cityName(in, journey.targetCityId);
    // The fund is divided by a million before formatting, so 2,500,000 is passed on as 2.5. Three
    // phases share the text: home has it as a line of its own, staying and returning as the
    // detail.
    const std::string fund =
        l10n("home.status.fund", Format::km(static_cast<double>(journey.travelFund) / 1e6));
    const DepartureHintDisplay hint = DepartureHintDisplay::make(in, calendar);

    HomeStatusDisplay display;
    display.departureHint = hint.hint;
    if (hint.gift)
        display.giftMatch = hint.gift->line;
    switch (journey.phase) {
        case JourneyState::Phase::home: {
            display.headline = journey.homecoming
                                   ? l10n("home.status.returned", cityName(in, journey.homecoming->cityId))
                                   : l10n("home.status.home");
            const auto parcels = static_cast<std::int64_t>(HomeFloor::parcels(journey, in.care).size());
            display.detail = parcels == 1  ? l10n("home.status.broughtOne", parcels)
                             : parcels > 1 ? l10n("home.status.brought", parcels)
                                           : l10n("home.status.nextTrip");
            display.fundLine = fund;
            break;
        }
        case JourneyState::Phase::pending: {
            display.headline = l10n("home.status.pending", target);
            const std::int64_t minutes = minutesUntil(journey.phaseSince.advanced(departureWait), in.now);
            // The empty-bag wording stands unless both lookups succeed: an item must be carried,
            // and its id must be in the catalog.
            std::string carried = l10n("home.status.emptyBag");
            if (const auto id = CareEngine::carriedItem(in.care.bag, journey))
                if (const Item* item = in.catalog.items().find(*id))
                    carried = l10n("item.the", l10n.itemRunningName(*item));
            // Past the first hour the countdown says hours and minutes.
            display.detail = minutes >= 60
                                 ? l10n("home.status.departureHours", minutes / 60, minutes % 60, carried)
                                 : l10n("home.status.departure", minutes, carried);
            break;
        }
        case JourneyState::Phase::outbound:
            display.headline = l10n("home.status.outbound", target);
            display.detail = l10n("journey.remaining", Format::km(TripRoute::tripRemainingKm(journey)));
            break;
        case JourneyState::Phase::staying: {
            // 100 seconds into the stay 21,500 are left, which round up to 359 minutes and read as
            // 5 hours and 59 minutes. After six hours the text stays at 0 and 0 until the phase
            // changes.
            const std::int64_t minutes = minutesUntil(journey.phaseSince.advanced(stayLength), in.now);
            display.headline =
                l10n("home.status.staying", cityName(in, journey.currentCityId), minutes / 60, minutes % 60);
            display.detail = fund;
            break;
        }
        case JourneyState::Phase::returning:
            display.headline = l10n("home.status.returning", Format::km(TripRoute::tripRemainingKm(journey)));
            display.detail = fund;
            break;
    }
    return display;
}

HomeFloorDisplay HomeFloorDisplay::make(const HomeInputs& in, const Calendar& calendar) {
    // The floor is filled in whatever the phase. The return below leaves only the loose board
    // empty, since without a homecoming there is no day to measure old lines against.
    HomeFloorDisplay display{.floor = RoomFloorRules::floor(in.journey, in.care, in.now, calendar),
                             .looseBoard = {}};
    if (!in.journey.petIsHome() || !in.journey.homecoming)
        return display;
    // The board hides a memory from before the day the pet came home, as the book stood then; only
    // without one, a line from the letters before the trip that just ended.
    const Instant returnedAt = in.journey.homecoming->returnedAt;
    // Entries are compared with this key as text, so day keys must sort in date order. The test is
    // strict: a memory from the day of return itself stays out.
    const std::string returnDay = DayKey::string(returnedAt, calendar);
    const Instant asOf = std::min(returnedAt, in.now);
    const MemoryBookDisplay book = memoryBookDisplay(in.journey, in.care, asOf, in.l10n, in.catalog);
    // The placeholder is recognised by its wording, so it must come from the same l10n as the
    // book, or the comparison would miss it.
    const std::string faded = in.l10n("memory.unavailable");
    std::vector<OldLine> lines;
    for (const MemoryBookDisplay::Entry& entry : book.entries())
        if (entry.date < returnDay && entry.text != faded)
            lines.push_back({.text = entry.text, .date = entry.date, .sponsorTags = entry.sponsorTags});
    if (lines.empty())
        for (const Letter& letter : RoomFloorRules::olderLetters(in.journey, returnedAt, in.now, calendar))
            if (std::optional<std::string> line = RoomFloorRules::olderLetterLine(letter, in.l10n))
                lines.push_back(
                    {.text = std::move(*line),
                     .date = letter.date,
                     .sponsorTags = LetterComposer::sponsorTags(letter, in.l10n, in.journey.letters)});
    // The chosen index must lie below the number of lines gathered, and an empty list must yield
    // none; at() throws otherwise.
    if (const std::optional<std::size_t> index = RoomFloorRules::looseBoardIndex(in.journey, lines.size()))
        display.looseBoard = lines.at(*index);
    return display;
}

std::string HomeFloorDisplay::crateLabel(const L10n& l10n) const {
    if (const auto* nailed = std::get_if<RoomFloor::Crate::Nailed>(&floor.crate.state))
        return nailed->stampsNeeded == 1 ? l10n("floor.crate.nailedOne", nailed->stampsNeeded)
                                         : l10n("floor.crate.nailed", nailed->stampsNeeded);
    if (std::holds_alternative<RoomFloor::Crate::Ready>(floor.crate.state))
        return l10n("floor.crate.ready");
    // This is what remains after the two tests, so a further state added to the variant would also
    // be labelled as opened.
    return l10n("floor.crate.opened");
}

WeekDisplay WeekDisplay::make(const CareState& care, Instant now, const L10n& l10n,
                              const Calendar& calendar) {
    const std::string today = DayKey::string(now, calendar);
    // The set lets a stamp recorded twice count once. The loop asks only for this week's keys, so
    // stamps from other weeks add nothing.
    const std::set<std::string> stamps(care.weekly.stamps.begin(), care.weekly.stamps.end());
    WeekDisplay display;
    int index = 0;
    for (const std::string& key : RoomFloorRules::weekDays(now, calendar)) {
        const bool stamped = stamps.contains(key);
        display.days.push_back(
            {.id = key, .label = l10n.weekday(index++), .stamped = stamped, .today = key == today});
        display.stampCount += stamped ? 1 : 0;
    }
    display.pendingBoxes = static_cast<std::int64_t>(care.weekly.boxes.size());
    return display;
}

std::optional<std::string> WeekDisplay::progressText(const L10n& l10n) const {
    // Four stamps earn the week's box, six its extra one.
    if (stampCount <= 3)
        return l10n("home.week.untilBox", 4 - stampCount);
    // Four stamps leave 2 to go and five leave 1. With six or seven there is nothing more to earn
    // and no text.
    if (stampCount <= 5)
        return l10n("home.week.untilExtra", 6 - stampCount);
    return std::nullopt;
}

std::optional<std::string> habitSummary(const CareState::Habits& habits, const L10n& l10n) {
    // This test must precede the one for a tie: 0 and 0 give nothing, while 2 and 2 give the
    // shared text.
    if (std::max(habits.talkative, habits.observant) < 1)
        return std::nullopt;
    if (habits.talkative == habits.observant)
        return l10n("habit.both");
    return l10n(habits.observant > habits.talkative ? "habit.observant" : "habit.talkative");
}

// The first match wins, so unread mail hides a wanted reply, and either of them hides the empty
// bag.
std::optional<PetBubble> PetBubble::current(const JourneyState& journey, Instant now, const CareState& care) {
    if (Mailbox::unreadCount(journey, now) > 0)
        return PetBubble{Mail{}};
    // Only the newest read letter may ask for a reply: an old unanswered question does not nag. The
    // mailbox's own entries carry no replies and number below every letter of the journey.
    const Letter* newest = nullptr;
    // Newest means the highest id, not the last place in the list. If letter 7 is answered and
    // letter 5 is not, 7 is picked and no reply is asked for.
    for (const Letter& letter : journey.letters)
        if (!(now < letter.deliverAt) && letter.read && !letter.encounter &&
            letter.kind != Letter::Kind::memory && (newest == nullptr || letter.id > newest->id))
            newest = &letter;
    if (newest != nullptr && !newest->replyOptions.empty() && !newest->selectedReplyId)
        return PetBubble{Reply{newest->id}};
    if (!care.bag.todayItem)
        return PetBubble{Bag{}};
    return std::nullopt;
}

}  // namespace roam::app
