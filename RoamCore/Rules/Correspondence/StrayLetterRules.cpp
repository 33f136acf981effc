/*
 * Takes a stray letter from discovery to a scheduled reply, using the journey's `strayLetters`
 * list and its pending claim as shared state. `find` only proposes a letter;
 * `finishStrayLetterClaim` closes the claim and appends the result, and `forwardStrayLetter` then
 * stamps the dates on the last element. That last element also gates the next discovery, so the
 * order of the list matters. Random choices come from generators rebuilt from seed, date and salt,
 * so no generator state is kept between calls.
 */
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StrayText.hpp"

namespace roam::StrayLetterRules {

namespace {

// Outside text of a letter claimed from the hub, kept as capped plain text.
StrayLetter plainLetter(StrayLetter letter) {
    letter.id = StrayText::plain(letter.id, StrayText::nameCap);
    letter.sender = StrayText::plain(letter.sender, StrayText::nameCap);
    letter.addressee = StrayText::plain(letter.addressee, StrayText::nameCap);
    letter.envelope = StrayText::plain(letter.envelope, StrayText::textCap);
    letter.reply = StrayText::plain(letter.reply, StrayText::textCap);
    if (letter.originCityId)
        letter.originCityId = StrayText::plain(*letter.originCityId, StrayText::nameCap);
    if (letter.originCityNames)
        letter.originCityNames = StrayText::plain(*letter.originCityNames, StrayText::nameCap);
    return letter;
}

}  // namespace

std::int64_t days(Instant from, Instant to, const Calendar& calendar) {
    // Both moments are moved to the start of their day first, so 23:00 to 01:00 the next morning
    // counts as 1 although only two hours passed.
    return calendar.difference(Calendar::Unit::day, calendar.startOfDay(from), calendar.startOfDay(to));
}

SplitMix64 dailyRandom(std::uint32_t seed, std::string_view date, SplitMix64::Salt salt) {
    std::uint32_t h = seed;
    // The cast keeps bytes above 127 positive whether or not `char` is signed. With seed 0, the
    // text "20" gives 50, then 50 × 31 + 48 = 1598; larger values wrap modulo 2^32.
    for (const char c : date)
        h = h * 31U + static_cast<std::uint8_t>(c);
    return SplitMix64((static_cast<std::uint64_t>(h) << 32) ^ SplitMix64::value(salt));
}

bool claimsFromHub(std::uint32_t seed, std::string_view foundDate) {
    // Remainders 0 to 6 ask the hub, 7 to 9 do not.
    return dailyRandom(seed, foundDate, claimingSalt).next() % 10 <= 6;
}

std::int64_t replyDelay(std::uint32_t seed, std::string_view foundDate) {
    return 2 + static_cast<std::int64_t>(dailyRandom(seed, foundDate, replyDelaySalt).next() % 3);
}

std::optional<StrayLetter> find(Instant at, const JourneyState& journey,
                                const std::optional<StrayLetterContent>& content, const Calendar& calendar) {
    const std::string today = DayKey::string(at, calendar);
    if (!content)
        return std::nullopt;
    // An unreadable start date finds nothing. A journey begun on 1 March can find its first letter
    // on 15 March.
    const std::optional<Instant> start = DayKey::date(journey.startDate, calendar);
    if (!start || days(*start, at, calendar) < firstLetterAfterDays)
        return std::nullopt;

    const std::vector<StrayLetter> none;
    const std::vector<StrayLetter>& kept = journey.strayLetters ? *journey.strayLetters : none;
    if (!kept.empty()) {
        // The previous letter must be answered, its reply shown, and its found day three weeks back.
        const StrayLetter& last = kept.back();
        // A delivery at exactly `at` counts as shown; only a later one still blocks.
        if (!last.delivery || last.delivery->deliverAt.seconds > at.seconds)
            return std::nullopt;
        const std::optional<Instant> found = DayKey::date(last.foundDate, calendar);
        if (!found || days(*found, at, calendar) < nextLetterAfterDays)
            return std::nullopt;
    }

    // One generator serves both the chance and the pick, in that order. Another draw in between
    // would change which letter a journey finds.
    SplitMix64 random = dailyRandom(journey.seed, today, findingSalt);
    if (random.next() % findingChance != 0)
        return std::nullopt;

    std::set<std::string> used;
    for (const StrayLetter& letter : kept)
        used.insert(letter.id);
    std::vector<const StrayLetterContent::Entry*> candidates;
    for (const StrayLetterContent::Entry& entry : content->letters)
        if (!used.contains(entry.id))
            candidates.push_back(&entry);
    // With no letters in the content the list stays empty even after this refill.
    if (candidates.empty())  // every letter has been found once: they come round again
        for (const StrayLetterContent::Entry& entry : content->letters)
            candidates.push_back(&entry);
    // Sorting by id keeps the pick independent of the order in which the content lists its
    // letters.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->id < b->id; });
    const std::optional<std::size_t> pick = random.nextIndex(candidates.size());
    if (!pick)
        return std::nullopt;

    const StrayLetterContent::Entry& entry = *candidates[*pick];
    return StrayLetter::make(entry.id, today, entry.sender, entry.addressee, entry.envelope, entry.reply);
}

std::optional<StrayLetter> strayLetterAtDoor(const JourneyState& journey) {
    // Only the last letter is looked at; once it has a forwarded date, nothing is at the door.
    if (!journey.strayLetters || journey.strayLetters->empty() || journey.strayLetters->back().forwardedDate)
        return std::nullopt;
    return journey.strayLetters->back();
}

bool finishStrayLetterClaim(JourneyState& journey, const Uuid& id,
                            const std::optional<StrayLetter>& claimed) {
    if (!journey.pendingStrayLetterClaim || journey.pendingStrayLetterClaim->id != id)
        return false;
    // Moved out before the reset, because the fallback is still needed once the claim is gone.
    const StrayLetterClaim claim = std::move(*journey.pendingStrayLetterClaim);
    journey.pendingStrayLetterClaim.reset();
    // At most one stray letter per found day.
    if (journey.strayLetters &&
        std::any_of(journey.strayLetters->begin(), journey.strayLetters->end(),
                    [&](const StrayLetter& letter) { return letter.foundDate == claim.fallback.foundDate; }))
        return true;
    // Appended, never put in front: only the last letter is at the door.
    if (!journey.strayLetters)
        journey.strayLetters.emplace();
    // Only the hub's letter is reduced to plain text; the fallback is stored as it is.
    journey.strayLetters->push_back(claimed ? plainLetter(*claimed) : claim.fallback);
    return true;
}

std::optional<StrayLetter> forwardStrayLetter(JourneyState& journey, std::string_view day,
                                              const Calendar& calendar,
                                              const std::optional<EncounterAppearance>& appearance) {
    if (!strayLetterAtDoor(journey))
        return std::nullopt;
    // Work goes on in a copy written back at the end, so every early return leaves the journey
    // unchanged.
    StrayLetter letter = journey.strayLetters->back();
    // Keys are compared as text, which matches calendar order only while both share one
    // fixed-width, year-first form. Forwarding on the found day itself is allowed.
    if (day < std::string_view(letter.foundDate))
        return std::nullopt;
    const std::optional<Instant> forwarded = DayKey::date(day, calendar);
    if (!forwarded)
        return std::nullopt;
    // Counted from the day's noon, so a clock change on the way cannot move the reply to another day.
    const std::optional<Instant> noon = calendar.atTime(*forwarded, 12, 0, 0);
    // The delay hangs on the found day, so forwarding later moves the reply but not the wait: with
    // a delay of 3, forwarding on 10 March gives 13 March.
    const std::optional<Instant> replyDay =
        noon ? calendar.addingDays(replyDelay(journey.seed, letter.foundDate), *noon) : std::nullopt;
    if (!replyDay)
        return std::nullopt;

    letter.forwardedDate = std::string(day);
    letter.replyDate = DayKey::string(*replyDay, calendar);
    // Without both a `letterId` and an appearance, these two fields keep the values they had.
    if (letter.letterId && appearance) {
        letter.forwardReported = false;
        letter.forwarderAppearance = *appearance;
    }
    journey.strayLetters->back() = letter;
    return letter;
}

}  // namespace roam::StrayLetterRules
