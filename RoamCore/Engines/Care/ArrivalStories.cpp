#include "RoamCore/Engines/Care/ArrivalStories.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Records/World/ChineseRegion.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::CareEngine {

namespace {

constexpr std::array<const char*, 2> languageCodes{"zh-Hans", "en"};

// A story that could be told anywhere and of anyone: it then leaves room for a small city's detail.
bool isGeneric(const Story& story, const WishTarget& wish) {
    const Story::Requirements& requires_ = story.requirements;
    if (story.cityId || requires_.habit || requires_.item || requires_.season || requires_.tool ||
        requires_.rainySeason || requires_.festival || requires_.terrain || story.sponsor)
        return false;
    return std::none_of(story.tags.begin(), story.tags.end(),
                        [&](const std::string& tag) { return wish.tags.contains(tag); });
}

void addFestivalVisit(Letter& letter, const FestivalVisit& visit) {
    std::vector<FestivalVisit> visits = letter.festivalVisits.value_or(std::vector<FestivalVisit>{});
    visits.push_back(visit);
    letter.festivalVisits = std::move(visits);
}

// Days since 1970 of a letter date ("2026-03-05"); absent for a date that is not a day key.
// Read for every earlier arrival in a city, so a written day key ("dddd-dd-dd") is read by hand; any
// other text of that length goes through the scanner, which takes what the key's fields may also be
// written as (a sign, a blank, a shorter number).
std::optional<std::int64_t> dayNumber(std::string_view date) {
    int year = 0;
    unsigned month = 0, day = 0;
    if (date.size() != 10)
        return std::nullopt;
    const auto digit = [&](std::size_t at) { return date[at] >= '0' && date[at] <= '9'; };
    const auto number = [&](std::size_t at, std::size_t count) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + count; ++i)
            value = value * 10 + static_cast<unsigned>(date[i] - '0');
        return value;
    };
    if (digit(0) && digit(1) && digit(2) && digit(3) && date[4] == '-' && digit(5) && digit(6) &&
        date[7] == '-' && digit(8) && digit(9)) {
        year = static_cast<int>(number(0, 4));
        month = number(5, 2);
        day = number(8, 2);
    } else if (std::sscanf(std::string(date).c_str(), "%4d-%2u-%2u", &year, &month, &day) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day civil{std::chrono::year{year}, std::chrono::month{month},
                                            std::chrono::day{day}};
    if (!civil.ok())
        return std::nullopt;
    return std::chrono::sys_days{civil}.time_since_epoch().count();
}

// Whether the letter was written within `days` days before `today`.
bool within(const Letter& letter, std::optional<std::int64_t> today, std::int64_t days) {
    const std::optional<std::int64_t> written = dayNumber(letter.date);
    return today && written && *today - *written <= days;
}

// A city's own story is not told again to a reader within a year of its last telling: told again in
// the same season it reads as the letter the reader already has.
constexpr std::int64_t retellAfterDays = 365;

// What the earlier arrivals in the city told, and which stories of theirs came in the year before the
// letter. `letter` is the one being written; its first `stopsBefore` stops count too.
struct ToldOnArrivals {
    ArrivalsTold stories;
    std::set<std::string> lately;
};

// Adds what the first `stops` stops of `other` in the city told, in order.
void addTold(ArrivalsTold& told, const Letter& other, const std::string& cityId, std::size_t stops) {
    std::optional<std::int64_t> day;
    bool dayRead = false;  // the date is read once, and only of a letter that stopped there
    std::size_t matched = 0;
    for (std::size_t at = 0; at < stops && at < other.arrivals.size(); ++at) {
        if (other.arrivals[at] != cityId)
            continue;
        std::size_t seen = 0;
        std::string story;
        for (const Letter::ArrivalStory& arrival : other.arrivalStories)
            if (arrival.cityId == cityId && seen++ == matched) {
                story = arrival.storyId;
                break;
            }
        ++matched;
        if (!dayRead) {
            day = dayNumber(other.date);
            dayRead = true;
        }
        told.add(story, day);
    }
    if (matched > 0 && other.cityNote && other.cityNote->cityId == cityId)
        told.notes.insert(other.cityNote->id);
}

