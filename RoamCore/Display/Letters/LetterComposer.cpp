#include "RoamCore/Display/Letters/LetterComposer.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "RoamCore/Aggregates/Letters/UsualDay.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Rides/CurrentRide.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Records/World/ChineseRegion.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/ChineseNumber.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::LetterComposer {

namespace {

using Kind = Letter::Kind;

// Joins the parts of one itinerary line.
constexpr std::string_view factSeparator = " \u00B7 ";
constexpr std::string_view paragraphBreak = "\n\n";

// Sentences of one paragraph: a space between them in English, nothing in Chinese.
std::string_view languageSeparator(const LetterLocalization& l10n) {
    return l10n.language() == Language::en ? " " : "";
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            out += separator;
        out += parts[index];
    }
    return out;
}

std::string pickOrEmpty(const std::optional<LocalizedText>& texts, const LetterLocalization& l10n) {
    return localized(texts, l10n).value_or(std::string());
}
std::string pickOrEmpty(const LocalizedText& texts, const LetterLocalization& l10n) {
    return localized(texts, l10n).value_or(std::string());
}

// Only spaces and tabs: a line break inside a template is part of its layout.
std::string trimmedOfSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The city's name as `cityName` gives it for the catalog's city of that id (a placeholder city for an id
// the catalog does not know), without copying the city.
std::string cityNameOf(std::string_view cityId, const CityCatalog& catalog, const LetterLocalization& l10n) {
    const City* city = catalog.findCity(cityId);
    return l10n.placeName(city != nullptr ? &city->names : nullptr, "city.unknown");
}

std::string countryNameOf(std::string_view code, const CityCatalog& catalog, const LetterLocalization& l10n) {
    const std::optional<LocalizedText> names = catalog.countryNames(code);
    return l10n.countryName(names ? &*names : nullptr);
}

// The passport's new stamp for a country reached. Taiwan, Hong Kong and Macao are regions of China, and
// from a home in one of them so is the mainland: each takes a region's stamp, the mainland named as such.
std::string newStampLine(const std::string& code, const TextInput& input) {
    const std::string home =
        input.journey ? input.catalog.city(input.journey->homeCityId).countryCode : std::string();
    if (!takesRegionStamp(code, home))
        return input.l10n("letter.newStamp", countryNameOf(code, input.catalog, input.l10n));
    const std::optional<LocalizedText> mainland = code == "CN" ? mainlandNames(home) : std::nullopt;
    return input.l10n("letter.newRegionStamp", mainland ? input.l10n.countryName(*mainland)
                                                        : countryNameOf(code, input.catalog, input.l10n));
}

// Names of the given arrivals joined by the localised separator.
std::string cityList(const std::vector<std::string>& cityIds, const CityCatalog& catalog,
                     const LetterLocalization& l10n) {
    std::vector<std::string> names;
    names.reserve(cityIds.size());
    for (const std::string& id : cityIds)
        names.push_back(cityNameOf(id, catalog, l10n));
    return joined(names, l10n("letter.citySeparator"));
}

// Paragraphs that appear only when their pick gives a text.
void appendPicked(std::vector<std::string>& paragraphs, const std::optional<LocalizedText>& texts,
                  const LetterLocalization& l10n) {
    if (auto text = localized(texts, l10n))
        paragraphs.push_back(std::move(*text));
}

std::string companionTitle(const Letter& letter, const LetterLocalization& l10n) {
    if (letter.encounter)
        return l10n("encounter.postcardTitle");
    switch (letter.kind) {
        case Kind::postcard:
            return l10n("letter.postcardTitle");
        case Kind::weekly:
            return l10n("letter.weeklyTitle");
        case Kind::identity:
            return l10n("identity.letterTitle");
        case Kind::identityPreview:
            return l10n("identity.previewLetterTitle");
        case Kind::adventure:
            return l10n("friends.letterTitle");
        case Kind::serial:
            if (const auto& settlement = letter.mailRouteSettlement)
                return l10n("mailRoute.letterTitle", settlement->chapter,
                            pickOrEmpty(settlement->chapterTitle, l10n));
            return l10n("mailRoute.title");
        case Kind::festival:
            return l10n("festival.letterTitle", letter.festivalSettlement
                                                    ? pickOrEmpty(letter.festivalSettlement->names, l10n)
                                                    : std::string());
        case Kind::stray:
            if (const auto& cards = letter.transitEncounterCards) {
                if (!cards->empty() && cards->front().routePhoto)
                    return l10n("couriers.route.postcard");
                if (!cards->empty() && cards->front().sameRidePhoto)
                    return l10n("sameRide.postcard");
                return l10n("transitEncounter.postcard");
            }
            if (letter.strayReply)
                return strayReplyTitle(*letter.strayReply, l10n);
            if (letter.penPalCards)
                return l10n("penPal.postcard");
            return l10n("stray.receiptTitle");
        case Kind::memory:
            if (const auto& settlement = letter.memorySettlement) {
                if (settlement->kind.kind == MemorySettlement::Kind::Case::hundredDays)
                    return l10n("memory.letterHundredDays");
                // "相伴第二年": a year's place in Chinese runs in Chinese numerals.
                if (l10n.language() == Language::zhHans)
                    return l10n("memory.letterAnniversary", chineseOrdinal(settlement->kind.years));
                return l10n("memory.letterAnniversary", settlement->kind.years);
            }
            return l10n("mail.memory");
        case Kind::departure:
        case Kind::daily:
        case Kind::logbook:
        case Kind::reunion:
            break;
    }
    return l10n("letter.reunionTitle");
}

// How a daily letter names its city: the basic arrival's own names when the letter kept them.
std::string cityText(const Letter& letter, const CityCatalog& catalog, const LetterLocalization& l10n) {
    if (auto names = localized(letter.basicArrivalCityNames, l10n))
        return std::move(*names);
    return cityNameOf(letter.cityId, catalog, l10n);
}

std::string transitTargetName(const TransitLetterNotes& notes, const LetterLocalization& l10n) {
    if (auto name = localized(notes.targetNames, l10n))
        return std::move(*name);
    return l10n("city.unknown");
}

}  // namespace

