#include "RoamCore/Engines/Care/StoryChoice.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/ChemistryCondition.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/Railways.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

using Tier = std::vector<const Story*>;

const FestivalContent::Festival* findFestival(const FestivalContent& festivals, const std::string& id) {
    const auto found =
        std::find_if(festivals.festivals.begin(), festivals.festivals.end(),
                     [&](const FestivalContent::Festival& festival) { return festival.id == id; });
    return found == festivals.festivals.end() ? nullptr : &*found;
}

// The month of a day key: the number between its first two hyphens. Absent for any other text, so
// that season and rain requirements fail rather than guess.
std::optional<std::int64_t> monthOf(const std::string& date) {
    const auto first = date.find('-');
    if (first == std::string::npos)
        return std::nullopt;
    const auto second = date.find('-', first + 1);
    if (second == std::string::npos || second == first + 1)
        return std::nullopt;
    std::int64_t month = 0;
    const char* begin = date.data() + first + 1;
    const char* end = date.data() + second;
    const auto [rest, error] = std::from_chars(begin, end, month);
    if (error != std::errc() || rest != end || month < 1 || month > 12)
        return std::nullopt;
    return month;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool hasNoRequirement(const Story::Requirements& needs) {
    return !needs.habit && !needs.item && !needs.season && !needs.tool && !needs.rainySeason &&
           !needs.festival;
}

Tier filtered(const Tier& stories, const auto& keep) {
    Tier result;
    std::copy_if(stories.begin(), stories.end(), std::back_inserter(result), keep);
    return result;
}

// With a preferred terrain, a group of tiers keeps only its stories of that terrain when any tier
// has one; otherwise the group stands as it is.
std::vector<Tier> preferTerrain(std::vector<Tier> group, std::optional<TransitTerrain> preferred) {
    if (!preferred)
        return group;
    std::vector<Tier> reduced;
    bool anyLeft = false;
    for (const Tier& tier : group) {
        reduced.push_back(
            filtered(tier, [&](const Story* story) { return story->requirements.terrain == preferred; }));
        anyLeft = anyLeft || !reduced.back().empty();
    }
    return anyLeft ? reduced : group;
}

void append(std::vector<Tier>& tiers, std::vector<Tier> group) {
    for (Tier& tier : group)
        tiers.push_back(std::move(tier));
}

}  // namespace

bool satisfies(const Story::Requirements& needs, const ConditionInput& input) {
    if (needs.festival) {
        if (input.letter.transitTargetId)
            return false;
        const FestivalContent::Festival* festival = findFestival(input.festivals, *needs.festival);
        if (!festival || !festival->celebrates(input.city) || !festival->year(input.letter.date))
            return false;
    }
    if (needs.habit) {
        const std::int64_t value =
            *needs.habit == "talkative" ? input.care.habits.talkative : input.care.habits.observant;
        if (value < 10)
            return false;
    }
    if (needs.item && input.letter.carriedItem != needs.item)
        return false;
    if (needs.tool && (input.letter.vehicles.empty() || input.letter.vehicles.front().client != *needs.tool))
        return false;
    if (needs.season) {
        if (!input.month)
            return false;
        // A city's own story knows its year (Cusco's dry winter); a line of the road told anywhere keeps
        // its winter and spring out of the tropics.
        const int month = static_cast<int>(*input.month);
        const std::optional<std::string_view> season =
            input.cityStory ? ChemistryCondition::hemisphereSeason(input.city.lat, month)
                            : ChemistryCondition::seasonOf(input.city.lat, month);
        if (season != *needs.season)
            return false;
    }
    if (needs.timeOfDay) {
        // A morning is told of an arrival between 4:00 and 10:30 or of a stay of at least an hour
        // between 4:00 and 11:30; an evening of an arrival between 17:00 and 23:00 or of a stay of at
        // least an hour between 17:00 and midnight; the day, when shops, studios and museums are open, of
        // an arrival between 8:00 and 19:00 or a stay of an hour then; an afternoon, which a story spends
        // whole, only of a stay of three hours or more between 12:00 and 18:00.
        struct Hours {
            std::string_view name;
            double opens, closes, stayed;
            bool arrivalEnough;
        };
        static constexpr std::array<Hours, 4> table{{{"morning", 4.0, 11.5, 1, true},
                                                     {"evening", 17.0, 24.0, 1, true},
                                                     {"daytime", 8.0, 20.0, 1, true},
                                                     {"afternoon", 12.0, 18.0, 3, false}}};
        const auto hours = std::find_if(table.begin(), table.end(),
                                        [&](const Hours& h) { return h.name == *needs.timeOfDay; });
        if (!input.stay || hours == table.end())
            return false;
        const bool arrivedThen =
            hours->arrivalEnough && input.stay->from >= hours->opens && input.stay->from <= hours->closes - 1;
        const double from = std::max(input.stay->from, hours->opens);
        const double to = std::min(input.stay->to, hours->closes);
        if (!arrivedThen && to - from < hours->stayed)
            return false;
    }
    // The sky over the city at the moment of arrival, not the clock: the midnight sun lights a
    // Tromsø arrival at 23:00 and the polar night darkens one at noon. On the road, the sky of the
    // day's moves: a night flight is not told of a flight in broad daylight.
    if (needs.light) {
        const bool given =
            input.stay ? input.stay->arrival &&
                             Sky::gives(*needs.light, input.city.lat, input.city.lon, *input.stay->arrival)
                       : !input.roadSkies.empty() && anyGives(input.roadSkies, needs.light);
        if (!given)
            return false;
    }
    if (needs.railway && !input.railway)
        return false;
    if (needs.rainySeason) {
        if (!input.month)
            return false;
        const auto& rainy = input.city.rainyMonths;
        const bool isRainy = std::find(rainy.begin(), rainy.end(), *input.month) != rainy.end();
        if (isRainy != *needs.rainySeason)
            return false;
    }
    return true;
}

