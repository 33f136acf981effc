#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace roam {

// What the transport hands back for one request: every status is an answer, the caller decides
// what it means.
struct QuotaHTTPResponse {
    std::int64_t statusCode = 0;
    std::map<std::string, std::string> headers;  // only "Retry-After" is ever copied by the transport
    std::string data;                            // the body bytes

    bool operator==(const QuotaHTTPResponse&) const = default;
};

}  // namespace roam