ToldOnArrivals toldOnArrivals(const JourneyState& journey, const Letter& letter, const std::string& cityId,
                              std::size_t stopsBefore) {
    ToldOnArrivals result;
    // Only the daily letters that arrived in the city have anything to tell of it. The index keeps
    // their sum for each city and adds only the letters that came since, so the pet's hundredth
    // homecoming does not read the ninety-nine before it.
    result.stories = journey.letterIndex().arrivalSummaryBefore<ArrivalsTold>(
        journey, cityId, letter.id, [&cityId](ArrivalsTold& told, const Letter& other) {
            addTold(told, other, cityId, other.arrivals.size());
        });
    // The stops made earlier in this letter: their stories are in it already, in order.
    addTold(result.stories, letter, cityId, stopsBefore);
    if (const std::optional<std::int64_t> today = dayNumber(letter.date))
        for (const auto& [story, telling] : result.stories.stories)
            if (!story.empty() && telling.latestDay && *today - *telling.latestDay < retellAfterDays)
                result.lately.insert(story);
    return result;
}

// Whether a daily letter of the sixty days before `letter` already says `english`. Daily letters are
// kept in the order of their days, so the look back ends at the first one older than that.
bool notedLately(const JourneyState& journey, const Letter& letter, const std::string& english) {
    const std::optional<std::int64_t> today = dayNumber(letter.date);
    if (!today)
        return false;
    for (auto other = journey.letters.rbegin(); other != journey.letters.rend(); ++other) {
        if (other->id >= letter.id || other->kind != Letter::Kind::daily)
            continue;
        if (!within(*other, today, 60)) {
            if (dayNumber(other->date))
                break;
            continue;
        }
        if (!other->texts)
            continue;
        const auto found = other->texts->find("en");
        if (found != other->texts->end() && found->second.find(english) != std::string::npos)
            return true;
    }
    return false;
}

// A kind of note told once a month at most: three clocks in a season read as a form, not a journey.
constexpr std::int64_t noteKindDays = 30;
// Degrees of latitude within which a city's days are the reader's own: no news of daylight there.
constexpr double ownLatitudeBand = 5.0;

// The kinds of note the daily letters of the last month told, by what each letter recorded; letters
// written before notes were recorded still name the notes they told as a stop's story.
std::set<std::string> kindsLately(const JourneyState& journey, const DailyLetterContext& context,
                                  const Letter& letter) {
    std::set<std::string> kinds;
    const std::optional<std::int64_t> today = dayNumber(letter.date);
    for (const std::size_t at : context.lateLetters) {
        const Letter& other = journey.letters[at];
        if (!within(other, today, noteKindDays))
            continue;
        if (other.cityNote)
            if (const std::optional<std::string> kind = noteKind(other.cityNote->id))
                kinds.insert(*kind);
        for (const Letter::ArrivalStory& story : other.arrivalStories)
            if (const std::optional<std::string> kind = noteKind(story.storyId))
                kinds.insert(*kind);
    }
    return kinds;
}

// What the reader's home shows them on the letter's day: the city they live in, and their clock then.
struct ReaderHome {
    const City& city;
    const Calendar& calendar;       // in the reader's own time zone
    std::optional<Instant> dayEnd;  // the end of the letter's day; absent for a day that does not parse
};

