#pragma once

#include <map>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

class CityCatalog;

// When a letter written on the road would carry nothing but a plain transit story, it may become a
// short note (`TransitShortNote`): a cat, a snack or one thing noticed on the way.
namespace TransitShortNotes {

// A daily letter on the road with a plain transit story and nothing else enclosed, and no extra
// paragraph waiting to be added.
bool isEligible(const Letter& letter, const Story& story, bool hasExtraParagraph);

// The text up to its first sentence end, trimmed: a full-width 。！？, or an ASCII . ! ? that ends the
// text or is followed by white space (so "3.5" does not end a sentence). The whole text when none.
std::string firstSentence(std::string_view text);

// Reply habit -> the reply text a short note offers in its place.
const std::map<std::string, LocalizedText>& replyTexts();

struct WriteInput {
    Letter& letter;  // its texts, short note and reply texts change
    const JourneyState& journey;
    const CityCatalog& catalog;
    const Calendar& calendar;  // the user's days, to tell how long ago a note was written
};

// Turns the letter into its short note: a cat, a snack, or one thing observed (the day's road clue,
// else its travel-writing scenery, else a line for its terrain), each clue or scenery text cut to its
// first sentence, followed by a second sentence that no note of the kind told in the last sixty days;
// then the day's usage-event lines and ride lines follow as they would after a story.
void write(const WriteInput& input);

}  // namespace TransitShortNotes

}  // namespace roam
