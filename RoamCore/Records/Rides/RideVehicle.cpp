#include "RoamCore/Records/Rides/RideVehicle.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

using Texts = LocalizedText;

bool allParagraphs(const std::vector<Texts>& lines, const std::set<std::string>& slots) {
    return lines.size() >= 2 && std::all_of(lines.begin(), lines.end(), [&slots](const Texts& line) {
               return TransitMailContent::isParagraph(line, slots);
           });
}

// What marks each line of a list, by its place, as `named` reads its name; "" for a line of no mark.
template <typename Mark, typename Named>
std::vector<std::optional<Mark>> lineMarks(const JsonObjectReader& r, const JsonPath& path, const char* key,
                                           Named named, const char* refusal) {
    const std::vector<std::string> names =
        r.optional<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
    const JsonPath list = path.key(key);
    std::vector<std::optional<Mark>> marks;
    for (std::size_t at = 0; at < names.size(); ++at) {
        const std::optional<Mark> mark = named(names[at]);
        if (!mark && !names[at].empty())
            throwCorrupted(list.index(at), refusal);
        marks.push_back(mark);
    }
    return marks;
}

// The light each line of a list needs; "" for a line of any light.
std::vector<std::optional<Sky::Need>> lineLights(const JsonObjectReader& r, const JsonPath& path,
                                                 const char* key) {
    return lineMarks<Sky::Need>(
        r, path, key, [](const std::string& name) { return Sky::needNamed(name); },
        "A light is \"day\", \"lit\", \"dark\", \"dawn\", \"dusk\", "
        "\"sunrise-ahead\", \"sunrise-right\" or \"\"");
}

// The moment of the trip each line of a list tells; "" for a line of none.
std::vector<std::optional<TravelMoment>> lineMoments(const JsonObjectReader& r, const JsonPath& path,
                                                     const char* key) {
    return lineMarks<TravelMoment>(
        r, path, key, [](const std::string& name) { return enumFromText<TravelMoment>(name); },
        "A moment is \"boarding\", \"underway\", \"arriving\", \"landed\" or \"\"");
}

}  // namespace

bool RideVehicle::hasValidNames() const {
    return TransitMailContent::isParagraph(names, {}) && TransitMailContent::isParagraph(crew.names, {});
}

bool RideVehicle::hasValidCrewLines() const {
    return allParagraphs(crewLines, {});
}

bool RideVehicle::hasValidLetterLines() const {
    static const std::set<std::string> slots{"target"};
    return allParagraphs(letterLines, slots);
}

RideVehicle::Crew RideVehicle::Crew::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Crew crew;
    crew.role = r.required<Role>("role");
    crew.names = r.required<Texts>("names");
    return crew;
}

RideVehicle RideVehicle::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RideVehicle v;
    v.id = r.required<std::string>("id");
    v.number = r.required<std::string>("number");
    v.tier = r.required<Tier>("tier");
    v.set = r.optional<std::string>("set");
    v.setNames = r.optional<Texts>("setNames");
    v.type = r.required<std::string>("type");
    v.names = r.required<Texts>("names");
    v.multiplier = r.optional<double>("multiplier");
    v.terrain = r.required<TransitTerrain>("terrain");
    v.shortHaul = r.required<bool>("shortHaul");
    v.continents = r.required<std::vector<std::string>>("continents");
    v.seasons = r.required<std::vector<Season>>("seasons");
    v.mode = r.optional<JourneySegment::Mode>("mode");
    v.destinationCityId = r.optional<std::string>("destinationCityId");
    v.destinationPlace = r.optional<Texts>("destinationPlace");
    v.crew = r.required<Crew>("crew");
    v.crewLines = r.required<std::vector<Texts>>("crewLines");
    v.letterLines = r.required<std::vector<Texts>>("letterLines");
    v.letterLineLight = lineLights(r, path, "letterLineLight");
    v.letterLineMoment = lineMoments(r, path, "letterLineMoment");
    v.crewLineLight = lineLights(r, path, "crewLineLight");
    if (const std::optional<std::string> light = r.optional<std::string>("departureLight")) {
        v.departureLight = Sky::needNamed(*light);
        if (!v.departureLight)
            throwCorrupted(path.key("departureLight"),
                           "A light is \"day\", \"lit\", \"dark\", \"dawn\", \"dusk\", \"sunrise-ahead\" or "
                           "\"sunrise-right\"");
    }
    v.sponsor = r.optional<Sponsor>("sponsor");
    return v;
}

void to_json(Json& json, const RideVehicle::Crew& crew) {
    JsonObjectWriter w(json);
    w.put("role", crew.role);
    w.put("names", crew.names);
}

void to_json(Json& json, const RideVehicle& v) {
    JsonObjectWriter w(json);
    w.put("id", v.id);
    w.put("number", v.number);
    w.put("tier", v.tier);
    w.putIfPresent("set", v.set);
    w.putIfPresent("setNames", v.setNames);
    w.put("type", v.type);
    w.put("names", v.names);
    w.putIfPresent("multiplier", v.multiplier);
    w.put("terrain", v.terrain);
    w.put("shortHaul", v.shortHaul);
    w.put("continents", v.continents);
    w.put("seasons", v.seasons);
    w.putIfPresent("mode", v.mode);
    w.putIfPresent("destinationCityId", v.destinationCityId);
    w.putIfPresent("destinationPlace", v.destinationPlace);
    w.put("crew", v.crew);
    w.put("crewLines", v.crewLines);
    w.put("letterLines", v.letterLines);
    for (const auto& [key, needs] :
         {std::pair{"letterLineLight", &v.letterLineLight}, std::pair{"crewLineLight", &v.crewLineLight}})
        if (!needs->empty()) {
            std::vector<std::string> lights;
            for (const std::optional<Sky::Need>& need : *needs)
                lights.emplace_back(need ? Sky::needName(*need) : std::string_view());
            w.put(key, lights);
        }
    if (!v.letterLineMoment.empty()) {
        std::vector<std::string> moments;
        for (const std::optional<TravelMoment>& moment : v.letterLineMoment)
            moments.emplace_back(moment ? enumText(*moment) : std::string_view());
        w.put("letterLineMoment", moments);
    }
    if (v.departureLight)
        w.put("departureLight", std::string(Sky::needName(*v.departureLight)));
    w.putIfPresent("sponsor", v.sponsor);
}

RideVehicle::RideVehicle() = default;
RideVehicle::RideVehicle(const RideVehicle&) = default;
RideVehicle::RideVehicle(RideVehicle&&) noexcept = default;
RideVehicle& RideVehicle::operator=(const RideVehicle&) = default;
RideVehicle& RideVehicle::operator=(RideVehicle&&) noexcept = default;
RideVehicle::~RideVehicle() = default;
bool RideVehicle::operator==(const RideVehicle&) const = default;

}  // namespace roam
