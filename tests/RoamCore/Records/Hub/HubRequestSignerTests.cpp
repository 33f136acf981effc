/*
 * Checks that a hub request is signed over one canonical text: method, path with query, timestamp
 * and body digest, each on its own line. The tests ask for that text, sign the same request with a
 * fixed or fresh Ed25519 key, and verify the result through libsodium with the key and signature
 * found in the sent headers. Two tables fix which URLs and methods are kept as written and which
 * are refused. Timestamps are passed in, so no result depends on the clock.
 */
#include "RoamCore/Records/Hub/HubRequestSigner.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>

#include "RoamCore/Support/Base64.hpp"

namespace roam {
namespace {

namespace Signer = HubRequestSigner;
using Kind = Signer::SigningError::Kind;
using Bytes = std::vector<std::uint8_t>;

// Reads two hex digits per byte, so "9d61" gives 0x9d, 0x61. The bound i + 1 < size() drops an odd
// last digit and cannot wrap on empty text, as size() - 1 would.
Bytes hexBytes(std::string_view hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The first key pair of RFC 8032's Ed25519 test vectors, so the device header is known independently.
const Bytes testPrivateKey = hexBytes("9d68b2611d09c6f951f6cec145ff2f35cd9047342d34e1508eb9f3485dc22c1f");
// The public half of testPrivateKey. Its Base64 form is the literal X-Roam-Device value expected
// in the first test.
const Bytes testPublicKey = hexBytes("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");

// The table below expects this digest both for an absent body and for an empty one, so the two
// sign alike.
constexpr std::string_view emptyBodyDigest =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The lower-case method, port, escaped query and fragment each exercise one rule of the canonical
// text. The stale signature is stored under a lower-case name, so signing must replace it whatever
// its spelling.
HubRequest exampleRequest() {
    HubRequest request;
    request.method = "post";
    request.url = "https://hub.example:8443/api/v1/stays?day=2026-05-01&note=caf%C3%A9#top";
    request.body = R"({"stayId":"7C1E2F3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B","cityId":"kyoto"})";
    request.setHeader("Content-Type", "application/json");
    request.setHeader("x-roam-signature", "stale");
    return request;
}

// Uses the key the request itself carries, so it proves the headers agree with each other and with
// the text, not which device signed. Both headers must be present, since the lookups are
// dereferenced unchecked.
bool verifies(const HubRequest& sent, std::string_view canonical) {
    const auto signature = Base64::decode(*sent.header(Signer::signatureHeader));
    const auto device = Base64::decode(*sent.header(Signer::deviceHeader));
    // libsodium reads a fixed 64 signature bytes and 32 key bytes from the bare pointers, so the
    // sizes must be compared before the call.
    return signature && device && signature->size() == crypto_sign_BYTES && device->size() == 32 &&
           crypto_sign_verify_detached(signature->data(),
                                       reinterpret_cast<const unsigned char*>(canonical.data()),
                                       canonical.size(), device->data()) == 0;
}

TEST(HubRequestSigner, SignsTheExampleRequest) {
    const HubRequest request = exampleRequest();
    const std::string canonical = Signer::canonicalString(request, 1767225600);
    // Scheme, host, port and fragment stay out of the text, the method is upper-cased, and no line
    // break follows the digest.
    EXPECT_EQ(canonical,
              "POST\n"
              "/api/v1/stays?day=2026-05-01&note=caf%C3%A9\n"
              "1767225600\n"
              "cf36e92cbe41fc4c7c46255d0a59453d47f2458e07851516cd6befba497e09dc");

    const HubRequest sent = Signer::signedRequest(request, testPrivateKey, 1767225600);
    EXPECT_EQ(sent.method, "POST");
    // The URL is sent whole, "#top" included, although the signed text leaves the fragment out.
    EXPECT_EQ(sent.url, request.url);
    EXPECT_EQ(sent.body, request.body);
    EXPECT_EQ(*sent.header("X-Roam-Device"), "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");
    EXPECT_EQ(*sent.header("X-Roam-Timestamp"), "1767225600");
    EXPECT_EQ(*sent.header("content-type"), "application/json");
    // Counted over the raw list, because a lookup by name would hide a second header with the same
    // name.
    std::size_t signatureHeaders = 0;
    for (const auto& header : sent.headers)
        signatureHeaders += header.name == "X-Roam-Signature" || header.name == "x-roam-signature";
    EXPECT_EQ(signatureHeaders, 1U);  // the stale value was replaced

    EXPECT_TRUE(verifies(sent, canonical));
    std::string changed = canonical;
    // Turns the final "c" of the digest into "b": same length, still a hex digit, one bit apart.
    changed[changed.size() - 1] ^= 1;
    EXPECT_FALSE(verifies(sent, changed));
    HubRequest forged = sent;
    auto signature = *Base64::decode(*sent.header(Signer::signatureHeader));
    signature[0] ^= 0x80;
    forged.setHeader(Signer::signatureHeader, Base64::encode(signature));
    EXPECT_FALSE(verifies(forged, canonical));
}

TEST(HubRequestSigner, CanonicalTextTakesPathAndQueryAsWritten) {
    struct Case {
        const char* method;
        const char* url;
        std::optional<std::string> body;
        const char* expected;  // the first two lines
    };
    // The size is written by hand and must match the rows; a larger number would add cases with
    // null text. An empty method becomes GET, a missing path becomes "/", and escapes keep their
    // letter case, as in "%2f". A lone trailing "?" stays, and a second "?" belongs to the query.
    const std::array<Case, 8> cases{{
        {"", "https://hub.example", std::nullopt, "GET\n/"},
        {"get", "https://hub.example/", std::string(), "GET\n/"},
        {"PUT", "https://hub.example/v1/config?", std::nullopt, "PUT\n/v1/config?"},
        {"delete", "https://hub.example/a%2Fb/c%20d?q=%2f&r", std::nullopt, "DELETE\n/a%2Fb/c%20d?q=%2f&r"},
        {"GET", "https://user@hub.example:8443/p;x=1?a=b?c#frag", std::nullopt, "GET\n/p;x=1?a=b?c"},
        {"GET", "https://hub.example?only=query", std::nullopt, "GET\n/?only=query"},
        {"GET", "/v1/relative/path?x=1", std::nullopt, "GET\n/v1/relative/path?x=1"},
        {"M-SEARCH", "https://[::1]:80/x", std::nullopt, "M-SEARCH\n/x"},
    }};
    for (const auto& c : cases) {
        HubRequest request{.method = c.method, .url = c.url, .body = c.body};
        // Zero is the lowest timestamp tried here and is accepted; the next test has -1 refused.
        EXPECT_EQ(Signer::canonicalString(request, 0),
                  std::string(c.expected) + "\n0\n" + std::string(emptyBodyDigest))
            << c.url;
    }
}

// A line break let through would shift the lines of the canonical text: the method "GET\n/" would
// add a fifth line and read as another request's start.
TEST(HubRequestSigner, RefusesWhatCannotBeSignedAsSent) {
    struct Case {
        const char* why;
        HubRequest request;
        std::int64_t timestamp = 0;
    };
    const std::array<Case, 9> cases{{
        {"negative timestamp", {.url = "https://hub.example/"}, -1},
        {"no URL", {.url = ""}},
        {"space in the path", {.url = "https://hub.example/a b"}},
        {"broken escape", {.url = "https://hub.example/a%2"}},
        {"escape of letters", {.url = "https://hub.example/a%zz"}},
        {"raw non-ASCII", {.url = "https://hub.example/café"}},
        {"line break in the query", {.url = "https://hub.example/a?x=1\nGET"}},
        {"line break in the method", {.method = "GET\n/", .url = "https://hub.example/"}},
        {"space in the method", {.method = "GE T", .url = "https://hub.example/"}},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // This checks the exception type alone; the signing call below repeats the refusal and
        // checks its kind as well.
        EXPECT_THROW(Signer::canonicalString(c.request, c.timestamp), Signer::SigningError);
        try {
            Signer::signedRequest(c.request, testPrivateKey, c.timestamp);
            ADD_FAILURE() << "signed";
        } catch (const Signer::SigningError& error) {
            EXPECT_EQ(error.kind, Kind::invalidRequest);
        }
    }
}

// Ed25519 signatures are deterministic, so the new signature comes from the third canonical line
// changing from 100 to 101.
TEST(HubRequestSigner, SameDeviceNewTimestampNewSignature) {
    const HubRequest request{.url = "https://hub.example/v1/config"};
    const HubRequest first = Signer::signedRequest(request, testPrivateKey, 100);
    const HubRequest second = Signer::signedRequest(request, testPrivateKey, 101);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(*first.header(Signer::deviceHeader), *second.header(Signer::deviceHeader));
    EXPECT_NE(*first.header(Signer::timestampHeader), *second.header(Signer::timestampHeader));
    EXPECT_NE(*first.header(Signer::signatureHeader), *second.header(Signer::signatureHeader));
    EXPECT_TRUE(verifies(second, Signer::canonicalString(request, 101)));
}

TEST(HubRequestSigner, DeviceKeys) {
    const auto publicKey = Signer::devicePublicKey(testPrivateKey);
    EXPECT_EQ(Bytes(publicKey.begin(), publicKey.end()), testPublicKey);
    const auto fresh = Signer::generateDeviceKey();
    // Two random keys could be equal in theory, but the chance is negligible.
    EXPECT_NE(fresh, Signer::generateDeviceKey());
    const HubRequest sent = Signer::signedRequest({.url = "https://hub.example/"}, fresh, 5);
    const auto freshPublic = Signer::devicePublicKey(fresh);
    EXPECT_EQ(*sent.header(Signer::deviceHeader), Base64::encode(freshPublic));
    // One byte short of the 32-byte private key.
    const Bytes shortKey(31, 7);
    try {
        Signer::devicePublicKey(shortKey);
        ADD_FAILURE() << "a 31-byte key was taken";
    } catch (const Signer::SigningError& error) {
        EXPECT_EQ(error.kind, Kind::invalidKey);
    }
    EXPECT_THROW(Signer::signedRequest({.url = "https://hub.example/"}, shortKey, 5), Signer::SigningError);
}

}  // namespace
}  // namespace roam
