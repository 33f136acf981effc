/*
 * Decodes the travel-writing lines, checks them pool by pool, and later draws a line that suits a
 * city, a date and a route. Loading goes through firstBrokenRule, which stops at the first fault
 * and turns it into the text of the error. Both basicDetail and departureHint build a context and
 * leave the choice to pick, which filters, ranks and then uses the random source once. Since the
 * source is passed in or seeded from the arguments, equal input gives equal lines. The rules
 * checked at load are what pick relies on to find an entry.
 */
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"

#include <algorithm>

#include "RoamCore/Records/World/CountryInSentence.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// Part of the seed of the departure hints: another value would change which hint a given seed and
// trip draw.
constexpr SplitMix64::Salt departureHintSalt{0xCD327419A5BF086EULL};

// One list of entries with the rules it is held to. The entries pointer does not own the list, so
// a Pool must not outlive the content it was built from.
struct Pool {
    std::string name;
    const std::vector<TravelWritingContent::Entry>* entries;
    std::size_t minimum;
    std::set<std::string> slots;
};

// Line breaks are fine in travel writing; markup, format specifiers and stray braces are not.
bool isCleanText(const std::string& value, const std::set<std::string>& slots) {
    if (text::trimmed(value).empty())
        return false;
    const StorySlots::Inspection inspection = StorySlots::inspect(value);
    // A slot outside the allowed set fails the text; with an empty set no slot is allowed. Slots
    // are permitted here, not required.
    if (!std::all_of(inspection.names.begin(), inspection.names.end(),
                     [&](const std::string& name) { return slots.contains(name); }))
        return false;
    // With the proper slots removed, a brace that is left over is a stray one. "{city} at 5%"
    // becomes " at 5%" and fails on the percent sign.
    const std::string bare = StorySlots::pattern().replacingAll(value, "");
    return bare.find_first_of("{}<%") == std::string::npos;
}

// Exactly these two languages: a third one fails the size test even when both texts are fine.
bool isBilingual(const LocalizedText& texts, const std::set<std::string>& slots) {
    if (texts.size() != 2 || !texts.contains("zh-Hans") || !texts.contains("en"))
        return false;
    return isCleanText(texts.at("zh-Hans"), slots) && isCleanText(texts.at("en"), slots);
}

// A station fills the stamp line ("Stamped at …"), so it names a place: a short phrase on one line,
// with no sentence end in it.
constexpr std::size_t longestStationEn = 64;
constexpr std::size_t longestStationZh = 20;

// Length is counted in code points, not bytes, since a Chinese character usually takes three bytes
// in UTF-8.
bool isPlacePhrase(const std::string& value, std::size_t longest) {
    if (text::hasLineBreak(value) || text::codePointCount(value) > longest)
        return false;
    const std::u32string points = text::codePoints(value);
    // A mark anywhere in the phrase rejects it, not only one at the end, so an abbreviation such
    // as "St. Ives" fails as well.
    return points.find_first_of(U".!?;\u2026\u3002\uFF01\uFF1F\uFF1B") == std::u32string::npos;
}

// Expects texts that passed isBilingual, because at throws on a missing language.
bool isStation(const LocalizedText& texts) {
    return isPlacePhrase(texts.at("zh-Hans"), longestStationZh) &&
           isPlacePhrase(texts.at("en"), longestStationEn);
}

bool hasAllowedConditions(const TravelWritingContent::Entry& entry) {
    return !entry.conditions || TravelWritingContext::allows(*entry.conditions);
}

