#include "RoamCore/Engines/Care/FirstOpen.hpp"

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/CompanionMail.hpp"
#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

namespace {

// More than two whole days between two openings bring the pet's reunion letter.
constexpr std::int64_t reunionGapDays = 3;

}  // namespace

bool isFirstOpening(const JourneyState& journey, Instant at, const Calendar& calendar) {
    const std::string today = DayKey::day(at, calendar).text();
    // A day the day step closed already (a scan ran with the clock ahead) had its postcard decided
    // at its end: an opening on it, once the clock is back, no longer counts.
    if (today < journey.startDate || today < journey.openDate)
        return false;
    return !journey.lastOpenedDate || *journey.lastOpenedDate < today;
}

void open(JourneyState& journey, CareState& care, const OpenInput& input) {
    if (!isFirstOpening(journey, input.at, input.calendar))
        return;
    const CalendarDay todayDay = DayKey::day(input.at, input.calendar);
    const std::string today = todayDay.text();

    if (journey.lastOpenedDate) {
        const std::optional<Instant> from = DayKey::date(*journey.lastOpenedDate, input.calendar);
        // Today may have no key after 9999-12-31, and then, as a key, it parses to no date.
        const std::optional<Instant> to = DayKey::hasKey(todayDay)
                                              ? std::optional<Instant>(DayKey::date(todayDay, input.calendar))
                                              : std::nullopt;
        if (from && to && input.calendar.atLeastDays(*from, *to, reunionGapDays))
            appendCompanionMail(
                journey, AppendCompanionInput{Letter::Kind::reunion, today, input.at, care, input.catalog});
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
