#include "RoamCore/Engines/Care/CareEngine.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/World/CanonicalCityId.hpp"
#include "RoamCore/Engines/Care/CareEngineLetters.hpp"
#include "RoamCore/Engines/Journey/DayEnd.hpp"
#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Road/FriendRules.hpp"
#include "RoamCore/Records/World/CityEdge.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"
#include "RoamCore/Rules/Road/FestivalRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

bool ownsSouvenir(const CareState& care, const std::string& id) {
    return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                       [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
}

void addSouvenir(CareState& care, const std::string& id, std::int64_t letterId) {
    if (!ownsSouvenir(care, id))
        care.souvenirs.push_back(CareState::Souvenir{id, letterId, std::nullopt, false, std::nullopt});
}

// A city's name for one language of a template: that language, then English, then Chinese.
std::string cityName(const City& home, const std::string& language) {
    for (const std::string& code : {language, std::string("en"), std::string("zh-Hans")}) {
        const auto found = home.names.find(code);
        if (found != home.names.end() && !found->second.empty())
            return found->second;
    }
    return {};
}

// Names with a number (a festival and its year, a route and its chapter), each kept once. The names
// are viewed, not copied: they must stay put while the set is used. A sorted vector holds the few
// dozen a long life gathers without an allocation each.
class NumberedNames {
  public:
    // False, adding nothing, when the name and number are there already.
    bool insert(std::string_view name, std::int64_t number) {
        const Key key(name, number);
        const auto place = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (place != keys_.end() && *place == key)
            return false;
        keys_.insert(place, key);
        return true;
    }

  private:
    using Key = std::pair<std::string_view, std::int64_t>;
    std::vector<Key> keys_;
};

// Adds to a care record's list every entry the letters (in id order) name and it lacks, each made by
// `make` from its letter: a list restored from an older copy gets back what the journey still holds.
// An entry is named by `entryKey`, a letter by `letterKey`: a name and a number, each kept once. The
// list as it stands then.
template <class Entry, class EntryKey, class LetterKey, class Make>
const std::vector<Entry>& addMissing(std::optional<std::vector<Entry>>& list,
                                     const std::vector<const Letter*>& letters, EntryKey entryKey,
                                     LetterKey letterKey, Make make) {
    static const std::vector<Entry> none;
    const std::vector<Entry>& stored = list ? *list : none;
    // The usual case, as the journey and the care record grow together: the list names, entry by entry,
    // what the letters name in order, and nothing lacks.
    const auto inStep = [&] {
        if (letters.size() > stored.size())
            return false;
        for (std::size_t at = 0; at < letters.size(); ++at)
            if (entryKey(stored[at]) != letterKey(*letters[at]))
                return false;
        return true;
    };
    if (inStep())
        return stored;
    // Looked up, not searched for each letter; the names are viewed in the stored list and the
    // letters, which stay put while this runs.
    std::vector<Entry> updated = stored;
    NumberedNames known;
    for (const Entry& entry : stored) {
        const auto [name, number] = entryKey(entry);
        known.insert(name, number);
    }
    for (const Letter* letter : letters) {
        const auto [name, number] = letterKey(*letter);
        if (known.insert(name, number))
            updated.push_back(make(*letter));
    }
    if (!updated.empty())
        list = std::move(updated);
    return list ? *list : none;
}

using NameAndNumber = std::pair<std::string_view, std::int64_t>;

// Adds to the care record's received list every festival letter of the journey that it lacks, with
// its souvenir: a festival of a year is received once. `positions` holds the journey's festival
// letters. The list as it stands then.
const std::vector<CareState::FestivalLetter>& receivedLetters(const JourneyState& journey, CareState& care,
                                                              const std::vector<std::size_t>& positions) {
    std::vector<const Letter*> festivalLetters;
    for (const std::size_t position : positions)
        if (const Letter& letter = journey.letters[position]; letter.festivalSettlement)
            festivalLetters.push_back(&letter);
    std::stable_sort(festivalLetters.begin(), festivalLetters.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    return addMissing(
        care.festivalLetters, festivalLetters,
        [](const CareState::FestivalLetter& entry) { return NameAndNumber(entry.festivalId, entry.year); },
        [](const Letter& letter) {
            return NameAndNumber(letter.festivalSettlement->festivalId, letter.festivalSettlement->year);
        },
        [&care](const Letter& letter) {
            const FestivalSettlement& settlement = *letter.festivalSettlement;
            addSouvenir(care, settlement.souvenirId, letter.id);
            return CareState::FestivalLetter{settlement.festivalId, settlement.year, letter.date, letter.id};
        });
}

// Where the pet is for a festival's scene: at the start of the festival day.
struct FestivalPlace {
    std::string cityId;                             // home, the city it stays in, or the leg's start
    std::string nearestId;                          // the city it is in or nearest to
    std::optional<std::string> roadTo;              // on the open road: the leg's other end
    TransitTerrain terrain = TransitTerrain::land;  // of the leg, on the open road
    Coordinate at;                                  // the city's, or the pet's own on the open road
};

// The city the pet set out from for the first city it reached on a day: home for the first of a trip.
std::string cityBeforeArrivals(const JourneyState& journey, const DayRecord& record) {
    std::size_t ofTrip = 0;
    for (const auto& [key, day] : journey.days)
        if (day.tripNumber == record.tripNumber)
            ofTrip += day.arrivals.size();
    const std::size_t reached = record.arrivals.size();
    if (ofTrip <= reached || journey.route.size() <= reached)
        return journey.homeCityId;
    return journey.route[journey.route.size() - reached - 1];
}

// Where the pet was at the hour a festival's scene tells. A scene of the eve and the midnight is told
// from where the day began, not where the day's travel had taken it by the time of writing: a pet that
// hatched this morning saw the year turn at home, one that reached a city today saw it on the way in. A
// scene of the day or the evening is told from where that travel had taken it: a pet that reached a
// city in the afternoon watched the moon rise there.
FestivalPlace festivalPlace(const JourneyState& journey, const CityCatalog& catalog, const std::string& date,
                            FestivalContent::Festival::Hour hour) {
    const FestivalPlace home{journey.homeCityId, journey.homeCityId, std::nullopt, TransitTerrain::land,
                             catalog.city(journey.homeCityId).coordinate()};
    const bool dayBegan = hour == FestivalContent::Festival::Hour::midnight;
    const auto today = journey.days.find(date);
    const DayRecord* record = !dayBegan || today == journey.days.end() ? nullptr : &today->second;
    std::string fromId = journey.currentCityId;
    std::string toId = journey.targetCityId;
    std::optional<TransitTerrain> terrain = journey.legTerrain;
    // The journey's own leg keeps its ends, which need not be its cities' (a leg set off from where the
    // pet stood); a leg the day's travel has left behind has only its cities'.
    bool ownLeg = true;
    if (dayBegan && journey.startDate == date)
        return home;
    if (record && record->returnedHome) {
        fromId = record->returnedHome->cityId;
        toId = journey.homeCityId;
        terrain = record->returnedHome->returnTerrain;
        ownLeg = false;
    } else if (record && !record->arrivals.empty()) {
        fromId = cityBeforeArrivals(journey, *record);
        toId = record->arrivals.front();
        terrain = record->terrain;
        ownLeg = false;
    } else if (journey.petIsHome() || journey.currentCityId.empty()) {
        return home;
    }
    FestivalPlace place{fromId, fromId, std::nullopt, TransitTerrain::land,
                        catalog.city(fromId).coordinate()};
    if (toId.empty())
        return place;
    // On a day that moved it to another city, where the last move of the day before left it (a day's
    // first move is recorded after it, an hour's travel on); else, as on every other day, where it is.
    std::optional<Coordinate> at;
    if (const auto before = journey.days.lower_bound(date);
        fromId != journey.currentCityId && before != journey.days.begin())
        if (const std::optional<SkyPlace>& move = std::prev(before)->second.lastMove)
            at = move->place;
    if (!at)
        at = record && record->firstMove && fromId != journey.currentCityId ? record->firstMove->place
                                                                            : journey.position();
    const Coordinate from = catalog.city(fromId).coordinate();
    const Coordinate to = catalog.city(toId).coordinate();
    const CityEdge::Standing standing = CityEdge::standing(from, to, *at);
    if (standing.nearer == CityEdge::End::to) {
        place.nearestId = toId;
        place.at = to;
    }
    if (!standing.inCity) {
        place.at = *at;
        place.roadTo = toId;
        place.terrain = terrain.value_or(ownLeg ? WorldMapData::terrain(journey.legFrom(), journey.legTo())
                                                : WorldMapData::terrain(from, to));
    }
    return place;
}

// Where a festival letter is told, and who signs it.
struct FestivalTelling {
    std::string cityId;                 // the city it is told in, or the start of the road
    std::optional<std::string> roadTo;  // on the open road: the leg's other end
    TransitTerrain terrain;             // of the leg, on the open road
    const std::string& petName;
    const CityCatalog& catalog;

    LocalizedText render(const LocalizedText& templates) const {
        LocalizedText texts;
        const City here = catalog.city(cityId);
        const std::optional<City> to = roadTo ? std::optional<City>(catalog.city(*roadTo)) : std::nullopt;
        for (const auto& [language, text] : templates)
            texts[language] =
                to ? StorySlots::render(text, {{"pet", petName},
                                               {"from", cityName(here, language)},
                                               {"to", cityName(*to, language)}})
                   : StorySlots::render(text, {{"pet", petName}, {"home", cityName(here, language)}});
        return texts;
    }
};

// The template a festival letter is told with: in a city, the city's own customs first, then the
// festival's letters in file order (on the road, its road letters; on a boat or a plane, those told
// aboard either, then those of its kind of leg); on a later day of its window, its letters of the later days
// where it has them; the first of them this reader has not had from the festival, else the one they had
// longest ago. An earlier letter was a template's when the template, told where that letter was, gives that
// letter's texts.
const LocalizedText& festivalTemplate(const FestivalContent::Festival& festival,
                                      const FestivalTelling& telling, const JourneyState& journey,
                                      const std::vector<std::size_t>& festivalLetters,
                                      const std::string& toldId, bool laterDay) {
    std::vector<const LocalizedText*> pool;
    const auto addAll = [&pool](const std::vector<LocalizedText>& texts) {
        for (const LocalizedText& text : texts)
            pool.push_back(&text);
    };
    const std::optional<std::vector<LocalizedText>>& later =
        telling.roadTo ? festival.laterRoads : festival.laterLetters;
    if (laterDay && later && !later->empty()) {
        addAll(*later);
    } else if (telling.roadTo && telling.terrain != TransitTerrain::land && festival.aboard &&
               !festival.aboard->empty()) {
        addAll(*festival.aboard);
        if (const auto& own =
                telling.terrain == TransitTerrain::sea ? festival.aboardBoat : festival.aboardPlane)
            addAll(*own);
    } else if (telling.roadTo) {
        pool.push_back(&*festival.road);
        if (festival.roads)
            addAll(*festival.roads);
    } else {
        if (festival.cityLetters)
            if (const auto own = festival.cityLetters->find(canonicalCityId(telling.catalog, telling.cityId));
                own != festival.cityLetters->end())
                addAll(own->second);
        pool.push_back(&*festival.letter);
        if (festival.letters)
            addAll(*festival.letters);
    }
    std::vector<std::int64_t> lastUse(pool.size(), -1);
    for (const std::size_t position : festivalLetters) {
        const Letter& earlier = journey.letters[position];
        if (!earlier.festivalSettlement || earlier.festivalSettlement->festivalId != toldId ||
            !earlier.texts || earlier.transitTargetId.has_value() != telling.roadTo.has_value())
            continue;
        const FestivalTelling there{earlier.cityId, earlier.transitTargetId, telling.terrain, telling.petName,
                                    telling.catalog};
        for (std::size_t at = 0; at < pool.size(); ++at)
            if (there.render(*pool[at]) == *earlier.texts)
                lastUse[at] = std::max(lastUse[at], earlier.id);
    }
    return *pool[static_cast<std::size_t>(std::min_element(lastUse.begin(), lastUse.end()) -
                                          lastUse.begin())];
}

}  // namespace

Letter settlementLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                        std::string cityId, Instant deliverAt) {
    Letter letter;
    letter.id = journey.nextLetterID();
    letter.kind = kind;
    letter.date = date;
    letter.pet = journey.pet;
    letter.cityId = std::move(cityId);
    letter.deliverAt = deliverAt;
    letter.read = false;
    letter.enrichmentDone = true;
    return letter;
}

