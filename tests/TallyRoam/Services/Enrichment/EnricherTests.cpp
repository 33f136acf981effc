/*
 * Runs the Enricher's fetch against canned HTTPS answers and checks both the result and the
 * requests that reached the server. A typical test registers answers by path, fetches, then reads
 * back what was asked. Place lookups pass through a cache that the Lookup merely points at, so a
 * test that wants a cold start has to hand in a cache of its own. The forecast runs beside the
 * place lookup, so order is asserted on the remaining paths alone. The last groups check the
 * redirect rule and the address settings, first as plain functions and then with the places moved
 * to the test server's origin.
 */
#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Support/SafeLink.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include "EnrichmentServers.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::CannedAnswer;
using testsupport::EnrichmentServers;
using testsupport::forecastBody;
using testsupport::summaryBody;
using testsupport::TemporaryFolder;

// This city carries its own article titles, so a fetch can go straight to the summary and needs no
// structured-data request. The two titles differ by language, which lets a test see which edition
// was picked.
City paris() {
    City city;
    city.id = "paris";
    city.status = "active";
    city.lat = 48.8566;
    city.lon = 2.3522;
    city.wikipedia = LocalizedText{{"en", "Paris"}, {"zh-Hans", "巴黎"}};
    return city;
}

// With no article title, only the entity id, the title has to be looked up first. One cold fetch
// therefore makes two place requests: the structured data, then the summary. The id is lower case
// here while the service is asked for "Q90".
City byEntityOnly() {
    City city;
    city.id = "q90";
    city.status = "active";
    city.wikidata = "q90";
    return city;
}

// Builds a structured-data answer with a single sitelink, for instance site "enwiki" and title
// "Paris". The entity is fixed at Q90, so it fits the city from byEntityOnly. A reader who needs
// another site finds no link in it, which is how the missing Chinese article is staged.
std::string wikidataBody(const std::string& site, const std::string& title) {
    return dumpJson(Json{{"entities",
                          {{"Q90",
                            {{"type", "item"},
                             {"id", "Q90"},
                             {"sitelinks", {{site, {{"site", site}, {"title", title}}}}}}}}}});
}

// Member order matters: the servers are built from the folder's path and the lookup from the
// servers, and destruction runs the other way round. The lookup points at the cache inside the
// servers object, so two fetches of one city in the same test share what was remembered unless
// withCache or another pointer replaces it.
class EnricherTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    EnrichmentServers servers{folder.path()};
    Enricher::Lookup lookup = servers.lookup();

    // Turns on weather, photo and place together, since the flags are off unless set. The
    // coordinate is fixed whatever city is passed, so a city without lat and lon still gets a
    // forecast.
    Enricher::Query query(City city, Language language = Language::en) {
        return {.city = std::move(city),
                .coordinate = {48.8566, 2.3522},
                .language = language,
                .includeWeather = true,
                .includePhoto = true,
                .includePlace = true};
    }
    // Searches backwards for the latest request that was not a forecast. The forecast may arrive
    // before or after the place request, so simply taking the last entry would give a different
    // answer from run to run. When nothing matches, an empty request is returned and the caller's
    // comparison fails instead of reading past the end.
    testsupport::EnrichmentRequest lastPlaceRequest() const {
        const auto seen = servers.seen();
        const auto found =
            std::find_if(seen.rbegin(), seen.rend(), [](const auto& r) { return r.path != "/v1/forecast"; });
        return found == seen.rend() ? testsupport::EnrichmentRequest{} : *found;
    }
    // The same search from the front, for tests that care about the step that opens a place
    // lookup, such as the structured-data request that precedes the summary.
    testsupport::EnrichmentRequest firstPlaceRequest() const {
        const auto seen = servers.seen();
        const auto found =
            std::find_if(seen.begin(), seen.end(), [](const auto& r) { return r.path != "/v1/forecast"; });
        return found == seen.end() ? testsupport::EnrichmentRequest{} : *found;
    }
    // The lookup over a cache of its own, so each case of a table starts cold.
    Enricher::Lookup withCache(Enricher::PlaceCache& cache) const {
        auto fresh = lookup;
        fresh.cache = &cache;
        return fresh;
    }
    // The paths asked for, the forecast's left out (it runs beside the place lookup, in no fixed order).
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& request : servers.seen())
            if (request.path != "/v1/forecast")
                out.push_back(request.path);
        return out;
    }
};

