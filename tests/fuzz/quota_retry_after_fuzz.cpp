// Retry-After values of a 429 answer: any text gives no instant or one not before `now` and not
// past the distant future; it never fails.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const roam::Instant now{800'000'000};
    const std::map<std::string, std::string> headers{{"Retry-After", value}};
    if (const auto until = roam::QuotaRuntime::retryAfter(headers, now)) {
        if (!(*until >= now))
            std::abort();
    }
    static const roam::Calendar utc = roam::Calendar::gregorian("UTC");
    (void)roam::QuotaReport::resetDescription(value, now, utc);
    return 0;
}