WrittenAt writtenAt(const Letter& letter, const LetterLocalization& l10n, const CityCatalog& catalog) {
    if (letter.encounter)
        return {.name = cityNameOf(letter.encounter->cityId, catalog, l10n)};
    // On the road, the city it heads for.
    if (letter.transitTargetId)
        return {.name = letter.transitNotes ? transitTargetName(*letter.transitNotes, l10n)
                                            : cityNameOf(*letter.transitTargetId, catalog, l10n),
                .onRoad = true};
    return {.name = cityText(letter, catalog, l10n)};
}

namespace {

std::string dailyTitle(const Letter& letter, const TextInput& input) {
    const LetterLocalization& l10n = input.l10n;
    // A daily letter always has a number; 0 only shows if a caller breaks that.
    const std::int64_t running =
        (input.journey != nullptr ? number(letter, *input.journey) : number(letter, input.letters))
            .value_or(0);
    const WrittenAt place = writtenAt(letter, l10n, input.catalog);
    return l10n(place.onRoad ? "letter.transitTitle" : "letter.dailyTitle", running, place.name);
}

// The pet's own quirk: the letter's, else one of its species' quirks chosen by the letter id.
std::string quirkText(const Letter& letter, const CityCatalog& catalog, const LetterLocalization& l10n) {
    if (letter.arrivalTemplateQuirk)
        return pickOrEmpty(letter.arrivalTemplateQuirk, l10n);
    const PetDefinition* definition = catalog.pets().find(letter.pet);
    if (definition == nullptr || definition->quirks.empty())
        return {};
    const auto count = static_cast<std::int64_t>(definition->quirks.size());
    const std::int64_t index = ((letter.id % count) + count) % count;
    return pickOrEmpty(definition->quirks[static_cast<std::size_t>(index)], l10n);
}

// The cities the pet reached earlier on the letter's day. Each arrival ends a trip and every trip
// starts from home, so these were destinations of earlier trips with a visit home in between,
// never cities passed on the way to the letter's own.
std::vector<std::string> earlierStops(const Letter& letter) {
    std::vector<std::string> stops;
    std::copy_if(letter.arrivals.begin(), letter.arrivals.end(), std::back_inserter(stops),
                 [&](const std::string& id) { return id != letter.cityId; });
    return stops;
}

// A quiet day reads as "still here, a little deeper" only when the pet woke up in the letter's city; on
// the day it arrives there it has nothing to go deeper into yet.
bool isDeeperStay(const Letter& letter) {
    return letter.isDeepVisit &&
           std::find(letter.arrivals.begin(), letter.arrivals.end(), letter.cityId) == letter.arrivals.end();
}

// The opening line of a road letter: one of several ways to say where the pet is headed, chosen by
// the letter so that a reread letter keeps its words.
std::string transitOpening(const Letter& letter, const LetterLocalization& l10n, const std::string& target,
                           const std::string& quirk) {
    static constexpr std::array<const char*, 8> keys{
        "letter.transitBody",        "letter.transitBodyLines",   "letter.transitBodyCloser",
        "letter.transitBodyNearer",  "letter.transitBodyHeading", "letter.transitBodyGoesOn",
        "letter.transitBodyWritten", "letter.transitBodyBound",
    };
    // The openings that speak of the road, with the words a boat's and a plane's letter say instead; a
    // boat across a big lake is on the water, not at sea.
    struct OffTheRoad {
        std::string_view road;
        const char* sea;
        const char* lake;
        const char* air;
    };
    static constexpr std::array<OffTheRoad, 3> offTheRoad{{
        {"letter.transitBodyLines", "letter.transitBodyLinesSea", "letter.transitBodyLinesLake",
         "letter.transitBodyLinesAir"},
        {"letter.transitBodyGoesOn", "letter.transitBodyGoesOnSea", "letter.transitBodyGoesOnLake",
         "letter.transitBodyGoesOnAir"},
        {"letter.transitBodyWritten", "letter.transitBodyWrittenSea", "letter.transitBodyWrittenLake",
         "letter.transitBodyWrittenAir"},
    }};
    constexpr std::uint64_t salt = 0x726F61644F70656EULL;  // "roadOpen"
    const std::uint64_t roll = SplitMix64::firstOutput(static_cast<std::uint64_t>(letter.id) ^ salt);
    const char* key = keys[static_cast<std::size_t>(roll % keys.size())];
    // The road is a land leg's. A letter from a boat or a plane keeps its roll, so that every opening
    // that holds anywhere reads as it did, and one of the road says where the pet is instead.
    if (letter.terrain == TransitTerrain::sea || letter.terrain == TransitTerrain::air)
        for (const OffTheRoad& words : offTheRoad)
            if (words.road == key)
                key = letter.terrain == TransitTerrain::air    ? words.air
                      : letter.below == LandModel::Below::lake ? words.lake
                                                               : words.sea;
    return l10n(key, target, quirk);
}

std::string dailyVoice(const Letter& letter, const TextInput& input) {
    const LetterLocalization& l10n = input.l10n;
    const CityCatalog& catalog = input.catalog;
    if (letter.shortNote)
        if (auto text = localized(letter.texts, l10n))
            return std::move(*text);

    if (const auto& notes = letter.transitNotes) {
        std::vector<std::string> paragraphs;
        std::string first = trimmedOfSpacesAndTabs(
            transitOpening(letter, l10n, transitTargetName(*notes, l10n), pickOrEmpty(notes->quirk, l10n)));
        first += languageSeparator(l10n);
        first += pickOrEmpty(notes->scenery, l10n);
        paragraphs.push_back(std::move(first));
        if (auto incident = localized(notes->incident, l10n))
            paragraphs.push_back(std::move(*incident));
        appendPicked(paragraphs, letter.texts, l10n);
        appendPicked(paragraphs, letter.itemEcho, l10n);
        appendPicked(paragraphs, letter.lastYearNote, l10n);
        return joined(paragraphs, paragraphBreak);
    }

    if (!letter.arrivalTemplateQuirk && letter.texts) {
        std::vector<std::string> paragraphs{pickOrEmpty(letter.texts, l10n)};
        appendPicked(paragraphs, letter.itemEcho, l10n);
        appendPicked(paragraphs, letter.lastYearNote, l10n);
        return joined(paragraphs, paragraphBreak);
    }

    const std::string quirk = quirkText(letter, catalog, l10n);
    if (letter.transitTargetId)
        return transitOpening(letter, l10n, cityNameOf(*letter.transitTargetId, catalog, l10n), quirk);

    const std::string place = cityText(letter, catalog, l10n);
    std::vector<std::string> sentences;
    if (isDeeperStay(letter)) {
        sentences.push_back(l10n("letter.deepVisit", place));
    } else if (const std::vector<std::string> before = earlierStops(letter); !before.empty()) {
        sentences.push_back(l10n("letter.earlierTrips", cityList(before, catalog, l10n), place));
    } else {
        sentences.push_back(l10n("letter.arrived", place));
    }
    if (!letter.newCountries.empty())
        sentences.push_back(newStampLine(letter.newCountries.back(), input));
    if (!quirk.empty())
        sentences.push_back(quirk);
    std::string template_ = joined(sentences, languageSeparator(l10n));
    if (!letter.arrivalTemplateQuirk)
        return template_;
    std::vector<std::string> paragraphs{std::move(template_)};
    appendPicked(paragraphs, letter.texts, l10n);
    appendPicked(paragraphs, letter.itemEcho, l10n);
    appendPicked(paragraphs, letter.lastYearNote, l10n);
    return joined(paragraphs, paragraphBreak);
}

std::optional<std::string> rideLine(const Letter& letter, const JourneyState& journey,
                                    const LetterLocalization& l10n) {
    const auto day = journey.days.find(letter.date);
    if (day == journey.days.end())
        return std::nullopt;
    // An arrival's letter names the rides that brought the pet, though the next leg boarded later.
    const std::optional<DayRecord::Rides> rides =
        day->second.ridesOfTrip(letter.tripNumber, !letter.arrivals.empty());
    if (!rides)
        return std::nullopt;
    // The line names the vehicle the day's ride lines speak of, so footer and body agree: a flight
    // or a crossing outranks a road ride beside it, even one that went all the way to the airport.
    const std::optional<DayRide> ride = DayRide::told(*rides);
    if (!ride)
        return std::nullopt;
    const auto ticket = journey.rideBook.find(ride->vehicleId);
    if (ticket == journey.rideBook.end())
        return std::nullopt;
    const RideVehicle& vehicle = ticket->second.vehicle;
    std::optional<std::string> name = localized(vehicle.names, l10n);
    if (!name)
        return std::nullopt;
    std::vector<std::string> parts{l10n(ride->direct ? "letter.directRide" : "letter.ride")};
    // Many names carry their number already ("Bus 42"); saying it twice reads like a stutter.
    const bool numberInName = name->find(vehicle.number) != std::string::npos;
    parts.push_back(std::move(*name));
    if (!numberInName)
        parts.push_back(vehicle.number);
    if (auto crew = localized(vehicle.crew.names, l10n))
        parts.push_back(std::move(*crew));
    // The ride distance is the road ride's own.
    const bool roadRide = rides->rideVehicleId == ride->vehicleId;
    if (roadRide && rides->rideKm && *rides->rideKm > 0)
        parts.push_back(l10n("letter.rideDistance",
                             *rides->rideKm < 1 ? std::string("< 1 km") : Format::km(*rides->rideKm)));
    return joined(parts, factSeparator);
}

// A day ten times a usual one or more, or next to nothing of one, is told in words: a ratio like that
// reads as made up, and "100% less" of a day that moved is not true. From 850% the day rounds to ten
// usual days.
constexpr std::int64_t farAboveUsualFromPercent = 850;
constexpr std::int64_t farBelowUsualFromPercent = -95;

std::vector<std::string> itinerary(const Letter& letter, const TextInput& input) {
    const LetterLocalization& l10n = input.l10n;
    const CityCatalog& catalog = input.catalog;
    std::vector<std::string> lines;

    // The road the pet covered, rides, trains and crossings included, and the day's fuel: its cache
    // reads are in the day's tokens but are no fuel, and a line that says "Fuel" counts fuel alone.
    // A day that moved the pet no distance (a day of flight) tells the fuel alone.
    const double distance = letter.distanceKm();
    if (letter.travelledKm && *letter.travelledKm <= 0)
        lines.push_back(l10n("letter.fuelOnly", l10n.tokens(letter.fuel)));
    else
        lines.push_back(l10n("letter.fuel", l10n.tokens(letter.fuel), Format::km(distance)));

    if (const auto percent = letter.compareToMedianPercent) {
        if (*percent >= farAboveUsualFromPercent)
            lines.push_back(l10n("letter.farAboveUsual"));
        else if (*percent >= UsualDay::timesFromPercent)
            lines.push_back(l10n("letter.timesUsual", UsualDay::times(*percent)));
        else if (*percent <= farBelowUsualFromPercent)
            lines.push_back(l10n("letter.farBelowUsual"));
        else if (*percent > 0)
            lines.push_back(l10n("letter.more", *percent));
        else if (*percent < 0)
            lines.push_back(l10n("letter.less", *percent == std::numeric_limits<std::int64_t>::min()
                                                    ? std::numeric_limits<std::int64_t>::max()
                                                    : -*percent));
        else
            lines.push_back(l10n("letter.usual"));
    }

    if (!letter.vehicles.empty()) {
        std::vector<std::string> shares;
        for (const VehicleShare& share : letter.vehicles)
            if (share.percent > 0)  // a tool that rounds to nothing carried no one anywhere
                shares.push_back(l10n("vehicle.share", l10n.vehicle(share.client), share.percent));
        if (!shares.empty())
            lines.push_back(joined(shares, factSeparator));
    }

    if (input.journey != nullptr)
        if (auto ride = rideLine(letter, *input.journey, l10n))
            lines.push_back(std::move(*ride));

    if (letter.transitNotes)
        if (auto station = localized(letter.transitNotes->station, l10n))
            lines.push_back(l10n("letter.transitStamp", *station));

    if (isDeeperStay(letter) && !letter.arrivalTemplateQuirk)
        if (auto names = localized(letter.basicArrivalCityNames, l10n))
            lines.push_back(l10n("letter.deepVisit", *names));

    for (const std::string& code : letter.newCountries)
        lines.push_back(newStampLine(code, input));

    if (letter.carriedItem)
        if (const Item* item = catalog.items().find(*letter.carriedItem))
            lines.push_back(l10n("letter.carriedItem", l10n.itemName(*item)));

    if (const std::string list = cityList(earlierStops(letter), catalog, l10n); !list.empty())
        lines.push_back(l10n("letter.earlierStops", list));
    return lines;
}

std::optional<std::string> friendName(std::string_view friendId, const TextInput& input) {
    for (const FriendContent::Entry& entry : input.catalog.friends().friends)
        if (entry.id == friendId)
            return localized(entry.name, input.l10n);
    return std::nullopt;
}

std::string friendGiftSignature(const Letter& letter, const TextInput& input) {
    if (auto name = friendName(letter.friendGift->friendId, input))
        return input.l10n("friends.giftSignature", *name);
    return input.l10n("letter.signature", input.petName);
}

// A friend's first letter is the friend's own; it is never signed with the pet's name, and stays unsigned
// when the friend has no name in the language.
std::string friendLetterSignature(const Letter& letter, const TextInput& input) {
    auto name = localized(letter.friendSettlement->names, input.l10n);
    if (!name)
        name = friendName(letter.friendSettlement->friendId, input);
    return name ? input.l10n("letter.signature", *name) : std::string();
}

// A stray letter's writer and the one it was for are described, "A lighthouse keeper", "Her sister over
// the mountains"; the reply comes from the second to the first, and English wants the descriptions in
// three forms. Chinese reads them as they stand.
enum class Described { running, called, signing };

std::string describedAs(const LocalizedText& names, const LetterLocalization& l10n, Described form) {
    std::string name = pickOrEmpty(names, l10n);
    if (l10n.language() != Language::en || name.empty())
        return name;
    const auto startsWith = [&](std::string_view word) {
        return name.size() > word.size() && name.compare(0, word.size(), word) == 0 &&
               name[word.size()] == ' ';
    };
    const auto lowerFirst = [&] {
        name.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(name.front())));
    };
    switch (form) {
        case Described::running:
            // "A reply from her sister over the mountains": the description's first word runs on.
            for (const std::string_view word :
                 {"A", "An", "The", "Her", "His", "Their", "Whoever", "Someone"})
                if (startsWith(word))
                    lowerFirst();
            break;
        case Described::called:
            // "Dear lighthouse keeper,": one calls a person without an article.
            for (const std::string_view word : {"A", "An", "The"})
                if (startsWith(word))
                    return name.substr(word.size() + 1);
            if (startsWith("Someone"))
                lowerFirst();
            break;
        case Described::signing:
            // "— Your sister over the mountains": the one for whom it was written signs as the writer knew
            // them.
            for (const std::string_view word : {"A", "An", "Her", "His", "Their"})
                if (startsWith(word))
                    return "Your" + name.substr(word.size());
            break;
    }
    return name;
}

