/*
 * Reads the festival records from JSON, works out which dated windows a home is told about and
 * under which festival's id, and checks the records for mistakes. Selection runs one way: toldFor
 * picks festivals by scope and place and swaps in a southern partner's id, occurrencesWhere
 * expands them into sorted windows, and decoration looks the told ids up again with find. keptAt
 * works back from such an occurrence to the festival whose scenes suit a latitude. Rules that span
 * several fields or festivals are not applied on reading; issues gathers breaches of them as
 * messages and changes nothing.
 */
#include "RoamCore/Records/Festivals/FestivalContent.hpp"

#include <algorithm>
#include <charconv>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Slug.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam {

namespace {

constexpr std::string_view kFile = "festivals.json";
constexpr std::string_view kRule = "festivals";

// An absent list holds nothing, just like an empty one, so a festival without countries can still
// match by city and the other way round.
bool contains(const std::optional<std::vector<std::string>>& list, std::string_view value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

bool isFestivalID(std::string_view id) {
    return isSlug(id);
}

// The pointers lead into festival.dates, so the result must not outlive the festival. Keys compare
// as text, which is year order as long as they have the same number of digits.
std::vector<std::pair<std::string, const FestivalContent::Window*>> sortedWindows(
    const FestivalContent::Festival& festival) {
    std::vector<std::pair<std::string, const FestivalContent::Window*>> entries;
    for (const auto& [key, window] : festival.dates)
        entries.emplace_back(key, &window);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

// The windows of the told festivals that `keeps` and whose key reads as a year, by start, then told id,
// then year.
template <class Keeps>
std::vector<FestivalContent::Occurrence> occurrencesWhere(const std::vector<FestivalContent::Told>& told,
                                                          Keeps keeps) {
    // Each occurrence copies its id and window, so it stays usable after the told list, often a
    // temporary, is gone. A key that reads as no year drops just that window, not the whole
    // festival.
    std::vector<FestivalContent::Occurrence> out;
    for (const FestivalContent::Told& entry : told)
        for (const auto& [key, window] : entry.festival->dates)
            if (keeps(window))
                if (const std::optional<std::int64_t> year = festivalYear(key))
                    out.push_back(FestivalContent::Occurrence{entry.id, *year, window});
    // Day keys are compared as text, so an earlier date sorts first. The id and year settle ties,
    // which keeps the order independent of file order unless all three are equal; then the stable
    // sort leaves the told order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        if (a.window.start != b.window.start)
            return a.window.start < b.window.start;
        if (a.festivalId != b.festivalId)
            return a.festivalId < b.festivalId;
        return a.year < b.year;
    });
    return out;
}

}  // namespace

// Signs are checked by hand because from_chars takes a leading minus but not a plus. "2026" and
// "+2026" both give 2026, while "", "+", "+-5" and "2026a" give nothing.
std::optional<std::int64_t> festivalYear(std::string_view key) {
    std::string_view digits = key;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // The empty test also covers the empty key, so key.front() further down always has a character
    // to read.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const char* first = key.data() + (key.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, key.data() + key.size(), value);
    // A run of digits too long for 64 bits passes the digit check and is turned away here, through
    // the range error.
    if (error != std::errc{} || end != key.data() + key.size())
        return std::nullopt;
    return value;
}

FestivalContent::Window FestivalContent::Window::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Window window;
    window.start = r.required<std::string>("start");
    window.end = r.required<std::string>("end");
    return window;
}

