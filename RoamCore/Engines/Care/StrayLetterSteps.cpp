// The care engine's two stray-letter steps; the rules they apply live with the letters.

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

void findStrayLetter(JourneyState& journey, const StrayLetterFindInput& input) {
    if (journey.pendingStrayLetterClaim)
        return;
    std::optional<StrayLetter> letter =
        StrayLetterRules::find(input.at, journey, input.catalog.strayLetters(), input.calendar);
    if (!letter)
        return;
    if (input.claimAppearance && StrayLetterRules::claimsFromHub(journey.seed, letter->foundDate)) {
        // The claim id must be unique across users: it comes from the system's randomness.
        journey.pendingStrayLetterClaim = StrayLetterClaim{.id = Uuid::random(),
                                                           .requestedAt = input.at,
                                                           .appearance = *input.claimAppearance,
                                                           .fallback = std::move(*letter)};
        return;
    }
    if (!journey.strayLetters)
        journey.strayLetters.emplace();
    journey.strayLetters->push_back(std::move(*letter));
}

namespace {

// Settles the last letter's reply once its stored reply day sorts at or before `dayKey`.
void settleRepliesBy(JourneyState& journey, std::string_view dayKey, const Calendar& calendar,
                     DeliveryTime deliveryTime) {
    if (!journey.strayLetters || journey.strayLetters->empty())
        return;
    StrayLetter& last = journey.strayLetters->back();
    // Keys of one calendar sort by day, so the stored reply day is compared as text.
    if (last.delivery || !last.replyDate || dayKey < *last.replyDate)
        return;
    const std::optional<Instant> replyDay = DayKey::date(*last.replyDate, calendar);
    if (!replyDay)
        return;
    // Dated on the reply day itself, also when settled later.
    last.delivery = StrayLetter::Delivery::received(*replyDay, deliveryTime, calendar);
}

}  // namespace

void settleStrayReplies(JourneyState& journey, const StrayRepliesInput& input) {
    settleRepliesBy(journey, input.date.text(), input.calendar, input.deliveryTime);
}

void settleStrayReplies(JourneyState& journey, std::string_view unparsedDate, const Calendar& calendar,
                        DeliveryTime deliveryTime) {
    settleRepliesBy(journey, unparsedDate, calendar, deliveryTime);
}

}  // namespace roam::CareEngine
