#include "tools/support/Letters/LetterTruth.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <sstream>
#include <tuple>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Records/Letters/LetterText.hpp"
#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/CityEdge.hpp"
#include "RoamCore/Records/World/Railways.hpp"
#include "RoamCore/Rules/Rides/RideBook.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/TripThread.hpp"
#include "tools/support/Letters/BundledLocalization.hpp"

namespace roam::test {

namespace {

// How far a city told as passed through may lie off the straight way: the detour through it may be
// half as long again as the straight line, and some slack for the hubs an itinerary flies through.
constexpr double detourFactor = 1.5;
constexpr double detourSlackKm = 300;

std::string englishName(const City& city) {
    const auto found = city.names.find("en");
    return found == city.names.end() ? city.id : found->second;
}

bool pettedKind(Letter::Kind kind) {
    using K = Letter::Kind;
    return kind == K::daily || kind == K::postcard || kind == K::reunion || kind == K::festival ||
           kind == K::departure;
}

// The text with every span inside quotation marks taken out: what others say is theirs.
// Marks are found as whole UTF-8 sequences: a byte class such as [^”] would also stop at the ’ of
// "Tai’an", which shares its first two bytes.
std::string withoutQuotes(const std::string& text) {
    static const std::pair<std::string, std::string> marks[] = {
        {"“", "”"}, {"\"", "\""}, {"‘", "’"}, {"「", "」"}, {"『", "』"}};
    std::string result;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t open = std::string::npos;
        const std::pair<std::string, std::string>* mark = nullptr;
        for (const auto& candidate : marks)
            if (const std::size_t at = text.find(candidate.first, from); at < open) {
                open = at;
                mark = &candidate;
            }
        const std::size_t close = open == std::string::npos
                                      ? std::string::npos
                                      : text.find(mark->second, open + mark->first.size());
        if (close == std::string::npos) {
            result += text.substr(from);
            break;
        }
        result += text.substr(from, open - from) + " ";
        from = close + mark->second.size();
    }
    return result;
}

bool hasWord(const std::string& text, const std::string& word) {
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endOk = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Whether the English name at `at` is part of the name of a place inside some city rather than the city
// itself: a park, a street, a harbour or a lake named after it ("Victoria Park" lies in Hong Kong, "Nanjing
// Road" in Shanghai, "Lake Victoria" in Africa), or a person named after it ("Queen Victoria").
bool inPlaceName(const std::string& text, std::size_t at, std::size_t size) {
    // A state or province named as its capital is not the city ("the state of São Paulo").
    static const std::string after[] = {"Park", "Gardens", "Street",  "Road",     "Avenue",  "Boulevard",
                                        "Lane", "Square",  "Harbour", "Harbor",   "Bay",     "Peak",
                                        "Lake", "state",   "State",   "province", "Province"};
    static const std::string before[] = {"Lake",     "Mount",    "Queen",       "King",
                                         "state of", "State of", "province of", "Province of"};
    const auto wordAt = [&](std::size_t from, const std::string& word) {
        const std::size_t end = from + word.size();
        return text.compare(from, word.size(), word) == 0 &&
               (end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end])));
    };
    const bool followed = at + size < text.size() && text[at + size] == ' ' &&
                          std::any_of(std::begin(after), std::end(after),
                                      [&](const std::string& word) { return wordAt(at + size + 1, word); });
    const bool preceded = std::any_of(std::begin(before), std::end(before), [&](const std::string& word) {
        return at >= word.size() + 1 && text[at - 1] == ' ' && wordAt(at - word.size() - 1, word) &&
               (at == word.size() + 1 ||
                !std::isalnum(static_cast<unsigned char>(text[at - word.size() - 2])));
    });
    return followed || preceded;
}

// Whether the Chinese name at `at` names the city. Chinese sets no space between words, and a name is
// often a piece of another word: 马赛克 (mosaic) holds Marseille, 大理石 (marble) Dali, 罗马时代 (the
// Roman era) Rome, 加里波第 (Garibaldi) Gary; or it names something else after the city: 威尼斯城墙 (the
// Venetian walls), 维多利亚港 (Hong Kong's harbour), 圣约翰教堂 (a church), 乔治·温哥华 (a man). So a
// name is read only between clear edges: after a mark that ends a phrase, 在, 到, 去, 往, 从, 回, 离 or
// 了, and before such a mark, 了 or 的 ("我到巴黎了", "在河内，", "罗马的"). A dash, a colon or a space
// is no edge: "记下：盐城——" is a notebook's nickname, and a space may be a longer name read before
// ("纽黑文比萨", New Haven pizza).
// A name set straight before a noun, as an adjective, names the city too when the noun is one of the
// city's own things: its dishes (北京烤鸭, 重庆火锅) or its parts (罗马老城, 开罗城外). Only those nouns:
// most words that follow a name make a name of something else (罗马时代, the Roman era; 威尼斯城墙,
// walls the Venetians built far from Venice; 威尼斯人, the Venetians).
bool namesChineseCity(const std::string& text, std::size_t at, std::size_t size) {
    const auto isContinuation = [&](std::size_t byte) {
        return (static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80;
    };
    std::size_t from = at;
    while (from > 0 && isContinuation(--from)) {
    }
    std::size_t to = std::min(at + size + 1, text.size());
    while (to < text.size() && isContinuation(to))
        ++to;
    const std::string before = text.substr(from, at - from);
    const std::string after = text.substr(at + size, to - (at + size));
    static const std::set<std::string> marks{"，", "。", "！", "？", "；", "、",
                                             "“",  "”",  "「", "」", "（", "）"};
    static const std::set<std::string> into{"在", "到", "去", "往", "从", "回", "离", "了"};
    static const std::string ownNouns[] = {"烤鸭", "火锅", "拉面", "米粉",   "小吃", "老城",
                                           "城外", "城里", "城边", "市中心", "市区"};
    const bool adjective =
        std::any_of(std::begin(ownNouns), std::end(ownNouns),
                    [&](const std::string& noun) { return text.compare(at + size, noun.size(), noun) == 0; });
    return (before.empty() || marks.contains(before) || into.contains(before)) &&
           (after.empty() || marks.contains(after) || after == "了" || after == "的" || adjective);
}

bool firstPerson(const std::string& text) {
    return hasWord(text, "I") || hasWord(text, "my") || hasWord(text, "My") || hasWord(text, "me") ||
           hasWord(text, "I’m") || hasWord(text, "I'm") || hasWord(text, "I’ve") || hasWord(text, "I'd");
}

std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> result;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find("\n\n", from);
        result.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return result;
}

// The kilometres a line states, "651 km" or "1,234 km"; "< 1 km" reads as 0.5.
std::optional<double> statedKm(const std::string& line) {
    static const std::regex km("(<\\s*1|[0-9][0-9,.]*)\\s*km");
    std::smatch match;
    if (!std::regex_search(line, match, km))
        return std::nullopt;
    std::string figure = match[1];
    if (figure.front() == '<')
        return 0.5;
    figure.erase(std::remove(figure.begin(), figure.end(), ','), figure.end());
    return std::strtod(figure.c_str(), nullptr);
}

// The cities a comma-separated list of English names stands for (a name may stand for several). A name
// may hold a comma itself ("Washington, D.C."): the longest known name at each place is read.
std::vector<std::vector<std::string>> citiesNamed(
    const std::string& list, const std::map<std::string, std::vector<std::string>>& byName) {
    std::vector<std::vector<std::string>> result;
    std::size_t from = 0;
    while (from < list.size()) {
        std::size_t end = list.find(", ", from);
        const std::vector<std::string>* ids = nullptr;
        for (std::size_t at = end;; at = list.find(", ", at + 2)) {
            const auto found =
                byName.find(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (found != byName.end()) {
                ids = &found->second;
                end = at;
            }
            if (at == std::string::npos)
                break;
        }
        result.push_back(ids == nullptr ? std::vector<std::string>{} : *ids);
        if (end == std::string::npos)
            break;
        from = end + 2;
    }
    return result;
}

// A short piece of a line around the match, for the finding.
std::string around(const std::string& line, const std::smatch& match) {
    const std::size_t at = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, match.position(0) - 40));
    return "…" + line.substr(at, 100);
}

bool matches(const std::string& text, std::smatch& match, const std::regex& pattern) {
    return std::regex_search(text, match, pattern);
}

// Countries whose land keeps more than one clock.
bool manyZones(const std::string& countryCode) {
    static const std::set<std::string> codes{"US", "CA", "RU", "BR", "AU", "MX", "ID", "KZ", "CL", "PT",
                                             "ES", "EC", "MN", "CD", "NZ", "FR", "DK", "KI", "FM", "PF"};
    return codes.contains(countryCode);
}

// Whether a vehicle's line stands in a ride text with its target filled: every piece around the slot does.
bool toldWithTarget(const std::string& line, const std::string& told) {
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t slot = line.find("{target}", from);
        const std::string piece = line.substr(from, slot == std::string::npos ? slot : slot - from);
        if (!piece.empty() && told.find(piece) == std::string::npos)
            return false;
        if (slot == std::string::npos)
            break;
        from = slot + 8;
    }
    return true;
}

// Each vehicle line, by its vehicle and place, that the letter's ride text tells.
void forEachRideLine(const Letter& letter, const VehicleRoster& roster,
                     const std::function<void(const RideVehicle&, std::size_t)>& told) {
    if (!letter.rideTexts)
        return;
    const auto ride = letter.rideTexts->find("en");
    if (ride == letter.rideTexts->end())
        return;
    for (const RideVehicle& vehicle : roster.all())
        for (std::size_t at = 0; at < vehicle.letterLines.size(); ++at)
            if (const auto line = vehicle.letterLines[at].find("en");
                line != vehicle.letterLines[at].end() && toldWithTarget(line->second, ride->second))
                told(vehicle, at);
}

bool chineseRegion(const std::string& countryCode) {
    return countryCode == "TW" || countryCode == "HK" || countryCode == "MO";
}

}  // namespace

void LetterTruth::readCities(
    std::string& text, const NamesLongestFirst& names, bool chinese,
    const std::function<void(const std::string& name, const std::vector<std::string>& ids)>& named) {
    for (const auto& [name, ids] : names) {
        // Four letters at least: shorter English names are words ("Bar", "Ede"); in Chinese two characters.
        if (name->size() < (chinese ? 6u : 4u) || (!chinese && !hasWord(text, *name)))
            continue;
        bool asCity = false;
        bool found = false;
        for (std::size_t at = text.find(*name); at != std::string::npos; at = text.find(*name, at)) {
            const bool word = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                              (at + name->size() >= text.size() ||
                               !std::isalnum(static_cast<unsigned char>(text[at + name->size()])));
            asCity = asCity || (chinese ? namesChineseCity(text, at, name->size())
                                        : word && !inPlaceName(text, at, name->size()));
            found = true;
            text.replace(at, name->size(), std::string(name->size(), ' '));
        }
        if (found && asCity && !ids->empty())
            named(*name, *ids);
    }
}

bool LetterTruth::boatCarried(const JourneyState& journey, const std::string& date) const {
    const auto atSea = [&](const std::string& vehicleId) {
        const RideVehicle* vehicle = catalog_.vehicles().vehicle(vehicleId);
        return vehicle != nullptr && vehicle->terrain == TransitTerrain::sea;
    };
    if (const auto record = journey.days.find(date); record != journey.days.end())
        for (const std::optional<std::string>& ride :
             {record->second.rideVehicleId, record->second.scheduledRideVehicleId})
            if (ride && atSea(*ride))
                return true;
    const auto seen = days_.find(date);
    return seen != days_.end() &&
           std::any_of(seen->second.rideLines.begin(), seen->second.rideLines.end(),
                       [&](const Day::RideLine& ride) { return atSea(ride.vehicleId); });
}

void LetterTruth::addLeg(Day& day, const JourneyState& journey) {
    if (!journey.petIsHome() && !journey.currentCityId.empty() && !journey.targetCityId.empty())
        day.legs.insert({journey.currentCityId, journey.targetCityId});
    const std::pair<Coordinate, Coordinate> route{journey.legFrom(), journey.legTo()};
    if (!journey.petIsHome() && route.first != route.second &&
        std::find(day.routes.begin(), day.routes.end(), route) == day.routes.end())
        day.routes.push_back(route);
}

void LetterTruth::addWaterRide(Day& day, const JourneyState& before, const JourneyState& after,
                               const std::string& key) const {
    const auto rideOf = [&](const JourneyState& journey) -> std::optional<std::string> {
        const auto record = journey.days.find(key);
        return record == journey.days.end() ? std::nullopt : record->second.rideVehicleId;
    };
    const std::optional<std::string> ride = rideOf(after);
    if (!ride || ride == rideOf(before) || after.currentCityId.empty() || after.targetCityId.empty())
        return;
    const City from = catalog_.city(after.currentCityId);
    const City to = catalog_.city(after.targetCityId);
    // The walks the scan went over: those of the plan from where the scan began to where it ended.
    std::vector<std::pair<Coordinate, Coordinate>> walks;
    if (!after.outboundSegments) {
        walks.emplace_back(after.legFrom(), after.legTo());
    } else {
        const std::int64_t first = before.tripCount == after.tripCount ? before.segmentIndex : 0;
        for (std::int64_t at = std::max<std::int64_t>(0, first);
             at <= after.segmentIndex && at < static_cast<std::int64_t>(after.outboundSegments->size()); ++at)
            if (const JourneySegment& segment = (*after.outboundSegments)[static_cast<std::size_t>(at)];
                segment.mode == JourneySegment::Mode::walk)
                walks.emplace_back(segment.from, segment.to);
    }
    // A trip that changes medium walks to the shore and crosses on in one scan: a ride of the road
    // then had a walk over land to be boarded on.
    const bool allWater = !walks.empty() && std::all_of(walks.begin(), walks.end(), [&](const auto& walk) {
        return JourneyEngine::crossesWater(walk.first, walk.second, from, to, catalog_.land());
    });
    if (allWater)
        day.waterRides.insert(*ride);
}

