#pragma once

// A reply arc is a two-letter thread that answers the user's reply: the letter that fulfils a reply
// may open one with a hook, and the second or third daily letter after it closes it with the finale
// the hook already carries. One arc is open at a time and each is told once per journey.

#include <cstdint>
#include <optional>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Letters/LetterReplyArc.hpp"
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::ReplyArcRules {

inline constexpr SplitMix64::Salt replyArcSalt{0xA2F64C17E8D3590BULL};
inline constexpr std::uint64_t openingPercent = 40;

// The latest letter before `letterId` that carries an arc part, when that part is a hook; else none.
// Points into `journey`.
const Letter* open(std::int64_t letterId, const JourneyState& journey);

struct HookInput {
    const Letter& letter;     // the letter that fulfils the reply
    const StoryReply& reply;  // the option the user chose
    const JourneyState& journey;
    const CareState& care;
    const std::optional<ReplyArcContent>& content;
    const CityCatalog& catalog;
};

// The hook that opens an arc of the reply's habit, with its finale rendered for the letter's city,
// or none: no content, no arrival, no fulfilled promise yet, an arc still open, every arc of the
// habit told, or the 40 % draw says no.
std::optional<LetterReplyArc> hook(const HookInput& input);

// The finale of the open arc once enough daily letters have followed its hook, or none.
std::optional<LetterReplyArc> finale(const Letter& letter, const JourneyState& journey);

// The gap of an arc opened by this hook letter: 2 or 3, the finale comes with that daily letter.
std::int64_t finaleGap(std::uint32_t seed, std::int64_t hookLetterId);

// {city} filled by the city's name in each language, else its English name, else the city id; the
// result has the languages of `texts`.
LocalizedText render(const LocalizedText& texts, std::string_view cityId, const CityCatalog& catalog);

}  // namespace roam::ReplyArcRules