// The description as it is set among our words: a stray letter's people are named by other users, so
// their words are isolated and cannot turn ours around.
std::string described(const LocalizedText& names, const LetterLocalization& l10n, Described form) {
    return text::isolated(describedAs(names, l10n, form));
}

}  // namespace

bool isCompanionKind(Letter::Kind kind) {
    return std::find(companionKinds.begin(), companionKinds.end(), kind) != companionKinds.end();
}

namespace {

// The companion letters that a running number leaves out: strays and memories never took a number,
// and neither did a letter carrying an encounter photo.
bool leftOutOfNumbering(Kind kind) {
    return isCompanionKind(kind) && kind != Kind::stray && kind != Kind::memory;
}

constexpr std::uint32_t leftOutKinds() {
    std::uint32_t kinds = 0;
    for (const Kind kind : companionKinds)
        if (kind != Kind::stray && kind != Kind::memory)
            kinds |= LetterIndex::kindBit(kind);
    return kinds;
}

}  // namespace

std::optional<std::int64_t> number(const Letter& letter, std::span<const Letter> letters) {
    if (isCompanionKind(letter.kind))
        return std::nullopt;
    std::set<std::int64_t> companions;
    for (const Letter& other : letters)
        if (!other.encounter && leftOutOfNumbering(other.kind) && other.id < letter.id)
            companions.insert(other.id);
    return letter.id - static_cast<std::int64_t>(companions.size());
}