namespace {

// The city's own stories that the rotation governs: its plain arrival stories, not its festival ones.
bool rotates(const Story& story) {
    return story.kind == "arrival" && !story.requirements.festival;
}

// Keeps a city's own stories from being retold on every visit. Its tales and its notebook notes rotate
// each on their own, since a note is something else said between two tales and a tale something else
// between two notes. In each, untold ones go first; when every one has been told, an arrival that told
// one of them is followed by one that tells something else, and after that only the one told longest
// ago comes back, once a year has passed since it was last told.
Tier withoutRetold(Tier candidates, const ArrivalsTold& told, const std::set<std::string>& lately,
                   const StoryLibrary::Stories& own) {
    std::set<std::string> allowed;
    std::set<std::string> governed;
    for (const bool notes : {false, true}) {
        std::set<std::string> ownIds;
        for (const Story& story : own)
            if (rotates(story) && isNotebookNote(story) == notes)
                ownIds.insert(story.id);
        std::map<std::string, std::size_t> lastTold;
        for (const std::string& id : ownIds)
            if (const auto telling = told.stories.find(id); telling != told.stories.end())
                lastTold[id] = telling->second.lastAt;
        if (lastTold.empty())
            continue;
        governed.insert(ownIds.begin(), ownIds.end());
        const auto isOwn = [&](const Story* story) { return ownIds.contains(story->id); };
        const auto wasTold = [&](const Story* story) { return lastTold.contains(story->id); };
        const bool untoldLeft = std::any_of(candidates.begin(), candidates.end(),
                                            [&](const Story* s) { return isOwn(s) && !wasTold(s); });
        for (const Story* story : candidates)
            if (isOwn(story) && !wasTold(story))
                allowed.insert(story->id);
        if (untoldLeft || ownIds.contains(told.last))
            continue;
        std::optional<std::string> again;
        std::size_t oldest = told.count;
        for (const Story* story : candidates)
            if (isOwn(story) && wasTold(story) && !lately.contains(story->id) &&
                lastTold.at(story->id) < oldest) {
                oldest = lastTold.at(story->id);
                again = story->id;
            }
        if (again)
            allowed.insert(*again);
    }
    if (governed.empty())
        return candidates;
    return filtered(candidates, [&](const Story* story) {
        return !governed.contains(story->id) || allowed.contains(story->id);
    });
}

}  // namespace

bool isNotebookNote(const Story& story) {
    return story.id.find("-note-") != std::string::npos;
}

std::optional<std::string> noteKind(const std::string& storyId) {
    static constexpr std::string_view marker = "-note-atlas-";
    const auto at = storyId.find(marker);
    if (at == std::string::npos || at + marker.size() == storyId.size())
        return std::nullopt;
    return storyId.substr(at + marker.size());
}

void ArrivalsTold::add(const std::string& storyId, std::optional<std::int64_t> day) {
    Telling& telling = stories[storyId];
    ++telling.times;
    telling.lastAt = count++;
    if (day && (!telling.latestDay || *telling.latestDay < *day))
        telling.latestDay = day;
    last = storyId;
}

