/*
 * Builds the texts of the hundred-days and anniversary letters and the note recalling a city from
 * the same date a year earlier. Choices come from draw, which depends on the journey's seed, a
 * number for the occasion, a salt and a draw number, so the same input picks the same text. body
 * gathers counts and possible recollections first and then fills one template per language.
 * lastYearNote passes a series of date checks and a one-in-three draw before it looks for a letter
 * and a city name.
 */
#include "RoamCore/Engines/Memory/MemoryLetterRules.hpp"

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"
#include "RoamCore/Support/ChineseNumber.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::MemoryLetterRules {

namespace {

// The texts made by body and lastYearNote carry exactly these two languages.
constexpr std::array<const char*, 2> languages{"zh-Hans", "en"};

// The era travels with the year because the calendar needs both to find a day.
struct CivilDay {
    int era = 0;
    int year = 0;
    int month = 0;
    int day = 0;
};

CivilDay civilComponents(Instant at, const Calendar& calendar) {
    const DateParts parts = calendar.parts(at);
    return CivilDay{parts.era, parts.year, parts.month, parts.day};
}

// The day of `fields` in `year`, only when the calendar does not roll it over into another day.
std::optional<Instant> matchingDay(const CivilDay& fields, int year, const Calendar& calendar) {
    // `fields.year` is ignored in favour of `year`. For 29 February in 2023 a calendar that rolls
    // over gives 1 March; reading the parts back shows month 3 instead of 2, and the day is
    // refused. In 2024 the same fields come back unchanged.
    const std::optional<Instant> at = calendar.date(fields.era, year, fields.month, fields.day, 0, 0, 0);
    if (!at)
        return std::nullopt;
    const CivilDay back = civilComponents(*at, calendar);
    if (back.era != fields.era || back.year != year || back.month != fields.month || back.day != fields.day)
        return std::nullopt;
    return calendar.startOfDay(*at);
}

// `k` numbers separate draws for one occasion: body takes 1 for the template and 2 for the
// recollection, lastYearNote takes 1 for its chance and 2 for the template. Changing a salt or a
// number changes the texts that existing journeys get.
std::uint64_t draw(std::uint32_t seed, std::uint64_t n, SplitMix64::Salt salt, std::uint64_t k) {
    return SplitMix64::output(seedKey(seed, n) ^ SplitMix64::value(salt), k);
}

// Only a count of one takes the singular: "1 city", but "0 cities" and "2 cities".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string render(const std::string& text, const std::map<std::string, std::string>& values) {
    return StorySlots::render(text, values);
}

// The name for a language: that language, then English, then Chinese; else any name the table has.
std::string nameFor(const LocalizedText& names, const std::string& language) {
    for (const std::string& code : {language, std::string("en"), std::string("zh-Hans")})
        if (const auto found = names.find(code); found != names.end())
            return found->second;
    return names.empty() ? std::string() : names.begin()->second;
}

// The name may fall back to another language, but the template may not: without one for `language`
// the result is empty.
std::string renderRecall(const LocalizedText& recollection, const std::string& slot,
                         const LocalizedText& names, const std::string& language) {
    const auto found = recollection.find(language);
    if (found == recollection.end())
        return {};
    return render(found->second, {{slot, nameFor(names, language)}});
}

// `recollection` points into the catalog's content, so a Recall must not outlive the catalog. The
// names are copied, since the city they come from is a local value.
struct Recall {
    const LocalizedText* recollection;
    std::string slot;
    LocalizedText names;
};

// Gives up to three recollections in a fixed order: first letter, favourite city, repaired route.
// body draws an index into this list, so reordering it or adding to it changes which one is told.
std::vector<Recall> recollections(const JourneyState& journey, const CityCatalog& catalog, Instant now,
                                  const std::map<std::string, std::int64_t>& visits) {
    const MemoryLetterContent::Recollections& content = catalog.memoryLetters().recollections;
    std::vector<Recall> found;

    const Letter* first = nullptr;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::daily && letter.deliverAt <= now &&
            (first == nullptr || letter.id < first->id))
            first = &letter;
    // If the first letter reached no city, this recollection is dropped; a later letter does not
    // take its place.
    if (first != nullptr && !first->arrivals.empty()) {
        std::optional<LocalizedText> names = first->basicArrivalCityNames;
        // The city the letter is titled with, the last one it reached.
        if (!names)
            if (const std::optional<City> city = catalog.find(first->cityId))
                names = city->names;
        if (names && !names->empty())
            found.push_back(Recall{&content.firstLetter, "city", *names});
    }

    const std::string* favourite = nullptr;
    std::int64_t most = 0;
    for (const auto& [id, count] : visits)  // ascending ids: a tie keeps the first
        if (count > most) {
            favourite = &id;
            most = count;
        }
    // Visits to a place the catalog does not know are counted under the route entry itself. If
    // such a place leads, no favourite is told and the runner-up is not tried.
    if (favourite != nullptr)
        if (const std::optional<City> city = catalog.find(*favourite))
            found.push_back(Recall{&content.favoriteCity, "city", city->names});

    const std::vector<MailRouteSettlement> routes = repairedMailRoutes(journey, now);
    if (!routes.empty())
        found.push_back(Recall{&content.repairedRoute, "route", routes.front().routeTitle});
    return found;
}

}  // namespace

