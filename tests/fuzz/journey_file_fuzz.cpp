// "journey.json" of the current version, read and written back as the save store does.

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const roam::JourneyState journey = roam::JourneySave::decodeText(roam::fuzz::textOf(data, size));
        const std::string written = roam::JourneySave::encodeText(journey);
        // What was written reads back as the same journey.
        if (!(roam::JourneySave::decodeText(written) == journey))
            std::abort();
    } catch (const roam::DecodingError&) {
    } catch (const roam::EncodingError&) {
    }
    return 0;
}