// The optional fields stay absent when the JSON leaves them out, and some of them, such as letter
// and souvenir, are still demanded by issues for global and home festivals. Making one required
// here would also demand it of city festivals, which may not carry it.
FestivalContent::Festival FestivalContent::Festival::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Festival festival;
    festival.id = r.required<std::string>("id");
    festival.scope = r.required<Scope>("scope");
    festival.names = r.required<LocalizedText>("names");
    festival.countries = r.optional<std::vector<std::string>>("countries");
    festival.cities = r.optional<std::vector<std::string>>("cities");
    festival.southern = r.optional<std::string>("southern");
    festival.dates = r.required<std::map<std::string, Window>>("dates");
    festival.hour = r.optional<Hour>("hour");
    festival.letter = r.optional<LocalizedText>("letter");
    festival.road = r.optional<LocalizedText>("road");
    festival.letters = r.optional<std::vector<LocalizedText>>("letters");
    festival.roads = r.optional<std::vector<LocalizedText>>("roads");
    festival.aboard = r.optional<std::vector<LocalizedText>>("aboard");
    festival.aboardBoat = r.optional<std::vector<LocalizedText>>("aboardBoat");
    festival.aboardPlane = r.optional<std::vector<LocalizedText>>("aboardPlane");
    festival.laterLetters = r.optional<std::vector<LocalizedText>>("laterLetters");
    festival.laterRoads = r.optional<std::vector<LocalizedText>>("laterRoads");
    festival.cityLetters = r.optional<std::map<std::string, std::vector<LocalizedText>>>("cityLetters");
    festival.souvenir = r.optional<std::string>("souvenir");
    festival.decoration = r.optional<std::string>("decoration");
    return festival;
}

FestivalContent FestivalContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FestivalContent content;
    content.version = r.required<std::int64_t>("version");
    content.festivals = r.required<std::vector<Festival>>("festivals");
    return content;
}

bool FestivalContent::Festival::celebrates(const City& city) const {
    return contains(cities, city.id) || contains(countries, city.countryCode);
}

// Both ends of a window count. The first window in key order that holds the day decides: if its
// key reads as no year the answer is absent, and later windows are not tried.
std::optional<std::int64_t> FestivalContent::Festival::year(std::string_view day) const {
    for (const auto& [key, window] : dates)
        if (window.contains(day))
            return festivalYear(key);
    return std::nullopt;
}

// Built once on the first call and kept for the life of the program, so the reference stays valid.
// A sprite missing from this set makes issues report each global or home festival that uses it.
const std::set<std::string>& FestivalContent::decorations() {
    static const std::set<std::string> sprites{"lanterns",  "jasmine",   "sun",     "magpies",   "moon",
                                               "pumpkin",   "snowflake", "star",    "marigolds", "candles",
                                               "streamers", "pine",      "crescent"};
    return sprites;
}

// With duplicate ids the first in file order wins. The pointer leads into the festivals vector and
// is invalid once that vector is changed or destroyed.
const FestivalContent::Festival* FestivalContent::find(std::string_view id) const {
    for (const Festival& festival : festivals)
        if (festival.id == id)
            return &festival;
    return nullptr;
}

// The day is matched against the festival's own dates, without swapping in a southern partner, and
// the scope is not looked at. An unknown id, a city that does not keep the festival and a day
// outside its windows all give the same absent result.
std::optional<std::int64_t> FestivalContent::cityFestivalYear(std::string_view festivalId, const City& city,
                                                              std::string_view day) const {
    const Festival* festival = find(festivalId);
    if (festival == nullptr || !festival->celebrates(city))
        return std::nullopt;
    return festival->year(day);
}

// The entries point into the festivals vector, so they must be used before it changes. Order
// follows the file.
std::vector<FestivalContent::Told> FestivalContent::toldFor(const City& home) const {
    std::vector<Told> told;
    for (const Festival& festival : festivals) {
        // A city festival fails both tests, so it never reaches occurrences or decoration, even
        // when the home city keeps it.
        const bool kept = festival.scope == Festival::Scope::global ||
                          (festival.scope == Festival::Scope::home && festival.celebrates(home));
        if (!kept)
            continue;
        // Only the id is swapped; the windows stay those of this festival. If A and B are
        // partners, a home at latitude -33 gets A's dates under the id of B and B's dates under
        // the id of A. When the partner cannot be found, the festival keeps its own id.
        std::string id = festival.id;
        // Only a latitude strictly below zero is south: the equator keeps the northern festivals.
        if (home.lat < 0 && festival.southern)
            if (const Festival* partner = find(*festival.southern))
                id = partner->id;
        told.push_back(Told{&festival, std::move(id)});
    }
    return told;
}

