/*
 * Answers questions about a journey's letters (by id, kind, part, trip, date, arrival city or
 * delivery moment) from tables of positions in `journey.letters`, so a query need not walk the
 * letters themselves. Queries first run `catchUp()`, which appends entries for new letters, cuts
 * the tables after a shortened list, or starts afresh when the last known id no longer matches. An
 * edit inside a stored letter is not found that way, so whoever makes it calls `rewrote()` with
 * the position. `watch_`, `counted_` and `largestCounted_` carry results from one query to the
 * next and are dropped when a change may touch what they already took in.
 */
#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

#include <algorithm>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam {

namespace {

// `positions` must be ascending. A position already there is left alone, so callers may insert
// without asking first and the list stays free of duplicates: 4 into {1, 4, 6} changes nothing, 5
// gives {1, 4, 5, 6}.
void insertSorted(std::vector<std::size_t>& positions, std::size_t position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at == positions.end() || *at != position)
        positions.insert(at, position);
}

// Needs the same ascending order as `insertSorted`; a position that is not in the list is ignored.
void eraseSorted(std::vector<std::size_t>& positions, std::size_t position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position)
        positions.erase(at);
}

// Looks only at the back, which is enough because the list is ascending: {0, 2, 5, 7} cut to size
// 5 loses 7, then 5, and stops at 2. Lists ordered by id or by delivery cannot be cut this way.
void cutPositions(std::vector<std::size_t>& positions, std::size_t size) {
    while (!positions.empty() && positions.back() >= size)
        positions.pop_back();
}

// Places `position` among the positions ordered by delivery: after every letter delivered earlier, and
// every one delivered then and stored before it. Letters arrive mostly in delivery order, so this
// moves few positions.
void placeByDelivery(std::vector<std::size_t>& byDelivery, const std::vector<LetterIndex::Entry>& entries,
                     std::size_t position) {
    // The entry of `position` must already be stored, since its delivery moment is read from
    // `entries` and not passed in.
    const double deliverAt = entries[position].deliverAt;
    // The tie on position matters for rewritten letters: when position 1 moves to a moment that
    // position 2 already has, it goes before 2, although 2 was placed first.
    const auto later = std::upper_bound(
        byDelivery.begin(), byDelivery.end(), position, [&](std::size_t placed, std::size_t other) {
            const double otherAt = entries[other].deliverAt;
            return deliverAt < otherAt || (deliverAt == otherAt && placed < other);
        });
    byDelivery.insert(later, position);
}

}  // namespace

// Starts from empty tables, so the catch-up reads every letter. No lock is needed while the object
// is still being built.
LetterIndex::LetterIndex(const JourneyState& journey) {
    catchUp(journey);
}

// Copies or moves depending on how `other` is passed: each forward reaches a different member, so
// moving one table leaves the next still intact. `mutex_` stays with its own object. The tables
// refer to each other by position, so a member added to the class belongs here too, or a copy
// would disagree with itself. As they hold positions and not pointers, a copy fits a copied
// journey.
template <class Other>
void LetterIndex::take(Other&& other) {
    entries_ = std::forward<Other>(other).entries_;
    byKind_ = std::forward<Other>(other).byKind_;
    byPart_ = std::forward<Other>(other).byPart_;
    unread_ = std::forward<Other>(other).unread_;
    trips_ = std::forward<Other>(other).trips_;
    byTrip_ = std::forward<Other>(other).byTrip_;
    dates_ = std::forward<Other>(other).dates_;
    byDate_ = std::forward<Other>(other).byDate_;
    arrivals_ = std::forward<Other>(other).arrivals_;
    byArrival_ = std::forward<Other>(other).byArrival_;
    byId_ = std::forward<Other>(other).byId_;
    byDelivery_ = std::forward<Other>(other).byDelivery_;
    largestCounted_ = std::forward<Other>(other).largestCounted_;
    largestKnown_ = std::forward<Other>(other).largestKnown_;
    watch_ = std::forward<Other>(other).watch_;
    counted_ = std::forward<Other>(other).counted_;
    folds_ = std::forward<Other>(other).folds_;
    arrivalFolds_ = std::forward<Other>(other).arrivalFolds_;
    foldedBelow_ = std::forward<Other>(other).foldedBelow_;
}

