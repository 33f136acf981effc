#include "RoamCore/Support/SafeLink.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace roam {
namespace {

TEST(SafeLink, ReadsHttpsLinksInOneWrittenForm) {
    struct Case {
        const char* given;
        const char* text;  // nullptr: refused
        const char* host = "";
    };
    const std::array cases{
        Case{"https://en.wikipedia.org/wiki/Paris", "https://en.wikipedia.org/wiki/Paris",
             "en.wikipedia.org"},
        // Scheme and host in lower case; escapes of unreserved characters decoded, the others in capitals.
        Case{"HTTPS://EN.Wikipedia.ORG/Wiki/%c3%a9?x=%7e#Frag",
             "https://en.wikipedia.org/Wiki/%C3%A9?x=~#Frag", "en.wikipedia.org"},
        Case{"https://a.com/%41", "https://a.com/A", "a.com"},
        Case{"https://a.com/a%2fb", "https://a.com/a%2Fb", "a.com"},
        // An international host in its ASCII form, the path's characters escaped.
        Case{"https://例え.jp/パス?q=ü#f", "https://xn--r8jz45g.jp/%E3%83%91%E3%82%B9?q=%C3%BC#f",
             "xn--r8jz45g.jp"},
        Case{"https://FAß.de/", "https://xn--fa-hia.de/", "xn--fa-hia.de"},
        Case{"https://ü.com:8080", "https://xn--tda.com:8080", "xn--tda.com"},
        Case{"https://a.com/é", "https://a.com/%C3%A9", "a.com"},
        // Ports kept; an empty port dropped.
        Case{"https://host.com:8443/a", "https://host.com:8443/a", "host.com"},
        Case{"https://host.com:/a", "https://host.com/a", "host.com"},
        // Addresses: the host without brackets, in canonical form.
        Case{"https://[::1]:8080/x", "https://[::1]:8080/x", "::1"},
        Case{"https://[FE80::1]/", "https://[fe80::1]/", "fe80::1"},
        Case{"https://127.0.0.1/", "https://127.0.0.1/", "127.0.0.1"},
        Case{"https://exa_mple.com/", "https://exa_mple.com/", "exa_mple.com"},
        // The host with its final dot is the same host.
        Case{"https://a.com./", "https://a.com/", "a.com"},
        Case{"https://A.com.:8443/", "https://a.com:8443/", "a.com"},
        Case{"https://a.com?x", "https://a.com?x", "a.com"},
        Case{"https://a.com#x", "https://a.com#x", "a.com"},
        Case{"https://a.com/[x]", "https://a.com/[x]", "a.com"},
        Case{"https://a.com/?q=a+b&c=%20", "https://a.com/?q=a+b&c=%20", "a.com"},
        // Refused: another scheme, no host, a bad port, host or escape, a character that must be escaped.
        Case{"http://a.com", nullptr},
        Case{"https:a.com", nullptr},
        Case{"https:///path", nullptr},
        Case{"https://", nullptr},
        Case{"https://host.com:99999/", nullptr},
        Case{"https://a.com:0/", nullptr},
        Case{"https://a.com:00/", nullptr},
        // A user name or password, even an empty one.
        Case{"https://user:pw@host.com:8443/a", nullptr},
        Case{"https://user@host.com/", nullptr},
        Case{"https://@a.com/", nullptr},
        Case{"https://a.com../", nullptr},
        Case{"https://host.com:8x/", nullptr},
        Case{"https://[::1::2]/", nullptr},
        Case{"https://ex%41mple.com/", nullptr},
        Case{"https://a..b/", nullptr},
        Case{"https://-a.com/", nullptr},
        Case{"https://a,b.com/", nullptr},
        Case{"https://a!b.com/", nullptr},
        Case{"https://a@b@c.com/", nullptr},
        Case{"https://a b.com/", nullptr},
        Case{"https://a.com/a b", nullptr},
        Case{"https://a.com/%zz", nullptr},
        Case{"https://a.com/%4", nullptr},
        Case{"https://a.com/<x>", nullptr},
        Case{"https://a.com/a|b", nullptr},
        Case{"https://a.com/{x}", nullptr},
        Case{"https://a.com/a^b", nullptr},
        Case{"https://a.com/a`b", nullptr},
        Case{"https://a.com/\"q\"", nullptr},
        Case{"https://a.com/a\\b", nullptr},
        Case{"https://a.com/\x7f", nullptr},
        Case{"https://a.com/\xff", nullptr},
    };
    for (const Case& c : cases) {
        const auto url = SafeLink::url(c.given);
        if (c.text == nullptr) {
            EXPECT_EQ(url, std::nullopt) << c.given;
            continue;
        }
        ASSERT_TRUE(url) << c.given;
        EXPECT_EQ(url->text, c.text) << c.given;
        EXPECT_EQ(url->host, c.host) << c.given;
    }
}

TEST(SafeLink, CapsTheLengthInCharacters) {
    const std::string head = "https://en.wikipedia.org/";  // 25 characters
    EXPECT_FALSE(SafeLink::url(head + std::string(2048, 'a')));
    EXPECT_TRUE(SafeLink::url(head + std::string(2048 - 25, 'a')));
    // Two bytes a character: the cap counts characters, not bytes.
    std::string wide;
    for (int i = 0; i < 2048 - 25; ++i)
        wide += "é";
    EXPECT_TRUE(SafeLink::url(head + wide));
    EXPECT_FALSE(SafeLink::url(head + wide + "é"));
}

TEST(SafeLink, AHostBelongsToItsDomainAndTheDomainsBelowIt) {
    EXPECT_TRUE(SafeLink::host("wikipedia.org", "wikipedia.org"));
    EXPECT_TRUE(SafeLink::host("EN.Wikipedia.org", "wikipedia.org"));
    EXPECT_FALSE(SafeLink::host("evilwikipedia.org", "wikipedia.org"));
    EXPECT_FALSE(SafeLink::host("wikipedia.org.evil", "wikipedia.org"));
}

TEST(SafeLink, CountsCharactersAsReadersSeeThem) {
    const std::string head = "https://en.wikipedia.org/";  // 25 characters
    // "é" written as "e" and a combining accent: two code points, one character.
    std::string combined;
    for (int i = 0; i < 2048 - 25; ++i)
        combined += "e\xcc\x81";
    EXPECT_TRUE(SafeLink::url(head + combined));
    EXPECT_FALSE(SafeLink::url(head + combined + "e\xcc\x81"));
}

// What a card or a sheet may show or open: every trick either refused outright, or read as the host it
// really names, which then does not belong to the encyclopaedia.
TEST(SafeLink, HostileLinksNeverPassAsTheEncyclopaedia) {
    struct Case {
        const char* given;
        bool accepted;  // a safe https address
        bool belongs;   // and its host lies within wikipedia.org
    };
    const std::array cases{
        Case{"https://en.wikipedia.org/wiki/Lyon", true, true},
        Case{"HTTPS://EN.WIKIPEDIA.ORG/wiki/Lyon", true, true},
        Case{"https://wikipedia.org/", true, true},
        Case{"hTtPs://zh.wikipedia.org/wiki/%E9%87%8C%E6%98%82", true, true},
        // Other schemes.
        Case{"javascript:alert(1)", false, false},
        Case{"javascript://en.wikipedia.org/%0aalert(1)", false, false},
        Case{"data:text/html,<script>alert(1)</script>", false, false},
        Case{"data:image/png;base64,AAAA", false, false},
        Case{"file:///etc/passwd", false, false},
        Case{"file://en.wikipedia.org/etc/passwd", false, false},
        Case{"http://en.wikipedia.org/wiki/Lyon", false, false},
        Case{"ftp://en.wikipedia.org/", false, false},
        Case{"//en.wikipedia.org/wiki/Lyon", false, false},
        Case{" https://en.wikipedia.org/", false, false},
        // User information is refused, wherever the "@" leads; ports are kept, but for port 0.
        Case{"https://en.wikipedia.org@evil.example/", false, false},
        Case{"https://en.wikipedia.org:443@evil.example/", false, false},
        Case{"https://evil.example@en.wikipedia.org/", false, false},
        Case{"https://user:pass@en.wikipedia.org/wiki/Lyon", false, false},
        Case{"https://en.wikipedia.org:443/", true, true},
        Case{"https://en.wikipedia.org:0/", false, false},
        // The host written with its final dot is the encyclopaedia's own.
        Case{"https://en.wikipedia.org./wiki/Lyon", true, true},
        Case{"https://en.wikipedia.org:99999/", false, false},
        Case{"https://en.wikipedia.org:-1/", false, false},
        Case{"https://a@b@en.wikipedia.org/", false, false},
        // Hosts that only end, or begin, like the domain.
        Case{"https://evilwikipedia.org/", true, false},
        Case{"https://wikipedia.org.evil.example/", true, false},
        Case{"https://en.wikipedia.org.evil.example/", true, false},
        Case{"https://wikipedia.orgevil/", true, false},
        Case{"https://en.wikipedia.org\\@evil.example/", false, false},
        // Percent-encoded and mixed-case forms: an escaped host is refused, case is folded.
        Case{"https://en.%77ikipedia.org/", false, false},
        Case{"https://en.wikipedia%2eorg/", false, false},
        Case{"https://En.WikiPedia.Org/wiki/Lyon", true, true},
        Case{"https://en.wikipedia.org/%2e%2e/%2e%2e/etc", true, true},
        // Look-alikes in other scripts become their own ASCII hosts.
        Case{"https://en.wikipedi\xd0\xb0.org/", true, false},     // Cyrillic "а"
        Case{"https://en.w\xc4\xb1kipedia.org/", true, false},     // dotless "ı"
        Case{"https://en.wikipedia\xe3\x80\x82org/", true, true},  // an ideographic full stop is a dot
        // A zero-width space is dropped from a host, as a browser drops it: the very same host.
        Case{"https://en.wikipedia.org\xe2\x80\x8b/", true, true},
        // No host at all.
        Case{"https:///wiki/Lyon", false, false},
        Case{"https://", false, false},
        Case{"https://:443/", false, false},
    };
    for (const Case& c : cases) {
        const auto url = SafeLink::url(c.given);
        EXPECT_EQ(url.has_value(), c.accepted) << c.given;
        EXPECT_EQ(url && SafeLink::host(url->host, "wikipedia.org"), c.belongs) << c.given;
    }
}

TEST(SafeLink, TheDomainIsComparedAsGiven) {
    EXPECT_TRUE(SafeLink::host("EN.WIKIPEDIA.ORG", "wikipedia.org"));
    EXPECT_FALSE(SafeLink::host("en.wikipedia.org", "WIKIPEDIA.ORG"));
    EXPECT_FALSE(SafeLink::host("wikipedia.org", "en.wikipedia.org"));
    EXPECT_FALSE(SafeLink::host(".wikipedia.org", "xwikipedia.org"));
}

}  // namespace
}  // namespace roam
