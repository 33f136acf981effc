#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Records/Hub/HubRequest.hpp"

// Signs hub requests with the device's Ed25519 key. What is signed is a canonical text of four lines
// joined by "\n": the upper-cased method ("GET" when none), the URL's path ("/" when empty) and query
// exactly as percent-encoded in the URL, the timestamp in decimal seconds since 1970, and the SHA-256 of
// the body in lower-case hexadecimal. Three headers carry the proof:
//
//     HubRequest request{.method = "post", .url = "https://hub.example/v1/stays?day=2026-05-01", .body =
//     json}; const HubRequest sent = HubRequestSigner::signedRequest(request, deviceKey, now);
//     // sent.method == "POST"; X-Roam-Device, X-Roam-Timestamp and X-Roam-Signature set
//
// Stateless; any thread. The device key itself is kept by the application.
namespace roam::HubRequestSigner {

inline constexpr std::string_view deviceHeader = "X-Roam-Device";
inline constexpr std::string_view timestampHeader = "X-Roam-Timestamp";
inline constexpr std::string_view signatureHeader = "X-Roam-Signature";

// 32 raw bytes, as the keys travel and are stored.
using DeviceKey = std::array<std::uint8_t, 32>;

class SigningError : public std::exception {
  public:
    enum class Kind {
        invalidRequest,  // negative timestamp, no URL, a URL that does not split, or a method that is no
                         // token
        invalidKey,      // private key bytes that are not a 32-byte Ed25519 key
        cryptographyUnavailable,  // the signature library would not start
    };
    explicit SigningError(Kind kind) : kind(kind) {}
    Kind kind;
    const char* what() const noexcept override;
    bool operator==(const SigningError& other) const { return kind == other.kind; }
};

// The four-line text that is signed for the request at the timestamp. Throws SigningError.
std::string canonicalString(const HubRequest& request, std::int64_t timestamp);

// A copy of the request with its method upper-cased (what is signed is what is sent) and the three
// headers set, replacing any of the same name. `privateKey` is the key's 32 raw bytes. Throws SigningError.
HubRequest signedRequest(const HubRequest& request, std::span<const std::uint8_t> privateKey,
                         std::int64_t timestamp);

// A fresh private key from the system's randomness. Throws SigningError (cryptographyUnavailable).
DeviceKey generateDeviceKey();
// The public key of the private key's 32 raw bytes. Throws SigningError (invalidKey).
DeviceKey devicePublicKey(std::span<const std::uint8_t> privateKey);

}  // namespace roam::HubRequestSigner