LetterIndex::LetterIndex(const LetterIndex& other) {
    // The source may be catching up for another thread at this moment; without its lock the tables
    // could be copied half way through an append.
    std::lock_guard lock(other.mutex_);
    take(other);
}

LetterIndex& LetterIndex::operator=(const LetterIndex& other) {
    if (this == &other)
        return *this;
    // The copy is finished, and the lock on `other` released, before this object's own lock is
    // taken. Two threads assigning a to b and b to a therefore never hold one mutex while waiting
    // for the other.
    LetterIndex copy(other);
    std::lock_guard lock(mutex_);
    take(std::move(copy));
    return *this;
}

// A value being moved from is not shared with another thread: no lock.
LetterIndex::LetterIndex(LetterIndex&& other) noexcept {
    take(std::move(other));
}

// Locks neither object, so the target must not be in use by another thread either.
LetterIndex& LetterIndex::operator=(LetterIndex&& other) noexcept {
    if (this != &other)
        take(std::move(other));
    return *this;
}

// Condenses a letter to what the tables are sorted and filtered by. `rewrote()` compares the
// stored entry with a fresh one to learn what changed, because the earlier state of the letter is
// gone by then.
LetterIndex::Entry LetterIndex::entryOf(const Letter& letter) {
    Entry entry{.id = letter.id, .deliverAt = letter.deliverAt.seconds, .kind = letter.kind, .parts = 0};
    const auto mark = [&entry](Part part, bool held) {
        // The bitwise or yields an int, hence the cast back. Sixteen parts are marked below and
        // the cast keeps sixteen bits, so one more part would need a wider type.
        if (held)
            entry.parts = static_cast<std::uint16_t>(entry.parts | bit(part));
    };
    mark(Part::mishap, static_cast<bool>(letter.mishap));
    mark(Part::interaction, static_cast<bool>(letter.interaction));
    mark(Part::replyArc, static_cast<bool>(letter.replyArc));
    mark(Part::bagCombo, static_cast<bool>(letter.bagCombo));
    mark(Part::festivalVisits, static_cast<bool>(letter.festivalVisits));
    mark(Part::friendGift, static_cast<bool>(letter.friendGift));
    mark(Part::encounter, static_cast<bool>(letter.encounter));
    // Four separate fields share this part: a letter holding any one of them is listed, and once
    // only.
    mark(Part::enclosures, static_cast<bool>(letter.strayReply) || static_cast<bool>(letter.strayReceipts) ||
                               static_cast<bool>(letter.penPalCards) ||
                               static_cast<bool>(letter.transitEncounterCards));
    mark(Part::companion, static_cast<bool>(letter.companion));
    mark(Part::friendNote, static_cast<bool>(letter.friendNote));
    mark(Part::itemEcho, static_cast<bool>(letter.itemEcho));
    // From here some parts depend on the letter's kind as well as on a field. A change of kind
    // alone can thus change `parts`, which is why `rewrote()` compares the parts even when the
    // kind differs.
    mark(Part::routeCompleted, letter.kind == Letter::Kind::serial && letter.mailRouteSettlement &&
                                   letter.mailRouteSettlement->completesRoute());
    mark(Part::firstFestival, letter.kind == Letter::Kind::festival && letter.festivalSettlement &&
                                  letter.festivalSettlement->first);
    mark(Part::anniversary,
         letter.kind == Letter::Kind::memory && letter.memorySettlement &&
             letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::anniversary);
    mark(Part::hundredDays,
         letter.kind == Letter::Kind::memory && letter.memorySettlement &&
             letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::hundredDays);
    mark(Part::barter, static_cast<bool>(letter.barter));
    return entry;
}

