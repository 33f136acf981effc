#include "RoamCore/Engines/Care/FirstOpen.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/CompanionMail.hpp"
#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

namespace {

// More than two whole days between two openings bring the pet's reunion letter.
constexpr std::int64_t reunionGapDays = 3;

// Whether a letter that says the pet is home tells the truth when opened on `today`: the pet is at
// home and not about to leave, and no day whose letter reaches the mailbox today (yesterday's, and
// every day the day step has not closed yet) saw it arrive in another city.
bool petIsHomeForTheDay(const JourneyState& journey, CalendarDay today, const Calendar& calendar) {
    if (journey.phase != JourneyState::Phase::home || journey.currentCityId != journey.homeCityId)
        return false;
    const std::string yesterday = DayKey::day(DayKey::ordinal(today, calendar) - 1, calendar).text();
    const std::string from = std::min(yesterday, journey.openDate);
    for (auto day = journey.days.lower_bound(from); day != journey.days.end() && day->first <= today.text();
         ++day)
        for (const std::string& city : day->second.arrivals)
            if (city != journey.homeCityId)
                return false;
    return true;
}

}  // namespace

void open(JourneyState& journey, CareState& care, const OpenInput& input) {
    const CalendarDay todayDay = DayKey::day(input.at, input.calendar);
    const std::string today = todayDay.text();
    if (today < journey.startDate)
        return;
    const std::string last = journey.lastOpenedDate.value_or(std::string());
    if (last >= today && journey.lastOpenedDate)
        return;

    bool returned = false;
    if (journey.lastOpenedDate) {
        const std::optional<Instant> from = DayKey::date(*journey.lastOpenedDate, input.calendar);
        // Today may have no key after 9999-12-31, and then, as a key, it parses to no date.
        const std::optional<Instant> to = DayKey::hasKey(todayDay)
                                              ? std::optional<Instant>(DayKey::date(todayDay, input.calendar))
                                              : std::nullopt;
        returned = from && to && input.calendar.difference(Calendar::Unit::day, *from, *to) >= reunionGapDays;
    }
    // The reunion letter says the pet is home, so it waits while the pet is away: it comes on the first
    // opening that finds the pet back, as the pet's own homecoming. Absences meanwhile add no second one.
    if (returned || journey.reunionDueSince) {
        if (petIsHomeForTheDay(journey, todayDay, input.calendar)) {
            appendCompanionMail(
                journey, AppendCompanionInput{Letter::Kind::reunion, today, input.at, care, input.catalog});
            journey.reunionDueSince.reset();
        } else if (!journey.reunionDueSince) {
            journey.reunionDueSince = today;
        }
    }
    if (input.findsStrayLetters)
        findStrayLetter(journey, StrayLetterFindInput{input.at, input.catalog, input.calendar,
                                                      input.strayClaimAppearance});
    journey.lastOpenedDate = today;
    journey.days[today].mainWindowOpened = true;

    process(journey, care,
            processInputAt(input.at, today, input.catalog, input.calendar, input.sponsorContentEnabled,
                           input.deliveryTime));
}

}  // namespace roam::CareEngine
