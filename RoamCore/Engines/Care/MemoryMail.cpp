#include "RoamCore/Engines/Care/MemoryMail.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngineLetters.hpp"
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Engines/Memory/MemoryLetterRules.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

namespace {

constexpr std::int64_t settlementWindowDays = 30;

using Kinds = std::vector<MemorySettlement::Kind>;

bool contains(const Kinds& kinds, const MemorySettlement::Kind& kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Looked up by the index's list of them, not through every memory letter of the years since.
const Letter* firstHundredDaysLetter(const JourneyState& journey) {
    const std::vector<std::size_t> positions =
        journey.letterIndex().positionsWith(journey, LetterIndex::Part::hundredDays);
    return positions.empty() ? nullptr : &journey.letters[positions.front()];
}

}  // namespace

void restoreHundredthCompanionDay(const JourneyState& journey, CareState& care, const Calendar& calendar) {
    if (care.companionDays.size() < 99)
        return;
    const Letter* letter = firstHundredDaysLetter(journey);
    if (letter == nullptr)
        return;
    const std::string& day = letter->memorySettlement->date;
    if (std::find(care.companionDays.begin(), care.companionDays.end(), day) != care.companionDays.end())
        return;
    // Only whether exactly 99 distinct days are marked matters: the count stops past it, so a long
    // life's days are not all copied into a set on every run.
    std::set<std::string_view> distinct;
    for (const std::string& marked : care.companionDays)
        if (distinct.insert(marked).second && distinct.size() > 99)
            return;
    if (distinct.size() == 99)
        markCompanion(day, care, calendar);
}

void settleMemoryLetters(JourneyState& journey, CareState& care, const DayInput& input, Instant now) {
    const Calendar& calendar = input.calendar;
    const Instant dayStart = DayKey::date(input.date, calendar);
    const std::string date = input.date.text();
    const std::optional<Instant> cutOff = calendar.addingDays(-settlementWindowDays, dayStart);
    const std::optional<Instant> hatched = DayKey::date(care.hatchedAt, calendar);
    if (!cutOff || !hatched)
        return;
    const int currentYear = calendar.year(dayStart);
    const int hatchYear = calendar.year(*hatched);
    const std::string cutOffKey = DayKey::string(*cutOff, calendar);

    // The letters' ids the candidates could take: the hundred days and every anniversary so far. The
    // hundred days' id is looked for even before there is a hundredth day: without that candidate the
    // id is never asked about.
    std::set<std::int64_t> candidateIDs;
    candidateIDs.insert(MemoryLetterRules::letterID(MemorySettlement::Kind::hundredDays()));
    for (int year = hatchYear + 1; year <= currentYear; ++year)
        candidateIDs.insert(
            MemoryLetterRules::letterID(MemorySettlement::Kind::anniversary(year - hatchYear)));
    Kinds processed = care.processedMemoryDays.value_or(Kinds{});
    std::set<std::int64_t> letterIDs;
    LetterIndex& index = journey.letterIndex();
    // Of the letters' ids only those the candidates would take are of interest.
    for (const std::int64_t id : candidateIDs)
        if (index.positionOf(journey, id))
            letterIDs.insert(id);
    for (const std::size_t position : index.positionsOf(journey, Letter::Kind::memory))
        if (const Letter& letter = journey.letters[position];
            letter.memorySettlement && !contains(processed, letter.memorySettlement->kind))
            processed.push_back(letter.memorySettlement->kind);

    // A settled anniversary is passed over below whatever its day, so only the others' days are found;
    // the same holds for the hundred days, whose day takes a walk over all the companion days.
    std::vector<MemorySettlement> candidates;
    const std::optional<std::string> hundredth = contains(processed, MemorySettlement::Kind::hundredDays())
                                                     ? std::nullopt
                                                     : MemoryBook::hundredthCompanionDay(care.companionDays);
    if (hundredth)
        candidates.push_back(MemorySettlement{MemorySettlement::Kind::hundredDays(), *hundredth});
    for (int year = hatchYear + 1; year <= currentYear; ++year) {
        const MemorySettlement::Kind kind = MemorySettlement::Kind::anniversary(year - hatchYear);
        if (contains(processed, kind))
            continue;
        if (const std::optional<Instant> day = MemoryLetterRules::anniversary(*hatched, year, calendar))
            candidates.push_back(MemorySettlement{kind, DayKey::string(*day, calendar)});
    }

    const std::optional<Instant> deliverAt = input.deliveryTime.onDayAfter(input.date, calendar);
    const MemoryLetterContent& content = input.catalog.memoryLetters();
    for (const MemorySettlement& candidate : candidates) {
        // A remembered day must be a real day: a malformed companion day is never dated into a letter.
        if (!DayKey::date(candidate.date, calendar) || candidate.date > date ||
            contains(processed, candidate.kind))
            continue;
        const std::int64_t id = MemoryLetterRules::letterID(candidate.kind);
        if (candidate.date < cutOffKey || candidate.date < journey.startDate || letterIDs.contains(id)) {
            processed.push_back(candidate.kind);
            continue;
        }
        if (!deliverAt)
            continue;
        Letter letter;
        letter.id = id;
        letter.kind = Letter::Kind::memory;
        letter.date = date;
        letter.pet = journey.pet;
        letter.cityId = journey.homeCityId;
        letter.deliverAt = *deliverAt;
        letter.read = false;
        letter.enrichmentDone = true;
        letter.storyVersion = content.version;
        letter.memorySettlement = candidate;
        letter.texts = MemoryLetterRules::body(candidate.kind, journey, care, input.catalog, now);
        journey.letters.push_back(std::move(letter));
        letterIDs.insert(id);
        processed.push_back(candidate.kind);
    }
    if (!processed.empty())
        care.processedMemoryDays = std::move(processed);
}

}  // namespace roam::CareEngine