void LetterTruth::addGroundLeg(Day& day, const JourneyState& before, const JourneyState& after) const {
    if (after.position() == before.position())
        return;
    // The city at a leg's end: a hub's own city, else the city the trip left or heads for when the leg
    // begins or ends there.
    const auto cityAt = [&](const Coordinate& point, const std::optional<std::string>& hubId,
                            const std::string& near) -> std::string {
        if (hubId)
            for (const JourneyHub& hub : catalog_.hubs())
                if (hub.id == *hubId)
                    return hub.cityId.value_or("");
        if (near.empty())
            return {};
        // Within the city's edge, but a landing across a strait stands on the other shore: the water
        // between them keeps it from being the city.
        const Coordinate city = catalog_.city(near).coordinate();
        const double km = point.distanceKm(city);
        if (km > 60)
            return {};
        if (km <= 5)
            return near;
        for (int step = 1; step < 12; ++step)
            if (catalog_.land().isLand(point.greatCirclePoint(city, step / 12.0)) == false)
                return {};
        return near;
    };
    const auto note = [&](const std::string& from, const std::string& to, const char* how) {
        if (!from.empty() && !to.empty() && !catalog_.joinedByLand(from, to))
            day.groundCrossings.insert(from + " to " + to + " " + how);
    };
    if (after.phase == JourneyPhase::returning) {
        if (after.legTerrain == TransitTerrain::land)
            note(after.currentCityId, after.homeCityId, "on the way home");
        return;
    }
    if (!after.outboundSegments)
        return;
    const std::int64_t first = before.tripCount == after.tripCount ? before.segmentIndex : 0;
    for (std::int64_t at = std::max<std::int64_t>(0, first);
         at <= after.segmentIndex && at < static_cast<std::int64_t>(after.outboundSegments->size()); ++at) {
        const JourneySegment& segment = (*after.outboundSegments)[static_cast<std::size_t>(at)];
        const bool walked =
            segment.mode == JourneySegment::Mode::walk && segment.terrain == TransitTerrain::land;
        if (walked || segment.mode == JourneySegment::Mode::train)
            note(cityAt(segment.from, segment.fromHubId, after.currentCityId),
                 cityAt(segment.to, segment.toHubId, after.targetCityId), walked ? "by walk" : "by train");
    }
}

void LetterTruth::addRideLine(Day& day, const JourneyState& before, const JourneyState& after,
                              const std::string& key, Instant from, Instant to) const {
    const auto recordOf = [&](const JourneyState& journey) -> const DayRecord* {
        const auto record = journey.days.find(key);
        return record == journey.days.end() ? nullptr : &record->second;
    };
    const DayRecord* was = recordOf(before);
    const DayRecord* is = recordOf(after);
    if (is == nullptr || !is->rideTexts || (was != nullptr && was->rideTexts == is->rideTexts))
        return;
    // A scheduled vehicle newly on the day gave the line, else the ride of the road.
    const bool scheduled = is->scheduledRideVehicleId &&
                           (was == nullptr || was->scheduledRideVehicleId != is->scheduledRideVehicleId);
    const std::optional<std::string> vehicleId = scheduled ? is->scheduledRideVehicleId : is->rideVehicleId;
    if (!vehicleId)
        return;
    // A flight, a crossing or a train tells its line under the sky where its segment ends; a ride of the
    // road under the pet's own, where the scan found it.
    Coordinate place = before.position();
    std::optional<double> heading;
    if (before.position() != before.legTo())
        heading = before.position().headingTo(before.legTo());
    std::pair<Coordinate, Coordinate> route{before.legFrom(), before.legTo()};
    if (scheduled && after.outboundSegments)
        for (const JourneySegment& segment : *after.outboundSegments)
            if (segment.vehicleId == vehicleId) {
                place = segment.to;
                heading = segment.from.headingTo(segment.to);
                route = {segment.from, segment.to};
            }
    day.rideLines.push_back({from, to, place, *vehicleId, heading, route});
}

std::string LetterTruth::edgeCity(const JourneyState& journey, const Coordinate& at) const {
    if (journey.petIsHome())
        return journey.homeCityId;
    // A leg of which one end is known is a leg to and from that end.
    const std::string& fromId = journey.currentCityId.empty() ? journey.targetCityId : journey.currentCityId;
    const std::string& toId = journey.targetCityId.empty() ? journey.currentCityId : journey.targetCityId;
    if (fromId.empty())
        return std::string();
    const CityEdge::Standing standing =
        CityEdge::standing(catalog_.city(fromId).coordinate(), catalog_.city(toId).coordinate(), at);
    if (!standing.inCity)
        return std::string();
    return standing.nearer == CityEdge::End::to ? toId : fromId;
}

std::string LetterTruth::nearCity(const JourneyState& journey, double withinKm) const {
    if (journey.petIsHome())
        return journey.homeCityId;
    std::string nearest;
    double nearestKm = withinKm;
    for (const std::string& id : {journey.currentCityId, journey.targetCityId}) {
        if (id.empty())
            continue;
        const City city = catalog_.city(id);
        if (const double km = Coordinate{city.lat, city.lon}.distanceKm(journey.position()); km < nearestKm) {
            nearest = id;
            nearestKm = km;
        }
    }
    return nearest;
}

namespace {
// A line names its target city and the like: its longest stretch between slots is what every telling of
// the line shares.
std::string sharedWords(const std::string& english) {
    std::string words;
    for (std::size_t from = 0; from <= english.size();) {
        const std::size_t slot = std::min(english.find('{', from), english.size());
        if (slot - from > words.size())
            words = english.substr(from, slot - from);
        const std::size_t close = english.find('}', slot);
        from = close == std::string::npos ? english.size() + 1 : close + 1;
    }
    return words;
}
}  // namespace

LetterTruth::LetterTruth(const CityCatalog& catalog, std::string petName)
    : catalog_(catalog), petName_(std::move(petName)) {
    for (const Story& story : catalog_.stories().all()) {
        if (story.requirements.light)
            storyLights_[story.id] = *story.requirements.light;
        if (story.kind == "transit" && story.requirements.light && tellsNight(*story.requirements.light))
            if (const auto english = story.text.find("en"); english != story.text.end())
                nightLines_.push_back(sharedWords(english->second));
        if (story.requirements.railway)
            railwayStories_.insert(story.id);
        // A story of the trip tells it under way ("I am on a plane to…", "Halfway to…").
        if (story.kind == "transit")
            if (const auto english = story.text.find("en"); english != story.text.end())
                addMomentLine(english->second, TravelMoment::underway);
    }
    if (const std::optional<TravelWritingContent>& writing = catalog_.travelWriting())
        for (const TravelWritingContent::Transit* transit :
             {&writing->transit, writing->transitSea ? &*writing->transitSea : nullptr,
              writing->transitAir ? &*writing->transitAir : nullptr})
            if (transit != nullptr)
                for (const auto* pool : {&transit->scenery, &transit->incidents, &transit->stations})
                    for (const TravelWritingContent::Entry& entry : *pool) {
                        if (entry.light)
                            roadLights_.emplace_back(entry.texts, *entry.light);
                        // The station is the footer's stamp, outside the body.
                        if (entry.light && tellsNight(*entry.light) && pool != &transit->stations)
                            nightLines_.push_back(entry.texts.at("en"));
                        if (entry.railway)
                            railwayLines_.push_back(entry.texts);
                        if (entry.below)
                            belowLines_.emplace_back(entry.texts, *entry.below);
                        if (entry.moment)
                            addMomentLine(entry.texts.at("en"), *entry.moment);
                    }
    for (const RideVehicle& vehicle : catalog_.vehicles().all()) {
        for (std::size_t at = 0; at < vehicle.letterLines.size() && at < vehicle.letterLineMoment.size();
             ++at)
            if (vehicle.letterLineMoment[at])
                addMomentLine(vehicle.letterLines[at].at("en"), *vehicle.letterLineMoment[at]);
        for (std::size_t at = 0; at < vehicle.letterLines.size() && at < vehicle.letterLineLight.size(); ++at)
            if (vehicle.letterLineLight[at] && tellsNight(*vehicle.letterLineLight[at]))
                nightLines_.push_back(sharedWords(vehicle.letterLines[at].at("en")));
    }
    for (const RoadClue& clue : catalog_.roadClues().clues)
        if (clue.light)
            clueLights_.emplace_back(clue.texts.at("en"), *clue.light);
    if (const std::optional<TransitCompanionContent>& companions = catalog_.transitCompanions())
        for (const TransitCompanionContent::Line& line : companions->lines) {
            if (!line.chapterLight.empty())
                chapterLights_[line.id] = line.chapterLight;
            if (line.terrain == TransitTerrain::sea)
                seaCompanions_.insert(line.id);
        }
}

void LetterTruth::addMomentLine(const std::string& english, TravelMoment moment) {
    momentLines_.emplace_back(sharedWords(english), moment);
}

void LetterTruth::checkOwnClock(const Letter& letter, const JourneyState& journey, const Calendar& calendar,
                                const Add& add) const {
    if (letter.kind != Letter::Kind::daily)
        return;
    const std::optional<Instant> dayEnd = DayKey::end(letter.date, calendar);
    if (!dayEnd)
        return;
    std::vector<std::pair<std::string, std::string>> notes;  // (city, note) the letter told
    for (const Letter::ArrivalStory& story : letter.arrivalStories)
        notes.emplace_back(story.cityId, story.storyId);
    if (letter.cityNote)
        notes.emplace_back(letter.cityNote->cityId, letter.cityNote->id);
    const int own = calendar.utcOffset(*dayEnd);
    const std::string& homeCountry = catalog_.city(journey.homeCityId).countryCode;
    for (const auto& [cityId, noteId] : notes) {
        if (CareEngine::noteKind(noteId) != std::optional<std::string>("clock"))
            continue;
        if (catalog_.zones().keepsClockOf(catalog_.city(cityId), *dayEnd, own, homeCountry))
            add("ownClock", letter,
                "the clock of " + cityId + " told to a reader on the same clock: " + noteId);
    }
}

void LetterTruth::checkMoments(const Letter& letter, const LetterText& en, const Add& add) const {
    if (letter.kind != Letter::Kind::daily)
        return;
    std::vector<std::pair<std::size_t, TravelMoment>> told;  // where in the letter, which moment
    for (const auto& [words, moment] : momentLines_)
        if (const std::size_t at = en.voice.find(words); at != std::string::npos)
            told.emplace_back(at, moment);
    std::sort(told.begin(), told.end());
    for (std::size_t i = 1; i < told.size(); ++i)
        if (!mayFollow(told[i - 1].second, told[i].second))
            add("moments", letter,
                std::string(told[i - 1].second == told[i].second ? "told twice: " : "out of order: ") +
                    std::string(enumText(told[i - 1].second)) + " then " +
                    std::string(enumText(told[i].second)));
}

void LetterTruth::checkNights(const Letter& letter, const LetterText& en, const Add& add) const {
    if (letter.kind != Letter::Kind::daily || !letter.transitNotes)
        return;
    std::set<std::string> told;  // a line kept in two pools is one line
    for (const std::string& words : nightLines_)
        if (en.voice.find(words) != std::string::npos)
            told.insert(words.substr(0, 40));
    if (told.size() > 1)
        add("nights", letter,
            "night told " + std::to_string(told.size()) + " times: " + *told.begin() + " / " +
                *std::next(told.begin()));
}

const std::vector<std::string>& LetterTruth::rules() {
    static const std::vector<std::string> all{
        "title",        "bodyCity",       "earlierStops", "distance",   "rideDistance",  "rideMode",
        "landRide",     "placeTag",       "home",         "weeklySpan", "festivalDay",   "slot",
        "person",       "figures",        "quotes",       "hour",       "first",         "abroad",
        "landscape",    "climate",        "coast",        "homeAway",   "festivalPlace", "flightKm",
        "percent",      "mainland",       "pronoun",      "pasted",     "slips",         "light",
        "closingEcho",  "comparisonEcho", "shortEcho",    "inland",     "ownCountry",    "size",
        "festivalKept", "railway",        "dayFigures",   "serialHome", "moments",       "ownClock",
        "groundLeg",    "below",          "nights"};
    return all;
}

std::map<std::string, int> LetterTruth::countByRule(const std::vector<Finding>& findings) {
    std::map<std::string, int> counts;
    for (const std::string& rule : rules())
        counts[rule] = 0;
    for (const Finding& finding : findings)
        ++counts[finding.rule];
    return counts;
}

fixtures::MailSimulation::DayHook LetterTruth::dayHook() {
    return [this](fixtures::MailSimulation& simulation, const std::string& day) {
        Day& record = days_[day];
        record.homeAtEnd = simulation.journey().petIsHome();
        // Where the day ends the pet was that day, also on a day without a scan; a pet resting on the
        // road a few dozen kilometres out is still at that city's edge.
        if (const std::string near = edgeCity(simulation.journey(), simulation.journey().position());
            !near.empty())
            record.cities.insert(near);
        addLeg(record, simulation.journey());
    };
}

namespace {

// Where the pet stands on the road the day step counts. The map draws a leg in even steps of latitude
// and longitude, but the kilometres a day travels run along the leg's great circle: a day measured from
// the map's point of a long leg far from the equator would start up to a few per cent off its road.
Coordinate roadPoint(const JourneyState& journey) {
    const bool travelling =
        journey.phase == JourneyPhase::outbound || journey.phase == JourneyPhase::returning;
    if (!travelling || journey.petIsHome() || journey.legFrom() == journey.legTo())
        return journey.position();
    return journey.legFrom().greatCirclePoint(journey.legTo(), journey.legProgress());
}

}  // namespace

std::optional<Coordinate> LetterTruth::dayStart(const JourneyState& before, const JourneyState& after,
                                                const std::string& day) {
    // The scan closes the days still open before `day` first, with the usage they saw after their own
    // last scan, and only then spends today's: the road of those late hours is theirs, not today's.
    double closedKm = 0;
    for (auto record = after.days.lower_bound(before.openDate);
         record != after.days.end() && record->first < day; ++record) {
        const auto earlier = before.days.find(record->first);
        closedKm += record->second.travelledKm.value_or(0) -
                    (earlier == before.days.end() ? 0 : earlier->second.travelledKm.value_or(0));
    }
    if (!(closedKm > 0))
        return roadPoint(before);
    // The day began today's road so far back from where the scan left the pet, on the leg it is on.
    const auto today = after.days.find(day);
    const double todayKm = today == after.days.end() ? 0 : today->second.travelledKm.value_or(0);
    // Home again after the scan: the day is measured from home, as it is after any trip home on the way;
    // a scan that spent nothing of today's yet leaves the day where the closed days' road ended.
    if (!(todayKm > 0) || after.petIsHome())
        return roadPoint(after);
    const bool travelling = after.phase == JourneyPhase::outbound || after.phase == JourneyPhase::returning;
    const bool stayingAtLegEnd = after.phase == JourneyPhase::staying && after.position() == after.legTo();
    if (!travelling && !stayingAtLegEnd)
        return std::nullopt;
    JourneyState leg;
    leg.phase = travelling ? after.phase : JourneyPhase::outbound;
    leg.restoreLeg(after.legFrom(), after.legTo());
    leg.legCost = after.legCost;
    const double progress = (travelling ? after.legProgress() : 1.0) - todayKm / leg.legKm();
    // A road that began on an earlier leg: the moment between the two is not seen.
    if (progress < -0.001)
        return std::nullopt;
    leg.legFuel = std::llround(std::max(progress, 0.0) * static_cast<double>(after.legCost));
    return roadPoint(leg);
}

std::function<void(const JourneyState&, const JourneyState&, Instant)> LetterTruth::syncHook(
    const Calendar& calendar) {
    return [this, &calendar](const JourneyState& before, const JourneyState& after, Instant now) {
        const DateParts parts = calendar.parts(now);
        observe(before, after, DayKey::string(now, calendar), parts.hour + parts.minute / 60.0, now,
                calendar);
    };
}

