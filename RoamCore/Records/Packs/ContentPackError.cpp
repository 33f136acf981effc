/*
 * Builds the errors of content packs and names their cases. The two factories fill the list that
 * belongs to their case, while an error made from a bare kind leaves both lists empty.
 */
#include "RoamCore/Records/Packs/ContentPackError.hpp"

#include <utility>

namespace roam {

ContentPackError::ContentPackError(Kind kind) : kind(kind) {}

// The identifiers are kept in the order given, so the caller has to pass them sorted; equality
// compares that order too.
ContentPackError ContentPackError::publishedCityRemoved(std::vector<std::string> ids) {
    ContentPackError error(Kind::publishedCityRemoved);
    error.removedIDs = std::move(ids);
    return error;
}

ContentPackError ContentPackError::invalidContent(std::vector<ContentIssue> issues) {
    ContentPackError error(Kind::invalidContent);
    error.issues = std::move(issues);
    return error;
}

// Returns string literals only, so nothing is allocated that could fail under `noexcept`, and the
// pointer stays valid after the error is gone.
const char* ContentPackError::what() const noexcept {
    switch (kind) {
        case Kind::publishedCityRemoved:
            return "publishedCityRemoved";
        case Kind::invalidContent:
            return "invalidContent";
        case Kind::invalidPublicKey:
            return "invalidPublicKey";
        case Kind::sizeMismatch:
            return "sizeMismatch";
        case Kind::checksumMismatch:
            return "checksumMismatch";
        case Kind::invalidSignature:
            return "invalidSignature";
        case Kind::invalidArchive:
            return "invalidArchive";
        case Kind::unsupportedFormat:
            return "unsupportedFormat";
        case Kind::manifestMismatch:
            return "manifestMismatch";
        case Kind::notNewer:
            return "notNewer";
        case Kind::requiresNewerApp:
            return "requiresNewerApp";
        case Kind::cryptographyUnavailable:
            return "The cryptography library cannot start.";
    }
    // Reached only by a value outside the enum; without a `default` label, compilers can warn when
    // a new case is left out above.
    return "contentPackError";
}

}  // namespace roam
