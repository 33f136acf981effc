#include "tools/mail-letters/Survey.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <map>
#include <mutex>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Engines/Care/StoryChoice.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/Letters/BundledLocalization.hpp"
#include "tools/support/Letters/LetterTruth.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/Letters/SurveyHomes.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::survey {

namespace SurveyHomes = test::SurveyHomes;

namespace {

using SurveyHomes::Home;

struct Usage {
    const char* name;
    double scale;
};

// Scales that give a light (~13 M tokens a day), a middle (~100 M) and a heavy user (~578 M).
constexpr Usage usages[] = {{"light", 0.03}, {"middle", 0.23}, {"heavy", 1.33}};

// Counts of one run, or of runs added up.
struct Figures {
    double tokensPerDay = 0;
    int runs = 0;
    std::map<std::string, int> findings;
    int roadLetters = 0;
    int roadOnMyWay = 0;
    int weeklyLetters = 0;
    std::set<std::string> weeklyOpenings;
    std::set<std::string> weeklyClosings;
    int stamps = 0;
    std::set<std::string> stampLines;
    int cityStoryTellings = 0;
    int cityStoryRetold = 0;  // told again within a year
    int paragraphs = 0;
    int paragraphsRepeated = 0;  // word for word within 60 days
    int arrivalLetters = 0;
    // Repeated paragraphs by where the letter took them from, and by text with that source.
    std::map<std::string, int> repeatsBySource;
    std::map<std::pair<std::string, std::string>, int> repeatsByText;
    int arrivalDetailed = 0;                      // with a specific detail of the city
    int replyOffers = 0;                          // letters that offer the reader replies
    int replies = 0;                              // letters the reader answered
    int memories = 0;                             // the pet's memories of answers and kept promises
    std::map<std::string, int> undetailedCauses;  // arrival letters without a detail, by cause
    std::map<std::string, int> barrenArrivals;    // arrivals in cities without any content, by city id
    int notesTold = 0;                            // a city's facts and notebook notes noted in letters
    int notesRetold = 0;                          // of those, noted before in the same run
    int twoNotes = 0;                             // letters noting two or more
    int onlyNote = 0;                             // letters that are one note and nothing else
    int kindInMonth = 0;                // atlas notes of a kind told within 30 days of one of the same kind
    int homeClock = 0;                  // clock notes of a city on the home's own clock that day
    std::map<std::string, int> visits;  // arrivals by city id
    int arrivalsHandWritten = 0;        // arrival letters telling hand-written content of a city reached
    int citiesVisitedFive = 0;          // cities reached five times or more
    int citiesFreshFive = 0;            // of those, each of the first five told something not told before
    int festivalLetters = 0;
    int festivalRepeats = 0;  // word for word an earlier year's letter of the festival
    int companionLetters = 0;  // postcards and reunions
    int dailyLetters = 0;
    int dailyStitched = 0;  // daily letters of six paragraphs or more
    int companionEchoes = 0;   // of those, opening by recalling an answer or a kept promise
    int mostEchoed = 0;        // the most times one recalled answer opened a letter, in the worst run

    void add(const Figures& other) {
        tokensPerDay += other.tokensPerDay;
        runs += other.runs;
        for (const auto& [rule, count] : other.findings)
            findings[rule] += count;
        roadLetters += other.roadLetters;
        roadOnMyWay += other.roadOnMyWay;
        weeklyLetters += other.weeklyLetters;
        weeklyOpenings.insert(other.weeklyOpenings.begin(), other.weeklyOpenings.end());
        weeklyClosings.insert(other.weeklyClosings.begin(), other.weeklyClosings.end());
        stamps += other.stamps;
        stampLines.insert(other.stampLines.begin(), other.stampLines.end());
        cityStoryTellings += other.cityStoryTellings;
        cityStoryRetold += other.cityStoryRetold;
        paragraphs += other.paragraphs;
        paragraphsRepeated += other.paragraphsRepeated;
        arrivalLetters += other.arrivalLetters;
        arrivalDetailed += other.arrivalDetailed;
        replyOffers += other.replyOffers;
        replies += other.replies;
        memories += other.memories;
        for (const auto& [source, count] : other.repeatsBySource)
            repeatsBySource[source] += count;
        for (const auto& [text, count] : other.repeatsByText)
            repeatsByText[text] += count;
        for (const auto& [cause, count] : other.undetailedCauses)
            undetailedCauses[cause] += count;
        for (const auto& [city, count] : other.barrenArrivals)
            barrenArrivals[city] += count;
        notesTold += other.notesTold;
        notesRetold += other.notesRetold;
        twoNotes += other.twoNotes;
        onlyNote += other.onlyNote;
        kindInMonth += other.kindInMonth;
        homeClock += other.homeClock;
        for (const auto& [city, count] : other.visits)
            visits[city] += count;
        arrivalsHandWritten += other.arrivalsHandWritten;
        citiesVisitedFive += other.citiesVisitedFive;
        citiesFreshFive += other.citiesFreshFive;
        festivalLetters += other.festivalLetters;
        festivalRepeats += other.festivalRepeats;
        companionLetters += other.companionLetters;
        dailyLetters += other.dailyLetters;
        dailyStitched += other.dailyStitched;
        companionEchoes += other.companionEchoes;
        mostEchoed = std::max(mostEchoed, other.mostEchoed);
    }
};

std::vector<std::string> paragraphsOf(const std::string& text) {
    std::vector<std::string> result;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find("\n\n", from);
        std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!piece.empty())
            result.push_back(std::move(piece));
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return result;
}