// The names do more than label errors: firstBrokenRule picks its rules by the exact name
// "departureHints", the ending ".stations" and the start "transit". Renaming a pool here changes
// what is checked.
std::vector<Pool> pools(const TravelWritingContent& content) {
    std::vector<Pool> list{
        {"transit.scenery", &content.transit.scenery, 3, {}},
        {"transit.incidents", &content.transit.incidents, 3, {}},
        {"transit.stations", &content.transit.stations, 3, {}},
        {"basic.details", &content.basic.details, 2, {"city", "country"}},
        {"departureHints", &content.departureHints, 5, {}},
    };
    const auto addTransit = [&](std::string_view key,
                                const std::optional<TravelWritingContent::Transit>& transit) {
        // An absent sea or air section adds no pools, so it is not held to a minimum. A section
        // that is present must fill all three.
        if (!transit)
            return;
        list.push_back({std::string(key) + ".scenery", &transit->scenery, 3, {}});
        list.push_back({std::string(key) + ".incidents", &transit->incidents, 3, {}});
        list.push_back({std::string(key) + ".stations", &transit->stations, 3, {}});
    };
    addTransit("transitSea", content.transitSea);
    addTransit("transitAir", content.transitAir);
    return list;
}

// A line of what lies under the way is told only over a route whose land mask gives it; a route the mask
// does not know gives nothing.
bool belowFits(const TravelWritingContent::Entry& entry, const TravelWritingContext& context) {
    return !entry.below || RouteBelow::gives(*entry.below, context.below);
}

// A pool always has an unconditional entry once loaded; content built in code without one gets an
// empty text rather than a crash.

}  // namespace

TravelWritingContent::Entry TravelWritingContent::Entry::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Entry entry;
    entry.id = r.required<std::string>("id");
    entry.texts = r.required<LocalizedText>("texts");
    entry.conditions = r.optional<std::map<std::string, std::string>>("conditions");
    entry.itemId = r.optional<std::string>("itemId");
    entry.echo = r.optional<LocalizedText>("echo");
    entry.light = Sky::readNeed(r, "light");
    // A missing key means the line does not need a railway.
    entry.railway = r.optional<bool>("railway").value_or(false);
    entry.moment = r.optional<TravelMoment>("moment");
    entry.below = RouteBelow::readNeed(r, "below");
    return entry;
}

TravelWritingContent::Transit TravelWritingContent::Transit::fromJson(const Json& json,
                                                                      const JsonPath& path) {
    JsonObjectReader r(json, path);
    Transit transit;
    transit.scenery = r.required<std::vector<Entry>>("scenery");
    transit.incidents = r.required<std::vector<Entry>>("incidents");
    transit.stations = r.required<std::vector<Entry>>("stations");
    return transit;
}

TravelWritingContent::Basic TravelWritingContent::Basic::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Basic basic;
    basic.details = r.required<std::vector<Entry>>("details");
    return basic;
}

TravelWritingContent TravelWritingContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    TravelWritingContent content;
    content.version = r.required<std::int64_t>("version");
    content.transit = r.required<Transit>("transit");
    content.transitSea = r.optional<Transit>("transitSea");
    content.transitAir = r.optional<Transit>("transitAir");
    content.basic = r.required<Basic>("basic");
    content.departureHints = r.required<std::vector<Entry>>("departureHints");
    return content;
}