TEST_F(EnricherTest, ALetterGetsWeatherPlaceAndPhotoFromTheServices) {
    // The temperature is delivered as a whole number, so 21.5 has to come out as 22 below. A half
    // that was cut off instead of rounded would give 21.
    servers.answer("/v1/forecast", {.body = forecastBody(21.5, 1)});
    servers.answer(
        "/en/api/rest_v1/page/summary/Paris",
        {.body = summaryBody("Paris", "Paris is the capital of France.", servers.imageUrl("/thumb/paris.jpg"),
                             "https://en.localhost/wiki/Paris")});
    servers.answer("/thumb/paris.jpg", {.body = "JPEGBYTES", .contentType = "image/jpeg"});

    const Enrichment answer = Enricher::fetch(query(paris()), lookup);
    EXPECT_EQ(answer.weatherCode, 1);
    EXPECT_EQ(answer.temperatureC, 22);
    ASSERT_EQ(answer.place.count("en"), 1u);
    EXPECT_EQ(answer.place.at("en"), (Letter::Place{.title = "Paris",
                                                    .summary = "Paris is the capital of France.",
                                                    .url = "https://en.localhost/wiki/Paris"}));
    EXPECT_EQ(answer.photoData, "JPEGBYTES");

    // The log holds forecast, summary and photo requests in whatever order they arrived, so each
    // is judged by its path. The user agent must be the same on all of them, while the language
    // header is checked per service.
    for (const auto& request : servers.seen()) {
        EXPECT_EQ(request.userAgent, "TallyRoam/0.1 (personal desktop app)") << request.path;
        if (request.path == "/v1/forecast") {
            // Coordinates go out with two decimals: 48.8566 becomes "48.86" and 2.3522 becomes
            // "2.35". The whole query is compared, so an extra parameter would fail here too.
            EXPECT_EQ(request.query,
                      (std::map<std::string, std::string>{{"latitude", "48.86"},
                                                          {"longitude", "2.35"},
                                                          {"current", "temperature_2m,weather_code"}}));
            // The forecast carries no words to translate, so no language header is expected; a
            // missing header is recorded as an empty string.
            EXPECT_EQ(request.acceptLanguage, "");
        }
        if (request.path.starts_with("/en/")) {
            EXPECT_EQ(request.acceptLanguage, "en");
        }
    }
    // The photo is asked for once the summary named it.
    EXPECT_EQ(paths().back(), "/thumb/paris.jpg");
}

TEST_F(EnricherTest, TheReadersLanguagePicksTheEditionAndTheKey) {
    // The answer is registered under the decoded path, because that is what the server matches on.
    // The encoded form is checked further down through the request's raw target.
    servers.answer("/zh/api/rest_v1/page/summary/巴黎", {.body = summaryBody("巴黎", "巴黎是法国的首都。")});
    const Enrichment answer = Enricher::fetch(query(paris(), Language::zhHans), lookup);
    ASSERT_EQ(answer.place.count("zh-Hans"), 1u);
    EXPECT_EQ(answer.place.at("zh-Hans").summary, "巴黎是法国的首都。");
    // summaryBody was given no page, so the answer has no links at all. That still counts as a
    // summary, just one without a url.
    EXPECT_FALSE(answer.place.at("zh-Hans").url);
    const auto summary = lastPlaceRequest();
    // The title's six UTF-8 bytes are each percent-encoded, three for either character. The
    // edition is "zh" and the header "zh-cn", while the place is stored under "zh-Hans": one
    // language, three spellings that must not be mixed up.
    EXPECT_EQ(summary.target, "/zh/api/rest_v1/page/summary/%E5%B7%B4%E9%BB%8E");
    EXPECT_EQ(summary.acceptLanguage, "zh-cn");

    // A slash and a space stay inside one path segment.
    City city = paris();
    city.id = "acdc";
    city.wikipedia = LocalizedText{{"en", "AC/DC Town"}};
    // No answer is registered for this title, so the server replies 404 and the result is ignored.
    // The request's target is all that matters: a bare slash would have split the title into two
    // path segments.
    Enricher::fetch(query(city), lookup);
    EXPECT_EQ(lastPlaceRequest().target, "/en/api/rest_v1/page/summary/AC%2FDC%20Town");
}