void settleFestival(JourneyState& journey, CareState& care, const DayInput& input) {
    LetterIndex& index = journey.letterIndex();
    const std::vector<std::size_t> festivalLetters = index.positionsOf(journey, Letter::Kind::festival);
    const std::vector<CareState::FestivalLetter>& received = receivedLetters(journey, care, festivalLetters);
    const std::string date = input.date.text();
    const City home = input.catalog.city(journey.homeCityId);

    if (index.holdsKindDated(journey, Letter::Kind::festival, date))
        return;

    const FestivalContent& content = input.catalog.festivals();
    const std::vector<FestivalContent::Occurrence> due =
        FestivalRules::due({content, home, care.companionDays, date, received, input.calendar,
                            care.latestCompanionDay().ascending(care.companionDays)});
    if (due.empty())
        return;
    // The home's calendar says which festival it is; the letter speaks from where the pet was at the
    // hour its scene tells: home, the city it stayed in or was close to, or the open road between the
    // leg's two ends. A later day of the window tells a scene of its own day.
    const auto laterDay = [&date](const FestivalContent::Occurrence& due) {
        return due.window.start < date && date <= due.window.end;
    };
    const auto placeOf = [&](const FestivalContent::Occurrence& due,
                             const FestivalContent::Festival* festival) {
        using Hour = FestivalContent::Festival::Hour;
        const Hour hour = laterDay(due) && festival && festival->laterLetters
                              ? Hour::day
                              : (festival ? festival->hour.value_or(Hour::midnight) : Hour::midnight);
        return festivalPlace(journey, input.catalog, date, hour);
    };
    // The home's hemisphere says which occurrence is due; the place's says which festival its scenes are
    // of: a pet from the north in Sydney on 21 June writes of the longest night, not the longest day.
    struct Kept {
        const FestivalContent::Festival* festival;
        FestivalPlace place;
    };
    const auto keptFor = [&](const FestivalContent::Occurrence& due) {
        const FestivalPlace first = placeOf(due, content.find(due.festivalId));
        const FestivalContent::Festival* kept = content.keptAt(due, first.at.lat);
        if (kept == nullptr || kept->id == due.festivalId)
            return Kept{kept, first};
        return Kept{kept, placeOf(due, kept)};
    };
    const auto placeFor = [&](const FestivalContent::Occurrence& due) { return keptFor(due).place; };
    // A later day of a window tells a scene of that day or none: the eve's fireworks or Easter
    // Sunday's egg hunt are not told on the Monday.
    const auto laterToldFrom = [&](const FestivalContent::Occurrence& due) {
        if (!laterDay(due))
            return true;
        const Kept kept = keptFor(due);
        if (kept.festival == nullptr)
            return false;
        const auto& later = kept.place.roadTo && kept.festival->road ? kept.festival->laterRoads
                                                                     : kept.festival->laterLetters;
        return later && !later->empty();
    };
    // A festival of the home's country is not kept in a city abroad that lacks it: no lanterns in Paris
    // for the Spring Festival. Its letter waits, within its window, for a day the pet spends home, on
    // the road or in a city that keeps it; once the window is over it is missed rather than told late,
    // dated after the festival, of a place the pet reached after it.
    const auto toldHere = [&](const FestivalContent::Occurrence& due) {
        const FestivalContent::Festival* festival = content.find(due.festivalId);
        if (!laterToldFrom(due))
            return false;
        if (festival == nullptr || festival->scope == FestivalContent::Festival::Scope::global)
            return true;
        const FestivalPlace place = placeFor(due);
        const bool onRoad = place.roadTo && festival->road;
        return !(due.window.end < date || (!onRoad && place.nearestId != journey.homeCityId &&
                                           !festival->celebrates(input.catalog.city(place.nearestId))));
    };
    // One letter a day: the first due window told here now, the rest on later days while they stay due.
    const auto told = std::find_if(due.begin(), due.end(), toldHere);
    if (told == due.end())
        return;
    const FestivalContent::Occurrence& occurrence = *told;
    // The letter is kept under the occurrence's id and year, which say what is due and received; its
    // name, scenes and souvenir are those of the festival kept where it is told.
    const auto [festival, place] = keptFor(occurrence);
    if (festival == nullptr || !festival->letter || !festival->souvenir)
        return;

    const std::optional<Instant> deliverAt = input.deliveryTime.onDayAfter(input.date, input.calendar);
    if (!deliverAt)
        return;

    const bool onRoad = place.roadTo && festival->road;
    // A festival without a road letter (validated content always has one) speaks from the nearer end.
    const FestivalTelling telling{onRoad ? place.cityId : place.nearestId,
                                  onRoad ? place.roadTo : std::nullopt, place.terrain, care.petName,
                                  input.catalog};
    LocalizedText texts = telling.render(festivalTemplate(*festival, telling, journey, festivalLetters,
                                                          occurrence.festivalId, laterDay(occurrence)));

    const bool first = std::none_of(
        received.begin(), received.end(),
        [&](const CareState::FestivalLetter& entry) { return entry.festivalId == occurrence.festivalId; });

    Letter letter = settlementLetter(journey, Letter::Kind::festival, date, telling.cityId, *deliverAt);
    letter.transitTargetId = telling.roadTo;
    letter.storyVersion = content.version;
    letter.texts = std::move(texts);
    letter.festivalSettlement = FestivalSettlement{occurrence.festivalId, occurrence.year, festival->names,
                                                   *festival->souvenir, first};
    if (const Item* item = input.catalog.items().find(*festival->souvenir))
        letter.rewardItems.push_back(*item);

    const std::int64_t letterId = letter.id;
    journey.letters.push_back(std::move(letter));
    CareState::FestivalLetter entry{occurrence.festivalId, occurrence.year, date, letterId};
    // `received` is the care record's own list (or none): it is not read past this point.
    if (!care.festivalLetters)
        care.festivalLetters.emplace();
    care.festivalLetters->push_back(std::move(entry));
    addSouvenir(care, *festival->souvenir, letterId);
}

