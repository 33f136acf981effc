#include "RoamCore/Records/Rides/RideVehicle.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/LineTags.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

using Texts = LocalizedText;

// The size test comes first because all_of is true for an empty list: without it a vehicle with no
// lines would pass. Two good lines pass, one good line fails, and one bad line among five fails
// the whole list.
bool allParagraphs(const std::vector<Texts>& lines, const std::set<std::string>& slots) {
    return lines.size() >= 2 && std::all_of(lines.begin(), lines.end(), [&slots](const Texts& line) {
               return TransitMailContent::isParagraph(line, slots);
           });
}

// The moment of the trip each line of a list tells; "" for a line of none.
std::vector<std::optional<TravelMoment>> lineMoments(const JsonObjectReader& r, const char* key) {
    // The callback gets one name at a time together with its path, so an error points at the exact
    // entry.
    return readLineTags<TravelMoment>(r, key, [](std::string_view name, const JsonPath& at) {
        const std::optional<TravelMoment> moment = enumFromText<TravelMoment>(name);
        // An empty name is a valid "no moment" and gives an absent value, while an unknown name
        // such as "takeoff" also fails to convert but is refused. Testing the conversion alone
        // would refuse the empty names that lists with untagged lines contain.
        if (!moment && !name.empty())
            throwCorrupted(at, "A moment is \"boarding\", \"underway\", \"arriving\", \"landed\" or \"\"");
        return moment;
    });
}

}  // namespace

// The empty braces are an empty set of allowed slots, so a name cannot carry a placeholder.
bool RideVehicle::hasValidNames() const {
    return TransitMailContent::isParagraph(names, {}) && TransitMailContent::isParagraph(crew.names, {});
}

bool RideVehicle::hasValidCrewLines() const {
    return allParagraphs(crewLines, {});
}

bool RideVehicle::hasValidLetterLines() const {
    // Static, so the set is built at the first call and shared by later ones.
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

// The required keys must stand in the JSON even when their list is empty: "continents" and
// "seasons" use an empty list for "everywhere" and "all year". The two country lists default to
// empty instead, which lets records without those keys load.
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
    v.countries = r.defaulted<std::vector<std::string>>("countries", {});
    v.homeCountries = r.defaulted<std::vector<std::string>>("homeCountries", {});
    v.seasons = r.required<std::vector<Season>>("seasons");
    v.mode = r.optional<JourneySegment::Mode>("mode");
    v.destinationCityId = r.optional<std::string>("destinationCityId");
    v.destinationPlace = r.optional<Texts>("destinationPlace");
    v.crew = r.required<Crew>("crew");
    v.crewLines = r.required<std::vector<Texts>>("crewLines");
    v.letterLines = r.required<std::vector<Texts>>("letterLines");
    v.letterLineLight = Sky::readNeeds(r, "letterLineLight");
    v.letterLineMoment = lineMoments(r, "letterLineMoment");
    v.crewLineLight = Sky::readNeeds(r, "crewLineLight");
    v.letterLineBelow = RouteBelow::readNeeds(r, "letterLineBelow");
    v.crewLineBelow = RouteBelow::readNeeds(r, "crewLineBelow");
    // An absent key becomes an empty outer list, which means that no line is bound to a place.
    v.letterLineWhere = r.optional<std::vector<std::vector<RideVehicle::Conditions>>>("letterLineWhere")
                            .value_or(decltype(v.letterLineWhere){});
    v.departureLight = Sky::readNeed(r, "departureLight");
    // A sponsor decodes like other fields; the roster rules are what report it.
    v.sponsor = r.optional<Sponsor>("sponsor");
    return v;
}

void to_json(Json& json, const RideVehicle::Crew& crew) {
    JsonObjectWriter w(json);
    w.put("role", crew.role);
    w.put("names", crew.names);
}

// Mirrors fromJson key by key. Absent optionals and empty tag lists leave no key behind, whereas
// lists that fromJson requires are written even when empty, or the record could not be read again.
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
    if (!v.countries.empty())
        w.put("countries", v.countries);
    if (!v.homeCountries.empty())
        w.put("homeCountries", v.homeCountries);
    w.put("seasons", v.seasons);
    w.putIfPresent("mode", v.mode);
    w.putIfPresent("destinationCityId", v.destinationCityId);
    w.putIfPresent("destinationPlace", v.destinationPlace);
    w.put("crew", v.crew);
    w.put("crewLines", v.crewLines);
    w.put("letterLines", v.letterLines);
    // The pairs hold pointers, so neither list is copied for the loop. Needs are stored by name,
    // not by enum number.
    for (const auto& [key, needs] :
         {std::pair{"letterLineLight", &v.letterLineLight}, std::pair{"crewLineLight", &v.crewLineLight}})
        if (!needs->empty())
            w.put(key, Sky::needNames(*needs));
    if (!v.letterLineMoment.empty())
        w.put("letterLineMoment",
              lineTagNames(v.letterLineMoment, [](TravelMoment m) { return enumText(m); }));
    for (const auto& [key, needs] :
         {std::pair{"letterLineBelow", &v.letterLineBelow}, std::pair{"crewLineBelow", &v.crewLineBelow}})
        if (!needs->empty())
            w.put(key, RouteBelow::needNames(*needs));
    if (!v.letterLineWhere.empty())
        w.put("letterLineWhere", v.letterLineWhere);
    if (v.departureLight)
        w.put("departureLight", std::string(Sky::needName(*v.departureLight)));
    w.putIfPresent("sponsor", v.sponsor);
}

RideVehicle::RideVehicle() = default;
RideVehicle::RideVehicle(const RideVehicle&) = default;
// Being noexcept, the move lets a growing std::vector move its vehicles instead of copying all
// their strings and lists.
RideVehicle::RideVehicle(RideVehicle&&) noexcept = default;
RideVehicle& RideVehicle::operator=(const RideVehicle&) = default;
RideVehicle& RideVehicle::operator=(RideVehicle&&) noexcept = default;
RideVehicle::~RideVehicle() = default;
// Compares all members, the line and tag lists included, so a change to one word of one line makes
// two vehicles differ.
bool RideVehicle::operator==(const RideVehicle&) const = default;

}  // namespace roam
