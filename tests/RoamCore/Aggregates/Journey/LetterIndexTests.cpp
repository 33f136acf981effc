#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

#include "tools/support/Letters/MailFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace roam {
namespace {

Letter letter(std::int64_t id, Letter::Kind kind) {
    Letter made;
    made.id = id;
    made.kind = kind;
    return made;
}

using Positions = std::vector<std::size_t>;

TEST(LetterIndex, TakesInTheLettersAppendedSinceItWasMade) {
    JourneyState journey;
    journey.letters = {letter(1, Letter::Kind::daily), letter(2, Letter::Kind::festival),
                       letter(9, Letter::Kind::daily)};
    LetterIndex index(journey);
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), Positions{1});

    // A run appends letters, growing the stored list well beyond its room.
    for (std::int64_t id = 10; id < 40; ++id)
        journey.letters.push_back(letter(id, id % 10 == 0 ? Letter::Kind::festival : Letter::Kind::daily));
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), (Positions{1, 3, 13, 23}));
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    ASSERT_EQ(entries.size(), journey.letters.size());
    for (std::size_t position = 0; position < entries.size(); ++position) {
        EXPECT_EQ(entries[position].id, journey.letters[position].id);
        EXPECT_EQ(entries[position].kind, journey.letters[position].kind);
    }

    // Given a journey with fewer letters than it knows, it reads that one afresh.
    JourneyState other;
    other.letters = {letter(5, Letter::Kind::festival)};
    EXPECT_EQ(index.positionsOf(other, Letter::Kind::festival), Positions{0});
    EXPECT_TRUE(index.positionsOf(other, Letter::Kind::daily).empty());
}

// What the kept index lists, worked out from the letters themselves: it must agree after every change.
void expectAgrees(const JourneyState& journey) {
    LetterIndex& index = journey.letterIndex();
    Positions mishaps;
    Positions unread;
    Positions festivals;
    for (std::size_t position = 0; position < journey.letters.size(); ++position) {
        const Letter& letter = journey.letters[position];
        if (letter.mishap)
            mishaps.push_back(position);
        if (!letter.read)
            unread.push_back(position);
        if (letter.kind == Letter::Kind::festival)
            festivals.push_back(position);
    }
    EXPECT_EQ(index.positionsWith(journey, LetterIndex::Part::mishap), mishaps);
    EXPECT_EQ(index.unreadPositions(journey), unread);
    EXPECT_EQ(index.positionsOf(journey, Letter::Kind::festival), festivals);
    ASSERT_EQ(index.entries(journey).size(), journey.letters.size());
    for (std::size_t position = 0; position < journey.letters.size(); ++position) {
        EXPECT_EQ(index.entries(journey)[position].id, journey.letters[position].id);
        EXPECT_EQ(index.entries(journey)[position].deliverAt, journey.letters[position].deliverAt.seconds);
    }
}