void LetterIndex::clear() {
    entries_.clear();
    for (std::vector<std::size_t>& positions : byKind_)
        positions.clear();
    for (std::vector<std::size_t>& positions : byPart_)
        positions.clear();
    unread_.clear();
    trips_.clear();
    byTrip_.clear();
    dates_.clear();
    byDate_.clear();
    arrivals_.clear();
    byArrival_.clear();
    byId_.clear();
    byDelivery_.clear();
    largestCounted_.reset();
    // With no letters the largest counted id is known to be none, so the following appends can
    // keep it up to date without a scan.
    largestKnown_ = true;
    watch_ = {};
    counted_ = {};
    forgetSummaries();
}

// The summaries cover the positions below `foldedBelow_`, so they are dropped together with that
// bound. Changes at or above it leave them valid.
void LetterIndex::forgetSummaries() {
    folds_.clear();
    arrivalFolds_.clear();
    foldedBelow_ = 0;
}

// Takes no lock itself and returns a reference into the live table: a later append, cut or rewrite
// changes what the caller sees. `positionsWith()` returns a copy taken under the lock instead.
const std::vector<std::size_t>& LetterIndex::partPositions(const JourneyState& journey, Part part) {
    catchUp(journey);
    return byPart_[static_cast<std::size_t>(part)];
}

// `position` must lie inside `journey.letters`; the subscript does not check it.
const Letter& LetterIndex::letterAt(const JourneyState& journey, std::size_t position) {
    return journey.letters[position];
}

// Decided from the entry alone, so `rewrote()` can ask it of the old and the new state alike.
bool LetterIndex::countsTowardNextID(const Entry& entry) {
    return !entry.has(Part::encounter) && entry.kind != Letter::Kind::memory;
}

// Keeps `byId_` ordered by id and, for equal ids, by position, which is what lets `positionOf()`
// return the first stored of several. With ids 1, 2, 9 at positions 0, 1, 2, a letter with id 5 at
// position 3 gives the order 0, 1, 3, 2. Its entry must be stored before the call.
void LetterIndex::placeById(std::size_t position) {
    const auto before = [this](std::size_t a, std::size_t b) {
        return entries_[a].id != entries_[b].id ? entries_[a].id < entries_[b].id : a < b;
    };
    // Ids mostly rise with position, so a new letter mostly goes last.
    if (byId_.empty() || before(byId_.back(), position))
        byId_.push_back(position);
    else
        byId_.insert(std::lower_bound(byId_.begin(), byId_.end(), position, before), position);
}

// Any other kind gives an empty list, so a letter that stops being daily leaves the city lists
// through the ordinary comparison in `rewrote()`.
std::vector<std::string> LetterIndex::dailyArrivals(const Letter& letter) {
    return letter.kind == Letter::Kind::daily ? letter.arrivals : std::vector<std::string>{};
}

// The position joins the list of each city its daily letter arrived at, once however often it did.
void LetterIndex::placeArrivals(std::size_t position) {
    for (const std::string& city : arrivals_[position]) {
        // A city named twice in one letter finds its own position at the back the second time and
        // falls through to `insertSorted`, which adds nothing. A larger position at the back
        // occurs when an older letter is rewritten.
        std::vector<std::size_t>& positions = byArrival_[city];
        if (positions.empty() || positions.back() < position)
            positions.push_back(position);
        else
            insertSorted(positions, position);
    }
}

void LetterIndex::dropArrivals(std::size_t position) {
    for (const std::string& city : arrivals_[position]) {
        const auto found = byArrival_.find(city);
        // Reached when a letter names a city twice: the first round may have removed the position
        // and, with it, the emptied list.
        if (found == byArrival_.end())
            continue;
        eraseSorted(found->second, position);
        if (found->second.empty())
            byArrival_.erase(found);
    }
}

// Reads the old date from `dates_`, so it has to run before that element is overwritten or cut
// off. The lookup is not checked: every position is filed in `byDate_` under the date kept here.
void LetterIndex::dropDate(std::size_t position) {
    const auto dated = byDate_.find(dates_[position]);
    eraseSorted(dated->second, position);
    if (dated->second.empty())
        byDate_.erase(dated);
}

