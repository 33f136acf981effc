/*
 * Decides on a letter's enclosure through a row of gates: a known city, enough days since the
 * journey began, enough days since the last enclosure, then an even draw. Only after these does it
 * pick the kind, taking turns within the letter's class, and fill in a scene or a note. The random
 * draws are seeded from the journey's seed and the letter's id, so the same letter in the same
 * journey gets the same result. The order of the draws is part of that: the first decides whether
 * there is an enclosure, the second picks its scene or note.
 */
#include "RoamCore/Rules/Letters/LetterInteractionRules.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::LetterInteractionRules {

namespace {

bool isArrivalLetter(const Letter& letter) {
    return !letter.arrivals.empty();
}

// The first kind from `start` on, wrapping; a torn map needs notes to tear.
std::optional<Kind> kindFrom(std::span<const Kind> kinds, std::size_t start, bool hasNotes) {
    for (std::size_t step = 0; step < kinds.size(); ++step) {
        // With stamp, torn map, snapshots and start 1 but no notes, the torn map is skipped and
        // snapshots are returned. A start of 3 wraps round to the stamp.
        const Kind kind = kinds[(start + step) % kinds.size()];
        if (kind != Kind::tornMap || hasNotes)
            return kind;
    }
    return std::nullopt;
}

// What the letters before one hold of their enclosures: the greatest of their day keys (empty for
// none), how often each note was used, and the kind of the newest arrival and transit enclosure (the
// first stored of equal ids).
struct Earlier {
    std::string greatestDate;
    std::map<std::string, std::size_t> noteUses;
    struct Newest {
        std::int64_t id = 0;
        Kind kind = Kind::porthole;
    };
    std::optional<Newest> newestArrival;
    std::optional<Newest> newestTransit;

    // Reads letter.interaction without a check, so it may only be given letters that have an
    // enclosure.
    void add(const Letter& letter) {
        greatestDate = std::max(greatestDate, letter.date);
        if (letter.interaction->noteId)
            ++noteUses[*letter.interaction->noteId];
        std::optional<Newest>& newest = isArrivalLetter(letter) ? newestArrival : newestTransit;
        if (!newest || letter.id > newest->id)
            newest = Newest{letter.id, letter.interaction->kind};
    }
};

// The notes used least often by earlier enclosures, in id order.
std::vector<const LetterInteractionContent::Note*> leastUsedNotes(
    const LetterInteractionContent& content, const std::map<std::string, std::size_t>& uses) {
    const auto usesOf = [&uses](const LetterInteractionContent::Note& note) {
        const auto found = uses.find(note.id);
        return found == uses.end() ? std::size_t{0} : found->second;
    };
    std::vector<const LetterInteractionContent::Note*> candidates;
    if (content.notes.empty())
        return candidates;
    // A note never used counts as 0: with uses of 2, 1 and none, only the third note is a
    // candidate.
    std::size_t fewest = usesOf(content.notes.front());
    for (const auto& note : content.notes)
        fewest = std::min(fewest, usesOf(note));
    for (const auto& note : content.notes)
        if (usesOf(note) == fewest)
            candidates.push_back(&note);
    // Sorting by id keeps a seeded pick the same when the notes are merely listed in another
    // order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->id < b->id; });
    return candidates;
}

}  // namespace

LocalizedText render(const LocalizedText& texts, std::string_view cityId, const CityCatalog& catalog) {
    return LetterInteractionContent::render(texts, catalog.city(cityId));
}

