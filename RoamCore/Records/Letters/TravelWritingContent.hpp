#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Records/Letters/TransitLetterNotes.hpp"
#include "RoamCore/Records/Letters/TravelWritingContext.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/RouteBelow.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TravelMoment.hpp"

namespace roam {

class CityCatalog;
struct Letter;

// "travel-writing.json": scenery, incidents and station lines for letters on the road (land, and
// optionally sea and air), short details about basic cities, and the hints that name a bag item
// worth packing before a departure. The most specific entry whose conditions hold is chosen.
struct TravelWritingContent {
    struct Entry {
        std::string id;  // unique over the whole file
        LocalizedText texts;
        std::optional<std::map<std::string, std::string>> conditions;  // key -> required value
        std::optional<std::string> itemId;                             // departure hints only
        std::optional<LocalizedText> echo;                             // departure hints only
        // The light the line shows (the dark, a sunrise, the sun up): told only under a sky that gives it.
        std::optional<Sky::Need> light;
        // The line tells of a railway (a platform, a halt, a night train): told only where one runs.
        bool railway = false;
        // The moment of the trip the line tells (boarding, a descent…): told only where the letter's other
        // lines leave that moment free and in order.
        std::optional<TravelMoment> moment;
        // What the line tells lies under the way (a river below the wing, islands on the sea): told only
        // over a route the land mask gives it.
        std::optional<RouteBelow::Need> below;

        std::size_t conditionCount() const { return conditions ? conditions->size() : 0; }

        static Entry fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Entry&) const = default;
    };

    struct Transit {
        std::vector<Entry> scenery;
        std::vector<Entry> incidents;
        std::vector<Entry> stations;

        static Transit fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Transit&) const = default;
    };

    struct Basic {
        std::vector<Entry> details;

        static Basic fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Basic&) const = default;
    };

    std::int64_t version = 1;
    Transit transit;  // land, and the fallback for sea and air
    std::optional<Transit> transitSea;
    std::optional<Transit> transitAir;
    Basic basic;
    std::vector<Entry> departureHints;

    static constexpr std::string_view file = "travel-writing.json";

    // Absent when the file is missing. Read and decoding errors pass unchanged; the first broken rule
    // throws ContentValidationError with one "travelWriting" issue.
    static std::optional<TravelWritingContent> load(const std::filesystem::path& directory,
                                                    const std::set<std::string>& bagIDs);
    // The first rule the decoded content breaks, as the loader's message; absent when it keeps them all.
    std::optional<std::string> firstBrokenRule(const std::set<std::string>& bagIDs) const;

    // One detail about a basic city with {city} and {country} filled in; advances `random` one step.
    // A detail that names the city's country places a small town the reader may not know within a
    // country the reader is outside of ("This letter comes from Kazan, in Russia", "only a small dot on
    // the map of Russia"): it is told only of a city of tier 4 (under 800,000 people and no capital)
    // outside the country of `homeCountry` (a region code; empty when no home is known, and then any
    // detail may be told).
    LocalizedText basicDetail(const City& city, std::string_view date,
                              const std::optional<LocalizedText>& countryNames, SplitMix64& random,
                              std::string_view homeCountry = {}) const;

    DepartureHint departureHint(const City& city, std::string_view date, std::uint32_t seed,
                                std::int64_t trip) const;

    // The most specific matching entry whose light the context's sky gives, whose railway it has, whose
    // view below its route gives and whose moment its window leaves free (none of these makes an entry
    // more specific), fresh against `avoid`
    // (the texts used before, oldest first) while one is left, else among those used longest ago; ties by a
    // draw over id order. Null only for a pool without an unconditional entry, which the loader refuses.
    static const Entry* pick(const std::vector<Entry>& entries, const TravelWritingContext& context,
                             SplitMix64& random, const std::vector<const LocalizedText*>& avoid = {});

    static TravelWritingContent fromJson(const Json& json, const JsonPath& path);
    bool operator==(const TravelWritingContent&) const = default;
};

}  // namespace roam