std::vector<FestivalContent::Occurrence> FestivalContent::occurrences(const City& home) const {
    return occurrencesWhere(toldFor(home), [](const Window&) { return true; });
}

std::vector<FestivalContent::Occurrence> FestivalContent::occurrences(const City& home,
                                                                      std::string_view first,
                                                                      std::string_view last) const {
    return occurrencesWhere(toldFor(home),
                            [&](const Window& window) { return window.overlaps(first, last); });
}

// The day serves as both ends of the span, so only windows holding it remain. They come by start,
// so of two overlapping festivals the one that began first wins, unless it has no decoration and
// the search moves on. The told id is looked up, so a southern home sees the partner's sprite.
std::optional<std::string> FestivalContent::decoration(std::string_view day, const City& home) const {
    for (const Occurrence& occurrence : occurrences(home, day, day))
        if (const Festival* festival = find(occurrence.festivalId); festival && festival->decoration)
            return festival->decoration;
    return std::nullopt;
}

// An occurrence carries the told id but the dates of the festival it came from, so those dates
// have to show which partner is the northern one. Take partners A and B and a window of A: a
// northern home has it as A, a southern home as B, and both give A at latitude 10 and B at
// latitude -10.
const FestivalContent::Festival* FestivalContent::keptAt(const Occurrence& occurrence,
                                                         double latitude) const {
    const Festival* told = find(occurrence.festivalId);
    if (told == nullptr)
        return nullptr;
    const Festival* partner = told->southern ? find(*told->southern) : nullptr;
    if (partner == nullptr)
        return told;
    // Window and year must both match. A key that reads as no year equals no occurrence's year, so
    // it never counts.
    const auto holds = [&](const Festival& festival) {
        return std::any_of(festival.dates.begin(), festival.dates.end(), [&](const auto& entry) {
            return entry.second == occurrence.window && festivalYear(entry.first) == occurrence.year;
        });
    };
    // The partner is taken as northern only when the window is its own and not the told
    // festival's. If both or neither hold it, the told festival is northern.
    const Festival* north = holds(*told) || !holds(*partner) ? told : partner;
    const Festival* south = north == told ? partner : told;
    // As for homes, only a latitude strictly below zero is south.
    return latitude < 0 ? south : north;
}

