// "care.json", read and written back.

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

// Decodes the input as a CareState and encodes it again; DecodingError and EncodingError are
// accepted outcomes, while any other exception escapes and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const roam::CareState care = roam::decodeJsonText<roam::CareState>(roam::fuzz::textOf(data, size));
        (void)roam::encodeJsonText(care);
    } catch (const roam::DecodingError&) {
    } catch (const roam::EncodingError&) {
    }
    return 0;
}
