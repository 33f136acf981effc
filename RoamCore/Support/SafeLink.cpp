#include "RoamCore/Support/SafeLink.hpp"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::SafeLink {

namespace {

constexpr std::size_t longestLink = 2048;  // characters
constexpr std::uint32_t largestPort = 65'535;
constexpr std::string_view hexDigits = "0123456789ABCDEF";

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUnreserved(char c) {
    return isAsciiLetter(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void appendEscape(std::string& out, unsigned char byte) {
    out += '%';
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0xF];
}

// A user-information, path, query or fragment part in its one written form: an escape of an unreserved
// character becomes the character, other escapes take upper-case digits, and the bytes of characters
// outside ASCII are escaped. None when the part holds a control character, a space, one of "\"<>\^`{|}"
// or a broken escape.
std::optional<std::string> written(std::string_view part) {
    constexpr std::string_view refused = "\"<>\\^`{|}";
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto byte = static_cast<unsigned char>(part[i]);
        if (byte >= 0x80) {
            appendEscape(out, byte);
        } else if (part[i] == '%') {
            if (i + 2 >= part.size())
                return std::nullopt;
            const int high = hexDigitValue(part[i + 1]);
            const int low = hexDigitValue(part[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            const auto decoded = static_cast<char>(high * 16 + low);
            if (isUnreserved(decoded))
                out += decoded;
            else
                appendEscape(out, static_cast<unsigned char>(high * 16 + low));
            i += 2;
        } else if (byte <= 0x20 || byte == 0x7F || refused.find(part[i]) != std::string_view::npos) {
            return std::nullopt;
        } else {
            out += part[i];
        }
    }
    return out;
}

// A domain name in its ASCII form (UTS #46, non-transitional: "faß.de" keeps its "ß"), lower case, of
// letters, digits, "-", "_" and "."; none for anything else, an escaped host included.
std::optional<std::string> domainName(std::string_view host) {
    if (host.empty() || host.find('%') != std::string_view::npos)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status),
        &uidna_close);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string ascii(host.size() * 4 + 64, '\0');
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const std::int32_t length =
        uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<std::int32_t>(host.size()), ascii.data(),
                               static_cast<std::int32_t>(ascii.size()), &info, &status);
    if (U_FAILURE(status) || info.errors != 0 || length <= 0)
        return std::nullopt;
    ascii.resize(static_cast<std::size_t>(length));
    const bool plain = std::all_of(ascii.begin(), ascii.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || isDigit(c) || c == '-' || c == '_' || c == '.';
    });
    if (!plain || ascii == ".")
        return std::nullopt;
    // "en.wikipedia.org." is the fully written name of "en.wikipedia.org": the same host, read as one.
    if (ascii.ends_with('.'))
        ascii.pop_back();
    if (ascii.empty() || ascii.ends_with('.'))
        return std::nullopt;
    return ascii;
}

// An IPv6 address in its canonical text (RFC 5952: lower case, the longest run of zeros shortened).
std::optional<std::string> addressV6(std::string_view inside) {
    if (inside.empty() || inside.size() > INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string text(inside);
    std::array<unsigned char, 16> address{};
    if (::inet_pton(AF_INET6, text.c_str(), address.data()) != 1)
        return std::nullopt;
    std::array<char, INET6_ADDRSTRLEN> canonical{};
    if (::inet_ntop(AF_INET6, address.data(), canonical.data(), canonical.size()) == nullptr)
        return std::nullopt;
    return std::string(canonical.data());
}

}  // namespace

std::optional<Url> url(std::string_view text) {
    // The cap counts what a reader sees as characters: a letter with its combining marks is one.
    if (!text::isValidUtf8(text) || text::graphemeCount(text) > longestLink)
        return std::nullopt;
    constexpr std::string_view scheme = "https://";
    if (text.size() < scheme.size() ||
        !std::equal(scheme.begin(), scheme.end(), text.begin(), [](char wanted, char given) {
            return wanted == (given >= 'A' && given <= 'Z' ? static_cast<char>(given + 32) : given);
        }))
        return std::nullopt;
    const std::string_view rest = text.substr(scheme.size());
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);

    // A name or password in a link is never something to show or open: it hides the host from a reader
    // ("https://en.wikipedia.org@elsewhere/") and may carry someone's credentials.
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    Url url;
    url.text = scheme;

    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto address = addressV6(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!address || (!after.empty() && !after.starts_with(':')))
            return std::nullopt;
        port = after.empty() ? after : after.substr(1);
        url.host = *address;
        url.text += "[" + *address + "]";
    } else {
        const std::size_t colon = authority.find(':');
        const auto name = domainName(authority.substr(0, colon));
        if (!name)
            return std::nullopt;
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
        url.host = *name;
        url.text += *name;
    }

    if (!port.empty()) {
        std::uint32_t number = 0;
        for (const char c : port) {
            if (!isDigit(c))
                return std::nullopt;
            number = number * 10 + static_cast<std::uint32_t>(c - '0');
            if (number > largestPort)
                return std::nullopt;
        }
        // Port 0 reaches no server.
        if (number == 0)
            return std::nullopt;
        url.text += ":" + std::to_string(number);
    }

    const auto tail = written(rest.substr(authorityEnd));
    if (!tail)
        return std::nullopt;
    url.text += *tail;
    return url;
}

bool host(std::string_view host, std::string_view belongsTo) {
    const std::string lower = text::lowercased(host);
    return lower == belongsTo || (lower.size() > belongsTo.size() && lower.ends_with(belongsTo) &&
                                  lower[lower.size() - belongsTo.size() - 1] == '.');
}

}  // namespace roam::SafeLink
