#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/WeeklyMailSteps.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "RoamCore/Records/Usage/ToolIdentity.hpp"
#include "RoamCore/Records/World/ChineseRegion.hpp"
#include "RoamCore/Records/World/CountryInSentence.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DateFormat.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

constexpr std::array<std::string_view, 2> languages{"zh-Hans", "en"};
constexpr std::string_view toolSeparator = " \u00B7 ";
constexpr std::string_view paragraphSeparator = "\n\n";
constexpr std::array<std::string_view, 7> endPunctuation{"\u3002", "\uFF01", "\uFF1F", ".",
                                                         "!",      "?",      "\u2026"};

// A distance in the week's prose: "1,235 km" in English, "1,235 公里" in Chinese.
std::string weeklyKm(double kilometres, std::string_view language) {
    std::string text = Format::km(kilometres);
    if (language == "zh-Hans" && text.ends_with(" km"))
        text.replace(text.size() - 2, 2, "公里");
    return text;
}

// An item's names as they read inside a sentence: English "Music box" becomes "music box"; a name with
// another capital ("Eiffel Tower keyring") is a proper name and stays.
LocalizedText inSentence(LocalizedText names) {
    if (const auto en = names.find("en"); en != names.end()) {
        std::string& name = en->second;
        const bool plain = !name.empty() && std::isupper(static_cast<unsigned char>(name.front())) &&
                           std::none_of(name.begin() + 1, name.end(),
                                        [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
        if (plain)
            name.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(name.front())));
    }
    return names;
}

// A country's names as they read in "we set foot in …": "the Philippines" in English.
LocalizedText countryInSentence(LocalizedText names) {
    if (const auto en = names.find("en"); en != names.end())
        en->second = englishCountryInSentence(en->second);
    return names;
}

// The km a day's own letter tells: a day without tokens has no daily letter (a postcard at most, which
// states no km), so the road it moved, a quiet day's walk home, is no figure the week adds up. A day
// saved before tokens were kept counts by its fuel.
double toldKm(const DayRecord& record) {
    return record.tokens.value_or(record.fuel) > 0 ? record.distanceKm() : 0;
}

bool hasUsage(const DayRecord& record) {
    return record.tokens.value_or(record.fuel) >= 1 || record.mainWindowOpened;
}

// Day keys of the Sunday plus each offset, in offset order; none when the calendar cannot step.
std::optional<std::vector<std::string>> weekKeys(Instant sunday, int from, int to, const Calendar& calendar) {
    std::vector<std::string> keys;
    for (int offset = from; offset <= to; ++offset) {
        const std::optional<Instant> day = calendar.addingDays(offset, sunday);
        if (!day)
            return std::nullopt;
        keys.push_back(DayKey::string(*day, calendar));
    }
    return keys;
}

bool bothNonEmpty(const LocalizedText& texts) {
    return isComplete(texts, CompletenessRule{.each = TextPresence::nonEmpty});
}

std::int64_t roundedPercent(double value) {
    return static_cast<std::int64_t>(std::llround(value));
}

// The seed of one Sunday's letter: the journey's seed folded over the Sunday's key.
std::uint32_t mailSeed(std::uint32_t seed, std::string_view sundayKey) {
    for (const char byte : sundayKey)
        seed = seed * 31U + static_cast<unsigned char>(byte);
    return seed;
}

struct Highlight {
    std::string kind = "quiet";
    LocalizedText eventTexts;
    std::optional<WeeklyMailSummary::Highlight> highlight;
};