TEST_F(EnricherTest, NothingIsAskedForAPlaceholderCityOrAnEmptyQuery) {
    City placeholder = City::placeholder("atlantis");
    EXPECT_EQ(Enricher::fetch(query(placeholder), lookup), Enrichment{});
    // This query names a real city but sets none of the include flags, so it must come back empty
    // without a request. The placeholder above has the flags set and is stopped by being a
    // placeholder.
    EXPECT_EQ(Enricher::fetch({.city = paris()}, lookup), Enrichment{});
    EXPECT_TRUE(servers.seen().empty());
}

TEST_F(EnricherTest, TheExtractIsCutToOneHundredEightyCharactersAndShownAsPlainText) {
    struct Case {
        std::string extract;
        std::optional<std::string> summary;  // none: no place entry
    };
    // Alternates a two-byte and a one-byte character, so 500 characters take 750 bytes. The
    // expected 180 characters take 270 bytes; a cut that counted bytes would stop far too early
    // and could split an "é" in half.
    const std::string long500 = [] {
        std::string text;
        for (int i = 0; i < 500; ++i)
            text += (i % 2 == 0) ? "é" : "a";
        return text;
    }();
    const std::string first180 = [] {
        std::string text;
        for (int i = 0; i < 180; ++i)
            text += (i % 2 == 0) ? "é" : "a";
        return text;
    }();
    // The fourth case shows the cleaning rule: newline and tab each become a space, while the
    // escape and bell characters vanish, leaving the harmless "[31m" as text. Markup is kept
    // letter for letter, since the summary is not treated as HTML. An empty extract yields no
    // place entry at all.
    const std::array cases{
        Case{long500, first180},
        Case{"Twelve chars", "Twelve chars"},
        Case{"", std::nullopt},
        Case{"Line one\nline\ttwo\x1b[31m red\x07", "Line one line two[31m red"},
        Case{"<b>Bold</b> & <script>x</script>", "<b>Bold</b> & <script>x</script>"},  // shown as plain text
    };
    // A fresh cache per case is essential. Each one asks for the same city and language, so with a
    // shared cache the first summary would be remembered and the later extracts would never be
    // fetched.
    for (const auto& c : cases) {
        Enricher::PlaceCache cache;
        const auto lookup = withCache(cache);
        servers.answer("/en/api/rest_v1/page/summary/Paris",
                       {.body = summaryBody("Paris", c.extract, servers.imageUrl("/p.png"))});
        servers.answer("/p.png", {.body = "PNG", .contentType = "image/png"});
        const Enrichment answer = Enricher::fetch(query(paris()), lookup);
        EXPECT_EQ(answer.photoData, "PNG") << c.extract;  // the photo comes whatever the extract
        if (!c.summary) {
            EXPECT_TRUE(answer.place.empty()) << c.extract;
            continue;
        }
        ASSERT_EQ(answer.place.count("en"), 1u) << c.extract;
        EXPECT_EQ(answer.place.at("en").summary, *c.summary);
    }
}

