/*
 * Works out the floor afresh on each call from the journey, the care record and the current time.
 * The floor gathers parcels, footprints, city patches and the weekly crate, whose stamps are
 * counted against the seven day keys of the current week. The loose board is separate: the caller
 * collects older letters, turns them into lines and passes the number of lines to the roll that
 * picks one. Day keys are compared as text throughout, so their text order has to be their date
 * order.
 */
#include "RoamCore/Rules/Care/RoomFloorRules.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Care/HomeFloor.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::RoomFloorRules {

namespace {

constexpr std::size_t shownParcels = 3;
constexpr std::size_t shownPatches = 8;

// A trip of 40 km against a median of 100 gives 0.4 and level 1, 150 km gives level 2 and 300 km
// level 3. An infinite or NaN ratio fails both comparisons and so ends at 3 as well.
std::int64_t footprintLevel(const Homecoming& homecoming) {
    const double ratio = homecoming.distanceKm / homecoming.medianKm;
    if (ratio <= 0.8)
        return 1;
    if (ratio <= 2.0)
        return 2;
    return 3;  // a longer trip, and also no usual length to compare with
}

std::map<std::string, std::string> firstStays(const JourneyState& journey) {
    std::map<std::string, std::string> first;
    for (const auto& [day, record] : journey.days) {  // a map: ascending day keys
        for (const std::string& city : record.arrivals)
            first.emplace(city, day);
    }
    std::vector<const Letter*> letters;
    for (const Letter& letter : journey.letters)
        letters.push_back(&letter);
    std::stable_sort(letters.begin(), letters.end(),
                     [](const Letter* a, const Letter* b) { return a->date < b->date; });
    for (const Letter* letter : letters) {
        for (const std::string& city : letter->arrivals) {
            // emplace leaves an existing entry alone, so a city already found in the day records
            // keeps that day unless a letter is dated earlier: day 5 in the records and day 3 in a
            // letter give day 3.
            const auto [entry, added] = first.emplace(city, letter->date);
            if (!added && letter->date < entry->second)
                entry->second = letter->date;
        }
    }
    return first;
}

RoomFloor::Crate crate(const CareState& care, Instant now, const Calendar& calendar) {
    const std::array<std::string, 7> week = weekDays(now, calendar);
    // Counts days of the week rather than stamps, so a day stamped twice counts once and stamps of
    // other weeks count for nothing. The result is 0 to 7.
    const auto stamped =
        static_cast<std::int64_t>(std::count_if(week.begin(), week.end(), [&care](const std::string& day) {
            return std::find(care.weekly.stamps.begin(), care.weekly.stamps.end(), day) !=
                   care.weekly.stamps.end();
        }));
    if (!care.weekly.boxes.empty())
        return {RoomFloor::Crate::Ready{}};
    // The nails left are the days missing to the next threshold, 4 and then 6: three stamped days
    // leave 1 nail, four leave 2, five leave 1, and six or seven show the crate opened. A waiting
    // box takes precedence over all of this.
    if (stamped <= 3)
        return {RoomFloor::Crate::Nailed{4 - stamped}};
    if (stamped <= 5)
        return {RoomFloor::Crate::Nailed{6 - stamped}};
    return {RoomFloor::Crate::Opened{}};
}

// Up to the first line break of any kind, so a text with CR LF line ends keeps no CR.
std::string firstLine(const std::string& text) {
    return std::string(text::firstLine(text));
}

}  // namespace