void LetterTruth::observe(const JourneyState& before, const JourneyState& after, const std::string& key,
                          double hour, Instant now, const Calendar& calendar) {
    Day& day = days_[key];
    if (!day.started) {
        const std::optional<Coordinate> start = dayStart(before, after, key);
        day.start = start.value_or(before.position());
        day.started = true;
        day.startedPending = before.phase == JourneyPhase::pending;
        day.startUnseen = !start;
        day.cities.insert(before.currentCityId);
        day.cities.insert(before.targetCityId);
        addLeg(day, before);
    }
    addWaterRide(day, before, after, key);
    addGroundLeg(day, before, after);
    // The usage a scan spends came in since the scan before, on this day or on the days it closes.
    const Instant since = lastScan_.value_or(now.advanced(-86400));
    addRideLine(day, before, after, key, since, now);
    if (const std::string earlier = DayKey::string(now.advanced(-86400), calendar); days_.contains(earlier))
        if (const std::optional<Instant> end = DayKey::end(earlier, calendar))
            addRideLine(days_[earlier], before, after, earlier, since, *end);
    // A move may have happened on any day of the span since the last scan (a scan after a day or two
    // without one closes them all): each of those days gets the part of the span that fell on it.
    if (after.position() != before.position())
        for (Instant from = since;;) {
            const std::string moveDay = DayKey::string(from, calendar);
            const std::optional<Instant> end = DayKey::end(moveDay, calendar);
            const Instant to = end && *end < now ? *end : now;
            if (const auto found = days_.find(moveDay); found != days_.end()) {
                found->second.moves.push_back({from, to, before.position(), after.position()});
                // The scan that closes a day moves the pet on that day's road: onto the next leg too
                // (from the walk to the airport onto the flight), which the day's letter may tell.
                addLeg(found->second, before);
                addLeg(found->second, after);
            }
            if (!(to < now))
                break;
            from = to.advanced(1);
        }
    lastScan_ = now;
    day.positions.push_back(after.position());
    day.homeAt.push_back(after.petIsHome());
    const std::string standing = nearCity(after, 5);
    // Arrivals the scan added, to its own day or (a day step dates them back) to the days it closed:
    // the day before, or every day since the last scan when none was made for a day or more.
    std::vector<std::string> arrivalDays{key, DayKey::string(now.advanced(-86400), calendar)};
    for (Instant from = since; from < now;) {
        const std::string closed = DayKey::string(from, calendar);
        if (std::find(arrivalDays.begin(), arrivalDays.end(), closed) == arrivalDays.end())
            arrivalDays.push_back(closed);
        const std::optional<Instant> end = DayKey::end(closed, calendar);
        if (!end)
            break;
        from = end->advanced(1);
    }
    for (const std::string& dayKey : arrivalDays) {
        const auto record = after.days.find(dayKey);
        if (record == after.days.end() || !record->second.arrivalTimes)
            continue;
        const auto earlier = before.days.find(dayKey);
        const std::size_t known = earlier == before.days.end() ? 0 : earlier->second.arrivals.size();
        const std::vector<std::optional<Instant>>& times = *record->second.arrivalTimes;
        for (std::size_t at = known; at < record->second.arrivals.size() && at < times.size(); ++at)
            if (times[at] && DayKey::string(*times[at], calendar) == dayKey) {
                const DateParts parts = calendar.parts(*times[at]);
                days_[dayKey].scans.push_back(
                    {parts.hour + parts.minute / 60.0, record->second.arrivals[at], true, *times[at]});
            }
    }
    day.scans.push_back({hour, standing, false, now});
    day.cities.insert(after.currentCityId);
    day.cities.insert(after.targetCityId);
    addLeg(day, after);
    if (const auto record = after.days.find(key); record != after.days.end())
        day.cities.insert(record->second.arrivals.begin(), record->second.arrivals.end());
}

std::vector<LetterTruth::Finding> LetterTruth::check(const JourneyState& journey,
                                                     const Calendar& calendar) const {
    std::vector<Finding> findings;
    const Add add = [&](const char* rule, const Letter& letter, std::string detail) {
        findings.push_back({rule, letter.date, letter.id, std::move(detail)});
    };
    for (const auto& [key, day] : days_)
        for (const std::string& crossing : day.groundCrossings)
            findings.push_back({"groundLeg", key, 0, crossing});

    std::map<std::string, std::vector<std::string>> byName;
    for (const City& city : catalog_.all())
        byName[englishName(city)].push_back(city.id);
    // A city is often named without its "City": "New York" is New York City, not York with a word before
    // it. Only names of two words or more are taken so: "Mexico" alone is a country.
    for (const City& city : catalog_.all()) {
        const std::string name = englishName(city);
        const std::string bare = name.ends_with(" City") ? name.substr(0, name.size() - 5) : std::string();
        if (bare.find(' ') != std::string::npos && !byName.contains(bare))
            byName[bare].push_back(city.id);
    }

    NamesLongestFirst namesLongestFirst;
    for (const auto& [name, ids] : byName)
        namesLongestFirst.emplace_back(&name, &ids);
    std::stable_sort(namesLongestFirst.begin(), namesLongestFirst.end(),
                     [](const auto& a, const auto& b) { return a.first->size() > b.first->size(); });
    // The Chinese names, and the longer words that hold one and name no city: a country's name holds a
    // city's (罗马尼亚 holds 罗马, Rome) and comes with no cities, so it is read first and blanked.
    // A few cities' Chinese names are everyday words or other places as well, read in English only: 比萨
    // (pizza, and Pisa), 汉堡 (a hamburger), 北海 (the North Sea), 大城 (a big city), 大同 (great harmony),
    // 安康 (well-being, as in 端午安康), 日照 (sunshine) and 安提瓜 (the island of Antigua, and Antigua
    // Guatemala).
    static const std::set<std::string> readInEnglish{"比萨", "汉堡", "北海", "大城",
                                                     "大同", "安康", "日照", "安提瓜"};
    std::map<std::string, std::vector<std::string>> byZhName;
    for (const City& city : catalog_.all())
        if (const auto zhName = city.names.find("zh-Hans"); zhName != city.names.end()) {
            std::vector<std::string>& ids = byZhName[zhName->second];
            if (!readInEnglish.contains(zhName->second))
                ids.push_back(city.id);
        }
    for (const auto& [code, countryNames] : catalog_.countries())
        if (const auto zhName = countryNames.find("zh-Hans"); zhName != countryNames.end())
            byZhName.try_emplace(zhName->second);
    NamesLongestFirst zhNames;
    for (const auto& [name, ids] : byZhName)
        zhNames.emplace_back(&name, &ids);
    std::stable_sort(zhNames.begin(), zhNames.end(),
                     [](const auto& a, const auto& b) { return a.first->size() > b.first->size(); });

    const BundledLocalization english(Language::en);
    const BundledLocalization chinese(Language::zhHans);
    const City home = catalog_.city(journey.homeCityId);

    const std::vector<FestivalContent::Occurrence> festivals = catalog_.festivals().occurrences(home);
    const WeeklyMailSummary* previousWeek = nullptr;
    std::set<std::string> reachedBefore{journey.homeCityId};
    std::optional<std::string> firstLetterCity;

    for (const Letter& letter : journey.letters) {
        const LetterText en = LetterComposer::text(letter, {.l10n = english,
                                                            .petName = petName_,
                                                            .catalog = catalog_,
                                                            .letters = journey.letters,
                                                            .journey = &journey});
        const LetterText zh = LetterComposer::text(letter, {.l10n = chinese,
                                                            .petName = petName_,
                                                            .catalog = catalog_,
                                                            .letters = journey.letters,
                                                            .journey = &journey});

        // Slots: nothing unfilled in either language, and no slot filled with nothing.
        for (const LetterText* text : {&en, &zh}) {
            std::string whole =
                text->title + "\n" + text->lead.value_or("") + "\n" + text->voice + "\n" + text->signature;
            for (const std::string& line : text->itinerary)
                whole += "\n" + line;
            if (const auto slot = fixtures::unfilledSlot(whole))
                add("slot", letter, *slot);
            for (const char* empty : {"  ", " ,", " .", "“”", "()", "· \n", "In ,", "to .", "：。", "，，"})
                if (whole.find(empty) != std::string::npos)
                    add("slot", letter, std::string("an empty slot \"") + empty + "\"");
        }

        // Figures a reader can believe: no share of nothing, no comparison in the thousands of percent.
        static const std::regex zeroShare("(^|[^0-9.,])0%");
        static const std::regex hugePercent("([0-9]{4,})% (more|less) than a usual day");
        std::vector<std::string> figureLines = en.itinerary;
        figureLines.push_back(en.voice);
        for (const std::string& line : figureLines)
            for (const std::regex* figure : {&zeroShare, &hugePercent}) {
                std::smatch match;
                if (std::regex_search(line, match, *figure)) {
                    const std::size_t at =
                        static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, match.position(0) - 40));
                    add("figures", letter, "…" + line.substr(at, 80));
                }
            }
        // Extremes in words: no day ten times a usual one or more as a ratio, no week far beyond the
        // one before in percent, and no "100% less" of a day or a week that moved.
        {
            std::smatch match;
            static const std::regex timesUsual("([0-9]+) times a usual day");
            for (const std::string& line : figureLines)
                if (std::regex_search(line, match, timesUsual) && std::stoi(match[1]) >= 10)
                    add("figures", letter, match.str());
            static const std::regex nothingLeft("100% less than a usual day");
            for (const std::string& line : en.itinerary)
                if (std::regex_search(line, match, nothingLeft) && letter.tokens.value_or(letter.fuel) > 0)
                    add("figures", letter, line + " of a day with fuel");
        }
        if (letter.kind == Letter::Kind::weekly && letter.weeklySummary) {
            double weekKm = 0;
            for (auto day = journey.days.lower_bound(letter.weeklySummary->weekStart);
                 day != journey.days.end() && day->first <= letter.weeklySummary->weekEnd; ++day)
                weekKm += day->second.distanceKm();
            std::smatch match;
            static const std::regex further("([0-9]+)% further than the week before");
            if (std::regex_search(en.voice, match, further) && std::stoi(match[1]) >= 300)
                add("figures", letter, match.str());
            if (en.voice.find("100% less than the week before") != std::string::npos && weekKm > 0)
                add("figures", letter,
                    "100% less than the week before, a week of " + std::to_string(weekKm) + " km");
            if (weekKm < 5 && en.voice.find("good week") != std::string::npos)
                add("figures", letter, "a good week of " + std::to_string(weekKm) + " km");
        }

        // Quotation marks: opened ones closed, one kind of apostrophe and quote in a letter.
        const auto count = [](const std::string& text, const std::string& mark) {
            int n = 0;
            for (std::size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + mark.size()))
                ++n;
            return n;
        };
        for (const LetterText* text : {&en, &zh}) {
            const std::string body = text->voice;
            if (count(body, "“") != count(body, "”") || count(body, "「") != count(body, "」"))
                add("quotes", letter, "an unclosed quotation: " + body.substr(0, 80));
            if (count(body, "“") > 0 && count(body, "「") > 0)
                add("quotes", letter, "two kinds of quotation marks");
        }
        if (count(en.voice, "'") > 0 && count(en.voice, "’") > 0)
            add("quotes", letter, "straight and curly apostrophes together");

        const auto dayIt = days_.find(letter.date);
        const Day* day = dayIt == days_.end() ? nullptr : &dayIt->second;
        const auto recordIt = journey.days.find(letter.date);
        const DayRecord* record = recordIt == journey.days.end() ? nullptr : &recordIt->second;

        if (letter.kind == Letter::Kind::daily && day != nullptr) {
            std::set<std::string> cities = day->cities;
            if (record != nullptr)
                cities.insert(record->arrivals.begin(), record->arrivals.end());
            const std::string titled = letter.transitTargetId ? *letter.transitTargetId : letter.cityId;
            if (!cities.contains(titled))
                add("title", letter, "titled " + titled + ", a city the pet did not reach or head for");

            const City city = catalog_.city(letter.cityId);
            const Coordinate end{city.lat, city.lon};
            // Where the part of the day that led here began: the day's start, or home if the pet was
            // home again on the way.
            Coordinate start = day->start;
            for (std::size_t at = 0; at < day->positions.size(); ++at)
                if (day->homeAt[at] && !(at + 1 == day->positions.size()))
                    start = journey.homeCoordinate;
            const double straight = start.distanceKm(end);

            double shownKm = -1;
            std::optional<double> rideKm;
            for (const std::string& line : en.itinerary) {
                if (line.rfind("Fuel ", 0) == 0)
                    if (const auto km = statedKm(line))
                        shownKm = *km;
                if (line.find(" aboard") != std::string::npos && line.find("Ride") != std::string::npos)
                    rideKm = statedKm(line);
                // Earlier stops of the day are cities the pet reached that day, with a trip home between.
                if (line.rfind("Earlier today: ", 0) == 0) {
                    std::string list = line.substr(std::string("Earlier today: ").size());
                    list = list.substr(0, list.rfind(" ("));
                    for (const std::vector<std::string>& ids : citiesNamed(list, byName)) {
                        const bool reached = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
                            return record != nullptr && id != letter.cityId &&
                                   std::find(record->arrivals.begin(), record->arrivals.end(), id) !=
                                       record->arrivals.end();
                        });
                        if (!reached)
                            add("earlierStops", letter, line + " in a letter from " + letter.cityId);
                    }
                }
            }

            // Every city the body names, in either language, is one the pet was in, headed for or passed
            // on the way; a quotation is someone's words ("What is London rain like?"), not where the pet
            // is. A city named in both languages is one slip.
            std::set<std::string> misnamed;
            for (const auto& [language, voice, names] : {std::tuple{"en", &en.voice, &namesLongestFirst},
                                                         std::tuple{"zh-Hans", &zh.voice, &zhNames}}) {
                std::string told = withoutQuotes(*voice);
                // A note of the day a year ago names last year's city, as it should; a reply arc's finale
                // tells what came of its hook, in the hook's city, which the pet was in when it wrote the
                // hook: the finale is worded as news from there, wherever the pet is now.
                std::vector<const LocalizedText*> elsewhere;
                if (letter.lastYearNote)
                    elsewhere.push_back(&*letter.lastYearNote);
                if (letter.replyArc && letter.replyArc->part == LetterReplyArc::Part::finale)
                    elsewhere.push_back(&letter.replyArc->texts);
                for (const LocalizedText* text : elsewhere)
                    if (const auto words = text->find(language); words != text->end())
                        if (const std::size_t at = told.find(words->second); at != std::string::npos)
                            told.erase(at, words->second.size());
                // A crew's name is a person's, "Captain Cork" no city.
                for (const auto& [vehicleId, ticket] : journey.rideBook)
                    if (const auto crew = ticket.vehicle.crew.names.find(language);
                        crew != ticket.vehicle.crew.names.end())
                        for (std::size_t at = told.find(crew->second);
                             !crew->second.empty() && at != std::string::npos;
                             at = told.find(crew->second, at))
                            told.replace(at, crew->second.size(), std::string(crew->second.size(), ' '));
                readCities(
                    told, *names, names == &zhNames,
                    [&](const std::string& name, const std::vector<std::string>& ids) {
                        const bool known = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
                            if (cities.contains(id) || id == journey.homeCityId)
                                return true;
                            const City named = catalog_.city(id);
                            const Coordinate at{named.lat, named.lon};
                            return start.distanceKm(at) + at.distanceKm(end) <=
                                   detourFactor * straight + detourSlackKm;
                        });
                        const bool toldBefore =
                            std::any_of(ids.begin(), ids.end(),
                                        [&](const std::string& id) { return misnamed.contains(id); });
                        if (known || toldBefore)
                            return;
                        misnamed.insert(ids.begin(), ids.end());
                        add("bodyCity", letter, "names " + name + " in a letter from " + letter.cityId);
                    });
            }

            // A departure that fell due before the day's first scan is dated back to that moment, and
            // the road it covered then is the earlier day's; so only a day begun under way, at a place
            // the scans saw, is measured.
            // A road is never shorter than the straight line: a few per cent and a few km are the
            // rounding of the day's figure and of where the scans saw the pet.
            if (!letter.arrivals.empty() && !day->startedPending && !day->startUnseen && straight > 50 &&
                shownKm >= 0 && shownKm < straight * 0.97 - 5)
                add("distance", letter,
                    std::to_string(static_cast<int>(shownKm)) + " km for a straight line of " +
                        std::to_string(static_cast<int>(straight)) + " km (from " +
                        std::to_string(start.lat) + "," + std::to_string(start.lon) + ", " +
                        std::to_string(day->positions.size()) + " scans, arrivals " +
                        std::to_string(letter.arrivals.size()) + ", travelled " +
                        (record && record->travelledKm ? std::to_string(*record->travelledKm)
                                                       : std::string("-")) +
                        ")");
            if (rideKm && shownKm >= 0 && *rideKm > shownKm + 1)
                add("rideDistance", letter,
                    std::to_string(static_cast<int>(*rideKm)) + " km aboard on a " +
                        std::to_string(static_cast<int>(shownKm)) + " km day");

            // The rides the letter tells: an arrival's those it kept, though the next leg boarded later.
            const std::optional<DayRecord::Rides> rides =
                record == nullptr ? std::nullopt
                                  : record->ridesOfTrip(letter.tripNumber, !letter.arrivals.empty());
            if (rides && rides->rideVehicleId) {
                const auto ticket = journey.rideBook.find(*rides->rideVehicleId);
                const auto rideLine = [](const std::string& l) {
                    return l.rfind("Ride", 0) == 0 || l.rfind("Direct ride", 0) == 0;
                };
                const bool shown = std::any_of(en.itinerary.begin(), en.itinerary.end(), rideLine);
                if (shown && ticket != journey.rideBook.end()) {
                    const RideVehicle& vehicle = ticket->second.vehicle;
                    // An arrival that kept its rides flew when a flight brought the pet; the day's
                    // flight may be the next leg's, boarded after the arrival.
                    const RideVehicle* kept =
                        rides->scheduledRideVehicleId
                            ? catalog_.vehicles().vehicle(*rides->scheduledRideVehicleId)
                            : nullptr;
                    const bool keptFlight =
                        kept != nullptr && kept->mode == std::optional(JourneySegment::Mode::flight);
                    const bool flew = record->hadFlight.value_or(false) &&
                                      (letter.arrivals.empty() || !record->arrivalRides || keptFlight);
                    // The ride the letter names: a road ride to the airport is not told of a flight day.
                    const auto name = vehicle.names.find("en");
                    const bool named =
                        name != vehicle.names.end() &&
                        std::any_of(en.itinerary.begin(), en.itinerary.end(), [&](const std::string& l) {
                            return rideLine(l) && l.find(name->second) != std::string::npos;
                        });
                    if (vehicle.mode && *vehicle.mode == JourneySegment::Mode::flight && !flew)
                        add("rideMode", letter, "a flight's vehicle on a day without a flight");
                    if (!vehicle.mode && (!rides->rideKm || *rides->rideKm <= 0))
                        add("rideMode", letter, "a road vehicle that carried the pet no distance");
                    if (!vehicle.mode && flew && named && en.voice.find("flew") != std::string::npos)
                        add("rideMode", letter, "a road vehicle beside a flight");
                    // A town's own vehicle or a small boat never carries the pet beyond a day of its work.
                    if (const std::optional<double> range = RideRules::dayRangeKm(vehicle);
                        range && rides->rideKm && *rides->rideKm > *range + 1)
                        add("rideMode", letter,
                            vehicle.id + " carried the pet " +
                                std::to_string(static_cast<int>(*rides->rideKm)) + " km, beyond its day of " +
                                std::to_string(static_cast<int>(*range)) + " km");
                    if (vehicle.terrain == TransitTerrain::land && day->waterRides.contains(vehicle.id))
                        add("landRide", letter, vehicle.id + " boarded on a walk across the sea");
                }
            }
        }

        // A story written for a kind of place is told in a city of that kind.
        const auto checkTags = [&](const std::string& storyId, const std::string& cityId) {
            for (const Story& story : catalog_.stories().all())
                if (story.id == storyId && !CityContent::hasPlaceTags(catalog_.city(cityId), story.tags))
                    add("placeTag", letter, storyId + " in " + cityId);
        };
        if (letter.storyId && letter.kind == Letter::Kind::daily && letter.arrivals.size() > 0)
            checkTags(*letter.storyId, letter.cityId);
        for (const Letter::ArrivalStory& story : letter.arrivalStories)
            checkTags(story.storyId, story.cityId);

        // Postcards (quiet days) and reunion letters (the user back after days away) are written
        // wherever the pet is: neither may say the pet is home while it is not.
        if ((letter.kind == Letter::Kind::reunion || letter.kind == Letter::Kind::postcard) &&
            day != nullptr && !day->homeAtEnd && (hasWord(en.voice, "home") || hasWord(en.voice, "Home")))
            add("home", letter, "speaks of home while the pet is away: " + en.voice.substr(0, 80));

        if (letter.kind == Letter::Kind::weekly && letter.weeklySummary) {
            const WeeklyMailSummary& week = *letter.weeklySummary;
            const auto first = DayKey::ordinal(week.weekStart, calendar);
            const auto last = DayKey::ordinal(week.weekEnd, calendar);
            if (!first || !last || *last - *first != 6)
                add("weeklySpan", letter, week.weekStart + " to " + week.weekEnd);
            if (previousWeek != nullptr) {
                const auto previousEnd = DayKey::ordinal(previousWeek->weekEnd, calendar);
                if (first && previousEnd && *first > *previousEnd + 1)
                    add("weeklySpan", letter,
                        "the days after " + previousWeek->weekEnd + " are in no letter");
            }
            previousWeek = &week;
        }

        if (letter.kind == Letter::Kind::festival && letter.festivalSettlement) {
            const FestivalSettlement& told = *letter.festivalSettlement;
            const bool within = std::any_of(festivals.begin(), festivals.end(), [&](const auto& occurrence) {
                return occurrence.festivalId == told.festivalId && occurrence.year == told.year &&
                       occurrence.window.contains(letter.date);
            });
            if (!within)
                add("festivalDay", letter, told.festivalId + " " + std::to_string(told.year));
        }

        checkTold(letter, en, zh, journey, day, record, reachedBefore, firstLetterCity, namesLongestFirst,
                  zhNames, add);
        checkLight(letter, day, add);
        checkRoadLight(letter, day, add);
        checkRailway(letter, add);
        checkBelow(letter, day, journey, add);
        checkPlace(letter, en, zh, journey, namesLongestFirst, zhNames, add);
        checkFestivalKept(letter, journey, add);
        checkDayFigures(letter, en, journey, calendar, add);
        checkSerialHome(letter, en, journey, add);
        checkMoments(letter, en, add);
        checkNights(letter, en, add);
        checkOwnClock(letter, journey, calendar, add);
        if (letter.kind == Letter::Kind::daily) {
            if (!firstLetterCity && !letter.arrivals.empty())
                firstLetterCity = letter.cityId;
            reachedBefore.insert(letter.arrivals.begin(), letter.arrivals.end());
        }

        // The pet's own English keeps one person: "I", not its name beside "I".
        const bool fromFriend = letter.friendSettlement || letter.friendGift;
        if (pettedKind(letter.kind) && !fromFriend)
            for (const std::string& paragraph : paragraphs(en.voice)) {
                // The pet naming itself ("It’s me, Mochi", "I am still Mochi") is one person.
                const std::regex self("\\b(me|I am|I’m|I'm)( still)?,? " + petName_ + "\\b");
                const std::string own = std::regex_replace(withoutQuotes(paragraph), self, " ");
                if (hasWord(own, petName_) && firstPerson(own))
                    add("person", letter, paragraph.substr(0, 100));
            }
        // The Chinese keeps one narrator for the whole letter: 我 throughout, or the pet's name, never both
        // (the signature and what others say aside).
        if (pettedKind(letter.kind) && !fromFriend) {
            // The pet naming itself ("是我，Mochi", "我叫Mochi") is one person.
            const std::regex self("(是我，|我是|我叫|我，)" + petName_);
            std::string own;
            for (const std::string& paragraph : paragraphs(zh.voice))
                if (paragraph.rfind("——", 0) != 0)
                    own += std::regex_replace(withoutQuotes(paragraph), self, "我") + "\n";
            const std::size_t named = own.find(petName_);
            if (named != std::string::npos && own.find("我") != std::string::npos)
                add("person", letter, "the pet's name beside 我: …" + own.substr(named, 60));
        }
    }
    checkEchoes(journey, calendar, add);
    return findings;
}

