#pragma once

#include <optional>
#include <string>
#include <vector>

namespace roam {

// A letter as the user reads it, in one language: what the composer makes of a stored letter.
struct LetterText {
    std::string title;
    std::string voice;                   // the body in the pet's voice; paragraphs separated by a blank line
    std::optional<std::string> lead;     // a line shown before the body
    std::string signature;               // may be empty
    std::vector<std::string> itinerary;  // fact lines under the body, in order

    bool operator==(const LetterText&) const = default;
};

}  // namespace roam
