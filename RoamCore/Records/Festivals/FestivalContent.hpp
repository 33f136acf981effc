#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// The dated celebrations of "festivals.json". A `global` festival is written about to every user, a
// `home` one only where it names the home city or its country, and a `city` one is only ever told in
// the travel letters of a city that keeps it.
//
//     const FestivalContent& festivals = catalog.festivals();
//     for (const FestivalContent::Occurrence& o : festivals.occurrences(home)) …
//     std::optional<std::string> sprite = festivals.decoration("2026-02-17", home);
struct FestivalContent {
    // A window holds both its first and its last day; both are day keys.
    struct Window {
        std::string start;
        std::string end;

        bool contains(std::string_view day) const { return start <= day && day <= end; }
        // Whether the window shares a day with the span from `first` to `last`, both day keys.
        bool overlaps(std::string_view first, std::string_view last) const {
            return start <= last && first <= end;
        }
        static Window fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Window&) const = default;
    };

    struct Festival {
        enum class Scope { global, home, city };
        // The hour of the festival's first day that its scenes tell, where the pet's place is taken:
        // the eve and the turn of the day (where the day began), the day, or its evening (where the
        // day's travel had taken it by the time of writing).
        enum class Hour { midnight, day, evening };

        std::string id;
        Scope scope = Scope::global;
        LocalizedText names;
        std::optional<std::vector<std::string>> countries;  // region codes
        std::optional<std::vector<std::string>> cities;     // city ids
        std::optional<std::string> southern;  // the partner told in its place south of the equator
        std::map<std::string, Window> dates;  // year in decimal -> window
        std::optional<Hour> hour;             // midnight when absent
        std::optional<LocalizedText> letter;  // template with {pet} and {home}
        // The letter told when the pet spends the festival on the open road, far from either end of its
        // leg: a template with {pet}, {from} and {to}, the leg's two ends.
        std::optional<LocalizedText> road;
        // Further letters of the same kinds, so that a reader's letter of one year is not last year's
        // word for word.
        std::optional<std::vector<LocalizedText>> letters;
        std::optional<std::vector<LocalizedText>> roads;
        // The road letters above are told on a land leg; on a sea or air leg these are, with the same
        // slots: their scenes hold on board a boat or a plane, where there is no roadside to stop at.
        std::optional<std::vector<LocalizedText>> aboard;
        // Told aboard on one kind of leg only, beside those above: a boat's deck on a sea leg, a plane's
        // cabin on an air leg.
        std::optional<std::vector<LocalizedText>> aboardBoat;
        std::optional<std::vector<LocalizedText>> aboardPlane;
        // Told on a later day of a window longer than a day, of that day's scenes rather than the first
        // day's: in a city ({pet}, {home}), and on the way ({pet}, {from}, {to}) on every kind of leg,
        // so that those scenes hold on a road, a boat or a plane alike.
        std::optional<std::vector<LocalizedText>> laterLetters;
        std::optional<std::vector<LocalizedText>> laterRoads;
        // Letters told from one city of the customs it keeps for the festival, by city id; templates
        // with {pet} and {home}, the city.
        std::optional<std::map<std::string, std::vector<LocalizedText>>> cityLetters;
        std::optional<std::string> souvenir;  // item id
        std::optional<std::string> decoration;

        // Listed by city id or by the city's country; the scope plays no part.
        bool celebrates(const City& city) const;
        // The year of the window holding the day; absent when none does.
        std::optional<std::int64_t> year(std::string_view day) const;

        static Festival fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Festival&) const = default;
    };

    struct Occurrence {
        std::string festivalId;  // the id it is told under (a southern partner's where that applies)
        std::int64_t year = 0;
        Window window;

        bool operator==(const Occurrence&) const = default;
    };

    std::int64_t version = 0;
    std::vector<Festival> festivals;  // file order is the order of every scan

    // The decoration sprites the room can draw.
    static const std::set<std::string>& decorations();

    const Festival* find(std::string_view id) const;
    std::optional<std::int64_t> cityFestivalYear(std::string_view festivalId, const City& city,
                                                 std::string_view day) const;
    // Every window that concerns a user living in `home` (its key read as a year by festivalYear; a
    // window whose key reads as none is left out), by start, then told id, then year.
    std::vector<Occurrence> occurrences(const City& home) const;
    // Those of them that share a day with the span from `first` to `last` (day keys), in the same order.
    std::vector<Occurrence> occurrences(const City& home, std::string_view first,
                                        std::string_view last) const;
    std::optional<std::string> decoration(std::string_view day, const City& home) const;
    // The festival whose scenes an occurrence tells where the pet is at `latitude`: the one whose dates
    // the window is north of the equator (and on it), its southern partner south of it. The home's
    // hemisphere says which occurrence it is; the sky over the letter's place says which day it is
    // there. Absent when the occurrence names no festival.
    const Festival* keptAt(const Occurrence& occurrence, double latitude) const;

    // The festivals kept for a home (global ones, and home ones that celebrate it), each with the
    // id it is told under. Festival letters select with the same rule.
    struct Told {
        const Festival* festival;
        std::string id;
    };
    std::vector<Told> toldFor(const City& home) const;

    // Every finding, in the order the rules meet them; a check needing an absent argument is skipped.
    std::vector<ContentIssue> issues(const std::optional<std::map<std::string, Item>>& items,
                                     const std::optional<std::map<std::string, City>>& cities) const;

    static FestivalContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const FestivalContent&) const = default;
};

constexpr auto enumTexts(FestivalContent::Festival::Scope) {
    using Scope = FestivalContent::Festival::Scope;
    return enumTextTable<Scope>("Scope",
                                {{Scope::global, "global"}, {Scope::home, "home"}, {Scope::city, "city"}});
}

constexpr auto enumTexts(FestivalContent::Festival::Hour) {
    using Hour = FestivalContent::Festival::Hour;
    return enumTextTable<Hour>(
        "Hour", {{Hour::midnight, "midnight"}, {Hour::day, "day"}, {Hour::evening, "evening"}});
}

// A window key read as a decimal integer: an optional sign, then digits, nothing else.
std::optional<std::int64_t> festivalYear(std::string_view key);

}  // namespace roam