namespace {

// A line with its figures masked, so the same sentence told of another week's numbers is the same line.
std::string withoutFigures(const std::string& line) {
    std::string masked;
    for (const char c : line)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            masked += c;
        else if (masked.empty() || masked.back() != '#')
            masked += '#';
    return masked;
}

// Whether the sky over `place` gives the need at some moment from `from` to `to`, read every ten
// minutes and at `to` itself (the scan's own moment, at which a closing day's usage often lands).
bool givenWithin(Sky::Need need, const Coordinate& place, Instant from, Instant to,
                 std::optional<double> heading = std::nullopt) {
    for (Instant moment = from; moment < to; moment = moment.advanced(600))
        if (Sky::gives(need, place.lat, place.lon, moment, heading))
            return true;
    return Sky::gives(need, place.lat, place.lon, to, heading);
}

}  // namespace

void LetterTruth::checkEchoes(const JourneyState& journey, const Calendar& calendar, const Add& add) {
    // A reader who keeps two months of letters notices a closing, a comparison or a whole short letter
    // told again word for word.
    constexpr std::int64_t withinDays = 60;
    std::map<std::string, std::int64_t> lastSaid;  // what was said → the day it was last said
    const auto said = [&](const Letter& letter, std::int64_t day, const char* rule, const std::string& text) {
        const std::string key = rule + ("\n" + text);
        const auto last = lastSaid.find(key);
        if (last != lastSaid.end() && day - last->second <= withinDays)
            add(rule, letter,
                "again after " + std::to_string(day - last->second) + " days: " + text.substr(0, 80));
        lastSaid[key] = day;
    };
    for (const Letter& letter : journey.letters) {
        if (!letter.texts || !letter.texts->contains("en"))
            continue;
        const std::optional<std::int64_t> day = DayKey::ordinal(letter.date, calendar);
        if (!day)
            continue;
        const std::string& en = letter.texts->at("en");
        if (letter.kind == Letter::Kind::weekly) {
            const std::vector<std::string> body = paragraphs(en);
            if (body.empty())
                continue;
            said(letter, *day, "closingEcho", body.back());
            for (const std::string& paragraph : body)
                if (paragraph.find("the week before") != std::string::npos ||
                    paragraph.find("Last week") != std::string::npos)
                    said(letter, *day, "comparisonEcho", withoutFigures(paragraph));
        } else if (letter.shortNote) {
            said(letter, *day, "shortEcho", en);
        }
    }
}

namespace {

// The number a figure's text gives ("3,292" → 3292); none when the text holds no digit.
std::optional<double> statedNumber(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    if (digits.empty())
        return std::nullopt;
    return std::stod(digits);
}

// The km a text states in its first "N km", none when it states none.
std::optional<double> statedKm(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return std::nullopt;
    return statedNumber(match[1]);
}

// The days whose daily letter told the reader their km: a day without one (a quiet day, or one of a
// postcard only) told none, whatever road it moved.
std::set<std::string> toldDays(const JourneyState& journey) {
    std::set<std::string> days;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::daily)
            days.insert(letter.date);
    return days;
}

// The km of the days from `first` to `last`, both included, as the day records hold them, counting the
// days their letters told.
double recordedKm(const JourneyState& journey, const std::set<std::string>& told, const std::string& first,
                  const std::string& last) {
    double km = 0;
    for (auto day = journey.days.lower_bound(first); day != journey.days.end() && day->first <= last; ++day)
        if (told.contains(day->first))
            km += day->second.distanceKm();
    return km;
}

// What the reader knows as a usual day: the median of `measure` over the last fourteen days with
// usage before `day`, as their letters told them; none before three such days.
template <typename Measure>
std::optional<double> usualDay(const JourneyState& journey, const std::string& day, Measure measure) {
    std::vector<double> figures;
    for (auto it = journey.days.lower_bound(day); it != journey.days.begin() && figures.size() < 14;) {
        --it;
        if (it->second.tokens.value_or(0) > 0)
            figures.push_back(measure(it->second));
    }
    if (figures.size() < 3)
        return std::nullopt;
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

}  // namespace