// Whether a note tells the reader what their home already shows them: a clock set as theirs is that day
// (a city of another country on the same offset too; by country where the city's zone is not known),
// their own country's feasts, a feast their home keeps too, or the sun of their own latitude.
bool knownAtHome(const Story& note, const City& city, const ReaderHome& reader, const CityCatalog& catalog) {
    const City& home = reader.city;
    const std::optional<std::string> kind = noteKind(note.id);
    if (!kind)
        return false;
    if (*kind == "clock")
        return reader.dayEnd
                   ? catalog.zones().keepsClockOf(city, *reader.dayEnd,
                                                  reader.calendar.utcOffset(*reader.dayEnd), home.countryCode)
                   : city.countryCode == home.countryCode;
    if (*kind == "daylight" || *kind == "noon" || *kind == "overhead")
        return std::abs(city.lat - home.lat) < ownLatitudeBand;
    if (*kind != "feast")
        return false;
    if (city.countryCode == home.countryCode)
        return true;
    const auto english = note.text.find("en");
    if (english == note.text.end())
        return false;
    return std::any_of(catalog.festivals().festivals.begin(), catalog.festivals().festivals.end(),
                       [&](const FestivalContent::Festival& festival) {
                           const auto name = festival.names.find("en");
                           const bool kept = festival.scope == FestivalContent::Festival::Scope::global ||
                                             festival.celebrates(home);
                           return kept && name != festival.names.end() && !name->second.empty() &&
                                  english->second.find(name->second) != std::string::npos;
                       });
}

// The city's notes a visit may not tell: those told in the city before (a note is told there once),
// those of a kind told within the month, and those the reader knows from home.
std::set<std::string> barredNotes(const StoryLibrary& library, const City& city, const ReaderHome& home,
                                  const ArrivalsTold& told, const std::set<std::string>& kindsLately,
                                  const CityCatalog& catalog) {
    std::set<std::string> barred;
    for (const Story& story : library.forCity(city.id)) {
        if (!isNotebookNote(story))
            continue;
        const std::optional<std::string> kind = noteKind(story.id);
        if (told.notes.contains(story.id) || told.stories.contains(story.id) ||
            (kind && kindsLately.contains(*kind)) || knownAtHome(story, city, home, catalog))
            barred.insert(story.id);
    }
    return barred;
}

// A summary as it runs on after a notebook heading's dash: an article, a pronoun or a participle that opens
// it ("A freshwater lake…", "Founded in 1753…") goes lower-case; a name ("Nairobi began…") stays.
std::string runningOn(std::string summary) {
    static const std::set<std::string> openers{
        "A",     "An",     "The",       "It",       "Its",       "He",   "She",  "They",
        "This",  "These",  "Thousands", "Hundreds", "Some",      "Many", "Most", "Founded",
        "Built", "Opened", "Completed", "Finished", "Inscribed", "Held", "Made", "Named"};
    const std::string first = summary.substr(0, summary.find_first_of(" ,"));
    if (openers.contains(first))
        summary.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(summary.front())));
    return summary;
}

// A note jotted down beside a stop's story: the id the letter records, its texts and what a reader may
// answer it.
struct Jotted {
    std::string id;
    LocalizedText texts;
    std::vector<StoryReply> replies;
};

