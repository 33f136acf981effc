#pragma once

#include <cstdint>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

class CityCatalog;

// The enclosures that tie the letters of one trip together: a companion told chapter by chapter on
// the way and closed in the arrival letter, a friend's note in transit, and a friend's note waiting
// at the arrival city's post office after a longer trip. Every choice follows from the journey's
// seed, the letter, the letters before it and the content.
namespace TransitMailRules {

inline constexpr SplitMix64::Salt companionLineSalt{0xE6418D5B729C30AFULL};
inline constexpr SplitMix64::Salt transitNoteSalt{0x2C7951EAF6B04D83ULL};
inline constexpr SplitMix64::Salt posteRestanteSalt{0x785CE32B094AD6F1ULL};

struct Input {
    Letter& letter;               // changed in place: companion, friendNote and posteRestante only
    const JourneyState& journey;  // its letters are the ones written so far
    std::string_view petName;
    const CityCatalog& catalog;
    const Calendar& calendar;
};

// Sets the letter's companion, friend's note and poste restante where the trip calls for them; every
// other field stays as it was. Never fails.
void write(const Input& input);

// A note template's identity: the Base64 SHA-256 of its "zh-Hans" text, a line feed and its "en"
// text, as written in the content, so it does not change with the city or the pet's name.
std::string templateId(const LocalizedText& note);

}  // namespace TransitMailRules

}  // namespace roam