void LetterTruth::checkDayFigures(const Letter& letter, const LetterText& en, const JourneyState& journey,
                                  const Calendar& calendar, const Add& add) {
    // Format::km rounds to whole km; a figure within half a km of its days agrees with them.
    const auto disagrees = [](double stated, double days) { return std::abs(stated - days) > 0.5 + 1e-6; };
    const auto km = [](double value) {
        return std::to_string(static_cast<std::int64_t>(std::llround(value)));
    };

    if (letter.kind == Letter::Kind::daily) {
        const auto record = journey.days.find(letter.date);
        if (record == journey.days.end())
            return;
        const double dayKm = record->second.distanceKm();
        static const std::regex fuelKm("^Fuel .* · ([0-9,]+) km$");
        bool statesKm = false;
        for (const std::string& line : en.itinerary)
            if (const std::optional<double> stated = statedKm(line, fuelKm)) {
                statesKm = true;
                if (disagrees(*stated, dayKm))
                    add("dayFigures", letter, line + " on a day of " + km(dayKm) + " km");
            }

        // A letter that states km is weighed in km, one that states its fuel alone in fuel.
        const auto fuel = [](const DayRecord& day) { return static_cast<double>(day.tokens.value_or(0)); };
        const double dayFigure = statesKm ? dayKm : fuel(record->second);
        const std::optional<double> usual =
            statesKm ? usualDay(journey, letter.date, [](const DayRecord& day) { return day.distanceKm(); })
                     : usualDay(journey, letter.date, fuel);
        const std::string unit = statesKm ? " km" : " tokens";
        for (const std::string& line : en.itinerary) {
            if (!line.ends_with("a usual day"))
                continue;
            if (!usual || *usual <= 0) {
                add("dayFigures", letter, line + " with no usual day to compare");
                continue;
            }
            const double ratio = dayFigure / *usual;
            std::smatch match;
            static const std::regex times("^([0-9]+) times a usual day$");
            static const std::regex percent("^([0-9]+)% (more|less) than a usual day$");
            bool wrong = false;
            // The letter rounds the day once: to whole per cent, or to whole usual days.
            if (std::regex_match(line, match, times))
                wrong = std::abs(ratio - std::stod(match[1])) > 0.5 + 1e-6;
            else if (std::regex_match(line, match, percent))
                wrong = std::abs((match[2] == "more" ? 1 : -1) * std::stod(match[1]) - (ratio - 1) * 100) >
                        0.5 + 1e-6;
            else if (line == "Far more than a usual day")
                wrong = ratio < 9.495;  // from 850%, a day that rounds to ten usual days
            else if (line == "Only a sliver of a usual day")
                wrong = ratio > 0.055;
            else if (line == "About a usual day")
                wrong = std::abs(ratio - 1) > 0.005;
            if (wrong)
                add("dayFigures", letter,
                    line + " on a day of " + km(dayFigure) + unit + ", a usual day " + km(*usual) + unit);
        }
        return;
    }

    if (letter.kind != Letter::Kind::weekly || !letter.weeklySummary)
        return;
    const WeeklyMailSummary& week = *letter.weeklySummary;
    const std::set<std::string> toldOn = toldDays(journey);
    const double weekKm = recordedKm(journey, toldOn, week.weekStart, week.weekEnd);
    static const std::regex covered("we covered ([0-9,]+) km in all");
    if (const std::optional<double> stated = statedKm(en.voice, covered);
        stated && disagrees(*stated, weekKm))
        add("dayFigures", letter, km(*stated) + " km in a week whose days add up to " + km(weekKm) + " km");

    const std::optional<std::int64_t> start = DayKey::ordinal(week.weekStart, calendar);
    std::smatch match;
    static const std::regex trend("([0-9]+)% (further|less) than the week before");
    if (start && std::regex_search(en.voice, match, trend)) {
        const std::string before = DayKey::string(*start - 7, calendar);
        const std::string lastDay = DayKey::string(*start - 1, calendar);
        const double previousKm = recordedKm(journey, toldOn, before, lastDay);
        const double change = previousKm > 0 ? (weekKm / previousKm - 1) * 100 : 0;
        if (previousKm <= 0 ||
            std::abs((match[2] == "further" ? 1 : -1) * std::stod(match[1]) - change) > 0.5 + 1e-6)
            add("dayFigures", letter,
                match.str() + " on " + km(weekKm) + " km after a week of " + km(previousKm) + " km");
    }

    static const std::regex longest("The longest day was [^,\n]*, when we went ([0-9,]+) km");
    for (auto told = std::sregex_iterator(en.voice.begin(), en.voice.end(), longest);
         told != std::sregex_iterator(); ++told) {
        const double stated = statedNumber((*told)[1]).value_or(0);
        const bool named = week.highlight && week.highlight->kind == "longest";
        const auto day = named ? journey.days.find(week.highlight->date) : journey.days.end();
        double most = 0;
        for (auto it = journey.days.lower_bound(week.weekStart);
             it != journey.days.end() && it->first <= week.weekEnd; ++it)
            if (toldOn.contains(it->first))
                most = std::max(most, it->second.distanceKm());
        if (day == journey.days.end() || disagrees(stated, day->second.distanceKm()) ||
            day->second.distanceKm() < most || stated < 1)
            add("dayFigures", letter,
                "a longest day of " + km(stated) + " km in a week whose longest went " + km(most) + " km");
    }
}

void LetterTruth::checkSerialHome(const Letter& letter, const LetterText& en, const JourneyState& journey,
                                  const Add& add) const {
    if (letter.kind != Letter::Kind::serial)
        return;
    // What a serial's words ask of the reader's town: a harbour on its own shore, a desert or mountains
    // within a day or two's road of it.
    struct Need {
        const char* words;
        std::vector<std::string> tags;
        double withinKm;
    };
    static const std::vector<Need> needs{
        {"\\b(harbour|pier|lighthouse|fishing boat|along the coast)\\b", {"coast", "island"}, 0},
        {"\\b(desert|camels?|caravan|oasis)\\b", {"desert"}, 500},
        {"\\b(mountains?|the pass)\\b", {"mountain"}, 500},
    };
    const City home = catalog_.city(journey.homeCityId);
    const auto tagged = [](const City& city, const std::vector<std::string>& tags) {
        return std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) {
            return std::find(city.tags.begin(), city.tags.end(), tag) != city.tags.end();
        });
    };
    for (const Need& need : needs) {
        std::smatch match;
        const std::regex words(need.words, std::regex::icase);
        if (!std::regex_search(en.voice, match, words))
            continue;
        const bool near = tagged(home, need.tags) ||
                          std::any_of(catalog_.all().begin(), catalog_.all().end(), [&](const City& city) {
                              return tagged(city, need.tags) &&
                                     home.coordinate().distanceKm(city.coordinate()) <= need.withinKm;
                          });
        if (!near)
            add("serialHome", letter,
                "\"" + match.str() + "\" told to a home with no " + need.tags.front() + " within " +
                    std::to_string(static_cast<int>(need.withinKm)) + " km");
    }
    static const std::regex train("\\b(night train|mail car|platform|railway line)\\b", std::regex::icase);
    if (std::smatch match; std::regex_search(en.voice, match, train) && !Railways::runsAt(home))
        add("serialHome", letter, "\"" + match.str() + "\" told to a home no railway reaches");
}

void LetterTruth::checkLight(const Letter& letter, const Day* day, const Add& add) const {
    const auto elevation = [](const Coordinate& place, Instant at) {
        return std::to_string(static_cast<int>(std::lround(Sky::sun(place.lat, place.lon, at).elevation)));
    };
    // A story told of an arrival: the sky over the city when the scans saw the pet reach it.
    for (const Letter::ArrivalStory& told : letter.arrivalStories) {
        const auto need = storyLights_.find(told.storyId);
        if (need == storyLights_.end())
            continue;
        std::optional<Instant> reached;
        if (day != nullptr)
            for (const Day::Scan& scan : day->scans)
                if (scan.arrival && scan.cityId == told.cityId)
                    reached = scan.at;
        const std::string what = told.storyId + " needs " + std::string(Sky::needName(need->second));
        const Coordinate place = catalog_.city(told.cityId).coordinate();
        if (!reached)
            add("light", letter, what + " in " + told.cityId + ", an arrival no scan saw");
        else if (!Sky::gives(need->second, place.lat, place.lon, *reached))
            add("light", letter,
                what + " in " + told.cityId + ", the sun at " + elevation(place, *reached) + "° on arrival");
    }
    // A ride's line: the sky where and when the scan that boarded the ride read it.
    if (day == nullptr)
        return;
    forEachRideLine(letter, catalog_.vehicles(), [&](const RideVehicle& vehicle, std::size_t at) {
        if (at >= vehicle.letterLineLight.size() || !vehicle.letterLineLight[at])
            return;
        const Sky::Need need = *vehicle.letterLineLight[at];
        const auto boarded =
            std::find_if(day->rideLines.rbegin(), day->rideLines.rend(),
                         [&](const Day::RideLine& ride) { return ride.vehicleId == vehicle.id; });
        if (boarded == day->rideLines.rend())
            return;
        // Any moment between the two scans could be the boarding's: a line is wrong only when none
        // of them, read every ten minutes, has its sky.
        const bool given = givenWithin(need, boarded->place, boarded->from, boarded->to, boarded->heading);
        if (!given)
            add("light", letter,
                vehicle.id + " line " + std::to_string(at) + " needs " + std::string(Sky::needName(need)) +
                    ", the sun at " + elevation(boarded->place, boarded->to) + "° at the scan");
    });
}

void LetterTruth::checkRoadLight(const Letter& letter, const Day* day, const Add& add) const {
    // As for a ride's line: wrong only when no moment of any move, read every ten minutes at either end
    // of it, has the sky the line needs.
    const auto check = [&](Sky::Need need, const std::string& en) {
        bool given = false;
        for (const Day::Move& move : day == nullptr ? std::vector<Day::Move>{} : day->moves)
            given = given || givenWithin(need, move.start, move.from, move.to) ||
                    givenWithin(need, move.end, move.from, move.to);
        if (!given)
            add("light", letter,
                "road line \"" + en.substr(0, 40) + "\" needs " + std::string(Sky::needName(need)) +
                    (day == nullptr || day->moves.empty() ? ", on a day no scan saw the pet move"
                                                          : ", under no sky of the day's moves"));
    };
    if (letter.transitNotes) {
        const TransitLetterNotes& notes = *letter.transitNotes;
        for (const LocalizedText* told : {&notes.scenery, &notes.incident, &notes.station})
            for (const auto& [texts, need] : roadLights_)
                if (texts == *told)
                    check(need, texts.at("en"));
    }
    // A road story, and a companion's chapter by the light its line gives that chapter.
    if (letter.arrivals.empty() && letter.storyId)
        if (const auto need = storyLights_.find(*letter.storyId); need != storyLights_.end())
            check(need->second, *letter.storyId);
    if (letter.companion && letter.companion->chapter)
        if (const auto lights = chapterLights_.find(letter.companion->lineId); lights != chapterLights_.end())
            if (const auto at = static_cast<std::size_t>(*letter.companion->chapter);
                at < lights->second.size() && lights->second[at])
                check(*lights->second[at], letter.companion->lineId + " chapter " + std::to_string(at));
    // The day's road clue, which a short letter tells as its observation.
    if (!letter.texts)
        return;
    if (const auto body = letter.texts->find("en"); body != letter.texts->end())
        for (const auto& [en, need] : clueLights_)
            if (body->second.find(en) != std::string::npos)
                check(need, en);
}

void LetterTruth::checkBelow(const Letter& letter, const Day* day, const JourneyState& journey,
                             const Add& add) const {
    const LandModel& land = catalog_.land();
    const auto verdicts = [&](const std::vector<std::pair<Coordinate, Coordinate>>& routes) {
        std::string names;
        for (const auto& [from, to] : routes)
            if (const std::optional<LandModel::Below> below = land.below(from, to))
                names += std::string(names.empty() ? "" : ", ") + std::string(enumText(*below));
        return names.empty() ? std::string("none") : names;
    };
    const auto givenBy = [&](RouteBelow::Need need,
                             const std::vector<std::pair<Coordinate, Coordinate>>& routes) {
        return std::any_of(routes.begin(), routes.end(), [&](const auto& route) {
            return RouteBelow::gives(need, land.below(route.first, route.second));
        });
    };
    if (letter.transitNotes && letter.transitTargetId) {
        std::vector<std::pair<Coordinate, Coordinate>> routes;
        if (day != nullptr)
            routes = day->routes;
        // The way home of a letter told on its homecoming.
        if (*letter.transitTargetId == journey.homeCityId)
            routes.emplace_back(catalog_.city(letter.cityId).coordinate(), journey.homeCoordinate);
        const TransitLetterNotes& notes = *letter.transitNotes;
        for (const LocalizedText* told : {&notes.scenery, &notes.incident, &notes.station})
            for (const auto& [texts, need] : belowLines_)
                if (texts == *told && !givenBy(need, routes))
                    add("below", letter,
                        "road line \"" + texts.at("en").substr(0, 40) + "\" tells " +
                            std::string(enumText(need)) + " below, the day's routes " + verdicts(routes));
    }
    if (day == nullptr)
        return;
    forEachRideLine(letter, catalog_.vehicles(), [&](const RideVehicle& vehicle, std::size_t at) {
        if (at >= vehicle.letterLineBelow.size() || !vehicle.letterLineBelow[at])
            return;
        const RouteBelow::Need need = *vehicle.letterLineBelow[at];
        const auto boarded =
            std::find_if(day->rideLines.rbegin(), day->rideLines.rend(),
                         [&](const Day::RideLine& ride) { return ride.vehicleId == vehicle.id; });
        if (boarded != day->rideLines.rend() && !givenBy(need, {boarded->route}))
            add("below", letter,
                vehicle.id + " line " + std::to_string(at) + " tells " + std::string(enumText(need)) +
                    " below, its route " + verdicts({boarded->route}));
    });
}

void LetterTruth::checkRailway(const Letter& letter, const Add& add) const {
    // A story of stations and trains: at the city it was told of on arrival; on the road, over land
    // between a city left and a city aimed for that trains both serve.
    for (const Letter::ArrivalStory& told : letter.arrivalStories)
        if (railwayStories_.contains(told.storyId) && !Railways::runsAt(catalog_.city(told.cityId)))
            add("railway", letter, told.storyId + " told in " + told.cityId + ", where no railway runs");
    if (letter.arrivals.empty() && letter.transitTargetId && letter.storyId &&
        railwayStories_.contains(*letter.storyId)) {
        const City left = catalog_.city(letter.cityId);
        const City target = catalog_.city(*letter.transitTargetId);
        if (letter.terrain != TransitTerrain::land)
            add("railway", letter, *letter.storyId + " told on a leg that is not over land");
        else if (!Railways::runsAt(left) || !Railways::runsAt(target))
            add("railway", letter,
                *letter.storyId + " told between " + left.id + " and " + target.id +
                    ", which no railway joins");
    }
    if (!letter.transitNotes || !letter.transitTargetId)
        return;
    const City target = catalog_.city(*letter.transitTargetId);
    if (Railways::runsAt(target))
        return;
    const TransitLetterNotes& notes = *letter.transitNotes;
    for (const LocalizedText* told : {&notes.scenery, &notes.incident, &notes.station})
        if (std::find(railwayLines_.begin(), railwayLines_.end(), *told) != railwayLines_.end())
            add("railway", letter,
                "\"" + told->at("en").substr(0, 40) + "\" on the way to " + target.id +
                    ", where no railway runs");
}

}  // namespace roam::test