std::optional<std::int64_t> number(const Letter& letter, const JourneyState& journey) {
    if (isCompanionKind(letter.kind))
        return std::nullopt;
    return letter.id - journey.letterIndex().distinctIdsBelow(journey, leftOutKinds(),
                                                              LetterIndex::Part::encounter, letter.id);
}

bool sameTitle(const Letter& a, const Letter& b) {
    // What the title below reads, through the companion and daily titles, the running number and where
    // the letter was written.
    return a.id == b.id && a.kind == b.kind && a.cityId == b.cityId && a.encounter == b.encounter &&
           a.logbook == b.logbook && a.friendGift == b.friendGift &&
           a.mailRouteSettlement == b.mailRouteSettlement && a.festivalSettlement == b.festivalSettlement &&
           a.memorySettlement == b.memorySettlement && a.strayReply == b.strayReply &&
           a.penPalCards == b.penPalCards && a.transitEncounterCards == b.transitEncounterCards &&
           a.transitTargetId == b.transitTargetId && a.transitNotes == b.transitNotes &&
           a.basicArrivalCityNames == b.basicArrivalCityNames;
}

std::string title(const Letter& letter, const TextInput& input) {
    const LetterLocalization& l10n = input.l10n;
    if (const auto& photo = letter.encounter)
        return l10n(photo->courier ? "couriers.postcardCityTitle" : "encounter.postcardCityTitle",
                    cityNameOf(photo->cityId, input.catalog, l10n));
    if (letter.kind == Kind::logbook)
        return l10n(letter.logbook ? "letter.logbookTitle" : "letter.welcomeTitle");
    if (letter.kind == Kind::departure)
        return l10n("letter.departureTitle", cityNameOf(letter.cityId, input.catalog, l10n));
    if (letter.kind == Kind::stray || letter.friendGift || isCompanionKind(letter.kind))
        return companionTitle(letter, l10n);
    return dailyTitle(letter, input);
}

