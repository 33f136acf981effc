#pragma once

// What the quota runtime makes of a fetch's answer, as pure functions it calls from its fetch task:
// the instant a rate-limited source may be read again, and the readings of the other coding tools
// that the usage tool reports. The runtime itself lives in the application.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Quota/ProviderQuota.hpp"
#include "RoamCore/Records/Quota/QuotaReading.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::QuotaRuntime {

// The platform's "distant future" (year 4001): no wait is longer than up to this instant.
inline constexpr Instant distantFuture{63'113'904'000.0};

// Other tools' names may be at most this many bytes of [a-z0-9- ].
inline constexpr std::size_t maximumProviderIDLength = 64;

// When a 429 answer may be retried. The first header named "retry-after" in any letter case is read
// as a whole number of seconds (a plain decimal, no spaces, finite, not negative, not past the
// distant future) giving now + seconds, else as an HTTP date giving the later of it and now, when
// that is not past the distant future. Absent when there is no such header or it reads as neither.
std::optional<Instant> retryAfter(const std::map<std::string, std::string>& headers, Instant now);

// The readings of the source "otherTools", in the order of the rows: rows of the codex and claude
// tools are left out (those are read from their providers), metrics outside 0…100 % are skipped,
// rows left without a window or whose lower-cased name is not a plain identifier are dropped. Reset
// times are internet date-times or bare days of the calendar; any other text gives no reset time.
std::vector<QuotaReading> otherReadings(const std::vector<ProviderQuota>& rows, Instant at,
                                        const Calendar& calendar);
// Same, with bare days read in the user's current calendar.
std::vector<QuotaReading> otherReadings(const std::vector<ProviderQuota>& rows, Instant at);

}  // namespace roam::QuotaRuntime
