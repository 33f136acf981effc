#include "RoamCore/Rules/Letters/TransitMailRules.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/TravelWritingContext.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Sha256.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::TransitMailRules {

namespace {

struct Draws {
    std::uint64_t start;
    std::uint64_t operator()(std::uint64_t k) const { return SplitMix64::output(start, k); }
};

Draws drawsFor(const Input& input, SplitMix64::Salt salt) {
    return {seedKey(input.journey.seed, static_cast<std::uint64_t>(input.letter.id)) ^
            SplitMix64::value(salt)};
}

// On the way out: marked so, or, for letters saved before the mark existed, travelling to a city
// other than home with no arrival yet.
bool wasOutbound(const Letter& letter, const std::string& homeCityId) {
    if (letter.isOutboundTransit)
        return *letter.isOutboundTransit;
    return letter.transitTargetId && letter.arrivals.empty() && *letter.transitTargetId != homeCityId;
}

// Whether the letter's day crossed water or flew, on another terrain than `metOn`: an arrival letter
// carries no terrain of its own, and a trip that ends with a ferry or a flight leaves a companion of the
// road behind at the quay or the gate, however the road letters before it read.
bool dayCrossedFrom(const Input& input, TransitTerrain metOn) {
    const auto day = input.journey.days.find(input.letter.date);
    if (day != input.journey.days.end() && day->second.hadFlight.value_or(false) &&
        metOn != TransitTerrain::air)
        return true;
    const std::vector<const RideVehicle*> rides =
        VehicleMail::dayRides(input.journey, input.letter, input.catalog);
    return std::any_of(rides.begin(), rides.end(), [&](const RideVehicle* ride) {
        return ride->terrain != TransitTerrain::land && ride->terrain != metOn;
    });
}

// The stored letters written before the one being written that hold `part`, in stored order.
std::vector<const Letter*> earlierWith(const Input& input, LetterIndex::Part part) {
    const JourneyState& journey = input.journey;
    std::vector<const Letter*> found;
    for (const std::size_t position : journey.letterIndex().positionsWith(journey, part, input.letter.id))
        found.push_back(&journey.letters[position]);
    return found;
}

std::optional<std::string> targetOf(const Letter& letter, const std::string& homeCityId) {
    if (!letter.arrivals.empty())
        return letter.arrivals.back();
    if (!letter.transitTargetId || letter.isOutboundTransit == false)
        return std::nullopt;
    if (!letter.isOutboundTransit && *letter.transitTargetId == homeCityId)
        return std::nullopt;
    return letter.transitTargetId;
}

bool isBilingual(const LocalizedText& texts) {
    return texts.contains("zh-Hans") && texts.contains("en");
}

std::optional<LetterTransitCompanion> startLine(const Input& input, const City& target,
                                                const TransitCompanionContent& content) {
    const TransitTerrain terrain = input.letter.terrain.value_or(TransitTerrain::land);
    const std::vector<SkyPlace> skies = moveSkiesOn(input.journey.days, input.letter.date);
    const TravelWritingContext atStart(input.catalog.city(input.letter.cityId), input.letter.date);
    const TravelWritingContext atTarget(target, input.letter.date);
    const auto metHere = [&](const TransitCompanionContent::Line& line) {
        return line.conditions.empty() ||
               std::any_of(line.conditions.begin(), line.conditions.end(), [&](const auto& conditions) {
                   return atStart.matches(conditions) && atTarget.matches(conditions);
               });
    };
    std::vector<const TransitCompanionContent::Line*> candidates;
    for (const auto& line : content.lines)
        if (line.terrain == terrain && !line.chapters.empty() &&
            (line.chapterLight.empty() || anyGives(skies, line.chapterLight.front())) && metHere(line))
            candidates.push_back(&line);
    std::sort(candidates.begin(), candidates.end(), [](auto* a, auto* b) { return a->id < b->id; });

    // Lines never met come first; once every line was met, those met longest ago, so a traveller on
    // many short trips meets the lines in turn rather than the same one twice in a month.
    std::map<std::string, std::size_t> lastMet;  // line → how many companion letters ago, counted from 1
    const std::vector<const Letter*> earlier = earlierWith(input, LetterIndex::Part::companion);
    for (std::size_t i = 0; i < earlier.size(); ++i)
        lastMet[earlier[i]->companion->lineId] = earlier.size() - i;
    std::size_t longest = 0;
    for (const auto* line : candidates) {
        const auto met = lastMet.find(line->id);
        longest =
            std::max(longest, met == lastMet.end() ? std::numeric_limits<std::size_t>::max() : met->second);
    }
    std::vector<const TransitCompanionContent::Line*> pool;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(pool), [&](auto* line) {
        const auto met = lastMet.find(line->id);
        return (met == lastMet.end() ? std::numeric_limits<std::size_t>::max() : met->second) == longest;
    });
    const std::optional<std::size_t> index = guardedPick(drawsFor(input, companionLineSalt)(1), pool.size());
    if (!index)
        return std::nullopt;