// A weekly line as a template: figures and names masked, so one line with another week's numbers or
// cities counts once.
std::string shape(const std::string& line) {
    static const std::regex figures("[0-9][0-9,.]*");
    static const std::regex names("([^.!?] )[A-Z][A-Za-z’'-]+");
    return std::regex_replace(std::regex_replace(line, figures, "#"), names, "$1X");
}

// Where a letter's paragraph came from, as far as the letter's own stored texts tell: an enclosure (the
// companion, the ride, a friend's note, a mishap, a bag find, a quirk, the item's echo…), an arrival's
// story (first telling or retelling), the story told; "other" for what the composer wrote from tables
// (stay and weather lines, notes, road lines).
// A stored text and a paragraph match when one holds the other's opening words, which survives the
// names the composer fills in further on.
std::string sourceOf(const Letter& letter, const std::string& paragraph) {
    const auto holds = [&](const LocalizedText& texts) {
        const auto found = texts.find("en");
        if (found == texts.end() || found->second.empty())
            return false;
        const std::string& text = found->second;
        const std::size_t opening = 24;
        return text.find(paragraph.substr(0, opening)) != std::string::npos ||
               paragraph.find(text.substr(0, opening)) != std::string::npos;
    };
    if (letter.companion && holds(letter.companion->texts))
        return "companion " + letter.companion->lineId;
    if (letter.rideTexts && holds(*letter.rideTexts))
        return "ride";
    if (letter.friendNote && holds(letter.friendNote->texts))
        return "friend note " + letter.friendNote->templateId;
    if (letter.mishap && holds(letter.mishap->texts))
        return "mishap " + letter.mishap->id;
    if (letter.bagCombo && holds(letter.bagCombo->texts))
        return "bag find " + letter.bagCombo->id;
    if (letter.transitNotes && letter.transitNotes->quirk && holds(*letter.transitNotes->quirk))
        return "road quirk";
    if (letter.arrivalTemplateQuirk && holds(*letter.arrivalTemplateQuirk))
        return "arrival quirk";
    if (letter.itemEcho && holds(*letter.itemEcho))
        return "item echo";
    if (letter.lastYearNote && holds(*letter.lastYearNote))
        return "last year";
    if (holds(letter.learnedTexts))
        return "learned";
    for (const Letter::ArrivalStory& story : letter.arrivalStories)
        if (holds(story.texts))
            return (story.isRevisit ? "arrival story retold " : "arrival story ") + story.storyId;
    if (letter.texts && holds(*letter.texts))
        return "story " + letter.storyId.value_or("?");
    if (letter.shortNote)
        return std::string("short note day, other");
    return letter.transitTargetId && letter.arrivals.empty() ? "other, on the road" : "other, in a city";
}

int words(const std::string& text) {
    std::istringstream in(text);
    return static_cast<int>(
        std::distance(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()));
}

// A city's own arrival stories, those a plain visit can tell.
std::vector<const Story*> ownStories(const CityCatalog& catalog, const std::string& cityId) {
    std::vector<const Story*> own;
    for (const Story& story : catalog.stories().forCity(catalog.city(cityId).id))
        if (story.kind == "arrival" && !story.requirements.festival)
            own.push_back(&story);
    return own;
}

// The atlas notes tools/world/make_city_notes.py writes from the world table, as opposed to what a writer
// wrote by hand for the city; the generator marks their ids.
bool generatedNote(const std::string& storyId) {
    return storyId.find("-note-atlas-") != std::string::npos;
}

// The hand-written stories, facts and notes of a city, for the count of what there is to tell.
std::size_t handWrittenPieces(const CityCatalog& catalog, const std::string& cityId) {
    const std::vector<const Story*> own = ownStories(catalog, cityId);
    return catalog.city(cityId).facts.size() +
           static_cast<std::size_t>(std::count_if(
               own.begin(), own.end(), [](const Story* story) { return !generatedNote(story->id); }));
}

