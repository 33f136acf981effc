#pragma once

// A small table of the stored letters, kept beside them, for the many reads a day's work makes of a
// long life's letters. A stored letter is several kilobytes, so a walk over thousands of them to find
// the few of one kind costs a cache miss per letter; the table holds what those walks look at (id,
// kind, delivery, date, which rarer parts a letter holds, whether it may be unread, where a daily
// letter arrived) and lists the positions of each kind, part, date and arrival, so a read touches only
// the letters it wants.
//
//   LetterIndex& index = journey.letterIndex();
//   for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::mishap))
//       use(journey.letters[position]);
//
// The journey keeps one (`JourneyState::letterIndex`) across runs; it is never saved, and two journeys
// are equal whatever their tables hold. Every read first brings the table up to date: it takes in the
// letters appended since, and cuts what a shortened list no longer holds. A list that is not the one it
// was made for (the last letter it knows has another id) is read afresh.
//
// What it relies on, as the journey's own operations keep it: a stored letter is never moved within
// the list, its id, kind, delivery, date and arrivals stay as written, and once read it stays read. A letter
// rewritten in place (finished, or given a part it lacked) is read again through `rewrote`.
//
// Workers read and copy the journey the main thread reads, and a read may bring its tables up to date:
// each operation and each copy holds the lock. A reference it returns stays good while the letters
// stay as they are: a shared journey's never change, and entries taken in are not written again.

#include <algorithm>
#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/CacheMutex.hpp"

namespace roam {

struct JourneyState;

class LetterIndex {
  public:
    // The rarer parts of a letter that reads look for.
    enum class Part : std::uint8_t {
        mishap,
        interaction,
        replyArc,
        bagCombo,
        festivalVisits,
        friendGift,
        encounter,
        enclosures,  // a stray reply, receipts, pen-pal or transit cards of its own (older records)
        companion,   // a transit companion's chapter
        friendNote,  // a friend's note on the road (not one held at a post office)
        itemEcho,    // the carried item's echo
        // What the memory book's special days are read from:
        routeCompleted,  // a serial letter whose chapter completes its route
        firstFestival,   // a festival letter of the first visit to its festival
        anniversary,     // a memory letter telling an anniversary
        hundredDays,     // a memory letter telling the hundredth day together
        barter,          // a gift bartered away
    };
    static constexpr std::size_t partCount = 16;

    struct Entry {
        std::int64_t id = 0;
        double deliverAt = 0;  // seconds, as the letter's `deliverAt`
        Letter::Kind kind = Letter::Kind::daily;
        std::uint16_t parts = 0;  // a bit per Part
        bool has(Part part) const { return (parts & bit(part)) != 0; }
    };

    LetterIndex() = default;
    explicit LetterIndex(const JourneyState& journey);
    LetterIndex(const LetterIndex& other);
    LetterIndex& operator=(const LetterIndex& other);
    LetterIndex(LetterIndex&& other) noexcept;
    LetterIndex& operator=(LetterIndex&& other) noexcept;
    ~LetterIndex() = default;

