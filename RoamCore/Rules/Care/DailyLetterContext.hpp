#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

// The working values of one daily letter while the daily mail finishes it: gathered before its story
// is chosen, read and extended by the arrival stories and the enclosures, discarded once the letter is
// written back. Nothing of it is stored.
struct DailyLetterContext {
    StoryLibrary tripStories;  // the stories without the hub entries this trip did not take
    ItemLibrary tripItems;     // the items restricted the same way
    std::string weekStart;     // the Monday of the letter's week
    bool sponsorWeekFree = false;
    std::optional<CareState::Promise> duePromise;  // the first pending promise, made in an earlier letter
    bool promiseDue = false;                       // it has waited long enough to be kept in this letter
    WishTarget wishTarget;
    std::vector<std::int64_t> arrivalOffsets;  // positions in `arrivals` reached after the wish
    std::optional<Letter> promiseLetter;
    std::optional<StoryReply> dueReply;
    std::optional<std::string> replyCityId;
    std::set<std::string> recent;  // stories of the ten letters before this one
    // The daily letters of the sixty days before this one, by position, in stored order: a reader
    // still remembers what those told, so their stories and road lines are not told again while
    // others remain.
    std::vector<std::size_t> lateLetters;
    std::set<std::string> toldLately;  // the stories those letters told, arrivals' stories too
    std::vector<Letter> tripLetters;
    JourneyState::ToldFestivalVisits festivalsTold;
    bool itemTrigger = false;
    std::optional<Story> mainStory;
    std::set<std::string> usedItems;
    std::set<std::string> toldInLetter;
    // The arrival loop's own copy of the care record, made only once the loop changes it: a long
    // life's record is large, and most letters tell no revisit story.
    std::optional<CareState> localCare;
    bool sponsorSeen = false;
    SplitMix64 detailRandom;
    std::vector<LocalizedText> bodyPieces;
    // hasPriorStay for the letter, by city, once asked: the main story and the last arrival's story ask
    // the same question.
    std::map<std::string, bool> priorStays;
};

// Whether the pet stayed in the city before the letter: a day before the letter's day that arrived
// there, else an earlier daily letter that did.
bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey);
// The same, kept in the context of the letter: for the one letter the context is for, while the
// journey's days and letters stay as they are.
bool hasPriorStay(const std::string& cityId, const Letter& letter, const JourneyState& journey,
                  DailyLetterContext& context);

}  // namespace roam
