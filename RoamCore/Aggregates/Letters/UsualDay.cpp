#include "RoamCore/Aggregates/Letters/UsualDay.hpp"

#include <algorithm>
#include <cmath>

namespace roam::UsualDay {

std::int64_t percent(double ratio) {
    const auto rounded = static_cast<std::int64_t>(std::llround((ratio - 1) * 100));
    if (rounded < timesFromPercent)
        return rounded;
    // Kept within the half-up band of the day's own whole usual days, which `times` reads back.
    const auto whole = static_cast<std::int64_t>(std::llround(ratio));
    return std::max(timesFromPercent, std::clamp(rounded, (whole - 1) * 100 - 50, (whole - 1) * 100 + 49));
}

std::int64_t times(std::int64_t percent) {
    return percent / 100 + 1 + (percent % 100 >= 50 ? 1 : 0);
}

}  // namespace roam::UsualDay