    // One entry per stored letter, in stored order.
    const std::vector<Entry>& entries(const JourneyState& journey);
    // The positions of the stored letters of one kind, or holding one part, in stored order.
    // Copies, so a caller may append letters while it works through them.
    std::vector<std::size_t> positionsOf(const JourneyState& journey, Letter::Kind kind);
    std::vector<std::size_t> positionsWith(const JourneyState& journey, Part part);
    // The same, of the letters whose id is below `before`: what a letter being written may look back on.
    std::vector<std::size_t> positionsWith(const JourneyState& journey, Part part, std::int64_t before);
    std::vector<std::size_t> positionsOf(const JourneyState& journey, Letter::Kind kind, std::int64_t before);
    // The positions, in stored order, of the letters of one trip whose id is below `before`.
    std::vector<std::size_t> positionsOnTrip(const JourneyState& journey, std::int64_t tripNumber,
                                             std::int64_t before);
    // The positions of the letters with ids in (`after`, `before`), in id order (stored order among
    // equal ids), and of the last `count` of those below `before`.
    std::vector<std::size_t> positionsBetween(const JourneyState& journey, std::int64_t after,
                                              std::int64_t before);
    std::vector<std::size_t> lastBefore(const JourneyState& journey, std::int64_t before, std::size_t count);
    // The positions, in stored order, of the letters dated from `first` to `last` (day keys, both
    // included; day keys sort as days).
    std::vector<std::size_t> positionsDated(const JourneyState& journey, std::string_view first,
                                            std::string_view last);
    // Whether a stored letter of `kind` is dated `day` (a day key).
    bool holdsKindDated(const JourneyState& journey, Letter::Kind kind, std::string_view day);
    // The positions, in stored order, of the daily letters whose arrivals name `cityId`.
    std::vector<std::size_t> dailyArrivalsAt(const JourneyState& journey, std::string_view cityId);
    // The first stored letter with this id (ids are unique in a journey: the one letter with it).
    std::optional<std::size_t> positionOf(const JourneyState& journey, std::int64_t id);
    // The positions of every stored letter with this id, in stored order.
    std::vector<std::size_t> positionsWithId(const JourneyState& journey, std::int64_t id);
    // The positions of the stored letters delivered in [start, end) seconds, by delivery, the first
    // stored first at equal moments.
    std::vector<std::size_t> deliveredWithin(const JourneyState& journey, double start, double end);
    // The first of those: the earliest delivered in [start, end), the first stored at equal moments.
    std::optional<std::size_t> firstDeliveredWithin(const JourneyState& journey, double start, double end);
    // One past the largest id of the letters that count toward the next id: all but encounter and
    // memory letters; 1 for none. The newest of them is the first stored with that id.
    std::int64_t nextLetterID(const JourneyState& journey);
    std::optional<std::size_t> newestCounted(const JourneyState& journey);
    // The positions of the letters of the kinds in `kinds` (a bit per kind) whose ids `processed` does
    // not hold, in id order and stored order among equal ids. What it read of `processed` is kept, so
    // a list that only grew costs a look at its new ids; any other list is read afresh.
    std::vector<std::size_t> unprocessedPositions(const JourneyState& journey, std::uint32_t kinds,
                                                  const std::vector<std::int64_t>& processed);
    static constexpr std::uint32_t kindBit(Letter::Kind kind) { return 1U << static_cast<unsigned>(kind); }
    // How many distinct ids below `before` the stored letters of the kinds in `kinds` (a bit per kind)
    // that do not hold `without` have: what a running number leaves out, at the cost of a search. The
    // ids are kept for the last `kinds` and `without` asked, and a list that only grew adds its new ones.
    std::int64_t distinctIdsBelow(const JourneyState& journey, std::uint32_t kinds, Part without,
                                  std::int64_t before);
    // The positions, in stored order, of every stored letter not read yet: those found read since the
    // last call are dropped first.
    std::vector<std::size_t> unreadPositions(const JourneyState& journey);

    // A summary of the letters holding `part` whose ids are below `before`, made by `add(summary, letter)`
    // over them in stored order. What was added is kept (one summary per summary type), so a call adds
    // only the letters that came since. A summary may read only what stays as written of a letter (its
    // id, date, arrivals, carried item and the part): a letter rewritten in place among those added
    // starts it afresh.
    template <class Summary, class Add>
    Summary summaryBefore(const JourneyState& journey, Part part, std::int64_t before, Add add);
    // The same over the daily letters whose arrivals name `cityId` (each letter once, however often it
    // arrived there), one summary per summary type and city.
    template <class Summary, class Add>
    Summary arrivalSummaryBefore(const JourneyState& journey, std::string_view cityId, std::int64_t before,
                                 Add add);

    // The letter at `position` was rewritten in place: its entry is read again.
    void rewrote(const JourneyState& journey, std::size_t position);

    // A cache: it never makes two journeys differ.
    bool operator==(const LetterIndex&) const { return true; }

  private:
    // Every table of `other`, copied or moved as `Other` says; the caller holds what locks it needs.
    template <class Other>
    void take(Other&& other);

    struct Fold;
    // Brings `fold` up to the letters at `positions` with ids below `before` and returns its summary with
    // the later such letters added; the caller holds the lock and has caught up.
    template <class Summary, class Add>
    Summary foldBefore(const JourneyState& journey, Fold& fold, const std::vector<std::size_t>& positions,
                       std::int64_t before, Add& add);

    static constexpr std::uint16_t bit(Part part) {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(part));
    }
    static bool countsTowardNextID(const Entry& entry);
    std::vector<std::size_t> below(const std::vector<std::size_t>& positions, std::int64_t before) const;
    static Entry entryOf(const Letter& letter);
    const std::vector<std::size_t>& partPositions(const JourneyState& journey, Part part);
    static const Letter& letterAt(const JourneyState& journey, std::size_t position);
    void forgetSummaries();
    void catchUp(const JourneyState& journey);
    void clear();
    void append(const Letter& letter);
    void cutTo(std::size_t size);
    void placeById(std::size_t position);
    static std::vector<std::string> dailyArrivals(const Letter& letter);
    void placeArrivals(std::size_t position);
    void dropArrivals(std::size_t position);
    void dropDate(std::size_t position);

    static constexpr std::size_t kindCount = static_cast<std::size_t>(Letter::Kind::memory) + 1;

