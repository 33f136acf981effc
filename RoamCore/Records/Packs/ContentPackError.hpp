#pragma once

#include <exception>
#include <string>
#include <vector>

#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

// Why a content pack was not opened or installed. It carries no text for people: the updater never
// shows it, and what() gives only the case name for logs and tests.
class ContentPackError : public std::exception {
  public:
    enum class Kind {
        publishedCityRemoved,  // the new pack drops identifiers published before (removedIDs)
        invalidContent,        // the extracted pack breaks content rules (issues)
        invalidPublicKey,      // the key is not a 32-byte Ed25519 public key
        sizeMismatch,          // the download's length differs from the release's
        checksumMismatch,      // its SHA-256 differs from the release's
        invalidSignature,      // the signature is not Base64 or does not verify
        invalidArchive,     // it does not inflate, or its archive, a path or the manifest is not acceptable
        unsupportedFormat,  // the archive's format is not one this system reads
        manifestMismatch,   // the manifest disagrees with the archive or the release
        notNewer,           // the pack is not newer than the content in use
        requiresNewerApp,   // the application is older than the pack's minimum
        cryptographyUnavailable,  // the signature library would not start, so nothing can be verified
    };

    explicit ContentPackError(Kind kind);
    static ContentPackError publishedCityRemoved(std::vector<std::string> ids);
    static ContentPackError invalidContent(std::vector<ContentIssue> issues);

    Kind kind;
    std::vector<std::string> removedIDs;  // sorted ascending
    std::vector<ContentIssue> issues;     // in the validator's order

    const char* what() const noexcept override;
    bool operator==(const ContentPackError& other) const {
        return kind == other.kind && removedIDs == other.removedIDs && issues == other.issues;
    }
};

}  // namespace roam