// The look-backs a letter being written makes, each worked out by a walk over every stored letter,
// for the ids of the stored letters and one past the last: the index must give the same.
void expectLookBacksAgree(const JourneyState& journey) {
    LetterIndex& index = journey.letterIndex();
    const std::vector<Letter>& letters = journey.letters;
    const auto held = [](const Letter& letter, LetterIndex::Part part) {
        switch (part) {
            case LetterIndex::Part::mishap:
                return letter.mishap.has_value();
            case LetterIndex::Part::interaction:
                return letter.interaction.has_value();
            case LetterIndex::Part::replyArc:
                return letter.replyArc.has_value();
            case LetterIndex::Part::bagCombo:
                return letter.bagCombo.has_value();
            case LetterIndex::Part::festivalVisits:
                return letter.festivalVisits.has_value();
            case LetterIndex::Part::friendGift:
                return letter.friendGift.has_value();
            case LetterIndex::Part::encounter:
                return letter.encounter.has_value();
            case LetterIndex::Part::companion:
                return letter.companion.has_value();
            case LetterIndex::Part::friendNote:
                return letter.friendNote.has_value();
            case LetterIndex::Part::itemEcho:
                return letter.itemEcho.has_value();
            case LetterIndex::Part::routeCompleted:
                return letter.kind == Letter::Kind::serial && letter.mailRouteSettlement &&
                       letter.mailRouteSettlement->completesRoute();
            case LetterIndex::Part::firstFestival:
                return letter.kind == Letter::Kind::festival && letter.festivalSettlement &&
                       letter.festivalSettlement->first;
            case LetterIndex::Part::anniversary:
                return letter.kind == Letter::Kind::memory && letter.memorySettlement &&
                       letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::anniversary;
            case LetterIndex::Part::hundredDays:
                return letter.kind == Letter::Kind::memory && letter.memorySettlement &&
                       letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::hundredDays;
            case LetterIndex::Part::barter:
                return letter.barter.has_value();
            case LetterIndex::Part::enclosures:
                return true;  // not compared
        }
        return false;
    };
    std::optional<std::int64_t> largest;
    std::optional<std::size_t> newest;
    std::set<std::int64_t> trips;
    std::set<std::int64_t> ids;
    for (const Letter& letter : letters) {
        if (!letter.encounter && letter.kind != Letter::Kind::memory && (!largest || letter.id > *largest)) {
            largest = letter.id;
            newest = static_cast<std::size_t>(&letter - letters.data());
        }
        if (letter.tripNumber)
            trips.insert(*letter.tripNumber);
        ids.insert(letter.id);
    }
    // A summary of one part, kept from the call before: first over every letter, then letter by letter.
    struct Added {
        Positions positions;
    };
    const auto summaryBefore = [&](std::int64_t before) {
        return index
            .summaryBefore<Added>(
                journey, LetterIndex::Part::mishap, before,
                [&](Added& added, const Letter& stored) {
                    added.positions.push_back(static_cast<std::size_t>(&stored - letters.data()));
                })
            .positions;
    };
    const auto mishapsBelow = [&](std::int64_t before) {
        Positions found;
        for (std::size_t at = 0; at < letters.size(); ++at)
            if (letters[at].id < before && letters[at].mishap)
                found.push_back(at);
        return found;
    };
    EXPECT_EQ(summaryBefore(std::numeric_limits<std::int64_t>::max()),
              mishapsBelow(std::numeric_limits<std::int64_t>::max()));
    // The same of the daily letters arriving at one city, one summary kept for each city.
    struct Arrived {
        Positions positions;
    };
    const auto arrivedBefore = [&](const std::string& city, std::int64_t before) {
        return index
            .arrivalSummaryBefore<Arrived>(
                journey, city, before,
                [&](Arrived& arrived, const Letter& stored) {
                    arrived.positions.push_back(static_cast<std::size_t>(&stored - letters.data()));
                })
            .positions;
    };

    // The letters of each date and of spans of dates, and the daily letters arriving at each city.
    std::set<std::string> dates{"", "9999-12-31"};
    std::set<std::string> cities{"nowhere"};
    for (const Letter& stored : letters) {
        dates.insert(stored.date);
        cities.insert(stored.arrivals.begin(), stored.arrivals.end());
    }
    const auto storedWhere = [&](const auto& keep) {
        Positions found;
        for (std::size_t at = 0; at < letters.size(); ++at)
            if (keep(letters[at]))
                found.push_back(at);
        return found;
    };
    for (const std::string& first : dates)
        for (const std::string& last : {first, std::string("9999-12-31")})
            EXPECT_EQ(index.positionsDated(journey, first, last), storedWhere([&](const Letter& stored) {
                          return stored.date >= first && stored.date <= last;
                      }))
                << "dated " << first << " to " << last;
    for (const std::string& day : dates)
        for (const Letter::Kind kind : {Letter::Kind::daily, Letter::Kind::festival, Letter::Kind::weekly})
            EXPECT_EQ(index.holdsKindDated(journey, kind, day), !storedWhere([&](const Letter& stored) {
                                                                     return stored.kind == kind &&
                                                                            stored.date == day;
                                                                 }).empty())
                << "a letter of kind " << static_cast<int>(kind) << " dated " << day;
    for (const std::string& city : cities)
        EXPECT_EQ(index.dailyArrivalsAt(journey, city), storedWhere([&](const Letter& stored) {
                      return stored.kind == Letter::Kind::daily &&
                             std::find(stored.arrivals.begin(), stored.arrivals.end(), city) !=
                                 stored.arrivals.end();
                  }))
            << "arriving at " << city;
    EXPECT_EQ(index.nextLetterID(journey), largest ? *largest + 1 : 1);
    EXPECT_EQ(index.newestCounted(journey), newest);
    if (!ids.empty())
        ids.insert(*ids.rbegin() + 1);

    // Every letter below `before`, in id order and stored order among equal ids.
    const auto byIdBelow = [&](std::int64_t before) {
        Positions found;
        for (std::size_t at = 0; at < letters.size(); ++at)
            if (letters[at].id < before)
                found.push_back(at);
        std::stable_sort(found.begin(), found.end(),
                         [&](std::size_t a, std::size_t b) { return letters[a].id < letters[b].id; });
        return found;
    };
    for (const std::int64_t before : ids) {
        const auto walk = [&](const auto& keep) {
            Positions found;
            for (std::size_t at = 0; at < letters.size(); ++at)
                if (letters[at].id < before && keep(letters[at]))
                    found.push_back(at);
            return found;
        };
        for (const LetterIndex::Part part :
             {LetterIndex::Part::mishap, LetterIndex::Part::interaction, LetterIndex::Part::replyArc,
              LetterIndex::Part::bagCombo, LetterIndex::Part::festivalVisits, LetterIndex::Part::friendGift,
              LetterIndex::Part::encounter, LetterIndex::Part::companion, LetterIndex::Part::friendNote,
              LetterIndex::Part::itemEcho})
            EXPECT_EQ(index.positionsWith(journey, part, before),
                      walk([&](const Letter& letter) { return held(letter, part); }))
                << "part " << static_cast<int>(part) << " before " << before;
        EXPECT_EQ(summaryBefore(before), mishapsBelow(before)) << "before " << before;
        for (const std::string& city : cities)
            EXPECT_EQ(arrivedBefore(city, before), walk([&](const Letter& letter) {
                          return letter.kind == Letter::Kind::daily &&
                                 std::find(letter.arrivals.begin(), letter.arrivals.end(), city) !=
                                     letter.arrivals.end();
                      }))
                << "arriving at " << city << " before " << before;
        EXPECT_EQ(index.positionsOf(journey, Letter::Kind::adventure, before),
                  walk([](const Letter& letter) { return letter.kind == Letter::Kind::adventure; }));
        for (const std::int64_t trip : trips)
            EXPECT_EQ(index.positionsOnTrip(journey, trip, before),
                      walk([&](const Letter& letter) { return letter.tripNumber == trip; }))
                << "trip " << trip << " before " << before;

        const Positions below = byIdBelow(before);
        const Positions lastTen(
            below.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, below.size())), below.end());
        EXPECT_EQ(index.lastBefore(journey, before, 10), lastTen) << "before " << before;
        Positions between;
        for (const std::size_t at : below)
            if (letters[at].id > before - 5)
                between.push_back(at);
        EXPECT_EQ(index.positionsBetween(journey, before - 5, before), between) << "before " << before;

        const auto first = std::find_if(letters.begin(), letters.end(),
                                        [&](const Letter& letter) { return letter.id == before; });
        EXPECT_EQ(index.positionOf(journey, before),
                  first == letters.end()
                      ? std::nullopt
                      : std::optional<std::size_t>(static_cast<std::size_t>(first - letters.begin())));
    }
}