LetterText text(const Letter& letter, const TextInput& input) {
    const LetterLocalization& l10n = input.l10n;
    LetterText result;
    result.title = title(letter, input);
    result.signature = l10n("letter.signature", input.petName);

    if (letter.encounter) {
        result.voice = pickOrEmpty(letter.texts, l10n);
        return result;
    }
    if (letter.kind == Kind::logbook) {
        result.voice = logbookVoice(letter.logbook, l10n);
        if (letter.logbook)
            result.itinerary.push_back(l10n("letter.logbookSource"));
        return result;
    }
    if (letter.kind == Kind::departure) {
        result.voice = l10n("letter.departureBody", cityNameOf(letter.cityId, input.catalog, l10n));
        result.itinerary.push_back(l10n("letter.mileageRule"));
        return result;
    }
    if (letter.kind == Kind::stray) {
        result.voice = pickOrEmpty(letter.texts, l10n);
        if (letter.strayReply && !letter.strayReply->senderAppearance) {
            // The reply is written by the one the letter was for, to the one who wrote it.
            result.lead =
                l10n("stray.replyLead", described(letter.strayReply->sender, l10n, Described::called));
            result.signature = l10n("stray.replySignature",
                                    described(letter.strayReply->addressee, l10n, Described::signing));
        } else {
            result.signature.clear();
        }
        return result;
    }
    if (letter.friendGift) {
        result.voice = pickOrEmpty(letter.texts, l10n);
        result.signature = friendGiftSignature(letter, input);
        return result;
    }
    if (isCompanionKind(letter.kind)) {
        result.voice = pickOrEmpty(letter.texts, l10n);
        result.lead = localized(letter.leadTexts, l10n);
        if (letter.kind == Kind::adventure && letter.friendSettlement)
            result.signature = friendLetterSignature(letter, input);
        return result;
    }
    result.voice = dailyVoice(letter, input);
    result.lead = localized(letter.leadTexts, l10n);
    result.itinerary = itinerary(letter, input);
    return result;
}