// A city's fact or notebook note found in a letter: its English text, the note's story id (empty for a
// fact), and whether a writer wrote it by hand (a fact of the city's file or a writer's note, not an
// atlas note).
struct FoundNote {
    std::string text;
    std::string storyId;
    bool handWritten = true;
};

// The city's facts and notebook notes the body notes.
std::vector<FoundNote> notesIn(const CityCatalog& catalog, const std::string& cityId,
                               const std::string& voice) {
    std::vector<FoundNote> found;
    const City city = catalog.city(cityId);
    // A fact's summary runs on after its heading, its first letter perhaps lowered.
    for (const City::Fact& fact : city.facts)
        if (fact.summary && fact.summary->contains("en") && fact.summary->at("en").size() > 1 &&
            voice.find(fact.summary->at("en").substr(1)) != std::string::npos)
            found.push_back({fact.summary->at("en"), "", true});
    const auto name = city.names.find("en");
    if (name == city.names.end())
        return found;
    for (const Story* story : ownStories(catalog, cityId)) {
        if (!CareEngine::isNotebookNote(*story) || !story->text.contains("en"))
            continue;
        std::string note = story->text.at("en");
        for (std::size_t at = note.find("{city}"); at != std::string::npos; at = note.find("{city}", at))
            note.replace(at, 6, name->second);
        if (voice.find(note) != std::string::npos)
            found.push_back({note, story->id, !generatedNote(story->id)});
    }
    return found;
}

// Why an arrival letter tells nothing of the cities it reached; the first cause that applies:
//   no content     no city reached has a story or a fact of its own
//   facts only     a city reached has facts but no story, and a fact is only noted beside a story
//   other story    a story of another kind (road, companion, item…) took a city's slot
//   told out       every story of the cities reached was told before
//   held back      a city had an untold story, yet none was told (a condition or a rotation rule)
// Letters reaching several cities count once more under "…, several".
std::string undetailedCause(const CityCatalog& catalog, const Letter& letter,
                            const std::set<std::string>& everTold, Figures& figures) {
    bool anyContent = false;
    bool factsOnly = false;
    bool otherStory = false;
    bool toldOut = false;
    for (const std::string& cityId : letter.arrivals) {
        const City city = catalog.city(cityId);
        const std::vector<const Story*> own = ownStories(catalog, cityId);
        if (own.empty() && city.facts.empty())
            continue;
        anyContent = true;
        if (own.empty()) {
            factsOnly = true;
            continue;
        }
        for (const Letter::ArrivalStory& arrival : letter.arrivalStories)
            if (arrival.cityId == cityId)
                otherStory = true;
        if (std::all_of(own.begin(), own.end(),
                        [&](const Story* story) { return everTold.contains(story->id); }))
            toldOut = true;
    }
    const std::string cause = !anyContent  ? "no content"
                              : otherStory ? "other story"
                              : toldOut    ? "told out"
                              : factsOnly  ? "facts only"
                                           : "held back";
    if (letter.arrivals.size() > 1)
        ++figures.undetailedCauses[cause + ", several"];
    return cause;
}