// A visit that tells no story of the city's own, in a city that has some, still says something true of
// the place: one of its facts not noted there before, taken in turn as such visits come round.
std::optional<Jotted> factNote(const City& city, const std::string& cityId, const std::optional<Story>& story,
                               const ArrivalsTold& told, const StoryLibrary& library,
                               const JourneyState& journey, const Letter& letter) {
    if (story && story->cityId)
        return std::nullopt;
    std::set<std::string> own;
    for (const Story& candidate : library.forCity(cityId))
        if (candidate.kind == "arrival" && !candidate.requirements.festival)
            own.insert(candidate.id);
    if (own.empty())
        return std::nullopt;
    const auto text = [](const LocalizedText& texts, const char* code) -> const std::string* {
        const auto found = texts.find(code);
        return found == texts.end() || found->second.empty() ? nullptr : &found->second;
    };
    std::vector<const City::Fact*> facts;
    for (const City::Fact& fact : city.facts)
        if (fact.summary && std::all_of(languageCodes.begin(), languageCodes.end(), [&](const char* code) {
                return text(fact.names, code) && text(*fact.summary, code);
            }))
            facts.push_back(&fact);
    if (facts.empty())
        return std::nullopt;
    std::size_t others = told.count;
    for (const std::string& id : own)
        if (const auto telling = told.stories.find(id); telling != told.stories.end())
            others -= telling->second.times;
    // A fact noted in the city before is not noted again; the next one in turn is, if any.
    for (std::size_t step = 0; step < facts.size(); ++step) {
        const City::Fact& fact = *facts[(others + step) % facts.size()];
        if (told.notes.contains(fact.id))
            continue;
        // A note in the pet's notebook, its heading and what it learned, as the city's notebook notes read:
        // never the heading and the definition pasted side by side as two sentences.
        const auto cityName = [&](const char* code) {
            const auto found = city.names.find(code);
            return found == city.names.end() || found->second.empty() ? city.id : found->second;
        };
        LocalizedText note{
            {"zh-Hans", "在" + cityName("zh-Hans") + "，我在本子上记下：" + *text(fact.names, "zh-Hans") +
                            "——" + *text(*fact.summary, "zh-Hans")},
            {"en", "From my notebook in " + cityName("en") + ": " + *text(fact.names, "en") + " — " +
                       runningOn(*text(*fact.summary, "en"))},
        };
        // Letters written before notes were recorded name no fact: their text still tells.
        if (!notedLately(journey, letter, note.at("en")))
            return Jotted{fact.id, std::move(note), {}};
    }
    return std::nullopt;
}

// A story's texts as the letter would tell them; none without an English text.
std::optional<LocalizedText> rendered(const Story& story, const Letter& letter, const SnapshotInput& input) {
    Letter told = letter;
    snapshot(story, told, input);
    if (!told.texts)
        return std::nullopt;
    const auto english = told.texts->find("en");
    if (english == told.texts->end() || english->second.empty())
        return std::nullopt;
    return *told.texts;
}

// The city's notebook notes that hold on any visit, in the library's order.
std::vector<const Story*> notebookNotes(const StoryLibrary& library, const std::string& cityId) {
    std::vector<const Story*> notes;
    for (const Story& story : library.forCity(cityId))
        if (story.kind == "arrival" && story.requirements.isEmpty() && story.tags.empty() && !story.sponsor &&
            isNotebookNote(story))
            notes.push_back(&story);
    return notes;
}

// A visit whose slot went to a story of the road, in a city with no fact left to note, still jots down
// one of the city's notebook notes: in turn as such visits come round, none barred there and none told
// or noted in the last sixty days. A note a writer wrote of the city comes before the atlas's, until each
// has been noted there once: the first visits tell what only that city has. The note is rendered as its
// story would be, so it reads the same wherever it appears.
std::optional<Jotted> notebookLine(const std::string& cityId, const std::optional<Story>& story,
                                   const ArrivalsTold& told, const std::set<std::string>& barred,
                                   const StoryLibrary& library, const JourneyState& journey,
                                   const Letter& arrivalLetter, const SnapshotInput& snapshotInput) {
    if (!story || story->cityId)
        return std::nullopt;
    const std::vector<const Story*> notes = notebookNotes(library, cityId);
    if (notes.empty())
        return std::nullopt;
    std::set<std::string> own;
    for (const Story& candidate : library.forCity(cityId))
        own.insert(candidate.id);
    std::size_t others = told.count;
    for (const std::string& id : own)
        if (const auto telling = told.stories.find(id); telling != told.stories.end())
            others -= telling->second.times;
    const auto jot = [&](bool firstByHand) -> std::optional<Jotted> {
        for (std::size_t step = 0; step < notes.size(); ++step) {
            const Story& note = *notes[(others + step) % notes.size()];
            if (barred.contains(note.id) ||
                (firstByHand &&
                 (noteKind(note.id) || told.notes.contains(note.id) || told.stories.contains(note.id))))
                continue;
            std::optional<LocalizedText> texts = rendered(note, arrivalLetter, snapshotInput);
            if (texts && !notedLately(journey, arrivalLetter, texts->at("en"))) {
                Letter asked = arrivalLetter;
                snapshot(note, asked, snapshotInput);
                return Jotted{note.id, std::move(*texts), std::move(asked.replyOptions)};
            }
        }
        return std::nullopt;
    };
    if (std::optional<Jotted> byHand = jot(true))
        return byHand;
    return jot(false);
}

