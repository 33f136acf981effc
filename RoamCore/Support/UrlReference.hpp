#pragma once

#include <optional>
#include <string_view>

namespace roam {

// A URL or relative reference (RFC 3986) split into the parts the system reads, percent escapes kept
// as written. The parts view the parsed text, so it must outlive them.
//
//     const auto url = UrlReference::parse("https://user@example.net:8443/a%20b?q=1#top");
//     url->scheme;  // "https"
//     url->host;    // "example.net"
//     url->path;    // "/a%20b"
//     url->query;   // "q=1"
struct UrlReference {
    std::optional<std::string_view> scheme;  // absent for a relative reference
    std::optional<std::string_view> host;    // present exactly with an authority ("//…"); may be empty
    std::string_view path;
    std::optional<std::string_view> query;

    // What may stand unescaped besides the ASCII characters RFC 3986 allows.
    enum class Characters {
        ascii,          // nothing: the form sent on the wire
        international,  // any non-ASCII character too, as in an address typed or pasted by a person
    };

    // Absent when the text is not one: empty, a character that must be escaped (a space, a quote),
    // a broken escape, a bad scheme, a port that is not digits, or a first segment with ":" that
    // would read as a scheme.
    static std::optional<UrlReference> parse(std::string_view text,
                                             Characters characters = Characters::ascii);
};

}  // namespace roam
