/*
 * Writes the festival letter that is due on a day and keeps the care record in step with the
 * festival letters the journey already holds. settleFestival first lets receivedLetters catch the
 * record up, then leaves at the first check that fails, and changes the journey only once the
 * whole letter is built. Festival and year together identify a received letter, while a souvenir
 * is known by its id alone.
 */
#include "RoamCore/Care/CareEngine.hpp"

#include <algorithm>

#include "RoamCore/Journey/DayEnd.hpp"
#include "RoamCore/Journey/JourneyEngine.hpp"
#include "RoamCore/Road/FestivalRules.hpp"
#include "RoamCore/Road/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

bool ownsSouvenir(const CareState& care, const std::string& id) {
    return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                       [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
}

void addSouvenir(CareState& care, const std::string& id, std::int64_t letterId) {
    // The first letter to bring a souvenir stays its source: if letter 12 gave it, a later call
    // with letter 40 changes nothing.
    if (!ownsSouvenir(care, id))
        care.souvenirs.push_back(CareState::Souvenir{id, letterId, std::nullopt, false, std::nullopt});
}

// The home city's name for one language of the template: that language, then English, then Chinese.
std::string homeName(const City& home, const std::string& language) {
    // An empty name counts as missing. For "fr" with no French name, the English one is used.
    for (const std::string& code : {language, std::string("en"), std::string("zh-Hans")}) {
        const auto found = home.names.find(code);
        if (found != home.names.end() && !found->second.empty())
            return found->second;
    }
    return {};
}

// The received list with every festival letter of the journey that the care record lacks.
std::vector<CareState::FestivalLetter> receivedLetters(const JourneyState& journey, CareState& care) {
    std::vector<CareState::FestivalLetter> received =
        care.festivalLetters.value_or(std::vector<CareState::FestivalLetter>{});
    std::vector<const Letter*> festivalLetters;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::festival)
            festivalLetters.push_back(&letter);
    // Order decides who is recorded: when two letters settle the same festival and year, the lower
    // id gets the entry.
    std::stable_sort(festivalLetters.begin(), festivalLetters.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    for (const Letter* letter : festivalLetters) {
        // Without a settlement there is no festival or year to match, so the letter cannot be
        // recorded.
        if (!letter->festivalSettlement)
            continue;
        const FestivalSettlement& settlement = *letter->festivalSettlement;
        // Searches the list as it grows, so repeats among the letters are caught too. One festival
        // in 2024 and 2025 makes two entries, two letters for 2024 make one.
        const bool known =
            std::any_of(received.begin(), received.end(), [&](const CareState::FestivalLetter& entry) {
                return entry.festivalId == settlement.festivalId && entry.year == settlement.year;
            });
        if (known)
            continue;
        received.push_back(
            CareState::FestivalLetter{settlement.festivalId, settlement.year, letter->date, letter->id});
        addSouvenir(care, settlement.souvenirId, letter->id);
    }
    // With nothing received, an absent list stays absent instead of becoming an empty one.
    if (!received.empty())
        care.festivalLetters = received;
    return received;
}

}  // namespace

void settleFestival(JourneyState& journey, CareState& care, const FestivalInput& input) {
    // Comes before the early returns, so the record is caught up even on days that bring no new
    // letter.
    const std::vector<CareState::FestivalLetter> received = receivedLetters(journey, care);
    const City home = input.catalog.city(journey.homeCityId);

    // Makes a second call for the same date harmless: the letter appended by the first one is
    // found here.
    const bool writtenToday =
        std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& letter) {
            return letter.kind == Letter::Kind::festival && letter.date == input.date;
        });
    if (writtenToday)
        return;

    const FestivalContent& content = input.catalog.festivals();
    const std::vector<FestivalContent::Occurrence> due =
        FestivalRules::due({content, home, care.companionDays, input.date, received, input.calendar});
    if (due.empty())
        return;
    // One letter a day: the first due window now, the rest on later days while they stay due.
    const FestivalContent::Occurrence& occurrence = due.front();
    const FestivalContent::Festival* festival = content.find(occurrence.festivalId);
    if (festival == nullptr || !festival->letter || !festival->souvenir)
        return;

    Instant deliverAt;
    // The delivery time is worked out before the journey is touched, so a JourneyError leaves no
    // half-made letter behind.
    try {
        deliverAt = JourneyEngine::letterDelivery(input.date, input.calendar, input.deliveryTime);
    } catch (const JourneyEngine::JourneyError&) {
        return;
    }

    LocalizedText texts;
    for (const auto& [language, text] : *festival->letter)
        texts[language] =
            StorySlots::render(text, {{"pet", care.petName}, {"home", homeName(home, language)}});

    // Looks across all years and must use the list without today's letter: an entry from 2024
    // makes the 2025 letter not the first.
    const bool first = std::none_of(
        received.begin(), received.end(),
        [&](const CareState::FestivalLetter& entry) { return entry.festivalId == occurrence.festivalId; });

    Letter letter;
    letter.id = journey.nextLetterID();
    letter.kind = Letter::Kind::festival;
    letter.date = input.date;
    letter.pet = journey.pet;
    letter.cityId = journey.homeCityId;
    letter.deliverAt = deliverAt;
    letter.read = false;
    letter.enrichmentDone = true;
    letter.storyVersion = content.version;
    letter.texts = std::move(texts);
    // Stored in the letter so that receivedLetters can rebuild the care entry and the souvenir
    // from it alone.
    letter.festivalSettlement = FestivalSettlement{occurrence.festivalId, occurrence.year, festival->names,
                                                   *festival->souvenir, first};
    // An item the catalogue lacks leaves the letter without a reward item, yet the souvenir is
    // still added below.
    if (const Item* item = input.catalog.items().find(*festival->souvenir))
        letter.rewardItems.push_back(*item);

    // Taken before the move, since the letter should not be relied on afterwards.
    const std::int64_t letterId = letter.id;
    journey.letters.push_back(std::move(letter));
    std::vector<CareState::FestivalLetter> updated = received;
    updated.push_back(
        CareState::FestivalLetter{occurrence.festivalId, occurrence.year, input.date, letterId});
    care.festivalLetters = std::move(updated);
    addSouvenir(care, *festival->souvenir, letterId);
}

}  // namespace roam::CareEngine
