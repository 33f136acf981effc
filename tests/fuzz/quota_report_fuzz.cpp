// The usage tool's quota report: any bytes give rows or a DecodingError; the rows then go through
// the conversions the runtime applies (readings and reset descriptions), which never fail.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "RoamCore/Support/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const roam::Calendar utc = roam::Calendar::gregorian("UTC");
    const roam::Instant now{800'000'000};
    try {
        const auto rows = roam::QuotaReport::parse(bytes);
        for (const auto& reading : roam::QuotaRuntime::otherReadings(rows, now, utc)) {
            if (reading.windows.empty() || reading.providerID.empty() || reading.providerID.size() > 64)
                std::abort();
            for (const auto& window : reading.windows)
                if (!(window.remainingPercent >= 0 && window.remainingPercent <= 100))
                    std::abort();
        }
        for (const auto& row : rows)
            for (const auto& metric : row.metrics)
                if (metric.resetsAt)
                    (void)roam::QuotaReport::resetDescription(*metric.resetsAt, now, utc);
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