TEST(LetterIndex, KeptWithTheJourneyFollowsWhatItsOperationsDo) {
    JourneyState journey;
    for (std::int64_t id = 1; id <= 12; ++id) {
        Letter made = letter(id, id % 5 == 0 ? Letter::Kind::festival : Letter::Kind::daily);
        made.deliverAt = Instant{static_cast<double>(id) * 86400.0};
        if (id % 4 == 0)
            made.mishap = LetterMishap{};
        made.read = id < 9;
        journey.letters.push_back(made);
    }
    expectAgrees(journey);
    expectLookBacksAgree(journey);

    // Reading marks letters read in place; they drop out of the unread list.
    journey.letters[9].read = true;
    journey.letterWithId(12)->read = true;
    expectAgrees(journey);
    expectLookBacksAgree(journey);

    // A letter finished in place gains a part; told so, the index lists it.
    journey.letters[2].mishap = LetterMishap{};
    journey.letterIndex().rewrote(journey, 2);
    expectAgrees(journey);

    // A letter rewritten with a later delivery takes its new place in the delivery order.
    journey.letters[0].deliverAt = Instant{20.5 * 86400.0};
    journey.letterIndex().rewrote(journey, 0);
    EXPECT_EQ(journey.letterIndex().firstDeliveredWithin(journey, 0, 1.5 * 86400.0), std::nullopt);
    EXPECT_EQ(journey.letterIndex().deliveredWithin(journey, 12 * 86400.0, 30 * 86400.0), (Positions{11, 0}));
    journey.letters[0].deliverAt = Instant{86400.0};
    journey.letterIndex().rewrote(journey, 0);
    EXPECT_EQ(journey.letterIndex().firstDeliveredWithin(journey, 0, 1.5 * 86400.0),
              std::optional<std::size_t>{0});
    expectAgrees(journey);
    expectLookBacksAgree(journey);

    // A failed step cuts the letters it appended: the index cuts its lists with them, then takes in
    // what comes next.
    journey.letters.resize(7);
    expectAgrees(journey);
    expectLookBacksAgree(journey);
    Letter later = letter(40, Letter::Kind::festival);
    later.mishap = LetterMishap{};
    journey.letters.push_back(later);
    expectAgrees(journey);
    expectLookBacksAgree(journey);

    // A copy carries its index along and goes its own way; equality never looks at the index.
    JourneyState copy = journey;
    EXPECT_EQ(copy, journey);
    copy.letters.push_back(letter(41, Letter::Kind::daily));
    expectAgrees(copy);
    expectLookBacksAgree(copy);
    expectAgrees(journey);
    expectLookBacksAgree(journey);

    // A list replaced by another one (a journey loaded or set afresh) is read again.
    journey.letters = {letter(3, Letter::Kind::festival), letter(4, Letter::Kind::daily)};
    expectAgrees(journey);
    expectLookBacksAgree(journey);
}