// Returns the first fault in pool order, or nothing when the content is sound. Later faults show
// up only once the first is mended.
std::optional<std::string> TravelWritingContent::firstBrokenRule(const std::set<std::string>& bagIDs) const {
    if (version != 1)
        return "Unsupported travel writing version";
    // Shared by all pools, so an id must be unique in the whole file, not just within its list.
    std::set<std::string> seen;
    for (const Pool& pool : pools(*this)) {
        const std::vector<Entry>& entries = *pool.entries;
        // Told under any sky, so that a pool always has a line to give.
        const bool hasUnconditional = std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
            return e.conditionCount() == 0 && !e.light && !e.railway && !e.moment && !e.below;
        });
        // Size alone is not enough: three scenery lines that each need a light are rejected, since
        // none could be told under another sky.
        if (entries.size() < pool.minimum || !hasUnconditional)
            return pool.name + " needs at least " + std::to_string(pool.minimum) +
                   " entries, including an unconditional entry";
        const bool isHints = pool.name == "departureHints";
        const bool isStations = pool.name.ends_with(".stations");
        for (const Entry& entry : entries) {
            // The blank test runs first, so a blank id is never added to the set.
            if (text::trimmed(entry.id).empty() || !seen.insert(entry.id).second)
                return "Missing or duplicate ID in " + pool.name + ": " + entry.id;
            if (!hasAllowedConditions(entry))
                return "Invalid conditions on " + entry.id;
            // Must stay ahead of the station check, which reads both languages without looking for
            // them.
            if (!isBilingual(entry.texts, pool.slots))
                return "Invalid bilingual texts on " + entry.id;
            if (isStations && !isStation(entry.texts))
                return "Station " + entry.id + " must be a short place phrase without a sentence end";
            if (isHints) {
                // The tests for presence come before the values are read. The echo gets an empty
                // slot set because it must be literal text.
                if (!entry.itemId || !bagIDs.contains(*entry.itemId) || !entry.echo ||
                    !isBilingual(*entry.echo, {}))
                    return "Hint " + entry.id + " needs a bag item ID and a bilingual literal echo";
            } else if (entry.itemId || entry.echo) {
                return "Only departure hints can specify itemId or echo: " + entry.id;
            }
            // Details and hints are told of a city, not of a road under a sky.
            if (entry.light && !pool.name.starts_with("transit"))
                return "Only road lines can need a light: " + entry.id;
            // The prefix "transit" also covers the transitSea and transitAir pools, so lines of
            // all three sections may carry these needs.
            if (entry.railway && !pool.name.starts_with("transit"))
                return "Only road lines can need a railway: " + entry.id;
            if (entry.moment && !pool.name.starts_with("transit"))
                return "Only road lines can tell a moment of the trip: " + entry.id;
            if (entry.below && !pool.name.starts_with("transit"))
                return "Only road lines can tell what lies below: " + entry.id;
        }
    }
    return std::nullopt;
}

std::optional<TravelWritingContent> TravelWritingContent::load(const std::filesystem::path& directory,
                                                               const std::set<std::string>& bagIDs) {
    std::optional<TravelWritingContent> content =
        TransitMailContent::read<TravelWritingContent>(file, directory);
    if (!content)
        return std::nullopt;
    // A returned message means a broken rule; it is moved into the error as its text.
    if (std::optional<std::string> broken = content->firstBrokenRule(bagIDs))
        throw ContentValidationError(std::string(file), "travelWriting", std::move(*broken));
    return content;
}

// Narrows the entries in steps: those that fit the context, then the least recently used, then
// those with the most conditions, and draws one of the rest. Returns null when nothing fits,
// without using the random source. The pointer leads into the given entries, so they must outlive
// it.
const TravelWritingContent::Entry* TravelWritingContent::pick(
    const std::vector<Entry>& entries, const TravelWritingContext& context, SplitMix64& random,
    const std::vector<const LocalizedText*>& avoid) {
    std::vector<const Entry*> matching;
    // Each need an entry states must be met, and a need left out does not restrict it, so an entry
    // without needs stays in under any context.
    for (const Entry& entry : entries)
        if ((!entry.conditions || context.matches(*entry.conditions)) &&
            (!entry.light || context.gives(*entry.light)) && (!entry.railway || context.railway) &&
            context.moments.fits(entry.moment) && belowFits(entry, context))
            matching.push_back(&entry);
    // The last use of each matching entry, as a position in `avoid`; once every entry was used, the
    // ones whose last use is oldest are the fresh ones, so a small pool goes round in turn.
    std::vector<std::ptrdiff_t> lastUse(matching.size(), -1);
    // Searches from the end of avoid, so the first hit is the latest use. With avoid holding A, B,
    // A, entry A gets 2, B gets 1 and an unused C keeps -1. Entries are compared by their texts,
    // not their ids.
    for (std::size_t i = 0; i < matching.size(); ++i)
        for (std::size_t at = avoid.size(); at-- > 0;)
            if (*avoid[at] == matching[i]->texts) {
                lastUse[i] = static_cast<std::ptrdiff_t>(at);
                break;
            }
    // The lowest position wins: -1 if an entry is unused, so C above is taken alone; with only A
    // and B it is 1, so B is next. The empty case is split off because min_element would return
    // the end iterator, which must not be dereferenced.
    const std::ptrdiff_t oldest = matching.empty() ? -1 : *std::min_element(lastUse.begin(), lastUse.end());
    std::vector<const Entry*> pool;
    for (std::size_t i = 0; i < matching.size(); ++i)
        if (lastUse[i] == oldest)
            pool.push_back(matching[i]);
    if (pool.empty())
        return nullptr;

    // Runs after the freshness step, so an unused general entry beats a used specific one. Among
    // equally fresh entries with 0, 2 and 2 conditions, the two with 2 remain.
    std::size_t most = 0;
    for (const Entry* entry : pool)
        most = std::max(most, entry->conditionCount());
    std::erase_if(pool, [most](const Entry* entry) { return entry->conditionCount() != most; });
    // std::string compares bytes, and UTF-8 byte order is code-point order.
    std::sort(pool.begin(), pool.end(), [](const Entry* a, const Entry* b) { return a->id < b->id; });
    // Sorting by id makes the draw independent of file order: with 3 entries left, a random value
    // of 10 gives index 1 however the file lists them. The pool cannot be empty here, as the
    // entries with the highest count were kept.
    return pool[random.next() % pool.size()];
}

