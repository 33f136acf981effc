#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Records/World/RouteBelow.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"
#include "RoamCore/Support/TravelMoment.hpp"

namespace roam {

// One vehicle the pet can ride. Stored whole wherever a ride, a ticket or a photo carries it, so a
// later roster change never rewrites what the pet rode.
struct RideVehicle {
    enum class Tier { common, rare, epic, named, scheduled };
    enum class Season { spring, summer, autumn, winter };

    struct Crew {
        enum class Role { driver, captain, pilot, conductor, rider };

        Role role = Role::driver;
        LocalizedText names;

        static Crew fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Crew&) const = default;
    };

    std::string id;      // unique within a roster
    std::string number;  // as displayed
    Tier tier = Tier::common;
    std::optional<std::string> set;  // collectible set, rare and epic vehicles only
    std::optional<LocalizedText> setNames;
    std::string type;  // one word naming the kind of vehicle
    LocalizedText names;
    std::optional<double> multiplier;  // distance multiplier of a ride aboard
    TransitTerrain terrain = TransitTerrain::land;
    bool shortHaul = false;
    std::vector<std::string> continents;           // empty: runs everywhere
    std::vector<Season> seasons;                   // empty: runs all year
    std::optional<JourneySegment::Mode> mode;      // scheduled vehicles: the segments they serve
    std::optional<std::string> destinationCityId;  // named rides only
    std::optional<LocalizedText> destinationPlace;
    // Country codes where a vehicle of one country's streets runs, its crew named as people there are;
    // empty: runs in every country. Written only when not empty, so older records read the same.
    std::vector<std::string> countries;
    // Country codes of the home of a crew that goes abroad, as a country's airline does: it serves a
    // route that starts or ends in one of them. Empty: no such bound. Written only when not empty.
    std::vector<std::string> homeCountries;
    Crew crew;
    std::vector<LocalizedText> crewLines;    // no slot
    std::vector<LocalizedText> letterLines;  // {target} only
    // The light each letter line needs, by its place among them ("dark" for the stars from a night
    // flight); empty, or an absent need, where a line may be told in any light. Stored as names, ""
    // for none.
    std::vector<std::optional<Sky::Need>> letterLineLight;
    // The moment of the trip each letter line tells ("arriving" for the houses growing bigger below);
    // empty, or an absent moment, where a line tells none. Stored as names, "" for none.
    std::vector<std::optional<TravelMoment>> letterLineMoment;
    // The same for the crew lines ("sunrise-right" for the sunrise out of the right-hand windows).
    std::vector<std::optional<Sky::Need>> crewLineLight;
    // What each letter line and each crew line tells lies under the way ("sea" for the open ocean below
    // a flight), by its place; empty, or an absent need, where a line tells nothing of it. Stored as
    // names, "" for none.
    std::vector<std::optional<RouteBelow::Need>> letterLineBelow;
    std::vector<std::optional<RouteBelow::Need>> crewLineBelow;
    // Where each letter line's view holds (a snowy mountain seen from the window needs a cold band or a
    // highland): condition sets of travel writing, one of which must hold at both ends of the ride; an
    // empty list, or none at all, where a line holds anywhere.
    using Conditions = std::map<std::string, std::string>;
    std::vector<std::vector<Conditions>> letterLineWhere;
    // The light of the hours it runs at (a night train, a dawn boat): it departs only under a sky that
    // gives it. Absent for a vehicle of any hour.
    std::optional<Sky::Need> departureLight;
    std::optional<Sponsor> sponsor;  // never accepted by the roster rules

    // Vehicle and crew names are bilingual single paragraphs without slots.
    bool hasValidNames() const;
    // At least two crew lines, each a bilingual single paragraph without slots.
    bool hasValidCrewLines() const;
    // At least two letter lines, each a bilingual single paragraph whose only slot is {target}.
    bool hasValidLetterLines() const;

    static RideVehicle fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    RideVehicle();
    RideVehicle(const RideVehicle&);
    RideVehicle(RideVehicle&&) noexcept;
    RideVehicle& operator=(const RideVehicle&);
    RideVehicle& operator=(RideVehicle&&) noexcept;
    ~RideVehicle();
    bool operator==(const RideVehicle&) const;
};

constexpr auto enumTexts(RideVehicle::Tier) {
    using T = RideVehicle::Tier;
    return enumTextTable<T>("RideVehicle.Tier", {{T::common, "common"},
                                                 {T::rare, "rare"},
                                                 {T::epic, "epic"},
                                                 {T::named, "named"},
                                                 {T::scheduled, "scheduled"}});
}

constexpr auto enumTexts(RideVehicle::Season) {
    using S = RideVehicle::Season;
    return enumTextTable<S>(
        "RideVehicle.Season",
        {{S::spring, "spring"}, {S::summer, "summer"}, {S::autumn, "autumn"}, {S::winter, "winter"}});
}

constexpr auto enumTexts(RideVehicle::Crew::Role) {
    using R = RideVehicle::Crew::Role;
    return enumTextTable<R>("RideVehicle.Crew.Role", {{R::driver, "driver"},
                                                      {R::captain, "captain"},
                                                      {R::pilot, "pilot"},
                                                      {R::conductor, "conductor"},
                                                      {R::rider, "rider"}});
}

void to_json(Json& json, const RideVehicle::Crew& crew);
void to_json(Json& json, const RideVehicle& vehicle);

}  // namespace roam
