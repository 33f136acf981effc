// The hub client's encounter operations: stays, footprints, passages and the collection.

#include <algorithm>

#include "RoamCore/Support/InternetDateTime.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

namespace {

using Kind = HubClientError::Kind;

bool isCityID(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// One to 96 of lower-case letters, digits and "-", not starting with "-".
bool isVehicleID(std::string_view id) {
    const auto allowed = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    return !id.empty() && id.size() <= 96 && id.front() != '-' && std::all_of(id.begin(), id.end(), allowed);
}

std::optional<Instant> optionalDate(const JsonObjectReader& r, std::string_view key) {
    const auto text = r.optional<std::string>(key);
    return text ? std::optional(hubDate(*text)) : std::nullopt;
}

// Accepts a stay answer only in a shape its status explains; everything else is invalidResponse.
StayResponse decodeStay(const std::string& body, const std::set<std::string>& palette) {
    StayResponse stay;
    try {
        stay = decodeJsonText<StayResponse>(body);
    } catch (const DecodingError&) {
        throw HubClientError(Kind::invalidResponse);
    }
    const bool spotHolds = !stay.spotIndex || (*stay.spotIndex >= 0 && *stay.spotIndex <= 7);
    const bool accepted =
        spotHolds &&
        (stay.status == "waiting" || (stay.status == "paired" && stay.partner && stay.pairedAt) ||
         (stay.status == "courier" && stay.courier && stay.courier->tier != CourierSnapshot::Tier::route &&
          stay.courier->isValid(palette)));
    if (!accepted)
        throw HubClientError(Kind::invalidResponse);
    return stay;
}

}  // namespace

EncounterPartner EncounterPartner::fromJson(const Json& json, const JsonPath& path) {
    return {JsonObjectReader(json, path).required<EncounterAppearance>("appearance")};
}

StayResponse StayResponse::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<std::string>("status"), r.optional<EncounterPartner>("partner"),
            optionalDate(r, "pairedAt"), r.optional<CourierSnapshot>("courier"),
            r.optional<std::int64_t>("spotIndex")};
}

PassageResponse PassageResponse::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<Status>("status"), r.optional<EncounterPartner>("partner"),
            r.optional<CourierSnapshot>("courier"), r.optional<bool>("sameRide")};
}

Footprints Footprints::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<std::string>("cityId"), r.required<Band>("band"),
            r.required<std::vector<EncounterAppearance>>("appearances")};
}

HubConfig HubClient::requireEncounters(bool enabled) const {
    if (!enabled)
        throw HubClientError(Kind::disabled);
    const HubConfig config = requireConfig();
    if (!config.encountersEnabled)
        throw HubClientError(Kind::disabled);
    return config;
}

StayResponse HubClient::registerStay(const EncounterStay& stay, const std::set<std::string>& palette,
                                     bool enabled) {
    requireEncounters(enabled);
    Json body{{"stayId", stay.stayId},
              {"cityId", stay.cityId},
              {"day", stay.hubDay.value_or(stay.day)},
              {"endsAt", internetDateTime(stay.endsAt)},
              {"appearance", stay.appearance}};
    if (stay.courier)
        body["courier"] = *stay.courier;
    if (stay.excludedSpots && !stay.excludedSpots->empty())
        body["excludedSpots"] = *stay.excludedSpots;
    return decodeStay(sendSigned(jsonRequest("/v1/stays", "POST", body)), palette);
}

StayResponse HubClient::stayStatus(std::string_view stayID, const std::set<std::string>& palette,
                                   bool enabled) {
    requireEncounters(enabled);
    if (!Uuid::parse(stayID))
        throw HubClientError(Kind::invalidRequest);
    return decodeStay(sendSigned(makeRequest("/v1/stays/" + std::string(stayID))), palette);
}

Footprints HubClient::footprints(std::string_view cityID, bool enabled) {
    if (!isOn(requireEncounters(enabled).footprintsEnabled))
        throw HubClientError(Kind::disabled);
    if (!isCityID(cityID))
        throw HubClientError(Kind::invalidRequest);
    const std::string body = sendSigned(makeRequest("/v1/footprints/" + std::string(cityID)));
    const Json answer = parseJson(body);
    const auto status = JsonObjectReader(answer, JsonPath{}).required<std::string>("status");
    if (status == "disabled")
        throw HubClientError(Kind::disabled);
    if (status != "ok")
        throw HubClientError(Kind::invalidResponse);
    Footprints prints = decodeJson<Footprints>(answer, JsonPath{});
    const bool petForms = std::all_of(
        prints.appearances.begin(), prints.appearances.end(),
        [](const auto& a) { return a.stage == "hatchling" || a.stage == "juvenile" || a.stage == "teen"; });
    if (prints.cityId != cityID || prints.appearances.size() > 3 ||
        (prints.band == Footprints::Band::none ? !prints.appearances.empty() : !petForms))
        throw HubClientError(Kind::invalidResponse);
    return prints;
}

PassageResponse HubClient::registerPassage(const TransitPassage& passage) {
    if (passage.terrain == TransitTerrain::air || passage.courierTerrain == TransitTerrain::air)
        throw HubClientError(Kind::invalidRequest);
    if (passage.vehicleId) {
        {
            const std::lock_guard guard(lock_);
            if (!cached_ || !isOn(cached_->config.sameRideEnabled))
                throw HubClientError(Kind::disabled);
        }
        if (!isVehicleID(*passage.vehicleId))
            throw HubClientError(Kind::invalidRequest);
    }
    const HubConfig config = requireEncounters(true);
    Json body{{"passageId", passage.passageId},
              {"day", passage.hubDay.value_or(passage.day)},
              {"cell", passage.cell},
              {"appearance", passage.appearance}};
    if (passage.courierTerrain)
        body["courier"] = Json{{"terrain", *passage.courierTerrain}};
    if (passage.vehicleId)
        body["vehicleId"] = *passage.vehicleId;
    return passageResponse(jsonRequest("/v1/passages", "POST", body), config);
}

PassageResponse HubClient::passageStatus(const Uuid& passageID) {
    const HubConfig config = requireEncounters(true);
    return passageResponse(makeRequest("/v1/passages/" + passageID.text()), config);
}

PassageResponse HubClient::passageResponse(HttpRequest request, const HubConfig& config) {
    if (!isOn(config.transitEncountersEnabled))
        throw HubClientError(Kind::disabled);
    return decodeJsonText<PassageResponse>(sendSigned(std::move(request)));
}

void HubClient::syncCollection(const std::vector<std::string>& collection, bool enabled) {
    requireEncounters(enabled);
    sendSigned(jsonRequest("/v1/sync", "PUT", Json{{"collection", collection}}));
}

}  // namespace roam::app