LocalizedText TravelWritingContent::basicDetail(const City& city, std::string_view date,
                                                const std::optional<LocalizedText>& countryNames,
                                                SplitMix64& random, std::string_view homeCountry) const {
    std::vector<Entry> details;
    // A detail that names {country} in either language stays only if no home country is given, or
    // if the city is abroad and of tier 4. With home "FR", a city in "FR" loses those details, and
    // so does a tier 2 city elsewhere. Details without {country} always stay.
    for (const Entry& detail : basic.details)
        if (homeCountry.empty() || (city.countryCode != homeCountry && city.tier == 4) ||
            std::none_of(detail.texts.begin(), detail.texts.end(),
                         [](const auto& text) { return text.second.find("{country}") != std::string::npos; }))
            details.push_back(detail);
    // The pointer leads into the local copies in details, so it must not leave this method; the
    // rendered text is a new value.
    const Entry* entry = pick(details, TravelWritingContext(city, date), random);
    if (!entry)
        return {};
    // Looks for the wanted language, then for English, and gives nothing if neither is there,
    // which leaves the last resort to the caller.
    const auto nameIn = [](const LocalizedText& names,
                           const std::string& language) -> std::optional<std::string> {
        for (const std::string& code : {language, std::string("en")}) {
            const auto found = names.find(code);
            if (found != names.end())
                return found->second;
        }
        return std::nullopt;
    };
    LocalizedText rendered;
    for (const std::string language : {"zh-Hans", "en"}) {
        const auto text = entry->texts.find(language);
        if (text == entry->texts.end())
            continue;
        // The last resort is the city's id, and for the country below its code, so both slots get
        // a value even without names.
        const std::string cityName = nameIn(city.names, language).value_or(city.id);
        std::string country =
            (countryNames ? nameIn(*countryNames, language) : std::nullopt).value_or(city.countryCode);
        // Runs after the fallback, so a bare country code passes through it too. The Chinese text
        // takes the country name as it is.
        if (language == "en")
            country = englishCountryInSentence(country);
        rendered[language] = StorySlots::render(text->second, {{"city", cityName}, {"country", country}});
    }
    return rendered;
}

// Builds its own random source from the seed and the trip, so asking again for the same city,
// date, seed and trip gives the same hint. No recent texts are passed to pick, so earlier hints do
// not influence the choice.
DepartureHint TravelWritingContent::departureHint(const City& city, std::string_view date, std::uint32_t seed,
                                                  std::int64_t trip) const {
    SplitMix64 random(SplitMix64::value(departureHintSalt) ^ seedKey(seed, static_cast<std::uint64_t>(trip)));
    const Entry* entry = pick(departureHints, TravelWritingContext(city, date), random);
    if (!entry)
        return {};
    // Loaded hints have passed the check for an item id and an echo; the empty fallbacks matter
    // for content built in code.
    return DepartureHint{entry->itemId.value_or(""), entry->texts, entry->echo.value_or(LocalizedText{})};
}

}  // namespace roam
