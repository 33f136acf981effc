#pragma once

// The cards that reach a letter while it is on screen: a pen pal's card or a card from a meeting on
// the road that the hub delivers into the letter the user is reading. They have been seen, so they are
// marked read at once and the mailbox stops counting them; cards the letter already held when it was
// opened are left to the mailbox's own reading.
//
//     const ArrivedCards cards = arrivedCards(before, after);
//     markArrivedCardsRead(model, cards);

#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

struct ArrivedCards {
    std::vector<Uuid> penPal;
    std::vector<Uuid> transitEncounter;
    bool empty() const { return penPal.empty() && transitEncounter.empty(); }
    bool operator==(const ArrivedCards&) const = default;
};

// The cards `after` holds that `before` did not, in the letter's order; none when the two are not the
// same letter.
ArrivedCards arrivedCards(const Letter& before, const Letter& after);

// Marks the cards read at the model's clock and saves once, as a flow commits (a failed write puts the
// model back to what the files hold). Nothing while the saves are locked or without a journey; the
// road's cards also wait while the first run is under way.
void markArrivedCardsRead(AppModel& model, const ArrivedCards& cards);

}  // namespace roam::app
