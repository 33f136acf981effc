#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

// The carried item's own draw; any fixed value serves, but changing it changes which item every
// save's pet carries.
inline constexpr SplitMix64::Salt carriedItemSalt = static_cast<SplitMix64::Salt>(0x3B8E51C6F2A9D047ULL);

// Something a letter taught the pet, for the profile and the floating pet's lines.
struct Learned {
    std::int64_t letterId = 0;
    LocalizedText learnedTexts;

    bool operator==(const Learned&) const = default;
};

struct SnapshotInput {
    const std::string& petName;
    const std::optional<StoryReply>& reply;  // the reply the story answers, for the {reply} slot
    const CityCatalog& catalog;
};

// Freezes the chosen story into the letter, its texts rendered once with the pet's name, the city
// and target names and the reply, so later content changes never rewrite a written letter.
void snapshot(const Story& story, Letter& letter, const SnapshotInput& input);

// Lands the letter's rewards in the care record: pity, a trail clue or the souvenirs, and menus.
void applyRewards(const Letter& letter, CareState& care);

// A bag-chemistry text in both languages with the pet's and the city's names filled in.
LocalizedText renderChemistry(const LocalizedText& texts, const std::string& cityId,
                              const std::string& petName, const CityCatalog& catalog);

// The bag item the pet carries into the letter with this id: the item of the day when the bag
// holds it, else a seeded pick from the owned items; none for an empty bag.
std::optional<std::string> carriedItem(const CareState::Bag& bag, std::uint32_t seed, std::int64_t letterId);
// The bag item the pet carries into the journey's next letter: what every surface names as carried
// today, so the post office, the reading ritual and the floating pet never disagree.
std::optional<std::string> carriedItem(const CareState::Bag& bag, const JourneyState& journey);

struct ReplyInput {
    std::int64_t letterId = 0;
    const std::string& replyId;
    const std::string& date;  // today's day key
};

// Answers a letter once with one of its options: raises that habit, records the choice, leaves a
// promise and a memory. False, changing nothing, for an unknown letter or option or a second answer.
bool reply(const ReplyInput& input, JourneyState& journey, CareState& care);

// How many letters a promise waits before it is kept: 1 for the first promise ever, then 1 to 3.
std::int64_t promiseDelay(const CareState::Promise& promise, std::uint32_t seed, const CareState& care);

// The latest letters that taught something, newest first, at most `limit` of them.
std::vector<Learned> recentLearned(const JourneyState& journey, std::int64_t limit);

}  // namespace roam::CareEngine
