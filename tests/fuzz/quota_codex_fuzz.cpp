// The Codex provider's usage answers (bytes of a status-200 body).

#include <cstddef>
#include <cstdint>

#include "QuotaProviderFuzz.hpp"
#include "RoamCore/Records/Quota/CodexQuota.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    roam::fuzz::checkProviderParse(roam::CodexQuota{}, data, size, 2);
    return 0;
}