std::string origin(const Letter& letter, std::span<const Letter> letters, const LetterLocalization& l10n,
                   const CityCatalog& catalog) {
    if (const auto running = number(letter, letters))
        return l10n("collection.origin", *running, cityNameOf(letter.cityId, catalog, l10n));
    return l10n("collection.companionOrigin", companionTitle(letter, l10n));
}

std::string citation(const Letter& letter, std::span<const Letter> letters, const LetterLocalization& l10n) {
    if (const auto running = number(letter, letters))
        return l10n("memory.citedLetter", *running);
    return l10n("memory.citedCompanion", companionTitle(letter, l10n));
}

std::optional<Letter::Place> shownPlace(const Letter& letter, Language language) {
    const auto found = letter.place.find(std::string(rawValue(language)));
    if (found == letter.place.end())
        return std::nullopt;
    Letter::Place place = found->second;
    place.title = text::isolated(place.title);
    place.summary = text::isolated(place.summary);
    return place;
}

std::optional<std::string> outsideWords(const LocalizedText* texts, const LetterLocalization& l10n) {
    std::optional<std::string> picked = localized(texts, l10n);
    if (picked)
        picked = text::isolated(*picked);
    return picked;
}

std::string strayReplyTitle(const StrayLetter& reply, const LetterLocalization& l10n) {
    if (reply.senderAppearance)
        return l10n("stray.anonymousReplyTitle");
    return l10n("stray.replyTitle", described(reply.addressee, l10n, Described::running));
}