// The new position is larger than any stored one, so a plain push keeps each position list
// ascending. The entry and the arrivals go into their tables before the placing calls at the end,
// which read them from there.
void LetterIndex::append(const Letter& letter) {
    const std::size_t position = entries_.size();
    const Entry entry = entryOf(letter);
    entries_.push_back(entry);
    byKind_[static_cast<std::size_t>(entry.kind)].push_back(position);
    for (std::size_t part = 0; part < partCount; ++part)
        if (entry.has(static_cast<Part>(part)))
            byPart_[part].push_back(position);
    if (!letter.read)
        unread_.push_back(position);
    trips_.push_back(letter.tripNumber);
    if (letter.tripNumber)
        byTrip_[*letter.tripNumber].push_back(position);
    dates_.push_back(letter.date);
    // Letters come mostly in date order: a new date goes last, without a search.
    if (byDate_.empty() || byDate_.rbegin()->first < letter.date)
        byDate_.emplace_hint(byDate_.end(), letter.date, std::vector<std::size_t>{position});
    else
        byDate_[letter.date].push_back(position);
    arrivals_.push_back(dailyArrivals(letter));
    placeArrivals(position);
    placeById(position);
    placeByDelivery(byDelivery_, entries_, position);
    // While the largest id is unknown there is nothing to extend; `newestCounted()` will scan all
    // entries, this one included.
    if (largestKnown_ && countsTowardNextID(entry))
        largestCounted_ = std::max(largestCounted_.value_or(entry.id), entry.id);
}

void LetterIndex::cutTo(std::size_t size) {
    // Dates and arrivals go first, because the keys to their lists are in the very elements that
    // the resizes below remove.
    for (std::size_t position = size; position < entries_.size(); ++position) {
        dropDate(position);
        dropArrivals(position);
    }
    dates_.resize(size);
    arrivals_.resize(size);
    entries_.resize(size);
    trips_.resize(size);
    for (std::vector<std::size_t>& positions : byKind_)
        cutPositions(positions, size);
    for (std::vector<std::size_t>& positions : byPart_)
        cutPositions(positions, size);
    cutPositions(unread_, size);
    for (auto trip = byTrip_.begin(); trip != byTrip_.end();) {
        cutPositions(trip->second, size);
        // A trip left without letters loses its key, as dates and cities do.
        trip = trip->second.empty() ? byTrip_.erase(trip) : std::next(trip);
    }
    // These two lists are not in position order, so positions past the cut can stand anywhere in
    // them and the whole list is searched.
    std::erase_if(byId_, [size](std::size_t position) { return position >= size; });
    std::erase_if(byDelivery_, [size](std::size_t position) { return position >= size; });
    // The largest id may have belonged to a letter just cut, and the one below it was never
    // recorded.
    largestKnown_ = false;
    // Only the letters' side of the watch is cut. Its processed ids describe the caller's list,
    // which a shorter letter list does not change.
    cutPositions(watch_.waiting, size);
    watch_.checked = std::min(watch_.checked, size);
    // `counted_` holds bare ids without positions, so those of the cut letters cannot be picked
    // out; it is counted anew once it had read past the cut.
    if (size < counted_.taken)
        counted_ = {};
    if (size < foldedBelow_)
        forgetSummaries();
}

// Costs little when nothing changed: it compares sizes and the last known id. With 5 entries and 3
// letters it cuts to 3, then compares `letters[2]` with the third entry. Only that one id is
// compared, so a change elsewhere in the list must come through `rewrote()`.
void LetterIndex::catchUp(const JourneyState& journey) {
    const std::vector<Letter>& letters = journey.letters;
    if (entries_.size() > letters.size())
        cutTo(letters.size());  // a shortened list: a step undone
    if (!entries_.empty() && letters[entries_.size() - 1].id != entries_.back().id)
        clear();  // not the list it was made for: read it afresh
    if (entries_.size() == letters.size())
        return;
    // The tables beside the entries grow with the letters' own room, so none of them moves its strings
    // more often than the letters move.
    entries_.reserve(letters.capacity());
    trips_.reserve(letters.capacity());
    dates_.reserve(letters.capacity());
    arrivals_.reserve(letters.capacity());
    for (std::size_t position = entries_.size(); position < letters.size(); ++position)
        append(letters[position]);
}

