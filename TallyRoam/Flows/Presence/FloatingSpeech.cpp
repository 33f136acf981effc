/*
 * Builds the list of lines the pet can speak from the model's state and the optional flows. Each
 * helper returns either a text or nothing, and floatingLines appends the texts in a fixed order,
 * leaving no gap for a missing one. Nothing is cached, so lineAt rebuilds the list and an index
 * may meet a different length than when it was set. Day and time come from the model, so a caller
 * that wants current lines must update the model's time first. The order matters outside too:
 * FloatingReactions starts a new round when the first line changes.
 */
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"

#include <algorithm>
#include <span>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Encounters/EncounterEchoes.hpp"
#include "RoamCore/Rules/Rides/RideBook.hpp"
#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Flows/Journey/JourneyFlows.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"

namespace roam::app {

namespace {

// Each table returned here needs at least one key, because these lines are what keeps the list
// from being empty. The final return covers a value outside the listed phases.
std::span<const std::string_view> phaseKeys(JourneyPhase phase) {
    switch (phase) {
        case JourneyPhase::home:
            return L10nKeys::floatingHomeKeys;
        case JourneyPhase::pending:
            return L10nKeys::floatingPendingKeys;
        case JourneyPhase::outbound:
            return L10nKeys::floatingOutboundKeys;
        case JourneyPhase::staying:
            return L10nKeys::floatingStayingKeys;
        case JourneyPhase::returning:
            return L10nKeys::floatingReturningKeys;
    }
    return L10nKeys::floatingHomeKeys;
}

}  // namespace

// Starting from 0, the text "20" gives 50 and then 50 * 31 + 48 = 1598. Position counts, so the
// same digits in another order give another result. Reading bytes as unsigned keeps the result the
// same on platforms where char is signed.
std::uint32_t foldDayKey(std::uint32_t h, std::string_view day) {
    for (const unsigned char byte : day)
        h = h * 31U + byte;
    return h;
}

// A missing or malformed entry gives an empty map, and values that are not strings are skipped, so
// callers need no checks of their own.
std::map<std::string, std::string> snackCities(const JourneyState& journey, const UserDefaults& defaults) {
    std::map<std::string, std::string> cities;
    const std::optional<Json> stored = defaults.value(RoadPerformances::snackCitiesKey(journey));
    if (!stored || !stored->is_object())
        return cities;
    for (const auto& [day, city] : stored->items())
        if (city.is_string())
            cities[day] = city.get<std::string>();
    return cities;
}

std::string FloatingSpeech::today() const {
    return DayKey::string(model_.now(), Calendar::current());
}

std::optional<std::string> FloatingSpeech::workBreakLine() const {
    const std::optional<WorkBreakObserver::Gift>& gift = model_.workBreak().gift();
    if (!gift)
        return std::nullopt;
    const L10n l10n(model_.language());
    if (gift->kind == WorkBreakObserver::Gift::Kind::pebble)
        return l10n("floating.pebble");
    // A negative number would become a huge one in this conversion, so the single upper check
    // below covers both ends of the table.
    const auto number = static_cast<std::size_t>(gift->number);
    if (number >= L10nKeys::workBreakSignKeys.size())
        return std::nullopt;
    return l10n(L10nKeys::workBreakSignKeys[number]);
}

// Also serves as the sign that the nightcap is on: servesTea and allowsBondPerformance both test
// whether this has a value. A note without a text in reach therefore counts as no nightcap.
std::optional<std::string> FloatingSpeech::nightcapText() const {
    if (!model_.state())
        return std::nullopt;
    const std::optional<UsageEventNote> note =
        nightcapNote(*model_.state(), model_.now(), Calendar::current());
    if (!note)
        return std::nullopt;
    return LetterComposer::localized(note->texts, L10n(model_.language()));
}

bool FloatingSpeech::servesTea() const {
    // Tea and nightcap exclude each other, so the list cannot hold both lines.
    if (!model_.state() || nightcapText())
        return false;
    return servesTeaSoFar(*model_.state(), model_.now(), Calendar::current());
}

std::optional<std::string> FloatingSpeech::crewLine() const {
    if (!model_.state() || !model_.catalog())
        return std::nullopt;
    const JourneyState& journey = *model_.state();
    const VehicleRoster& roster = model_.catalog()->vehicles();
    const RideVehicle* vehicle = TripRoute::vehicleAboard(journey, today(), roster);
    if (vehicle == nullptr)
        return std::nullopt;
    // The day's ordinal is added to the journey's seed, so the seed stays the same all day and
    // moves on by one the next. The sky can still change the line within a day.
    const auto seed =
        journey.seed + static_cast<std::uint32_t>(DayKey::ordinal(model_.now(), Calendar::current()));
    // The crew speaks of the sky over the pet now, seen the way the ride is going.
    SkyPlace sky = JourneyEngine::lineSky(journey, model_.now());
    sky.place = journey.position();
    const L10n l10n(model_.language());
    const std::optional<std::string> line = LetterComposer::localized(
        roster.crewLine(vehicle->id, seed, sky, JourneyEngine::lineBelow(journey, *model_.catalog())), l10n);
    if (!line)
        return std::nullopt;
    // A rider's line stands alone, while other roles are introduced by name. If the name has no
    // text, the bare line is used rather than dropping it.
    if (vehicle->crew.role == RideVehicle::Crew::Role::rider)
        return line;
    const std::optional<std::string> name = LetterComposer::localized(vehicle->crew.names, l10n);
    if (!name)
        return line;
    return l10n("floating.crewLine", *name, *line);
}

std::optional<std::string> FloatingSpeech::rainLine() const {
    if (sources_.weather == nullptr)
        return std::nullopt;
    const std::optional<WindowWeather> weather = sources_.weather->petWeather();
    // An unknown weather is an empty optional, which differs from both values, so it leaves here
    // as well.
    if (weather != WindowWeather::rain && weather != WindowWeather::storm)
        return std::nullopt;
    const L10n l10n(model_.language());
    if (!sources_.weather->wearsRaincoat())
        return l10n("rain.seekShelter");
    // Folding the day alone keeps one raincoat line for the whole day. A remainder of 1 gives the
    // drops, 2 the dry line, and 0 falls to the default.
    switch (foldDayKey(0, today()) % 3) {
        case 1:
            return l10n("rain.raincoat.drops");
        case 2:
            return l10n("rain.raincoat.dry");
        default:
            return l10n("rain.raincoat.lucky");
    }
}

// Finds the day's snack city from three places in turn: the city recorded when the show was taken,
// the day's first recorded arrival, then the current city if the stay began today. The recorded
// city comes first so that the words match the show already seen, even if the pet has since moved
// on.
std::optional<std::string> FloatingSpeech::roadSnackLine() const {
    if (!model_.state() || !model_.catalog())
        return std::nullopt;
    const JourneyState& journey = *model_.state();
    const std::string day = today();
    std::optional<std::string> cityID;
    const std::map<std::string, std::string> remembered = snackCities(journey, model_.defaults());
    if (const auto found = remembered.find(day); found != remembered.end()) {
        cityID = found->second;
    } else if (const auto record = journey.days.find(day);
               record != journey.days.end() && !record->second.arrivals.empty()) {
        cityID = record->second.arrivals.front();
    } else if (journey.phase == JourneyPhase::staying &&
               DayKey::string(journey.phaseSince, Calendar::current()) == day) {
        // Covers a stay that began today but has no arrival in the day's record.
        cityID = journey.currentCityId;
    }
    if (!cityID)
        return std::nullopt;
    const CityCatalog& catalog = *model_.catalog();
    // The snack is chosen from the seed, day and city rather than stored, so only the city has to
    // be remembered.
    const RoadPerformances::Snack snack =
        RoadPerformances::snack(journey.seed, day, catalog.city(*cityID), catalog.roadSnacks());
    const L10n l10n(model_.language());
    if (snack.isLocal())
        return l10n("roadShow.snackSpeech.local");
    const std::optional<std::string> name = LetterComposer::localized(snack.named, l10n);
    if (!name)
        return std::nullopt;
    return l10n("roadShow.snackSpeech.named", *name);
}

std::vector<FloatingLine> FloatingSpeech::floatingLines() const {
    std::vector<FloatingLine> lines;
    // Skipping empty texts here lets the calls below pass a helper's result straight in, and keeps
    // the position of a line equal to the number of texts before it.
    const auto add = [&lines](const std::optional<std::string>& text, std::vector<std::string> tags = {}) {
        if (text)
            lines.push_back({*text, std::move(tags)});
    };
    const L10n l10n(model_.language());
    const std::optional<JourneyState>& journey = model_.state();
    const std::optional<CityCatalog>& catalog = model_.catalog();
    const std::optional<CareState>& care = model_.care();

    // The work-break line goes first, so a new gift changes the head of the list and the next
    // click begins a new round, which makes an ordinary click show the gift at once.
    add(workBreakLine());
    add(crewLine());
    add(nightcapText());
    if (servesTea())
        add(l10n("floating.tea"));
    if (journey) {
        const std::vector<CareEngine::Learned> learned = CareEngine::recentLearned(*journey, 1);
        if (!learned.empty()) {
            std::vector<std::string> tags;
            const auto letter =
                std::find_if(journey->letters.begin(), journey->letters.end(),
                             [&](const Letter& each) { return each.id == learned.front().letterId; });
            // The letter is looked up only for its tags; if it is no longer among the journey's
            // letters, the learned line still appears, without tags.
            if (letter != journey->letters.end())
                tags = LetterComposer::sponsorTags(*letter, l10n, journey->letters);
            add(LetterComposer::localized(learned.front().learnedTexts, l10n), std::move(tags));
        }
    }
    if (sources_.journey != nullptr)
        add(sources_.journey->roadClueText());
    add(rainLine());
    add(roadSnackLine());
    if (sources_.inventory != nullptr)
        if (const std::optional<Item> item = sources_.inventory->carriedItem())
            add(l10n("floating.carrying", l10n("item.the", l10n.itemRunningName(*item))));
    if (journey && care && catalog)
        add(LetterComposer::localized(
            IdentityRules::previewTexts(*journey, *care, *catalog, model_.now(), Calendar::current()), l10n));
    if (journey && catalog)
        add(LetterComposer::localized(
            EncounterEchoes::memoryTexts(*journey, *catalog, model_.now(), Calendar::current()), l10n));
    // Runs without a journey too, using the home lines, so this loop fills the list even when
    // everything above added nothing.
    for (const std::string_view key : phaseKeys(journey ? journey->phase : JourneyPhase::home))
        add(l10n(key));
    if (journey && care && catalog)
        add(LetterComposer::localized(
            catalog->personalityTexts(care->habits, journey->seed, model_.now(), Calendar::current()), l10n));
    return lines;
}

// With 7 lines, index 9 shows element 2. The -1 that marks a new round is raised to 0 first, since
// a negative remainder would turn into a position far outside the list. The remainder also needs a
// list that is not empty.
FloatingLine FloatingSpeech::lineAt(std::int64_t index) const {
    const std::vector<FloatingLine> lines = floatingLines();
    const auto count = static_cast<std::int64_t>(lines.size());
    return lines[static_cast<std::size_t>(std::max<std::int64_t>(index, 0) % count)];
}

}  // namespace roam::app
