/*
 * Turns a hub request into a signed copy and makes the device keys for it. signedRequest builds
 * the canonical text, expands the private key into a short-lived SecretKey, and puts the public
 * key, timestamp and signature into headers. Both sides of the exchange must build the same text
 * byte for byte, so any change to canonicalString changes every signature.
 */
#include "RoamCore/Records/Hub/HubRequestSigner.hpp"

#include <sodium.h>

#include <optional>
#include <stdexcept>
#include <string_view>

#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/UrlReference.hpp"

namespace roam::HubRequestSigner {

namespace {

using Kind = SigningError::Kind;

// sodium_init may be called repeatedly: it returns 1 when the library is already set up, and only
// a negative result is a failure.
void requireSodium() {
    if (sodium_init() < 0)
        throw SigningError(Kind::cryptographyUnavailable);
}

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// An HTTP method is a token; anything else (a space, a line break) could not be sent as it is signed.
std::optional<std::string> upperMethod(std::string_view method) {
    if (method.empty())
        return "GET";
    std::string out;
    for (const char c : method) {
        if (!isAlpha(c) && !isDigit(c) &&
            std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return std::nullopt;
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return out;
}

// The libsodium form of a private key: its 32-byte seed followed by the public key; wiped on the way out.
class SecretKey {
  public:
    // The length is checked before the call because libsodium takes a bare pointer and reads a
    // full seed from it.
    explicit SecretKey(std::span<const std::uint8_t> raw) {
        requireSodium();
        if (raw.size() != crypto_sign_SEEDBYTES)
            throw SigningError(Kind::invalidKey);
        crypto_sign_seed_keypair(publicKey.data(), secret_.data(), raw.data());
    }
    // A copy would put the secret in a second place.
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    // sodium_memzero is used because a plain memset before destruction may be optimised away.
    ~SecretKey() { sodium_memzero(secret_.data(), secret_.size()); }

    std::array<std::uint8_t, crypto_sign_BYTES> sign(std::string_view message) const {
        std::array<std::uint8_t, crypto_sign_BYTES> signature{};
        crypto_sign_detached(signature.data(), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             secret_.data());
        return signature;
    }

    DeviceKey publicKey{};

  private:
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_{};
};

}  // namespace

const char* SigningError::what() const noexcept {
    switch (kind) {
        case Kind::invalidRequest:
            return "invalidRequest";
        case Kind::invalidKey:
            return "invalidKey";
        case Kind::cryptographyUnavailable:
            return "The cryptography library cannot start.";
    }
    return "signingError";
}

std::string canonicalString(const HubRequest& request, std::int64_t timestamp) {
    if (timestamp < 0)
        throw SigningError(Kind::invalidRequest);
    const std::optional<UrlReference> url = UrlReference::parse(request.url);
    const std::optional<std::string> method = upperMethod(request.method);
    if (!url || !method)
        throw SigningError(Kind::invalidRequest);
    std::string text = *method;
    text += '\n';
    text += url->path.empty() ? std::string_view("/") : url->path;
    if (url->query) {
        text += '?';
        text += *url->query;
    }
    text += '\n';
    text += decimalText(timestamp);
    text += '\n';
    // An absent body hashes like an empty one, so this line is always filled.
    text += sha256Hex(request.body ? std::string_view(*request.body) : std::string_view());
    return text;
}

HubRequest signedRequest(const HubRequest& request, std::span<const std::uint8_t> privateKey,
                         std::int64_t timestamp) {
    // This comes first because it throws for a method that is no token, so the dereference below
    // always finds a value. Headers are not part of the text, so setting them afterwards leaves
    // the signature valid.
    const std::string canonical = canonicalString(request, timestamp);
    const SecretKey key(privateKey);
    HubRequest out = request;
    out.method = *upperMethod(request.method);
    out.setHeader(deviceHeader, Base64::encode(key.publicKey));
    out.setHeader(timestampHeader, decimalText(timestamp));
    out.setHeader(signatureHeader, Base64::encode(key.sign(canonical)));
    return out;
}

// Any 32 bytes can serve as an Ed25519 seed, so random bytes need no further check.
DeviceKey generateDeviceKey() {
    requireSodium();
    DeviceKey key{};
    randombytes_buf(key.data(), key.size());
    return key;
}

DeviceKey devicePublicKey(std::span<const std::uint8_t> privateKey) {
    // The public key is copied out before the temporary is destroyed and its secret wiped.
    return SecretKey(privateKey).publicKey;
}

}  // namespace roam::HubRequestSigner