TEST_F(EnricherTest, ThePageLinkSurvivesOnlyOnTheEncyclopaediasDomain) {
    struct Case {
        const char* page;
        std::optional<std::string> kept;
    };
    // A link is kept when it is https and its host is the encyclopaedia's domain or a subdomain of
    // it, here "localhost" and "en.localhost". A host that merely begins with the domain, such as
    // "localhost.evil.example", does not count. Losing the link does not lose the summary: the
    // place entry must exist in each case.
    const std::array cases{
        Case{"https://en.localhost/wiki/Paris", "https://en.localhost/wiki/Paris"},
        Case{"https://localhost/wiki/Paris", "https://localhost/wiki/Paris"},
        Case{"http://en.localhost/wiki/Paris", std::nullopt},
        Case{"https://evil.example/wiki/Paris", std::nullopt},
        Case{"https://localhost.evil.example/", std::nullopt},
        Case{"javascript:alert(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        Enricher::PlaceCache cache;
        const auto lookup = withCache(cache);
        servers.answer("/en/api/rest_v1/page/summary/Paris",
                       {.body = summaryBody("Paris", "Capital.", std::nullopt, std::string(c.page))});
        const Enrichment answer = Enricher::fetch(query(paris()), lookup);
        ASSERT_EQ(answer.place.count("en"), 1u) << c.page;
        EXPECT_EQ(answer.place.at("en").url, c.kept) << c.page;
    }
    // Desktop links without a page key are no summary at all.
    servers.answer("/en/api/rest_v1/page/summary/Paris",
                   {.body = R"({"title":"Paris","extract":"Capital.","content_urls":{"desktop":{}}})"});
    // This uses the fixture's own cache, which is still cold because the cases above each filled a
    // separate one.
    EXPECT_TRUE(Enricher::fetch(query(paris()), lookup).place.empty());
}

TEST_F(EnricherTest, EveryFailureOfTheForecastLeavesOnlyTheWeatherEmpty) {
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.body = summaryBody("Paris", "Capital.")});
    // Pads a valid forecast with spaces just before its closing brace until it is exactly bodyCap
    // bytes long. It stays valid JSON, so the size is the only thing being tested. The next case
    // adds one trailing space, also harmless to a parser, and must be refused for its length.
    const std::string exactCap = [] {
        std::string body = forecastBody(3, 61);
        body.insert(body.size() - 1, Enricher::bodyCap - body.size(), ' ');
        return body;
    }();
    struct Case {
        const char* name;
        CannedAnswer answer;
        std::optional<std::int64_t> code;
    };
    // Most refused cases reuse the same good forecast and spoil one thing, such as its length,
    // status or completeness, so a pass points at that one rule. A weather code has to be a whole
    // number, and a temperature such as 1e300 that cannot fit in 64 bits is refused rather than
    // converted.
    const std::vector<Case> cases{
        {"good", {.body = forecastBody(-0.5, 3)}, 3},
        {"exactly the cap", {.body = exactCap}, 61},
        {"one byte over the cap", {.body = exactCap + " "}, std::nullopt},
        {"declared over the cap",
         {.body = forecastBody(3, 61), .declaredLength = Enricher::bodyCap + 1},
         std::nullopt},
        {"truncated", {.body = forecastBody(3, 61).substr(0, 40)}, std::nullopt},
        {"status 204", {.status = 204, .body = forecastBody(3, 61)}, std::nullopt},
        {"status 500", {.status = 500, .body = forecastBody(3, 61)}, std::nullopt},
        {"html",
         {.body = "<html><body>Service unavailable</body></html>", .contentType = "text/html"},
         std::nullopt},
        {"missing code", {.body = R"({"current":{"temperature_2m":4.2}})"}, std::nullopt},
        {"fractional code",
         {.body = R"({"current":{"temperature_2m":4.2,"weather_code":1.5}})"},
         std::nullopt},
        {"temperature past 64 bits",
         {.body = R"({"current":{"temperature_2m":1e300,"weather_code":1}})"},
         std::nullopt},
        {"redirect off the domains",
         {.redirectTo = "https://weather.evil.example/v1/forecast"},
         std::nullopt},
        {"redirect to plain http", {.redirectTo = "http://localhost/v1/forecast"}, std::nullopt},
    };
    for (const auto& c : cases) {
        Enricher::PlaceCache cache;
        const auto lookup = withCache(cache);
        servers.answer("/v1/forecast", c.answer);
        const Enrichment answer = Enricher::fetch(query(paris()), lookup);
        EXPECT_EQ(answer.weatherCode, c.code) << c.name;
        // Code and temperature stand or fall together. In the "missing code" case the temperature
        // of 4.2 is perfectly readable, yet it must not be reported alone.
        EXPECT_EQ(answer.temperatureC.has_value(), c.code.has_value()) << c.name;
        // The summary is fetched anew for each case through the cold cache, so this proves that a
        // failed forecast does not hold back or spoil the place lookup beside it.
        EXPECT_EQ(answer.place.count("en"), 1u) << c.name;
    }
    // A redirect within the domains is followed.
    servers.answer("/v1/forecast", {.redirectTo = servers.imageUrl("/v1/forecast2")});
    servers.answer("/v1/forecast2", {.body = forecastBody(-0.5, 45)});
    EXPECT_EQ(Enricher::currentWeatherCode({1, 2}, lookup), 45);
}

