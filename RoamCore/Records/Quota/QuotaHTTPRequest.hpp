#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace roam {

// One of the two usage endpoints, as scheme, host and path. The transport admits a request only
// when its URL has exactly one of these triples, so both sides read the same constants.
struct QuotaEndpoint {
    std::string_view scheme;
    std::string_view host;
    std::string_view path;

    // "https://host/path"
    std::string url() const;

    bool operator==(const QuotaEndpoint&) const = default;
};

struct QuotaHTTPHeader {
    std::string name;
    std::string value;
    bool operator==(const QuotaHTTPHeader&) const = default;
};

// "Accept: application/json"; the values of "Authorization" and "ChatGPT-Account-Id" (any letter
// case) print as "(redacted)".
std::ostream& operator<<(std::ostream& out, const QuotaHTTPHeader& header);

// A complete HTTPS request as a provider builds it; the application's transport sends it as it is.
// It holds the bearer token in its Authorization header, so it is printed only redacted.
struct QuotaHTTPRequest {
    std::string url;
    std::string method = "GET";
    std::vector<QuotaHTTPHeader> headers;  // in the order they are sent
    double timeoutSeconds = 60;            // for the request; the transport adds its own limits

    // The value of the first header with this name (letter case ignored), or null.
    const std::string* header(std::string_view name) const;

    bool operator==(const QuotaHTTPRequest&) const = default;
};

// "GET https://… [Accept: application/json, Authorization: (redacted), …]".
std::ostream& operator<<(std::ostream& out, const QuotaHTTPRequest& request);

}  // namespace roam