    const TransitCompanionContent::Line& line = *pool[*index];
    const auto fill = [&](const LocalizedText& texts) {
        return TransitMailContent::render(texts, target, "target", input.petName);
    };
    LetterTransitCompanion start;
    start.lineId = line.id;
    start.chapter = 0;
    start.name = line.name;
    start.texts = fill(line.chapters.front());
    std::vector<LocalizedText> remaining;
    for (std::size_t i = 1; i < line.chapters.size(); ++i)
        remaining.push_back(fill(line.chapters[i]));
    start.remainingChapters = std::move(remaining);
    start.finale = fill(line.finale);
    if (!line.chapterLight.empty())
        start.remainingChapterLights.assign(line.chapterLight.begin() + 1, line.chapterLight.end());
    return start;
}

// The note inside the pet's letter says whose it is. A language the frame or the name lacks keeps the
// note as it is.
LocalizedText framed(const LocalizedText& note, const LocalizedText& frame, const LocalizedText& friendName) {
    LocalizedText result;
    for (const auto& [language, text] : note) {
        const auto pattern = frame.find(language);
        const auto name = friendName.find(language);
        result.emplace(language,
                       pattern == frame.end() || name == friendName.end()
                           ? text
                           : StorySlots::render(pattern->second, {{"friend", name->second}, {"note", text}}));
    }
    return result;
}

// A note held at a post office stays out of that city this many days after it was held there: a pet
// that keeps coming back to a town near home would otherwise find the same words waiting a season later.
constexpr std::int64_t heldNoteReturnDays = 730;

// The note a met friend left at the arrival city's post office, drawn among every met friend's notes:
// those the city has not held within two years, else those it held longest ago.
std::optional<LetterFriendNote> heldNote(const Input& input, const City& target,
                                         const std::vector<const FriendContent::Entry*>& friends) {
    const Letter& letter = input.letter;
    const JourneyState& journey = input.journey;
    const std::optional<std::int64_t> today = DayKey::ordinal(letter.date, input.calendar);
    if (!today)
        return std::nullopt;
    std::map<std::string, std::int64_t> lastHeldHere;  // template → the day it last waited in this city
    for (const std::size_t position : journey.letterIndex().dailyArrivalsAt(journey, target.id)) {
        const Letter& e = journey.letters[position];
        if (e.id >= letter.id || !e.posteRestante || e.arrivals.empty() || e.arrivals.back() != target.id)
            continue;
        if (const auto day = DayKey::ordinal(e.date, input.calendar)) {
            const auto [at, added] = lastHeldHere.emplace(e.posteRestante->templateId, *day);
            if (!added)
                at->second = std::max(at->second, *day);
        }
    }

    struct Held {
        const FriendContent::Entry* from;
        std::string id;
        const LocalizedText* texts;
        std::int64_t lastHere;  // a day ordinal; the lowest value for a note never held here
    };
    std::vector<Held> pool;
    for (const FriendContent::Entry* entry : friends)
        for (const LocalizedText& note : *entry->posteRestante)
            if (isBilingual(note)) {
                std::string id = templateId(note);
                const auto held = lastHeldHere.find(id);
                pool.push_back(
                    {entry, std::move(id), &note,
                     held == lastHeldHere.end() ? std::numeric_limits<std::int64_t>::min() : held->second});
            }
    std::sort(pool.begin(), pool.end(), [](const Held& a, const Held& b) {
        return std::tie(a.from->id, a.id) < std::tie(b.from->id, b.id);
    });
    const auto away = [&](const Held& note) {
        return note.lastHere == std::numeric_limits<std::int64_t>::min() ||
               *today - note.lastHere >= heldNoteReturnDays;
    };
    if (std::any_of(pool.begin(), pool.end(), away)) {
        std::erase_if(pool, [&](const Held& note) { return !away(note); });
    } else if (!pool.empty()) {
        const std::int64_t oldest =
            std::min_element(pool.begin(), pool.end(), [](const Held& a, const Held& b) {
                return a.lastHere < b.lastHere;
            })->lastHere;
        std::erase_if(pool, [&](const Held& note) { return note.lastHere != oldest; });
    }
    const std::optional<std::size_t> index = guardedPick(drawsFor(input, posteRestanteSalt)(1), pool.size());
    if (!index)
        return std::nullopt;
    const Held& picked = pool[*index];
    LocalizedText texts = TransitMailContent::render(*picked.texts, target, "city", input.petName);
    if (const auto& frame = input.catalog.friends().posteRestanteFrame)
        texts = framed(texts, *frame, picked.from->name);
    return LetterFriendNote{picked.from->id, std::move(texts), picked.id};
}