TEST_F(EnricherTest, ASlowOrAbsentServiceEndsInNothing) {
    servers.answer("/v1/forecast", {.body = forecastBody(3, 1), .slow = true});
    // The slow answer can be held back for up to 30 seconds, far beyond the 300 ms given here, so
    // it is the lookup's own timeout that ends the wait.
    EXPECT_EQ(Enricher::currentWeatherCode({1, 2}, servers.lookup(300ms)), std::nullopt);

    // Offline: nothing answers at all.
    auto offline =
        Enricher::Lookup::network(std::make_shared<CurlHttpClient>(),
                                  Enricher::Endpoints{.forecast = "https://127.0.0.1:1/v1/forecast",
                                                      .structuredData = "https://127.0.0.1:1/w/api.php",
                                                      .editionOrigin = "https://127.0.0.1:1/{edition}",
                                                      .encyclopaediaDomain = "localhost",
                                                      .imageHost = "127.0.0.1",
                                                      .redirectDomains = {}});
    Enricher::PlaceCache cache;
    offline.cache = &cache;
    // Both the forecast and the summary fail to connect, and the result equals an empty
    // Enrichment: a failure is reported as missing values, not as an exception.
    EXPECT_EQ(Enricher::fetch(query(paris()), offline), Enrichment{});
}

TEST_F(EnricherTest, StructuredDataFindsTheTitleAndTheCacheSparesTheNetwork) {
    servers.answer("/w/api.php", {.body = wikidataBody("enwiki", "Paris")});
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.body = summaryBody("Paris", "Capital.")});
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), lookup).place.at("en").title, "Paris");
    const auto ask = firstPlaceRequest();
    // Both sites are asked for in one request although the reader wants English. The id is sent in
    // upper case.
    EXPECT_EQ(ask.query, (std::map<std::string, std::string>{{"action", "wbgetentities"},
                                                             {"ids", "Q90"},
                                                             {"props", "sitelinks"},
                                                             {"sitefilter", "zhwiki|enwiki"},
                                                             {"format", "json"}}));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/w/api.php", "/en/api/rest_v1/page/summary/Paris"}));

    // The summary is remembered: the same city and language ask nothing more.
    servers.forget();
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), lookup).place.at("en").title, "Paris");
    EXPECT_TRUE(paths().empty());

    // No Chinese article: remembered as missing, and never asked again this run.
    servers.forget();
    servers.answer("/w/api.php", {.body = wikidataBody("enwiki", "Paris")});
    // The reader's edition has no article, and the English one is not used in its place. The title
    // found earlier for English does not answer for Chinese, so the first of these two fetches
    // asks the service once and the second asks nothing.
    EXPECT_TRUE(Enricher::fetch(query(byEntityOnly(), Language::zhHans), lookup).place.empty());
    EXPECT_TRUE(Enricher::fetch(query(byEntityOnly(), Language::zhHans), lookup).place.empty());
    EXPECT_EQ(paths(), (std::vector<std::string>{"/w/api.php"}));
}

TEST_F(EnricherTest, OnlyTheCacheALookupIsHandedRemembersItsPlaces) {
    servers.answer("/w/api.php", {.body = wikidataBody("enwiki", "Paris")});
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.body = summaryBody("Paris", "Capital.")});
    // A cold lookup of this city always leaves these two paths, title first and summary second, so
    // comparing with this list tells a cold start from a remembered one.
    const std::vector<std::string> bothAsked{"/w/api.php", "/en/api/rest_v1/page/summary/Paris"};

    // Without a cache nothing is kept anywhere: the same city asks the services again.
    Enricher::Lookup uncached = lookup;
    uncached.cache = nullptr;
    for (int round = 0; round < 2; ++round) {
        servers.forget();
        EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), uncached).place.at("en").title, "Paris") << round;
        EXPECT_EQ(paths(), bothAsked) << round;
    }

    // Another owner's cache starts cold, and filling it leaves the first one as it was.
    Enricher::PlaceCache first;
    Enricher::PlaceCache second;
    servers.forget();
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), withCache(first)).place.at("en").title, "Paris");
    servers.forget();
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), withCache(second)).place.at("en").title, "Paris");
    EXPECT_EQ(paths(), bothAsked);
    // Entries are kept per city and language, so the same city read in Chinese would have a
    // different key.
    const Enricher::PlaceCache::Key key{"q90", Language::en};
    EXPECT_TRUE(first.find(key).has_value());
    EXPECT_TRUE(second.find(key).has_value());
    servers.forget();
    // Going back to the first cache after the second was filled must cost no place request, which
    // shows that the two share nothing.
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), withCache(first)).place.at("en").title, "Paris");
    EXPECT_TRUE(paths().empty());
}

