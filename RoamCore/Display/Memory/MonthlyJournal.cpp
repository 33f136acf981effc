/*
 * Condenses one month of a journey into the cities reached, one thing learned, one souvenir, one
 * menu item and one moment, and lists the months that can be shown. make() collects the month's
 * delivered letters once, newest first, and passes that list to the helpers, several of which rely
 * on its order to let the newest candidate win. The list points into the input's journey, which
 * must not change during the call.
 */
#include "RoamCore/Display/Memory/MonthlyJournal.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// A city reached in the last hours of the month before counts as the new month's first footprint: the
// pet arrives in the evening and the letter telling of it is the new month's.
constexpr double spillOverSeconds = 6 * 3600;

// An unknown or empty rarity scores 0, below common, and can still win when nothing better is
// offered.
int rarityScore(std::string_view rarity) {
    if (rarity == "rare")
        return 3;
    if (rarity == "uncommon")
        return 2;
    if (rarity == "common")
        return 1;
    return 0;
}

// An encounter's local date takes precedence over the letter's date. The month filter and the sort
// share this key, so a letter is ordered by the same day that put it in the month.
const std::string& dayKeyOf(const Letter& letter) {
    return letter.encounter ? letter.encounter->localDate : letter.date;
}

// The month's delivered letters, newest first: day key descending, then id descending.
std::vector<const Letter*> monthLetters(const MonthlyJournal::Input& in) {
    std::vector<const Letter*> letters;
    for (const Letter& letter : in.journey.letters)
        if (letter.deliverAt <= in.now && MonthlyJournal::contains(in.month, dayKeyOf(letter)))
            letters.push_back(&letter);
    std::stable_sort(letters.begin(), letters.end(), [](const Letter* a, const Letter* b) {
        const std::string& aKey = dayKeyOf(*a);
        const std::string& bKey = dayKeyOf(*b);
        if (aKey != bKey)
            return aKey > bKey;
        return a->id > b->id;
    });
    return letters;
}

// Lists the month's cities by first arrival, without repeats. The map is keyed by day, so its
// order is chronological however the day records, the daily letters and the evening before fill
// it.
std::vector<std::string> footprintsOf(const MonthlyJournal::Input& in,
                                      const std::vector<const Letter*>& letters) {
    std::map<std::string, std::vector<std::string>> byDay;
    for (const auto& [key, day] : in.journey.days)
        if (MonthlyJournal::contains(in.month, key))
            byDay[key] = day.arrivals;
    // Daily letters tell of arrivals the day records may have lost (a journey restored from an old save).
    for (auto it = letters.rbegin(); it != letters.rend(); ++it)
        if ((*it)->kind == Letter::Kind::daily) {
            // This can repeat cities from the day record; the set further down drops them.
            std::vector<std::string>& list = byDay[(*it)->date];
            list.insert(list.end(), (*it)->arrivals.begin(), (*it)->arrivals.end());
        }

    const std::string firstDay = std::string(in.month) + "-01";
    if (const std::optional<Instant> start = DayKey::date(firstDay, in.calendar)) {
        // One second before the month begins lies in the last day of the month before, whatever
        // its length.
        const std::string previous = DayKey::string(start->advanced(-1), in.calendar);
        const auto found = in.journey.days.find(previous);
        if (found != in.journey.days.end() && found->second.arrivalTimes) {
            const std::vector<std::string>& arrivals = found->second.arrivals;
            const std::vector<std::optional<Instant>>& times = *found->second.arrivalTimes;
            std::vector<std::string> late;
            // Arrivals and times pair up by position, and an arrival without a time is left out.
            // Both ends of the window are open: for May, 30 April at 19:30 counts, but 18:00 sharp
            // does not.
            for (std::size_t i = 0; i < std::min(arrivals.size(), times.size()); ++i)
                if (times[i] && *times[i]<*start&& * times[i]> start->advanced(-spillOverSeconds))
                    late.push_back(arrivals[i]);
            // This key sorts before the month's own days, so the late arrivals come first. The
            // assignment replaces whatever was collected under that day.
            byDay[previous] = std::move(late);
        }
    }

    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& [key, list] : byDay)
        for (const std::string& id : list) {
            const std::optional<City> city = in.catalog.find(id);
            // Repeats are judged by the id the catalog returns, and an id it does not know is kept
            // as it stands. A city reached on the 3rd and the 9th appears once, at the 3rd.
            std::string canonical = city ? city->id : id;
            if (seen.insert(canonical).second)
                ids.push_back(std::move(canonical));
        }
    return ids;
}

