#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roam {

// An HTTP request to the hub as the core sees it: what is signed and what the transport sends.
struct HubRequest {
    struct Header {
        std::string name{};
        std::string value{};
        bool operator==(const Header&) const = default;
    };

    std::string method{};               // empty: none, sent as "GET"
    std::string url{};                  // the whole URL in its percent-encoded form; empty: none
    std::vector<Header> headers{};      // in the order they were set
    std::optional<std::string> body{};  // absent: no body

    // Header names compare without regard to ASCII case, as HTTP has them.
    const std::string* header(std::string_view name) const;
    // Sets the header, replacing every value of the same name.
    void setHeader(std::string_view name, std::string value);

    bool operator==(const HubRequest&) const = default;
};

}  // namespace roam