Figures measure(const CityCatalog& catalog, const Home& home, const Usage& usage, int days) {
    fixtures::MailSimulationOptions options;
    options.journey.days = days;
    options.journey.startCityId = home.cityId;
    options.journey.timeZone = home.zone;
    options.journey.usageScale = usage.scale;
    options.saves = false;
    fixtures::MailSimulation simulation(catalog, options);
    test::LetterTruth truth(catalog, simulation.care().petName);
    simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
    const JourneyState& journey = simulation.journey();
    const Calendar& calendar = simulation.calendar();

    Figures figures;
    figures.runs = 1;
    figures.findings = test::LetterTruth::countByRule(truth.check(journey, calendar));
    // Tokens over the days the user worked.
    double tokens = 0;
    int worked = 0;
    for (const auto& [key, record] : journey.days)
        if (record.tokens.value_or(0) > 0) {
            tokens += static_cast<double>(*record.tokens);
            ++worked;
        }
    figures.tokensPerDay = worked == 0 ? 0 : tokens / worked;
    for (const Letter& letter : journey.letters) {
        figures.replyOffers += letter.replyOptions.empty() ? 0 : 1;
        figures.replies += letter.selectedReplyId ? 1 : 0;
    }
    figures.memories = static_cast<int>(simulation.care().memories.size());
    // A recalled answer stands in quotation marks in the letter's lead; the words are counted, since
    // replies of different letters often say the same.
    std::map<std::string, int> echoes;
    for (const Letter& letter : journey.letters) {
        if (letter.kind != Letter::Kind::postcard && letter.kind != Letter::Kind::reunion)
            continue;
        ++figures.companionLetters;
        if (!letter.memoryReference)
            continue;
        ++figures.companionEchoes;
        const auto lead = letter.leadTexts.find("en");
        const std::string said = lead == letter.leadTexts.end() ? std::string() : lead->second;
        const std::size_t open = said.find("\u201c");
        const std::size_t close = said.rfind("\u201d");
        const std::string quoted =
            open != std::string::npos && close != std::string::npos && close > open ? said.substr(open, close - open) : said;
        figures.mostEchoed = std::max(figures.mostEchoed, ++echoes[quoted]);
    }

    std::map<std::string, const Story*> stories;
    for (const Story& story : catalog.stories().all())
        stories[story.id] = &story;
    const test::BundledLocalization english(Language::en);
    std::map<std::string, std::int64_t> lastTold;       // authored city story → day ordinal
    std::map<std::string, std::int64_t> lastParagraph;  // paragraph → day ordinal
    std::set<std::string> everTold;                     // story ids told in earlier letters
    std::set<std::string> notesNoted;                   // city id and note, noted in earlier letters
    std::map<std::string, std::int64_t> kindLastTold;   // atlas note kind → day ordinal
    const std::string homeCountry = catalog.city(home.cityId).countryCode;
    std::map<std::string, std::set<std::string>> toldOfCity;  // hand-written pieces told so far, by city
    std::set<std::string> staleEarly;  // cities where one of the first five visits told nothing new
    std::map<std::string, std::set<std::string>> festivalTexts;  // festival id -> its letters' English

    for (const Letter& letter : journey.letters) {
        const LetterText en = LetterComposer::text(letter, {.l10n = english,
                                                            .petName = simulation.care().petName,
                                                            .catalog = catalog,
                                                            .letters = journey.letters,
                                                            .journey = &journey});
        const std::int64_t day = DayKey::ordinal(letter.date, calendar).value_or(0);
        const std::optional<Instant> dayEnd = DayKey::end(letter.date, calendar);
        std::vector<std::string> body = paragraphsOf(en.voice);
        if (!body.empty() && body.back().rfind("—", 0) == 0)
            body.pop_back();

        for (const std::string& line : en.itinerary)
            if (line.rfind("Stamped at ", 0) == 0) {
                ++figures.stamps;
                figures.stampLines.insert(line);
            }

        if (letter.kind == Letter::Kind::daily) {
            ++figures.dailyLetters;
            if (body.size() >= 6)
                ++figures.dailyStitched;
        }
        if (letter.kind == Letter::Kind::weekly && !body.empty()) {
            ++figures.weeklyLetters;
            figures.weeklyOpenings.insert(shape(body.front()));
            figures.weeklyClosings.insert(shape(body.back()));
        }
        if (letter.kind == Letter::Kind::festival && letter.festivalSettlement) {
            ++figures.festivalLetters;
            if (!festivalTexts[letter.festivalSettlement->festivalId].insert(en.voice).second)
                ++figures.festivalRepeats;
        }
        if (letter.kind != Letter::Kind::daily)
            continue;

        if (letter.arrivals.empty() && letter.transitTargetId) {
            ++figures.roadLetters;
            if (en.voice.rfind("On my way to", 0) == 0)
                ++figures.roadOnMyWay;
        }

        // An arrival letter's own story is also the story of its last stop: it is told once.
        std::vector<std::string> told;
        for (const Letter::ArrivalStory& story : letter.arrivalStories)
            told.push_back(story.storyId);
        if (letter.storyId && std::find(told.begin(), told.end(), *letter.storyId) == told.end())
            told.push_back(*letter.storyId);
        bool detailed = false;
        // What the letter tells by hand of each city it reached: story ids, fact names and note texts.
        std::map<std::string, std::set<std::string>> handWritten;
        const auto reached = [&](const std::string& cityId) {
            return std::find(letter.arrivals.begin(), letter.arrivals.end(), cityId) != letter.arrivals.end();
        };
        for (const std::string& id : told) {
            const auto found = stories.find(id);
            if (found == stories.end() || !found->second->cityId)
                continue;
            const std::string& cityId = *found->second->cityId;
            if (cityId == letter.cityId || reached(cityId))
                detailed = true;
            if (reached(cityId) && !generatedNote(id))
                handWritten[cityId].insert(id);
            ++figures.cityStoryTellings;
            if (const auto last = lastTold.find(id); last != lastTold.end() && day - last->second < 365)
                ++figures.cityStoryRetold;
            lastTold[id] = day;
        }
        // A fact of the city told in the letter (a landmark, a dish, a custom) is a specific detail too:
        // one the letter keeps, or one noted in its body beside a story of the road.
        for (const Letter::FactSnapshot& fact : letter.facts)
            if (const auto name = fact.names.find("en");
                name != fact.names.end() && en.voice.find(name->second) != std::string::npos) {
                detailed = true;
                if (!letter.arrivals.empty())
                    handWritten[reached(letter.cityId) ? letter.cityId : letter.arrivals.front()].insert(
                        "fact " + fact.id);
            }
        std::size_t notes = 0;
        for (const std::string& cityId : letter.arrivals)
            for (const auto& [note, storyId, byHand] : notesIn(catalog, cityId, en.voice)) {
                detailed = true;
                if (byHand)
                    handWritten[cityId].insert(note);
                ++notes;
                ++figures.notesTold;
                if (!notesNoted.insert(cityId + "\n" + note).second)
                    ++figures.notesRetold;
                if (const std::optional<std::string> kind = CareEngine::noteKind(storyId)) {
                    if (const auto last = kindLastTold.find(*kind);
                        last != kindLastTold.end() && day - last->second <= 30)
                        ++figures.kindInMonth;
                    kindLastTold[*kind] = day;
                    if (*kind == "clock" && dayEnd &&
                        catalog.zones().keepsClockOf(catalog.city(cityId), *dayEnd,
                                                     calendar.utcOffset(*dayEnd), homeCountry))
                        ++figures.homeClock;
                }
                if (body.size() == 1 && body.front().find(note.substr(1)) != std::string::npos &&
                    words(body.front()) < words(note) + 12)
                    ++figures.onlyNote;
            }
        if (notes >= 2)
            ++figures.twoNotes;
        if (!letter.arrivals.empty()) {
            ++figures.arrivalLetters;
            for (const std::string& cityId : letter.arrivals)
                if (ownStories(catalog, cityId).empty() && catalog.city(cityId).facts.empty())
                    ++figures.barrenArrivals[cityId];
            if (detailed)
                ++figures.arrivalDetailed;
            else
                ++figures.undetailedCauses[undetailedCause(catalog, letter, everTold, figures)];
            if (!handWritten.empty())
                ++figures.arrivalsHandWritten;
            for (const std::string& cityId : letter.arrivals) {
                const int visit = ++figures.visits[cityId];
                std::set<std::string>& before = toldOfCity[cityId];
                const auto now = handWritten.find(cityId);
                const bool fresh =
                    now != handWritten.end() &&
                    std::any_of(now->second.begin(), now->second.end(),
                                [&](const std::string& piece) { return !before.contains(piece); });
                if (visit <= 5 && !fresh)
                    staleEarly.insert(cityId);
                if (now != handWritten.end())
                    before.insert(now->second.begin(), now->second.end());
            }
        }
        everTold.insert(told.begin(), told.end());

        for (const std::string& paragraph : body) {
            if (words(paragraph) < 8)
                continue;
            ++figures.paragraphs;
            if (const auto last = lastParagraph.find(paragraph);
                last != lastParagraph.end() && day - last->second <= 60) {
                ++figures.paragraphsRepeated;
                const std::string source = sourceOf(letter, paragraph);
                ++figures.repeatsBySource[source];
                ++figures.repeatsByText[{source, paragraph}];
            }
            lastParagraph[paragraph] = day;
        }
    }
    for (const auto& [cityId, count] : figures.visits)
        if (count >= 5) {
            ++figures.citiesVisitedFive;
            if (!staleEarly.contains(cityId))
                ++figures.citiesFreshFive;
        }
    return figures;
}