// Ids that fall, repeat and jump, letters that count toward no id, trips that interleave, and parts
// given in place: the look-backs still read as walks over the letters do.
TEST(LetterIndex, LookBacksReadAsWalksOverTheLettersDo) {
    struct Made {
        std::int64_t id;
        Letter::Kind kind;
        std::optional<std::int64_t> trip;
        bool encounter;
    };
    const std::array<Made, 12> made{{
        {1, Letter::Kind::daily, 1, false},
        {2, Letter::Kind::adventure, std::nullopt, false},
        {3, Letter::Kind::daily, 1, false},
        {-7, Letter::Kind::postcard, std::nullopt, true},  // an encounter postcard counts down
        {4, Letter::Kind::daily, 2, false},
        {9, Letter::Kind::memory, std::nullopt, false},  // a memory letter's id is not the next one's
        {5, Letter::Kind::daily, 1, false},
        {5, Letter::Kind::daily, 2, false},                // an id written twice
        {3, Letter::Kind::festival, std::nullopt, false},  // stored after larger ids
        {-8, Letter::Kind::postcard, std::nullopt, true},
        {6, Letter::Kind::daily, 2, false},
        {8, Letter::Kind::adventure, std::nullopt, false},
    }};
    JourneyState journey;
    for (const Made& m : made) {
        Letter stored = letter(m.id, m.kind);
        stored.tripNumber = m.trip;
        if (m.encounter)
            stored.encounter = EncounterPhoto{};
        if (m.id % 3 == 0)
            stored.companion = LetterTransitCompanion{};
        if (m.id % 4 == 1)
            stored.friendNote = LetterFriendNote{};
        if (m.id % 2 == 1)
            stored.mishap = LetterMishap{};
        // Dates repeat and fall back; a daily letter may arrive twice at one city in a day.
        stored.date = "2026-03-0" + std::to_string(1 + (m.id + 8) % 5);
        if (m.id % 3 == 1)
            stored.arrivals = {"lisbon"};
        if (m.id % 3 == 2)
            stored.arrivals = {"porto", "lisbon", "porto"};
        journey.letters.push_back(stored);
        expectLookBacksAgree(journey);
    }

    // Finished in place: a trip letter gains parts, and an encounter letter turns into one that counts.
    journey.letters[6].interaction = LetterInteraction{};
    journey.letters[6].replyArc = LetterReplyArc{};
    journey.letterIndex().rewrote(journey, 6);
    journey.letters[9].encounter.reset();
    journey.letters[9].mishap = LetterMishap{};
    journey.letters[9].id = 12;
    journey.letterIndex().rewrote(journey, 9);
    expectLookBacksAgree(journey);
    // Rewritten with another date, other arrivals, and another kind.
    journey.letters[4].date = "2026-02-28";
    journey.letters[4].arrivals = {"faro"};
    journey.letterIndex().rewrote(journey, 4);
    journey.letters[6].kind = Letter::Kind::adventure;
    journey.letterIndex().rewrote(journey, 6);
    expectLookBacksAgree(journey);

    // A step undone cuts the last letters, the largest counting id among them.
    journey.letters.resize(8);
    expectLookBacksAgree(journey);
}

