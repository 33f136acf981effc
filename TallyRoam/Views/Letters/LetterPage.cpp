/*
 * Turns one stored letter into the plain values of its page, without painting or opening any file.
 * The composer supplies the main text, and the helpers here add the stamps, enclosed cards,
 * weather, photo path and postmark. The letter's kind decides where mail from other users goes: a
 * stray letter names its traveller in the postmark, any other kind lists replies and receipts as
 * cards. Optional parts that are missing stay empty in the page.
 */
#include "TallyRoam/Views/Letters/LetterPage.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "TallyRoam/Localization/WeatherWording.hpp"

namespace roam::app {

namespace {

// The letter's main stamp comes first, then the extra ones in stored order. A stamp with no usable
// name is left out, so the result can be shorter than the list of stamps.
std::vector<std::string> routeStampNames(const Letter& letter, const L10n& l10n) {
    std::vector<LetterRouteStamp> stamps;
    if (letter.routeStamp)
        stamps.push_back(*letter.routeStamp);
    if (letter.extraRouteStamps)
        stamps.insert(stamps.end(), letter.extraRouteStamps->begin(), letter.extraRouteStamps->end());
    std::vector<std::string> names;
    for (const LetterRouteStamp& stamp : stamps)
        if (auto name = LetterComposer::localized(stamp.texts, l10n))
            names.push_back(std::move(*name));
    return names;
}

std::vector<EnclosedCard> enclosedCards(const Letter& letter, const L10n& l10n) {
    std::vector<EnclosedCard> cards;
    // A stray letter's reply and receipts are used for its postmark instead.
    if (letter.kind == Letter::Kind::stray)
        return cards;
    // The reply goes before the receipts. Unlike a nameless route stamp, a card without text is
    // kept, with its title and an empty text.
    if (letter.strayReply)
        cards.push_back(
            {.title = LetterComposer::strayReplyTitle(*letter.strayReply, l10n),
             .text = LetterComposer::localized(letter.strayReply->reply, l10n).value_or(std::string())});
    if (letter.strayReceipts)
        for (const StrayLetterReceipt& receipt : *letter.strayReceipts)
            cards.push_back({.title = l10n("stray.receiptTitle"),
                             .text = LetterComposer::localized(receipt.texts, l10n).value_or(std::string())});
    return cards;
}

// Who a stray letter came from or through: the first of its reply, receipts, pen-pal and transit cards.
std::optional<StrayTravelerPostmark> strayPostmark(const Letter& letter, const L10n& l10n) {
    if (letter.kind != Letter::Kind::stray)
        return std::nullopt;
    // A reply that yields no sender does not end the search; the receipts are tried next.
    if (letter.strayReply)
        if (std::optional<StrayTravelerPostmark> sender =
                StrayTravelerPostmark::sender(*letter.strayReply, l10n))
            return sender;
    // The emptiness check must come before front(), which is undefined on an empty list; a list
    // that is present but empty counts as missing.
    if (letter.strayReceipts && !letter.strayReceipts->empty())
        return StrayTravelerPostmark::receipt(letter.strayReceipts->front(), l10n);
    if (letter.penPalCards && !letter.penPalCards->empty())
        return StrayTravelerPostmark::card(letter.penPalCards->front(), l10n);
    if (letter.transitEncounterCards && !letter.transitEncounterCards->empty())
        return StrayTravelerPostmark::card(letter.transitEncounterCards->front(), l10n);
    return std::nullopt;
}

}  // namespace

// Only the weather's name is translated; the temperature is shown in Celsius in every language.
std::optional<std::string> letterWeatherLine(const Letter& letter, const L10n& l10n) {
    if (!letter.weatherCode || !letter.temperatureC)
        return std::nullopt;
    return std::to_string(*letter.temperatureC) + "°C " + WeatherWording::name(*letter.weatherCode, l10n);
}

std::optional<std::filesystem::path> letterPhotoPath(const Letter& letter,
                                                     const std::filesystem::path& dataDirectory) {
    // The name is checked before it is joined to the folder, because the path operator lets an
    // absolute right-hand side replace everything on its left.
    if (!letter.photoFile || !SaveArchiveChecks::isPlainFileName(*letter.photoFile))
        return std::nullopt;
    return dataDirectory / "photos" / *letter.photoFile;
}

LetterPage letterPage(const Letter& letter, const LetterPageInput& input) {
    const std::span<const Letter> none;
    // A view into the journey's own letters, not a copy, and empty without a journey. It is used
    // only for the sponsor tags, as the composer's text call gets the journey itself.
    const std::span<const Letter> letters =
        input.journey ? std::span<const Letter>(input.journey->letters) : none;
    // The composer numbers the letter among the journey's letters when it has the journey.
    const LetterText text = LetterComposer::text(letter, {.l10n = input.l10n,
                                                          .petName = input.petName,
                                                          .catalog = input.catalog,
                                                          .letters = none,
                                                          .journey = input.journey});
    LetterPage page;
    page.title = text.title;
    page.date = input.l10n.day(letter.date, true);
    page.routeStamps = routeStampNames(letter, input.l10n);
    // A letter that does not say whether it is a revisit counts as a first visit.
    if (letter.isRevisit.value_or(false))
        page.revisit = input.l10n("letter.revisit");
    // Without a data folder the photo stays unset, even if the letter names a file.
    if (input.dataDirectory)
        page.photo = letterPhotoPath(letter, *input.dataDirectory);
    // Must be set before the photo label, which takes the place's title from it and falls back to
    // a general wording when no place is shown.
    page.place = LetterComposer::shownPlace(letter, input.l10n.language());
    page.photoLabel =
        page.place ? input.l10n("letter.photo", page.place->title) : input.l10n("letter.localPlace");
    page.lead = text.lead;
    page.sponsorTags = LetterComposer::sponsorTags(letter, input.l10n, letters);
    page.voice = text.voice;
    page.signature = text.signature;
    page.itinerary = text.itinerary;
    // These cards and the postmark below never appear together: the cards are empty for a stray
    // letter, the postmark for any other kind.
    page.enclosedCards = enclosedCards(letter, input.l10n);
    page.weather = letterWeatherLine(letter, input.l10n);
    page.postmark = strayPostmark(letter, input.l10n);
    return page;
}

}  // namespace roam::app