Highlight chooseHighlight(const std::vector<const Letter*>& weekLetters, const std::vector<std::string>& keys,
                          const std::map<std::string, const DayRecord*>& records, const CityCatalog& catalog,
                          const std::string& homeCountry) {
    for (const Letter* letter : weekLetters)
        if (letter->fulfilledReplyId && bothNonEmpty(letter->learnedTexts))
            return {"fulfilled", letter->learnedTexts,
                    WeeklyMailSummary::Highlight{"fulfilled", letter->date, letter->id}};

    for (const Letter* letter : weekLetters) {
        if (letter->rewards.dropRarity != "rare" || !letter->rewards.givesSouvenirs())
            continue;
        const Item* found = letter->rewardItems.empty() ? nullptr : &letter->rewardItems.front();
        if (!found)
            for (const std::string& id : letter->rewards.itemIds)
                if ((found = catalog.items().find(id)) != nullptr)
                    break;
        if (found && bothNonEmpty(found->names))
            return {"rare", inSentence(found->names),
                    WeeklyMailSummary::Highlight{"rare", letter->date, letter->id}};
    }

    // Only the first day that reached a new country counts; a name the catalog lacks ends the rule. The
    // mainland reached from Hong Kong, Macao or Taiwan is no new country, and the table names it "China".
    for (const std::string& key : keys) {
        const auto record = records.find(key);
        if (record == records.end() || record->second->newCountries.empty())
            continue;
        if (record->second->newCountries.front() == "CN" && isChineseRegion(homeCountry))
            break;
        const std::optional<LocalizedText> names = catalog.countryNames(record->second->newCountries.front());
        if (names && bothNonEmpty(*names))
            return {"country", countryInSentence(*names),
                    WeeklyMailSummary::Highlight{"country", key, std::nullopt}};
        break;
    }

    std::optional<std::string> longest;
    double longestDistance = 0;
    for (const std::string& key : keys) {
        const auto record = records.find(key);
        if (record == records.end())
            continue;
        const double distance = toldKm(*record->second);
        if (distance > longestDistance) {
            longest = key;
            longestDistance = distance;
        }
    }
    // A longest day that rounds to "0 km" is no day to name.
    if (longest && longestDistance >= 0.5)
        return {"longest", {}, WeeklyMailSummary::Highlight{"longest", *longest, std::nullopt}};
    return {};
}

// The day as the reader's language writes a short date ("Mar 5", "3月5日"); the key itself when it
// does not parse.
std::string letterDay(const std::string& key, std::string_view language, const Calendar& calendar) {
    const std::optional<Instant> start = DayKey::date(key, calendar);
    if (!start)
        return key;
    return DateFormat::fromSkeleton(language, calendar, "MMMd").format(*start);
}

std::string line(const WeeklyMailContent& content, const std::string& kind, std::string_view language,
                 const std::map<std::string, std::string>& values = {}) {
    const LocalizedText& text = content.lines.at(kind);
    return StorySlots::render(text.at(std::string(language)), values);
}

// The Sunday whose letter is due, its delivery time and its day key, marked as tried; none when no
// letter is due for it.
struct DueSunday {
    Instant sunday;
    Instant deliverAt;
    std::string key;
};

std::optional<DueSunday> dueSunday(JourneyState& journey, const Calendar& calendar,
                                   DeliveryTime deliveryTime) {
    journey.enableWeeklyMail(journey.openDate, calendar);
    const std::optional<Instant> open = DayKey::date(journey.openDate, calendar);
    if (!open)
        return std::nullopt;
    const std::optional<Instant> sunday = calendar.addingDays(1 - calendar.weekday(*open), *open);
    if (!sunday)
        return std::nullopt;
    const std::optional<Instant> deliverAt =
        calendar.atTime(*sunday, static_cast<int>(deliveryTime.hour), static_cast<int>(deliveryTime.minute),
                        0, SkippedTime::nextValid);
    if (!deliverAt)
        return std::nullopt;
    std::string key = DayKey::string(*sunday, calendar);
    if (!journey.weeklyMailEligibleFrom || key < *journey.weeklyMailEligibleFrom)
        return std::nullopt;
    if (journey.lastWeeklyMailSunday.value_or("") >= key)
        return std::nullopt;
    // From here on the Sunday counts as tried, whether or not a letter follows.
    journey.lastWeeklyMailSunday = key;
    if (journey.letterIndex().holdsKindDated(journey, Letter::Kind::weekly, key))
        return std::nullopt;
    return DueSunday{*sunday, *deliverAt, std::move(key)};
}

std::map<std::string, const DayRecord*> dayRecords(const JourneyState& journey,
                                                   const std::vector<std::string>& keys) {
    std::map<std::string, const DayRecord*> records;
    for (const std::string& day : keys)
        if (const auto found = journey.days.find(day); found != journey.days.end())
            records.emplace(day, &found->second);
    return records;
}

