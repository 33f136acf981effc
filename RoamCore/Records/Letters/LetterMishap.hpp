#pragma once

#include <string>

#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// A copy of the mishap paragraph chosen for a letter, so the letter keeps it when content changes.
struct LetterMishap {
    std::string id;
    LocalizedText texts;

    static LetterMishap fromJson(const Json& json, const JsonPath& path);
    bool operator==(const LetterMishap&) const = default;
};

void to_json(Json& json, const LetterMishap& mishap);

}  // namespace roam