ArrivalsTold ArrivalsTold::of(const std::vector<std::string>& storyIds) {
    ArrivalsTold told;
    for (const std::string& id : storyIds)
        told.add(id, std::nullopt);
    return told;
}

namespace {

// Where the choice looks for stories and what it asks of them there.
struct ChoicePlace {
    const ChoiceInput& input;
    std::string choiceId;  // the answered letter's city for a reply on the road, else the letter's
    City city;
    City destination;  // the transit target on the road, else `city`
    std::optional<std::int64_t> month;
    std::string kind;                         // "arrival" or "transit"
    std::optional<TransitTerrain> preferred;  // a sea or air leg's own terrain
    bool railway = false;                     // a train runs where the letter is told
    bool onLake = false;                      // a boat across a big lake, which is no sea

    bool ofCity(const Story* story) const { return story->cityId && *story->cityId == city.id; }
};

ChoicePlace placeOf(const ChoiceInput& input) {
    const Letter& letter = input.letter;
    std::string choiceId =
        input.dueReply && letter.arrivals.empty() && input.replyCityId ? *input.replyCityId : letter.cityId;
    City city = input.catalog.city(choiceId);
    // A story that names a place (a coast, a capital, a desert...) is told only where that place is:
    // a road story of the sea is never told in an inland city, whatever the wish asks for. A story of a
    // thing for travel abroad is told outside the home's country, where the road leads on the way.
    City destination = letter.transitTargetId ? input.catalog.city(*letter.transitTargetId) : city;
    std::optional<TransitTerrain> preferred;
    if (letter.arrivals.empty() &&
        (letter.terrain == TransitTerrain::sea || letter.terrain == TransitTerrain::air))
        preferred = letter.terrain;
    // A station is that of the city reached; on the road, of a land leg between two cities trains serve,
    // whichever city a reply's stories come from.
    const bool railway = letter.transitTargetId ? letter.terrain == TransitTerrain::land &&
                                                      Railways::runsAt(input.catalog.city(letter.cityId)) &&
                                                      Railways::runsAt(destination)
                                                : Railways::runsAt(city);
    return ChoicePlace{input,
                       std::move(choiceId),
                       std::move(city),
                       std::move(destination),
                       monthOf(letter.date),
                       letter.arrivals.empty() ? "transit" : "arrival",
                       preferred,
                       railway,
                       letter.terrain == TransitTerrain::sea && letter.below == LandModel::Below::lake};
}

// A city the catalog cannot name leaves a story's {city} or {target} empty: such a story waits for a
// letter from a city it can name.
bool fillsItsSlots(const Story& story, const City& at, const City& destination) {
    const auto english = story.text.find("en");
    if ((!at.names.empty() && !destination.names.empty()) || english == story.text.end())
        return true;
    const std::set<std::string> slots = StorySlots::inspect(english->second).names;
    return !(slots.contains("city") && at.names.empty()) &&
           !(slots.contains("target") && destination.names.empty());
}

bool admits(const Story& story, const City& at, const ChoicePlace& place) {
    const ChoiceInput& input = place.input;
    if (!fillsItsSlots(story, at, place.destination))
        return false;
    if (const Item* item =
            story.requirements.item ? input.catalog.items().find(*story.requirements.item) : nullptr;
        item && item->abroad.value_or(false) &&
        (input.letter.transitTargetId ? place.destination : at).countryCode == input.homeCountry)
        return false;
    return (!story.sponsor || input.sponsorContentEnabled) && CityContent::hasPlaceTags(at, story.tags) &&
           satisfies(story.requirements,
                     ConditionInput{input.letter, input.care, at, place.month, input.catalog.festivals(),
                                    input.stay, story.cityId.has_value(), input.roadSkies, place.railway});
}

// The stories that may be told here at all: the road's and the city's, on a sea or air leg the target's
// of that terrain too, with the city's own rotation applied on an arrival.
Tier candidatesAt(const ChoicePlace& place) {
    const ChoiceInput& input = place.input;
    const Letter& letter = input.letter;
    Tier candidates;
    for (const Story& story : input.stories.cityless())
        if (admits(story, place.city, place))
            candidates.push_back(&story);
    for (const Story& story : input.stories.forCity(place.choiceId))
        if (admits(story, place.city, place))
            candidates.push_back(&story);
    if (place.preferred && !input.dueReply && letter.transitTargetId) {
        const City target = input.catalog.city(*letter.transitTargetId);
        if (target.id != place.city.id)
            for (const Story& story : input.stories.forCity(*letter.transitTargetId))
                if (story.requirements.terrain == place.preferred && admits(story, target, place))
                    candidates.push_back(&story);
    }
    // A story of the road (its fields, its stalls, its little stations) is not told from a ship or a
    // plane, even when the leg's own stories are all told; nor a story of the sea from a boat on a lake.
    candidates = filtered(candidates, [&](const Story* story) {
        const auto& terrain = story->requirements.terrain;
        const bool fits = (!terrain || terrain == place.preferred ||
                           (!place.preferred && *terrain == TransitTerrain::land)) &&
                          !(place.onLake && terrain == TransitTerrain::sea);
        return !input.barred.contains(story->id) && fits;
    });
    if (!letter.arrivals.empty() && !input.dueReply && !input.toldOnArrivals.empty())
        candidates = withoutRetold(std::move(candidates), input.toldOnArrivals, input.toldLately,
                                   input.stories.forCity(place.choiceId));
    return candidates;
}

bool isRoad(const Story* story) {
    return !story->cityId;
}

// Not only the choice city's: a sea or air leg also brings the target's stories.
bool hasCity(const Story* story) {
    return story->cityId.has_value();
}

// A due reply is kept by the city's story of it, the road's, then a road story of the reply's habit and
// any road story that keeps a promise. A follow-up of no particular reply fits the reply's kind: a
// question is not told "you said" and smiled at, nor a wish talked over with strangers who disagree.
std::vector<Tier> promiseTiers(const Tier& candidates, const ChoicePlace& place) {
    const StoryReply& reply = *place.input.dueReply;
    const auto keeps = [&](const Story* story) { return contains(story->fulfills, reply.id); };
    const std::string_view kind = replyKind(reply);
    const auto generic = [kind](const Story* story) {
        return story->kind == "fulfill" && story->fulfills.empty() && story->fulfillsHabit &&
               (!story->fulfillsReplyKind || *story->fulfillsReplyKind == kind);
    };
    return {
        filtered(candidates, [&](const Story* s) { return place.ofCity(s) && keeps(s); }),
        filtered(candidates, [&](const Story* s) { return isRoad(s) && keeps(s); }),
        filtered(candidates,
                 [&](const Story* s) { return isRoad(s) && generic(s) && *s->fulfillsHabit == reply.habit; }),
        filtered(candidates, [&](const Story* s) { return isRoad(s) && generic(s); })};
}

// The city's festival stories whose visit has not been told yet, those of an untold story first.
Tier festivalTier(const Tier& candidates, const ChoicePlace& place) {
    const ChoiceInput& input = place.input;
    Tier festival = filtered(candidates, [&](const Story* story) {
        if (!story->requirements.festival || !place.ofCity(story))
            return false;
        const FestivalContent::Festival* found =
            findFestival(input.catalog.festivals(), *story->requirements.festival);
        if (!found || !found->celebrates(place.city))
            return false;
        const auto year = found->year(input.letter.date);
        return year && !input.festivalsTold.keys.contains(found->id + "|" + std::to_string(*year) + "|" +
                                                          place.city.id);
    });
    Tier fresh = filtered(
        festival, [&](const Story* story) { return !input.festivalsTold.stories.contains(story->id); });
    return fresh.empty() ? festival : fresh;
}

// The tiers of a letter that keeps no promise: a festival, a revisit, the wish, the carried item, today's
// conditions, then the plain stories of the city and of the road.
std::vector<Tier> ordinaryTiers(const Tier& candidates, const ChoicePlace& place) {
    const ChoiceInput& input = place.input;
    std::vector<Tier> tiers{festivalTier(candidates, place)};
    if (input.allowRevisit && input.hasPriorStay && !input.letter.arrivals.empty())
        // A revisit's story keeps its own conditions: an evening's fado is not told of a morning's stop.
        if (const Story* revisit = RevisitStories::next(place.city.id, input.care, input.stories);
            revisit && admits(*revisit, place.city, place))
            tiers.push_back({revisit});

    const Tier kindStories = filtered(candidates, [&](const Story* story) {
        return story->kind == place.kind && !story->requirements.festival && story->fulfills.empty();
    });
    const Tier plain = filtered(kindStories, [](const Story* story) { return !story->requirements.item; });
    const Tier wish = filtered(plain, [&](const Story* story) {
        return std::any_of(story->tags.begin(), story->tags.end(),
                           [&](const std::string& tag) { return input.wishTags.contains(tag); });
    });
    const Tier food = input.wishTags.contains("food") ? foodStories(plain, place.city) : Tier{};
    const auto ofCity = [&](const Story* story) { return place.ofCity(story); };
    if (input.fulfillsWish) {
        tiers.push_back(food);
        tiers.push_back(filtered(wish, ofCity));
        tiers.push_back(filtered(wish, isRoad));
    }
    if (input.itemTrigger) {
        const Tier withItem =
            filtered(kindStories, [](const Story* story) { return story->requirements.item; });
        append(tiers,
               preferTerrain({filtered(withItem, hasCity), filtered(withItem, isRoad)}, place.preferred));
    }
    const auto hasHabit = [](const Story* story) { return story->requirements.habit.has_value(); };
    const auto ofConditions = [](const Story* s) {
        const auto& r = s->requirements;
        return r.tool || r.season || r.rainySeason;
    };
    append(
        tiers,
        preferTerrain(
            {filtered(plain, ofConditions), filtered(food, hasHabit), filtered(plain, hasHabit), food, wish,
             filtered(plain, [&](const Story* s) { return hasCity(s) && hasNoRequirement(s->requirements); }),
             filtered(plain, [&](const Story* s) { return isRoad(s) && hasNoRequirement(s->requirements); })},
            place.preferred));
    return tiers;
}

}  // namespace