// The week's letters the weekly one may tell of, oldest first: delivered by its time, neither weekly
// nor sponsored.
std::vector<const Letter*> weekLetters(const JourneyState& journey, const std::vector<std::string>& keys,
                                       Instant deliverAt) {
    std::vector<const Letter*> letters;
    for (const std::size_t position :
         journey.letterIndex().positionsDated(journey, keys.front(), keys.back())) {
        const Letter& letter = journey.letters[position];
        if (letter.deliverAt <= deliverAt && letter.kind != Letter::Kind::weekly &&
            !letter.hasSponsoredContent())
            letters.push_back(&letter);
    }
    std::stable_sort(letters.begin(), letters.end(), [](const Letter* a, const Letter* b) {
        return a->date != b->date ? a->date < b->date : a->id < b->id;
    });
    return letters;
}

// How long a reader remembers a Sunday's words: a closing or a remark on the trend told within these
// days is not told again while another one is free.
constexpr std::int64_t kWeeklyEchoDays = 60;

// The English texts of the weekly letters written within the echo days before the Sunday `key`.
std::vector<const std::string*> recentWeeklyTexts(const JourneyState& journey, const std::string& key,
                                                  const Calendar& calendar) {
    std::vector<const std::string*> recent;
    const std::optional<std::int64_t> sunday = DayKey::ordinal(key, calendar);
    if (!sunday)
        return recent;
    for (const Letter& letter : journey.letters) {
        if (letter.kind != Letter::Kind::weekly || !letter.texts || letter.date >= key)
            continue;
        const std::optional<std::int64_t> day = DayKey::ordinal(letter.date, calendar);
        const auto en = letter.texts->find("en");
        if (day && *sunday - *day <= kWeeklyEchoDays && en != letter.texts->end())
            recent.push_back(&en->second);
    }
    return recent;
}

// The entry the draw falls on, or else the first after it (in file order, round to the start) that
// none of the recent letters told. When every one was told, the draw stands.
const LocalizedText& freshEntry(const std::vector<LocalizedText>& pool, std::uint64_t draw,
                                const std::vector<const std::string*>& recent) {
    const std::size_t start = draw % pool.size();
    for (std::size_t step = 0; step < pool.size(); ++step) {
        const LocalizedText& entry = pool[(start + step) % pool.size()];
        const auto en = entry.find("en");
        if (en == entry.end() || std::none_of(recent.begin(), recent.end(), [&](const std::string* told) {
                return told->find(en->second) != std::string::npos;
            }))
            return entry;
    }
    return pool[start];
}

// What one language's letter says, paragraph by paragraph.
struct WeekProse {
    const WeeklyMailContent& content;
    const LocalizedText& opening;
    const LocalizedText& closing;
    const LocalizedText* trendRemark = nullptr;  // follows the trend's line, when the content has some
    const std::vector<std::string>& keys;
    const std::map<std::string, const DayRecord*>& records;
    double distance = 0;
    const std::vector<VehicleShare>& shares;
    std::optional<WeeklyTrend> trend;
    const Highlight& highlight;
    const Calendar& calendar;
};

std::string toolsParagraph(const WeekProse& prose, std::string_view language) {
    if (prose.shares.empty())
        return line(prose.content, "noTools", language);
    std::string tools;
    for (const VehicleShare& share : prose.shares) {
        if (!tools.empty())
            tools += toolSeparator;
        tools += Vehicle::toolName(share.client) + " " + std::to_string(share.percent) + "%";
    }
    return line(prose.content, "tools", language, {{"tools", tools}});
}

std::string highlightParagraph(const WeekProse& prose, std::string_view language) {
    const Highlight& chosen = prose.highlight;
    if (chosen.kind == "longest") {
        const std::string& day = chosen.highlight->date;
        return line(prose.content, "longest", language,
                    {{"date", letterDay(day, language, prose.calendar)},
                     {"distance", weeklyKm(prose.records.at(day)->distanceKm(), language)}});
    }
    const auto event = chosen.eventTexts.find(std::string(language));
    std::string rendered =
        line(prose.content, chosen.kind, language,
             {{"event", event == chosen.eventTexts.end() ? std::string() : event->second}});
    if (chosen.kind == "fulfilled" &&
        std::none_of(endPunctuation.begin(), endPunctuation.end(),
                     [&](std::string_view mark) { return rendered.ends_with(mark); }))
        rendered += language == "zh-Hans" ? "\u3002" : ".";
    return rendered;
}

