/*
 * Gives each failure kind a fixed English sentence for what() and keeps kind and status beside it,
 * so callers can branch without reading the text.
 */
#include "TallyRoam/Services/Hub/HubClientError.hpp"

#include <string>

namespace roam::app {

namespace {
std::string describe(HubClientError::Kind kind, long status) {
    switch (kind) {
        case HubClientError::Kind::httpStatus:
            // Status 503 gives "The hub answered with status 503."; the other kinds leave the
            // number out.
            return "The hub answered with status " + std::to_string(status) + ".";
        case HubClientError::Kind::disabled:
            return "The hub feature is off.";
        case HubClientError::Kind::invalidRequest:
            return "The hub request could not be made.";
        case HubClientError::Kind::invalidResponse:
            return "The hub's answer was not acceptable.";
        case HubClientError::Kind::wishUnavailable:
            return "The hub could not resolve the wish.";
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return "The hub failed.";
}
}  // namespace

HubClientError::HubClientError(Kind kind, long status)
    : std::runtime_error(describe(kind, status)), kind_(kind), status_(status) {}

}  // namespace roam::app