std::string logbookVoice(const Logbook* logbook, const LetterLocalization& l10n) {
    if (logbook == nullptr)
        return l10n("letter.welcomeBody");
    std::vector<std::string> sentences{l10n("letter.logbookOpening")};
    if (logbook->workdayStartHour)
        sentences.push_back(
            l10n("letter.logbookWorkday", l10n.hour(static_cast<int>(*logbook->workdayStartHour))));
    if (const auto weekend = logbook->weekendActivePercent)
        sentences.push_back(l10n(*weekend > Logbook::weekendQuietThreshold ? "letter.logbookBusyWeekend"
                                                                           : "letter.logbookQuietWeekend"));
    const std::vector<std::string>& clients = logbook->topClients;
    if (clients.size() >= 2)
        sentences.push_back(
            l10n("letter.logbookTwoClients", Vehicle::toolName(clients[0]), Vehicle::toolName(clients[1])));
    else if (clients.size() == 1)
        sentences.push_back(l10n("letter.logbookOneClient", Vehicle::toolName(clients[0])));
    sentences.push_back(l10n("letter.logbookClosing"));
    return joined(sentences, languageSeparator(l10n));
}

std::string_view souvenirHeadingKey(const Letter& letter) {
    // A festival souvenir is sent with its letter, also when the pet writes it on the road.
    return letter.transitTargetId && !letter.festivalSettlement ? "letter.foundOnRoad"
                                                                : "letter.broughtItems";
}

