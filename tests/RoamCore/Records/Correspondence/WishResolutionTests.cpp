/*
 * Checks how the text of a wish becomes a WishTarget of tags, cities, countries and continents,
 * using the shipped catalog. A wish is read locally by keywords, narrowing rules and place names,
 * or a remote resolver is asked first and its answer is filtered against the catalog. When that
 * resolver throws, takes too long or is cancelled, the local answer is used. Later tests cover the
 * race that delivers a single result, the tag-only resolution in WishContent, and the upgrade of
 * stored wishes without a resolver version. A resolver may outlive the call that started it, so
 * whatever it captures must live long enough.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Correspondence/WishResolverRace.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {

// Failures show a target as its four sets.
inline void PrintTo(const WishTarget& target, std::ostream* out) {
    // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // WishTarget and not move into the unnamed one below. A target with only the coast tag prints
    // as tags{coast } cities{} countries{} continents{}.
    const auto list = [out](const char* name, const std::set<std::string>& values) {
        *out << name << "{";
        for (const std::string& value : values)
            *out << value << " ";
        *out << "} ";
    };
    list("tags", target.tags);
    list("cities", target.cityIds);
    list("countries", target.countryCodes);
    list("continents", target.continents);
}

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Set = std::set<std::string>;

// The content is loaded on the first call and then shared by the tests as a constant, so no test
// can change it for another.
const CityCatalog& shipped() {
    static const CityCatalog catalog = CityCatalog::load(test::shippedContent());
    return catalog;
}

// Leaves the resolver unset, so the result comes from the local reading alone.
WishTarget local(std::string_view text, Language language) {
    return WishEngine::resolve({.text = text, .language = language, .catalog = shipped()});
}

// Tags and cities have no defaults, so an expectation must spell out both, even when one is empty.
WishTarget target(Set tags, Set cities, Set countries = {}, Set continents = {}) {
    WishTarget made;
    made.tags = std::move(tags);
    made.cityIds = std::move(cities);
    made.countryCodes = std::move(countries);
    made.continents = std::move(continents);
    return made;
}

// Wishes as people write them, read offline with the shipped vocabulary and world.
TEST(WishResolution, RealWishesInBothLanguagesFindTheirPlacesAndTags) {
    struct Case {
        std::string_view wish;
        Language language;
        WishTarget expected;
    };
    // The aurora rule gives these five cities. Combined with snow, only q26087 and q103717 remain,
    // because two rules keep just the cities they have in common.
    const Set aurora{"q26087", "q1764", "q79638", "q103717", "q83232"};
    // Used when no place is named. With Kyoto in the text, the expected cities shrink from these
    // seven to kyoto alone.
    const Set sakura{"kyoto", "tokyo", "q35765", "fukuoka", "q8684", "q11746", "q61"};
    // The expected ids depend on the shipped vocabulary and city list, so a change to that content
    // can change these results. Tags with no cities stand for a kind of place anywhere, while four
    // empty sets mean that the wish was not understood or was negated.
    const std::array cases{
        // A named city, with the kind of place it is wanted for.
        Case{"我想去京都看樱花", Language::zhHans, target({"cherry-blossom"}, {"kyoto"})},
        Case{"See the cherry blossoms in Kyoto", Language::en, target({"cherry-blossom"}, {"kyoto"})},
        // A sight without a place: the narrowing rule's cities.
        Case{"去看樱花", Language::zhHans, target({"cherry-blossom"}, sakura)},
        Case{"see the northern lights", Language::en, target({"aurora"}, aurora)},
        Case{"想看一次极光", Language::zhHans, target({"aurora"}, aurora)},
        // Two rules narrow to the cities they share.
        Case{"冬天去看极光和雪景", Language::zhHans, target({"aurora", "snow"}, {"q26087", "q103717"})},
        Case{"sushi and ramen", Language::en, target({"food"}, {"tokyo", "fukuoka"})},
        Case{"去成都吃火锅", Language::zhHans, target({"food"}, {"q30002"})},
        Case{"eat hotpot", Language::en, target({"food"}, {"q30002"})},
        // Kinds of place only: every city carrying the tag.
        Case{"想去海边吹吹风", Language::zhHans, target({"coast"}, {})},
        Case{"a quiet week by the sea", Language::en, target({"coast"}, {})},
        Case{"去山里徒步", Language::zhHans, target({"mountain"}, {})},
        Case{"hiking in the mountains", Language::en, target({"mountain"}, {})},
        Case{"找个小岛发呆", Language::zhHans, target({"island"}, {})},
        // A sight that names its city by itself.
        Case{"看看埃菲尔铁塔", Language::zhHans, target({"capital"}, {"q90"})},
        Case{"walk on the Great Wall", Language::en, target({"capital"}, {"q956"})},
        Case{"see the pyramids", Language::en, target({"desert"}, {"q85"})},
        Case{"泡温泉", Language::zhHans,
             target({"hot-spring"}, {"q1764", "q1781", "q1867", "q37951", "q26418"})},
        // Countries and continents.
        Case{"去日本赏枫", Language::zhHans, target({"autumn-leaves"}, {}, {"JP"})},
        Case{"somewhere in Africa with a safari", Language::en, target({"wildlife"}, {}, {}, {"africa"})},
        // Negated wishes match nothing locally.
        Case{"I don't want to visit Paris", Language::en, target({}, {})},
        Case{"我不想去海边", Language::zhHans, target({}, {})},
        Case{"不想错过京都的红叶", Language::zhHans, target({"autumn-leaves"}, {"kyoto"})},
        Case{"don't miss Lisbon", Language::en, target({}, {"lisbon"})},
        Case{"never been to Lisbon", Language::en, target({}, {"lisbon"})},
        // Mixed languages: each language's keywords are read in the wish's language only, but the
        // narrowing rules and place names in both.
        Case{"Kyoto 的 sakura", Language::zhHans, target({"cherry-blossom"}, {"kyoto"})},
        Case{"✨去看极光✨ northern lights!!", Language::en, target({"aurora"}, aurora)},
        // A place name wins over the narrowing rules: Aurora is also a city in Illinois.
        Case{"the aurora", Language::en, target({"aurora"}, {"q22595"})},
        Case{"随便走走", Language::zhHans, target({}, {})},
        Case{"", Language::en, target({}, {})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(local(c.wish, c.language), c.expected) << c.wish;
}

// Wishes of any shape are read without failing and stored exactly as typed.
TEST(WishResolution, AnyTextIsMatchedWithoutFailingAndStoredAsTyped) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const Instant now = DayKey::date("2025-03-05", calendar).value();
    std::string huge;
    // One repeat is 16 characters in 25 bytes, so the text grows to 32,000 characters and 50,000
    // bytes, with coast words and negations mixed throughout.
    for (int i = 0; i < 2000; ++i)
        huge += "海边 beach 🌊 不 no ";
    // The second text needs the s suffix, since a string built from a plain literal would end at
    // the embedded NUL. The third is not valid UTF-8: it holds bytes that can never occur and ends
    // in the middle of a sequence.
    const std::array<std::string, 8> texts{
        std::string("🌸🌸🌸"),
        "tab\tand\abell\0nul"s,
        std::string("\xff\xfe broken utf-8 \xc3"),
        std::string("\u202Eevil\u202C right-to-left"),
        std::string("北京 Beijing Пекин بكين"),
        std::string("((((a+)+)+)+)$ [regex? \\p{L}"),
        std::string("👩‍👩‍👧‍👦 family of one character"),
        huge,
    };
    for (const std::string& text : texts) {
        // The text is read in both languages, but only the English result is stored; the other
        // call just has to return without failing.
        const WishTarget resolved = local(text, Language::en);
        (void)local(text, Language::zhHans);
        CareState care;
        const bool stored = WishEngine::write(text, resolved, now, care, calendar);
        // The limit counts characters as a reader sees them, not bytes or code points. The family
        // emoji above is seven code points, yet counts as one.
        EXPECT_EQ(stored, text::graphemeCount(text) <= WishEngine::characterLimit) << text.size();
        if (stored) {
            EXPECT_EQ(care.wish, text);
        } else {
            // A refused wish must leave the state without any text, not with a shortened one.
            EXPECT_FALSE(care.wish);
        }
    }
}

TEST(WishResolution, ARemoteAnswerWithPlacesIsTakenAsItIs) {
    // The resolver can run on a thread other than the test's, so the counter is atomic.
    std::atomic<int> calls = 0;
    const WishEngine::RemoteResolver resolver = [&calls](std::string_view text, Language language,
                                                         const std::vector<std::string>& allowed,
                                                         std::stop_token) {
        ++calls;
        EXPECT_EQ(text, "I don't want to miss Lisbon");
        EXPECT_EQ(language, Language::en);
        // An empty list also counts as sorted, so this checks the order and not that tags are
        // offered.
        EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end()));
        // The answer mixes known and unknown entries. The filter drops unicorns and Atlantis, and
        // the city name Lisbon is turned into the catalog id lisbon.
        return WishResolveOutput{.tags = {"coast", "unicorns"}, .cities = {"Lisbon", "Atlantis"}};
    };
    const WishTarget remote = WishEngine::resolve({.text = "I don't want to miss Lisbon",
                                                   .language = Language::en,
                                                   .catalog = shipped(),
                                                   .resolver = &resolver});
    EXPECT_EQ(remote, target({"coast"}, {"lisbon"})) << "no local negation check on a remote answer";
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(WishEngine::resolve({.text = "", .catalog = shipped(), .resolver = &resolver}), WishTarget{});
    EXPECT_EQ(calls, 1) << "the empty wish asks nobody";
}

TEST(WishResolution, ARemoteAnswerWithoutPlacesKeepsItsTagsAndMatchesLocally) {
    // Atlantis is not in the catalog, so after filtering this answer has no places left. That
    // sends the search for places back to the local rules, while the known tag snow is kept.
    const WishEngine::RemoteResolver tagsOnly = [](std::string_view, Language,
                                                   const std::vector<std::string>&, std::stop_token) {
        return WishResolveOutput{.tags = {"snow", "unicorns"}, .cities = {"Atlantis"}};
    };
    // The remote tags replace the keyword tags; narrowing still adds its own.
    EXPECT_EQ(
        WishEngine::resolve(
            {.text = "看樱花", .language = Language::zhHans, .catalog = shipped(), .resolver = &tagsOnly}),
        target({"snow", "cherry-blossom"},
               {"kyoto", "tokyo", "q35765", "fukuoka", "q8684", "q11746", "q61"}));
    // A negated wish keeps the remote tags and no places.
    EXPECT_EQ(WishEngine::resolve({.text = "不想去京都",
                                   .language = Language::zhHans,
                                   .catalog = shipped(),
                                   .resolver = &tagsOnly}),
              target({"snow"}, {}));

    // With neither tags nor places in the answer, the keyword tags are not replaced: hiking still
    // gives mountain, and Kyoto is found by name.
    const WishEngine::RemoteResolver nothing = [](std::string_view, Language, const std::vector<std::string>&,
                                                  std::stop_token) { return WishResolveOutput{}; };
    EXPECT_EQ(WishEngine::resolve({.text = "hiking in Kyoto",
                                   .language = Language::en,
                                   .catalog = shipped(),
                                   .resolver = &nothing}),
              target({"mountain"}, {"kyoto"}));
}

TEST(WishResolution, AFailedOrSilentResolverFallsBackToTheLocalAnswer) {
    // The exception must end inside resolve, which treats it as no answer; it does not reach the
    // caller.
    const WishEngine::RemoteResolver failing = [](std::string_view, Language, const std::vector<std::string>&,
                                                  std::stop_token) -> WishResolveOutput {
        throw std::runtime_error("the hub is not configured");
    };
    // The bound lies well below the 60 s time-out but far above what a slow machine needs, so it
    // fails only if the wait really ran on.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(
        WishEngine::resolve({.text = "Kyoto", .catalog = shipped(), .resolver = &failing, .timeout = 60s}),
        target({}, {"kyoto"}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << "a failure does not wait for the time-out";

    // A resolver that answers only after the time-out: its late answer is dropped.
    std::promise<void> released;
    // A shared_future can be copied, so the resolver holds its own handle to the shared state, and
    // the lambda remains copyable.
    std::shared_future<void> release = released.get_future().share();
    std::atomic<bool> answeredLate = false;
    // Ignores its stop token on purpose of the case: it stays blocked until the test releases it,
    // whatever the caller has decided meanwhile.
    const WishEngine::RemoteResolver silent = [release, &answeredLate](std::string_view, Language,
                                                                       const std::vector<std::string>&,
                                                                       std::stop_token) {
        release.wait();
        answeredLate = true;
        return WishResolveOutput{.cities = {"Paris"}};
    };
    // resolve has to return while the resolver is still blocked. The release comes only
    // afterwards, so waiting here for the resolver to end would hang the test.
    EXPECT_EQ(
        WishEngine::resolve({.text = "Kyoto", .catalog = shipped(), .resolver = &silent, .timeout = 20ms}),
        target({}, {"kyoto"}));
    released.set_value();
    // The resolver writes to answeredLate by reference, so the test must stay alive until that has
    // happened. The wait is limited to 500 rounds of at least 1 ms each.
    for (int i = 0; i < 500 && !answeredLate; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(answeredLate);
}

TEST(WishResolution, CancellingTheWaitAnswersAtOnceWithTheLocalResult) {
    // Ends only once a stop is requested through its token, and then answers Paris, which must not
    // displace the local result.
    const WishEngine::RemoteResolver hanging = [](std::string_view, Language, const std::vector<std::string>&,
                                                  std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        return WishResolveOutput{.cities = {"Paris"}};
    };
    std::stop_source cancel;
    // resolve blocks the test's own thread, so the stop has to come from another one. The 20 ms
    // delay lets the wait begin first.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(20ms);
        cancel.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const WishTarget resolved = WishEngine::resolve({.text = "Lisbon",
                                                     .catalog = shipped(),
                                                     .resolver = &hanging,
                                                     .timeout = 60s,
                                                     .cancel = cancel.get_token()});
    // Joined before the checks, because destroying a thread that is still joinable terminates the
    // program.
    canceller.join();
    EXPECT_EQ(resolved, target({}, {"lisbon"}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);

    // Cancelled before it starts: no resolver runs at all.
    std::atomic<int> calls = 0;
    const WishEngine::RemoteResolver counted = [&calls](std::string_view, Language,
                                                        const std::vector<std::string>&, std::stop_token) {
        ++calls;
        return WishResolveOutput{};
    };
    std::stop_source early;
    early.request_stop();
    EXPECT_EQ(
        WishEngine::resolve(
            {.text = "Lisbon", .catalog = shipped(), .resolver = &counted, .cancel = early.get_token()}),
        target({}, {"lisbon"}));
    // Gives a resolver started by mistake time to reach the counter; without the pause, the check
    // could pass too early.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(calls, 0);
}

TEST(WishResolverRace, TheContinuationRunsExactlyOnce) {
    // Which racer wins depends on thread scheduling, so the race is repeated to see different
    // winners.
    for (int round = 0; round < 50; ++round) {
        const auto race = std::make_shared<WishResolverRace<int>>();
        std::atomic<int> answers = 0;
        std::promise<std::optional<int>> first;
        race->start(
            [&](std::optional<int> value) {
                // Only the first call may fulfil the promise, as a second set_value would throw.
                // Further calls still raise the count, which is how a repeated continuation shows
                // up below.
                if (answers++ == 0)
                    first.set_value(value);
            },
            1ms, [](std::stop_token) -> std::optional<int> { return 7; });
        race->finish(3);  // a third racer: the caller's cancellation
        const std::optional<int> value = first.get_future().get();
        // The work gives 7, the cancellation gives 3 and the time-out gives no value; each is a
        // valid winner.
        EXPECT_TRUE(value == 7 || value == 3 || value == std::nullopt);
        // Sleeps past the 1 ms time-out so that the losers can report as well. The 9 that follows
        // arrives when the race is decided and must not run the continuation again.
        std::this_thread::sleep_for(2ms);
        race->finish(9);
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(race->isFinished());
    }
}

TEST(WishContentResolution, RemoteTagsReplaceTheKeywordTags) {
    const WishContent& words = shipped().wishes();
    // A null resolver means that the keywords alone decide.
    EXPECT_EQ(words.resolve("去海边", Language::zhHans, nullptr, 1s), Set{"coast"});
    // A successful answer replaces the keyword tags even if filtering leaves none of it, so coast
    // is lost here. An exception is not an answer, so the failing resolver below gets coast back.
    const WishContent::TagResolver remote = [](std::string_view, Language, const std::vector<std::string>&,
                                               std::stop_token) {
        return std::vector<std::string>{"unicorns"};
    };
    EXPECT_EQ(words.resolve("去海边", Language::zhHans, &remote, 1s), Set{}) << "an answer of no known tag";
    const WishContent::TagResolver failing = [](std::string_view, Language, const std::vector<std::string>&,
                                                std::stop_token) -> std::vector<std::string> {
        throw std::runtime_error("offline");
    };
    EXPECT_EQ(words.resolve("去海边", Language::zhHans, &failing, 1s), Set{"coast"});
    EXPECT_EQ(words.resolve("", Language::zhHans, &remote, 1s), Set{});
}

TEST(WishEngine, UpgradeLegacyGivesPlacesToOldPlacelessWishes) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const Instant written = DayKey::date("2025-03-05", calendar).value();
    // Builds an old record by writing a wish in the normal way and then clearing its resolver
    // version. The letter link is set so that the upgrade can be shown to keep it.
    const auto legacy = [&](std::string text, Set tags) {
        CareState care;
        EXPECT_TRUE(WishEngine::write(text, WishTarget::ofTags(std::move(tags)), written, care, calendar));
        care.wishResolution->resolverVersion.reset();
        care.wishResolution->explanationLetterId = 2;
        return care;
    };

    // The stored target holds only a tag although the text names Kyoto. The upgrade reads the text
    // again, adds the city and leaves the tag alone.
    CareState care = legacy("去京都看看", {"river"});
    ASSERT_TRUE(WishEngine::upgradeLegacy(care, {}, shipped()));
    const WishResolution& upgraded = *care.wishResolution;
    EXPECT_EQ(upgraded.cityIds, std::vector<std::string>{"kyoto"});
    EXPECT_EQ(upgraded.tags, std::vector<std::string>{"river"});
    // A kind of place that was not found is stored as an absent list, not as an empty one.
    EXPECT_FALSE(upgraded.countryCodes);
    EXPECT_EQ(upgraded.resolverVersion, 3);
    EXPECT_EQ(upgraded.parsedAt, written);
    EXPECT_EQ(upgraded.explanationLetterId, 2) << "links stay";
    EXPECT_FALSE(WishEngine::upgradeLegacy(care, {}, shipped())) << "never twice";

    CareState current = legacy("去京都看看", {});
    // A wish already at version 3 is left alone, even though its text names a place and its target
    // has none.
    current.wishResolution->resolverVersion = 3;
    EXPECT_FALSE(WishEngine::upgradeLegacy(current, {}, shipped()));
    CareState negated = legacy("不想去京都", {});
    EXPECT_FALSE(WishEngine::upgradeLegacy(negated, {}, shipped()));
    CareState nowhere = legacy("随便走走", {});
    EXPECT_FALSE(WishEngine::upgradeLegacy(nowhere, {}, shipped()));
    // When the text yields no place, the record stays untouched and is not marked with the new
    // version.
    EXPECT_FALSE(nowhere.wishResolution->resolverVersion);

    // Either trace of a fulfilment blocks the upgrade. First a letter carries the wish's time and
    // text while the wish has no link to it; then the link is set and no letter is passed.
    CareState fulfilled = legacy("去京都看看", {});
    Letter letter;
    letter.id = 5;
    letter.wishFulfillment =
        WishFulfillment{.parsedAt = written, .cityId = "kyoto", .wishText = "去京都看看"};
    EXPECT_FALSE(WishEngine::upgradeLegacy(fulfilled, {letter}, shipped()));
    fulfilled.wishResolution->fulfilledLetterId = 5;
    EXPECT_FALSE(WishEngine::upgradeLegacy(fulfilled, {}, shipped()));
}

}  // namespace
}  // namespace roam
