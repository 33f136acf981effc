// The companion marks, weekly boxes and the shelf of the care engine.
#include <algorithm>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Pets/WeeklyEngine.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

namespace {

// Stamp counts that earn a box. `openBox` checks for the same two numbers as the texts "4" and
// "6", so a changed threshold has to be changed there too.
constexpr std::array<std::size_t, 2> boxThresholds{4, 6};

// Cuts a box id at each '#' and drops empty pieces: a week key followed by "#4" gives the key and
// "4". When no '#' is left, `find` gives npos, `min` turns it into the id's length, and `start`
// then moves past the end, which stops the loop.
std::vector<std::string> splitBoxId(std::string_view id) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= id.size()) {
        const std::size_t end = std::min(id.find('#', start), id.size());
        if (end > start)
            pieces.emplace_back(id.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string clueCity(const JourneyState& journey) {
    // The newest letter of those that count toward the next id.
    const std::optional<std::size_t> newest = journey.letterIndex().newestCounted(journey);
    return newest ? journey.letters[*newest].cityId : journey.currentCityId;
}

}  // namespace

// A text that is no day of this calendar marks nothing and returns false, the same answer as for a
// day already marked.
bool markCompanion(std::string_view day, CareState& care, const Calendar& calendar) {
    const std::optional<CalendarDay> parsed = DayKey::parse(day, calendar);
    return parsed && markCompanion(*parsed, care, calendar);
}

// Returns true only when the day was newly added; each refusal comes before the first change, so
// false leaves the record as it was. Days must arrive in rising order: one older than the latest
// stored day is refused, not inserted.
bool markCompanion(CalendarDay today, CareState& care, const Calendar& calendar) {
    const std::optional<CalendarDay> monday = WeeklyEngine::weekStart(today, calendar);
    if (!monday)
        return false;
    const std::string day = today.text();
    // A day already marked last is marked: every reading of the day after the first ends here,
    // without a look over all the days together.
    if (!care.companionDays.empty() && care.companionDays.back() == day)
        return false;
    const std::string week = monday->text();
    // The latest stored day is kept with the record: a long life's days are not walked at each mark.
    const std::optional<std::string_view> stored = care.latestCompanionDay().of(care.companionDays);
    const std::string_view latest = stored ? *stored : std::string_view(care.hatchedAt);
    // No stored day is later than `latest`, so the day is already marked exactly when it is that one.
    if (day < care.hatchedAt || day < care.weekly.weekStart || day < latest || (stored && day == latest))
        return false;
    // The first mark in a new week restarts the stamp count. The boxes stay, so one earned in an
    // earlier week can still be opened.
    if (care.weekly.weekStart != week) {
        care.weekly.weekStart = week;
        care.weekly.stamps.clear();
    }
    // Added before the milestone call, which gets the record with today already in it.
    care.companionDays.emplace_back(day);
    MemoryBook::recordCompanionMilestone(care);

    care.weekly.stamps.emplace_back(day);
    const std::size_t count = care.weekly.stamps.size();
    // Stamps grow by one per mark, so testing for equality meets each threshold as it is reached:
    // the fourth stamp of a week adds the box "#4", the fifth adds none, the sixth adds "#6".
    if (std::find(boxThresholds.begin(), boxThresholds.end(), count) != boxThresholds.end()) {
        const std::string box = week + "#" + std::to_string(count);
        if (std::find(care.weekly.boxes.begin(), care.weekly.boxes.end(), box) == care.weekly.boxes.end())
            care.weekly.boxes.push_back(box);
    }
    return true;
}

bool markCompanion(Instant at, CareState& care, const Calendar& calendar) {
    return markCompanion(DayKey::day(at, calendar), care, calendar);
}

// Trades one pending box for exactly one result: a bag item if the box and its week allow it, else
// the next souvenir, else a clue. An id that is not pending or not well formed returns nothing and
// changes nothing.
std::optional<BoxResult> openBox(std::string_view id, CareState& care, const BoxInput& input) {
    std::vector<std::string>& boxes = care.weekly.boxes;
    const auto pending = std::find(boxes.begin(), boxes.end(), id);
    if (pending == boxes.end())
        return std::nullopt;
    const std::vector<std::string> pieces = splitBoxId(id);
    // The week part must be the start of its own week. A text for which no week start can be found
    // fails too, since an empty optional never equals a string.
    if (pieces.size() != 2 || (pieces[1] != "4" && pieces[1] != "6") ||
        WeeklyEngine::weekStart(pieces[0], input.calendar) != pieces[0])
        return std::nullopt;

    std::optional<BoxResult> result;
    // Only the "4" box of a bag week gives a bag item, the first in library order not yet owned.
    // With all of them owned, `result` stays empty and the souvenir step below takes over.
    if (pieces[1] == "4" && WeeklyEngine::isBagWeek(pieces[0], care.hatchedAt, input.calendar)) {
        for (const std::string& item : input.library.boxes().bagItemIds) {
            if (std::find(care.bag.owned.begin(), care.bag.owned.end(), item) == care.bag.owned.end()) {
                care.bag.owned.push_back(item);
                result = BoxResult::item(item, "bag");
                break;
            }
        }
    }
    if (!result) {
        const std::vector<std::string>& list = input.library.boxes().souvenirIds;
        const auto owned = [&](const std::string& item) {
            return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                               [&](const CareState::Souvenir& souvenir) { return souvenir.id == item; });
        };
        // A stored index below zero reads as the start of the list.
        std::size_t next = static_cast<std::size_t>(std::max<std::int64_t>(care.boxItemIndex, 0));
        // Souvenirs already owned are passed over and the stored index moves along. With index 2
        // and entries 2 and 3 owned, it moves to 4; entry 4 is then given and 5 is stored. At the
        // end of the list the box gives a clue instead.
        while (next < list.size() && owned(list[next]))
            care.boxItemIndex = static_cast<std::int64_t>(++next);
        if (next < list.size()) {
            care.souvenirs.push_back(
                CareState::Souvenir{list[next], std::nullopt, std::string(id), false, std::nullopt});
            care.boxItemIndex = static_cast<std::int64_t>(next + 1);
            result = BoxResult::item(list[next], "souvenir");
        } else {
            const std::string city = clueCity(input.journey);
            std::int64_t& clues = care.trailClues[city];
            clues = countedOnce(clues);
            result = BoxResult::clue(city);
        }
    }
    // Once the box is gone, a second call with the same id finds nothing pending and gives no
    // second reward.
    boxes.erase(std::find(boxes.begin(), boxes.end(), id));
    care.boxesOpened = countedOnce(care.boxesOpened);
    return result;
}