std::optional<LetterFriendNote> friendNote(const Input& input, const City& target, bool atPostOffice) {
    const Letter& letter = input.letter;
    const std::optional<Instant> dayEnd = DayKey::end(letter.date, input.calendar);
    if (!dayEnd)
        return std::nullopt;
    std::set<std::string> met;
    const JourneyState& journey = input.journey;
    for (const std::size_t position :
         journey.letterIndex().positionsOf(journey, Letter::Kind::adventure, letter.id))
        if (const Letter& e = journey.letters[position]; e.friendSettlement && e.deliverAt <= *dayEnd)
            met.insert(e.friendSettlement->friendId);

    std::vector<const FriendContent::Entry*> candidates;
    for (const FriendContent::Entry& entry : input.catalog.friends().friends) {
        const auto& pool = atPostOffice ? entry.posteRestante : entry.transitNotes;
        if (met.contains(entry.id) && pool && !pool->empty())
            candidates.push_back(&entry);
    }
    std::sort(candidates.begin(), candidates.end(), [](auto* a, auto* b) { return a->id < b->id; });
    if (candidates.empty())
        return std::nullopt;
    if (atPostOffice)
        return heldNote(input, target, candidates);

    const std::vector<const Letter*> noted = earlierWith(input, LetterIndex::Part::friendNote);

    const Draws draw = drawsFor(input, transitNoteSalt);
    std::uint64_t next = 1;
    // Friends' notes come at least four days apart.
    std::optional<std::int64_t> latest;
    for (const Letter* e : noted)
        if (const auto day = DayKey::ordinal(e->date, input.calendar))
            latest = std::max(latest.value_or(*day), *day);
    const std::optional<std::int64_t> today = DayKey::ordinal(letter.date, input.calendar);
    if (latest && today && *today - *latest <= 3)
        return std::nullopt;
    if (draw(next++) % 2 == 1)
        return std::nullopt;
    const FriendContent::Entry& chosen = *candidates[draw(next++) % candidates.size()];

    struct Template {
        std::string id;
        const LocalizedText* texts;
    };
    std::vector<Template> templates;
    for (const LocalizedText& note : *chosen.transitNotes)
        if (isBilingual(note))
            templates.push_back({templateId(note), &note});
    std::sort(templates.begin(), templates.end(),
              [](const Template& a, const Template& b) { return a.id < b.id; });
    if (!templates.empty()) {
        // Notes not sent yet first; once the friend sent them all, the one sent longest ago, so a
        // friend met early does not repeat one note within weeks.
        std::map<std::string, std::ptrdiff_t> lastSent;  // template → position among the notes
        for (std::size_t at = 0; at < noted.size(); ++at)
            if (noted[at]->friendNote->friendId == chosen.id)
                lastSent[noted[at]->friendNote->templateId] = static_cast<std::ptrdiff_t>(at);
        const auto sentAt = [&](const Template& t) {
            const auto found = lastSent.find(t.id);
            return found == lastSent.end() ? std::ptrdiff_t{-1} : found->second;
        };
        std::ptrdiff_t oldest = sentAt(templates.front());
        for (const Template& t : templates)
            oldest = std::min(oldest, sentAt(t));
        std::erase_if(templates, [&](const Template& t) { return sentAt(t) != oldest; });
    }
    const std::optional<std::size_t> index = guardedPick(draw(next), templates.size());
    if (!index)
        return std::nullopt;
    const Template& picked = templates[*index];
    LocalizedText texts = TransitMailContent::render(*picked.texts, target, "target", input.petName);
    if (const auto& frame = input.catalog.friends().transitNoteFrame)
        texts = framed(texts, *frame, chosen.name);
    return LetterFriendNote{chosen.id, std::move(texts), picked.id};
}

}  // namespace