std::string weekText(const WeekProse& prose, std::string_view language) {
    std::vector<std::string> paragraphs;
    paragraphs.push_back(prose.opening.at(std::string(language)));
    paragraphs.push_back(line(prose.content, "summary", language,
                              {{"start", letterDay(prose.keys.front(), language, prose.calendar)},
                               {"end", letterDay(prose.keys.back(), language, prose.calendar)},
                               {"distance", weeklyKm(prose.distance, language)}}));
    paragraphs.push_back(toolsParagraph(prose, language));
    if (prose.trend) {
        std::string trend =
            line(prose.content, prose.trend->kind, language,
                 prose.trend->percent
                     ? std::map<std::string, std::string>{{"percent", std::to_string(*prose.trend->percent)}}
                     : std::map<std::string, std::string>{});
        // Chinese runs its sentences together; English puts a space between them.
        if (prose.trendRemark)
            trend += (language == "zh-Hans" ? "" : " ") + prose.trendRemark->at(std::string(language));
        paragraphs.push_back(std::move(trend));
    }
    paragraphs.push_back(highlightParagraph(prose, language));
    paragraphs.push_back(prose.closing.at(std::string(language)));

    std::string text;
    for (const std::string& paragraph : paragraphs) {
        if (!text.empty())
            text += paragraphSeparator;
        text += paragraph;
    }
    return text;
}

}  // namespace

WeekTotals weekTotals(const std::map<std::string, const DayRecord*>& records) {
    WeekTotals totals;
    for (const auto& [day, record] : records) {
        totals.fuel = saturatingAdd(totals.fuel, record->fuel);
        totals.tokens = saturatingAdd(totals.tokens, record->tokens.value_or(0));
        totals.distance += toldKm(*record);
        for (const auto& [client, tokens] : record->byClient)
            if (tokens > 0)
                totals.byTool[client] = saturatingAdd(totals.byTool[client], tokens);
    }
    return totals;
}

std::vector<VehicleShare> toolShares(const std::map<std::string, std::int64_t>& tokensByTool) {
    std::int64_t total = 0;
    for (const auto& [client, tokens] : tokensByTool)
        total = saturatingAdd(total, tokens);
    std::vector<std::pair<std::string, std::int64_t>> ranked(tokensByTool.begin(), tokensByTool.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });  // ids stay ascending
    // A tool whose share rounds to 0% is left out: "Claude 0%" reads as a ride that never happened.
    std::vector<VehicleShare> shares;
    for (const auto& [client, tokens] : ranked) {
        const std::int64_t percent = roundedPercent(
            static_cast<double>(tokens) / static_cast<double>(std::max<std::int64_t>(total, 1)) * 100);
        if (percent > 0)
            shares.push_back(VehicleShare{client, percent});
    }
    return shares;
}

std::optional<WeeklyTrend> weeklyTrend(double previous, double week, const WeeklyMailContent& content) {
    const double p = previous;
    const double d = week;
    // A week far beyond or far short of the one before, or at a standstill after it, is told in
    // words: "100% less" of a week that moved is not true, and "700% further" is no figure a
    // reader believes. A file without those lines words them as percentages, as it always did.
    std::int64_t percent = p == 0 ? 0 : roundedPercent(std::abs(d / p - 1) * 100);
    const char* words = p == 0 || d == p ? nullptr
                        : d == 0         ? "trendToZero"
                        : d > p          ? (percent >= 300 ? "trendFarMore" : nullptr)
                                         : (percent >= 90 ? "trendFarLess" : nullptr);
    if (d == p)
        return WeeklyTrend{"trendSame", std::nullopt};
    if (p == 0)
        return WeeklyTrend{"trendFromZero", std::nullopt};
    if (words && content.line(words))
        return WeeklyTrend{words, std::nullopt};
    // "0% further" says nothing, and a week ten times as long as a week of a few steps is no
    // comparison a reader can use; a week that moved at all is never 100% less.
    if (percent < 1 || percent >= 1000)
        return std::nullopt;
    if (d > 0 && d < p)
        percent = std::min<std::int64_t>(percent, 99);
    return WeeklyTrend{p < d ? "trendUp" : "trendDown", percent};
}