// The hours the pet spent in the city of the letter's `at`-th arrival, from the day's record: from its
// arrival for a stay's length, or until the next arrival or the end of the day if sooner. None where the day
// or the arrival's time is not known.
std::optional<StayHours> stayHours(const JourneyState& journey, const Letter& letter, std::size_t at,
                                   const Calendar& calendar) {
    const auto day = journey.days.find(letter.date);
    if (day == journey.days.end() || day->second.arrivals != letter.arrivals || !day->second.arrivalTimes)
        return std::nullopt;
    const std::vector<std::optional<Instant>>& times = *day->second.arrivalTimes;
    if (at >= times.size() || !times[at])
        return std::nullopt;
    const auto hourOf = [&](Instant instant) {
        const DateParts parts = calendar.parts(instant);
        return parts.hour + parts.minute / 60.0;
    };
    const auto sameDay = [&](Instant instant) { return DayKey::string(instant, calendar) == letter.date; };
    if (!sameDay(*times[at]))
        return std::nullopt;
    // A stop lasts a stay's length at most; the road goes on from there, or from the next city reached.
    StayHours stay{.from = hourOf(*times[at]),
                   .to = std::min(24.0, hourOf(*times[at]) + stayLength / 3600),
                   .arrival = *times[at]};
    if (at + 1 < times.size() && times[at + 1] && sameDay(*times[at + 1]))
        stay.to = std::clamp(hourOf(*times[at + 1]), stay.from, stay.to);
    return stay;
}

}  // namespace