std::string share(int part, int whole) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << (whole == 0 ? 0.0 : 100.0 * part / whole) << " %";
    return out.str();
}

}  // namespace

void run(const CityCatalog& catalog, const Options& options, std::ostream& out) {
    const int days = options.days;
    const int jobs = options.jobs;
    std::vector<Home> homes;
    const auto zones = [] {
        return SurveyHomes::cityZones(std::filesystem::path(TALLYROAM_SOURCE_DIR) /
                                      "tools/world/sources/city-zones.tsv");
    };
    if (!options.homes.empty()) {
        homes = SurveyHomes::named(catalog, zones(), options.homes);
        out << "the homes named: " << homes.size() << "\n";
    } else if (options.randomHomes > 0) {
        homes = SurveyHomes::draw(catalog, zones(), {.count = options.randomHomes, .seed = options.seed});
        out << "homes drawn at random with seed " << options.seed << ": " << homes.size() << "\n";
    } else {
        homes = SurveyHomes::fixed(catalog);
        out << "the fixed homes: " << homes.size() << "\n";
    }
    for (const auto& [name, count] : SurveyHomes::countByClass(homes))
        out << "  " << std::left << std::setw(28) << name << count << "\n";
    out << "\n";

    std::vector<const Usage*> levels;
    for (const Usage& usage : usages)
        if (options.usages.empty() ||
            std::find(options.usages.begin(), options.usages.end(), usage.name) != options.usages.end())
            levels.push_back(&usage);
    if (levels.empty())
        throw std::invalid_argument("no usage level is named light, middle or heavy");

    struct Job {
        const Home* home;
        const Usage* usage;
        Figures figures;
    };
    std::vector<Job> work;
    for (const Usage* usage : levels)
        for (const Home& home : homes)
            work.push_back({&home, usage, {}});
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < std::max(1, jobs); ++i)
        threads.emplace_back([&] {
            for (std::size_t at = next++; at < work.size(); at = next++)
                work[at].figures = measure(catalog, *work[at].home, *work[at].usage, days);
        });
    for (std::thread& thread : threads)
        thread.join();

    std::map<std::string, Figures> byUsage;
    Figures all;
    for (const Job& job : work) {
        byUsage[job.usage->name].add(job.figures);
        all.add(job.figures);
    }

    const auto row = [&](const std::string& name, const auto& value) {
        out << std::left << std::setw(44) << name;
        for (const Usage* usage : levels)
            out << std::setw(16) << value(byUsage[usage->name]);
        out << value(all) << "\n";
    };
    out << std::left << std::setw(44)
        << "figure (" + std::to_string(homes.size()) + " homes, " + std::to_string(days) + " days)";
    for (const Usage* usage : levels)
        out << std::setw(16) << usage->name;
    out << "all\n";
    row("tokens a day (M)", [](const Figures& f) {
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << f.tokensPerDay / std::max(1, f.runs) / 1e6;
        return s.str();
    });
    const auto findingsOf = [](std::string rule) {
        return [rule = std::move(rule)](const Figures& f) {
            const auto found = f.findings.find(rule);
            return std::to_string(found == f.findings.end() ? 0 : found->second);
        };
    };
    for (const std::string& rule : test::LetterTruth::rules())
        row("findings: " + rule, findingsOf(rule));
    // Two rules again under plain names: the figures a reader of the table looks for first.
    row("figures that contradict their days", findingsOf("dayFigures"));
    row("serials that contradict their home", findingsOf("serialHome"));
    row("road letters opening \"On my way to\"",
        [](const Figures& f) { return share(f.roadOnMyWay, f.roadLetters); });
    row("weekly letters", [](const Figures& f) { return std::to_string(f.weeklyLetters); });
    row("distinct weekly openings", [](const Figures& f) { return std::to_string(f.weeklyOpenings.size()); });
    row("distinct weekly closings", [](const Figures& f) { return std::to_string(f.weeklyClosings.size()); });
    row("stamps", [](const Figures& f) { return std::to_string(f.stamps); });
    row("distinct stamp lines", [](const Figures& f) { return std::to_string(f.stampLines.size()); });
    row("city stories retold within a year", [](const Figures& f) {
        return std::to_string(f.cityStoryRetold) + "/" + std::to_string(f.cityStoryTellings);
    });
    row("daily letters of six paragraphs or more",
        [](const Figures& f) { return share(f.dailyStitched, f.dailyLetters); });
    row("paragraphs repeated within 60 days",
        [](const Figures& f) { return share(f.paragraphsRepeated, f.paragraphs); });
    row("letters offering replies", [](const Figures& f) { return std::to_string(f.replyOffers); });
    row("letters answered", [](const Figures& f) { return std::to_string(f.replies); });
    row("memories of answers and kept promises", [](const Figures& f) { return std::to_string(f.memories); });
    row("postcards and reunions opening with an echo",
        [](const Figures& f) { return share(f.companionEchoes, f.companionLetters); });
    row("  most-echoed answer in one run", [](const Figures& f) { return std::to_string(f.mostEchoed); });
    row("city notes noted", [](const Figures& f) { return std::to_string(f.notesTold); });
    row("  noted again in the same city", [](const Figures& f) { return share(f.notesRetold, f.notesTold); });
    row("letters with two notes or more", [](const Figures& f) { return std::to_string(f.twoNotes); });
    row("letters that are one note", [](const Figures& f) { return std::to_string(f.onlyNote); });
    row("atlas notes of a kind told within 30 days",
        [](const Figures& f) { return std::to_string(f.kindInMonth); });
    row("clock notes of the home's own clock", [](const Figures& f) { return std::to_string(f.homeClock); });
    row("arrival letters with a city detail",
        [](const Figures& f) { return share(f.arrivalDetailed, f.arrivalLetters); });
    row("  with hand-written content of the city",
        [](const Figures& f) { return share(f.arrivalsHandWritten, f.arrivalLetters); });
    // The same share home by home: the least served home and the middle one.
    const auto perHome = [&](const Usage& usage, bool median) {
        std::vector<double> shares;
        for (const Job& job : work)
            if (job.usage == &usage && job.figures.arrivalLetters > 0)
                shares.push_back(static_cast<double>(job.figures.arrivalsHandWritten) /
                                 job.figures.arrivalLetters);
        if (shares.empty())
            return std::string("-");
        std::sort(shares.begin(), shares.end());
        std::ostringstream text;
        text << std::fixed << std::setprecision(1)
             << 100.0 * (median ? shares[shares.size() / 2] : shares.front()) << " %";
        return text.str();
    };
    for (const bool median : {false, true}) {
        out << std::left << std::setw(44) << (median ? "    median home" : "    least home");
        for (const Usage* usage : levels)
            out << std::setw(16) << perHome(*usage, median);
        out << "\n";
    }
    row("cities reached 5 times, each of the first new", [](const Figures& f) {
        return std::to_string(f.citiesFreshFive) + "/" + std::to_string(f.citiesVisitedFive);
    });
    row("festival letters repeating an earlier year's", [](const Figures& f) {
        return std::to_string(f.festivalRepeats) + "/" + std::to_string(f.festivalLetters);
    });
    std::set<std::string> causes;
    for (const auto& [cause, count] : all.undetailedCauses)
        causes.insert(cause);
    for (const std::string& cause : causes)
        row("  without a detail: " + cause, [&](const Figures& f) {
            const auto found = f.undetailedCauses.find(cause);
            return std::to_string(found == f.undetailedCauses.end() ? 0 : found->second);
        });
    // Where pets go: the cities of most arrivals at each usage, with what a writer has written for them.
    for (const Usage* usage : levels) {
        const Figures& f = byUsage[usage->name];
        std::vector<std::pair<int, std::string>> visited;
        int arrivals = 0;
        for (const auto& [city, count] : f.visits) {
            visited.emplace_back(-count, city);
            arrivals += count;
        }
        std::sort(visited.begin(), visited.end());
        out << "\ncities reached most, " << usage->name
            << " (arrivals, share, homes, hand-written pieces):\n";
        for (std::size_t at = 0; at < visited.size() && at < 40; ++at) {
            const std::string& id = visited[at].second;
            const int homesReaching =
                static_cast<int>(std::count_if(work.begin(), work.end(), [&](const Job& job) {
                    return job.usage == usage && job.figures.visits.contains(id);
                }));
            const City city = catalog.city(id);
            const auto name = city.names.find("en");
            out << "  " << std::left << std::setw(10) << id << std::setw(24)
                << (name == city.names.end() ? "" : name->second) << std::setw(8) << -visited[at].first
                << std::setw(10) << share(-visited[at].first, arrivals) << std::setw(6) << homesReaching
                << handWrittenPieces(catalog, id) << "\n";
        }
    }
    // A light pet reaches its few cities eight to twenty-five times in two years, and a city's story is not
    // told again within a year: the cities reached most that do not have eight hand-written pieces yet, with
    // where they are, so a writer can take those of one region.
    for (const Usage* usage : levels) {
        std::vector<std::pair<int, std::string>> unwritten;
        for (const auto& [city, count] : byUsage[usage->name].visits)
            if (handWrittenPieces(catalog, city) < 8)
                unwritten.emplace_back(-count, city);
        std::sort(unwritten.begin(), unwritten.end());
        out << "\ncities reached most with fewer than eight hand-written pieces, " << usage->name
            << " (arrivals, pieces, country, continent):\n";
        for (std::size_t at = 0; at < unwritten.size() && at < 120; ++at) {
            const City city = catalog.city(unwritten[at].second);
            const auto name = city.names.find("en");
            out << "  " << std::left << std::setw(10) << city.id << std::setw(26)
                << (name == city.names.end() ? "" : name->second) << std::setw(6) << -unwritten[at].first
                << std::setw(4) << handWrittenPieces(catalog, city.id) << std::setw(4) << city.countryCode
                << city.continent << "\n";
        }
    }
    out << "\ncities without content that arrival letters reach most (arrivals):\n";
    std::vector<std::pair<int, std::string>> barren;
    for (const auto& [city, count] : all.barrenArrivals)
        barren.emplace_back(-count, city);
    std::sort(barren.begin(), barren.end());
    for (std::size_t at = 0; at < barren.size() && at < 40; ++at) {
        const City city = catalog.city(barren[at].second);
        const auto name = city.names.find("en");
        out << "  " << std::left << std::setw(10) << city.id << std::setw(24)
            << (name == city.names.end() ? "" : name->second) << -barren[at].first << "\n";
    }
    // One line a run. A figure of each run is one column here: add it to the list and to `Figures`.
    struct Column {
        const char* name;
        int width;
        std::function<std::string(const Figures&)> value;
    };
    const std::vector<Column> columns{
        {"arrivals", 10, [](const Figures& f) { return std::to_string(f.arrivalLetters); }},
        {"detail", 10, [](const Figures& f) { return share(f.arrivalDetailed, f.arrivalLetters); }},
        {"barren", 10,
         [](const Figures& f) {
             int barren = 0;
             for (const auto& [city, count] : f.barrenArrivals)
                 barren += count;
             return std::to_string(barren);
         }},
        {"notes", 8, [](const Figures& f) { return std::to_string(f.notesTold); }},
        {"again", 8, [](const Figures& f) { return std::to_string(f.notesRetold); }},
        {"alone", 8, [](const Figures& f) { return std::to_string(f.onlyNote); }},
        {"two", 6, [](const Figures& f) { return std::to_string(f.twoNotes); }},
        {"kind<30d", 10, [](const Figures& f) { return std::to_string(f.kindInMonth); }},
        {"homeclock", 11, [](const Figures& f) { return std::to_string(f.homeClock); }},
        {"by hand", 10, [](const Figures& f) { return share(f.arrivalsHandWritten, f.arrivalLetters); }},
        {"feast again", 13,
         [](const Figures& f) {
             return std::to_string(f.festivalRepeats) + "/" + std::to_string(f.festivalLetters);
         }},
        {"echo", 8, [](const Figures& f) { return share(f.companionEchoes, f.companionLetters); }},
        {"top echo", 9, [](const Figures& f) { return std::to_string(f.mostEchoed); }},
        {"findings", 0,
         [](const Figures& f) {
             int found = 0;
             std::string named;
             for (const auto& [rule, count] : f.findings)
                 if (count > 0) {
                     found += count;
                     named += " " + rule + " " + std::to_string(count);
                 }
             return std::to_string(found) + (named.empty() ? "" : " (" + named.substr(1) + ")");
         }},
    };
    // setw counts bytes: a name with letters outside ASCII is padded by its characters.
    const auto padded = [](const std::string& text, int width) {
        const auto characters = static_cast<int>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        return text + std::string(static_cast<std::size_t>(std::max(1, width - characters)), ' ');
    };
    out << "\nby home and usage:\n  " << padded("home", 22) << padded("city", 11) << padded("zone", 32)
        << padded("kind of place", 40) << padded("usage", 8);
    for (const Column& column : columns)
        out << padded(column.name, column.width);
    out << "\n";
    for (const Home& home : homes)
        for (const Usage* usage : levels)
            for (const Job& job : work) {
                if (job.home != &home || job.usage != usage)
                    continue;
                out << "  " << padded(home.name, 22) << padded(home.cityId, 11) << padded(home.zone, 32)
                    << padded(home.classes.stratum(), 40) << padded(usage->name, 8);
                for (const Column& column : columns)
                    out << padded(column.value(job.figures), column.width);
                out << "\n";
            }
    if (options.repeats == 0)
        return;
    // The sources and texts that repeat most, by usage, so a writer sees which pool wants new lines.
    const auto top = [&](const auto& counts) {
        std::vector<std::pair<int, typename std::decay_t<decltype(counts)>::key_type>> sorted;
        for (const auto& [key, count] : counts)
            sorted.emplace_back(count, key);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        if (sorted.size() > static_cast<std::size_t>(options.repeats))
            sorted.resize(static_cast<std::size_t>(options.repeats));
        return sorted;
    };
    for (const Usage* usage : levels) {
        const Figures& f = byUsage[usage->name];
        out << "\nrepeated paragraphs, " << usage->name << " (" << f.paragraphsRepeated << "), by source:\n";
        for (const auto& [count, source] : top(f.repeatsBySource))
            out << "  " << std::setw(6) << count << source << "\n";
        out << "by text:\n";
        for (const auto& [count, key] : top(f.repeatsByText))
            out << "  " << std::setw(6) << count << "[" << key.first << "] " << key.second.substr(0, 150)
                << "\n";
    }
}

}  // namespace roam::survey
