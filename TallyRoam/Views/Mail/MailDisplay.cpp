/*
 * Decides which letters the mail tab lists, which one it opens and what it says when none are
 * listed. selectedLetter expects the list in the order listedLetters gives, because it takes the
 * first entry as the newest. Both return copies, so a result outlives the journey or list it came
 * from.
 */
#include "TallyRoam/Views/Mail/MailDisplay.hpp"

#include <algorithm>

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"

namespace roam::app {

std::vector<Letter> listedLetters(const JourneyState& journey, MailFilter filter, Instant now) {
    std::vector<Letter> listed;
    for (Letter& letter : Mailbox::letters(journey))
        if (!(now < letter.deliverAt) && includes(filter, letter))
            listed.push_back(std::move(letter));
    // Comparing ids when the times are equal keeps the order the same from one call to the next.
    std::ranges::stable_sort(listed, [](const Letter& a, const Letter& b) {
        if (a.deliverAt != b.deliverAt)
            return b.deliverAt < a.deliverAt;
        return a.id > b.id;
    });
    return listed;
}

std::optional<Letter> selectedLetter(const std::vector<Letter>& listed,
                                     std::optional<std::int64_t> requestedID,
                                     const std::optional<Letter>& readingCard) {
    if (requestedID) {
        const auto found =
            std::ranges::find_if(listed, [&](const Letter& l) { return l.id == *requestedID; });
        if (found != listed.end())
            return *found;
        // The kept letter is found even when the filter leaves it out or the list is empty.
        if (readingCard && readingCard->id == *requestedID)
            return readingCard;
    }
    if (listed.empty())
        return std::nullopt;
    return listed.front();
}

std::string_view emptyKey(MailFilter filter) {
    switch (filter) {
        case MailFilter::all:
            return "mail.empty";
        case MailFilter::travel:
            return "mail.travelEmpty";
        case MailFilter::postcards:
            return "mail.postcardsEmpty";
        case MailFilter::weekly:
            return "mail.weeklyEmpty";
        case MailFilter::serial:
            return "mail.serialEmpty";
        case MailFilter::memory:
            return "mail.memoryEmpty";
    }
    // Reached only by a value that is none of the enumerators.
    return "mail.empty";
}

}  // namespace roam::app
