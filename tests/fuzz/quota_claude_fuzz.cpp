// The Claude provider's usage answers (bytes of a status-200 body).

#include <cstddef>
#include <cstdint>

#include "QuotaProviderFuzz.hpp"
#include "RoamCore/Records/Quota/ClaudeQuota.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    roam::fuzz::checkProviderParse(roam::ClaudeQuota{}, data, size, 4);
    return 0;
}