void writeWeeklyMail(JourneyState& journey, const CityCatalog& catalog, const Calendar& calendar,
                     DeliveryTime deliveryTime) {
    const std::optional<DueSunday> due = dueSunday(journey, calendar, deliveryTime);
    if (!due)
        return;
    // The Sunday is still going on when its letter is written, so the week is the seven days before it;
    // the next letter starts on this Sunday, so no day is told twice or never.
    const std::optional<std::vector<std::string>> keys = weekKeys(due->sunday, -7, -1, calendar);
    const std::optional<std::vector<std::string>> previousKeys = weekKeys(due->sunday, -14, -8, calendar);
    if (!keys || !previousKeys)
        return;
    const std::map<std::string, const DayRecord*> records = dayRecords(journey, *keys);
    if (std::none_of(records.begin(), records.end(),
                     [](const auto& entry) { return hasUsage(*entry.second); }))
        return;
    const WeekTotals week = weekTotals(records);
    // The week before is compared only when all its seven days are there.
    const bool wholeWeekBefore =
        std::all_of(previousKeys->begin(), previousKeys->end(),
                    [&](const std::string& day) { return journey.days.contains(day); });
    const std::optional<WeekTotals> previous =
        wholeWeekBefore ? std::optional(weekTotals(dayRecords(journey, *previousKeys))) : std::nullopt;

    const Highlight chosen = chooseHighlight(weekLetters(journey, *keys, due->deliverAt), *keys, records,
                                             catalog, catalog.city(journey.homeCityId).countryCode);
    const WeeklyMailContent& content = catalog.weeklyMail();
    const std::uint64_t state = static_cast<std::uint64_t>(mailSeed(journey.seed, due->key)) << 32;
    const std::vector<VehicleShare> shares = toolShares(week.byTool);

    Letter letter;
    letter.id = journey.nextLetterID();
    letter.kind = Letter::Kind::weekly;
    letter.date = due->key;
    letter.pet = journey.pet;
    letter.cityId = journey.currentCityId;
    letter.fuel = week.fuel;
    letter.tokens = week.tokens;
    letter.vehicles = shares;
    letter.deliverAt = due->deliverAt;
    letter.read = false;
    letter.enrichmentDone = true;
    letter.storyVersion = content.version;
    letter.weeklySummary = WeeklyMailSummary{keys->front(),
                                             keys->back(),
                                             week.fuel,
                                             week.byTool,
                                             previous ? std::optional(previous->fuel) : std::nullopt,
                                             chosen.highlight};

    const std::vector<const std::string*> recent = recentWeeklyTexts(journey, due->key, calendar);
    const std::optional<WeeklyTrend> trend =
        previous ? weeklyTrend(previous->distance, week.distance, content) : std::nullopt;
    const LocalizedText* trendRemark = nullptr;
    if (trend)
        if (const auto remarks = content.trendRemarks.find(trend->kind);
            remarks != content.trendRemarks.end() && !remarks->second.empty())
            trendRemark = &freshEntry(remarks->second, SplitMix64::output(state, 3), recent);
    const WeekProse prose{
        .content = content,
        .opening = content.openings[SplitMix64::output(state, 1) % content.openings.size()],
        .closing = freshEntry(content.closings, SplitMix64::output(state, 2), recent),
        .trendRemark = trendRemark,
        .keys = *keys,
        .records = records,
        .distance = week.distance,
        .shares = shares,
        .trend = trend,
        .highlight = chosen,
        .calendar = calendar,
    };
    LocalizedText texts;
    for (const std::string_view language : languages)
        texts[std::string(language)] = weekText(prose, language);
    letter.texts = std::move(texts);
    journey.letters.push_back(std::move(letter));
}

}  // namespace roam::CareEngine