// The letters of the finished kinds that a processed list lacks, in id order, worked out afresh.
Positions unprocessed(const JourneyState& journey, std::uint32_t kinds,
                      const std::vector<std::int64_t>& processed) {
    Positions found;
    for (std::size_t at = 0; at < journey.letters.size(); ++at) {
        const Letter& stored = journey.letters[at];
        if ((kinds & LetterIndex::kindBit(stored.kind)) != 0 &&
            std::find(processed.begin(), processed.end(), stored.id) == processed.end())
            found.push_back(at);
    }
    std::stable_sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        return journey.letters[a].id < journey.letters[b].id;
    });
    return found;
}

// What it remembers of the processed list serves only a list that grew from it; letters appended or
// cut, a list replaced, shortened or changed within, or other kinds asked for are all read afresh.
TEST(LetterIndex, UnprocessedLettersFollowTheProcessedList) {
    JourneyState journey;
    for (const std::int64_t id : {1, 2, 3, 5, 4, 6, 7, 7, 8})
        journey.letters.push_back(letter(id, id % 3 == 0 ? Letter::Kind::festival : Letter::Kind::daily));
    const std::uint32_t daily = LetterIndex::kindBit(Letter::Kind::daily);
    const std::uint32_t both = daily | LetterIndex::kindBit(Letter::Kind::festival);
    struct Step {
        const char* what;
        std::vector<std::int64_t> processed;
        std::uint32_t kinds;
        std::size_t letters;  // the stored letters kept or grown to
    };
    const std::array<Step, 9> steps{{
        {"nothing processed", {}, daily, 9},
        {"ids appended", {2, 1}, daily, 9},
        {"more appended, one twice", {2, 1, 7, 5}, daily, 9},
        {"letters appended", {2, 1, 7, 5}, daily, 12},
        {"ids appended after them", {2, 1, 7, 5, 10, 4}, daily, 12},
        {"a list changed within", {2, 9, 7, 5, 10, 4}, daily, 12},
        {"other kinds", {2, 9, 7, 5, 10, 4}, both, 12},
        {"letters cut", {2, 9, 7, 5, 10, 4, 3}, both, 7},
        {"a shorter list", {4}, both, 10},
    }};
    for (const Step& step : steps) {
        while (journey.letters.size() > step.letters)
            journey.letters.pop_back();
        while (journey.letters.size() < step.letters) {
            const auto id = static_cast<std::int64_t>(journey.letters.size()) + 1;
            journey.letters.push_back(letter(id, id % 3 == 0 ? Letter::Kind::festival : Letter::Kind::daily));
        }
        EXPECT_EQ(journey.letterIndex().unprocessedPositions(journey, step.kinds, step.processed),
                  unprocessed(journey, step.kinds, step.processed))
            << step.what;
    }
}

