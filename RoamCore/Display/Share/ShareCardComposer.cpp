/*
 * Gathers the words, pictures and names of a shareable card from a letter, a stray letter's reply
 * or receipt, the passport or a month's journal. Each public builder takes its own input and the
 * shared Context with catalog, localization and calendar, and returns a filled ShareCardContent
 * without changing the journey. The letter builder is the branching one: it may hand over to the
 * stray postcards or the encounter card before it fills an ordinary card. File names are built
 * from the raw day or month key, while the card shows the key as the context's formatter renders
 * it.
 */
#include "RoamCore/Display/Share/ShareCardComposer.hpp"

#include <map>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Memory/MonthlyJournal.hpp"
#include "RoamCore/Display/Share/PassportDisplay.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/SafeLink.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::ShareCardComposer {

namespace {

// A weekly letter's text is its paragraphs: the distance line is the second, and a week compared with
// the one before holds one paragraph more.
constexpr std::size_t weeklyParagraphCount = 5;
// Used both to join paragraphs and to split them again, so the two sides must keep the same
// separator.
constexpr std::string_view paragraphBreak = "\n\n";

// No tag comes back when the item has no sponsor or when its label yields no text for the
// language.
std::optional<std::string> sponsorTag(const Item& item, const LetterLocalization& l10n) {
    if (!item.sponsor)
        return std::nullopt;
    const auto label = textPick(item.sponsor->label, l10n.language());
    if (!label)
        return std::nullopt;
    return l10n("sponsor.tag", std::string(*label));
}

// A missing description becomes an empty text, so the keepsake is still made.
ShareCardContent::Keepsake keepsake(const Item& item, const Context& context) {
    return {.id = item.id,
            .art = context.catalog.pets().art(item),
            .name = context.l10n.itemName(item),
            .description = LetterComposer::localized(item.descriptions, context.l10n).value_or(""),
            .sponsorTag = sponsorTag(item, context.l10n)};
}

std::string cityName(std::string_view id, const Context& context) {
    return context.l10n.cityName(context.catalog.city(id));
}

// Usage-event lines stand as their own paragraphs; a card tells the letter, not the tool's day. A note
// in either language goes, since a letter may carry a line written before the language was switched.
std::string withoutUsageNotes(std::string text, const Letter& letter) {
    if (!letter.usageEventNotes)
        return text;
    for (const UsageEventNote& note : *letter.usageEventNotes) {
        for (const auto& [code, line] : note.texts) {
            // An empty line would make the search text a bare paragraph break, and the loop below
            // would then join all paragraphs into one.
            if (line.empty())
                continue;
            const std::string paragraph = std::string(paragraphBreak) + line;
            // The search resumes at the place of the erased text, because what followed has moved
            // there. With the note N, "A, N, N, B" as four paragraphs becomes "A, B". The break in
            // front is part of the match, so a note that opens the text stays.
            for (std::size_t at = text.find(paragraph); at != std::string::npos; at = text.find(paragraph, at))
                text.erase(at, paragraph.size());
        }
    }
    return text;
}

// Gives one piece more than there are separators, keeping empty pieces, so an empty text gives one
// empty piece. The separator must not be empty, or start would never advance and the loop would
// not end.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// Gives the paragraphs only when their number is the expected one: 5, or 6 when the summary also
// holds the previous week's fuel. Callers pick paragraphs by position and rely on this check. A
// text of any other shape gives nothing, and they fall back to a general line.
std::optional<std::vector<std::string>> weeklyParagraphs(const Letter& letter, const LetterLocalization& l10n) {
    if (!letter.weeklySummary)
        return std::nullopt;
    const std::optional<std::string> text = LetterComposer::localized(letter.texts, l10n);
    if (!text)
        return std::nullopt;
    std::vector<std::string> paragraphs = split(*text, paragraphBreak);
    const std::size_t expected = weeklyParagraphCount + (letter.weeklySummary->previousFuel ? 1 : 0);
    if (paragraphs.size() != expected)
        return std::nullopt;
    return paragraphs;
}

// Shortens the weekly letter to its opening, perhaps its highlight, and its closing. The summary
// may be dereferenced below because weeklyParagraphs gives nothing for a letter without one.
std::string weeklyStory(const Letter& letter, const LetterLocalization& l10n) {
    const auto paragraphs = weeklyParagraphs(letter, l10n);
    if (!paragraphs)
        return l10n("share.weeklyStory");
    // The highlight paragraph only when it names something worth showing off.
    const auto& highlight = letter.weeklySummary->highlight;
    // A letter with no recorded highlight keeps the paragraph as well; a highlight of some other
    // kind drops it.
    const bool showsHighlight = !highlight || highlight->kind == "fulfilled" || highlight->kind == "rare" ||
                                highlight->kind == "country";
    std::string story = paragraphs->front();
    // Counted from the end, so the extra comparison paragraph does not shift it: index 3 of 5, or
    // index 4 of 6.
    if (showsHighlight)
        story += std::string(paragraphBreak) + (*paragraphs)[paragraphs->size() - 2];
    story += std::string(paragraphBreak) + paragraphs->back();
    return story;
}

// The formatter in the context is optional; without one the day key itself is shown.
std::string shownDay(std::string_view dayKey, const Context& context) {
    return context.day ? context.day(dayKey) : std::string(dayKey);
}

// The letter must hold an encounter, which is dereferenced unchecked; the one caller tests it
// first. Day and city come from the photo, not from the letter's own date and city.
ShareCardContent encounterCard(const Letter& letter, const LetterText& text, const LetterInput& input,
                               const Context& context) {
    const EncounterPhoto& photo = *letter.encounter;
    City city = context.catalog.city(photo.cityId);
    ShareCardContent card;
    card.title = text.title;
    card.petName = std::string(input.petName);
    card.date = shownDay(photo.localDate, context);
    card.city = context.l10n.cityName(city);
    card.story = text.voice;
    card.signature = text.signature;
    card.filename = filename(photo.localDate, card.city, false);
    // The city is moved into the card here, so its name has to be taken before this step.
    card.encounter = ShareCardContent::Encounter{
        .photo = photo, .fallbackCity = std::move(city), .imageDirectory = input.encounterImageDirectory};
    return card;
}

// The index holds pointers into the journey's letters, so it must not outlive them or be used
// after that list changes.
std::map<std::int64_t, const Letter*> lettersById(const JourneyState& journey) {
    std::map<std::int64_t, const Letter*> index;
    for (const Letter& letter : journey.letters)
        index.emplace(letter.id, &letter);  // the earlier of two letters with one id stays
    return index;
}

const Letter* lookup(const std::map<std::int64_t, const Letter*>& index, std::int64_t id) {
    const auto found = index.find(id);
    return found == index.end() ? nullptr : found->second;
}

// Gives the day and city shown under a journal line. A date passed in wins over the encounter's
// local date, which wins over the letter's date. A memory without an encounter shows the day
// alone.
std::string journalPlace(const Letter& letter, const std::optional<std::string>& date, const Context& context) {
    const std::string day =
        shownDay(date ? *date : letter.encounter ? letter.encounter->localDate : letter.date, context);
    if (!letter.encounter && letter.kind == Letter::Kind::memory)
        return day;
    return day + " · " + cityName(letter.encounter ? letter.encounter->cityId : letter.cityId, context);
}

// Nothing comes back when the month has no such find or when its item cannot be worked out, and
// the journal then goes without that keepsake.
std::optional<ShareCardContent::Keepsake> journalKeepsake(const std::optional<MonthlyJournal::ItemRef>& find,
                                                          const std::map<std::int64_t, const Letter*>& index,
                                                          const Context& context) {
    if (!find)
        return std::nullopt;
    const std::optional<Item> item =
        LetterComposer::rewardItem(find->itemId, lookup(index, find->letterId), context.catalog.items());
    if (!item)
        return std::nullopt;
    return keepsake(*item, context);
}

// Turns the month's chosen moment into one line of text and a place. A moment whose letter is not
// in the index gives no line.
std::optional<ShareCardContent::JournalLine> journalMoment(const MonthlyJournal::Moment& moment,
                                                           const std::map<std::int64_t, const Letter*>& index,
                                                           const Context& context) {
    const Letter* letter = lookup(index, moment.letterId);
    if (letter == nullptr)
        return std::nullopt;
    const LetterLocalization& l10n = context.l10n;
    switch (moment.kind) {
    case MonthlyJournal::Moment::Kind::friendMet: {
        // A friend without a settlement or a readable name is called by the general "unknown"
        // text. If the settlement names no city, the place is the day alone.
        const auto& settlement = letter->friendSettlement;
        const std::string name = (settlement ? LetterComposer::localized(settlement->names, l10n) : std::nullopt)
                                     .value_or(l10n("friends.unknown"));
        return ShareCardContent::JournalLine{
            .text = l10n("friends.memoryMet", name),
            .place = settlement && settlement->cityId ? journalPlace(*letter, std::nullopt, context)
                                                      : shownDay(letter->date, context)};
    }
    case MonthlyJournal::Moment::Kind::encounter: {
        // The text is composed with an empty pet name and no other letters. If the voice comes out
        // empty, the title stands in for it.
        const LetterText text =
            LetterComposer::text(*letter, {.l10n = l10n, .petName = "", .catalog = context.catalog, .letters = {}});
        return ShareCardContent::JournalLine{.text = text.voice.empty() ? text.title : text.voice,
                                             .place = journalPlace(*letter, std::nullopt, context)};
    }
    case MonthlyJournal::Moment::Kind::mishap: {
        // A mishap has no substitute text, so without a localized one the moment is left out.
        const std::optional<std::string> text =
            letter->mishap ? LetterComposer::localized(letter->mishap->texts, l10n) : std::nullopt;
        if (!text)
            return std::nullopt;
        return ShareCardContent::JournalLine{.text = *text, .place = journalPlace(*letter, std::nullopt, context)};
    }
    }
    return std::nullopt;
}

// Covers the ASCII controls, DEL, and the values 0x80 to 0x9F. The upper range is meant for the
// second byte after 0xC2; a lone byte there may belong to an ordinary character, so callers must
// check the context first.
bool isControl(unsigned char c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The UTF-8 length of the direction control the text starts with (U+061C, U+200E, U+200F, U+202A…U+202E,
// U+2066…U+2069), else 0: in a file name one would show the name's letters in another order.
std::size_t directionControlLength(std::string_view text) {
    // Reading past the end gives 0, which matches none of the bytes tested, so a sequence cut
    // short at the end of the text gives length 0.
    const auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    if (at(0) == 0xD8 && at(1) == 0x9C)
        return 2;
    if (at(0) != 0xE2)
        return 0;
    // U+202A to U+202E are the bytes E2 80 AA to E2 80 AE. The isolates in the next test, U+2066
    // to U+2069, are E2 81 A6 to E2 81 A9.
    if (at(1) == 0x80 && (at(2) == 0x8E || at(2) == 0x8F || (at(2) >= 0xAA && at(2) <= 0xAE)))
        return 3;
    if (at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9)
        return 3;
    return 0;
}

}  // namespace

std::string mileage(double km, const LetterLocalization& l10n) {
    return l10n("share.mileage", Format::km(km));
}

// Makes a file name from the kind of card, the date and the cleaned city. The city "A//B:" gives
// the pieces "A" and "B", hence "A-B", with no doubled or trailing dash. If nothing of the city is
// left, the name ends after the date. The date is added as it is given.
std::string filename(std::string_view date, std::string_view city, bool passport) {
    // Split at every separator and control character, drop the empty pieces, join with "-".
    std::string joined;
    std::string piece;
    const auto flush = [&] {
        if (piece.empty())
            return;
        if (!joined.empty())
            joined += '-';
        joined += piece;
        piece.clear();
    };
    for (std::size_t i = 0; i < city.size();) {
        const auto byte = static_cast<unsigned char>(city[i]);
        // The control characters U+0080…U+009F are two bytes in UTF-8, the first 0xC2.
        if (byte == 0xC2 && i + 1 < city.size()) {
            const auto next = static_cast<unsigned char>(city[i + 1]);
            // U+0085, for example, is C2 85 and is cut out whole. U+00A0 is C2 A0, which is no
            // control, so its bytes pass on to the checks below and are kept.
            if (isControl(next)) {
                flush();
                i += 2;
                continue;
            }
        }
        if (const std::size_t control = directionControlLength(city.substr(i)); control > 0) {
            flush();
            i += control;
            continue;
        }
        // The limit of 0x80 keeps multi-byte characters whole: "É" is C3 89, and its second byte
        // alone would pass for a control.
        if (byte < 0x80 && (isControl(byte) || city[i] == '/' || city[i] == '\\' || city[i] == ':')) {
            flush();
            ++i;
            continue;
        }
        piece += city[i];
        ++i;
    }
    // The last piece has no separator after it and would be lost without this call.
    flush();
    std::string name = "Pikkapak-";
    name += passport ? "passport" : "letter";
    name += '-';
    name += date;
    if (!joined.empty())
        name += "-" + joined;
    return name + ".png";
}

// A photo is shown only together with its credit. The file, a place with a title that is not
// blank, and a link whose host is accepted for the encyclopaedia's domain are all needed; if one
// is missing, the card has no photo.
std::optional<ShareCardContent::Photo> creditedPhoto(const std::optional<std::filesystem::path>& photo,
                                                     const Letter::Place* place,
                                                     const LetterLocalization& l10n) {
    if (!photo || photo->empty() || place == nullptr || text::trimmed(place->title).empty() || !place->url)
        return std::nullopt;
    const std::optional<SafeLink::Url> link = SafeLink::url(*place->url);
    if (!link || link->host.empty() || !SafeLink::host(link->host, encyclopaediaDomain))
        return std::nullopt;
    return ShareCardContent::Photo{
        .file = *photo, .credit = l10n("letter.source", place->title), .source = text::isolated(link->text)};
}

// Tries the kinds of card in a fixed order: stray receipt, stray reply, encounter, then the
// ordinary letter. A letter not yet due gives no card at all.
std::optional<ShareCardContent> letter(const LetterInput& input, const Context& context) {
    const Letter& letter = input.letter;
    const LetterLocalization& l10n = context.l10n;
    if (letter.deliverAt > input.now)
        return std::nullopt;
    if (letter.kind == Letter::Kind::stray) {
        // The first receipt takes precedence over a reply. A reply that cannot make a card does
        // not end the search: the letter goes on to the ordinary path below.
        if (letter.strayReceipts && !letter.strayReceipts->empty())
            return strayReceipt(letter.strayReceipts->front(), context);
        if (letter.strayReply)
            if (auto card = strayReply(*letter.strayReply, context))
                return card;
    }
    const LetterText text = LetterComposer::text(
        letter, {.l10n = l10n, .petName = input.petName, .catalog = context.catalog, .letters = input.letters});
    if (letter.encounter)
        return encounterCard(letter, text, input, context);

    ShareCardContent card;
    card.title = text.title;
    card.petName = std::string(input.petName);
    card.date = shownDay(letter.date, context);
    // A logbook letter is reduced to its opening and closing lines, leaving out what stands
    // between them.
    if (letter.kind == Letter::Kind::logbook && letter.logbook)
        card.story = l10n("letter.logbookOpening") + std::string(paragraphBreak) + l10n("letter.logbookClosing");
    else if (letter.kind == Letter::Kind::weekly)
        card.story = weeklyStory(letter, l10n);
    else
        card.story = withoutUsageNotes(text.voice, letter);
    if (text.lead)
        card.lead = withoutUsageNotes(*text.lead, letter);
    card.signature = text.signature;
    card.sponsorTags = LetterComposer::sponsorTags(letter, l10n, input.letters);
    const std::optional<Letter::Place> place = LetterComposer::shownPlace(letter, l10n.language());
    // The place is held in a local variable because creditedPhoto receives a pointer to it.
    card.photo = creditedPhoto(input.photo, place ? &*place : nullptr, l10n);

    std::vector<std::string> souvenirs = letter.rewards.itemIds;
    if (letter.bagCombo)
        souvenirs.push_back(letter.bagCombo->rewardId);
    if (letter.barter)
        souvenirs.push_back(letter.barter->rewardId);
    // Souvenirs follow the order rewards, bag combination, barter. An id that resolves to no item
    // is left out, so the card may show fewer than the letter lists.
    for (const std::string& id : souvenirs)
        if (const auto item = LetterComposer::rewardItem(id, &letter, context.catalog.items()))
            card.souvenirs.push_back(keepsake(*item, context));
    for (const std::string& id : letter.rewards.menuIds)
        if (const Item* item = context.catalog.items().find(id))
            card.menus.push_back(keepsake(*item, context));
    card.souvenirHeading = l10n(LetterComposer::souvenirHeadingKey(letter));

    // A memory keeps an empty city, so its file name ends with the date. For other letters a
    // transit target takes precedence over the letter's own city.
    if (letter.kind != Letter::Kind::memory)
        card.city = cityName(letter.transitTargetId ? *letter.transitTargetId : letter.cityId, context);
    if (input.showMileage && letter.kind != Letter::Kind::memory) {
        const auto paragraphs =
            letter.kind == Letter::Kind::weekly ? weeklyParagraphs(letter, l10n) : std::nullopt;
        // The second paragraph of a weekly letter is its distance line. Index 1 exists because
        // weeklyParagraphs gives at least 5 paragraphs or nothing; in the latter case the letter's
        // own distance is used.
        card.mileage = paragraphs ? (*paragraphs)[1] : mileage(letter.km(), l10n);
    }
    // The city must be settled before this line, since the file name is built from it.
    card.filename = filename(letter.date, card.city, false);
    return card;
}

std::optional<std::string> hubPlaceName(const LocalizedText* names, const LetterLocalization& l10n) {
    // Place names come from other users through the hub: plain text only, whatever the save holds.
    std::optional<std::string> name = LetterComposer::localized(names, l10n);
    if (name)
        name = StrayText::plain(*name, StrayText::nameCap);
    // The test comes after the cleaning, so a name that the cleaning leaves empty counts as
    // missing.
    if (!name || name->empty())
        return std::nullopt;
    return text::isolated(*name);
}

// All parts must be there: the sender's appearance, the origin names and a usable city name.
// Without them there is no postmark, and strayReply then makes no card.
std::optional<ShareCardContent::Postmark> senderPostmark(const StrayLetter& letter,
                                                         const LetterLocalization& l10n) {
    if (!letter.senderAppearance || !letter.originCityNames)
        return std::nullopt;
    const std::optional<std::string> city = hubPlaceName(&*letter.originCityNames, l10n);
    if (!city)
        return std::nullopt;
    return ShareCardContent::Postmark{.appearance = *letter.senderAppearance,
                                      .label = l10n("stray.anonymousTraveler"),
                                      .city = *city,
                                      .origin = l10n("stray.originCity", *city)};
}

// Unlike the sender's postmark this one cannot fail: a receipt without a usable city name shows
// the text for an unknown city.
ShareCardContent::Postmark receiptPostmark(const StrayLetterReceipt& receipt, const LetterLocalization& l10n) {
    const std::string city = hubPlaceName(&receipt.originCityNames, l10n).value_or(l10n("city.unknown"));
    return {.appearance = receipt.forwarderAppearance,
            .label = l10n("stray.receiptForwarder"),
            .city = city,
            .origin = l10n("stray.receiptOriginCity", city)};
}

// The common end of replies and receipts. The city shown and the one in the file name are both
// taken from the postmark, so they are already cleaned. Pet name, signature and mileage are not
// set here.
ShareCardContent strayPostcard(const StrayPostcardInput& input, const Context& context) {
    ShareCardContent card;
    card.title = std::string(input.title);
    card.date = shownDay(input.date, context);
    card.city = input.postmark.city;
    card.story = LetterComposer::localized(input.texts, context.l10n).value_or("");
    card.filename = filename(input.date, card.city, false);
    card.strayPostmark = input.postmark;
    return card;
}

std::optional<ShareCardContent> strayReply(const StrayLetter& letter, const Context& context) {
    std::optional<ShareCardContent::Postmark> postmark = senderPostmark(letter, context.l10n);
    if (!postmark || !letter.replyDate)
        return std::nullopt;
    const std::string title = LetterComposer::strayReplyTitle(letter, context.l10n);
    // The reply texts are passed by address, so the letter has to live until the postcard is
    // built; the call finishes before this function returns.
    return strayPostcard(
        {.postmark = std::move(*postmark), .date = *letter.replyDate, .title = title, .texts = &letter.reply},
        context);
}

ShareCardContent strayReceipt(const StrayLetterReceipt& receipt, const Context& context) {
    const std::string title = context.l10n("stray.receiptTitle");
    return strayPostcard({.postmark = receiptPostmark(receipt, context.l10n),
                          .date = receipt.date,
                          .title = title,
                          .texts = &receipt.texts},
                         context);
}

ShareCardContent passport(const PassportInput& input, const Context& context) {
    const JourneyState& journey = input.journey;
    const LetterLocalization& l10n = context.l10n;
    // The day is worked out once from the given time and calendar, so the shown date and the file
    // name cannot fall on different days.
    const std::string today = DayKey::string(input.now, context.calendar);
    ShareCardContent card;
    card.title = l10n("nav.passport");
    card.petName = std::string(input.petName);
    card.date = shownDay(today, context);
    card.city = cityName(journey.currentCityId, context);
    for (const Stamp& stamp : journey.stamps) {
        // The country is looked up by the stamp's own code, and a null pointer is passed on when
        // the catalog has no names for it.
        const std::optional<LocalizedText> country = context.catalog.countryNames(stamp.countryCode);
        card.stamps.push_back({.country = l10n.countryName(country ? &*country : nullptr),
                               .city = cityName(stamp.cityId, context),
                               .date = shownDay(stamp.date, context)});
    }
    // Stays keep the order of passportCities, the latest visit first, while the stamps above keep
    // the journey's order.
    for (const PassportCityStay& stay : passportCities(journey, context.catalog, input.now))
        card.stays.push_back(
            {.city = cityName(stay.id, context), .isRegular = stay.isRegular, .stampIcon = stay.stampIcon});
    if (input.showMileage)
        card.mileage = mileage(journey.totalKm, l10n);
    card.isPassport = true;
    card.filename = filename(today, card.city, true);
    return card;
}

// Lets MonthlyJournal choose what the month shows, then turns its letter ids and item ids into
// text and pictures. A part that cannot be resolved stays absent, and the rest of the card is
// still made.
ShareCardContent journal(const JournalInput& input, const Context& context) {
    const JourneyState& journey = input.journey;
    const LetterLocalization& l10n = context.l10n;
    const MonthlyJournal month = MonthlyJournal::make({.month = input.month,
                                                       .journey = journey,
                                                       .care = input.care,
                                                       .catalog = context.catalog,
                                                       .now = input.now,
                                                       .calendar = context.calendar});
    // Built once and shared by the learned line, the moment and both keepsakes, which refer to
    // their letters by id.
    const auto index = lettersById(journey);

    ShareCardContent::Journal block{.home = journey.homeCoordinate};
    if (month.learned) {
        if (const Letter* letter = lookup(index, month.learned->letterId)) {
            if (const auto text = LetterComposer::localized(letter->learnedTexts, l10n))
                block.learned = ShareCardContent::JournalLine{
                    .text = *text,
                    .place = journalPlace(*letter, month.learned->date, context),
                    .sponsorTags = LetterComposer::sponsorTags(*letter, l10n, journey.letters)};
        }
    }
    if (month.moment)
        block.moment = journalMoment(*month.moment, index, context);
    block.souvenir = journalKeepsake(month.souvenir, index, context);
    block.menu = journalKeepsake(month.menu, index, context);
    for (const std::string& id : month.footprints) {
        // The name list gets an entry for each footprint, the coordinate list only for cities the
        // catalog finds. The two may differ in length and must not be paired by index.
        block.cityNames.push_back(cityName(id, context));
        if (const std::optional<City> city = context.catalog.find(id))
            block.cities.push_back(city->coordinate());
    }

    ShareCardContent card;
    card.title = l10n("journal.title");
    card.petName = std::string(input.petName);
    card.date = context.month ? context.month(input.month) : std::string(input.month);
    // A journal covers several places, so the city field carries the number of footprints instead
    // of a name.
    card.city = l10n("journal.cityCount", Format::grouped(static_cast<std::int64_t>(month.footprints.size())));
    card.signature = l10n("letter.signature", std::string(input.petName));
    card.journal = std::move(block);
    if (input.showMileage) {
        // Adds up the distance of the days that fall in the month. With days of 2 km and 3 km
        // inside it and 4 km outside, the card shows 5 km; a month without records shows 0.
        double km = 0;
        for (const auto& [day, record] : journey.days)
            if (MonthlyJournal::contains(input.month, day))
                km += record.km();
        card.mileage = mileage(km, l10n);
    }
    card.filename = "Pikkapak-journal-" + std::string(input.month) + ".png";
    return card;
}

}  // namespace roam::ShareCardComposer