RoomFloor floor(const JourneyState& journey, const CareState& care, Instant now, const Calendar& calendar) {
    RoomFloor shown;
    // Null while the pet is away, even if a homecoming is still stored; then no parcel is filtered
    // out as opened and the footprint level is 0.
    const Homecoming* homecoming = journey.petIsHome() && journey.homecoming ? &*journey.homecoming : nullptr;

    for (const HomeFloorParcel& parcel : HomeFloor::parcels(journey, care)) {
        if (shown.parcels.size() == shownParcels)
            break;
        if (homecoming != nullptr &&
            std::find(homecoming->openedParcelIDs.begin(), homecoming->openedParcelIDs.end(), parcel.id()) !=
                homecoming->openedParcelIDs.end())
            continue;
        shown.parcels.push_back(parcel);
    }

    shown.footprintLevel = homecoming != nullptr ? footprintLevel(*homecoming) : 0;

    const std::map<std::string, std::string> first = firstStays(journey);
    std::set<std::string> seen;
    std::vector<RoomFloor::Patch> patches;
    for (const std::string& city : journey.route) {
        if (!seen.insert(city).second)
            continue;
        const auto stay = first.find(city);
        if (stay != first.end())
            patches.push_back(RoomFloor::Patch{city, stay->second});
    }
    // Trimming comes after cities without a known stay are left out, so they use up none of the
    // eight places. Ten patches lose the first two; a city visited again keeps the place of its
    // first visit.
    if (patches.size() > shownPatches)
        patches.erase(patches.begin(), patches.end() - static_cast<std::ptrdiff_t>(shownPatches));
    shown.patches = std::move(patches);

    shown.crate = crate(care, now, calendar);
    return shown;
}

std::array<std::string, 7> weekDays(Instant date, const Calendar& calendar) {
    const int weekday = calendar.weekday(date);
    // The weekday numbers run from Sunday as 1, so Monday (2) steps back 0 days, Saturday (7) 5
    // and Sunday (1) 6. A failed step throws, and the error passes through crate and floor to
    // their caller.
    const std::optional<Instant> monday = calendar.addingDays(-((weekday + 5) % 7), date);
    if (!monday)
        throw CalendarError("RoomFloorRules::weekDays: the calendar cannot step back to Monday");
    std::array<std::string, 7> days;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::optional<Instant> day = calendar.addingDays(static_cast<std::int64_t>(i), *monday);
        if (!day)
            throw CalendarError("RoomFloorRules::weekDays: the calendar cannot step through the week");
        days[i] = DayKey::string(*day, calendar);
    }
    return days;
}

std::optional<std::size_t> looseBoardIndex(const JourneyState& journey, std::size_t lineCount) {
    if (!journey.petIsHome() || !journey.homecoming || lineCount == 0)
        return std::nullopt;
    const std::uint64_t roll = HomeFloor::looseBoardRoll(journey.seed, journey.homecoming->tripNumber);
    if (roll % 5 != 0)
        return std::nullopt;
    // A roll of 35 with 4 lines passes the one-in-five test, and 35 / 5 = 7 picks index 3. Without
    // the division the roll would still be a multiple of 5, and with 10 lines only indexes 0 and 5
    // could come up. The early return for no lines keeps the remainder from dividing by zero.
    return static_cast<std::size_t>((roll / 5) % lineCount);
}

std::vector<Letter> olderLetters(const JourneyState& journey, Instant returnedAt, Instant now,
                                 const Calendar& calendar) {
    const std::string returnDay = DayKey::string(returnedAt, calendar);
    // The earlier moment counts, so a return time ahead of now brings out no letter that is still
    // on its way.
    const double deliveredBy = std::min(returnedAt.seconds, now.seconds);
    std::vector<Letter> older;
    for (const Letter& letter : journey.letters) {
        if (letter.date < returnDay && letter.deliverAt.seconds <= deliveredBy)
            older.push_back(letter);
    }
    std::stable_sort(older.begin(), older.end(),
                     [](const Letter& a, const Letter& b) { return a.id < b.id; });
    return older;
}

std::optional<std::string> olderLetterLine(const Letter& letter, const LetterLocalization& l10n) {
    if (const std::optional<std::string> learned = LetterComposer::localized(letter.learnedTexts, l10n))
        return firstLine(*learned);
    if (const std::optional<std::string> text = LetterComposer::localized(letter.texts, l10n)) {
        // Only the first line is tested: a text that opens with a blank line gives nothing, even
        // if more follows.
        std::string line = firstLine(*text);
        if (!line.empty())
            return line;
    }
    return std::nullopt;
}

}  // namespace roam::RoomFloorRules
