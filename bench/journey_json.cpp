// How long the letter list of a three-year journey (1,100 letters with the fields real letters fill)
// takes to write and to read in the journey file's JSON form. Reading includes the text parse and every
// key and type check; writing streams the text as the save does. Both are set against the bare nlohmann parse and
// dump of the same document, printed as the counters "vs_parse" and "vs_dump" and once more at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "bench/BenchSupport.hpp"

namespace {

// Builds a fixed list of letters by arithmetic on their index, with nothing random, so that runs
// work on the same data. letters() and encoded() each make their value at first use and keep it
// for the rest of the process; the benchmarks and measure share both. Writing goes straight from
// the list to text, reading from that text through a parsed document back to letters. Each
// benchmark also checks its own direction, then takes its ratio from measure, which main calls
// once more for the closing line.
constexpr int letterCount = 1100;
constexpr double secondsPerDay = 86400;
constexpr double journeyStart = 725846400.5;  // 2024-01-01 in the save file's epoch

using roam::Letter;
using Texts = Letter::Texts;

const char* const cities[] = {"lisbon", "porto", "madrid", "kyoto", "nara",
                              "osaka",  "hanoi", "lima",   "quito"};

// Gives a well-formed key rather than a true calendar: the month is at most 364 / 31 + 1 = 12 and
// the day at most 28, so the date exists in any year. Day 400 gives year 2025 and day of year 35,
// hence "2025-02-08". Keys repeat and step back (days 0 and 28 both give "2024-01-01"), so they
// can't serve to order or identify letters. The day must not be negative.
std::string dayKey(int day) {
    const int year = 2024 + day / 365;
    const int dayOfYear = day % 365;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, dayOfYear / 31 + 1, dayOfYear % 28 + 1);
    return text;
}

// A bilingual paragraph of about the length letters carry.
Texts paragraph(int seed, int sentences) {
    std::string zh;
    std::string en;
    for (int i = 0; i < sentences; ++i) {
        // The running number makes the sentences differ within a paragraph and from letter to
        // letter. A shorter paragraph with the same seed is a prefix of a longer one, so a
        // letter's lead is the first sentence of its text.
        zh += "今天走过一座桥，河面上有风，远处的山在雾里，我数了" + std::to_string(seed + i) + "只鸟。";
        en += "Today I crossed a bridge; wind ran over the river, the hills sat in fog, and I counted " +
              std::to_string(seed + i) + " birds. ";
    }
    return {{"zh-Hans", zh}, {"en", en}};
}

roam::Sponsor sponsor() {
    return {"lantern-tea", {{"zh-Hans", "灯笼茶"}, {"en", "Lantern Tea"}}};
}

roam::EncounterPhoto encounterPhoto(int i) {
    roam::EncounterPhoto photo;
    photo.cityId = cities[i % 9];
    photo.partner = {"shiba", "teen"};
    photo.localDate = dayKey(i);
    photo.own = {"tabby", "juvenile"};
    photo.spotIndex = i % 4;
    roam::EncounterSceneSnapshot scene;
    scene.id = "old-gate";
    scene.names = {{"zh-Hans", "老城门"}, {"en", "Old gate"}};
    scene.lines = {{{"zh-Hans", "城门下很凉快。"}, {"en", "It is cool under the gate."}}};
    // The bulk of a photo: 68 rows of 120 characters, 8,160 in all.
    scene.rows.assign(68, std::string(120, 's'));
    photo.scene = scene;
    return photo;
}

