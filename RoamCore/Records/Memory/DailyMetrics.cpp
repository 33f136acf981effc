/*
 * Converts one day's metrics between the struct and JSON. fromJson and to_json use the same member
 * names, so a renamed key has to change in both. Optional members without a value are omitted on
 * writing, and the postcards take their own route both ways because a map keyed by instants is
 * stored as a flat array.
 */
#include "RoamCore/Records/Memory/DailyMetrics.hpp"

namespace roam {

namespace {

std::optional<std::map<Instant, bool>> decodePostcards(const JsonObjectReader& r) {
    const Json* value = r.find("driverPostcards");
    // An absent member and an explicit null both give no value, while an empty array gives an
    // empty map; to_json keeps that difference by writing an empty array.
    if (value == nullptr || value->is_null())
        return std::nullopt;
    const JsonPath path = r.path().key("driverPostcards");
    if (!value->is_array())
        throw DecodingError(DecodingError::Kind::typeMismatch, path,
                            "Expected an array of instants and flags.");
    // Has to come before the loop, which reads element i + 1 unchecked: with 3 elements, i = 2
    // would reach past the end.
    if (value->size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            "Expected an even number of elements: an instant and a flag for each postcard.");
    std::map<Instant, bool> postcards;
    for (std::size_t i = 0; i < value->size(); i += 2) {
        const Instant delivered = decodeJson<Instant>((*value)[i], path.index(i));
        // A repeated instant keeps the flag that comes last in the array. The index in the path
        // lets a decoding error point at the exact element.
        postcards.insert_or_assign(delivered, decodeJson<bool>((*value)[i + 1], path.index(i + 1)));
    }
    return postcards;
}

}  // namespace

DailyMetrics DailyMetrics::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    DailyMetrics metrics;
    metrics.firstMainWindowOpen = r.optional<Instant>("firstMainWindowOpen");
    metrics.interacted = r.required<bool>("interacted");
    metrics.openedLetters = r.required<std::int64_t>("openedLetters");
    metrics.promptlyOpenedLetters = r.required<std::int64_t>("promptlyOpenedLetters");
    metrics.collectedUnopenedLetters = r.optional<std::set<std::string>>("collectedUnopenedLetters");
    metrics.responses = r.required<std::int64_t>("responses");
    metrics.captures = r.required<std::int64_t>("captures");
    metrics.roadStripEnabled = r.optional<bool>("roadStripEnabled");
    metrics.ritualMinutes = r.optional<double>("ritualMinutes");
    metrics.fuel = r.optional<std::int64_t>("fuel");
    metrics.outboundUsefulDays = r.optional<std::vector<std::int64_t>>("outboundUsefulDays");
    metrics.longHaul = r.optional<bool>("longHaul");
    metrics.driverPostcards = decodePostcards(r);
    return metrics;
}

void to_json(Json& json, const DailyMetrics& metrics) {
    JsonObjectWriter w(json);
    w.putIfPresent("firstMainWindowOpen", metrics.firstMainWindowOpen);
    w.put("interacted", metrics.interacted);
    w.put("openedLetters", metrics.openedLetters);
    w.put("promptlyOpenedLetters", metrics.promptlyOpenedLetters);
    w.putIfPresent("collectedUnopenedLetters", metrics.collectedUnopenedLetters);
    w.put("responses", metrics.responses);
    w.put("captures", metrics.captures);
    w.putIfPresent("roadStripEnabled", metrics.roadStripEnabled);
    w.putIfPresent("ritualMinutes", metrics.ritualMinutes);
    w.putIfPresent("fuel", metrics.fuel);
    w.putIfPresent("outboundUsefulDays", metrics.outboundUsefulDays);
    w.putIfPresent("longHaul", metrics.longHaul);
    if (metrics.driverPostcards) {
        // Map order writes the postcards by ascending instant, each directly followed by its flag,
        // which is the pairing decodePostcards reads back.
        Json flat = Json::array();
        for (const auto& [at, answered] : *metrics.driverPostcards) {
            flat.push_back(Json(at));
            flat.push_back(answered);
        }
        w.put("driverPostcards", flat);
    }
}

}  // namespace roam
