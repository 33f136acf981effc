// "metrics.json"'s day table, read, summarised and written back.

#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

// Summarises the decoded day table, then encodes what retained returns for the same moment and
// calendar; only decoding and encoding errors are tolerated.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const roam::Calendar calendar = roam::Calendar::gregorian("Europe/Berlin");
    try {
        const auto days = roam::decodeJsonText<roam::LocalMetrics::DayTable>(roam::fuzz::textOf(data, size));
        // Fixed rather than read from a clock, so a failing input fails again when replayed.
        const roam::Instant at{788'000'000};
        (void)roam::LocalMetrics::summarize(days, std::string("2025-01-01"), at, calendar);
        (void)roam::encodeJsonText(roam::LocalMetrics::retained(days, at, calendar));
    } catch (const roam::DecodingError&) {
    } catch (const roam::EncodingError&) {
    }
    return 0;
}
