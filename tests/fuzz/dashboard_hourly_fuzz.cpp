// The usage tool's hourly report: any bytes either fail as a whole with DecodingError or give hours that
// the dashboard's disk cache accepts, never anything else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"
#include "RoamCore/Support/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const roam::Calendar calendar = roam::Calendar::gregorian("Europe/Berlin");
    const std::string_view report(reinterpret_cast<const char*>(data), size);
    try {
        const roam::RazizuziHourly::Result read = roam::RazizuziHourly::parse(report, calendar);
        for (const roam::HourUsage& hour : read.hours) {
            if (!hour.isValid(calendar) || hour.tokens.input < 0 || hour.tokens.cost < 0) {
                std::abort();
            }
        }
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