std::optional<LetterInteraction> choose(const Letter& letter, const JourneyState& journey,
                                        const std::optional<LetterInteractionContent>& content,
                                        const CityCatalog& catalog, const Calendar& calendar) {
    const bool arrival = isArrivalLetter(letter);
    std::string cityId;
    if (arrival)
        cityId = letter.arrivals.back();
    else if (letter.transitTargetId)
        cityId = *letter.transitTargetId;
    else
        return std::nullopt;
    if (catalog.city(cityId).isPlaceholder())
        return std::nullopt;

    // Day keys parse to the start of their day, so the calendar's day difference counts calendar days.
    const std::optional<Instant> day = DayKey::date(letter.date, calendar);
    const std::optional<Instant> firstDay = DayKey::date(journey.startDate, calendar);
    // A journey begun on the 1st can have its first enclosure on the 4th; the 3rd is only two days
    // on.
    if (!day || !firstDay || !calendar.atLeastDays(*firstDay, *day, firstEnclosureDay))
        return std::nullopt;

    LetterIndex& index = journey.letterIndex();
    const Earlier earlier =
        index.summaryBefore<Earlier>(journey, LetterIndex::Part::interaction, letter.id,
                                     [](Earlier& summary, const Letter& enclosed) { summary.add(enclosed); });
    // The latest day among them: the greatest key that reads as a day, nearly always the greatest key.
    std::optional<CalendarDay> last = DayKey::parse(earlier.greatestDate, calendar);
    // Keys are compared as text, so one unreadable date can sort above every real day. Only then,
    // or when there are no earlier enclosures, are all the dates gathered to find the latest that
    // reads as a day.
    if (!last) {
        std::vector<std::string_view> dates;
        for (const std::size_t position :
             index.positionsWith(journey, LetterIndex::Part::interaction, letter.id))
            dates.push_back(journey.letters[position].date);
        last = DayKey::latest(std::move(dates), calendar);
    }
    std::optional<Instant> latest;
    if (last)
        latest = DayKey::date(*last, calendar);
    // With the last enclosure on the 10th, the 12th is refused and the 13th passes. If no earlier
    // day is known, the gap is not checked.
    if (latest && !calendar.atLeastDays(*latest, *day, daysBetweenEnclosures))
        return std::nullopt;

    SplitMix64 draws(seedKey(journey.seed, static_cast<std::uint64_t>(letter.id)) ^
                     SplitMix64::value(interactionSalt));
    if (draws.next() % 2 != 0)
        return std::nullopt;

    const std::span<const Kind> kinds =
        arrival ? std::span<const Kind>(arrivalKinds) : std::span<const Kind>(transitKinds);
    const std::optional<Earlier::Newest>& lastOfClass =
        arrival ? earlier.newestArrival : earlier.newestTransit;
    // The first turn of a class starts from the seed: seed 7 with three arrival kinds gives 7 % 3
    // = 1, the torn map.
    std::size_t start = journey.seed % kinds.size();
    if (lastOfClass) {
        const auto at = std::find(kinds.begin(), kinds.end(), lastOfClass->kind);
        // The turn passes to the kind after the last one. This may be one past the end, which
        // kindFrom wraps; a stored kind missing from this class's list leaves the seeded start.
        if (at != kinds.end())
            start = static_cast<std::size_t>(at - kinds.begin()) + 1;
    }
    const bool hasNotes = content && !content->notes.empty();
    const std::optional<Kind> kind = kindFrom(kinds, start, hasNotes);
    if (!kind)
        return std::nullopt;

    LetterInteraction interaction;
    interaction.kind = *kind;
    interaction.cityId = cityId;
    if (*kind == Kind::porthole) {
        // Any terrain other than sea gets the land scenes.
        const std::array scenes = letter.terrain == TransitTerrain::sea
                                      ? std::array{Scene::sea, Scene::nightSea}
                                      : std::array{Scene::hills, Scene::fields};
        interaction.scene = scenes[draws.next() % scenes.size()];
    } else if (*kind == Kind::tornMap) {
        // content can be read here because kindFrom returns a torn map only when hasNotes is true.
        const std::vector<const LetterInteractionContent::Note*> candidates =
            leastUsedNotes(*content, earlier.noteUses);
        const std::optional<std::size_t> pick = draws.nextIndex(candidates.size());
        if (!pick)
            return std::nullopt;
        interaction.noteId = candidates[*pick]->id;
        // The filled-in text is stored with the enclosure next to the note's id, and that id is
        // what later letters count as a use.
        interaction.texts = render(candidates[*pick]->texts, cityId, catalog);
    }
    return interaction;
}

}  // namespace roam::LetterInteractionRules
