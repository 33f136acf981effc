/*
 * Puts a table of texts through UrlReference::parse() and compares the parts it splits off, then
 * reads one address with other scripts in both character modes. Refused texts have no parts, so
 * for them only the verdict counts.
 */
#include "RoamCore/Support/UrlReference.hpp"

#include <gtest/gtest.h>

#include <array>

namespace roam {
namespace {

TEST(UrlReference, SplitsWhatItReadsAndRefusesWhatIsNoURL) {
    struct Case {
        const char* text;
        bool parses;
        const char* scheme = nullptr;  // nullptr: absent
        const char* host = nullptr;
        const char* path = "";
        const char* query = nullptr;
    };
    const std::array cases{
        Case{"https://user@example.net:8443/a%20b?q=1#top", true, "https", "example.net", "/a%20b", "q=1"},
        Case{"HTTPS://[::1]:80/", true, "HTTPS", "[::1]", "/"},
        Case{"https://.../", true, "https", "...", "/"},
        Case{"https:///path", true, "https", "", "/path"},
        Case{"https:example.net", true, "https", nullptr, "example.net"},
        Case{"/v1/packs?x=a/b", true, nullptr, nullptr, "/v1/packs", "x=a/b"},
        Case{"//cdn.example.net", true, nullptr, "cdn.example.net", ""},
        Case{"", false},
        Case{"https://exa mple.net/", false},
        Case{"https://example.net/a b", false},
        Case{"https://example.net/%4", false},
        Case{"https://example.net:80a/", false},
        Case{"https://[::1/", false},
        Case{"https://[::1]x/", false},
        Case{"https://a\"b/", false},
        Case{"a:b/c", true, "a", nullptr, "b/c"},
        Case{"1a:b", false},  // not a scheme, and a first segment with ":"
    };
    for (const Case& c : cases) {
        const std::optional<UrlReference> url = UrlReference::parse(c.text);
        ASSERT_EQ(url.has_value(), c.parses) << c.text;
        if (!url)
            continue;
        // Null becomes nullopt before any string_view is made, because building a string_view from
        // a null pointer is undefined.
        EXPECT_EQ(url->scheme, c.scheme ? std::optional<std::string_view>(c.scheme) : std::nullopt) << c.text;
        EXPECT_EQ(url->host, c.host ? std::optional<std::string_view>(c.host) : std::nullopt) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
        EXPECT_EQ(url->query, c.query ? std::optional<std::string_view>(c.query) : std::nullopt) << c.text;
    }

    // A person's address may hold other scripts; what goes on the wire may not.
    const std::string_view typed = "https://zh.wikipedia.org/wiki/西湖?q=湖#岸";
    EXPECT_FALSE(UrlReference::parse(typed));
    const auto international = UrlReference::parse(typed, UrlReference::Characters::international);
    ASSERT_TRUE(international);
    EXPECT_EQ(international->host, "zh.wikipedia.org");
    EXPECT_EQ(international->path, "/wiki/西湖");
    // Allowing other scripts does not allow a space, which is refused in this mode too.
    EXPECT_FALSE(
        UrlReference::parse("https://zh.wikipedia.org/wiki/西 湖", UrlReference::Characters::international));
}

}  // namespace
}  // namespace roam
