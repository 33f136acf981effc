#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// A reply option offered with a story.
struct StoryReply {
    std::string id;
    std::string habit;  // "talkative" or "observant"
    LocalizedText text;

    static StoryReply fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StoryReply&) const = default;
};
void to_json(Json& json, const StoryReply& reply);

// What a reply does, as a follow-up must know it: "question" when its words end in a question mark (in
// English, else in Chinese), "remark" for anything else the reader said (an exclamation, a wish).
std::string_view replyKind(const StoryReply& reply);

// What telling a story grants.
struct StoryRewards {
    std::vector<std::string> itemIds;
    std::vector<std::string> menuIds;
    std::optional<std::string> dropRarity;
    std::optional<std::string> duplicateClueCityId;

    // Whether the drop's items join the pet's souvenirs: an item it already owns comes back as a
    // trail clue instead, and there is nothing new to keep or to tell of.
    bool givesSouvenirs() const { return dropRarity && !duplicateClueCityId; }

    static StoryRewards fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StoryRewards&) const = default;
};
void to_json(Json& json, const StoryRewards& rewards);

// An authored road story, one element of a stories file.
struct Story {
    // Conditions under which the story may be told; every present one must hold.
    struct Requirements {
        std::optional<std::string> habit;
        std::optional<std::string> item;
        std::optional<std::string> season;
        std::optional<std::string> tool;
        std::optional<bool> rainySeason;
        std::optional<std::string> festival;
        std::optional<TransitTerrain> terrain;  // transit stories only
        // "morning", "daytime" (shops and museums open), "afternoon" (spent whole) or "evening": told
        // only of a city the pet stood in at that time of the day.
        std::optional<std::string> timeOfDay;
        // The light the story's scene needs (the dark, a sunrise, the sun up), stored by its name: told
        // only where the sky over the city at the moment of arrival gives it.
        std::optional<Sky::Need> light;
        // A station, platform or train in the scene: told only where a railway carries passengers, at the
        // city of an arrival, or over land on the road between two cities it serves.
        bool railway = false;

        bool isEmpty() const { return *this == Requirements{}; }
        static Requirements fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Requirements&) const = default;
    };

    std::string id;
    std::int64_t version = 1;
    std::string kind;  // "arrival", "transit", "fulfill", "postcard", "reunion" or "revisit"
    std::optional<std::string> cityId;
    std::vector<std::string> factIds;
    std::vector<std::string> tags;
    Requirements requirements;          // stored as "requires", a C++ keyword
    std::vector<std::string> fulfills;  // reply ids this story follows up
    std::optional<std::string> fulfillsHabit;
    // The kind of reply a follow-up of no particular reply fits ("question" or "remark", as `replyKind`
    // gives it); none for any.
    std::optional<std::string> fulfillsReplyKind;
    std::optional<LocalizedText> lead;
    LocalizedText text;
    std::vector<StoryReply> replies;
    StoryRewards rewards;
    std::optional<LocalizedText> learned;
    std::optional<Sponsor> sponsor;
    std::optional<LocalizedText> memoryLead;

    static Story fromJson(const Json& json, const JsonPath& path);
    bool operator==(const Story&) const = default;
};
void to_json(Json& json, const Story::Requirements& requirements);
void to_json(Json& json, const Story& story);

}  // namespace roam