// The reference is to the live table, which a later catch-up may grow or rebuild.
const std::vector<LetterIndex::Entry>& LetterIndex::entries(const JourneyState& journey) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    return entries_;
}

std::vector<std::size_t> LetterIndex::positionsOf(const JourneyState& journey, Letter::Kind kind) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    return byKind_[static_cast<std::size_t>(kind)];
}

std::vector<std::size_t> LetterIndex::positionsWith(const JourneyState& journey, Part part) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    return byPart_[static_cast<std::size_t>(part)];
}

// Tests every position instead of stopping at the first larger id, because the lists run in stored
// order and ids need not rise with it. The bound itself is excluded.
std::vector<std::size_t> LetterIndex::below(const std::vector<std::size_t>& positions,
                                            std::int64_t before) const {
    std::vector<std::size_t> found;
    for (const std::size_t position : positions)
        if (entries_[position].id < before)
            found.push_back(position);
    return found;
}

std::vector<std::size_t> LetterIndex::positionsWith(const JourneyState& journey, Part part,
                                                    std::int64_t before) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    return below(byPart_[static_cast<std::size_t>(part)], before);
}

std::vector<std::size_t> LetterIndex::positionsOf(const JourneyState& journey, Letter::Kind kind,
                                                  std::int64_t before) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    return below(byKind_[static_cast<std::size_t>(kind)], before);
}

std::vector<std::size_t> LetterIndex::positionsOnTrip(const JourneyState& journey, std::int64_t tripNumber,
                                                      std::int64_t before) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto trip = byTrip_.find(tripNumber);
    return trip == byTrip_.end() ? std::vector<std::size_t>{} : below(trip->second, before);
}

// Both bounds are excluded: with ids 1 to 5, `after` 1 and `before` 4 give the letters 2 and 3, in
// id order. When `before` is not above `after`, the second search ends where it starts and the
// result is empty.
std::vector<std::size_t> LetterIndex::positionsBetween(const JourneyState& journey, std::int64_t after,
                                                       std::int64_t before) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto idBelow = [this](std::size_t at, std::int64_t id) { return entries_[at].id < id; };
    const auto idAbove = [this](std::int64_t id, std::size_t at) { return id < entries_[at].id; };
    const auto first = std::upper_bound(byId_.begin(), byId_.end(), after, idAbove);
    const auto last = std::lower_bound(first, byId_.end(), before, idBelow);
    return first < last ? std::vector<std::size_t>(first, last) : std::vector<std::size_t>{};
}

// Gives up to `count` letters in rising id order: ids 1, 2, 3, 5 with `before` 5 and `count` 2
// give 2 and 3. The step back is limited to what lies before the bound, so fewer letters are
// returned near the start.
std::vector<std::size_t> LetterIndex::lastBefore(const JourneyState& journey, std::int64_t before,
                                                 std::size_t count) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto last =
        std::lower_bound(byId_.begin(), byId_.end(), before,
                         [this](std::size_t at, std::int64_t id) { return entries_[at].id < id; });
    const auto first =
        last - std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), last - byId_.begin());
    return std::vector<std::size_t>(first, last);
}

// Both days are included, and dates are compared as text.
std::vector<std::size_t> LetterIndex::positionsDated(const JourneyState& journey, std::string_view first,
                                                     std::string_view last) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    std::vector<std::size_t> positions;
    for (auto dated = byDate_.lower_bound(first); dated != byDate_.end() && dated->first <= last; ++dated)
        positions.insert(positions.end(), dated->second.begin(), dated->second.end());
    // The positions were gathered date by date; sorting returns them to stored order when letters
    // were not written in date order.
    std::sort(positions.begin(), positions.end());
    return positions;
}