namespace roam::test {

void LetterTruth::checkPlace(const Letter& letter, const LetterText& en, const LetterText& zh,
                             const JourneyState& journey, const NamesLongestFirst& names,
                             const NamesLongestFirst& zhNames, const Add& add) const {
    if (letter.cityId.empty() || letter.kind == Letter::Kind::serial)
        return;
    // A road letter's waves are those of the leg, and a day a boat carried the pet has seen the sea.
    const bool byWater = letter.transitTargetId || boatCarried(journey, letter.date);
    const City home = catalog_.city(journey.homeCityId);
    const City city = catalog_.city(letter.cityId);
    const auto coastal = [](const City& place) {
        return std::any_of(place.tags.begin(), place.tags.end(),
                           [](const std::string& tag) { return tag == "coast" || tag == "island"; });
    };
    std::smatch match;
    static const std::regex sea(
        "\\b([Dd]ocks?|[Hh]arbou?rs?|[Ss]ea walls?|[Ss]eafront|[Qq]uays?|[Tt]he waves)\\b");
    static const std::regex smallDot("\\bonly a small dot\\b");
    // The same words in Chinese: 码头 for the docks and quays, the harbour, the sea wall, the seafront, the
    // waves; the map's small dot, not the small snacks (小点心).
    static const std::regex zhSea("(码头|港口|港湾|海港|海堤|防波堤|海滨|海浪)");
    static const std::regex zhSmallDot("只是一个小点(?!心)");
    // A place told of only in a simile ("like a harbour", 像港口一样) is not there.
    static const std::regex likeEn("like");
    static const std::regex likeZh("(像|仿佛|如同|似的)");
    // A slip the English and the Chinese both make is one finding.
    std::set<std::pair<std::string, std::string>> found;
    const auto addOnce = [&](const char* rule, const City& place, std::string detail) {
        if (found.insert({rule, place.id}).second)
            add(rule, letter, std::move(detail));
    };
    for (const bool chinese : {false, true}) {
        const std::string& voice = chinese ? zh.voice : en.voice;
        const std::string language = chinese ? "zh-Hans" : "en";
        // Each sentence on its own: the cities it names are the places its words are about. A sentence
        // ends at its mark; a quotation closed right after it opens the next one.
        std::vector<std::string> sentences;
        {
            static const std::vector<std::string> enEnds{".", "!", "?"};
            static const std::vector<std::string> zhEnds{"。", "！", "？"};
            std::size_t from = 0;
            while (from < voice.size()) {
                std::size_t end = std::string::npos;
                std::size_t size = 0;
                for (const std::string& mark : chinese ? zhEnds : enEnds)
                    if (const std::size_t at = voice.find(mark, from); at < end) {
                        end = at;
                        size = mark.size();
                    }
                const std::size_t next = end == std::string::npos ? voice.size() : end + size;
                sentences.push_back(voice.substr(from, next - from));
                from = next;
            }
        }
        for (const std::string& sentence : sentences) {
            std::string told = sentence;
            std::vector<City> held;
            readCities(told, chinese ? zhNames : names, chinese,
                       [&](const std::string&, const std::vector<std::string>& ids) {
                           // Of the cities of one name, the one the letter is from or reached; a name the
                           // letter's cities do not explain stands for the one of them the words fit (a
                           // coastal Newcastle).
                           const auto ofLetter = [&](const std::string& id) {
                               return id == letter.cityId ||
                                      std::find(letter.arrivals.begin(), letter.arrivals.end(), id) !=
                                          letter.arrivals.end();
                           };
                           const auto own = std::find_if(ids.begin(), ids.end(), ofLetter);
                           const auto fitting = std::find_if(
                               ids.begin(), ids.end(),
                               [&](const std::string& id) { return coastal(catalog_.city(id)); });
                           held.push_back(catalog_.city(own != ids.end()       ? *own
                                                        : fitting != ids.end() ? *fitting
                                                                               : ids.front()));
                       });
            // A city's own story knows its river port or its dry dock.
            const auto ownStory = [&](const City& place) {
                std::string line = sentence;
                // The sentence may begin with the close of a quotation the sentence before ended in.
                for (bool trimmed = true; trimmed;) {
                    trimmed = false;
                    for (const std::string_view lead : {" ", "\n", "\u201D", "\u2019", "\"", "\u300D"})
                        if (line.starts_with(lead)) {
                            line.erase(0, lead.size());
                            trimmed = true;
                        }
                }
                const auto name = place.names.find(language);
                for (const Story& story : catalog_.stories().forCity(place.id))
                    if (const auto text = story.text.find(language); text != story.text.end()) {
                        const std::string rendered = StorySlots::render(
                            text->second,
                            {{"city", name == place.names.end() ? englishName(place) : name->second}});
                        if (!line.empty() && rendered.find(line) != std::string::npos)
                            return true;
                    }
                return false;
            };
            if (!byWater && matches(told, match, chinese ? zhSea : sea) &&
                !std::regex_search(told, chinese ? likeZh : likeEn))
                for (const City& place : held)
                    if (!coastal(place) && !ownStory(place))
                        addOnce("inland", place,
                                match[1].str() + " of " + place.id + ", inland: " + sentence);
            // A sentence that names no city is of the letter's own; in Chinese only when it holds no
            // city's name at all, since a name between unclear edges goes unread.
            const auto namesNone = [&] {
                return !chinese || std::none_of(zhNames.begin(), zhNames.end(), [&](const auto& name) {
                    return !name.second->empty() && sentence.find(*name.first) != std::string::npos;
                });
            };
            // A country whose Chinese name is its capital's (突尼斯, Tunisia and Tunis) is the country on
            // "the map of" it (在突尼斯的地图上), not the city.
            const auto countryOfTheMap = [&](const City& place) {
                const auto name = place.names.find("zh-Hans");
                if (!chinese || name == place.names.end() ||
                    sentence.find(name->second + "的地图") == std::string::npos)
                    return false;
                return std::any_of(
                    catalog_.countries().begin(), catalog_.countries().end(), [&](const auto& country) {
                        const auto zhName = country.second.find("zh-Hans");
                        return zhName != country.second.end() && zhName->second == name->second;
                    });
            };
            if (matches(told, match, chinese ? zhSmallDot : smallDot) && (!held.empty() || namesNone()))
                for (const City& place : held.empty() ? std::vector<City>{city} : held)
                    if (place.tier < 4 && !countryOfTheMap(place))
                        addOnce("size", place,
                                "a small dot for " + place.id + " of tier " + std::to_string(place.tier) +
                                    ": " + sentence);
        }
    }
    // Lines written for abroad, told inside the home's country.
    static const std::regex comesFrom("comes from [^,.]+, in ");
    static const std::regex couldNotFollow("(couldn’t|could not|couldn't) follow much");
    const bool atHome =
        city.countryCode == home.countryCode &&
        (!letter.transitTargetId || catalog_.city(*letter.transitTargetId).countryCode == home.countryCode);
    if (atHome && (matches(en.voice, match, comesFrom) || matches(en.voice, match, couldNotFollow)))
        add("ownCountry", letter,
            "in " + home.countryCode + ", the home's country: " + around(en.voice, match));
}

void LetterTruth::checkFestivalKept(const Letter& letter, const JourneyState& journey, const Add& add) const {
    // A letter from the open road claims no city; one from home is the home's own festival.
    if (letter.kind != Letter::Kind::festival || !letter.festivalSettlement || letter.transitTargetId ||
        letter.cityId == journey.homeCityId)
        return;
    const FestivalContent::Festival* festival =
        catalog_.festivals().find(letter.festivalSettlement->festivalId);
    if (festival == nullptr || festival->scope == FestivalContent::Festival::Scope::global)
        return;
    const City city = catalog_.city(letter.cityId);
    if (!festival->celebrates(city))
        add("festivalKept", letter, festival->id + " told from " + city.id + " in " + city.countryCode);
}

void LetterTruth::checkTold(const Letter& letter, const LetterText& en, const LetterText& zh,
                            const JourneyState& journey, const Day* day, const DayRecord* record,
                            const std::set<std::string>& reachedBefore,
                            const std::optional<std::string>& firstLetterCity, const NamesLongestFirst& names,
                            const NamesLongestFirst& zhNames, const Add& add) const {
    using K = Letter::Kind;
    const City home = catalog_.city(journey.homeCityId);
    const City city = catalog_.city(letter.cityId);
    std::smatch match;

    // The cities a paragraph is about: those it names among the day's cities, else the letter's own.
    const auto citiesOf = [&](const std::string& paragraph) {
        std::vector<std::string> found;
        // An arrival story is about the city it was told for, named in it or not.
        for (const Letter::ArrivalStory& story : letter.arrivalStories)
            if (const auto text = story.texts.find("en"); text != story.texts.end()) {
                const std::string told = withoutQuotes(text->second).substr(0, 60);
                if (!told.empty() && paragraph.find(told) != std::string::npos)
                    return std::vector<std::string>{story.cityId};
            }
        for (const auto& [name, ids] : names) {
            if (name->size() < 4 || !hasWord(paragraph, *name))
                continue;
            for (const std::string& id : *ids)
                if (id == letter.cityId ||
                    std::find(letter.arrivals.begin(), letter.arrivals.end(), id) != letter.arrivals.end())
                    found.push_back(id);
        }
        if (found.empty())
            found.push_back(letter.cityId);
        return found;
    };
    // A scan sees the pet where it stands; an arrival starts a stay, which lasts until the next scan
    // or a stay's length, whichever is sooner (the night between two scans is spent in the city).
    const auto wasIn = [&](const std::string& cityId, double from, double to) {
        if (day == nullptr)
            return true;
        std::vector<Day::Scan> scans = day->scans;
        std::stable_sort(scans.begin(), scans.end(),
                         [](const Day::Scan& a, const Day::Scan& b) { return a.hour < b.hour; });
        for (std::size_t at = 0; at < scans.size(); ++at) {
            if (scans[at].cityId != cityId)
                continue;
            double until = scans[at].hour;
            if (scans[at].arrival) {
                until = std::min(24.0, scans[at].hour + stayLength / 3600);
                for (std::size_t next = at + 1; next < scans.size(); ++next)
                    if (scans[next].cityId != cityId) {
                        until = std::min(until, scans[next].hour);
                        break;
                    }
            }
            if (scans[at].hour < to && until >= from)
                return true;
        }
        return false;
    };
    // Hours the pet spent in the city between `from` and `to`: from an arrival for a stay's length or
    // until a scan saw it elsewhere, and from one scan in the city to the next that still found it there.
    const auto hoursIn = [&](const std::string& cityId, double from, double to) {
        if (day == nullptr)
            return to - from;
        std::vector<Day::Scan> scans = day->scans;
        std::stable_sort(scans.begin(), scans.end(),
                         [](const Day::Scan& a, const Day::Scan& b) { return a.hour < b.hour; });
        double hours = 0;
        double coveredTo = 0;
        for (std::size_t at = 0; at < scans.size(); ++at) {
            if (scans[at].cityId != cityId)
                continue;
            double until = scans[at].hour;
            if (scans[at].arrival)
                until = std::min(24.0, scans[at].hour + stayLength / 3600);
            for (std::size_t next = at + 1; next < scans.size(); ++next) {
                if (scans[next].cityId != cityId) {
                    until = std::min(until, scans[next].hour);
                    break;
                }
                until = std::max(until, scans[next].hour);
            }
            const double start = std::max({scans[at].hour, from, coveredTo});
            const double end = std::min(until, to);
            if (end > start)
                hours += end - start;
            coveredTo = std::max(coveredTo, until);
        }
        return hours;
    };
    const bool awayAllDay =
        day != nullptr && !day->homeAtEnd &&
        std::none_of(day->homeAt.begin(), day->homeAt.end(), [](bool home) { return home; });

    const std::vector<std::string> enParagraphs = paragraphs(withoutQuotes(en.voice));

    // The hour: a morning or an evening is told of a city the pet stood in at that hour.
    static const std::regex morning(
        "\\b([Mm]orning market|[Bb]reakfast|got up early|[Tt]his morning|[Ii]n the morning|all morning|"
        "[Aa]t dawn|[Ee]arly morning|[Mm]orning light|[Mm]orning mist)\\b");
    static const std::regex evening(
        "\\b([Ii]n the evening|[Tt]his evening|[Tt]onight|[Ee]vening|[Aa]t dusk|[Ss]unset|[Nn]ight "
        "market)\\b");
    static const std::regex dawnToDark("dawn (to|till|until) (dark|dusk)");
    static const std::regex wholeAfternoon("\\b((a|the) whole afternoon|all afternoon|an afternoon of)\\b");
    static const std::regex afternoon(
        "\\b([Tt]his afternoon|[Ii]n the afternoon|[Aa]fternoon (tea|sun|light|nap)|[Aa]t lunch(time)?|"
        "[Ll]unchtime)\\b");
    // Places that keep daytime hours, told as visited: an arrival late at night finds them shut. A
    // sentence of the pet's own doing tells the visit ("In the library I copied out a line"); one that
    // only describes the place ("its old buildings are a museum now") tells no hour.
    static const std::regex openPlace(
        "\\b([Tt]ea ?house|[Pp]hoto studio|[Mm]useum|[Gg]allery|[Bb]ookshop|[Pp]ost office|"
        "[Ll]ibrary|[Bb]arber|[Tt]ailor|[Ww]orkshop|[Ss]tationer’s|[Ff]lorist)\\b(?! (was|were) "
        "(closed|shut))");
    const auto visitedPlace = [&](const std::string& paragraph) -> std::optional<std::string> {
        for (std::size_t from = 0; from < paragraph.size();) {
            // The stops of a name ("in Washington, D.C. and dropped", "in St. Charles and") end no
            // sentence: one ends at the paragraph's end or before a space and a word that is not
            // lower-case, and never after a short title of a name.
            const auto endsSentence = [&](std::size_t at) {
                static const std::string titles[] = {"St", "Mt", "Ft", "Mr", "Mrs", "Ms", "Dr"};
                for (const std::string& title : titles) {
                    const std::size_t start = at - title.size();
                    if (at >= title.size() && paragraph.compare(start, title.size(), title) == 0 &&
                        (start == 0 || !std::isalpha(static_cast<unsigned char>(paragraph[start - 1]))))
                        return false;
                }
                return at + 1 >= paragraph.size() ||
                       (paragraph[at + 1] == ' ' &&
                        (at + 2 >= paragraph.size() || !std::islower(static_cast<unsigned char>(paragraph[at + 2]))));
            };
            std::size_t end = paragraph.find_first_of(".!?", from);
            while (end != std::string::npos && !endsSentence(end))
                end = paragraph.find_first_of(".!?", end + 1);
            end = end == std::string::npos ? paragraph.size() : end + 1;
            const std::string sentence = paragraph.substr(from, end - from);
            std::smatch found;
            // Finding one shut, or passing outside it, keeps no hours.
            const bool shut =
                hasWord(sentence, "closed") || hasWord(sentence, "shut") || hasWord(sentence, "outside");
            if (std::regex_search(sentence, found, openPlace) && !shut &&
                (hasWord(sentence, "I") || hasWord(sentence, "we") || hasWord(sentence, "We")))
                return sentence;
            from = end;
        }
        return std::nullopt;
    };
    if (letter.kind == K::daily && !letter.arrivals.empty()) {
        for (const std::string& paragraph : enParagraphs) {
            if (paragraph.find("—") == 0 || paragraph.find("Tomorrow") != std::string::npos ||
                paragraph.find("tomorrow") != std::string::npos)
                continue;
            for (const std::string& cityId : citiesOf(paragraph)) {
                if (matches(paragraph, match, morning) && !wasIn(cityId, 4, 11.5))
                    add("hour", letter,
                        "a morning in " + cityId + " the pet was not in then: " + around(paragraph, match));
                else if (matches(paragraph, match, evening) && !wasIn(cityId, 17, 24))
                    add("hour", letter,
                        "an evening in " + cityId + " the pet was not in then: " + around(paragraph, match));
                else if (matches(paragraph, match, wholeAfternoon) && hoursIn(cityId, 12, 18) < 3)
                    add("hour", letter,
                        "a whole afternoon in " + cityId +
                            " the pet did not spend there: " + around(paragraph, match));
                else if (matches(paragraph, match, afternoon) && !wasIn(cityId, 12, 18))
                    add("hour", letter,
                        "an afternoon in " + cityId +
                            " the pet was not in then: " + around(paragraph, match));
                else if (const std::optional<std::string> visit = visitedPlace(paragraph);
                         visit && !wasIn(cityId, 8, 20))
                    add("hour", letter,
                        "a place open by day, in " + cityId + " the pet saw only at night: " + *visit);
            }
        }
    }
    if (matches(en.voice, match, dawnToDark) && letter.distanceKm() < 200)
        add("hour", letter,
            "dawn to dark on a day of " + std::to_string(static_cast<int>(letter.distanceKm())) +
                " km: " + around(en.voice, match));

    // The first time: a first is told of a city reached for the first time.
    static const std::regex first(
        "\\b([Mm]y (very )?first (?!letter|thing|stop)[a-z]+|[Ff]or the first time|[Ff]irst time)\\b");
    if (letter.kind == K::daily && !letter.arrivals.empty())
        for (const std::string& paragraph : enParagraphs)
            if (matches(paragraph, match, first))
                for (const std::string& cityId : citiesOf(paragraph))
                    if (reachedBefore.contains(cityId))
                        add("first", letter,
                            "a first in " + cityId + ", reached before: " + around(paragraph, match));

    // Abroad: other tongues, coins and clocks belong to another country.
    static const std::regex foreign(
        "(other languages|foreign(?! (ships|trade|merchants|traders|settlement|concession))|[Cc]oins? "
        "(of|from) here|local coins|[Cc]urrency|could not understand(?! (how|why|what))|"
        "couldn’t understand(?! (how|why|what))|did not understand a word|didn’t understand a word|could not "
        "read a word|"
        "first handful of coins|new language|language I|[Pp]hrasebook)");
    static const std::regex otherClock("runs on [A-Z][A-Za-z’' -]* time");
    // A road that leads abroad may speak of the tongue ahead.
    const bool roadAbroad =
        letter.transitTargetId && catalog_.city(*letter.transitTargetId).countryCode != home.countryCode;
    if ((letter.kind == K::daily || letter.kind == K::postcard) && !roadAbroad)
        for (const std::string& paragraph : enParagraphs)
            for (const std::string& cityId : citiesOf(paragraph)) {
                const City at = catalog_.city(cityId);
                if (at.countryCode != home.countryCode)
                    continue;
                // A city's own dialect is foreign to a visitor from elsewhere in the country.
                if (matches(paragraph, match, foreign) && paragraph.find("dialect") == std::string::npos)
                    add("abroad", letter,
                        "abroad in " + cityId + " in the home country: " + around(paragraph, match));
                else if (matches(paragraph, match, otherClock) && !manyZones(at.countryCode))
                    add("abroad", letter,
                        "another clock in " + cityId +
                            ", a country of one zone: " + around(paragraph, match));
            }

    // The land outside the window: the day's route has the land a ride or a stamp tells of.
    std::vector<std::string> route{letter.cityId};
    if (letter.transitTargetId)
        route.push_back(*letter.transitTargetId);
    route.insert(route.end(), letter.arrivals.begin(), letter.arrivals.end());
    if (day != nullptr)
        route.insert(route.end(), day->cities.begin(), day->cities.end());
    const auto routeHas = [&](const auto& keep) {
        return std::any_of(route.begin(), route.end(),
                           [&](const std::string& id) { return !id.empty() && keep(catalog_.city(id)); });
    };
    const std::optional<std::int64_t> month =
        letter.date.size() >= 7 ? std::optional<std::int64_t>(std::stoi(letter.date.substr(5, 2)))
                                : std::nullopt;
    static const std::regex desert("\\b([Dd]unes?|[Cc]amels?|[Dd]esert|[Cc]aravan)\\b");
    // The snow events of an Olympic Games are a record of the place, not the weather outside.
    static const std::regex snow("\\b([Ss]now(?! globe| events)|[Ss]nowy)\\b");
    static const std::regex lowlandWarmth(
        "\\b([Cc]icadas?|[Ff]ireflies|[Ff]irefly|[Pp]alms?(?! of| Sunday)|[Pp]alm trees?|far too hot)\\b");
    // A serial's chapters follow a mail route of the post office's wall map, not the pet's own road.
    std::vector<std::string> landLines = en.itinerary;
    if (letter.kind != K::serial)
        for (const std::string& paragraph : enParagraphs)
            landLines.push_back(paragraph);
    for (std::string line : landLines) {
        // A mail route's title is a name ("The Desert Post" of a memory), not the road's landscape.
        for (const MailRouteContent::Route& route : catalog_.mailRoutes().routes)
            if (const auto title = route.title.find("en");
                title != route.title.end() && !title->second.empty())
                for (std::size_t at = line.find(title->second); at != std::string::npos;
                     at = line.find(title->second, at))
                    line.replace(at, title->second.size(), std::string(title->second.size(), ' '));
        // The camel trains one imagines setting out of an old gate are the place's past, not the road.
        if (matches(line, match, desert) &&
            line.substr(0, static_cast<std::size_t>(match.position(0))).find("imagined") ==
                std::string::npos &&
            !routeHas([](const City& at) {
                return std::find(at.tags.begin(), at.tags.end(), "desert") != at.tags.end();
            }))
            add("landscape", letter, "a desert on a route without one: " + around(line, match));
        // Clouds "like fresh snow" are a likeness and a snowy peak one "might see" a hope, not weather.
        const std::string before = matches(line, match, snow)
                                       ? line.substr(0, static_cast<std::size_t>(match.position(0)))
                                       : std::string();
        if (matches(line, match, snow) && month && before.find("like") == std::string::npos &&
            before.find("might") == std::string::npos && !routeHas([&](const City& at) {
                const bool mountain = std::find(at.tags.begin(), at.tags.end(), "mountain") != at.tags.end();
                const bool winter =
                    at.lat >= 0 ? (*month == 12 || *month <= 3) : (*month >= 6 && *month <= 9);
                return mountain || (winter && std::abs(at.lat) >= 39.5);
            }))
            add("landscape", letter, "snow on a route without it: " + around(line, match));
        // The warm life of the lowlands stays below a road that runs high all the way. A city's own
        // story is a sourced fact of the place (Bahir Dar's palm avenues), whatever its band.
        if (letter.transitTargetId && matches(line, match, lowlandWarmth) && !routeHas([](const City& at) {
                return std::find(at.tags.begin(), at.tags.end(), "highland") == at.tags.end();
            }))
            add("climate", letter, "lowland warmth on a route that stays high: " + around(line, match));
    }

    // The climate: no frost, snow, willows or wheat within 15° of the equator, and a season named for a
    // city is the one its hemisphere has that month (the tropics keep none of the four).
    static const std::regex cold(
        "\\b([Ff]rost(?:y|ed)?|[Ss]now(?:y|flakes?|fall|drifts?)?(?! globe| events)|[Ss]leet|[Ii]cicles?|"
        "[Ww]illows?|[Ww]heat(?:fields?)?|[Ff]rozen|[Ii]ce on)\\b");
    static const std::regex seasonNamed(
        "\\b(?:[Ii]t is|[Ii]t’s|[Ii]t was|[Tt]his|[Ii]n the middle of) "
        "(winter|summer|spring|autumn)\\b|"
        "\\b(Winter|Summer|Spring|Autumn) in [A-Z]");
    static const char* const seasonsByIndex[] = {"winter", "spring", "summer", "autumn"};
    if ((letter.kind == K::daily || letter.kind == K::postcard || letter.kind == K::festival) && month)
        for (const std::string& paragraph : enParagraphs)
            for (const std::string& cityId : citiesOf(paragraph)) {
                const City at = catalog_.city(cityId);
                // A high city of the tropics has its frosts and keeps its hemisphere's dry winter (Cusco,
                // Quito); a road letter's land is the whole leg's, which may run out of the tropics.
                const auto within = [&](const City& place, double band) {
                    return std::abs(place.lat) < band &&
                           std::find(place.tags.begin(), place.tags.end(), "mountain") == place.tags.end();
                };
                const auto throughout = [&](double band) {
                    return within(at, band) &&
                           (!letter.transitTargetId || within(catalog_.city(*letter.transitTargetId), band));
                };
                // A likeness ("like fresh snow") or a hope ("we might see a snowy mountain") is no weather.
                const auto before = [&] {
                    return paragraph.substr(0, static_cast<std::size_t>(match.position(0)));
                };
                if (throughout(15) && matches(paragraph, match, cold) &&
                    before().find("like") == std::string::npos && before().find("might") == std::string::npos)
                    add("climate", letter,
                        match[1].str() + " within 15° of the equator, in " + cityId + ": " +
                            around(paragraph, match));
                if (matches(paragraph, match, seasonNamed)) {
                    std::string named = match[1].matched ? match[1].str() : match[2].str();
                    named[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(named[0])));
                    const std::size_t index =
                        static_cast<std::size_t>(((*month % 12) / 3 + (at.lat < 0 ? 2 : 0)) % 4);
                    if (throughout(23.5) ? named != "summer" : named != seasonsByIndex[index])
                        add("climate", letter,
                            named + " in " + cityId + " in month " + std::to_string(*month) + ": " +
                                around(paragraph, match));
                }
            }

