#include "RoamCore/Records/Usage/WorkBreakObserver.hpp"

#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

namespace {

// Mixed into every gift draw, so it draws apart from the journey's other daily choices.
constexpr std::uint64_t giftSalt = 0x6A3EF05B92C1D847ULL;

// The four signs and the pebble, about equally likely.
constexpr std::uint64_t outcomeCount = WorkBreakObserver::signCount + 1;

}  // namespace

void WorkBreakObserver::moved(Instant at) {
    if (!lastMove_ || at.since(*lastMove_) > restSeconds)
        stretchStart_ = at;
    lastMove_ = at;
    gift_.reset();
}

void WorkBreakObserver::check(Instant at, std::uint32_t seed, const Calendar& calendar) {
    if (gift_ || !stretchStart_ || !lastMove_ || settledStretch_ == stretchStart_)
        return;
    if (at.since(*lastMove_) < restSeconds || lastMove_->since(*stretchStart_) < stretchSeconds)
        return;
    // Judged from here on, whether or not the day still has a gift to give.
    settledStretch_ = stretchStart_;

    // The daily limit counts by the day of the judging, not of the stretch.
    const CalendarDay day = DayKey::day(at, calendar);
    if (giftDay_ != day) {
        giftDay_ = day;
        giftsToday_ = 0;
    }
    if (giftsToday_ >= giftsPerDay)
        return;
    const Gift drawn = draw(seed, HomeVisits::dayNumber(*giftDay_), giftsToday_);
    giftsToday_ += 1;
    gift_ = drawn;
}

WorkBreakObserver::Gift WorkBreakObserver::draw(std::uint32_t seed, std::int64_t dayNumber,
                                                std::int64_t giftsToday) {
    // Wrapping arithmetic: the low 32 bits of the sum enter the key.
    const std::uint64_t counter =
        static_cast<std::uint64_t>(giftsToday) + 2 * static_cast<std::uint64_t>(dayNumber);
    const std::uint64_t k = SplitMix64::firstOutput(seedKey(seed, counter) ^ giftSalt) % outcomeCount;
    if (k == outcomeCount - 1)
        return Gift::pebble();
    return Gift::sign(static_cast<std::int64_t>(k));
}

}  // namespace roam
