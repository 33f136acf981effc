#pragma once

// The end of a letter that asks a question: its reply options while it waits for an answer, or the
// answer once given with the way on to the letter that picks it up. A plain value built by a pure
// function from the letter and the model's moment, so tests read the section without painting it.
//
//     const std::optional<ReplyArea> area = replyArea(letter, {.l10n = l10n, .now = model.now(), …});

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

struct ReplyAreaInput {
    const L10n& l10n;
    Instant now = {};
    std::optional<std::int64_t> deferredLetterID = {};  // the letter whose answer the user put off
    bool isLocked = false;                              // the saves are locked: no answer can be kept
    const Letter* followUp = nullptr;                   // the delivered letter that continues the answer
    std::span<const Letter> letters = {};               // the journey's, to number the follow-up
};

struct ReplyOption {
    std::string id;
    std::string text;   // empty when the option has no text in any language
    std::string habit;  // the habit the answer leans to, as shown
    bool operator==(const ReplyOption&) const = default;
};

struct ReplyArea {
    enum class State { open, answered };

    State state = State::open;
    // Open: the heading, the options in the letter's order and whether they can be chosen now.
    std::string heading;
    std::vector<ReplyOption> options;
    bool optionsEnabled = true;
    std::string later;
    // Answered: the answer, the pet's note and, once the follow-up is delivered, the way to it.
    std::string yourReply;
    std::string remembered;
    std::optional<std::string> followUp;  // the button's label
    std::optional<std::int64_t> followUpID;

    bool operator==(const ReplyArea&) const = default;
};

// The option the letter's answer names; none when it names none of them.
const StoryReply* chosenReply(const Letter& letter);

// None: no options, not delivered yet, or put off.
std::optional<ReplyArea> replyArea(const Letter& letter, const ReplyAreaInput& input);

}  // namespace roam::app