    // The coast: gulls, a harbour, a beach or the tide are told only of a city on the sea or on an island
    // (a road letter's land is the leg's: one end on the coast will do), and what a friend says of the
    // place counts as much as the pet's own words. A city's own story knows its river port, a day that
    // crossed water has seen the sea, and a city's name ("Coffs Harbour") is no harbour.
    static const std::regex seaside(
        "\\b([Gg]ulls?|[Ss]eagulls?|[Hh]arbou?r|[Ss]ea wall|[Ss]eafront|[Bb]each|[Tt]he tide|[Ss]easide|"
        "[Ff]ishing boats?|[Qq]uay|[Pp]ier)\\b");
    const auto coastal = [&](const City& place) {
        return std::any_of(place.tags.begin(), place.tags.end(),
                           [](const std::string& tag) { return tag == "coast" || tag == "island"; });
    };
    // A boat that carried the pet that day, or a leg of the day over water, has seen the sea: a boat
    // rides no walk that keeps to the land. So has a letter of a stretch at sea, a companion met at sea
    // (the seagull leaves as the coast comes near, wherever the road then goes inland), and a ride or a
    // road whose way the land mask puts over the sea: it is the day that saw the sea, not its last city.
    const bool boatedOver = boatCarried(journey, letter.date);
    const auto overSea = [&](const std::pair<Coordinate, Coordinate>& route) {
        return RouteBelow::gives(RouteBelow::Need::sea, catalog_.land().below(route.first, route.second));
    };
    const bool atSea =
        letter.terrain == TransitTerrain::sea ||
        (record != nullptr && record->terrain == TransitTerrain::sea) ||
        (letter.companion && seaCompanions_.contains(letter.companion->lineId)) ||
        (day != nullptr && (std::any_of(day->routes.begin(), day->routes.end(), overSea) ||
                            std::any_of(day->rideLines.begin(), day->rideLines.end(),
                                        [&](const Day::RideLine& ride) { return overSea(ride.route); })));
    const bool crossedWater =
        boatedOver || atSea ||
        (day != nullptr && std::any_of(day->legs.begin(), day->legs.end(), [&](const auto& leg) {
             const City from = catalog_.city(leg.first);
             const City to = catalog_.city(leg.second);
             return JourneyEngine::crossesWater({from.lat, from.lon}, {to.lat, to.lon}, from, to,
                                                catalog_.land());
         }));
    const auto ownStory = [&](const std::string& paragraph) {
        for (const Letter::ArrivalStory& story : letter.arrivalStories)
            if (const auto text = story.texts.find("en");
                text != story.texts.end() && !text->second.empty() &&
                paragraph.find(text->second.substr(0, 40)) != std::string::npos)
                for (const Story& authored : catalog_.stories().forCity(story.cityId))
                    if (authored.id == story.storyId)
                        return true;
        // So does the notebook note written for the city, a paragraph of its own: the city table's coast
        // tag is drawn 8 km round the gazetteer's point, which for a port city may stand a little inland
        // of its own shore (Rizhao's, 10 km), while the note's writer knows the city's beach.
        if (letter.cityNote)
            for (const Story& authored : catalog_.stories().forCity(letter.cityNote->cityId))
                if (const auto text = authored.text.find("en");
                    authored.id == letter.cityNote->id && text != authored.text.end()) {
                    const std::size_t from = paragraph.find_first_not_of(" \n");
                    const std::size_t to = paragraph.find_last_not_of(" \n");
                    const std::string rendered = StorySlots::render(
                        text->second, {{"city", englishName(catalog_.city(letter.cityNote->cityId))}});
                    if (from != std::string::npos &&
                        rendered.find(paragraph.substr(from, to + 1 - from)) != std::string::npos)
                        return true;
                }
        return false;
    };
    if ((letter.kind == K::daily || letter.kind == K::postcard || letter.kind == K::festival) &&
        !crossedWater)
        for (const std::string& told : paragraphs(en.voice)) {
            // The pet's own words, and what others say of "here".
            std::string paragraph = withoutQuotes(told);
            if (paragraph != told && hasWord(told, "here"))
                paragraph = told;
            for (const auto& [name, ids] : names)
                for (std::size_t at = paragraph.find(*name); name->size() >= 4 && at != std::string::npos;
                     at = paragraph.find(*name, at))
                    paragraph.replace(at, name->size(), std::string(name->size(), ' '));
            if (!matches(paragraph, match, seaside) || ownStory(told) ||
                paragraph.substr(0, static_cast<std::size_t>(match.position(0))).find("like") !=
                    std::string::npos)
                continue;
            for (const std::string& cityId : citiesOf(told))
                if (!coastal(catalog_.city(cityId)) &&
                    !(letter.transitTargetId && coastal(catalog_.city(*letter.transitTargetId))))
                    add("coast", letter,
                        match[1].str() + " in " + cityId + ", inland: " + around(paragraph, match));
        }

