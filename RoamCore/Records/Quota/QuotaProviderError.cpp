#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

#include <string>

namespace roam {

std::string_view kindName(QuotaProviderError::Kind kind) {
    switch (kind) {
        case QuotaProviderError::Kind::invalidResponse:
            return "invalidResponse";
        case QuotaProviderError::Kind::missingLogin:
            return "missingLogin";
    }
    return "invalidResponse";
}

QuotaProviderError::QuotaProviderError(Kind kind)
    : std::runtime_error(std::string(kindName(kind))), kind_(kind) {}

}  // namespace roam