// Findings are collected rather than thrown, so one run shows them all. The festival loop also
// fills claimedSouvenirs, which the last check over the items relies on.
std::vector<ContentIssue> FestivalContent::issues(
    const std::optional<std::map<std::string, Item>>& items,
    const std::optional<std::map<std::string, City>>& cities) const {
    std::vector<ContentIssue> found;
    const auto add = [&found](std::string message) {
        found.push_back(ContentIssue{std::string(kFile), std::string(kRule), std::move(message)});
    };
    const Calendar calendar = Calendar::gregorian("UTC");
    std::set<std::string> claimedSouvenirs;

    if (version < 1)
        add("Festival content version must be positive");
    // The set folds duplicates together, so fewer ids than festivals means at least one repeats.
    // That is reported once, without naming it.
    std::set<std::string> ids;
    for (const Festival& festival : festivals)
        ids.insert(festival.id);
    if (ids.size() < festivals.size())
        add("Festival IDs must be unique");

    for (const Festival& festival : festivals) {
        const std::string& id = festival.id;
        if (!isFestivalID(id))
            add("Invalid festival ID: " + id);
        if (!StorySlots::isPlainText(festival.names, {}))
            add("Festival names need every language: " + id);
        if (festival.dates.empty())
            add("Festival needs dated windows: " + id);

        // Going by key gives the window messages a fixed order and puts neighbouring years side by
        // side for the overlap check.
        const auto windows = sortedWindows(festival);
        for (const auto& [key, window] : windows) {
            const std::optional<std::int64_t> year = festivalYear(key);
            // A window may run into the next year, as long as one of its ends lies in its own year.
            const std::string_view prefix = std::string_view(key).substr(0, 4);
            // The year is tested before it is read, and the ends must parse before their text
            // order means anything. Under the key "2026", a window from 2025-12-31 to 2026-01-01
            // passes because its end starts with "2026"; one lying wholly in 2025 does not.
            const bool valid = year && *year >= 2000 && *year <= 2100 &&
                               DayKey::parse(window->start, calendar) &&
                               DayKey::parse(window->end, calendar) && window->end >= window->start &&
                               (window->start.starts_with(prefix) || window->end.starts_with(prefix));
            if (!valid)
                add("Invalid " + key + " window for " + id);
        }
        // Both ends belong to a window, so sharing a single day is already an overlap: one ending
        // 2026-02-17 clashes with one starting 2026-02-17. Comparing neighbours is enough when
        // each window ends no earlier than it starts.
        for (std::size_t i = 1; i < windows.size(); ++i)
            if (windows[i - 1].second->end >= windows[i].second->start)
                add("Overlapping windows for " + id + ": " + windows[i - 1].first + " and " +
                    windows[i].first);

        if (festival.countries)
            for (const std::string& code : *festival.countries)
                if (!ContentValidator::isoRegions().contains(code))
                    add("Unknown country " + code + " for " + id);
        if (cities && festival.cities)
            for (const std::string& cityId : *festival.cities)
                if (!cities->contains(cityId))
                    add("Unknown city " + cityId + " for " + id);
        // An empty list counts as no list. A home festival that names no place would match no home
        // in toldFor and so never be told.
        const bool namesNoPlace = (!festival.countries || festival.countries->empty()) &&
                                  (!festival.cities || festival.cities->empty());
        if (festival.scope != Festival::Scope::global && namesNoPlace)
            add("Home and city festivals name where they are celebrated: " + id);

        // Names, dates and places are already checked by now. Skipping the rest also means that a
        // souvenir given here is not claimed, so its item can be reported again at the end as
        // belonging to no festival.
        if (festival.scope == Festival::Scope::city) {
            if (festival.letter || festival.road || festival.letters || festival.roads || festival.aboard ||
                festival.aboardBoat || festival.aboardPlane || festival.laterLetters || festival.laterRoads ||
                festival.hour || festival.cityLetters || festival.souvenir || festival.decoration ||
                festival.southern)
                add("City festivals are told in travel letters only: " + id);
            continue;
        }

        // The first letter is the one text that must be present; the further letters below are
        // checked only when given.
        if (!festival.letter || !StorySlots::isPlainText(*festival.letter, {"pet", "home"}))
            add("Festival letters need every language and only {pet} and {home}: " + id);
        // A road version is ours to add: without one the letter is told from the nearer end of the leg,
        // but one that is given must read in every language with only the leg's slots.
        const auto allPlain = [](const auto& texts, const std::set<std::string>& slots) {
            return std::all_of(texts.begin(), texts.end(), [&](const LocalizedText& text) {
                return StorySlots::isPlainText(text, slots);
            });
        };
        if ((festival.letters && !allPlain(*festival.letters, {"pet", "home"})) ||
            (festival.laterLetters && !allPlain(*festival.laterLetters, {"pet", "home"})))
            add("Festival letters need every language and only {pet} and {home}: " + id);
        if ((festival.road && !StorySlots::isPlainText(*festival.road, {"pet", "from", "to"})) ||
            (festival.roads && !allPlain(*festival.roads, {"pet", "from", "to"})) ||
            (festival.aboard && !allPlain(*festival.aboard, {"pet", "from", "to"})) ||
            (festival.aboardBoat && !allPlain(*festival.aboardBoat, {"pet", "from", "to"})) ||
            (festival.aboardPlane && !allPlain(*festival.aboardPlane, {"pet", "from", "to"})) ||
            (festival.laterRoads && !allPlain(*festival.laterRoads, {"pet", "from", "to"})))
            add("Festival road letters need every language and only {pet}, {from} and {to}: " + id);
        // A later day of a window tells a scene of its own day, or nothing: a letter written on the second
        // day of the Spring Festival does not stay up for the old year, nor one of Easter Monday hunt for
        // Sunday's eggs. A southern partner is told in its partner's windows too.
        const auto lastsDays = [](const Festival* f) {
            return f != nullptr && std::any_of(f->dates.begin(), f->dates.end(), [](const auto& entry) {
                       return entry.second.end > entry.second.start;
                   });
        };
        // Both partners count because each is told on the other's dates. If A lasts one day and B
        // runs from 2026-02-17 to 2026-02-19, A needs later letters too. An unknown partner adds
        // nothing here and is reported further down.
        const bool longer =
            lastsDays(&festival) || (festival.southern && lastsDays(find(*festival.southern)));
        // Later road letters are demanded only of a festival that has a road letter at all.
        if (longer && (!festival.laterLetters || festival.laterLetters->empty() ||
                       (festival.road && (!festival.laterRoads || festival.laterRoads->empty()))))
            add("Festivals that last more than a day need letters of their later days: " + id);
        // A road letter's roadside would be told from a deck or a plane seat.
        if (festival.road && (!festival.aboard || festival.aboard->empty()))
            add("Festival road letters need one told aboard, for sea and air legs: " + id);
        if (festival.cityLetters)
            for (const auto& [cityId, texts] : *festival.cityLetters) {
                // An empty list is reported as well, since allPlain alone would accept it.
                if (texts.empty() || !allPlain(texts, {"pet", "home"}))
                    add("Festival letters need every language and only {pet} and {home}: " + id);
                if (cities && !cities->contains(cityId))
                    add("Unknown city " + cityId + " for " + id);
            }
        if (!festival.souvenir) {
            add("Festival needs a souvenir: " + id);
        } else {
            const std::string& souvenir = *festival.souvenir;
            if (items) {
                const auto item = items->find(souvenir);
                // The missing item is tested first, so the item's fields are read only when it was
                // found.
                if (item == items->end() || item->second.kind != "souvenir" ||
                    item->second.source != "festival")
                    add("Festival souvenirs must be souvenirs with source festival: " + souvenir);
            }
            // The souvenir is claimed even if the item check above failed or was skipped. When two
            // festivals name the same one, the later in file order is reported.
            if (!claimedSouvenirs.insert(souvenir).second)
                add("Each festival has its own souvenir: " + souvenir);
        }
        if (festival.decoration && !decorations().contains(*festival.decoration))
            add("Unknown decoration sprite " + *festival.decoration + " for " + id);
        if (festival.southern) {
            const Festival* partner = find(*festival.southern);
            // An absent southern equals no id, so a pairing named on one side only is caught. If
            // both sides exist but disagree, each festival reports its own half.
            if (partner == nullptr || partner->southern != id)
                add("Southern festivals must pair with each other: " + id + " and " + *festival.southern);
            // toldFor chooses by the scope of the festival whose dates are used but tells it under
            // the partner's id, so differing scopes would select the two halves by different
            // rules.
            if (partner != nullptr && partner->scope != festival.scope)
                add("Southern pairs share a scope: " + id);
        }
    }

    // This has to wait until the loop has seen every festival, or souvenirs claimed later in the
    // file would be reported as orphans.
    if (items)
        for (const auto& [itemId, item] : *items)
            if (item.source == "festival" && !claimedSouvenirs.contains(itemId))
                add("Festival souvenir belongs to no festival: " + itemId);
    return found;
}

}  // namespace roam