namespace {

// Adds to the met friends and settled thresholds every meeting the journey's adventure letters hold.
void restoreFriends(const JourneyState& journey, CareState& care, LetterIndex& index) {
    std::vector<CareState::MetFriend> met = care.metFriends.value_or(std::vector<CareState::MetFriend>{});
    std::vector<std::int64_t> settled = care.settledFriendThresholds.value_or(std::vector<std::int64_t>{});
    std::vector<const Letter*> adventures;
    for (const std::size_t position : index.positionsOf(journey, Letter::Kind::adventure))
        if (const Letter& letter = journey.letters[position]; letter.friendSettlement)
            adventures.push_back(&letter);
    std::stable_sort(adventures.begin(), adventures.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    const auto isMet = [&met](const std::string& id) {
        return std::any_of(met.begin(), met.end(),
                           [&](const CareState::MetFriend& friendEntry) { return friendEntry.id == id; });
    };
    for (const Letter* letter : adventures) {
        const FriendSettlement& settlement = *letter->friendSettlement;
        if (std::find(settled.begin(), settled.end(), settlement.threshold) == settled.end())
            settled.push_back(settlement.threshold);
        if (!isMet(settlement.friendId))
            met.push_back(
                CareState::MetFriend{settlement.friendId, letter->date, settlement.cityId, letter->id});
    }
    if (!met.empty())
        care.metFriends = met;
    if (!settled.empty())
        care.settledFriendThresholds = settled;
}

}  // namespace

void settleFriend(JourneyState& journey, CareState& care, const DayInput& input) {
    restoreFriends(journey, care, journey.letterIndex());
    std::vector<CareState::MetFriend> met = care.metFriends.value_or(std::vector<CareState::MetFriend>{});
    std::vector<std::int64_t> settled = care.settledFriendThresholds.value_or(std::vector<std::int64_t>{});
    const auto isMet = [&met](const std::string& id) {
        return std::any_of(met.begin(), met.end(),
                           [&](const CareState::MetFriend& friendEntry) { return friendEntry.id == id; });
    };

    const std::optional<std::int64_t> threshold =
        FriendRules::latestThreshold(static_cast<std::int64_t>(care.companionDays.size()));
    if (!threshold)
        return;
    if (!settled.empty() && *std::max_element(settled.begin(), settled.end()) >= *threshold)
        return;

    const FriendContent& friends = input.catalog.friends();
    std::vector<std::string> unmet;
    for (const FriendContent::Entry& entry : friends.friends)
        if (!isMet(entry.id))
            unmet.push_back(entry.id);
    const std::optional<std::string> chosen = FriendRules::choose(unmet, journey.seed, *threshold);
    if (!chosen)
        return;
    const FriendContent::Entry* entry = nullptr;
    for (const FriendContent::Entry& candidate : friends.friends)
        if (candidate.id == *chosen) {
            entry = &candidate;
            break;
        }

    const std::optional<Instant> deliverAt = input.deliveryTime.onDayAfter(input.date, input.calendar);
    if (!deliverAt)
        return;

    const std::optional<std::string> meetingCity =
        journey.route.empty() ? std::nullopt : std::optional<std::string>(journey.route.back());
    const std::optional<City> city = meetingCity ? input.catalog.find(*meetingCity) : std::nullopt;
    const auto found = entry->letters.find(meetingCity ? "city" : "noCity");
    LocalizedText texts;
    if (found != entry->letters.end())
        for (const auto& [language, text] : found->second)
            texts[language] = StorySlots::render(
                text, {{"pet", care.petName}, {"city", city ? cityName(*city, language) : std::string()}});

    const std::string date = input.date.text();
    Letter letter = settlementLetter(journey, Letter::Kind::adventure, date,
                                     meetingCity.value_or(journey.homeCityId), *deliverAt);
    letter.storyVersion = friends.version;
    letter.friendSettlement = FriendSettlement{*threshold, entry->id, meetingCity, entry->name};
    letter.texts = std::move(texts);
    const std::int64_t letterId = letter.id;
    journey.letters.push_back(std::move(letter));

    met.push_back(CareState::MetFriend{entry->id, date, meetingCity, letterId});
    care.metFriends = std::move(met);
    settled.push_back(*threshold);
    care.settledFriendThresholds = std::move(settled);
}

namespace {

// The bag's gifts as the letters leave them, and what that took to work out.
struct BagGifts {
    std::vector<FriendGiftSettlement> settlements;  // the journey's gift letters, in order
    std::vector<const Letter*> letters;             // the same letters
    std::set<std::string> spent;                    // bartered or otherwise used up
    std::vector<std::string> held;                  // the bag's gifts, in order
    std::set<std::string> taken;                    // the same as a set
};

// Rebuilds the bag's gift list from the letters: bartered and otherwise spent gifts leave it.
BagGifts restoreGifts(const JourneyState& journey, CareState& care,
                      const std::optional<BagChemistryContent>& content) {
    BagGifts gifts;
    LetterIndex& index = journey.letterIndex();
    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::friendGift)) {
        const Letter& letter = journey.letters[position];
        gifts.settlements.push_back(*letter.friendGift);
        gifts.letters.push_back(&letter);
    }
    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::barter))
        gifts.spent.insert(journey.letters[position].barter->giftId);
    if (content)
        for (const BagChemistryContent::Gift& gift : content->gifts)
            if (ownsSouvenir(care, gift.barter.reward))
                gifts.spent.insert(gift.item);

    const auto keep = [&gifts](const std::string& id) {
        if (!gifts.spent.contains(id) && gifts.taken.insert(id).second)
            gifts.held.push_back(id);
    };
    for (const std::string& id : care.bag.gifts.value_or(std::vector<std::string>{}))
        keep(id);
    for (const FriendGiftSettlement& settlement : gifts.settlements)
        keep(settlement.giftId);
    if (care.bag.gifts || !gifts.settlements.empty())
        care.bag.gifts = gifts.held;
    return gifts;
}

}  // namespace