// Picks the fulfilled memory of the month that the month's letters recall most often. A memory of
// the 3rd recalled twice beats one of the 20th recalled once; with equal counts the later date
// wins, then the higher letter number.
std::optional<CareMemory> learnedOf(const MonthlyJournal::Input& in,
                                    const std::vector<const Letter*>& letters) {
    if (!in.care)
        return std::nullopt;
    std::vector<const CareMemory*> references;
    for (const Letter* letter : letters)
        if (letter->memoryReference && letter->memoryReference->kind == "fulfilled")
            references.push_back(&*letter->memoryReference);
    // The whole journey is indexed, because here the memory's date decides the month and its
    // letter may belong to another.
    std::unordered_map<std::int64_t, const Letter*> index;
    for (const Letter& letter : in.journey.letters)
        index.emplace(letter.id, &letter);  // the first of a shared id stays

    const CareMemory* best = nullptr;
    std::size_t bestCount = 0;
    for (const CareMemory& memory : in.care->memories) {
        if (memory.kind != "fulfilled" || !MonthlyJournal::contains(in.month, memory.date))
            continue;
        const auto found = index.find(memory.letterId);
        if (found == index.end() || found->second->deliverAt > in.now)
            continue;
        const LocalizedText& texts = found->second->learnedTexts;
        if (std::none_of(texts.begin(), texts.end(), [](const auto& text) { return !text.second.empty(); }))
            continue;
        const std::size_t count = static_cast<std::size_t>(std::count_if(
            references.begin(), references.end(),
            [&](const CareMemory* r) { return r->letterId == memory.letterId && r->date == memory.date; }));
        const bool better =
            !best || count > bestCount ||
            (count == bestCount &&
             (memory.date > best->date || (memory.date == best->date && memory.letterId > best->letterId)));
        if (better) {
            best = &memory;
            bestCount = count;
        }
    }
    return best ? std::optional<CareMemory>(*best) : std::nullopt;
}

// Chooses the rarest souvenir. A later find must score strictly higher, so the newest letter keeps
// a tie: scores 2, 3, 1, 3 in list order give the first 3.
std::optional<MonthlyJournal::ItemRef> souvenirOf(const MonthlyJournal::Input& in,
                                                  const std::vector<const Letter*>& letters) {
    std::optional<MonthlyJournal::ItemRef> choice;
    int choiceScore = 0;
    for (const Letter* letter : letters) {
        std::vector<std::string> offered;
        // A festival souvenir replaces the letter's ordinary rewards; the two are not combined.
        if (letter->festivalSettlement)
            offered = {letter->festivalSettlement->souvenirId};
        else if (letter->rewards.givesSouvenirs())
            offered = letter->rewards.itemIds;
        for (const std::string& id : offered) {
            const std::optional<Item> item = LetterComposer::rewardItem(id, letter, in.catalog.items());
            if (!item)
                continue;
            // The rarity recorded in the letter outranks the item's own.
            const std::string rarity = letter->rewards.dropRarity.value_or(item->rarity.value_or(""));
            const int score = rarityScore(rarity);
            if (!choice || score > choiceScore) {
                choice = MonthlyJournal::ItemRef{letter->id, item->id};
                choiceScore = score;
            }
        }
    }
    return choice;
}

// Ids the catalog does not know are stepped over, so the reference leads to an existing item.
std::optional<MonthlyJournal::ItemRef> menuOf(const MonthlyJournal::Input& in,
                                              const std::vector<const Letter*>& letters) {
    for (const Letter* letter : letters)
        for (const std::string& id : letter->rewards.menuIds)
            if (in.catalog.items().find(id) != nullptr)
                return MonthlyJournal::ItemRef{letter->id, id};
    return std::nullopt;
}

// The newest encounter letter, unless another letter of its day shows the place of the day's last
// photo: the pet tells of the meeting it had last.
const Letter* latestEncounter(const std::vector<const Letter*>& letters,
                              const std::vector<EncounterPhoto>& photos) {
    const auto first = std::find_if(letters.begin(), letters.end(),
                                    [](const Letter* l) { return l->encounter.has_value(); });
    if (first == letters.end())
        return nullptr;
    const std::string& day = (*first)->encounter->localDate;
    // The photo list's own order decides which is last. With letters 14 and 12 on one day and the
    // last photo at the slot of 12, letter 12 is returned. If no letter matches, the day's earlier
    // photos are tried, then the newest letter stays.
    for (auto photo = photos.rbegin(); photo != photos.rend(); ++photo) {
        if (photo->localDate != day)
            continue;
        const EncounterPhoto::Slot slot = photo->slot();
        for (const Letter* letter : letters)
            if (letter->encounter && letter->encounter->localDate == day && letter->encounter->slot() == slot)
                return letter;
    }
    return *first;
}

