/*
 * Pins down how one CityListCache sorts, searches and groups cities for each language, and what it
 * remembers between calls. The first list given for a language is sorted and kept; later calls for
 * that language answer from it, whatever list they pass. Searches build on the language's previous
 * result when the query grows, which the tests observe through examinedByLastSearch, so the order
 * of calls within a test matters. The last test shares one cache among threads to check that this
 * remembered state stays consistent.
 */
#include "RoamCore/Records/World/CityListCache.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace roam {
namespace {

// The defaults put a city in CN at tier 2, so tests name a country or tier only when it matters to
// them.
City makeCity(std::string id, std::string en, std::string zh, std::string country = "CN",
              std::int64_t tier = 2) {
    City city;
    city.id = std::move(id);
    city.status = "active";
    city.countryCode = std::move(country);
    city.continent = "asia";
    city.level = "basic";
    // An empty name leaves the key out instead of storing an empty string, which is how the
    // fallback test gets cities without a name.
    if (!en.empty())
        city.names["en"] = std::move(en);
    if (!zh.empty())
        city.names["zh-Hans"] = std::move(zh);
    city.tier = tier;
    return city;
}

// Reduces a result to its IDs in order, so one comparison checks both membership and sorting.
std::vector<std::string> ids(const std::vector<City>& cities) {
    std::vector<std::string> out;
    for (const City& city : cities)
        out.push_back(city.id);
    return out;
}

using Ids = std::vector<std::string>;

// Pinyin order differs from code-point order (上 U+4E0A comes first there) and from the English order.
std::vector<City> chineseCities() {
    return {
        makeCity("shanghai", "Shanghai", "上海"), makeCity("xian", "Xi'an", "西安"),
        makeCity("beijing", "Beijing", "北京"),   makeCity("hangzhou", "Hangzhou", "杭州"),
        makeCity("chengdu", "Chengdu", "成都"),   makeCity("guangzhou", "Guangzhou", "广州"),
    };
}

TEST(CityListCache, ChineseListIsInPinyinOrder) {
    CityListCache cache;
    // By first syllable: 北 bei, 成 cheng, 广 guang, 杭 hang, 上 shang, 西 xi.
    EXPECT_EQ(ids(cache.cities(chineseCities(), "", Language::zhHans)),
              (Ids{"beijing", "chengdu", "guangzhou", "hangzhou", "shanghai", "xian"}));
}

TEST(CityListCache, EnglishListIgnoresCaseAndAccentsBeforeTheyMatter) {
    // Byte order would put "Zürich" before "amsterdam" and "Ålesund" last.
    std::vector<City> cities{
        makeCity("zurich", "Zürich", "苏黎世", "CH"),
        makeCity("amsterdam", "amsterdam", "阿姆斯特丹", "NL"),
        makeCity("alesund", "Ålesund", "奥勒松", "NO"),
        makeCity("bergen", "Bergen", "卑尔根", "NO"),
    };
    CityListCache cache;
    // With accents and case folded, "alesund" precedes "amsterdam" because l comes before m.
    EXPECT_EQ(ids(cache.cities(cities, "", Language::en)), (Ids{"alesund", "amsterdam", "bergen", "zurich"}));
}

TEST(CityListCache, EqualNamesAreOrderedByIdAndMissingNamesFallBack) {
    // springfield-bb is last of the three in the input but first in both results, so the tie is
    // broken by ID and not by input order.
    std::vector<City> cities{
        makeCity("springfield-il", "Springfield", "斯普林菲尔德", "US"),
        makeCity("springfield-ma", "Springfield", "斯普林菲尔德", "US"),
        makeCity("springfield-bb", "Springfield", "斯普林菲尔德", "US"),
        makeCity("aaa-no-names", "", "", "US"),  // sorts under its id
        makeCity("boston", "Boston", "", "US"),  // no Chinese name: "Boston" in the Chinese list
        makeCity("chicago", "Chicago", "芝加哥", "US"),
    };
    CityListCache cache;
    EXPECT_EQ(
        ids(cache.cities(cities, "", Language::en)),
        (Ids{"aaa-no-names", "boston", "chicago", "springfield-bb", "springfield-il", "springfield-ma"}));
    // The Chinese order puts Han names (by pinyin: 斯 si, 芝 zhi) before Latin ones.
    EXPECT_EQ(
        ids(cache.cities(cities, "", Language::zhHans)),
        (Ids{"springfield-bb", "springfield-il", "springfield-ma", "chicago", "aaa-no-names", "boston"}));
}

TEST(CityListCache, SearchesBothLanguagesWithANormalisedQuery) {
    const std::vector<City> cities = chineseCities();
    struct Case {
        const char* query;
        Language language;
        Ids expected;
    };
    // Matching is by substring: "hang" finds Shanghai too, through s-hang-hai. Surrounding white
    // space is trimmed and case ignored, so a query of white space alone counts as empty and
    // returns the full list.
    const std::array cases{
        Case{"杭", Language::en, {"hangzhou"}},
        Case{"hang", Language::zhHans, {"hangzhou", "shanghai"}},
        Case{"  HANGZ\n", Language::en, {"hangzhou"}},
        Case{"an", Language::zhHans, {"guangzhou", "hangzhou", "shanghai", "xian"}},
        Case{"ang", Language::en, {"guangzhou", "hangzhou", "shanghai"}},
        Case{"xi'an", Language::en, {"xian"}},
        Case{"zhou", Language::en, {"guangzhou", "hangzhou"}},
        Case{"州", Language::zhHans, {"guangzhou", "hangzhou"}},
        Case{" \n\t", Language::en, {"beijing", "chengdu", "guangzhou", "hangzhou", "shanghai", "xian"}},
        Case{"tokyo", Language::en, {}},
        // The search key joins the two names with a line break, so a query cannot span them.
        Case{"ghai上", Language::en, {}},
    };
    for (const Case& c : cases) {
        // A new cache for each case makes every query search the full list, independent of the
        // case before it.
        CityListCache fresh;
        EXPECT_EQ(ids(fresh.cities(cities, c.query, c.language)), c.expected) << c.query;
    }
}

TEST(CityListCache, LongerQueriesNarrowThePreviousResult) {
    std::vector<City> cities = chineseCities();
    cities.push_back(makeCity("shenzhen", "Shenzhen", "深圳"));
    cities.push_back(makeCity("shantou", "Shantou", "汕头"));
    const std::size_t all = cities.size();
    CityListCache cache;
    // Captures the cache by reference, so each call reports on the search that has just run.
    const auto examined = [&] { return cache.examinedByLastSearch(Language::en); };
    // Before any search there is no count at all, which is distinct from the 0 of a repeated
    // search.
    EXPECT_EQ(examined(), std::nullopt);

    EXPECT_EQ(ids(cache.cities(cities, "s", Language::en)), (Ids{"shanghai", "shantou", "shenzhen"}));
    EXPECT_EQ(examined(), all);
    EXPECT_EQ(ids(cache.cities(cities, "sh", Language::en)), (Ids{"shanghai", "shantou", "shenzhen"}));
    EXPECT_EQ(examined(), 3u);  // only the result of "s"
    EXPECT_EQ(ids(cache.cities(cities, "sha", Language::en)), (Ids{"shanghai", "shantou"}));
    // "sh" had kept all three cities, so "sha" still has three to look at; only then does shenzhen
    // drop out.
    EXPECT_EQ(examined(), 3u);
    EXPECT_EQ(ids(cache.cities(cities, " SHA ", Language::en)), (Ids{"shanghai", "shantou"}));
    EXPECT_EQ(examined(), 0u);  // the same search: the stored result as it is
    EXPECT_EQ(ids(cache.cities(cities, "shan", Language::en)), (Ids{"shanghai", "shantou"}));
    // "sha" left two cities, and these are all that "shan" needs to test.
    EXPECT_EQ(examined(), 2u);

    // Going back to a shorter query scans the whole list again.
    EXPECT_EQ(ids(cache.cities(cities, "s", Language::en)), (Ids{"shanghai", "shantou", "shenzhen"}));
    // The stored result of "shan" lacks shenzhen, so narrowing from it would lose a match for "s".
    EXPECT_EQ(examined(), all);
    // Each language keeps its own last search.
    EXPECT_EQ(ids(cache.cities(cities, "sh", Language::zhHans)), (Ids{"shantou", "shanghai", "shenzhen"}));
    EXPECT_EQ(cache.examinedByLastSearch(Language::zhHans), all);
    EXPECT_EQ(ids(cache.cities(cities, "sha", Language::en)), (Ids{"shanghai", "shantou"}));
    // English still remembers its "s" result of three cities; the Chinese search in between did
    // not disturb it.
    EXPECT_EQ(examined(), 3u);
}

TEST(CityListCache, CountryNarrowsTheSearchAndStartsItAfresh) {
    std::vector<City> cities = chineseCities();
    cities.push_back(makeCity("osaka", "Osaka", "大阪", "JP"));
    cities.push_back(makeCity("kyoto", "Kyoto", "京都", "JP"));
    CityListCache cache;
    EXPECT_EQ(ids(cache.cities(cities, "o", Language::en)), (Ids{"guangzhou", "hangzhou", "kyoto", "osaka"}));
    EXPECT_EQ(ids(cache.cities(cities, "o", Language::en, "JP")), (Ids{"kyoto", "osaka"}));
    // The unfiltered "o" search had matched four cities. A count of 2 shows that changing the
    // country starts from that country's list instead.
    EXPECT_EQ(cache.examinedByLastSearch(Language::en), 2u);  // the country's cities, not the last result
    EXPECT_EQ(ids(cache.cities(cities, "", Language::en, "JP")), (Ids{"kyoto", "osaka"}));
    EXPECT_EQ(ids(cache.cities(cities, "  ", Language::en, "CN")),
              (Ids{"beijing", "chengdu", "guangzhou", "hangzhou", "shanghai", "xian"}));
    // 京 also occurs in 京都 (Kyoto), which the country filter keeps out.
    EXPECT_EQ(ids(cache.cities(cities, "京", Language::zhHans, "CN")), (Ids{"beijing"}));
    // A country without cities gives an empty result for listing and searching alike, not an
    // error.
    EXPECT_TRUE(cache.cities(cities, "", Language::en, "FR").empty());
    EXPECT_TRUE(cache.cities(cities, "o", Language::en, "FR").empty());
}

TEST(CityListCache, TheFirstListOfALanguageIsKept) {
    CityListCache cache;
    const std::vector<City> first = chineseCities();
    ASSERT_EQ(cache.cities(first, "", Language::en).size(), 6u);
    const std::vector<City> other{makeCity("tokyo", "Tokyo", "东京", "JP")};
    // The English list was fixed by the call above, so the list passed here is ignored and Tokyo
    // is not found.
    EXPECT_EQ(cache.cities(other, "tokyo", Language::en).size(), 0u);
    EXPECT_EQ(ids(cache.cities(other, "", Language::zhHans)), (Ids{"tokyo"}));  // a new language, a new list

    // Results are copies: changing one leaves the cache as it was.
    std::vector<City> result = cache.cities(first, "bei", Language::en);
    ASSERT_EQ(result.size(), 1u);
    result[0].names["en"] = "Changed";
    result.clear();
    // Repeats the previous query on purpose: the remembered result is what an edit through a
    // shared reference would have spoiled.
    EXPECT_EQ(cache.cities(first, "bei", Language::en).at(0).names.at("en"), "Beijing");
}

TEST(CityListCache, CountryCodesAreDistinctAndOrderedByDisplayName) {
    // JP occurs twice and must come out once. XK stands before XB here, so their order in the
    // results shows that equal display names are sorted by code.
    std::vector<City> cities{
        makeCity("a", "A", "甲", "JP"), makeCity("b", "B", "乙", "DE"), makeCity("c", "C", "丙", "JP"),
        makeCity("d", "D", "丁", "AT"), makeCity("e", "E", "戊", "XK"), makeCity("f", "F", "己", "XB"),
    };
    const std::map<std::string, std::string> english{
        {"JP", "Japan"}, {"DE", "Germany"}, {"AT", "Österreich"}, {"XK", "Same"}, {"XB", "Same"}};
    CityListCache cache;
    // at() throws for an unknown code, so the map has to name every country used above.
    const auto byEnglish = [&english](const std::string& code) { return english.at(code); };
    // Österreich sorts as if it began with a plain O, between Japan and Same.
    EXPECT_EQ(cache.countryCodes(cities, Language::en, byEnglish), (Ids{"DE", "JP", "AT", "XB", "XK"}));

    const std::map<std::string, std::string> chinese{
        {"JP", "日本"}, {"DE", "德国"}, {"AT", "奥地利"}, {"XK", "同"}, {"XB", "同"}};
    // 奥 ao, 德 de, 日 ri, 同 tong
    EXPECT_EQ(cache.countryCodes(cities, Language::zhHans,
                                 [&chinese](const std::string& code) { return chinese.at(code); }),
              (Ids{"AT", "DE", "JP", "XB", "XK"}));

    // A later call with another name function gets the first answer.
    EXPECT_EQ(cache.countryCodes(cities, Language::en, [](const std::string& code) { return code; }),
              (Ids{"DE", "JP", "AT", "XB", "XK"}));
}

TEST(CityListCache, CitiesByCountryPutLowerTiersFirstAndKeepNameOrderWithinATier) {
    std::vector<City> cities{
        makeCity("osaka", "Osaka", "大阪", "JP", 2),     makeCity("tokyo", "Tokyo", "东京", "JP", 1),
        makeCity("kyoto", "Kyoto", "京都", "JP", 2),     makeCity("nara", "Nara", "奈良", "JP", 3),
        makeCity("fukuoka", "Fukuoka", "福冈", "JP", 2), makeCity("kobe", "Kobe", "神户", "JP", 1),
        makeCity("paris", "Paris", "巴黎", "FR", 1),
    };
    CityListCache cache;
    const auto english = cache.citiesByCountry(cities, Language::en);
    ASSERT_EQ(english.size(), 2u);
    // Tier 1 gives kobe and tokyo, tier 2 fukuoka, kyoto and osaka, tier 3 nara. Names decide only
    // within a tier.
    EXPECT_EQ(ids(english.at("JP")), (Ids{"kobe", "tokyo", "fukuoka", "kyoto", "osaka", "nara"}));
    EXPECT_EQ(ids(english.at("FR")), (Ids{"paris"}));
    // 神户 shen, 东京 dong; 福冈 fu, 京都 jing, 大阪 da
    const auto chinese = cache.citiesByCountry(cities, Language::zhHans);
    EXPECT_EQ(ids(chinese.at("JP")), (Ids{"tokyo", "kobe", "osaka", "fukuoka", "kyoto", "nara"}));
}

TEST(CityListCache, ConcurrentCallersSeeConsistentLists) {
    std::vector<City> cities = chineseCities();
    for (int i = 0; i < 200; ++i)
        cities.push_back(
            makeCity("town-" + std::to_string(i), "Town " + std::to_string(i), "镇" + std::to_string(i)));
    // All threads share this cache and start with it empty, so building the lists is part of what
    // runs concurrently.
    CityListCache cache;
    const std::array<const char*, 5> queries{"t", "to", "tow", "town 1", "杭"};
    std::vector<std::thread> threads;
    // Each thread writes only its own element. These are separate bool objects, so no lock is
    // needed; a std::vector<bool> packs its elements into shared words and would not allow this.
    std::array<bool, 8> ok{};
    for (std::size_t t = 0; t < ok.size(); ++t) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            bool good = true;
            for (int round = 0; round < 50; ++round) {
                // Two languages and five queries have no common factor, so ten successive rounds
                // take a thread through every pairing. In the same round, neighbouring threads use
                // different languages.
                const Language language = (t + round) % 2 ? Language::en : Language::zhHans;
                const char* query = queries[(t + round) % queries.size()];
                const auto found = cache.cities(cities, query, language);
                const std::string q(query);
                // "town 1" matches 1, 10 to 19 and 100 to 199: 1 + 10 + 100 = 111. The shorter
                // queries match all 200 towns and none of the six Chinese cities, whose names
                // contain no t.
                const std::size_t expected = q == "杭" ? 1 : q == "town 1" ? 111 : 200;
                good = good && found.size() == expected;
                // Every city here has the default country, so the CN group must be the whole list.
                good = good && cache.citiesByCountry(cities, language).at("CN").size() == cities.size();
            }
            ok[t] = good;
        });
    }
    // The flags may be read only after every thread has been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (bool good : ok)
        EXPECT_TRUE(good);
}

}  // namespace
}  // namespace roam