void settleFriendGift(JourneyState& journey, CareState& care, const DayInput& input) {
    const std::optional<BagChemistryContent>& content = input.catalog.bagChemistry();
    BagGifts gifts = restoreGifts(journey, care, content);
    const std::vector<FriendGiftSettlement>& settlements = gifts.settlements;
    const std::set<std::string>& spent = gifts.spent;
    const std::set<std::string>& taken = gifts.taken;
    std::vector<std::string>& held = gifts.held;

    if (!content)
        return;
    const std::string date = input.date.text();
    const bool giftToday = std::any_of(gifts.letters.begin(), gifts.letters.end(),
                                       [&](const Letter* letter) { return letter->date == date; });
    if (giftToday)
        return;
    const Instant today = DayKey::date(input.date, input.calendar);

    std::set<std::string> given;
    for (const BagChemistryContent::Gift& gift : content->gifts)
        if (taken.contains(gift.item) || spent.contains(gift.item))
            given.insert(gift.friendId);
    for (const FriendGiftSettlement& settlement : settlements)
        given.insert(settlement.friendId);

    // A friend sends the gift once it has known the pet for two weeks: 14 whole calendar days.
    const std::vector<CareState::MetFriend> metFriends =
        care.metFriends.value_or(std::vector<CareState::MetFriend>{});
    const CareState::MetFriend* chosen = nullptr;
    for (const CareState::MetFriend& met : metFriends) {
        if (given.contains(met.id))
            continue;
        const bool hasGift =
            std::any_of(content->gifts.begin(), content->gifts.end(),
                        [&](const BagChemistryContent::Gift& gift) { return gift.friendId == met.id; });
        const std::optional<Instant> metOn = DayKey::date(met.date, input.calendar);
        if (!hasGift || !metOn || !input.calendar.atLeastDays(*metOn, today, 14))
            continue;
        if (chosen == nullptr || std::pair(met.date, met.id) < std::pair(chosen->date, chosen->id))
            chosen = &met;
    }
    if (chosen == nullptr)
        return;
    const std::string friendId = chosen->id;
    const BagChemistryContent::Gift* gift = nullptr;
    for (const BagChemistryContent::Gift& entry : content->gifts)
        if (entry.friendId == friendId) {
            gift = &entry;
            break;
        }

    const std::optional<Instant> deliverAt = input.deliveryTime.onDayAfter(input.date, input.calendar);
    if (!deliverAt)
        return;

    Letter letter =
        settlementLetter(journey, Letter::Kind::adventure, date,
                         journey.route.empty() ? journey.homeCityId : journey.route.back(), *deliverAt);
    letter.friendGift = FriendGiftSettlement{friendId, gift->item};
    letter.storyVersion = content->version;
    LocalizedText texts;
    for (const auto& [language, text] : gift->note)
        texts[language] = StorySlots::render(text, {{"pet", care.petName}});
    letter.texts = std::move(texts);
    journey.letters.push_back(std::move(letter));

    held.push_back(gift->item);
    care.bag.gifts = std::move(held);
}

