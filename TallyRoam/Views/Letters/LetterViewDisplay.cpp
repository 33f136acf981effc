/*
 * Composes all that a letter's page shows into one comparable value, in two steps. `make` first
 * fills what a letter and a catalog are enough for: the page, the brought items and the facts.
 * With a model it then passes the half-filled value to `addModelParts`, which reads the page
 * already in it. Both only read their input, so the same input can be composed again and compared.
 */
#include "TallyRoam/Views/Letters/LetterViewDisplay.hpp"

#include <span>

#include "TallyRoam/Views/Paper/LetterPhrases.hpp"

namespace roam::app {

namespace {

// The parts only a page with the model shows.
void addModelParts(LetterViewDisplay& made, const Letter& letter, const CityCatalog& catalog,
                   const LetterViewInput& in) {
    // Dereferenced without a check: `make` calls this only when the input holds a model.
    const LetterViewInput::Model& model = *in.model;
    const JourneyState* journey = model.journey;
    const L10n& l10n = in.l10n;
    // The delivery moment itself counts: a letter due exactly now is delivered.
    made.delivered = letter.deliverAt <= model.now;
    const std::span<const Letter> letters =
        journey != nullptr ? std::span<const Letter>(journey->letters) : std::span<const Letter>();
    made.reply = replyArea(letter, {.l10n = l10n,
                                    .now = model.now,
                                    .deferredLetterID = model.deferredReplyLetterID,
                                    .isLocked = model.isLocked,
                                    .followUp = model.followUp ? &*model.followUp : nullptr,
                                    .letters = letters});
    made.wardrobe = model.wardrobe;
    made.pinnable = model.pinnable;
    made.pinned = journey != nullptr && journey->pinnedPostcardLetterID == letter.id;
    if (journey != nullptr) {
        made.recaps = roadRecaps(letter, {.journey = *journey,
                                          .now = model.now,
                                          .catalog = catalog,
                                          .l10n = l10n,
                                          .calendar = model.calendar,
                                          .snackCities = model.snackCities});
        // Reads the itinerary of the page composed earlier, so `page` must be set before this
        // function runs.
        made.mishap =
            mishapMap(letter, *journey, catalog, made.page->itinerary, mishapColours(in.theme), l10n);
        made.memory = memoryLinks(letter, journey->letters, l10n);
    }
    const bool readsModel = letter.strayReply || letter.penPalCards || letter.transitEncounterCards ||
                            letter.driverPostcard || letter.interaction || letter.mailRouteSettlement ||
                            letter.encounter;
    // With 0 here, a change of revision alone leaves the value equal and the widgets in place.
    made.revision = readsModel ? model.revision : 0;
}

}  // namespace

LetterViewDisplay LetterViewDisplay::make(const LetterViewInput& in) {
    LetterViewDisplay made;
    made.language = in.language;
    made.showsItinerary = in.showsItinerary;
    // The language and the toggle are already set, so even two empty pages compare unequal when
    // either differs.
    if (in.letter == nullptr || in.catalog == nullptr)
        return made;
    const Letter& letter = *in.letter;
    const CityCatalog& catalog = *in.catalog;
    made.letter = letter;
    // Cleared on the copy only; the parts below are composed from the caller's letter.
    made.letter->read = false;
    made.page = letterPage(
        letter, {.l10n = in.l10n,
                 .petName = in.petName,
                 .catalog = catalog,
                 .journey = in.model ? in.model->journey : nullptr,
                 .dataDirectory = in.model ? std::optional(in.model->dataDirectory) : std::nullopt});
    made.brought = broughtItems(letter, in.model ? in.model->care : nullptr, catalog, in.l10n);
    made.facts = factBlocks(letter, in.l10n);
    if (in.model)
        addModelParts(made, letter, catalog, in);
    return made;
}

}  // namespace roam::app