void writeArrivalStories(const ArrivalStoriesInput& input) {
    Letter& letter = input.letter;
    DailyLetterContext& context = input.context;
    const std::optional<StoryReply> noReply;
    const SnapshotInput snapshotInput{input.care.petName, noReply, input.catalog};
    const std::optional<TravelWritingContent>& travelWriting = input.catalog.travelWriting();
    const std::vector<std::string> arrivals = letter.arrivals;
    // A letter of several stops notes one thing at most: two notes back to back read as a card index,
    // not a day. Set once a stop's story or line was one of its city's notes.
    bool noted = false;
    const City home = input.catalog.city(input.journey.homeCityId);
    const ReaderHome reader{home, input.calendar, DayKey::end(letter.date, input.calendar)};
    std::set<std::string> kinds = kindsLately(input.journey, context, letter);
    // A flight lands at an airport and a boat at a quay: the stop the day's last ride brought the pet
    // to is stepped into from no station, whatever railway the city has. A flight no airline served
    // still landed.
    const std::vector<const RideVehicle*> rides = VehicleMail::dayRides(input.journey, letter, input.catalog);
    const auto day = input.journey.days.find(letter.date);
    const bool landedOffTheRails =
        (day != input.journey.days.end() && day->second.hadFlight.value_or(false)) ||
        std::any_of(rides.begin(), rides.end(), [](const RideVehicle* ride) {
            return ride->mode && *ride->mode != JourneySegment::Mode::train;
        });

    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const std::string& arrival = arrivals[i];
        const bool last = i + 1 == arrivals.size();
        Letter arrivalLetter = letter;
        arrivalLetter.cityId = arrival;
        arrivalLetter.arrivals = {arrival};

        // Read only where a revisit story is allowed, so not asked while a promise is due.
        const bool priorStay = !context.promiseDue &&
                               (std::find(arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(i),
                                          arrival) != arrivals.begin() + static_cast<std::ptrdiff_t>(i) ||
                                hasPriorStay(arrival, letter, input.journey, context));
        const City city = input.catalog.city(arrival);
        const bool afterWish = std::find(context.arrivalOffsets.begin(), context.arrivalOffsets.end(),
                                         static_cast<std::int64_t>(i)) != context.arrivalOffsets.end();
        const bool wishMatch = afterWish && context.wishTarget.matches(city);

        ToldOnArrivals told = toldOnArrivals(input.journey, letter, arrival, i);
        // A notebook note jotted down beside a road story lately is not told again as the visit's story.
        std::set<std::string> avoided = context.toldInLetter;
        for (const Story* note : notebookNotes(context.tripStories, arrival))
            if (const std::optional<LocalizedText> texts = rendered(*note, arrivalLetter, snapshotInput);
                texts && notedLately(input.journey, letter, texts->at("en")))
                avoided.insert(note->id);
        const std::set<std::string> barred =
            barredNotes(context.tripStories, city, reader, told.stories, kinds, input.catalog);
        // A note told as the first piece of a letter could stand as the whole of it: it comes as a line
        // beside the stop's story instead. After a note, a letter tells no other.
        std::set<std::string> notToTell = barred;
        if (last && landedOffTheRails)
            for (const Story& road : context.tripStories.cityless())
                if (road.requirements.railway && road.kind != "transit")
                    notToTell.insert(road.id);
        if (noted || (context.bodyPieces.empty() && !context.promiseDue))
            for (const Story& own : context.tripStories.forCity(arrival))
                if (isNotebookNote(own))
                    notToTell.insert(own.id);
        const ChoiceInput choice{
            .letter = arrivalLetter,
            .care = context.localCare ? *context.localCare : input.care,
            .stories = context.tripStories,
            .catalog = input.catalog,
            .wishTags = context.wishTarget.tags,
            .fulfillsWish = wishMatch,
            .dueReply = std::nullopt,
            .replyCityId = std::nullopt,
            .itemTrigger = context.itemTrigger,
            .recent = context.recent,
            .seed = input.journey.seed,
            .hasPriorStay = priorStay,
            .allowRevisit = !context.promiseDue,
            .sponsorContentEnabled = context.sponsorWeekFree && !context.sponsorSeen,
            .toldInLetter = std::move(avoided),
            .toldOnTrip = {},
            .festivalsTold = context.festivalsTold,
            .toldOnArrivals = std::move(told.stories),
            .toldLately = std::move(told.lately),
            .stay = stayHours(input.journey, letter, i, input.calendar),
            .toldInSixtyDays = context.toldLately,
            .homeCountry = home.countryCode,
            .barred = std::move(notToTell),
        };
        const std::optional<Story> story = choose(choice);

        const auto note = [&](const std::string& id) {
            noted = true;
            letter.cityNote = Letter::CityNote{arrival, id};
            if (const std::optional<std::string> kind = noteKind(id))
                kinds.insert(*kind);
        };
        if (story) {
            // Only a city's own story can be its note; a road story may carry "-note-" in its id.
            if (story->cityId && isNotebookNote(*story))
                note(story->id);
            if (const std::optional<FestivalVisit> visit =
                    festivalVisit(*story, arrival, letter.date, input.catalog))
                addFestivalVisit(letter, *visit);
            context.toldInLetter.insert(story->id);
            if (story->requirements.item)
                context.usedItems.insert(*story->requirements.item);
            snapshot(*story, arrivalLetter, snapshotInput);
            if (arrivalLetter.sponsor)
                context.sponsorSeen = true;
            if (!context.promiseDue && last) {
                context.mainStory = story;
                snapshot(*story, letter, snapshotInput);
            }
            const LocalizedText texts = arrivalLetter.texts.value_or(LocalizedText{});
            context.bodyPieces.push_back(texts);
            letter.arrivalStories.push_back(Letter::ArrivalStory{
                arrival, story->id, story->version, story->kind == "revisit", texts, arrivalLetter.sponsor});
            if (story->kind == "revisit") {
                CareState& local =
                    context.localCare ? *context.localCare : context.localCare.emplace(input.care);
                std::vector<std::string> told =
                    local.toldRevisitStoryIds.value_or(std::vector<std::string>{});
                told.push_back(story->id);
                local.toldRevisitStoryIds = std::move(told);
            }
        }

        // A line jotted down beside something else, never as the letter's only piece.
        std::optional<Jotted> jotted;
        const bool besideSomething = !context.bodyPieces.empty() || context.promiseDue;
        if (!noted && besideSomething)
            jotted = factNote(city, arrival, story, choice.toldOnArrivals, input.catalog.stories(),
                              input.journey, letter);
        if (!noted && besideSomething && !jotted)
            jotted = notebookLine(arrival, story, choice.toldOnArrivals, barred, context.tripStories,
                                  input.journey, arrivalLetter, snapshotInput);
        if (jotted) {
            // The note asks its question in the letter when the letter's own story asks none.
            if (last && !context.promiseDue && letter.replyOptions.empty())
                letter.replyOptions = std::move(jotted->replies);
            note(jotted->id);
            context.bodyPieces.push_back(std::move(jotted->texts));
        }

        // A city detail speaks from where the letter is written ("This letter comes from …"), so only
        // the letter's own city gets one; an earlier stop of the day is told by its story alone.
        if (last && travelWriting && city.level == "basic" && !city.isPlaceholder() &&
            (!story || isGeneric(*story, context.wishTarget))) {
            // From a home in Taiwan, Hong Kong or Macao the mainland goes by the home's own word.
            const std::string homeCountry = input.catalog.city(input.journey.homeCityId).countryCode;
            const std::optional<LocalizedText> mainland =
                city.countryCode == "CN" ? mainlandNames(homeCountry) : std::nullopt;
            context.bodyPieces.push_back(travelWriting->basicDetail(
                city, letter.date, mainland ? mainland : input.catalog.countryNames(city.countryCode),
                context.detailRandom, homeCountry));
            letter.basicArrivalCityNames = city.names;
        }
    }

    if (letter.arrivals.empty()) {
        if (context.mainStory)
            if (const std::optional<FestivalVisit> visit =
                    festivalVisit(*context.mainStory, letter.cityId, letter.date, input.catalog))
                letter.festivalVisits = std::vector<FestivalVisit>{*visit};
        return;
    }

    if (letter.arrivalStories.empty() && !context.promiseDue) {
        const PetDefinition* pet = input.catalog.pets().find(letter.pet);
        if (pet == nullptr || pet->quirks.empty())
            letter.arrivalTemplateQuirk = LocalizedText{};
        else {
            // Letter ids are positive; the remainder is taken on the magnitude all the same.
            const auto count = static_cast<std::int64_t>(pet->quirks.size());
            const std::int64_t position = ((letter.id % count) + count) % count;
            letter.arrivalTemplateQuirk = pet->quirks[static_cast<std::size_t>(position)];
        }
    }

    if (!letter.texts)
        return;
    for (const char* code : languageCodes) {
        std::string joined;
        bool first = true;
        for (const LocalizedText& piece : context.bodyPieces) {
            const auto found = piece.find(code);
            if (found == piece.end())
                continue;
            if (!first)
                joined += "\n\n";
            joined += found->second;
            first = false;
        }
        LocalizedText& texts = *letter.texts;
        if (!context.promiseDue) {
            texts[code] = joined;
        } else {
            const auto current = texts.find(code);
            std::string text = current == texts.end() ? std::string() : current->second;
            texts[code] = text + "\n\n" + joined;
        }
    }
}

}  // namespace roam::CareEngine