std::string templateId(const LocalizedText& note) {
    const auto text = [&](const char* language) {
        const auto found = note.find(language);
        return found == note.end() ? std::string() : found->second;
    };
    const std::string hex = sha256Hex(text("zh-Hans") + "\n" + text("en"));
    std::vector<std::uint8_t> digest;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        digest.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return Base64::encode(digest);
}

void write(const Input& input) {
    Letter& letter = input.letter;
    const JourneyState& journey = input.journey;
    if (!letter.tripNumber)
        return;
    const std::optional<std::string> targetId = targetOf(letter, journey.homeCityId);
    if (!targetId)
        return;
    const City target = input.catalog.city(*targetId);

    std::vector<const Letter*> transit;
    for (const std::size_t position :
         journey.letterIndex().positionsOnTrip(journey, *letter.tripNumber, letter.id)) {
        const Letter* e = &journey.letters[position];
        if (e->kind != Letter::Kind::daily)
            continue;
        if (!e->arrivals.empty())
            return;  // the trip has already arrived somewhere
        if (wasOutbound(*e, journey.homeCityId))
            transit.push_back(e);
    }
    const std::size_t t = transit.size();

    const LetterTransitCompanion* start = nullptr;
    TransitTerrain metOn = TransitTerrain::land;
    for (const Letter* e : transit)
        if (e->companion && e->companion->chapter == 0) {
            start = &*e->companion;
            metOn = e->terrain.value_or(TransitTerrain::land);
            break;
        }

    if (!letter.arrivals.empty()) {
        // The finale closes the leg the companion was met on; a trip that went on by another way, the
        // arrival day's own crossing too, left the companion behind with it.
        if (start && start->finale && !transit.empty() &&
            transit.back()->terrain.value_or(TransitTerrain::land) == metOn && !dayCrossedFrom(input, metOn))
            letter.companion = LetterTransitCompanion{
                start->lineId, std::nullopt, start->name, *start->finale, std::nullopt, std::nullopt, {}};
        if (t >= 3)
            letter.posteRestante = friendNote(input, target, true);
        return;
    }

    if (t == 0)
        return;
    if (letter.terrain != TransitTerrain::air) {
        if (start && start->remainingChapters) {
            // A companion stays on the leg it was met on: the sailor's deck is not on the road that
            // follows the crossing, nor the grandmother's road on the ferry.
            const bool sameLeg = letter.terrain.value_or(TransitTerrain::land) == metOn;
            const auto told = std::count_if(transit.begin(), transit.end(), [](const Letter* e) {
                return e->companion && e->companion->chapter.has_value();
            });
            const auto e = static_cast<std::int64_t>(told) - 1;
            const auto& remaining = *start->remainingChapters;
            const auto& lights = start->remainingChapterLights;
            // Chapters never fall on two transit letters in a row. A chapter whose light the day did
            // not have waits for a day that has it: the copy in the first letter was made before.
            const auto at = static_cast<std::size_t>(e);
            if (sameLeg && !transit.back()->companion && e >= 0 && at < remaining.size() &&
                (at >= lights.size() ||
                 anyGives(moveSkiesOn(input.journey.days, input.letter.date), lights[at])))
                letter.companion = LetterTransitCompanion{
                    start->lineId, e + 1, start->name, remaining[at], std::nullopt, std::nullopt, {}};
        } else {
            // A line starts on the first transit letter after the trip's first that is on the ground or
            // at sea, and never later.
            const bool mayStart =
                t == 1 || std::all_of(transit.begin() + 1, transit.end(),
                                      [](const Letter* e) { return e->terrain == TransitTerrain::air; });
            if (mayStart && input.catalog.transitCompanions())
                letter.companion = startLine(input, target, *input.catalog.transitCompanions());
        }
    }
    if (t != 1 && !letter.companion)
        letter.friendNote = friendNote(input, target, false);
}

}  // namespace roam::TransitMailRules