Letter makeLetter(int i) {
    Letter letter;
    letter.id = i;
    letter.date = dayKey(i);
    letter.pet = roam::PetID{"tabby"};
    letter.cityId = cities[i % 9];
    // The order of the tests decides where the cycles overlap: letter 34 fits both 34 % 7 == 6 and
    // 34 % 5 == 4 and becomes a weekly letter, not a postcard.
    letter.kind = i == 0       ? Letter::Kind::logbook
                  : i % 7 == 6 ? Letter::Kind::weekly
                  : i % 5 == 4 ? Letter::Kind::postcard
                               : Letter::Kind::daily;
    // Every sixth letter arrives, in the city after its own in the list; the others are in
    // transit. The branch on arrivals below relies on this.
    letter.arrivals = i % 6 == 0 ? std::vector<std::string>{cities[(i + 1) % 9]} : std::vector<std::string>{};
    letter.tripNumber = 1 + i / 40;
    letter.newCountries = i % 30 == 0 ? std::vector<std::string>{"JP"} : std::vector<std::string>{};
    // Spreads the values over 20,000 to 419,999: letter 100 gives 791,900 % 400,000 = 391,900, so
    // 411,900. The product stays below 9 million for the last letter, well within an int.
    letter.fuel = 20'000 + (i * 7'919) % 400'000;
    letter.tokens = letter.fuel * 37;
    // Runs from -60 to 59, so negative numbers are written and read too.
    letter.compareToMedianPercent = (i * 13) % 120 - 60;
    letter.vehicles = {{"claude-code", 70}, {"codex", 30}};
    letter.isDeepVisit = i % 11 == 0;
    // Delivery is eight hours into the letter's day. Unlike the date keys, these times rise by
    // exactly one day per letter, and the half second in journeyStart gives each a fraction.
    letter.deliverAt = roam::Instant{journeyStart + i * secondsPerDay + 28'800};
    // The last five letters, 1095 to 1099, stay unread.
    letter.read = i < letterCount - 5;
    letter.enrichmentDone = true;
    letter.storyId = "story-" + std::to_string(i % 120);
    letter.storyVersion = 2;
    letter.texts = paragraph(i, 4);
    letter.leadTexts = paragraph(i, 1);
    letter.learnedTexts = {{"zh-Hans", "苔藓喜欢雨。"}, {"en", "Moss likes rain."}};
    letter.replyOptions = {
        {"ask-" + std::to_string(i), "talkative", {{"zh-Hans", "还有呢？"}, {"en", "And then?"}}},
        {"look-" + std::to_string(i),
         "observant",
         {{"zh-Hans", "看到了什么？"}, {"en", "What did you see?"}}}};
    // Even letters choose their first reply option, so the id must be spelled as it is there; odd
    // ones leave the choice empty.
    letter.selectedReplyId =
        i % 2 == 0 ? std::optional<std::string>("ask-" + std::to_string(i)) : std::nullopt;
    letter.rewards.itemIds = {"souvenir-" + std::to_string(i % 60)};
    letter.weatherCode = i % 90;
    letter.temperatureC = i % 35 - 5;
    // Looks up single languages, so paragraph has to fill both "en" and "zh-Hans".
    letter.place = {{"en", {"Kyoto", paragraph(i, 2).at("en"), "https://en.example.org/Kyoto"}},
                    {"zh-Hans", {"京都", paragraph(i, 2).at("zh-Hans"), std::nullopt}}};
    letter.photoFile = "letter-" + std::to_string(i) + ".png";

    if (letter.arrivals.empty()) {
        letter.transitTargetId = cities[(i + 1) % 9];
        letter.terrain = i % 3 == 0 ? roam::TransitTerrain::sea : roam::TransitTerrain::land;
        letter.isOutboundTransit = true;
        letter.transitNotes = roam::TransitLetterNotes{{{"zh-Hans", "京都"}, {"en", "Kyoto"}},
                                                       std::nullopt,
                                                       paragraph(i, 1),
                                                       paragraph(i + 1, 1),
                                                       paragraph(i + 2, 1)};
    } else {
        // A sponsor needs i % 25 == 0 on an arrival letter, where i % 6 == 0 holds already, so
        // only every 150th letter has one: 0, 150 and so on up to 1050.
        letter.arrivalStories = {{letter.arrivals.front(), "arrival-" + std::to_string(i % 40), 1, i % 4 == 0,
                                  paragraph(i, 3), i % 25 == 0 ? std::optional(sponsor()) : std::nullopt}};
        letter.facts = {{"fact-" + std::to_string(i % 50),
                         {{"zh-Hans", "寺庙"}, {"en", "Temples"}},
                         {"https://example.org/fact"},
                         paragraph(i, 1)}};
    }
    if (i % 9 == 0) {
        roam::Item item;
        // The same id as in rewards.itemIds, so the item describes the reward the letter names.
        item.id = "souvenir-" + std::to_string(i % 60);
        item.kind = "souvenir";
        item.cityId = letter.cityId;
        item.rarity = "common";
        item.icon = "fan";
        item.names = {{"zh-Hans", "扇子"}, {"en", "Folding fan"}};
        item.descriptions = paragraph(i, 1);
        letter.rewardItems = {item};
    }
    if (i % 4 == 0)
        letter.usageEventNotes =
            std::vector<roam::UsageEventNote>{{"tea.1", 3, {{"zh-Hans", "喝茶。"}, {"en", "Tea."}}}};
    // Weekly letters start at index 6, so the earliest day asked for here is dayKey(0). The two
    // vehicle amounts add up to the 900,000 before them.
    if (letter.kind == Letter::Kind::weekly)
        letter.weeklySummary = roam::WeeklyMailSummary{
            dayKey(i - 6), dayKey(i - 1),
            900'000,       {{"claude-code", 600'000}, {"codex", 300'000}},
            800'000,       roam::WeeklyMailSummary::Highlight{"longest", dayKey(i - 3), std::nullopt}};
    // Letters 25, 75 and so on up to 1075, 22 in all, carry the large photo.
    if (i % 50 == 25)
        letter.encounter = encounterPhoto(i);
    if (i % 13 == 0)
        letter.routeStamp = roam::LetterRouteStamp{roam::LetterRouteStamp::Kind::halfway, paragraph(i, 1)};
    if (i == 0)
        letter.logbook = roam::Logbook{9, 20, {"claude-code", "codex"}};
    return letter;
}

const std::vector<Letter>& letters() {
    static const std::vector<Letter> list = [] {
        std::vector<Letter> made;
        made.reserve(letterCount);
        for (int i = 0; i < letterCount; ++i)
            made.push_back(makeLetter(i));
        return made;
    }();
    return list;
}

// The letters as the save writes them: streamed into the text, without building a document.
std::string encodeLetters(const std::vector<Letter>& list) {
    // The wrapper is written by hand, so its key and lack of spaces must match what
    // encodeThroughDocument yields; BM_EncodeLetters compares the two texts.
    return "{\"letters\":" + roam::encodeJsonText(list) + "}";
}

// The same text through a document, the way a pretty-printed or key-sorted dump still goes.
std::string encodeThroughDocument(const std::vector<Letter>& list) {
    roam::Json document;
    roam::JsonObjectWriter(document).put("letters", list);
    return roam::dumpJson(document);
}

std::vector<Letter> decodeLetters(const std::string& text) {
    const roam::Json document = roam::parseJson(text);
    const roam::JsonObjectReader r(document, roam::JsonPath{});
    return r.required<std::vector<Letter>>("letters");
}

const std::string& encoded() {
    static const std::string text = encodeLetters(letters());
    return text;
}

// Times are in seconds; main multiplies them by 1e3 to print milliseconds.
struct Times {
    double encode = bench::notMeasured;
    double decode = bench::notMeasured;
    double bareDump = bench::notMeasured;
    double bareParse = bench::notMeasured;
};

// Best of interleaved rounds, so that load from other processes falls on every side alike.
Times measure(int rounds) {
    const std::string& text = encoded();
    // Parsed once ahead of the rounds, so that the bare dump is timed without a parse. The ordered
    // type keeps the keys in the order of the text.
    const nlohmann::ordered_json bare = nlohmann::ordered_json::parse(text);
    Times times;
    for (int i = 0; i < rounds; ++i) {
        bench::keepFastest(times.encode, [] { benchmark::DoNotOptimize(encodeLetters(letters())); });
        bench::keepFastest(times.bareDump, [&] { benchmark::DoNotOptimize(bare.dump()); });
        bench::keepFastest(times.decode, [&] { benchmark::DoNotOptimize(decodeLetters(text)); });
        bench::keepFastest(times.bareParse,
                           [&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text)); });
    }
    return times;
}

