#pragma once

#include <map>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A friend's note enclosed in a letter, or held for the pet and delivered later.
struct LetterFriendNote {
    std::string friendId;
    LocalizedText texts;     // already filled in
    std::string templateId;  // the note template it was made from

    static LetterFriendNote fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterFriendNote&) const = default;
};

void to_json(Json& json, const LetterFriendNote& note);

}  // namespace roam
