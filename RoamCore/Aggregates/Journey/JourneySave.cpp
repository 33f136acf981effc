#include "RoamCore/Aggregates/Journey/JourneySave.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Support/JsonArraySlices.hpp"
#include "RoamCore/Support/JsonArrayStream.hpp"
#include "RoamCore/Support/JsonTextStream.hpp"

namespace roam {

namespace {

using Strings = std::vector<std::string>;
using Phase = JourneyState::Phase;

// The longest great-circle distance on Earth, in km: no stored distance of a trip exceeds it.
constexpr double longestTripKm = 20016;
// A train segment stored without its own multiplier moves at this many median days per day.
constexpr double defaultTrainMultiplier = 6.0;

// ---- maps keyed by a trip number: JSON objects keyed by the number's decimal digits

template <class T>
void putByTrip(JsonObjectWriter& writer, std::string_view key,
               const std::optional<std::map<std::int64_t, T>>& map) {
    if (!map)
        return;
    std::map<std::string, T> byDigits;
    for (const auto& [trip, value] : *map)
        byDigits.emplace(std::to_string(trip), value);
    writer.put(key, byDigits);
}

template <class T>
std::optional<std::map<std::int64_t, T>> optionalByTrip(const JsonObjectReader& reader,
                                                        std::string_view key) {
    const Json* value = reader.find(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    const JsonPath path = reader.path().key(key);
    json_detail::requireObject(*value, path, "Dictionary");
    std::map<std::int64_t, T> map;
    for (auto it = value->begin(); it != value->end(); ++it) {
        const std::string& digits = it.key();
        std::int64_t trip = 0;
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, trip);
        if (digits.empty() || error != std::errc() || stop != end)
            throwCorrupted(path, "Expected an integer key, found \"" + digits + "\".");
        const JsonPath entry = path.key(digits);
        // "3" and "03" name the same trip; keeping either would lose the other without a word.
        if (!map.emplace(trip, decodeJson<T>(it.value(), entry)).second)
            throwCorrupted(entry, "Duplicate trip number.");
    }
    return map;
}

// ---- checks of the itinerary and the rides on it

bool finiteWithin(double value, double low, double high) {
    return value >= low && value <= high;  // false for NaN
}

bool isValidItinerary(const JourneyState& j) {
    const std::vector<JourneySegment>& segments = *j.outboundSegments;
    if (j.segmentIndex < 0 || j.segmentIndex >= static_cast<std::int64_t>(segments.size()))
        return false;
    if (!j.outboundMedianKm || !std::isfinite(*j.outboundMedianKm) || !(*j.outboundMedianKm > 0))
        return false;
    for (const JourneySegment& segment : segments)
        if (!segment.isValid())
            return false;
    if (j.outboundCityCoordinate && !(finiteWithin(j.outboundCityCoordinate->lat, -90, 90) &&
                                      finiteWithin(j.outboundCityCoordinate->lon, -180, 180)))
        return false;
    if (j.outboundDistanceBeforePlan && !finiteWithin(*j.outboundDistanceBeforePlan, 0, longestTripKm))
        return false;
    // The largest integer is kept out so that counting one more useful day cannot overflow.
    if (j.outboundUsefulDays < 0 || j.outboundUsefulDays == std::numeric_limits<std::int64_t>::max())
        return false;
    if (j.boardedOn.has_value() != j.boardedDay.has_value())
        return false;
    if (!j.boardedOn)
        return j.scheduledDaysRemaining == 0;
    const JourneySegment& current = segments[static_cast<std::size_t>(j.segmentIndex)];
    return j.phase == Phase::outbound && (j.scheduledDaysRemaining == 1 || j.scheduledDaysRemaining == 2) &&
           j.scheduledDaysRemaining <= JourneySegment::scheduledUsefulDays(current.mode);
}

// The segment the leg follows; only called once the itinerary passed its check.
const JourneySegment* currentSegment(const JourneyState& j) {
    if (!j.outboundSegments)
        return nullptr;
    return &(*j.outboundSegments)[static_cast<std::size_t>(j.segmentIndex)];
}

// Boosted fuel of the tokens spent aboard never exceeds what the leg has been credited.
bool boostedFitsLeg(std::int64_t spent, double multiplier, std::int64_t legFuel) {
    return spent >= 0 && RideRules::scaled(spent, multiplier) <= static_cast<double>(legFuel);
}

bool isValidTrainProgress(const JourneyState& j) {
    const JourneySegment* segment = currentSegment(j);
    if (j.phase != Phase::outbound || segment == nullptr || segment->mode != JourneySegment::Mode::train)
        return false;
    return boostedFitsLeg(*j.trainSpentTokens, segment->trainMultiplier.value_or(defaultTrainMultiplier),
                          j.legFuel);
}

bool isValidActiveRide(const JourneyState& j) {
    const JourneySegment* segment = currentSegment(j);
    if (j.phase != Phase::outbound || segment == nullptr || segment->mode != JourneySegment::Mode::walk)
        return false;
    const CurrentRide& ride = *j.currentRide;
    const RideVehicle& vehicle = ride.vehicle;
    if (!vehicle.hasValidNames() || !vehicle.hasValidCrewLines() || !vehicle.hasValidLetterLines())
        return false;
    if (!vehicle.multiplier || !std::isfinite(*vehicle.multiplier) ||
        *vehicle.multiplier < RideRules::slowestMultiplier)
        return false;
    return boostedFitsLeg(ride.spentTokens, *vehicle.multiplier, j.legFuel);
}

}  // namespace

Json JourneySave::encode(const JourneyState& journey) {
    Json json;
    write(json, journey);
    return json;
}

void JourneySave::write(Json& json, const JourneyState& j) {
    JsonObjectWriter w(json);
    w.put("version", j.version);
    w.put("seed", j.seed);
    w.put("pet", j.pet);
    w.put("startDate", j.startDate);
    w.put("currentCityId", j.currentCityId);
    w.put("targetCityId", j.targetCityId);
    w.put("legFuel", j.legFuel);
    w.put("route", j.route);
    w.put("stamps", j.stamps);
    w.put("openDate", j.openDate);
    w.put("days", j.days);
    w.put("letters", j.letters);
    w.put("totalFuel", j.totalFuel);
    w.put("totalKm", j.totalKm);
    w.put("legCost", j.legCost);
    w.put("legFrom", j.legFrom());
    w.put("legTo", j.legTo());
    w.putIfPresent("legTerrain", j.legTerrain);
    w.putIfPresent("targetCountryCode", j.targetCountryCode);
    w.putIfPresent("pinnedPostcardLetterID", j.pinnedPostcardLetterID);
    w.putIfPresent("lastOpenedDate", j.lastOpenedDate);
    w.putIfPresent("weeklyMailEligibleFrom", j.weeklyMailEligibleFrom);
    w.putIfPresent("lastWeeklyMailSunday", j.lastWeeklyMailSunday);
    w.putIfPresent("roadCluesEligibleFrom", j.roadCluesEligibleFrom);
    w.putIfPresent("usageEvents", j.usageEvents);
    putByTrip(w, "remoteContentByTrip", j.remoteContentByTrip);
    putByTrip(w, "encounterStaysByTrip", j.encounterStaysByTrip);
    w.putIfPresent("encounterPhotos", j.encounterPhotos);
    w.putIfPresent("lastEncounterSyncDay", j.lastEncounterSyncDay);
    w.putIfPresent("strayLetters", j.strayLetters);
    w.putIfPresent("pendingStrayLetterClaim", j.pendingStrayLetterClaim);
    w.putIfPresent("strayLetterReceipts", j.strayLetterReceipts);
    w.putIfPresent("lastStrayReceiptPullDay", j.lastStrayReceiptPullDay);
    w.putIfPresent("penPals", j.penPals);
    w.putIfPresent("transitPassages", j.transitPassages);
    w.putIfPresent("transitEncounterCards", j.transitEncounterCards);
    w.putIfPresent("activeDepartureHint", j.activeDepartureHint);
    w.put("homeCityId", j.homeCityId);
    w.put("homeCoordinate", j.homeCoordinate);
    w.put("phase", j.phase);
    w.put("phaseSince", j.phaseSince);
    w.put("travelFund", j.travelFund);
    w.put("tripCount", j.tripCount);
    w.putIfPresent("homecoming", j.homecoming);
    w.putIfPresent("homecomingRevisitCities", j.homecomingRevisitCities);
    w.putIfPresent("didRedrawForWish", j.didRedrawForWish);
    w.putIfPresent("outboundSegments", j.outboundSegments);
    w.put("segmentIndex", j.segmentIndex);
    w.putIfPresent("outboundMedianKm", j.outboundMedianKm);
    w.put("outboundUsefulDays", j.outboundUsefulDays);
    w.putIfPresent("boardedOn", j.boardedOn);
    w.put("scheduledDaysRemaining", j.scheduledDaysRemaining);
    w.putIfPresent("outboundCityCoordinate", j.outboundCityCoordinate);
    w.putIfPresent("outboundLastUsefulDay", j.outboundLastUsefulDay);
    w.putIfPresent("outboundRideCheckedOn", j.outboundRideCheckedOn);
    w.putIfPresent("boardedDay", j.boardedDay);
    w.putIfPresent("trainSpentTokens", j.trainSpentTokens);
    w.putIfPresent("outboundDistanceBeforePlan", j.outboundDistanceBeforePlan);
    w.putIfPresent("outboundRouteMilestones", j.outboundRouteMilestones);
    w.putIfPresent("currentRide", j.currentRide);
    w.put("rideBook", j.rideBook);
}

std::string JourneySave::encodeText(const JourneyState& journey) {
    return encodeJsonText(journey);
}

void JourneySave::streamText(const JourneyState& journey, const std::function<void(std::string_view)>& take) {
    streamJsonText(journey, take);
}

namespace {

// The letters, the bulk of a long journey's file, read one at a time while the text is parsed; the first
// broken one waits for its turn among the record's checks, so the error reported stays the first one.
struct StreamedLetters {
    std::vector<Letter> letters;
    std::exception_ptr error;
};

JourneyState decodeJourney(const Json& json, const JsonPath& path, StreamedLetters* streamed);

}  // namespace

JourneyState JourneySave::decode(const Json& json, const JsonPath& path) {
    return decodeJourney(json, path, nullptr);
}

namespace {

JourneyState decodeJourney(const Json& json, const JsonPath& path, StreamedLetters* streamed) {
    using namespace JourneySave;
    const JsonObjectReader r(json, path);
    JourneyState j;

    j.version = r.required<std::int64_t>("version");
    j.seed = r.required<std::uint32_t>("seed");
    j.pet = r.required<PetID>("pet");
    j.startDate = r.required<std::string>("startDate");
    j.homeCityId = r.required<std::string>("homeCityId");
    j.homeCoordinate = r.required<Coordinate>("homeCoordinate");
    j.phase = r.required<Phase>("phase");
    j.phaseSince = r.required<Instant>("phaseSince");
    j.travelFund = r.required<std::int64_t>("travelFund");
    j.tripCount = r.required<std::int64_t>("tripCount");
    j.homecoming = r.optional<Homecoming>("homecoming");
    j.homecomingRevisitCities = r.optional<Strings>("homecomingRevisitCities");
    j.didRedrawForWish = r.optional<bool>("didRedrawForWish");
    // Both counts are reported at the fund, the key older readers named for either.
    if (j.travelFund < 0 || j.tripCount < 0)
        r.corrupted("travelFund", std::string(fundMessage));
    // The trip under way is tripCount + 1: a count at the 64-bit limit (only a crafted save holds
    // one) would overflow on the next passage or homecoming.
    if (j.tripCount == std::numeric_limits<std::int64_t>::max())
        r.corrupted("tripCount", "Trip count out of range");

    j.currentCityId = r.required<std::string>("currentCityId");
    j.targetCityId = r.required<std::string>("targetCityId");
    j.legCost = r.required<std::int64_t>("legCost");
    if (j.legCost < 1)
        r.corrupted("legCost", std::string(legCostMessage));

    const Coordinate legFrom = r.required<Coordinate>("legFrom");
    const Coordinate legTo = r.required<Coordinate>("legTo");
    j.restoreLeg(legFrom, legTo);
    j.legTerrain = r.optional<TransitTerrain>("legTerrain");
    j.targetCountryCode = r.optional<std::string>("targetCountryCode");
    j.legFuel = r.defaulted<std::int64_t>("legFuel", 0);
    j.outboundSegments = r.optional<std::vector<JourneySegment>>("outboundSegments");
    j.segmentIndex = r.defaulted<std::int64_t>("segmentIndex", 0);
    j.outboundMedianKm = r.optional<double>("outboundMedianKm");
    j.outboundUsefulDays = r.defaulted<std::int64_t>("outboundUsefulDays", 0);
    j.boardedOn = r.optional<Instant>("boardedOn");
    j.scheduledDaysRemaining = r.defaulted<std::int64_t>("scheduledDaysRemaining", 0);
    j.outboundCityCoordinate = r.optional<Coordinate>("outboundCityCoordinate");
    j.outboundLastUsefulDay = r.optional<std::string>("outboundLastUsefulDay");
    j.outboundRideCheckedOn = r.optional<std::string>("outboundRideCheckedOn");
    j.boardedDay = r.optional<std::string>("boardedDay");
    j.trainSpentTokens = r.optional<std::int64_t>("trainSpentTokens");
    j.outboundDistanceBeforePlan = r.optional<double>("outboundDistanceBeforePlan");
    j.outboundRouteMilestones = r.optional<std::vector<LetterRouteStamp::Kind>>("outboundRouteMilestones");
    if (j.outboundSegments && !isValidItinerary(j))
        r.corrupted("outboundSegments", std::string(itineraryMessage));
    if (j.trainSpentTokens && !isValidTrainProgress(j))
        r.corrupted("trainSpentTokens", std::string(trainMessage));

    j.currentRide = r.optional<CurrentRide>("currentRide");
    j.rideBook = r.defaulted<std::map<std::string, RideTicket>>("rideBook", {});
    for (const auto& [key, ticket] : j.rideBook)
        if (key != ticket.id() || !ticket.isValid())
            r.corrupted("rideBook", std::string(ticketMessage));
    if (j.currentRide && !isValidActiveRide(j))
        r.corrupted("currentRide", std::string(rideMessage));

    j.route = r.required<Strings>("route");
    j.stamps = r.defaulted<std::vector<Stamp>>("stamps", {});
    j.openDate = r.required<std::string>("openDate");
    j.days = r.defaulted<std::map<std::string, DayRecord>>("days", {});
    if (streamed != nullptr && streamed->error)
        std::rethrow_exception(streamed->error);
    j.letters = r.defaulted<std::vector<Letter>>("letters", {});
    if (streamed != nullptr && j.letters.empty())
        j.letters = std::move(streamed->letters);
    j.pinnedPostcardLetterID = r.optional<std::int64_t>("pinnedPostcardLetterID");
    j.totalFuel = r.defaulted<std::int64_t>("totalFuel", 0);
    j.totalKm = r.defaulted<double>("totalKm", 0);
    j.lastOpenedDate = r.optional<std::string>("lastOpenedDate");
    j.weeklyMailEligibleFrom = r.optional<std::string>("weeklyMailEligibleFrom");
    j.lastWeeklyMailSunday = r.optional<std::string>("lastWeeklyMailSunday");
    j.roadCluesEligibleFrom = r.optional<std::string>("roadCluesEligibleFrom");
    j.usageEvents = r.optional<UsageEvents>("usageEvents");
    j.remoteContentByTrip = optionalByTrip<TripContentSnapshot>(r, "remoteContentByTrip");
    j.activeDepartureHint = r.optional<DepartureHint>("activeDepartureHint");
    j.encounterStaysByTrip = optionalByTrip<EncounterStay>(r, "encounterStaysByTrip");
    j.encounterPhotos = r.optional<std::vector<EncounterPhoto>>("encounterPhotos");
    j.lastEncounterSyncDay = r.optional<std::string>("lastEncounterSyncDay");
    j.strayLetters = r.optional<std::vector<StrayLetter>>("strayLetters");
    j.pendingStrayLetterClaim = r.optional<StrayLetterClaim>("pendingStrayLetterClaim");
    j.strayLetterReceipts = r.optional<std::vector<StrayLetterReceipt>>("strayLetterReceipts");
    j.lastStrayReceiptPullDay = r.optional<std::string>("lastStrayReceiptPullDay");
    j.penPals = r.optional<PenPalState>("penPals");
    j.transitPassages = r.optional<std::vector<TransitPassage>>("transitPassages");
    j.transitEncounterCards = r.optional<std::vector<TransitEncounterCard>>("transitEncounterCards");
    const auto unpaired = [](const StrayLetter& letter) {
        return letter.forwardedDate.has_value() != letter.replyDate.has_value();
    };
    if (j.strayLetters && std::any_of(j.strayLetters->begin(), j.strayLetters->end(), unpaired))
        r.corrupted("strayLetters", std::string(strayMessage));
    // A claim's fallback is a letter too, and becomes the letter at the door when the claim ends.
    if (j.pendingStrayLetterClaim && unpaired(j.pendingStrayLetterClaim->fallback))
        r.corrupted("pendingStrayLetterClaim", std::string(strayMessage));
    return j;
}

}  // namespace

namespace {

// Decodes one letter onto `into` unless one before it failed; the first failure is the one kept.
void decodeLetter(StreamedLetters& into, const Json& letter, const JsonPath& path) {
    if (into.error)
        return;
    try {
        into.letters.push_back(decodeJson<Letter>(letter, path));
    } catch (...) {
        into.error = std::current_exception();
    }
}

// Below this many letters one thread reads them in about the time it takes to start another.
constexpr std::size_t lettersPerThread = 128;
constexpr std::size_t mostThreads = 4;
// A run of decoded letters' text is handed back in pieces of about this many bytes: small beside a long
// journey, large beside a page.
constexpr std::size_t handBackBytes = std::size_t{1} << 20;

// The journey with its letters parsed and decoded on a few threads at once, each a run of them in
// order: a long journey's letters are most of its file, and the start waits for them. The letter
// that fails first, by its place in the file, is the one told, as reading them in order tells it.
// None when the file is not plainly one object with one letters array, or a letter or the rest is not
// even JSON: the whole text is then read in order, and so tells that as the parser tells it.
// With `text`, each run's text goes back piece by piece once its letters are parsed.
std::optional<JourneyState> decodeOnThreads(std::string_view bytes, const FileText* text) {
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    std::optional<JsonArraySlices> slices = sliceJsonRootArray(bytes, "letters");
    if (!slices)
        return std::nullopt;
    const std::vector<std::string_view>& elements = slices->elements;
    const std::size_t threads = std::min({mostThreads, cores, elements.size() / lettersPerThread});
    if (threads < 2)
        return std::nullopt;
    // Each letter is decoded into its own place of one vector: gathering the runs' letters into another
    // would hold every letter's record twice at the peak of a long journey's load.
    std::vector<Letter> decoded(elements.size());
    struct Run {
        std::exception_ptr error;  // the run's first letter that could not be decoded
        bool unparsed = false;     // a letter that is not JSON
    };
    std::vector<Run> runs(threads);
    const JsonPath root;
    const JsonPath letters = root.key("letters");
    const auto read = [&](std::size_t index) {
        Run& run = runs[index];
        const std::size_t begin = elements.size() * index / threads;
        const std::size_t end = elements.size() * (index + 1) / threads;
        const char* decodedFrom = begin < end ? elements[begin].data() : nullptr;
        const auto handBack = [&](std::string_view letter, std::size_t atLeast) {
            const char* decodedTo = letter.data() + letter.size();
            if (text != nullptr && static_cast<std::size_t>(decodedTo - decodedFrom) >= atLeast) {
                text->handBack(
                    std::string_view(decodedFrom, static_cast<std::size_t>(decodedTo - decodedFrom)));
                decodedFrom = decodedTo;
            }
        };
        for (std::size_t i = begin; i < end; ++i) {
            Json json;
            try {
                json = parseJson(elements[i]);
            } catch (...) {
                run.unparsed = true;
                return;
            }
            handBack(elements[i], i + 1 == end ? 0 : handBackBytes);
            // After a letter that fails the rest are still parsed: one that is not JSON at all is what
            // reading in order would tell first.
            if (run.error)
                continue;
            try {
                decoded[i] = decodeJson<Letter>(json, letters.index(i));
            } catch (...) {
                run.error = std::current_exception();
            }
        }
    };
    Json rest;
    bool restParsed = true;
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads - 1);
        for (std::size_t index = 1; index < threads; ++index)
            workers.emplace_back(read, index);
        try {
            rest = parseJson(slices->rest);
        } catch (...) {
            restParsed = false;
        }
        read(0);
    }
    if (!restParsed || std::ranges::any_of(runs, &Run::unparsed))
        return std::nullopt;
    StreamedLetters streamed;
    streamed.letters = std::move(decoded);
    const auto failed = std::ranges::find_if(runs, [](const Run& run) { return run.error != nullptr; });
    if (failed != runs.end())
        streamed.error = failed->error;
    return decodeJourney(rest, root, &streamed);
}

}  // namespace

JourneyState JourneySave::decodeText(std::string_view bytes) {
    if (std::optional<JourneyState> decoded = decodeOnThreads(bytes, nullptr))
        return std::move(*decoded);
    return decodeInOrder(bytes);
}

JourneyState JourneySave::decodeFile(const FileText& text) {
    // A page handed back still reads as before, so the text read in order after all is the same text.
    if (std::optional<JourneyState> decoded = decodeOnThreads(text.view(), &text))
        return std::move(*decoded);
    return decodeInOrder(text.view());
}

JourneyState JourneySave::decodeInOrder(std::string_view bytes) {
    StreamedLetters streamed;
    const JsonPath root;
    const JsonPath letters = root.key("letters");
    const Json json = parseJsonStreamingArray(bytes, "letters", [&](const Json& letter, std::size_t index) {
        if (index == 0)
            streamed = {};
        decodeLetter(streamed, letter, letters.index(index));
    });
    return decodeJourney(json, root, &streamed);
}

}  // namespace roam
