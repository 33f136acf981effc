#pragma once

// A small table of the stored letters, kept beside them, for the many reads a day's work makes of a
// long life's letters. A stored letter is several kilobytes, so a walk over thousands of them to find
// the few of one kind costs a cache miss per letter; the table holds what those walks look at (id,
// kind, delivery, which rarer parts a letter holds, whether it may be unread) and lists the positions
// of each kind and part, so a read touches only the letters it wants.
//
//   const LetterIndex& index = journey.letterIndex();
//   for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::mishap))
//       use(journey.letters[position]);
//
// The journey keeps one (`JourneyState::letterIndex`) across runs; it is never saved, and two journeys
// are equal whatever their tables hold. Every read first brings the table up to date: it takes in the
// letters appended since, and cuts what a shortened list no longer holds. A list that is not the one it
// was made for (the last letter it knows has another id) is read afresh.
//
// What it relies on, as the journey's own operations keep it: a stored letter is never moved within
// the list, its id, kind and delivery stay as written, and once read it stays read. A letter rewritten
// in place (finished, or given a part it lacked) is read again through `rewrote`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"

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
    };
    static constexpr std::size_t partCount = 8;

    struct Entry {
        std::int64_t id = 0;
        double deliverAt = 0;  // seconds, as the letter's `deliverAt`
        Letter::Kind kind = Letter::Kind::daily;
        std::uint8_t parts = 0;  // a bit per Part
        bool has(Part part) const { return (parts & bit(part)) != 0; }
    };

    LetterIndex() = default;
    explicit LetterIndex(const JourneyState& journey);

    // One entry per stored letter, in stored order.
    const std::vector<Entry>& entries(const JourneyState& journey);
    // The positions of the stored letters of one kind, or holding one part, in stored order.
    // Copies, so a caller may append letters while it works through them.
    std::vector<std::size_t> positionsOf(const JourneyState& journey, Letter::Kind kind);
    std::vector<std::size_t> positionsWith(const JourneyState& journey, Part part);
    // The positions, in stored order, of every stored letter not read yet: those found read since the
    // last call are dropped first.
    std::vector<std::size_t> unreadPositions(const JourneyState& journey);

    // The position `JourneyState::letterWithId` finds for `id`, without touching the letters.
    std::optional<std::size_t> positionOf(const JourneyState& journey, std::int64_t id);
    // The positions of every stored letter with this id, in stored order.
    std::vector<std::size_t> positionsWithId(const JourneyState& journey, std::int64_t id);
    // The positions of the stored letters delivered in [start, end) seconds, by delivery, the first
    // stored first at equal moments.
    std::vector<std::size_t> deliveredWithin(const JourneyState& journey, double start, double end);
    // The first of those: the earliest delivered in [start, end), the first stored at equal moments.
    std::optional<std::size_t> firstDeliveredWithin(const JourneyState& journey, double start, double end);

    // The letter at `position` was rewritten in place: its entry is read again.
    void rewrote(const JourneyState& journey, std::size_t position);

    // A cache: it never makes two journeys differ.
    bool operator==(const LetterIndex&) const { return true; }

  private:
    static constexpr std::uint8_t bit(Part part) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(part)); }
    static Entry entryOf(const Letter& letter);
    void catchUp(const JourneyState& journey);
    void clear();
    void append(const Letter& letter);
    void cutTo(std::size_t size);

    static constexpr std::size_t kindCount = static_cast<std::size_t>(Letter::Kind::memory) + 1;

    std::vector<Entry> entries_;
    std::array<std::vector<std::size_t>, kindCount> byKind_;
    std::array<std::vector<std::size_t>, partCount> byPart_;
    std::vector<std::size_t> unread_;
    // Every position, by (delivery, position); a letter's delivery never changes, so only appends
    // and cuts move it.
    std::vector<std::size_t> byDelivery_;
    // Whether the ids rise along the list, as the journey writes them: an id is then found by halving
    // alone, and one the list lacks costs no walk.
    bool idsAscending_ = true;
};

}  // namespace roam
