/*
 * Takes a meeting from its photo to its postcard letter. `recordEncounter` adds a photo to the
 * journey's list unless its slot is taken, and `settleEncounters` later letters the photos that
 * `dueEncounterPhotos` finds. Nothing here removes a photo from that list: the copy inside a
 * letter is what marks its slot as settled, so deleting such a letter while the photo is still
 * listed would make it due again.
 */
#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"

#include <algorithm>
#include <limits>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {

namespace {

// Salts of the two postcard draws, so a pet meeting and a courier meeting in one city differ.
constexpr std::uint32_t petLineSalt = 0xE8C017A5U;
constexpr std::uint32_t courierLineSalt = 0x3B5DC0A7U;

// For holding a place, a photo without a spot stands at spot 0 of its city.
bool holds(const EncounterPhoto::Slot& slot, const EncounterPhoto& photo) {
    using Kind = EncounterPhoto::Slot::Kind;
    // A courier is matched by id alone, so meeting the same one in another city finds the slot
    // held. The place check below ignores courier photos, so they do not use up a city's spots.
    if (slot.kind == Kind::courier)
        return photo.courier && photo.courier->id == slot.id;
    const std::int64_t index = slot.kind == Kind::city ? 0 : slot.spotIndex;
    return !photo.courier && photo.cityId == slot.id && photo.spotIndex.value_or(0) == index;
}

template <class Visit>
void forEachLetteredPhoto(const JourneyState& journey, Visit visit) {
    for (const Letter& letter : journey.letters)
        if (letter.encounter)
            visit(*letter.encounter);
}

// Holds copies of the content's line, which the letter can then take over by move.
struct ChosenLine {
    std::string id;
    LocalizedText texts;
};

// A courier comes first, then a scene, then the general lines, so a courier photo with a scene
// still gets a courier line. Without courier lines of their own, couriers draw from the general
// ones. `content.lines` must not be empty, which `settleEncounters` checks beforehand.
ChosenLine lineFor(const EncounterPhoto& photo, std::uint32_t seed, const EncounterPostcardContent& content) {
    if (photo.courier) {
        const std::vector<EncounterPostcardContent::Line>& lines =
            content.courierLines && !content.courierLines->empty() ? *content.courierLines : content.lines;
        const auto& line = EncounterPostcardContent::draw(lines, seed ^ courierLineSalt, photo.courier->id);
        return {line.id, line.texts};
    }
    // The prefix marks the source in the stored id: a scene with the id "lake" gives "scene.lake".
    if (photo.scene)
        return {"scene." + photo.scene->id, photo.scene->drawLine(seed, photo.cityId)};
    const auto& line = EncounterPostcardContent::draw(content.lines, seed ^ petLineSalt, photo.cityId);
    return {line.id, line.texts};
}

}  // namespace

bool hasEncounter(const JourneyState& journey, const EncounterPhoto::Slot& slot) {
    if (journey.encounterPhotos)
        for (const EncounterPhoto& photo : *journey.encounterPhotos)
            if (holds(slot, photo))
                return true;
    // Letters are searched too, so a slot stays held even when its photo is no longer in the
    // journey's list.
    return std::any_of(journey.letters.begin(), journey.letters.end(), [&slot](const Letter& letter) {
        return letter.encounter && holds(slot, *letter.encounter);
    });
}

std::set<std::int64_t> visitedEncounterSpots(const JourneyState& journey, const std::string& cityId) {
    std::set<std::int64_t> spots;
    // The same photo can be both listed and lettered; the set counts its spot once.
    const auto visit = [&](const EncounterPhoto& photo) {
        if (!photo.courier && photo.cityId == cityId)
            spots.insert(photo.spotIndex.value_or(0));
    };
    forEachLetteredPhoto(journey, visit);
    if (journey.encounterPhotos)
        std::for_each(journey.encounterPhotos->begin(), journey.encounterPhotos->end(), visit);
    return spots;
}

void recordEncounter(JourneyState& journey, EncounterPhoto photo) {
    // A second photo for a held slot is dropped silently, so the first one stands.
    if (hasEncounter(journey, photo.slot()))
        return;
    if (!journey.encounterPhotos)
        journey.encounterPhotos.emplace();
    journey.encounterPhotos->push_back(std::move(photo));
}

std::vector<EncounterPhoto> dueEncounterPhotos(const JourneyState& journey, const std::string& day) {
    std::vector<EncounterPhoto> due;
    if (!journey.encounterPhotos)
        return due;
    // Collected up front, so each listed photo needs one lookup instead of a walk through the
    // letters.
    std::set<EncounterPhoto::Slot> lettered;
    forEachLetteredPhoto(journey,
                         [&lettered](const EncounterPhoto& photo) { lettered.insert(photo.slot()); });
    for (const EncounterPhoto& photo : *journey.encounterPhotos)
        if (photo.localDate <= day && !lettered.contains(photo.slot()))
            due.push_back(photo);
    // This order decides the letter ids, since `settleEncounters` numbers the photos as they come.
    // A missing spot sorts as -1, ahead of spot 0 in the same city.
    std::stable_sort(due.begin(), due.end(), [](const EncounterPhoto& a, const EncounterPhoto& b) {
        const bool aCourier = a.courier.has_value();
        const bool bCourier = b.courier.has_value();
        if (aCourier != bCourier)
            return !aCourier;
        const std::string& aKey = aCourier ? a.courier->id : a.cityId;
        const std::string& bKey = bCourier ? b.courier->id : b.cityId;
        if (aKey != bKey)
            return aKey < bKey;
        return a.spotIndex.value_or(-1) < b.spotIndex.value_or(-1);
    });
    return due;
}

void settleEncounters(JourneyState& journey, CalendarDay day, const EncounterPostcardContent& content,
                      const Calendar& calendar, const DeliveryTime& deliveryTime) {
    std::vector<EncounterPhoto> due = dueEncounterPhotos(journey, day.text());
    // Loaded content always has postcard lines; a catalog built by hand without them letters nothing.
    if (due.empty() || content.lines.empty())
        return;
    // A day the calendar cannot place a delivery on writes nothing; the photos stay pending.
    const std::optional<Instant> deliverAt = deliveryTime.onDayAfter(day, calendar);
    if (!deliverAt)
        return;

    // Continues below the lowest encounter letter so far. If that is 500, three due photos get
    // 499, 498 and 497; without one, the first gets the largest value minus 1.
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    for (const Letter& letter : journey.letters)
        if (letter.encounter)
            lowest = std::min(lowest, letter.id);

    for (EncounterPhoto& photo : due) {
        // The line has to be drawn, and the city id copied, before the photo is moved into the
        // letter further down.
        ChosenLine line = lineFor(photo, journey.seed, content);
        Letter letter;
        letter.id = lowest - 1;
        lowest = letter.id;
        letter.kind = Letter::Kind::postcard;
        // The settling day, not the day of the meeting; a photo that waited keeps its own date in
        // `encounter`.
        letter.date = day.text();
        letter.pet = journey.pet;
        letter.cityId = photo.cityId;
        letter.deliverAt = *deliverAt;
        letter.read = false;
        letter.enrichmentDone = true;
        letter.storyId = std::move(line.id);
        letter.storyVersion = content.version;
        letter.texts = std::move(line.texts);
        // Moves from the copy in `due`; the journey's list keeps its photo.
        letter.encounter = std::move(photo);
        letter.fuel = 0;
        letter.isDeepVisit = false;
        journey.letters.push_back(std::move(letter));
    }
}

}  // namespace roam