TEST_F(EnricherTest, AFailedSummaryIsAskedAgainButTheTitleIsNot) {
    servers.answer("/w/api.php", {.body = wikidataBody("enwiki", "Paris")});
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.status = 503});
    // Two results are remembered separately: the title was found, the summary was not. Only the
    // successful one may be kept, or a short outage would hide the place until the cache is gone.
    EXPECT_TRUE(Enricher::fetch(query(byEntityOnly()), lookup).place.empty());
    servers.forget();
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.body = summaryBody("Paris", "Capital.")});
    EXPECT_EQ(Enricher::fetch(query(byEntityOnly()), lookup).place.count("en"), 1u);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/en/api/rest_v1/page/summary/Paris"}));

    // A city with its own title never asks the structured-data service, even when the summary fails.
    servers.forget();
    // This city's id is "paris", so the summary just remembered for "q90" does not answer for it
    // and the broken body below is really read.
    City city = paris();
    city.wikidata = "q90";
    servers.answer("/en/api/rest_v1/page/summary/Paris", {.body = "{\"title\":"});
    EXPECT_TRUE(Enricher::fetch(query(city), lookup).place.empty());
    for (const auto& path : paths())
        EXPECT_NE(path, "/w/api.php");
}

TEST_F(EnricherTest, PhotosComeOnlyFromTheImageHostAndWithinItsCap) {
    struct Case {
        const char* name;
        std::string thumbnail;
        std::size_t bytes;
        bool photo;
        bool asked;  // whether the download was tried at all
    };
    // The cap is inclusive: exactly imageBodyCap bytes are kept and one more drops the photo. Size
    // can be judged only by trying the download, whereas a wrong host or scheme is known from the
    // summary, so those cases must show no request at all. The empty thumbnail stands for a
    // summary without one.
    const std::vector<Case> cases{
        {"exactly the image cap", servers.imageUrl("/a.jpg"), Enricher::imageBodyCap, true, true},
        {"one byte over", servers.imageUrl("/a.jpg"), Enricher::imageBodyCap + 1, false, true},
        {"another host", servers.url("/a.jpg"), 100, false, false},
        {"plain http", "http://127.0.0.1/a.jpg", 100, false, false},
        {"no thumbnail", "", 100, false, false},
    };
    for (const auto& c : cases) {
        Enricher::PlaceCache cache;
        const auto lookup = withCache(cache);
        servers.forget();
        servers.answer(
            "/en/api/rest_v1/page/summary/Paris",
            {.body = summaryBody("Paris", "Capital.",
                                 c.thumbnail.empty() ? std::nullopt : std::optional(c.thumbnail))});
        // The bytes are a run of one letter, not a real picture. The photo is expected back at its
        // full size, so the fetch must hand it on without decoding it.
        servers.answer("/a.jpg", {.body = std::string(c.bytes, 'j'), .contentType = "image/jpeg"});
        const Enrichment answer = Enricher::fetch(query(paris()), lookup);
        EXPECT_EQ(answer.photoData.has_value(), c.photo) << c.name;
        if (c.photo) {
            EXPECT_EQ(answer.photoData->size(), c.bytes) << c.name;
        }
        // Whatever happens to the photo, the text of the place has to survive.
        EXPECT_EQ(answer.place.count("en"), 1u) << c.name;
        const auto asked = paths();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "/a.jpg"), c.asked ? 1 : 0) << c.name;
    }
}

