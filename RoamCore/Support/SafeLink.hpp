#pragma once

// Links that came from outside (a place summary, a share card) before anything opens or shows them:
// https only, with a host, and short enough that nobody hides a payload in one. The link is read as
// strictly as a browser's address bar would refuse it: a space, a quote, "<>\^`{|}", a broken escape,
// a bad port (0 included), a user name or password, or a host that is not a domain name or an address
// in brackets gives none. A host written with its final dot ("en.wikipedia.org.") is that same host.
//
//     if (auto url = SafeLink::url(page); url && SafeLink::host(url->host, "wikipedia.org")) …

#include <optional>
#include <string>
#include <string_view>

namespace roam::SafeLink {

struct Url {
    // The absolute form: the scheme and host in lower case (an international host in its ASCII form),
    // an empty port dropped, every other character outside ASCII and every escape of a character that
    // needs none written the one way ("%C3%A9", "~").
    std::string text;
    std::string host;  // lower case, ASCII; an address without its brackets
};

// The URL when the text is UTF-8 of at most 2,048 user-perceived characters (grapheme clusters), reads as an absolute URL whose scheme is
// "https" in any case and has a non-empty host; else none.
std::optional<Url> url(std::string_view text);

// Whether the host, in lower case, is the domain or ends with "." and the domain.
bool host(std::string_view host, std::string_view belongsTo);

}  // namespace roam::SafeLink