void BM_EncodeLetters(benchmark::State& state) {
    // Runs before the timed loop and also builds the shared letters there. On a mismatch the
    // benchmark is marked as failed and the loop makes no iterations.
    if (encodeLetters(letters()) != encodeThroughDocument(letters()))
        state.SkipWithError("the streamed text differs from the document's");
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeLetters(letters()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded().size()));
    state.SetItemsProcessed(state.iterations() * letterCount);
    // The ratio comes from these three rounds of its own, not from the loop's timing above.
    const Times times = measure(3);
    state.counters["vs_dump"] = times.encode / times.bareDump;
}
BENCHMARK(BM_EncodeLetters)->Unit(benchmark::kMillisecond);

void BM_DecodeLetters(benchmark::State& state) {
    std::size_t count = 0;
    for (auto _ : state) {
        // The list is destroyed at the end of each iteration, so freeing the letters counts
        // towards the time.
        const std::vector<Letter> decoded = decodeLetters(encoded());
        count = decoded.size();
        benchmark::DoNotOptimize(decoded.data());
    }
    // The cheap count comes first; then one more decode, outside the timed loop, is compared with
    // the original letters by value.
    if (count != letterCount || decodeLetters(encoded()) != letters())
        state.SkipWithError("the letters did not survive the round trip");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * encoded().size()));
    state.SetItemsProcessed(state.iterations() * letterCount);
    const Times times = measure(3);
    state.counters["vs_parse"] = times.decode / times.bareParse;
}
BENCHMARK(BM_DecodeLetters)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv; whatever is left counts as unrecognized and ends
    // the program before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Measures afresh with five rounds, so the closing line is complete even when a filter left
    // out one or both benchmarks.
    const Times times = measure(5);
    std::printf(
        "journey letters: %d letters, %.1f MB; encode %.1f ms (bare dump %.1f ms, ratio %.2f), decode %.1f "
        "ms "
        "(bare parse %.1f ms, ratio %.2f)\n",
        letterCount, static_cast<double>(encoded().size()) / 1e6, times.encode * 1e3, times.bareDump * 1e3,
        times.encode / times.bareDump, times.decode * 1e3, times.bareParse * 1e3,
        times.decode / times.bareParse);
    return 0;
}
