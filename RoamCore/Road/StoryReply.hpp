#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A reply option a story offers with its letter; the chosen one is remembered by id.
struct StoryReply {
    std::string id;     // unique across all stories
    std::string habit;  // "talkative" or "observant"
    std::map<std::string, std::string> text;

    static StoryReply fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StoryReply&) const = default;
};

void to_json(Json& json, const StoryReply& reply);

}  // namespace roam
