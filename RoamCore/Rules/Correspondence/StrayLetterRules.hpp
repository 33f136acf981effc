#pragma once

// The life of the current stray letter: found on a quiet day, held in a claim while the hub is asked
// for another user's letter, forwarded from the door, and answered two to four days later. Only one
// letter is in play at a time, and only the last letter of the journey's list ever changes. Every
// choice is a seeded draw, so one journey on one day always gives the same letter and the same delay.

#include <cstdint>
#include <optional>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterContent.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::StrayLetterRules {

// Salts of the three daily draws; any fixed distinct values serve, but changing one changes every
// journey's letters.
inline constexpr SplitMix64::Salt findingSalt = static_cast<SplitMix64::Salt>(0x93AE1F64D07B25C8ULL);
inline constexpr SplitMix64::Salt claimingSalt = static_cast<SplitMix64::Salt>(0x6D441C08E428DF19ULL);
inline constexpr SplitMix64::Salt replyDelaySalt = static_cast<SplitMix64::Salt>(0x1D6CB58E4A93F072ULL);

// A letter is found no earlier than this many days after the journey's start, and after the previous
// letter's found day; on an eligible day with one chance in `findingChance`.
inline constexpr std::int64_t firstLetterAfterDays = 14;
inline constexpr std::int64_t nextLetterAfterDays = 21;
inline constexpr std::uint64_t findingChance = 6;

// Whole calendar days from the day of `from` to the day of `to`; negative when `to` is earlier.
std::int64_t days(Instant from, Instant to, const Calendar& calendar);

// The day's generator for one purpose: the seed with the date's bytes folded in as h × 31 + b, shifted
// into the high word and mixed with the salt.
SplitMix64 dailyRandom(std::uint32_t seed, std::string_view date, SplitMix64::Salt salt);

// Whether the letter found on `foundDate` is first asked of the hub (seven days in ten).
bool claimsFromHub(std::uint32_t seed, std::string_view foundDate);
// Days from forwarding to the reply: 2, 3 or 4, fixed by the found day alone.
std::int64_t replyDelay(std::uint32_t seed, std::string_view foundDate);

// The letter the pet finds at `at`, if any; changes nothing. Without content nothing is ever found.
std::optional<StrayLetter> find(Instant at, const JourneyState& journey,
                                const std::optional<StrayLetterContent>& content, const Calendar& calendar);

// The last letter while it waits to be forwarded.
std::optional<StrayLetter> strayLetterAtDoor(const JourneyState& journey);

// Ends the open claim `id`: appends the hub's letter, else the claim's fallback, unless a letter of
// that found day is already kept. False, changing nothing, when no claim with this id is open. The
// hub's letter is outside text: its texts are stored as capped plain text.
bool finishStrayLetterClaim(JourneyState& journey, const Uuid& id, const std::optional<StrayLetter>& claimed);

// Forwards the letter at the door on `day` and schedules its reply day; the updated letter, or nothing
// when no letter waits, `day` is before its found day or not a day key.
std::optional<StrayLetter> forwardStrayLetter(JourneyState& journey, std::string_view day,
                                              const Calendar& calendar,
                                              const std::optional<EncounterAppearance>& appearance);

}  // namespace roam::StrayLetterRules
