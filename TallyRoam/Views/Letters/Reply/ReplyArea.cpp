/*
 * Builds the text shown at the end of a letter that asks a question. replyArea asks chosenReply
 * first, so a given answer is shown even when the saves are locked or the letter was put off;
 * delivery time and deferral matter only while no answer is found. Nothing is kept between calls,
 * and a missing translation becomes an empty string.
 */
#include "TallyRoam/Views/Letters/Reply/ReplyArea.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"

namespace roam::app {

const StoryReply* chosenReply(const Letter& letter) {
    if (!letter.selectedReplyId)
        return nullptr;
    const auto found =
        std::find_if(letter.replyOptions.begin(), letter.replyOptions.end(),
                     [&](const StoryReply& option) { return option.id == *letter.selectedReplyId; });
    // Points into the letter's own options, so it lasts only while that vector is alive and
    // unchanged. An id that matches no option gives null, and replyArea then treats the letter as
    // unanswered.
    return found == letter.replyOptions.end() ? nullptr : &*found;
}

std::optional<ReplyArea> replyArea(const Letter& letter, const ReplyAreaInput& input) {
    const L10n& l10n = input.l10n;
    if (const StoryReply* chosen = chosenReply(letter)) {
        ReplyArea area;
        area.state = ReplyArea::State::answered;
        area.yourReply =
            l10n("letter.yourReply", LetterComposer::localized(chosen->text, l10n).value_or(std::string()));
        area.remembered = l10n("letter.remembered");
        if (input.followUp != nullptr) {
            // A follow-up is always a numbered letter: no companion mail answers a reply.
            const std::int64_t number = LetterComposer::number(*input.followUp, input.letters).value_or(0);
            area.followUp = l10n("letter.followUp", number);
            area.followUpID = input.followUp->id;
        }
        return area;
    }
    // A letter delivered exactly at `now` counts as delivered.
    if (letter.replyOptions.empty() || letter.deliverAt > input.now || input.deferredLetterID == letter.id)
        return std::nullopt;
    ReplyArea area;
    area.heading = l10n("letter.reply");
    for (const StoryReply& option : letter.replyOptions)
        area.options.push_back(
            {.id = option.id,
             .text = LetterComposer::localized(option.text, l10n).value_or(std::string()),
             .habit = l10n(option.habit == "talkative" ? "habit.talkative" : "habit.observant")});
    area.optionsEnabled = !input.isLocked;
    area.later = l10n("letter.replyLater");
    return area;
}

}  // namespace roam::app