// Anniversary ids count up from the hundred-days id: the first year is one above it, the third
// three above. `years` must be at least 1 for an anniversary, or the two kinds would share an id.
std::int64_t letterID(const MemorySettlement::Kind& kind) {
    return kind.kind == MemorySettlement::Kind::Case::hundredDays ? hundredDaysLetterID
                                                                  : hundredDaysLetterID + kind.years;
}

std::optional<Instant> anniversary(Instant hatchedAt, int year, const Calendar& calendar) {
    const CivilDay hatched = civilComponents(hatchedAt, calendar);
    if (std::optional<Instant> day = matchingDay(hatched, year, calendar))
        return day;
    // A 29 February hatching is kept on the 28th in short years: hatched in 2024, it falls on 28
    // February in 2025 and on the 29th again in 2028. Other days the calendar cannot place in
    // `year` give no anniversary.
    if (hatched.month == 2 && hatched.day == 29) {
        const std::optional<Instant> eve = matchingDay(CivilDay{hatched.era, year, 2, 28}, year, calendar);
        if (eve && calendar.daysInMonth(year, 2) == 28)
            return eve;
    }
    return std::nullopt;
}

LocalizedText body(const MemorySettlement::Kind& kind, const JourneyState& journey, const CareState& care,
                   const CityCatalog& catalog, Instant now) {
    const MemoryLetterContent& content = catalog.memoryLetters();
    const bool hundred = kind.kind == MemorySettlement::Kind::Case::hundredDays;
    const std::vector<LocalizedText>& variants = hundred ? content.hundredDays : content.anniversary;
    // The hundred-days letter draws with 0 and an anniversary with its year count, so each
    // occasion has its own draws.
    const std::int64_t years = hundred ? 0 : kind.years;
    const auto n = static_cast<std::uint64_t>(years);

    std::map<std::string, std::int64_t> visits;
    for (const std::string& entry : journey.route) {
        const std::optional<City> city = catalog.find(entry);
        // Route entries that the catalog resolves to one city share a count, so the size of
        // `visits` is the number of different places, not of visits.
        ++visits[city ? city->id : entry];
    }
    const std::vector<Recall> recalls = recollections(journey, catalog, now, visits);
    const Recall* recall = nullptr;
    // Drawn once, outside the language loop, so that both languages tell the same recollection.
    // `recall` points into `recalls`, which must stay unchanged until the texts are built.
    if (const std::optional<std::size_t> index =
            guardedPick(draw(journey.seed, n, letterSalt, 2), recalls.size()))
        recall = &recalls[*index];

    // Sets, because only different friends and different days are counted: a friend met twice adds
    // one.
    std::set<std::string> friends;
    for (const CareState::MetFriend& met : care.metFriends.value_or(std::vector<CareState::MetFriend>{}))
        friends.insert(met.id);
    const std::set<std::string> days(care.companionDays.begin(), care.companionDays.end());

    LocalizedText texts;
    const std::optional<std::size_t> pick =
        guardedPick(draw(journey.seed, n, letterSalt, 1), variants.size());
    for (const std::string language : languages) {
        const bool english = language == "en";
        // The English values for cities, stamps, friends and age bring their noun, since it
        // changes with the number, while the Chinese ones for cities, stamps and friends are bare
        // numbers and the template supplies the rest. With one city the slot is "1 city" in
        // English and "1" in Chinese.
        const std::map<std::string, std::string> values{
            {"cities", english ? counted(visits.size(), "city", "cities") : std::to_string(visits.size())},
            {"stamps", english ? counted(journey.stamps.size(), "stamp", "stamps")
                               : std::to_string(journey.stamps.size())},
            // The friends met on the road, who write their notes along the way: "pen pals" in English,
            // "位朋友" in the Chinese templates.
            {"friends",
             english ? counted(friends.size(), "pen pal", "pen pals") : std::to_string(friends.size())},
            {"days", std::to_string(days.size())},
            // Years are counted in Chinese numerals in the Chinese ("已经两年了", "满一年啦").
            {"years", english ? std::to_string(years) : chineseCount(years)},
            {"age", english ? counted(static_cast<std::size_t>(years), "year", "years")
                            : chineseCount(years) + "年"},
        };
        std::string text;
        // With no template picked, or none in this language, the text starts empty and a
        // recollection is still added after it.
        if (pick)
            if (const auto found = variants[*pick].find(language); found != variants[*pick].end())
                text = render(found->second, values);
        if (recall != nullptr)
            text += "\n\n" + renderRecall(*recall->recollection, recall->slot, recall->names, language);
        texts.insert_or_assign(language, std::move(text));
    }
    return texts;
}