namespace {

// Adds to the delivered chapters every chapter the journey's serial letters carry and the list lacks.
// The list as it stands then.
const std::vector<CareState::MailRouteChapter>& deliveredChapters(const JourneyState& journey,
                                                                  CareState& care, LetterIndex& index) {
    std::vector<const Letter*> serials;
    for (const std::size_t position : index.positionsOf(journey, Letter::Kind::serial))
        if (const Letter& letter = journey.letters[position]; letter.mailRouteSettlement)
            serials.push_back(&letter);
    std::stable_sort(serials.begin(), serials.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    return addMissing(
        care.mailRouteChapters, serials,
        [](const CareState::MailRouteChapter& entry) { return NameAndNumber(entry.routeId, entry.chapter); },
        [](const Letter& letter) {
            return NameAndNumber(letter.mailRouteSettlement->routeId, letter.mailRouteSettlement->chapter);
        },
        [](const Letter& letter) {
            const MailRouteSettlement& settlement = *letter.mailRouteSettlement;
            return CareState::MailRouteChapter{settlement.routeId, settlement.chapter, letter.date, letter.id,
                                               settlement.companionDays};
        });
}

}  // namespace

void settleMailRoute(JourneyState& journey, CareState& care, const DayInput& input) {
    const std::vector<CareState::MailRouteChapter>& delivered =
        deliveredChapters(journey, care, journey.letterIndex());
    const auto companionDays = static_cast<std::int64_t>(care.companionDays.size());
    if (!MailRouteRules::isDue(companionDays, delivered))
        return;
    const MailRouteContent& content = input.catalog.mailRoutes();
    // A home the catalog does not know has no names: {home} then reads as nothing.
    const City home = input.catalog.find(journey.homeCityId).value_or(City{});
    // A harbour line told to a landlocked home, or a desert caravan to every home, is a story the
    // reader knows to be false of their own town.
    const std::vector<MailRouteContent::Route> routes =
        MailRouteRules::routesForHome(content.routes, home, input.catalog, delivered);
    const std::optional<MailRouteRules::NextChapter> next = MailRouteRules::next(routes, delivered);
    if (!next)
        return;

    const std::optional<Instant> deliverAt = input.deliveryTime.onDayAfter(input.date, input.calendar);
    if (!deliverAt)
        return;

    const MailRouteContent::Route& route = *next->route;
    const MailRouteContent::Route::Chapter& chapter =
        route.chapters[static_cast<std::size_t>(next->chapter - 1)];
    LocalizedText texts;
    for (const auto& [language, text] : chapter.text)
        texts[language] =
            StorySlots::render(text, {{"pet", care.petName}, {"home", cityName(home, language)}});

    const std::string date = input.date.text();
    Letter letter = settlementLetter(journey, Letter::Kind::serial, date, journey.homeCityId, *deliverAt);
    letter.storyVersion = content.version;
    letter.mailRouteSettlement =
        MailRouteSettlement{route.id,      next->chapter, static_cast<std::int64_t>(route.chapters.size()),
                            companionDays, route.title,   chapter.title};
    letter.texts = std::move(texts);

    const std::int64_t letterId = letter.id;
    journey.letters.push_back(std::move(letter));
    CareState::MailRouteChapter entry{route.id, next->chapter, date, letterId, companionDays};
    // `delivered` is the care record's own list (or none): it is not read past this point.
    if (!care.mailRouteChapters)
        care.mailRouteChapters.emplace();
    care.mailRouteChapters->push_back(std::move(entry));
}

void restoreSettlements(JourneyState& journey, CareState& care, const CityCatalog& catalog) {
    LetterIndex& index = journey.letterIndex();
    restoreFriends(journey, care, index);
    restoreGifts(journey, care, catalog.bagChemistry());
    deliveredChapters(journey, care, index);
    receivedLetters(journey, care, index.positionsOf(journey, Letter::Kind::festival));
    restoreIdentity(journey, care, index);
}

bool completeInteraction(JourneyState& journey, const InteractionCompletion& completion) {
    const auto letter = std::find_if(journey.letters.begin(), journey.letters.end(),
                                     [&](const Letter& l) { return l.id == completion.letterId; });
    if (letter == journey.letters.end() || !letter->interaction || letter->interaction->isCompleted())
        return false;
    LetterInteraction& interaction = *letter->interaction;
    if (interaction.kind == LetterInteraction::Kind::snapshots) {
        if (!completion.choice || (*completion.choice != 0 && *completion.choice != 1))
            return false;
        interaction.choice = completion.choice;
    }
    interaction.completed = true;
    return true;
}

}  // namespace roam::CareEngine