    std::vector<Entry> entries_;
    std::array<std::vector<std::size_t>, kindCount> byKind_;
    std::array<std::vector<std::size_t>, partCount> byPart_;
    std::vector<std::size_t> unread_;
    std::vector<std::optional<std::int64_t>> trips_;  // each letter's trip number, beside its entry
    std::map<std::int64_t, std::vector<std::size_t>> byTrip_;
    std::vector<std::string> dates_;  // each letter's date, beside its entry
    std::map<std::string, std::vector<std::size_t>, std::less<>> byDate_;
    std::vector<std::vector<std::string>> arrivals_;  // a daily letter's arrivals, beside its entry
    std::map<std::string, std::vector<std::size_t>, std::less<>> byArrival_;  // of the daily letters
    std::vector<std::size_t> byId_;  // every position, in id order and stored order among equal ids
    // Every position, by (delivery, position); a letter's delivery never changes, so only appends
    // and cuts move it.
    std::vector<std::size_t> byDelivery_;
    std::optional<std::int64_t> largestCounted_;  // of the letters that count toward the next id
    bool largestKnown_ = true;                    // false once a cut or rewrite may have lowered it

    // What `distinctIdsBelow` last counted: the distinct ids of the letters it counts, sorted, taken in
    // from the first `taken` entries.
    struct CountedIds {
        std::uint32_t kinds = 0;
        Part without = Part::encounter;
        std::vector<std::int64_t> ids;
        std::size_t taken = 0;
    };
    CountedIds counted_;

    // What `unprocessedPositions` last read.
    struct ProcessedWatch {
        std::uint32_t kinds = 0;
        std::vector<std::int64_t> seen;    // the processed ids as read
        std::vector<std::int64_t> sorted;  // the same, sorted
        std::vector<std::size_t> waiting;  // positions below `checked`, of those kinds, that `seen` lacks
        std::size_t checked = 0;
    };
    ProcessedWatch watch_;

    struct Fold {
        Part part = Part::mishap;
        std::size_t added = 0;  // of its positions (the part's or the city's), from the first
        std::int64_t largestId = std::numeric_limits<std::int64_t>::min();
        std::any summary;
    };
    std::map<std::type_index, Fold> folds_;
    std::map<std::pair<std::type_index, std::string>, Fold> arrivalFolds_;  // by summary type and city
    std::size_t foldedBelow_ = 0;  // one past the largest position any summary holds
    CacheMutex mutex_;
};

template <class Summary, class Add>
Summary LetterIndex::foldBefore(const JourneyState& journey, Fold& fold,
                                const std::vector<std::size_t>& positions, std::int64_t before, Add& add) {
    // A summary holding a letter at or past `before` cannot serve: it starts afresh.
    if (fold.largestId >= before || fold.added > positions.size() ||
        std::any_cast<Summary>(&fold.summary) == nullptr)
        fold = Fold{.part = fold.part,
                    .added = 0,
                    .largestId = std::numeric_limits<std::int64_t>::min(),
                    .summary = Summary{}};
    Summary& kept = *std::any_cast<Summary>(&fold.summary);
    for (; fold.added < positions.size(); ++fold.added) {
        const std::size_t position = positions[fold.added];
        const std::int64_t id = entries_[position].id;
        if (id >= before)
            break;
        add(kept, letterAt(journey, position));
        fold.largestId = std::max(fold.largestId, id);
        foldedBelow_ = std::max(foldedBelow_, position + 1);
    }
    Summary summary = kept;
    for (std::size_t at = fold.added; at < positions.size(); ++at)
        if (entries_[positions[at]].id < before)
            add(summary, letterAt(journey, positions[at]));
    return summary;
}

template <class Summary, class Add>
Summary LetterIndex::summaryBefore(const JourneyState& journey, Part part, std::int64_t before, Add add) {
    std::lock_guard lock(mutex_);
    const std::vector<std::size_t>& positions = partPositions(journey, part);
    Fold& fold = folds_[std::type_index(typeid(Summary))];
    if (fold.part != part)
        fold = Fold{.part = part,
                    .added = 0,
                    .largestId = std::numeric_limits<std::int64_t>::min(),
                    .summary = std::any{}};
    return foldBefore<Summary>(journey, fold, positions, before, add);
}

template <class Summary, class Add>
Summary LetterIndex::arrivalSummaryBefore(const JourneyState& journey, std::string_view cityId,
                                          std::int64_t before, Add add) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto found = byArrival_.find(cityId);
    if (found == byArrival_.end())
        return Summary{};
    Fold& fold = arrivalFolds_[{std::type_index(typeid(Summary)), std::string(cityId)}];
    return foldBefore<Summary>(journey, fold, found->second, before, add);
}

}  // namespace roam