bool LetterIndex::holdsKindDated(const JourneyState& journey, Letter::Kind kind, std::string_view day) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto dated = byDate_.find(day);
    return dated != byDate_.end() &&
           std::any_of(dated->second.begin(), dated->second.end(),
                       [&](std::size_t position) { return entries_[position].kind == kind; });
}

std::vector<std::size_t> LetterIndex::dailyArrivalsAt(const JourneyState& journey, std::string_view cityId) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto found = byArrival_.find(cityId);
    return found == byArrival_.end() ? std::vector<std::size_t>{} : found->second;
}

// When several letters share the id, the first stored is returned: id 7 at positions 4 and 9 gives
// 4.
std::optional<std::size_t> LetterIndex::positionOf(const JourneyState& journey, std::int64_t id) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto found =
        std::lower_bound(byId_.begin(), byId_.end(), id,
                         [this](std::size_t at, std::int64_t wanted) { return entries_[at].id < wanted; });
    if (found == byId_.end() || entries_[*found].id != id)
        return std::nullopt;
    return *found;
}

std::vector<std::size_t> LetterIndex::positionsWithId(const JourneyState& journey, std::int64_t id) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto first =
        std::lower_bound(byId_.begin(), byId_.end(), id,
                         [this](std::size_t at, std::int64_t wanted) { return entries_[at].id < wanted; });
    std::vector<std::size_t> positions;
    for (auto at = first; at != byId_.end() && entries_[*at].id == id; ++at)
        positions.push_back(*at);
    return positions;
}

// The span includes `start` and excludes `end`, so adjoining spans never return the same letter
// twice. The result is in delivery order, not stored order.
std::vector<std::size_t> LetterIndex::deliveredWithin(const JourneyState& journey, double start, double end) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto from = std::lower_bound(
        byDelivery_.begin(), byDelivery_.end(), start,
        [this](std::size_t position, double at) { return entries_[position].deliverAt < at; });
    std::vector<std::size_t> positions;
    for (auto at = from; at != byDelivery_.end() && entries_[*at].deliverAt < end; ++at)
        positions.push_back(*at);
    return positions;
}

// The earliest letter of the span that `deliveredWithin()` would list, found without collecting
// the others.
std::optional<std::size_t> LetterIndex::firstDeliveredWithin(const JourneyState& journey, double start,
                                                             double end) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    const auto from = std::lower_bound(
        byDelivery_.begin(), byDelivery_.end(), start,
        [this](std::size_t position, double at) { return entries_[position].deliverAt < at; });
    if (from == byDelivery_.end() || !(entries_[*from].deliverAt < end))
        return std::nullopt;
    return *from;
}

std::int64_t LetterIndex::nextLetterID(const JourneyState& journey) {
    std::lock_guard lock(mutex_);
    // `newestCounted()` locks `mutex_` again on the same thread, so the mutex type has to allow
    // that. The outer lock keeps the position valid until its entry is read.
    const std::optional<std::size_t> newest = newestCounted(journey);
    // Counted ids 0, 1, 2 beside an encounter letter with id 50 give 3; with no counted letter the
    // first id is 1.
    return newest ? entries_[*newest].id + 1 : 1;
}

std::optional<std::size_t> LetterIndex::newestCounted(const JourneyState& journey) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    // A cut or a rewrite leaves the largest id open; the scan is put off until someone asks, so
    // several such changes cost one scan.
    if (!largestKnown_) {
        largestCounted_.reset();
        for (const Entry& entry : entries_)
            if (countsTowardNextID(entry))
                largestCounted_ = std::max(largestCounted_.value_or(entry.id), entry.id);
        largestKnown_ = true;
    }
    if (!largestCounted_)
        return std::nullopt;
    // Among the letters with that id, which may hold some that do not count, the first stored that does.
    auto at = std::lower_bound(
        byId_.begin(), byId_.end(), *largestCounted_,
        [this](std::size_t position, std::int64_t id) { return entries_[position].id < id; });
    for (; at != byId_.end() && entries_[*at].id == *largestCounted_; ++at)
        if (countsTowardNextID(entries_[*at]))
            return *at;
    return std::nullopt;  // not reached: the largest is some counted letter's id
}