// Kind goes before date: a friend met on the 2nd wins over an encounter on the 28th, and a mishap
// is told when there was neither.
std::optional<MonthlyJournal::Moment> momentOf(const MonthlyJournal::Input& in,
                                               const std::vector<const Letter*>& letters) {
    using Kind = MonthlyJournal::Moment::Kind;
    for (const Letter* letter : letters)
        if (letter->kind == Letter::Kind::adventure && letter->friendSettlement)
            return MonthlyJournal::Moment{Kind::friendMet, letter->id};
    static const std::vector<EncounterPhoto> noPhotos;
    // The copy of the photos made by value_or() ends with this condition; the result points to a
    // letter, not into that copy.
    if (const Letter* letter = latestEncounter(letters, in.journey.encounterPhotos.value_or(noPhotos)))
        return MonthlyJournal::Moment{Kind::encounter, letter->id};
    for (const Letter* letter : letters)
        if (letter->mishap && !letter->mishap->texts.empty())
            return MonthlyJournal::Moment{Kind::mishap, letter->id};
    return std::nullopt;
}

// The first instant of the month that holds `at`; absent when the calendar cannot form it.
std::optional<Instant> monthStart(Instant at, const Calendar& calendar) {
    const DateParts parts = calendar.parts(at);
    // Noon of the first, then back to its first instant: a midnight a clock change skips still counts.
    const std::optional<Instant> first = calendar.date(parts.era, parts.year, parts.month, 1, 12, 0, 0);
    if (!first)
        return std::nullopt;
    return calendar.startOfDay(*first);
}

}  // namespace

// "2024-05-17" gives "2024-05"; a shorter key comes back whole.
std::string MonthlyJournal::monthOf(std::string_view dayKey) {
    return std::string(dayKey.substr(0, 7));
}

// The dash keeps a shortened month from matching: "2024-1" begins "2024-11-03", but a 1 follows
// it. The length test must come first, as it guards the index.
bool MonthlyJournal::contains(std::string_view month, std::string_view dayKey) {
    return dayKey.size() > month.size() && dayKey.starts_with(month) && dayKey[month.size()] == '-';
}

MonthlyJournal MonthlyJournal::make(const Input& in) {
    const std::vector<const Letter*> letters = monthLetters(in);
    MonthlyJournal journal;
    journal.month = std::string(in.month);
    journal.footprints = footprintsOf(in, letters);
    journal.learned = learnedOf(in, letters);
    journal.souvenir = souvenirOf(in, letters);
    journal.menu = menuOf(in, letters);
    journal.moment = momentOf(in, letters);
    return journal;
}

// Newest first, starting with the present month, which is listed even when the start date cannot
// be read. If the calendar fails midway, the months found so far are returned.
std::vector<std::string> MonthlyJournal::months(const JourneyState& journey, Instant now,
                                                const Calendar& calendar) {
    std::vector<std::string> keys{monthOf(DayKey::string(now, calendar))};
    const std::optional<Instant> startDay = DayKey::date(journey.startDate, calendar);
    if (!startDay)
        return keys;
    const std::optional<Instant> startMonth = monthStart(*startDay, calendar);
    std::optional<Instant> cursor = monthStart(now, calendar);
    if (!startMonth || !cursor)
        return keys;
    const std::optional<Instant> startMonthEnd = calendar.addingMonths(1, *startMonth);
    if (!startMonthEnd)
        return keys;
    // Measuring against the end of the starting month brings that month in as the last one. With a
    // start in March and now in May, 1 May and 1 April are not before 1 April, so April and March
    // are added; 1 March is, and the loop ends.
    while (!(*cursor < *startMonthEnd)) {
        cursor = calendar.addingMonths(-1, *cursor);
        if (!cursor)
            return keys;
        keys.push_back(monthOf(DayKey::string(*cursor, calendar)));
    }
    return keys;
}

}  // namespace roam
