/*
 * Splits a URL by cutting delimiters in a fixed order: scheme, fragment, query, authority, and
 * what is left is the path. Each part but the scheme, whose scan admits only its own characters,
 * is checked for characters that needed escaping, and one bad part refuses the whole text. The
 * parts are views into the caller's text; nothing is copied or unescaped.
 */
#include "RoamCore/Support/UrlReference.hpp"

#include <algorithm>

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Whether every character is unreserved, a sub-delimiter, one of `extra`, or a whole percent escape;
// with `international`, a byte of a non-ASCII character as well.
bool isEncoded(std::string_view text, std::string_view extra, bool international) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, while "%41" passes and the
            // index skips to its last digit.
            if (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        // The cast matters where char is signed: such a byte would otherwise be negative and never
        // reach 0x80.
        if (international && static_cast<unsigned char>(c) >= 0x80)
            continue;
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// The host of an authority: after any user information, before any port. An address in brackets
// keeps its brackets.
std::optional<std::string_view> hostOf(std::string_view authority, bool international) {
    // Cutting at the last "@" leaves an earlier one in the user information, where it is not
    // allowed: "a@b@host" is refused.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        if (!isEncoded(authority.substr(0, at), ":", international))
            return std::nullopt;
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // Brackets come first because the address inside holds colons: "[::1]:80" must give "[::1]"
    // and port "80", not a cut at the first colon.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || !isEncoded(authority.substr(1, close - 1), ":", international))
            return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return std::nullopt;
        port = after.empty() ? after : after.substr(1);
    } else {
        if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        if (!isEncoded(host, "", international))
            return std::nullopt;
    }
    // An empty port passes, so "host:" is accepted; "host:80:90" fails because its port is read as
    // "80:90".
    if (!std::all_of(port.begin(), port.end(), isDigit))
        return std::nullopt;
    return host;
}

}  // namespace

std::optional<UrlReference> UrlReference::parse(std::string_view text, Characters characters) {
    const bool international = characters == Characters::international;
    if (text.empty())
        return std::nullopt;
    UrlReference url;
    std::string_view rest = text;
    if (isAlpha(rest.front())) {
        std::size_t i = 1;
        while (i < rest.size() &&
               (isAlpha(rest[i]) || isDigit(rest[i]) || rest[i] == '+' || rest[i] == '-' || rest[i] == '.'))
            ++i;
        // Only a colon right after the run makes it a scheme: "localhost:8080" gives scheme
        // "localhost" and path "8080", while "a/b:c" stops at the slash and stays relative.
        if (i < rest.size() && rest[i] == ':') {
            url.scheme = rest.substr(0, i);
            rest.remove_prefix(i + 1);
        }
    }
    // The fragment goes before the query is looked for, so the "?" in "a#b?c" starts no query. It
    // is checked but not kept.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        if (!isEncoded(rest.substr(hash + 1), ":@/?", international))
            return std::nullopt;
        rest = rest.substr(0, hash);
    }
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query = rest.substr(question + 1);
        if (!isEncoded(*url.query, ":@/?", international))
            return std::nullopt;
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        // With the query already cut off, a slash inside it cannot end the authority: "//h?x=/y"
        // has host "h" and an empty path.
        const std::size_t slash = rest.find('/', 2);
        url.host = hostOf(rest.substr(2, slash == std::string_view::npos ? rest.size() - 2 : slash - 2),
                          international);
        if (!url.host)
            return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    } else if (!url.scheme) {
        // A relative path whose first segment holds ":" would read as a scheme.
        const std::string_view first = rest.substr(0, rest.find('/'));
        if (first.find(':') != std::string_view::npos)
            return std::nullopt;
    }
    if (!isEncoded(rest, ":@/", international))
        return std::nullopt;
    url.path = rest;
    return url;
}

}  // namespace roam