// Gives the letters of the wanted kinds whose id is not in `processed`, ordered by id. The watch
// remembers the last question, so a repeat with a longer `processed` handles only the added ids
// and the letters not yet checked.
std::vector<std::size_t> LetterIndex::unprocessedPositions(const JourneyState& journey, std::uint32_t kinds,
                                                           const std::vector<std::int64_t>& processed) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    ProcessedWatch& watch = watch_;
    // The remembered list must be a prefix of the new one. After {3, 1}, a call with {3, 1, 5}
    // continues with just 5 added, while {1, 3}, {3} or other kinds start over.
    const bool grown = watch.kinds == kinds && processed.size() >= watch.seen.size() &&
                       std::equal(watch.seen.begin(), watch.seen.end(), processed.begin());
    if (!grown) {
        watch = ProcessedWatch{
            .kinds = kinds, .seen = processed, .sorted = processed, .waiting = {}, .checked = 0};
        std::sort(watch.sorted.begin(), watch.sorted.end());
    } else if (processed.size() > watch.seen.size()) {
        std::vector<std::int64_t> added(processed.begin() + static_cast<std::ptrdiff_t>(watch.seen.size()),
                                        processed.end());
        // Sorted for the binary searches that follow; `seen` takes the ids in their original
        // order, which the next prefix comparison needs.
        std::sort(added.begin(), added.end());
        std::erase_if(watch.waiting, [&](std::size_t position) {
            return std::binary_search(added.begin(), added.end(), entries_[position].id);
        });
        watch.seen.insert(watch.seen.end(),
                          processed.begin() + static_cast<std::ptrdiff_t>(watch.seen.size()),
                          processed.end());
        for (const std::int64_t id : added)
            if (watch.sorted.empty() || watch.sorted.back() <= id)
                watch.sorted.push_back(id);
            else
                watch.sorted.insert(std::upper_bound(watch.sorted.begin(), watch.sorted.end(), id), id);
    }
    // After a restart `checked` is 0 and every letter is examined; otherwise only those appended
    // since the last call.
    for (std::size_t position = watch.checked; position < entries_.size(); ++position) {
        const Entry& entry = entries_[position];
        if ((kinds & kindBit(entry.kind)) != 0 &&
            !std::binary_search(watch.sorted.begin(), watch.sorted.end(), entry.id))
            watch.waiting.push_back(position);
    }
    watch.checked = entries_.size();
    // The sort works on a copy, since `waiting` has to stay in position order for `cutTo()` to
    // trim it from the back. Being stable, it keeps letters with equal ids in stored order.
    std::vector<std::size_t> order = watch.waiting;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return entries_[a].id < entries_[b].id; });
    return order;
}

// Counts each id once however many letters carry it: matching ids 2, 4, 4, 7 with `before` 7 give
// 2. The bound only enters the final search, so calls with different bounds share one collected
// list; different kinds or another excluded part start a new one.
std::int64_t LetterIndex::distinctIdsBelow(const JourneyState& journey, std::uint32_t kinds, Part without,
                                           std::int64_t before) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    if (counted_.kinds != kinds || counted_.without != without)
        counted_ = CountedIds{.kinds = kinds, .without = without, .ids = {}, .taken = 0};
    std::vector<std::int64_t>& ids = counted_.ids;
    for (; counted_.taken < entries_.size(); ++counted_.taken) {
        const Entry& entry = entries_[counted_.taken];
        if ((kinds & kindBit(entry.kind)) == 0 || entry.has(without))
            continue;
        // Ids mostly rise with position, so a new one mostly goes last.
        if (ids.empty() || ids.back() < entry.id) {
            ids.push_back(entry.id);
        } else if (const auto at = std::lower_bound(ids.begin(), ids.end(), entry.id);
                   at == ids.end() || *at != entry.id) {
            ids.insert(at, entry.id);
        }
    }
    return std::lower_bound(ids.begin(), ids.end(), before) - ids.begin();
}