TEST(EnricherRules, RedirectsStayOnTheServicesDomains) {
    const auto endpoints = Enricher::Endpoints::publicServices();
    struct Case {
        const char* url;
        bool allowed;
    };
    // A host matches when it equals a listed domain or ends in a dot followed by it, in either
    // letter case. That is why "evilwikipedia.org" fails although its ending looks right, and why
    // "commons.wikimedia.org" fails: the list names "upload.wikimedia.org", not its parent.
    for (const auto& c :
         {Case{"https://en.wikipedia.org/wiki/Paris", true},
          Case{"https://EN.WIKIPEDIA.ORG/wiki/Paris", true}, Case{"https://wikipedia.org/", true},
          Case{"https://api.open-meteo.com/v1/forecast", true},
          Case{"https://www.wikidata.org/w/api.php", true}, Case{"https://upload.wikimedia.org/a.jpg", true},
          Case{"https://thumbs.upload.wikimedia.org/a.jpg", true},
          Case{"http://en.wikipedia.org/wiki/Paris", false},
          Case{"https://wikipedia.org.evil.example/", false}, Case{"https://evilwikipedia.org/", false},
          Case{"https://commons.wikimedia.org/", false}, Case{"not a url", false}})
        EXPECT_EQ(Enricher::allowsRedirect(c.url, endpoints), c.allowed) << c.url;

    // The prefix is 25 characters long, so the first address has 2073 characters and is refused,
    // while the second has exactly 2048 and is accepted.
    EXPECT_FALSE(SafeLink::url("https://en.wikipedia.org/" + std::string(2048, 'a')));
    EXPECT_TRUE(SafeLink::url("https://en.wikipedia.org/" + std::string(2048 - 25, 'a')));
}

TEST(EnricherRules, EachAddressSettingMovesItsServicesToOneOriginOrTurnsThemOff) {
    const Enricher::Endpoints publicServices = Enricher::Endpoints::publicServices();
    // Unset, both are the public services exactly.
    const Enricher::Endpoints unset = Enricher::Endpoints::configured({});
    EXPECT_EQ(unset.forecast, publicServices.forecast);
    EXPECT_EQ(unset.structuredData, publicServices.structuredData);
    EXPECT_EQ(unset.summaryOrigin("zh"), "https://zh.wikipedia.org");
    EXPECT_EQ(unset.encyclopaediaDomain, publicServices.encyclopaediaDomain);
    EXPECT_EQ(unset.imageHost, publicServices.imageHost);
    EXPECT_EQ(unset.redirectDomains, publicServices.redirectDomains);
    EXPECT_TRUE(unset.readsWeather());
    EXPECT_TRUE(unset.readsPlaces());

    struct Case {
        const char* setting;
        const char* origin;  // empty: not an origin, the services are off
        const char* host = "";
    };
    for (const auto& c : {
             Case{"https://places.example", "https://places.example", "places.example"},
             Case{"  HTTPS://Places.Example:8443/ ", "https://Places.Example:8443", "places.example"},
             Case{"https://localhost:8443//", "https://localhost:8443", "localhost"},
             Case{"http://127.0.0.1:9000", "http://127.0.0.1:9000", "127.0.0.1"},
             Case{"https://[::1]:8443", "https://[::1]:8443", "::1"},
             Case{"", ""},
             Case{"   ", ""},
             Case{"places.example", ""},
             Case{"ftp://places.example", ""},
             Case{"https://places.example/mirror", ""},
             Case{"https://places.example?edition=en", ""},
             Case{"https://places.example#top", ""},
             Case{"https://user@places.example", ""},
             Case{"https://", ""},
             Case{"not an address", ""},
         }) {
        SCOPED_TRACE(c.setting);
        const std::string origin = c.origin;
        const auto places = Enricher::Endpoints::configured({{"TALLY_ROAM_PLACES_URL", c.setting}});
        const auto forecast = Enricher::Endpoints::configured({{"TALLY_ROAM_FORECAST_URL", c.setting}});
        // Each setting moves its own services only.
        EXPECT_EQ(places.forecast, publicServices.forecast);
        EXPECT_EQ(forecast.structuredData, publicServices.structuredData);
        EXPECT_EQ(forecast.imageHost, publicServices.imageHost);
        // An unusable value switches the services off and does not fall back to the public ones.
        // The places' domains leave the redirect list as well, so just the forecast's own remains.
        if (origin.empty()) {
            EXPECT_FALSE(places.readsPlaces());
            EXPECT_TRUE(places.structuredData.empty());
            EXPECT_TRUE(places.imageHost.empty());
            EXPECT_EQ(places.redirectDomains, std::vector<std::string>{"open-meteo.com"});
            EXPECT_FALSE(forecast.readsWeather());
            continue;
        }
        EXPECT_TRUE(places.readsPlaces());
        EXPECT_EQ(places.structuredData, origin + "/w/api.php");
        // A moved origin tells editions apart by a first path segment, "/en" or "/zh", where the
        // public service uses a subdomain.
        EXPECT_EQ(places.summaryOrigin("en"), origin + "/en");
        EXPECT_EQ(places.summaryOrigin("zh"), origin + "/zh");
        EXPECT_EQ(places.encyclopaediaDomain, c.host);
        EXPECT_EQ(places.imageHost, c.host);
        // The list holds the forecast's domain first and the places' after it, and a moved service
        // replaces its own part with the bare host. The comparison includes that order.
        EXPECT_EQ(places.redirectDomains, (std::vector<std::string>{"open-meteo.com", c.host}));
        EXPECT_EQ(forecast.forecast, origin + "/v1/forecast");
        EXPECT_EQ(forecast.redirectDomains, (std::vector<std::string>{c.host, "wikipedia.org", "wikidata.org",
                                                                      "upload.wikimedia.org"}));
    }
}

