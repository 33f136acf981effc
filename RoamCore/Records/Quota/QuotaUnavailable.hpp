#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// Why a source has no fresh reading. Built from its raw text with enumFromText<QuotaUnavailable>.
enum class QuotaUnavailable {
    missingLogin,     // no usable stored login, or the credential failed validateForRequest
    invalidResponse,  // the answer did not become a reading (bad JSON, out of range, an odd status)
    network,          // the fetch failed for any other reason
    timedOut,         // the request, or the usage tool, did not finish in time
    service,          // the provider's server reported its own failure
    localSource,      // the local usage tool failed or gave no usable row
};

constexpr auto enumTexts(QuotaUnavailable) {
    return enumTextTable<QuotaUnavailable>("QuotaUnavailable",
                                           {{QuotaUnavailable::missingLogin, "missingLogin"},
                                            {QuotaUnavailable::invalidResponse, "invalidResponse"},
                                            {QuotaUnavailable::network, "network"},
                                            {QuotaUnavailable::timedOut, "timedOut"},
                                            {QuotaUnavailable::service, "service"},
                                            {QuotaUnavailable::localSource, "localSource"}});
}

}  // namespace roam
