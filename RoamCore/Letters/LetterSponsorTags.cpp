/*
 * Collects the sponsors behind a letter in display order, then drops repeated ids and turns the
 * remaining labels into tags. The collected pointers refer into the caller's letters, so they hold
 * only for the duration of the call.
 */
#include "RoamCore/Letters/LetterSponsorTags.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Letters/LetterComposer.hpp"

namespace roam::LetterComposer {

namespace {

void addSponsors(const Letter& letter, std::vector<const Sponsor*>& sponsors) {
    if (letter.sponsor)
        sponsors.push_back(&*letter.sponsor);
    for (const Letter::ArrivalStory& story : letter.arrivalStories)
        if (story.sponsor)
            sponsors.push_back(&*story.sponsor);
}

}  // namespace

std::vector<std::string> sponsorTags(const Letter& letter, const LetterLocalization& l10n,
                                     std::span<const Letter> letters) {
    std::vector<const Sponsor*> sponsors;
    addSponsors(letter, sponsors);
    if (letter.fulfilledReplyId) {
        // The strict id comparison keeps the letter itself and later ones from counting as the
        // offer. With several matches the first in span order wins; with none, only the letter's
        // own sponsors remain.
        const auto offered = std::find_if(letters.begin(), letters.end(), [&](const Letter& earlier) {
            return earlier.id < letter.id &&
                   std::any_of(earlier.replyOptions.begin(), earlier.replyOptions.end(),
                               [&](const StoryReply& reply) { return reply.id == *letter.fulfilledReplyId; });
        });
        if (offered != letters.end())
            addSponsors(*offered, sponsors);
    }
    std::set<std::string> seen;
    std::vector<std::string> tags;
    for (const Sponsor* sponsor : sponsors) {
        // The id is marked as seen before the label is looked up, so a sponsor skipped for want of
        // a text also silences later entries with the same id.
        if (!seen.insert(sponsor->id).second)
            continue;
        if (const std::optional<std::string> label = localized(sponsor->label, l10n))
            tags.push_back(l10n("sponsor.tag", *label));
    }
    return tags;
}

}  // namespace roam::LetterComposer
