/*
 * Lifts an older saved journey to the current format by rewriting its JSON one version at a time.
 * Each step builds on the shape and units left by the one before: step 1 still writes the leg cost
 * in the old unit because step 6 rescales it, and step 8 decodes the object that step 7 has given
 * a home and a phase. Values are read through loose helpers that treat a wrong type as missing.
 * Where a step cannot go on without a value, or a number would overflow, the save is refused as
 * invalid JSON.
 */
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Leg costs of versions before 7 counted `legacyFuelPerKm` fuel per km; version 7 counts 100 times
// as much.
constexpr std::int64_t fuelScaleOfVersion7 = 100;

// Never returns, and the steps rely on that: `migrateV7` dereferences its pointers and its parsed
// date right after the checks that call this.
[[noreturn]] void failInvalidJSON() {
    throw SaveStoreError::invalidJSON();
}

// ---- reading values loosely: a value of another type counts as not there

const Json* member(const Json& object, std::string_view key) {
    // The result points into `object`, so it must not be used after that member is erased or
    // replaced. A member that is present but null gives a non-null pointer; the type checks of the
    // callers then treat it as missing.
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

// A JSON number that is exactly a 64-bit signed integer.
std::optional<std::int64_t> integerValue(const Json* value) {
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    // The JSON library reports unsigned numbers as integers too, so they are excluded here and get
    // their own range check below.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    // A floating-point number counts when it has no fraction: 12.0 reads as 12, while 12.5 reads
    // as missing.
    const double number = value->get<double>();
    // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

const std::string* stringValue(const Json* value) {
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

// An empty list passes. One element of another type disqualifies the whole list, so callers
// translate a list completely or leave it alone.
bool isListOfObjects(const Json* value) {
    return value != nullptr && value->is_array() &&
           std::all_of(value->begin(), value->end(), [](const Json& element) { return element.is_object(); });
}

bool isListOfStrings(const Json* value) {
    return value != nullptr && value->is_array() &&
           std::all_of(value->begin(), value->end(), [](const Json& element) { return element.is_string(); });
}

Json coordinateObject(const Coordinate& coordinate) {
    Json object = Json::object();
    object["lat"] = coordinate.lat;
    object["lon"] = coordinate.lon;
    return object;
}

std::optional<City> cityNamedBy(const Json& object, std::string_view key, const CityCatalog& catalog) {
    // Empty when the key is missing, when its value is not text, or when the catalog finds no such
    // city.
    const std::string* id = stringValue(member(object, key));
    return id != nullptr ? catalog.find(*id) : std::nullopt;
}

// ---- version 1: countries by code, and the leg taken from the catalog

void translateNewCountries(Json& object) {
    // Asking `contains` first matters: `operator[]` on a missing key would add a null member to
    // the save.
    Json* countries = object.contains("newCountries") ? &object["newCountries"] : nullptr;
    if (!isListOfStrings(countries))
        return;
    // Order and length are kept. Names outside the table turn into the unknown code, so several of
    // them leave that code in the list several times.
    Json codes = Json::array();
    for (const Json& name : *countries)
        codes.push_back(JourneyMigrations::countryCode(name.get_ref<const std::string&>()));
    *countries = std::move(codes);
}

Json migrateV1(Json object, const CityCatalog& catalog) {
    if (!object.is_object())
        failInvalidJSON();
    if (isListOfObjects(member(object, "stamps"))) {
        for (Json& stamp : object["stamps"]) {
            // A stamp without a readable country name still gets a code, the unknown one, so
            // `countryCode` is present on each stamp afterwards.
            std::string code(JourneyMigrations::unknownCountryCode);
            if (const std::string* name = stringValue(member(stamp, "country")))
                code = JourneyMigrations::countryCode(*name);
            stamp.erase("country");
            stamp["countryCode"] = code;
        }
    }
    // All or nothing: if a single day is not an object, no day is translated.
    if (const Json* days = member(object, "days");
        days != nullptr && days->is_object() &&
        std::all_of(days->begin(), days->end(), [](const Json& day) { return day.is_object(); })) {
        for (Json& day : object["days"])
            translateNewCountries(day);
    }
    if (isListOfObjects(member(object, "letters"))) {
        for (Json& letter : object["letters"])
            translateNewCountries(letter);
    }

    const std::optional<City> current = cityNamedBy(object, "currentCityId", catalog);
    const std::optional<City> target = cityNamedBy(object, "targetCityId", catalog);
    const Coordinate origin{0, 0};
    // Each end of the leg falls back to the other city. With just one of the two known, both ends
    // lie on it; with neither known, both lie at 0, 0.
    object["legFrom"] = coordinateObject(current  ? current->coordinate()
                                         : target ? target->coordinate()
                                                  : origin);
    object["legTo"] = coordinateObject(target    ? target->coordinate()
                                       : current ? current->coordinate()
                                                 : origin);

    // Still counted in `legacyFuelPerKm` units, the scale this version uses; `migrateV6`
    // multiplies it later. Using the finer scale here would scale the cost twice.
    std::int64_t cost = 0;
    if (current && target) {
        cost = static_cast<std::int64_t>(current->coordinate().distanceKm(target->coordinate()) *
                                         static_cast<double>(legacyFuelPerKm));
    } else {
        // The fuel already in the leg plus one km more; a sum past the integer range is no save this
        // program ever wrote.
        const std::int64_t fuel = integerValue(member(object, "legFuel")).value_or(0);
        // Tested by subtraction before the addition, since the sum itself could overflow.
        if (fuel > std::numeric_limits<std::int64_t>::max() - legacyFuelPerKm)
            failInvalidJSON();
        cost = fuel + legacyFuelPerKm;
    }
    // A leg costs at least one km. When both cities are the same the distance is 0 and the cost
    // becomes `legacyFuelPerKm`; a negative stored fuel is lifted to the same minimum.
    object["legCost"] = std::max(cost, legacyFuelPerKm);

    // A code left from before would contradict an unknown target, so the key is removed, not left
    // as it was.
    if (target)
        object["targetCountryCode"] = target->countryCode;
    else
        object.erase("targetCountryCode");
    return object;
}

// ---- version 2: the choice counter went away

Json migrateV2(Json object) {
    if (object.is_object())
        object.erase("nextChoiceId");
    return object;
}

// ---- version 4: the place summary became one object per language

bool hasHan(std::string_view text) {
    // One Han character anywhere in the text is enough.
    const std::u32string points = text::codePoints(text);
    return std::any_of(points.begin(), points.end(), [](char32_t c) { return text::isHan(c); });
}

Json migrateV4(Json object) {
    if (!object.is_object() || object.empty() || !isListOfObjects(member(object, "letters")))
        return object;
    Json letters = Json::array();
    // Works on a copy of each letter; the rebuilt list replaces the old one at the end.
    for (Json letter : object["letters"]) {
        letter.erase("weather");
        // Removes the key whatever its type, but returns only text. The text is copied before the
        // erase because `value` points into the letter.
        auto take = [&letter](const char* key) -> std::optional<std::string> {
            std::optional<std::string> text;
            if (const std::string* value = stringValue(member(letter, key)))
                text = *value;
            letter.erase(key);
            return text;
        };
        const std::optional<std::string> title = take("placeTitle");
        const std::optional<std::string> summary = take("placeSummary");
        const std::optional<std::string> url = take("placeURL");
        // The title decides whether there is a place at all. Without one, a summary or URL already
        // taken out above is dropped. With one, a missing summary becomes empty text, while a
        // missing URL leaves its key out.
        if (title) {
            Json place = Json::object();
            place["title"] = *title;
            place["summary"] = summary.value_or(std::string());
            if (url)
                place["url"] = *url;
            Json byLanguage = Json::object();
            // The title alone chooses the language key: "京都" files the place under "zh-Hans",
            // "Kyoto" under "en". The summary is not examined.
            byLanguage[hasHan(*title) ? "zh-Hans" : "en"] = std::move(place);
            letter["place"] = std::move(byLanguage);
        }
        letters.push_back(std::move(letter));
    }
    object["letters"] = std::move(letters);
    return object;
}

// ---- version 6: fuel counted a hundred times finer; the distance total derived from fuel

Json migrateV6(Json object) {
    if (!object.is_object())
        failInvalidJSON();
    // A missing or non-integer value is left as it is. A leg cost of 250 becomes 25000; a product
    // beyond 64 bits is refused, not wrapped.
    for (const char* key : {"legCost", "legFuel"}) {
        const std::optional<std::int64_t> value = integerValue(member(object, key));
        if (!value)
            continue;
        std::int64_t scaled = 0;
        if (__builtin_mul_overflow(*value, fuelScaleOfVersion7, &scaled))
            failInvalidJSON();
        object[key] = scaled;
    }
    // `totalFuel` is not rescaled by the loop above, so it is divided by the old rate. A missing
    // total gives 0 km.
    const std::int64_t totalFuel = integerValue(member(object, "totalFuel")).value_or(0);
    object["totalKm"] = static_cast<double>(totalFuel) / static_cast<double>(legacyFuelPerKm);
    return object;
}

// ---- version 7: home and trips, from the route that used to start at home

Json migrateV7(Json object, const CityCatalog& catalog) {
    if (!object.is_object() || object.empty())
        failInvalidJSON();
    const Json* route = member(object, "route");
    const Json* legFrom = member(object, "legFrom");
    const Json* legTo = member(object, "legTo");
    const std::string* openDate = stringValue(member(object, "openDate"));
    // Everything the step reads without a fallback is checked here, before the first write. An
    // empty route is refused because its first entry becomes the home.
    if (!isListOfStrings(route) || route->empty() || legFrom == nullptr || !legFrom->is_object() ||
        legTo == nullptr || !legTo->is_object() || openDate == nullptr)
        failInvalidJSON();
    // Read in UTC, so the same save gives the same `phaseSince` whatever the time zone of the
    // machine.
    const std::optional<Instant> openStart = DayKey::date(*openDate, Calendar::gregorian("UTC"));
    if (!openStart)
        failInvalidJSON();

    const std::string home = route->front().get<std::string>();
    Json homeCoordinate;
    // The catalog's position is preferred. For a home that it lacks or holds merely as a
    // placeholder, the leg has to supply one: its end if the leg leads to the home, otherwise its
    // start.
    if (const std::optional<City> city = catalog.find(home); city && !city->isPlaceholder()) {
        homeCoordinate = coordinateObject(city->coordinate());
    } else {
        const std::string* targetId = stringValue(member(object, "targetCityId"));
        homeCoordinate = targetId != nullptr && *targetId == home ? *legTo : *legFrom;
    }
    // The home leaves the route and the rest are trips: a route of a, b, c gives home a, trips b
    // and c, and a `tripCount` of 2. A route holding just the home gives no trips and a count of
    // 0.
    Json trips = Json::array();
    for (std::size_t i = 1; i < route->size(); ++i)
        trips.push_back((*route)[i]);
    const auto tripCount = static_cast<std::int64_t>(route->size()) - 1;

    // The writes come last because `route`, `legFrom`, `legTo` and `openDate` point into `object`,
    // and replacing "route" would change the list while it is being read.
    object["homeCityId"] = home;
    object["homeCoordinate"] = std::move(homeCoordinate);
    object["route"] = std::move(trips);
    object["tripCount"] = tripCount;
    object["phase"] = "outbound";
    object["phaseSince"] = openStart->seconds;
    object["travelFund"] = 0;
    return object;
}

// ---- version 8: a trip under way gets the itinerary that later versions plan for every trip

// The keys of the journey that an installed itinerary decides; all others keep their old values.
constexpr std::array<std::string_view, 14> itineraryKeys{"legFrom",
                                                         "legTo",
                                                         "legCost",
                                                         "legFuel",
                                                         "legTerrain",
                                                         "targetCountryCode",
                                                         "segmentIndex",
                                                         "outboundSegments",
                                                         "outboundMedianKm",
                                                         "outboundUsefulDays",
                                                         "outboundLastUsefulDay",
                                                         "outboundCityCoordinate",
                                                         "outboundDistanceBeforePlan",
                                                         "outboundRouteMilestones"};

Json migrateV8(Json object, const CityCatalog& catalog) {
    // Without hubs in the catalog the save passes through unplanned. Unlike the step before, this
    // one hands back an unusable object instead of failing.
    if (catalog.hubs().empty() || !object.is_object() || object.empty())
        return object;
    // Any other phase keeps its old leg data.
    const std::string* phase = stringValue(member(object, "phase"));
    if (phase == nullptr || (*phase != "home" && *phase != "pending" && *phase != "outbound"))
        return object;

    // Goes through the regular save decoder, so `object` must already have the shape that decoder
    // accepts; the earlier steps have to be complete by now.
    JourneyState journey = JourneySave::decodeText(dumpJson(object));
    JourneyEngine::migrateOutboundPlan(journey, catalog);
    // No segments means no itinerary was installed, and the object is returned exactly as it came
    // in.
    if (!journey.outboundSegments)
        return object;

    const Json planned = parseJson(JourneySave::encodeText(journey));
    if (!planned.is_object())
        failInvalidJSON();
    // Copying key by key keeps changes that the round trip through `JourneyState` may make
    // elsewhere out of the save. A key absent from the planned journey is erased too; otherwise a
    // `legTerrain` of the old leg, for instance, would remain beside the new leg.
    for (std::string_view key : itineraryKeys) {
        const std::string name(key);
        if (const auto found = planned.find(name); found != planned.end())
            object[name] = *found;
        else
            object.erase(name);
    }
    return object;
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& JourneyMigrations::legacyCountryCodes() {
    // Built on the first call and shared from then on. The `std::less<>` comparator lets
    // `countryCode` search by `string_view` without building a string.
    static const std::map<std::string, std::string, std::less<>> table{
        {"中国", "CN"},       {"台湾", "TW"},       {"韩国", "KR"},         {"日本", "JP"},
        {"俄罗斯", "RU"},     {"蒙古", "MN"},       {"越南", "VN"},         {"泰国", "TH"},
        {"柬埔寨", "KH"},     {"马来西亚", "MY"},   {"新加坡", "SG"},       {"印度尼西亚", "ID"},
        {"菲律宾", "PH"},     {"缅甸", "MM"},       {"孟加拉国", "BD"},     {"尼泊尔", "NP"},
        {"印度", "IN"},       {"斯里兰卡", "LK"},   {"乌兹别克斯坦", "UZ"}, {"哈萨克斯坦", "KZ"},
        {"阿联酋", "AE"},     {"阿曼", "OM"},       {"卡塔尔", "QA"},       {"约旦", "JO"},
        {"土耳其", "TR"},     {"格鲁吉亚", "GE"},   {"希腊", "GR"},         {"意大利", "IT"},
        {"奥地利", "AT"},     {"捷克", "CZ"},       {"德国", "DE"},         {"瑞士", "CH"},
        {"法国", "FR"},       {"荷兰", "NL"},       {"英国", "GB"},         {"爱尔兰", "IE"},
        {"冰岛", "IS"},       {"挪威", "NO"},       {"瑞典", "SE"},         {"芬兰", "FI"},
        {"西班牙", "ES"},     {"葡萄牙", "PT"},     {"摩洛哥", "MA"},       {"埃及", "EG"},
        {"埃塞俄比亚", "ET"}, {"肯尼亚", "KE"},     {"坦桑尼亚", "TZ"},     {"南非", "ZA"},
        {"纳米比亚", "NA"},   {"马达加斯加", "MG"}, {"尼日利亚", "NG"},     {"加纳", "GH"},
        {"塞内加尔", "SN"},   {"澳大利亚", "AU"},   {"新西兰", "NZ"},       {"斐济", "FJ"},
        {"美国", "US"},       {"加拿大", "CA"},     {"墨西哥", "MX"},       {"古巴", "CU"},
        {"巴拿马", "PA"},     {"哥伦比亚", "CO"},   {"厄瓜多尔", "EC"},     {"秘鲁", "PE"},
        {"玻利维亚", "BO"},   {"智利", "CL"},       {"阿根廷", "AR"},       {"乌拉圭", "UY"},
        {"巴西", "BR"},
    };
    return table;
}

// Matches the whole name exactly: "日本" gives "JP", while "Japan" is not in the table and gives the
// unknown code.
std::string JourneyMigrations::countryCode(std::string_view name) {
    const auto& table = legacyCountryCodes();
    const auto found = table.find(name);
    return found != table.end() ? found->second : std::string(unknownCountryCode);
}

// The number of a step is the version it reads: step 6 turns version 6 into version 7. The steps
// that need the catalog capture their own copy, so they do not refer to the caller's object when
// they run later.
SaveMigrations JourneyMigrations::saveMigrations(const CityCatalog& catalog) {
    // Versions 3 and 5 need no rewriting but still get a step, so the numbers from 1 to 8 have no
    // gap.
    auto unchanged = [](Json object) { return object; };
    std::map<std::int64_t, SaveMigrations::Step> steps;
    steps.emplace(1, [catalog](Json object) { return migrateV1(std::move(object), catalog); });
    steps.emplace(2, migrateV2);
    steps.emplace(3, unchanged);
    steps.emplace(4, migrateV4);
    steps.emplace(5, unchanged);
    steps.emplace(6, migrateV6);
    steps.emplace(7, [catalog](Json object) { return migrateV7(std::move(object), catalog); });
    steps.emplace(8, [catalog](Json object) { return migrateV8(std::move(object), catalog); });
    return SaveMigrations(JourneySave::currentVersion, std::move(steps));
}

}  // namespace roam