// Returns whether the wish holds afterwards: taking an unknown souvenir off the shelf counts as
// done, putting one on it does not.
bool setShelved(std::string_view id, bool shelved, CareState& care) {
    const auto target = std::find_if(care.souvenirs.begin(), care.souvenirs.end(),
                                     [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
    if (target == care.souvenirs.end())
        return !shelved;
    if (shelved) {
        const auto onShelf =
            std::count_if(care.souvenirs.begin(), care.souvenirs.end(),
                          [](const CareState::Souvenir& souvenir) { return souvenir.shelved; });
        // A souvenir already on the shelf passes even when the shelf is full. The test stands
        // before any change, so a refusal leaves the room placements alone.
        if (!target->shelved && onShelf >= CareRules::shelfCapacity)
            return false;
        // Shelving takes the item out of the room, so it is not shown in both places.
        if (care.roomPlacements)
            std::erase_if(*care.roomPlacements,
                          [&](const CareState::RoomPlacement& placement) { return placement.itemID == id; });
    }
    // Several souvenirs may share an id. Only the first found carries the flag, so the others are
    // told apart by address and cleared, whether shelving or unshelving.
    for (CareState::Souvenir& souvenir : care.souvenirs)
        if (souvenir.id == id && &souvenir != &*target)
            souvenir.shelved = false;
    target->shelved = shelved;
    return true;
}

}  // namespace roam::CareEngine