    // Home while away: the desk and the drawer at home belong to days the pet spent there.
    // A serial's post office keeps drawers of its own, an inn's front desk is the inn's, and a desk
    // calendar is a gift, not a desk; the desk where someone famous studied stands in their old house.
    static const std::regex desk("\\b((?:front )?desk(?! calendar| where (?:he|she) studied)|drawer)\\b");
    if (awayAllDay && letter.kind != K::weekly && letter.kind != K::identityPreview &&
        letter.kind != K::memory && letter.kind != K::serial)
        for (const std::string& paragraph : enParagraphs)
            if (matches(paragraph, match, desk) && match[1].str().rfind("front ", 0) != 0)
                add("homeAway", letter, "the desk at home, the pet away: " + around(paragraph, match));

    // Festival letters speak from where the pet is, of the home's own festival calendar.
    if (letter.kind == K::festival && day != nullptr) {
        std::set<std::string> there = day->cities;
        if (!awayAllDay)
            there.insert(journey.homeCityId);
        // A letter from the open road may name the two ends of the leg the pet was on that day.
        if (letter.transitTargetId && day->legs.contains({letter.cityId, *letter.transitTargetId})) {
            there.insert(letter.cityId);
            there.insert(*letter.transitTargetId);
        }
        // Read in both languages; a city named in both is one slip.
        std::set<std::string> misplaced;
        for (const bool chinese : {false, true}) {
            std::string told = chinese ? zh.voice : en.voice;
            readCities(told, chinese ? zhNames : names, chinese,
                       [&](const std::string& name, const std::vector<std::string>& ids) {
                           const auto among = [&](const std::set<std::string>& set) {
                               return std::any_of(ids.begin(), ids.end(),
                                                  [&](const std::string& id) { return set.contains(id); });
                           };
                           if (among(there) || among(misplaced))
                               return;
                           misplaced.insert(ids.begin(), ids.end());
                           add("festivalPlace", letter, "names " + name + ", where the pet was not that day");
                       });
        }
        static const std::regex chineseCustom(
            "\\b(dumplings?|firecrackers?|tangyuan|mooncakes?|zongzi|red envelopes?|dragon boats?|"
            "spring couplets?)\\b");
        // The homes that keep the Chinese calendar's feasts, as the festivals' own countries say.
        static const std::set<std::string> chineseCalendar{"CN", "TW", "HK", "MO", "SG", "MY"};
        if (!chineseCalendar.contains(home.countryCode) && matches(en.voice, match, chineseCustom))
            add("festivalPlace", letter,
                "Chinese customs for a home in " + home.countryCode + ": " + around(en.voice, match));
        // A custom told as one ("the old saying goes") is the home's own, and a Chinese saying is no
        // Berlin custom.
        static const std::regex zhCustom("(老话说|按照习俗|按习俗|讲究)");
        if (!chineseCalendar.contains(home.countryCode) && matches(zh.voice, match, zhCustom))
            add("festivalPlace", letter,
                "a Chinese custom for a home in " + home.countryCode + ": " + around(zh.voice, match));
    }

    // Flight days: km the pet travelled, not the tokens' worth.
    if (letter.kind == K::daily && record != nullptr && record->hadFlight.value_or(false))
        for (const std::string& line : en.itinerary)
            if (line.rfind("Fuel ", 0) == 0)
                if (const auto km = statedKm(line);
                    km && *km > 1 && (!record->travelledKm || *km > *record->travelledKm + 1))
                    add("flightKm", letter,
                        line + " on a day of flight, travelled " +
                            (record->travelledKm ? std::to_string(*record->travelledKm) : "-"));

    // Percentages: none in the thousands, in any line of either language.
    static const std::regex thousands("[0-9]{4,}(,[0-9]{3})* ?%");
    for (const LetterText* text : {&en, &zh}) {
        std::string whole = text->title + "\n" + text->voice;
        for (const std::string& line : text->itinerary)
            whole += "\n" + line;
        if (matches(whole, match, thousands))
            add("percent", letter, around(whole, match));
    }

    // The mainland reader: Taiwan, Hong Kong and Macao are regions of China.
    {
        std::string zhWhole = zh.title + "\n" + zh.voice + "\n" + zh.signature;
        for (const std::string& line : zh.itinerary)
            zhWhole += "\n" + line;
        std::string enWhole = en.title + "\n" + en.voice;
        for (const std::string& line : en.itinerary)
            enWhole += "\n" + line;
        // A line is about the cities of the letter it names, else the letter's city and where it heads; a
        // capital told of Kyoto or of Beijing ahead is no state made of the Taiwan city reached that day.
        std::vector<std::string> letterCities{letter.cityId};
        if (letter.transitTargetId)
            letterCities.push_back(*letter.transitTargetId);
        letterCities.insert(letterCities.end(), letter.arrivals.begin(), letter.arrivals.end());
        const auto aboutRegion = [&](const std::string& enLine) {
            bool named = false;
            for (const auto& [name, ids] : names) {
                if (name->size() < 4 || !hasWord(enLine, *name))
                    continue;
                for (const std::string& id : *ids)
                    if (std::find(letterCities.begin(), letterCities.end(), id) != letterCities.end()) {
                        named = true;
                        if (chineseRegion(catalog_.city(id).countryCode))
                            return true;
                    }
            }
            return !named && chineseRegion(city.countryCode) &&
                   (!letter.transitTargetId ||
                    chineseRegion(catalog_.city(*letter.transitTargetId).countryCode));
        };
        // English and Chinese lines side by side, when both languages have as many.
        std::vector<std::pair<std::string, std::string>> lines{{en.title, zh.title}};
        const std::vector<std::string> enVoice = paragraphs(en.voice);
        const std::vector<std::string> zhVoice = paragraphs(zh.voice);
        const bool paired = enVoice.size() == zhVoice.size() && en.itinerary.size() == zh.itinerary.size();
        if (paired) {
            for (std::size_t at = 0; at < enVoice.size(); ++at)
                lines.emplace_back(enVoice[at], zhVoice[at]);
            for (std::size_t at = 0; at < en.itinerary.size(); ++at)
                lines.emplace_back(en.itinerary[at], zh.itinerary[at]);
        } else {
            lines = {{enWhole, zhWhole}};
        }
        static const std::regex enState("\\b(capital|national flag|the country|this country)\\b");
        static const std::regex zhState("(首都|国旗|这个国家)");
        for (const auto& [enLine, zhLine] : lines) {
            if (!(paired ? aboutRegion(enLine)
                         : std::any_of(letterCities.begin(), letterCities.end(), [&](const std::string& id) {
                               return chineseRegion(catalog_.city(id).countryCode);
                           })))
                continue;
            if (matches(enLine, match, enState))
                add("mainland", letter, "a region told as a state: " + around(enLine, match));
            if (matches(zhLine, match, zhState))
                add("mainland", letter, "a region told as a state: " + around(zhLine, match));
        }
        static const std::regex zhBare("(^|[^国])(台湾|香港|澳门)(?!(岛|特别行政区|地区|海峡))");
        static const std::regex enBare(
            "(passport|country|countries)[^.\n]*\\b(Taiwan|Hong Kong|Macao|Macau)\\b(?!, China)");
        for (const std::string& code : letter.newCountries)
            if (chineseRegion(code)) {
                if (enWhole.find("A new stamp in the passport") != std::string::npos)
                    add("mainland", letter, "a country's stamp for a region of China");
                if (matches(enWhole, match, enBare))
                    add("mainland", letter, "a region stamped as a country: " + around(enWhole, match));
                for (const std::string& line : zh.itinerary)
                    if (std::regex_search(line, match, zhBare) && line.find("护照") != std::string::npos)
                        add("mainland", letter, "a region stamped as a country: " + line);
            }
        // From a home in Hong Kong, Macao or Taiwan the mainland is no foreign country either.
        const bool regionHome = chineseRegion(home.countryCode);
        if (regionHome &&
            std::find(letter.newCountries.begin(), letter.newCountries.end(), "CN") !=
                letter.newCountries.end() &&
            (enWhole.find("A new stamp in the passport: China") != std::string::npos ||
             zhWhole.find("新邮戳：中国。") != std::string::npos))
            add("mainland", letter, "the mainland stamped as another country from a home in a region");
        // To a reader in a region the mainland goes by the region's own word (大陆 in Taiwan, 中国内地 in
        // Hong Kong and Macao, never plain 中国 as a place the letter comes from), and the reader's own
        // region is never named to them as somewhere else.
        if (regionHome) {
            static const std::regex zhMainlandAsChina("(从|在|来到)中国的");
            if (home.countryCode == "TW" && zhWhole.find("中国内地") != std::string::npos)
                add("mainland", letter, "中国内地 told to a reader in Taiwan");
            if (matches(zhWhole, match, zhMainlandAsChina))
                add("mainland", letter,
                    "the mainland as 中国 to a reader in a region: " + around(zhWhole, match));
            if (const std::optional<LocalizedText> own = catalog_.countryNames(home.countryCode))
                if (const auto zhOwn = own->find("zh-Hans");
                    zhOwn != own->end() && zhWhole.find(zhOwn->second + "的") != std::string::npos)
                    add("mainland", letter, zhOwn->second + " named to a reader who lives there");
        }
        // A weekly letter tells a first visit to a region, or to the mainland from one, without a passport
        // crossing a border.
        if (letter.kind == K::weekly) {
            static const std::regex zhRegionPassport("(台湾|香港|澳门)[^。]*护照|护照[^。]*(台湾|香港|澳门)");
            static const std::regex enRegionPassport(
                "(Taiwan|Hong Kong|Macao|Macau)[^.]*passport|passport[^.]*(Taiwan|Hong Kong|Macao|Macau)");
            static const std::regex zhChinaAbroad("第一次(踏进了|来到)中国[，。]");
            static const std::regex enChinaAbroad("\\b(in|reached) China for the (very )?first time");
            if (matches(zh.voice, match, zhRegionPassport) || matches(en.voice, match, enRegionPassport))
                add("mainland", letter, "a region reached with a passport: " + match.str());
            if (regionHome &&
                (matches(zh.voice, match, zhChinaAbroad) || matches(en.voice, match, enChinaAbroad)))
                add("mainland", letter, "the mainland told as a first country from a home in a region");
        }
        static const std::regex zhKm("[0-9] ?km");
        static const std::regex zhOnce(" 1 遍");
        static const std::regex zhYearAgo("一年前的今天，是");
        for (const std::regex* pattern : {&zhKm, &zhOnce, &zhYearAgo})
            if (std::regex_search(zh.voice, match, *pattern))
                add("mainland", letter, "Chinese prose: " + around(zh.voice, match));
        if (letter.kind == K::identityPreview && zh.voice.find("它") != std::string::npos &&
            zh.signature.find(petName_) != std::string::npos)
            add("mainland", letter, "a preview about 它 signed by the pet");
    }

    // A companion met in an earlier letter is named again before a "she" or a "he" speaks of it: each
    // letter is read on its own, and its arc's ending most of all.
    if (letter.companion && (letter.companion->isFinale() || letter.companion->chapter > 0))
        if (const auto text = letter.companion->texts.find("en"); text != letter.companion->texts.end()) {
            static const std::regex pronoun("\\b([Ss]he|[Hh]e|[Hh]er|[Hh]im|[Hh]is)\\b");
            static const std::set<std::string> small{"the", "a",   "an", "with", "who", "on",     "and",
                                                     "his", "her", "of", "for",  "to",  "waiting"};
            std::string before = text->second;
            if (std::smatch found; std::regex_search(text->second, found, pronoun))
                before = text->second.substr(0, static_cast<std::size_t>(found.position(0)));
            else
                before.clear();
            const auto lowered = [](std::string word) {
                std::transform(word.begin(), word.end(), word.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return word;
            };
            bool named = before.empty();
            std::istringstream words(letter.companion->name.count("en") ? letter.companion->name.at("en")
                                                                        : "");
            for (std::string word; !named && words >> word;)
                named = !small.contains(lowered(word)) &&
                        lowered(before).find(lowered(word.substr(0, word.find_first_of("’'")))) !=
                            std::string::npos;
            if (!named)
                add("pronoun", letter,
                    "a companion not named before its pronoun: " + text->second.substr(0, 80));
        }

    // A fact pasted as its term and its definition, two sentences side by side in the pet's voice
    // ("West Lake. A freshwater lake…"), reads as a card from a file, not a note the pet made.
    static const std::regex pastedNote(
        "^(?:From my notebook in [^:]+|I wrote this down in [^:]+|A note I made in [^:]+): ([^.,:;—]+)\\. "
        "[A-Z“]");
    static const std::regex verb("\\b(is|are|was|were|has|have|had|lies|stands|began|I|we)\\b");
    for (const std::string& paragraph : paragraphs(en.voice)) {
        if (matches(paragraph, match, pastedNote)) {
            const std::string term = match[1].str();
            // "St. Paul’s", "P. T. Barnum": an abbreviation's point ends no term.
            const std::string last =
                term.substr(term.rfind(' ') == std::string::npos ? 0 : term.rfind(' ') + 1);
            const bool abbreviation = last.size() == 1 || last == "St" || last == "Dr" || last == "Mt";
            std::smatch inner;
            if (!abbreviation && std::count(term.begin(), term.end(), ' ') < 6 &&
                !std::regex_search(term, inner, verb))
                add("pasted", letter, around(paragraph, match));
        }
    }
    for (const std::string& cityId : letter.arrivals)
        for (const City::Fact& fact : catalog_.city(cityId).facts)
            if (const auto name = fact.names.find("en"); fact.summary && name != fact.names.end())
                if (const auto summary = fact.summary->find("en");
                    summary != fact.summary->end() &&
                    en.voice.find(name->second + ". " + summary->second) != std::string::npos)
                    add("pasted", letter, name->second + ". " + summary->second.substr(0, 40));

    // Small slips.
    static const std::regex doubledThe("\\b[Tt]he The\\b");
    static const std::regex capitalAfterColon("(rare|found|souvenir): [A-Z][a-z]+ [a-z]");
    // A name that goes on ("United States Steel") is a company's, not the country's.
    static const std::regex bareCountry(
        "\\b(in|to|foot in|of) (Philippines|Netherlands|United States|United Kingdom|Czech Republic|"
        "Dominican Republic|Bahamas|Maldives|United Arab Emirates|Gambia)\\b(?! [A-Z])");
    static const std::regex veryFirst("my very first letter came from ([A-Z][A-Za-z’' -]+)");
    for (const std::regex* pattern : {&doubledThe, &capitalAfterColon, &bareCountry})
        if (matches(en.voice, match, *pattern))
            add("slips", letter, around(en.voice, match));
    if (matches(en.voice, match, veryFirst) && firstLetterCity &&
        match[1].str().find(englishName(catalog_.city(*firstLetterCity))) != 0)
        add("slips", letter,
            "the first letter came from " + *firstLetterCity + ": " + around(en.voice, match));
    {
        int signatures = 0;
        for (const std::string& paragraph : paragraphs(en.voice))
            if (paragraph.rfind("— ", 0) == 0 || paragraph.rfind("—", 0) == 0)
                ++signatures;
        if (signatures > 1)
            add("slips", letter, "signed twice");
    }
}

}  // namespace roam::test
