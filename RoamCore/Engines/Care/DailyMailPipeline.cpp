#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/ArrivalStories.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/CompanionMail.hpp"
#include "RoamCore/Engines/Care/LetterEnclosures.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Engines/Care/MemoryMail.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Rules/Care/DailyLetterContext.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Letters/RegularStamps.hpp"
#include "RoamCore/Rules/Letters/TravelWriting.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/TripThread.hpp"

namespace roam::CareEngine {

namespace {

using Kind = Letter::Kind;

// Days a reader remembers a letter's story and road lines by: about two months of letters.
constexpr std::int64_t lateLetterDays = 60;

// The regular stamps' dates of the cities a letter arrives in.
using RegularDatesSource = std::function<RegularStamps::RegularDates(const Letter&)>;

// Whether the run has already finished a letter with this id. The run finishes only letters whose ids
// the record did not hold when it began, so only the ids listed since (from `runStart` on) are looked at.
bool isProcessed(const CareState& care, std::size_t runStart, std::int64_t id) {
    const std::vector<std::int64_t>& processed = care.processedLetterIds;
    return std::find(processed.begin() + static_cast<std::ptrdiff_t>(std::min(runStart, processed.size())),
                     processed.end(), id) != processed.end();
}

void appendUnlisted(std::optional<std::vector<std::string>>& list, const std::string& id) {
    std::vector<std::string> values = list.value_or(std::vector<std::string>{});
    if (std::find(values.begin(), values.end(), id) == values.end())
        values.push_back(id);
    list = std::move(values);
}

void grant(CareState& care, const std::string& id, std::int64_t letterId) {
    const bool owned = std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                                   [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
    if (!owned)
        care.souvenirs.push_back(CareState::Souvenir{id, letterId, std::nullopt, false, std::nullopt});
}

void finishCompanion(JourneyState& journey, CareState& care, std::size_t position, const ProcessInput& input,
                     std::size_t runStart) {
    if (isProcessed(care, runStart, journey.letters[position].id))
        return;
    if (!journey.letters[position].storyId) {
        Letter letter = journey.letters[position];
        const StoryLibrary stories = input.stories.availableForTrip({});
        snapshotCompanionMail(letter, CompanionMailInput{journey, care, stories, input.catalog.items()});
        journey.letters[position] = std::move(letter);
        journey.letterIndex().rewrote(journey, position);
    }
    const Letter& letter = journey.letters[position];
    applyRewards(letter, care);
    care.processedLetterIds.push_back(letter.id);
}

// The first moment of the trip the letter tells after its travel notes: a story of the trip tells it under
// way, and the ride's line follows it, unless the line tells the boarding and comes first.
std::optional<TravelMoment> nextMoment(const std::optional<TravelMoment>& ride,
                                       const std::optional<Story>& story) {
    if (!story || story->kind != "transit")
        return ride;
    return ride ? std::min(*ride, TravelMoment::underway) : TravelMoment::underway;
}

// Steps 7 to 12: the story, the arrival stories and body, the enclosures; the letter is written back.
void writeStory(JourneyState& journey, const CareState& care, std::size_t position,
                DailyLetterContext& context, const ProcessInput& input,
                const RegularDatesSource& regularDates, LetterIndex& index) {
    const CityCatalog& catalog = input.catalog;
    Letter letter = journey.letters[position];
    context.wishTarget = WishEngine::target(care);
    context.arrivalOffsets =
        journey.arrivalOffsetsAfterWish(letter.arrivals, letter.date, context.wishTarget, input.calendar);

    letter.carriedItem = carriedItem(care.bag, journey.seed, letter.id);
    if (!letter.arrivals.empty())
        letter.cityId = letter.arrivals.back();

    if (context.duePromise) {
        if (const std::optional<std::size_t> at = index.positionOf(journey, context.duePromise->letterId)) {
            const Letter* found = &journey.letters[*at];
            context.promiseLetter = *found;
            for (const StoryReply& reply : found->replyOptions)
                if (reply.id == context.duePromise->replyId) {
                    StoryReply due = reply;
                    if (found->shortNote)
                        due.id = "short-note." + due.id;
                    context.dueReply = std::move(due);
                    break;
                }
            context.replyCityId = found->arrivals.empty() ? found->cityId : found->arrivals.back();
        }
    }
    // The stories of the ten letters before it in id order.
    for (const std::size_t at : index.lastBefore(journey, letter.id, 10))
        if (const Letter& other = journey.letters[at]; other.storyId)
            context.recent.insert(*other.storyId);
    if (const std::optional<std::int64_t> today = DayKey::ordinal(letter.date, input.calendar)) {
        const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
        for (const std::size_t at : index.positionsDated(
                 journey, DayKey::string(*today - lateLetterDays, input.calendar), letter.date))
            if (entries[at].kind == Kind::daily && entries[at].id < letter.id) {
                context.lateLetters.push_back(at);
                const Letter& other = journey.letters[at];
                if (other.storyId)
                    context.toldLately.insert(*other.storyId);
                for (const Letter::ArrivalStory& story : other.arrivalStories)
                    context.toldLately.insert(story.storyId);
            }
    }
    if (letter.arrivals.empty() && letter.tripNumber) {
        const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
        for (const std::size_t at : index.positionsOnTrip(journey, *letter.tripNumber, letter.id)) {
            if (entries[at].kind != Kind::daily)
                continue;
            if (const Letter& other = journey.letters[at]; other.arrivals.empty())
                context.tripLetters.push_back(other);
        }
    }
    context.festivalsTold = journey.toldFestivalVisits(letter.id);
    context.itemTrigger =
        SplitMix64::firstOutput(seedKey(journey.seed, static_cast<std::uint64_t>(letter.id)) ^
                                SplitMix64::value(itemTriggerSalt)) %
            2 ==
        0;

    std::set<std::string> toldOnTrip;
    for (const Letter& other : context.tripLetters)
        if (other.storyId)
            toldOnTrip.insert(*other.storyId);
    const std::optional<StoryReply> reply = context.promiseDue ? context.dueReply : std::nullopt;
    const VehicleMail::RideLineTelling ride = VehicleMail::rideLineTelling(journey, letter, catalog);
    // A ride line of the night leaves the letter's night told: no road story tells it again. A road
    // story of a station or a carriage rides the train, so a day a bus or a mail van carried the pet,
    // whose line the letter tells, has none.
    const std::vector<const RideVehicle*> dayRides = VehicleMail::dayRides(journey, letter, catalog);
    const bool offTheRails = letter.arrivals.empty() &&
                             std::any_of(dayRides.begin(), dayRides.end(), [](const RideVehicle* vehicle) {
                                 return vehicle->mode != JourneySegment::Mode::train;
                             });
    std::set<std::string> barred;
    for (const Story& story : context.tripStories.cityless())
        if ((ride.night && story.requirements.light && tellsNight(*story.requirements.light)) ||
            (offTheRails && story.kind == "transit" && story.requirements.railway))
            barred.insert(story.id);
    {
        const ChoiceInput choice{
            .letter = letter,
            .care = care,
            .stories = context.tripStories,
            .catalog = catalog,
            .wishTags = context.wishTarget.tags,
            .fulfillsWish = false,
            .dueReply = reply,
            .replyCityId = context.replyCityId,
            .itemTrigger = context.itemTrigger,
            .recent = context.recent,
            .seed = journey.seed,
            // Read only for a revisit story, which a letter without arrivals or with a due reply
            // never takes: the day history is not walked for those.
            .hasPriorStay =
                !letter.arrivals.empty() && !reply && hasPriorStay(letter.cityId, letter, journey, context),
            .allowRevisit = true,
            .sponsorContentEnabled = context.sponsorWeekFree && letter.arrivals.empty(),
            .toldInLetter = {},
            .toldOnTrip = toldOnTrip,
            .festivalsTold = context.festivalsTold,
            .toldOnArrivals = {},
            .toldLately = {},
            .stay = std::nullopt,
            .toldInSixtyDays = context.toldLately,
            .homeCountry = catalog.city(journey.homeCityId).countryCode,
            .barred = barred,
            .roadSkies =
                letter.arrivals.empty() ? moveSkiesOn(journey.days, letter.date) : std::vector<SkyPlace>{},
        };
        context.mainStory = choose(choice);
    }
    if (context.mainStory)
        snapshot(*context.mainStory, letter, SnapshotInput{care.petName, reply, catalog});
    if (letter.transitTargetId && catalog.travelWriting()) {
        // The trip's own letters, however long it has lasted, then the road letters of the last
        // sixty days that are not of this trip (a short trip often retraces the last one's road).
        std::vector<TransitLetterNotes> previous;
        std::set<std::int64_t> onTrip;
        for (const Letter& other : context.tripLetters) {
            onTrip.insert(other.id);
            if (other.transitNotes)
                previous.push_back(*other.transitNotes);
        }
        std::vector<TransitLetterNotes> lately;
        for (const std::size_t at : context.lateLetters)
            if (const Letter& other = journey.letters[at]; other.transitNotes && !onTrip.contains(other.id))
                lately.push_back(*other.transitNotes);
        previous.insert(previous.begin(), lately.begin(), lately.end());
        const City target = catalog.city(*letter.transitTargetId);
        const bool storyOfNight = context.mainStory && context.mainStory->requirements.light &&
                                  tellsNight(*context.mainStory->requirements.light);
        // A platform is stamped on a day a train carried the pet: its ride's, or the letter's own story's.
        const bool railwayRide = VehicleMail::railwayRide(journey, letter, catalog) ||
                                 (context.mainStory && context.mainStory->requirements.railway);
        letter.transitNotes = TravelWriting::transitNotes(
            *catalog.travelWriting(),
            TravelWriting::TransitNotesInput{
                letter, target, journey.seed, catalog, previous, moveSkiesOn(journey.days, letter.date),
                nextMoment(ride.moment, context.mainStory), ride.night || storyOfNight, railwayRide});
    }

    if (context.mainStory && context.mainStory->requirements.item &&
        (letter.arrivals.empty() || context.promiseDue))
        context.usedItems.insert(*context.mainStory->requirements.item);
    context.sponsorSeen = letter.sponsor.has_value();
    context.detailRandom = SplitMix64(seedKey(journey.seed, static_cast<std::uint64_t>(letter.id)) ^
                                      SplitMix64::value(letterBodySalt));

    writeArrivalStories(ArrivalStoriesInput{letter, context, journey, care, catalog, input.calendar});
    // Only a letter with arrivals can announce a regular: the others need no dates.
    const RegularStamps::RegularDates dates =
        letter.arrivals.empty() ? RegularStamps::RegularDates{} : regularDates(letter);
    addEnclosures(EnclosuresInput{letter, context, journey, care, catalog, input.calendar, dates});
    journey.letters[position] = std::move(letter);
    journey.letterIndex().rewrote(journey, position);
}

// Steps 13 to 23: what the finished letter lands in the care record.
void landBookkeeping(const Letter& letter, CareState& care, const DailyLetterContext& context,
                     const CityCatalog& catalog) {
    if (letter.hasSponsoredContent())
        care.sponsoredDeliveryWeeks[context.weekStart] = letter.id;

    if (letter.isRevisit.value_or(false) && letter.storyId)
        appendUnlisted(care.toldRevisitStoryIds, *letter.storyId);
    for (const Letter::ArrivalStory& story : letter.arrivalStories)
        if (story.isRevisit)
            appendUnlisted(care.toldRevisitStoryIds, story.storyId);

    if (care.wishResolution) {
        WishResolution& resolution = *care.wishResolution;
        if (letter.wishExplanationAt && resolution.parsedAt == *letter.wishExplanationAt)
            resolution.explanationLetterId = letter.id;
        if (letter.wishFulfillment && resolution.parsedAt == letter.wishFulfillment->parsedAt &&
            !resolution.fulfilledLetterId) {
            resolution.fulfilledLetterId = letter.id;
            resolution.fulfilledCityId = letter.wishFulfillment->cityId;
        }
    }

    if (letter.fulfilledReplyId && context.duePromise &&
        context.duePromise->replyId == *letter.fulfilledReplyId && !care.pendingPromises.empty()) {
        care.pendingPromises.erase(care.pendingPromises.begin());
        CareState::Memory memory;
        memory.kind = "fulfilled";
        memory.date = letter.date;
        memory.letterId = letter.id;
        memory.replyId = letter.fulfilledReplyId;
        care.memories.push_back(std::move(memory));
    }

    if (letter.itemTriggered.value_or(false) && letter.carriedItem)
        if (const Item* item = catalog.items().find(*letter.carriedItem); item != nullptr && item->habit) {
            std::int64_t& score = *item->habit == "talkative" ? care.habits.talkative : care.habits.observant;
            score = std::min<std::int64_t>(100, score + 3);
        }

    applyRewards(letter, care);

    if (letter.bagCombo) {
        appendUnlisted(care.foundCombos, letter.bagCombo->id);
        grant(care, letter.bagCombo->rewardId, letter.id);
    }
    if (letter.barter) {
        if (care.bag.gifts) {
            std::vector<std::string>& gifts = *care.bag.gifts;
            gifts.erase(std::remove(gifts.begin(), gifts.end(), letter.barter->giftId), gifts.end());
        }
        grant(care, letter.barter->rewardId, letter.id);
    }
    care.bag.todayItem.reset();
    care.processedLetterIds.push_back(letter.id);
}

void finishDaily(JourneyState& journey, CareState& care, std::size_t position, const ProcessInput& input,
                 const RegularDatesSource& regularDates, LetterIndex& index, std::size_t runStart) {
    const Letter& stored = journey.letters[position];
    if (isProcessed(care, runStart, stored.id))
        return;
    if (!stored.texts && !stored.storyId) {
        care.processedLetterIds.push_back(stored.id);
        return;
    }
    const bool asksForStory = !stored.storyId && stored.texts && stored.texts->empty();

    DailyLetterContext context;
    std::set<std::string> tripEntries;
    if (stored.tripNumber && journey.remoteContentByTrip) {
        const auto found = journey.remoteContentByTrip->find(*stored.tripNumber);
        if (found != journey.remoteContentByTrip->end() && found->second.entryIDs)
            tripEntries.insert(found->second.entryIDs->begin(), found->second.entryIDs->end());
    }
    context.tripStories = input.stories.availableForTrip(tripEntries);
    context.tripItems = input.catalog.items().availableForTrip(tripEntries);
    // Letters of the day step always carry a day key; an unreadable date has no week of its own.
    context.weekStart = WeeklyEngine::weekStart(stored.date, input.calendar).value_or(stored.date);
    context.sponsorWeekFree =
        input.sponsorContentEnabled && !care.sponsoredDeliveryWeeks.contains(context.weekStart);
    if (!care.pendingPromises.empty() && care.pendingPromises.front().letterId < stored.id) {
        context.duePromise = care.pendingPromises.front();
        care.pendingPromises.front().attempts = countedOnce(care.pendingPromises.front().attempts);
        context.promiseDue =
            care.pendingPromises.front().attempts >= promiseDelay(*context.duePromise, journey.seed, care);
    }

    if (asksForStory)
        writeStory(journey, care, position, context, input, regularDates, index);
    landBookkeeping(journey.letters[position], care, context, input.catalog);
}

}  // namespace

ProcessInput processInputAt(Instant at, const std::string& today, const CityCatalog& catalog,
                            const Calendar& calendar, bool sponsorContentEnabled, DeliveryTime deliveryTime) {
    return ProcessInput{.stories = catalog.stories(),
                        .catalog = catalog,
                        .sponsorContentEnabled = sponsorContentEnabled,
                        .calendar = calendar,
                        .identityDate = today,
                        .deliveryTime = deliveryTime,
                        .eventTime = at};
}

void process(JourneyState& journey, CareState& care, const ProcessInput& input) {
    restoreHundredthCompanionDay(journey, care, input.calendar);

    // Letters are finished in id order, each once: only those the care record has not taken in yet
    // are looked at. Letters of the other kinds are complete when written and stay unlisted in the
    // record. The index kept with the journey remembers what it found unfinished, so a run reads only
    // the letters and ids that came since; the settlements below look for letters of their kinds in it.
    LetterIndex& index = journey.letterIndex();
    constexpr std::uint32_t finishedKinds = LetterIndex::kindBit(Kind::postcard) |
                                            LetterIndex::kindBit(Kind::reunion) |
                                            LetterIndex::kindBit(Kind::daily);
    const std::vector<std::size_t> order =
        index.unprocessedPositions(journey, finishedKinds, care.processedLetterIds);
    const std::size_t runStart = care.processedLetterIds.size();
    // Worked out for the letters that ask for a story, for the cities they arrive in: finishing
    // letters writes to nothing these dates are made of (the route and the day records).
    const RegularDatesSource regularDates = [&](const Letter& letter) {
        return RegularStamps::regularDatesOn(journey, input.catalog, letter.arrivals, letter.date);
    };

    for (const std::size_t position : order) {
        // Encounter postcards are complete when written; they stay unfinished without being read.
        const LetterIndex::Entry entry = index.entries(journey)[position];
        if (entry.has(LetterIndex::Part::encounter))
            continue;
        switch (entry.kind) {
            case Kind::postcard:
            case Kind::reunion:
                finishCompanion(journey, care, position, input, runStart);
                break;
            case Kind::daily:
                finishDaily(journey, care, position, input, regularDates, index, runStart);
                break;
            default:
                break;  // complete when written
        }
    }

    const std::string date = input.identityDate.value_or(journey.openDate);
    const std::optional<CalendarDay> settled = DayKey::parse(date, input.calendar);
    const Instant moment =
        input.eventTime ? *input.eventTime : DayKey::end(date, input.calendar).value_or(Instant{});
    if (settled) {
        const DayInput day{input.catalog, *settled, input.calendar, input.deliveryTime};
        settleFriend(journey, care, day);
        settleFriendGift(journey, care, day);
        settleMailRoute(journey, care, day);
        settleStrayReplies(journey, StrayRepliesInput{*settled, input.calendar, input.deliveryTime});
        settleFestival(journey, care, day);
        settleMemoryLetters(journey, care, day, moment);
        settleIdentity(journey, care, input.catalog,
                       IdentityInput{*settled, input.calendar, input.deliveryTime});
    } else {
        // A stored day that is not a real day settles nothing new: every step writes nothing without
        // a day to deliver after, but the records still catch up with the letters, and a stray reply
        // whose day the text sorts after still arrives.
        restoreSettlements(journey, care, input.catalog);
        settleStrayReplies(journey, date, input.calendar, input.deliveryTime);
    }
    writeIdentityPreview(journey, care, input.catalog,
                         IdentityPreviewInput{moment, input.calendar, input.deliveryTime});
    MemoryBook::backfill(journey, care, index);
}

}  // namespace roam::CareEngine