std::vector<std::size_t> LetterIndex::unreadPositions(const JourneyState& journey) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    // Letters read since the last call are dropped here, so marking one as read needs no
    // `rewrote()`. Turning a read letter back to unread does, because only a position already in
    // the list is looked at.
    std::erase_if(unread_, [&journey](std::size_t position) { return journey.letters[position].read; });
    return unread_;
}

// Brings the tables in line after the letter at `position` was edited in place. If the edit
// changed the id of the last known letter, `catchUp()` has already rebuilt everything and the
// comparisons below find no difference.
void LetterIndex::rewrote(const JourneyState& journey, std::size_t position) {
    std::lock_guard lock(mutex_);
    catchUp(journey);
    if (position >= entries_.size())
        return;
    const Letter& letter = journey.letters[position];
    const Entry was = entries_[position];
    // Dropped without asking what changed, whatever field the edit touched.
    if (position < foldedBelow_)
        forgetSummaries();
    const Entry now = entryOf(letter);
    if (was.kind != now.kind) {
        eraseSorted(byKind_[static_cast<std::size_t>(was.kind)], position);
        insertSorted(byKind_[static_cast<std::size_t>(now.kind)], position);
    }
    for (std::size_t part = 0; part < partCount; ++part) {
        const auto which = static_cast<Part>(part);
        if (was.has(which) && !now.has(which))
            eraseSorted(byPart_[part], position);
        else if (!was.has(which) && now.has(which))
            insertSorted(byPart_[part], position);
    }
    // Only the unread case is handled; a position whose letter is now read is removed by
    // `unreadPositions()`.
    if (!letter.read)
        insertSorted(unread_, position);
    if (const std::optional<std::int64_t> trip = trips_[position]; trip != letter.tripNumber) {
        if (trip) {
            eraseSorted(byTrip_[*trip], position);
            if (byTrip_[*trip].empty())
                byTrip_.erase(*trip);
        }
        if (letter.tripNumber)
            insertSorted(byTrip_[*letter.tripNumber], position);
        trips_[position] = letter.tripNumber;
    }
    if (dates_[position] != letter.date) {
        // The old date must be released before `dates_` takes the new one, as `dropDate()` finds
        // the list through it. The arrivals below follow the same order.
        dropDate(position);
        insertSorted(byDate_[letter.date], position);
        dates_[position] = letter.date;
    }
    if (std::vector<std::string> arrivals = dailyArrivals(letter); arrivals != arrivals_[position]) {
        dropArrivals(position);
        arrivals_[position] = std::move(arrivals);
        placeArrivals(position);
    }
    // Stored before the two placements below, which read the new id and delivery moment from
    // `entries_`.
    entries_[position] = now;
    if (was.id != now.id) {
        // A scan by value, because the new id is already in `entries_` and the list is out of
        // order at this one place, so halving could miss it. The same holds for `byDelivery_`.
        std::erase(byId_, position);
        placeById(position);
    }
    if (was.deliverAt != now.deliverAt) {
        std::erase(byDelivery_, position);
        placeByDelivery(byDelivery_, entries_, position);
    }
    // An edit can lower the largest counted id as well as raise it, and a lower one can only be
    // found by a scan.
    if (countsTowardNextID(was) != countsTowardNextID(now) || was.id != now.id)
        largestKnown_ = false;
    // The watch depends on ids and kinds alone, so an edit to other fields keeps it.
    if (was.id != now.id || was.kind != now.kind)
        watch_ = {};
    // Parts matter here because one of them excludes a letter from the count. A position not yet
    // taken in will be read in its new state anyway.
    if (position < counted_.taken && (was.id != now.id || was.kind != now.kind || was.parts != now.parts))
        counted_ = {};
}

}  // namespace roam