// On a real simulated history of a year (its out-of-order encounter and memory letters, long trips,
// every part the pipeline writes in place), the kept index answers every letter's look-backs as walks do.
TEST(LetterIndex, LookBacksAgreeOnASimulatedHistory) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(365));
    simulation.run();
    const JourneyState& journey = simulation.journey();
    ASSERT_GT(journey.letters.size(), 60U);
    // The history holds the parts the look-backs look for.
    for (const LetterIndex::Part part :
         {LetterIndex::Part::mishap, LetterIndex::Part::interaction, LetterIndex::Part::companion,
          LetterIndex::Part::friendNote, LetterIndex::Part::itemEcho, LetterIndex::Part::bagCombo})
        EXPECT_FALSE(journey.letterIndex().positionsWith(journey, part).empty()) << static_cast<int>(part);
    expectLookBacksAgree(journey);
    // Read afresh, as after loading, it answers the same.
    JourneyState loaded = journey;
    loaded.letters = {};
    EXPECT_EQ(loaded.nextLetterID(), 1);
    loaded.letters = journey.letters;
    expectLookBacksAgree(loaded);
}

// A worker copies the journey the main thread reads, and the main thread's read builds the index as the
// copy is taken: the copy holds the index as it stood before the build or after it, never half of one.
std::vector<Letter> lettersOfAMonth() {
    std::vector<Letter> letters;
    for (std::int64_t id = 1; id <= 2000; ++id) {
        Letter made = letter(id, id % 7 == 0 ? Letter::Kind::festival : Letter::Kind::daily);
        made.read = id % 3 != 0;
        made.date = "2025-01-" + std::to_string(10 + id % 20);
        letters.push_back(std::move(made));
    }
    return letters;
}

TEST(LetterIndex, CopiedWhileAnotherThreadBuildsItHoldsAWholeIndex) {
    const std::vector<Letter> letters = lettersOfAMonth();
    for (int round = 0; round < 40; ++round) {
        JourneyState shared;
        shared.letters = letters;  // with an index not built yet
        std::optional<JourneyState> copy;
        std::thread worker([&] { copy = shared; });
        (void)shared.letterIndex().unreadPositions(shared);
        (void)shared.letterIndex().positionsDated(shared, "2025-01-12", "2025-01-14");
        worker.join();
        ASSERT_TRUE(copy.has_value());
        expectAgrees(*copy);
        expectAgrees(shared);
    }
}

// The main thread and a worker read one shared journey whose index is not built yet: whichever builds
// it, both see the whole of it, the entries they walk after the call included.
TEST(LetterIndex, TwoThreadsReadingOneJourneyEachSeeTheWholeIndex) {
    const std::vector<Letter> letters = lettersOfAMonth();
    struct Seen {
        std::vector<std::int64_t> ids;  // walked through the reference `entries` returns
        Positions unread;
        Positions festivals;
        Positions dated;
    };
    Seen expected;
    for (std::size_t position = 0; position < letters.size(); ++position) {
        expected.ids.push_back(letters[position].id);
        if (!letters[position].read)
            expected.unread.push_back(position);
        if (letters[position].kind == Letter::Kind::festival)
            expected.festivals.push_back(position);
        if (letters[position].date >= "2025-01-12" && letters[position].date <= "2025-01-14")
            expected.dated.push_back(position);
    }
    const auto read = [](const JourneyState& journey, bool entriesFirst) {
        Seen seen;
        LetterIndex& index = journey.letterIndex();
        const auto walk = [&] {
            for (const LetterIndex::Entry& entry : index.entries(journey))
                seen.ids.push_back(entry.id);
        };
        if (entriesFirst)
            walk();
        seen.unread = index.unreadPositions(journey);
        seen.festivals = index.positionsOf(journey, Letter::Kind::festival);
        seen.dated = index.positionsDated(journey, "2025-01-12", "2025-01-14");
        if (!entriesFirst)
            walk();
        return seen;
    };
    for (int round = 0; round < 40; ++round) {
        JourneyState shared;
        shared.letters = letters;
        Seen onWorker;
        std::thread worker([&] { onWorker = read(shared, round % 2 == 0); });
        const Seen onMain = read(shared, round % 2 != 0);
        worker.join();
        for (const Seen* seen : std::array<const Seen*, 2>{&onMain, &onWorker}) {
            EXPECT_EQ(seen->ids, expected.ids);
            EXPECT_EQ(seen->unread, expected.unread);
            EXPECT_EQ(seen->festivals, expected.festivals);
            EXPECT_EQ(seen->dated, expected.dated);
        }
    }
}

}  // namespace
}  // namespace roam
