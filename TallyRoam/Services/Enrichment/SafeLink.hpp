#pragma once

// Links that came from outside (a place summary, a share card) before anything opens or shows them:
// https only, with a host, and short enough that nobody hides a payload in one.
//
//     if (auto url = SafeLink::url(page); url && SafeLink::host(url->host, "wikipedia.org")) …

#include <optional>
#include <string>
#include <string_view>

namespace roam::app::SafeLink {

struct Url {
    std::string text;  // the absolute form
    std::string host;  // as parsed, lower case
};

// The URL when the text has at most 2,048 characters, parses as a URL, its scheme is "https" in any
// case and it has a non-empty host; else none.
std::optional<Url> url(std::string_view text);

// Whether the host, in lower case, is the domain or ends with "." and the domain.
bool host(std::string_view host, std::string_view belongsTo);

}  // namespace roam::app::SafeLink
