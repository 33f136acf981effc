// The usage tool's daily report, as the usage scan hands its bytes over.

#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        for (const roam::DayDetail& day : roam::RazizuziGraph::parseDetails(roam::fuzz::textOf(data, size)))
            (void)day.usage();
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