std::vector<const Story*> foodStories(const std::vector<const Story*>& stories, const City& city) {
    std::set<std::string> foodFacts;
    for (const City::Fact& fact : city.facts)
        if (fact.type == "food")
            foodFacts.insert(fact.id);
    return filtered(stories, [&](const Story* story) {
        return story->cityId && *story->cityId == city.id &&
               (!story->rewards.menuIds.empty() ||
                std::any_of(story->factIds.begin(), story->factIds.end(),
                            [&](const std::string& id) { return foodFacts.contains(id); }));
    });
}

std::vector<const Story*> firstTier(const std::vector<std::vector<const Story*>>& tiers,
                                    const std::set<std::string>& toldInLetter) {
    for (const Tier& tier : tiers)
        if (Tier untold =
                filtered(tier, [&](const Story* story) { return !toldInLetter.contains(story->id); });
            !untold.empty())
            return untold;
    for (const Tier& tier : tiers)
        if (!tier.empty())
            return tier;
    return {};
}

std::vector<const Story*> passOver(std::vector<const Story*> stories, const std::set<std::string>& avoid) {
    Tier kept = filtered(stories, [&](const Story* story) { return !avoid.contains(story->id); });
    return kept.empty() ? stories : kept;
}

std::optional<Story> choose(const ChoiceInput& input) {
    const ChoicePlace place = placeOf(input);
    const Tier candidates = candidatesAt(place);
    Tier chosen =
        firstTier(input.dueReply ? promiseTiers(candidates, place) : ordinaryTiers(candidates, place),
                  input.toldInLetter);
    if (chosen.empty())
        return std::nullopt;
    if (!input.dueReply)
        chosen = passOver(std::move(chosen), input.toldOnTrip);
    // A story a reader met within two months reads as a repeat; failing that, the last ten letters'
    // stories at least are passed over.
    chosen = passOver(std::move(chosen), input.toldInSixtyDays);
    chosen = passOver(std::move(chosen), input.recent);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Story* a, const Story* b) { return a->id < b->id; });

    const std::uint64_t roll =
        SplitMix64::firstOutput(seedKey(input.seed, static_cast<std::uint64_t>(input.letter.id)));
    return *chosen[static_cast<std::size_t>(roll % chosen.size())];
}

std::optional<FestivalVisit> festivalVisit(const Story& story, const std::string& cityId,
                                           const std::string& date, const CityCatalog& catalog) {
    if (!story.requirements.festival)
        return std::nullopt;
    const FestivalContent::Festival* festival =
        findFestival(catalog.festivals(), *story.requirements.festival);
    if (!festival)
        return std::nullopt;
    const City city = catalog.city(cityId);
    if (!festival->celebrates(city))
        return std::nullopt;
    const auto year = festival->year(date);
    if (!year)
        return std::nullopt;
    return FestivalVisit{festival->id, *year, cityId, story.id, festival->names};
}

}  // namespace roam::CareEngine
