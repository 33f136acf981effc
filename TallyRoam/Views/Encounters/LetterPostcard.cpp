/*
 * Chooses which postcard view stands in for a letter and builds it. letterPostcardKind makes the
 * whole choice from the letter's data, and makeLetterPostcard switches on the result, so its
 * dereferences rest on checks already made. Both find the transit card through firstTransitCard
 * and so agree on which card is meant.
 */
#include "TallyRoam/Views/Encounters/LetterPostcard.hpp"

#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"

namespace roam::app {

namespace {

// Points into the letter's own list, so the result is valid only while the letter lives unchanged.
// Null for a letter that is not stray or has no cards.
const TransitEncounterCard* firstTransitCard(const Letter& letter) {
    if (letter.kind != Letter::Kind::stray || !letter.transitEncounterCards ||
        letter.transitEncounterCards->empty())
        return nullptr;
    return &letter.transitEncounterCards->front();
}

}  // namespace

LetterPostcardKind letterPostcardKind(const Letter& letter) {
    // Tested before the kind, so a stray letter that also has an encounter gives the city
    // postcard.
    if (letter.encounter)
        return LetterPostcardKind::city;
    const TransitEncounterCard* first = firstTransitCard(letter);
    if (first == nullptr)
        return LetterPostcardKind::none;
    if (first->sameRidePhoto)
        return LetterPostcardKind::sameRide;
    if (first->routePhoto)
        return LetterPostcardKind::routeCourier;
    return LetterPostcardKind::none;
}

EncounterPostcardHost* makeLetterPostcard(const Letter& letter, const LetterPostcardInput& input,
                                          QWidget* parent) {
    switch (letterPostcardKind(letter)) {
        case LetterPostcardKind::city:
            return new EncounterPostcardView({.photo = *letter.encounter,
                                              .catalog = input.catalog,
                                              .dateText = input.dateText,
                                              .voice = input.voice,
                                              .signature = input.signature,
                                              .imageDirectory = input.imageDirectory},
                                             parent);
        case LetterPostcardKind::sameRide: {
            // Not null here: sameRide is returned only after this lookup found a card.
            const TransitEncounterCard& card = *firstTransitCard(letter);
            return new SameRidePostcardView(card, *card.sameRidePhoto, input.model, parent);
        }
        case LetterPostcardKind::routeCourier: {
            const TransitEncounterCard& card = *firstTransitCard(letter);
            return new RouteCourierPostcardView(card, *card.routePhoto, parent);
        }
        case LetterPostcardKind::none:
            break;
    }
    return nullptr;
}

}  // namespace roam::app