TEST_F(EnricherTest, AMovedOriginKeepsThePhotoAndPageChecksOnItsOwnHost) {
    // The servers' own origin for the places, as the setting names it.
    Enricher::Endpoints moved = Enricher::Endpoints::configured(
        {{"TALLY_ROAM_FORECAST_URL", servers.url("")}, {"TALLY_ROAM_PLACES_URL", servers.url("/")}});
    Enricher::PlaceCache cache;
    Enricher::Lookup lookup =
        Enricher::Lookup::network(std::make_shared<CurlHttpClient>(servers.trusting()), moved);
    lookup.cache = &cache;
    servers.answer("/v1/forecast", {.body = forecastBody(20.4, 0)});
    servers.answer("/w/api.php", {.body = wikidataBody("enwiki", "Paris")});
    servers.answer("/en/api/rest_v1/page/summary/Paris",
                   {.body = summaryBody("Paris", "Capital.", servers.url("/thumb/paris.jpg"),
                                        servers.url("/wiki/Paris"))});
    servers.answer("/thumb/paris.jpg", {.body = "photo bytes", .contentType = "image/jpeg"});
    const Enrichment answer = Enricher::fetch(query(byEntityOnly()), lookup);
    EXPECT_EQ(answer.weatherCode, 0);
    EXPECT_EQ(answer.temperatureC, 20);
    ASSERT_EQ(answer.place.count("en"), 1u);
    // Page link and photo are both accepted from the same host here, because a moved origin serves
    // as encyclopaedia domain and image host at once.
    EXPECT_EQ(answer.place.at("en").url, servers.url("/wiki/Paris"));
    EXPECT_EQ(answer.photoData, "photo bytes");

    // Another host of this machine is not the moved image host, nor the encyclopaedia's domain: its
    // photo is never asked for and its page link is dropped.
    Enricher::PlaceCache cold;
    lookup.cache = &cold;
    servers.answer("/en/api/rest_v1/page/summary/Paris",
                   {.body = summaryBody("Paris", "Capital.", servers.imageUrl("/thumb/paris.jpg"),
                                        servers.imageUrl("/wiki/Paris"))});
    servers.forget();
    const Enrichment elsewhere = Enricher::fetch(query(byEntityOnly()), lookup);
    ASSERT_EQ(elsewhere.place.count("en"), 1u);
    EXPECT_EQ(elsewhere.place.at("en").url, std::nullopt);
    EXPECT_EQ(elsewhere.photoData, std::nullopt);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/w/api.php", "/en/api/rest_v1/page/summary/Paris"}));

    // With the places off only the weather is read.
    lookup.endpoints = Enricher::Endpoints::configured(
        {{"TALLY_ROAM_FORECAST_URL", servers.url("")}, {"TALLY_ROAM_PLACES_URL", ""}});
    servers.forget();
    const Enrichment weatherOnly = Enricher::fetch(query(byEntityOnly()), lookup);
    EXPECT_EQ(weatherOnly.weatherCode, 0);
    EXPECT_TRUE(weatherOnly.place.empty());
    EXPECT_EQ(weatherOnly.photoData, std::nullopt);
    EXPECT_EQ(paths(), std::vector<std::string>{});
}

}  // namespace
}  // namespace roam::app