std::optional<LocalizedText> lastYearNote(const Letter& letter, const JourneyState& journey,
                                          const CareState& care, const CityCatalog& catalog,
                                          const Calendar& calendar) {
    const std::optional<Instant> hatched = DayKey::date(care.hatchedAt, calendar);
    const std::optional<CalendarDay> letterDay = DayKey::parse(letter.date, calendar);
    if (!hatched || !letterDay)
        return std::nullopt;
    const std::optional<Instant> start = DayKey::date(*letterDay, calendar);
    const CivilDay day = civilComponents(*start, calendar);
    const int hatchYear = calendar.year(*hatched);
    if (hatchYear >= day.year)
        return std::nullopt;
    // Nothing is told before the first anniversary: hatched on 2024-05-10, a letter of 2025-05-09
    // gets no note and one of 2025-05-10 may.
    const std::optional<Instant> firstAnniversary = anniversary(*hatched, hatchYear + 1, calendar);
    if (!firstAnniversary || *start < *firstAnniversary)
        return std::nullopt;
    const std::optional<Instant> lastYear = matchingDay(day, day.year - 1, calendar);
    if (!lastYear)
        return std::nullopt;
    const std::string lastYearKey = DayKey::string(*lastYear, calendar);

    // The digits of the date form the occasion's number: "2025-05-10" becomes 20250510. Asking
    // again for the same date therefore gives the same decision.
    std::uint64_t n = 0;
    for (const char c : letter.date)
        if (c >= '0' && c <= '9')
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
    // About one date in three passes. This comes before the search for a letter, so most dates end
    // here without it.
    if (draw(journey.seed, n, lastYearSalt, 1) % 3 != 0)
        return std::nullopt;

    const CalendarDay nextDay = DayKey::next(*letterDay, calendar);
    if (!DayKey::hasKey(nextDay))
        return std::nullopt;
    // The end of the letter's day is taken back from the start of the next one, which also holds
    // for days that are not 24 hours long.
    const Instant endOfDay = DayKey::date(nextDay, calendar).advanced(-1);
    const Letter* source = nullptr;
    // Both ends of the range are the same key, so only letters dated exactly one year earlier are
    // looked at. The first that fits is taken, in the order the index gives.
    for (const std::size_t position :
         journey.letterIndex().positionsDated(journey, lastYearKey, lastYearKey)) {
        const Letter& candidate = journey.letters[position];
        // The smaller id keeps the source older than the letter itself, and it must have been
        // delivered by the end of the letter's day.
        if (candidate.id < letter.id && candidate.kind == Letter::Kind::daily &&
            !candidate.arrivals.empty() && candidate.deliverAt <= endOfDay) {
            source = &candidate;
            break;
        }
    }
    if (source == nullptr)
        return std::nullopt;

    // Names kept in the letter come before the catalog's. The catalog is asked for the last
    // arrival, and a city it does not know means no note.
    std::optional<LocalizedText> names = source->basicArrivalCityNames;
    if (!names) {
        const std::optional<City> city = catalog.find(source->arrivals.back());
        if (!city)
            return std::nullopt;
        names = city->names;
    }
    if (names->empty())
        return std::nullopt;
    const std::vector<LocalizedText>& variants = catalog.memoryLetters().lastYearToday;
    const std::optional<std::size_t> pick =
        guardedPick(draw(journey.seed, n, lastYearSalt, 2), variants.size());
    if (!pick)
        return std::nullopt;

    // The last resort when a city has a name neither in the wanted language nor in English. With
    // only "Gand" and "Gent" under other languages, both texts use "Gand", whatever their codes.
    std::string alphabeticallyFirst;
    for (const auto& [code, name] : *names)
        if (alphabeticallyFirst.empty() || name < alphabeticallyFirst)
            alphabeticallyFirst = name;
    LocalizedText note;
    for (const std::string language : languages) {
        std::string name = alphabeticallyFirst;
        // The wanted language is tried first, then English; an English text does not turn to the
        // Chinese name next, as nameFor would.
        for (const std::string& code : {language, std::string("en")})
            if (const auto found = names->find(code); found != names->end()) {
                name = found->second;
                break;
            }
        const auto text = variants[*pick].find(language);
        // A template missing in one language leaves an empty string under that code, so the note
        // still holds both keys.
        note.insert_or_assign(
            language, text == variants[*pick].end() ? std::string() : render(text->second, {{"city", name}}));
    }
    return note;
}

}  // namespace roam::MemoryLetterRules