std::vector<std::string> sponsorTags(const Letter& letter, const LetterLocalization& l10n,
                                     std::span<const Letter> letters) {
    std::vector<const Sponsor*> sponsors;
    const auto collect = [&sponsors](const Letter& source) {
        if (source.sponsor)
            sponsors.push_back(&*source.sponsor);
        for (const Letter::ArrivalStory& story : source.arrivalStories)
            if (story.sponsor)
                sponsors.push_back(&*story.sponsor);
    };
    collect(letter);
    if (const auto& replyId = letter.fulfilledReplyId) {
        for (const Letter& earlier : letters) {
            if (earlier.id >= letter.id)
                continue;
            const bool promised =
                std::any_of(earlier.replyOptions.begin(), earlier.replyOptions.end(),
                            [&](const StoryReply& option) { return option.id == *replyId; });
            if (promised) {
                collect(earlier);
                break;
            }
        }
    }
    std::set<std::string_view> seen;
    std::vector<std::string> tags;
    for (const Sponsor* sponsor : sponsors) {
        if (!seen.insert(sponsor->id).second)
            continue;
        if (auto label = localized(sponsor->label, l10n))
            tags.push_back(l10n("sponsor.tag", *label));
    }
    return tags;
}

std::optional<Item> rewardItem(std::string_view id, const Letter* letter, const ItemLibrary& library) {
    const Item* known = library.find(id);
    const Item* stored = nullptr;
    if (letter != nullptr) {
        const auto found = std::find_if(letter->rewardItems.begin(), letter->rewardItems.end(),
                                        [&](const Item& item) { return item.id == id; });
        if (found != letter->rewardItems.end())
            stored = &*found;
    }
    if (stored == nullptr)
        return known != nullptr ? std::optional<Item>(*known) : std::nullopt;
    Item result = *stored;
    // A hub souvenir's art may be redrawn after the letter was written; the library has the current one.
    const bool remote = library.remoteIDs().count(std::string(id)) > 0;
    if (remote && known != nullptr && known->sprite)
        result.sprite = known->sprite;
    else if (!stored->sprite)
        result.sprite = known != nullptr ? known->sprite : std::nullopt;
    return result;
}

}  // namespace roam::LetterComposer
