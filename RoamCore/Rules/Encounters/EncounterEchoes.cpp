/*
 * Picks a past meeting, picks a line for it and fills the line's slots in each language. The
 * revisit note searches the journey's own photo list, while the memory searches photos carried by
 * delivered letters; both end in `render`. The choices come from the journey seed mixed with a key
 * or a day, and nothing is stored, so asking again with the same input gives the same words.
 * Changing a salt, a key or the order of the draws changes what existing journeys see.
 */
#include "RoamCore/Rules/Encounters/EncounterEchoes.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::EncounterEchoes {

namespace {

using Line = EncounterPostcardContent::Line;

constexpr std::uint32_t keySalt = 0x5E1AB39DU;
constexpr std::uint64_t generatorSalt = 0x58B1E7C42D9F063AULL;
constexpr std::uint64_t memoryChanceOutOf100 = 33;

// The name in `language`, else the English one, else `fallback`.
std::string nameIn(const LocalizedText& names, std::string_view language, const std::string& fallback) {
    for (std::string_view code : {language, std::string_view("en")}) {
        const auto found = names.find(std::string(code));
        if (found != names.end())
            return found->second;
    }
    return fallback;
}

// Treats an absent list and an empty one alike, so callers that check for null never take a
// remainder by a size of zero. The pointer looks into the content and is valid only as long as it.
const std::vector<Line>* listFor(const std::optional<std::vector<Line>>& list) {
    return list && !list->empty() ? &*list : nullptr;
}

// The day key of `now` read as the number yyyyMMdd.
std::uint64_t dayNumber(Instant now, const Calendar& calendar) {
    // Characters other than digits are skipped, so the key 2031-04-07 becomes 20310407.
    std::uint64_t number = 0;
    for (const char c : DayKey::string(now, calendar))
        if (c >= '0' && c <= '9')
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
    return number;
}

// Whether the pet came back to `city` in an earlier daily letter after the meeting of `photo`.
bool cameBackSince(const JourneyState& journey, const Letter& letter, const std::string& city,
                   const EncounterPhoto& photo) {
    // Both bounds are strict. A daily letter dated on the meeting day itself is no return, and
    // neither is the letter now being written, whose id is not below its own.
    return std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& earlier) {
        return earlier.kind == Letter::Kind::daily && earlier.id < letter.id &&
               photo.localDate < earlier.date &&
               std::find(earlier.arrivals.begin(), earlier.arrivals.end(), city) != earlier.arrivals.end();
    });
}

}  // namespace

const Line& draw(const std::vector<Line>& lines, std::uint32_t seed, std::string_view key) {
    std::uint32_t h = seed ^ keySalt;
    // The hash wraps at 32 bits. Reading each byte as 0 to 255 keeps the result the same where
    // `char` is signed, which matters for ids outside ASCII.
    for (const char byte : key)
        h = h * 31U + static_cast<std::uint8_t>(byte);
    // Sorting by id first means that reordering the lines in the content does not change the pick;
    // adding or removing one can.
    const std::vector<const Line*> sorted = EncounterPostcardContent::sortedByID(lines);
    const std::uint64_t output = SplitMix64::firstOutput(seedKey(h, 0) ^ generatorSalt);
    return *sorted[static_cast<std::size_t>(output % sorted.size())];
}

LocalizedText render(const LocalizedText& texts, const EncounterPhoto& photo, const CityCatalog& catalog) {
    const City city = catalog.city(photo.cityId);
    LocalizedText rendered;
    for (Language language : allLanguages) {
        const std::string code(rawValue(language));
        std::map<std::string, std::string> values{{"city", nameIn(city.names, code, photo.cityId)}};
        // The courier's name is the hub's: isolated, so it cannot turn the rest of our line around.
        if (photo.courier)
            values.emplace("courier", text::isolated(nameIn(photo.courier->names, code, photo.courier->id)));
        // A language missing from `texts` still gets its entry, rendered from an empty template.
        const auto text = texts.find(code);
        rendered[code] = StorySlots::render(
            text == texts.end() ? std::string_view() : std::string_view(text->second), values);
    }
    return rendered;
}

std::optional<LocalizedText> revisitNote(const Letter& letter, const JourneyState& journey,
                                         const CityCatalog& catalog) {
    if (letter.kind != Letter::Kind::daily)
        return std::nullopt;
    if (!journey.encounterPhotos || journey.encounterPhotos->empty() || letter.arrivals.empty())
        return std::nullopt;
    const EncounterPostcardContent& content = catalog.encounterPostcards();
    for (const std::string& city : letter.arrivals) {
        // Looks for the latest meeting in this city before the letter's date. With meetings on the
        // 3rd and the 9th and a letter of the 12th, the 9th is recalled; if another daily letter
        // arrived there on the 10th, the city is passed over.
        const EncounterPhoto* recalled = nullptr;
        for (const EncounterPhoto& photo : *journey.encounterPhotos)
            if (photo.cityId == city && photo.localDate < letter.date &&
                (recalled == nullptr || photo.localDate > recalled->localDate))
                recalled = &photo;
        if (recalled == nullptr || cameBackSince(journey, letter, city, *recalled))
            continue;
        const std::vector<Line>* lines =
            listFor(recalled->courier ? content.courierRevisitLines : content.revisitLines);
        // Goes on to the next arrival instead of giving up, as a meeting there may be of the other
        // kind, whose list has lines.
        if (lines == nullptr)
            continue;
        const Line& line = draw(*lines, journey.seed, city + "|" + recalled->localDate);
        return render(line.texts, *recalled, catalog);
    }
    return std::nullopt;
}

std::optional<LocalizedText> memoryTexts(const JourneyState& journey, const CityCatalog& catalog, Instant now,
                                         const Calendar& calendar) {
    std::vector<const EncounterPhoto*> photos;
    for (const Letter& letter : journey.letters)
        if (letter.encounter && letter.deliverAt.seconds <= now.seconds)
            photos.push_back(&*letter.encounter);
    if (photos.empty())
        return std::nullopt;
    // Puts the photos in an order of their own, so the indexed pick below does not hang on how the
    // letters are stored.
    std::stable_sort(photos.begin(), photos.end(), [](const EncounterPhoto* a, const EncounterPhoto* b) {
        if (a->localDate != b->localDate)
            return a->localDate < b->localDate;
        return a->cityId < b->cityId;
    });

    // One start value per journey and day, read at outputs 1, 2 and 3 for the chance, the photo
    // and the line, so the three choices do not share a number. The chance holds for the whole
    // day, but a postcard delivered during the day changes the photo count and may change the
    // pick.
    const std::uint64_t start = seedKey(journey.seed, dayNumber(now, calendar)) ^ generatorSalt;
    // Remainders 0 to 32 give a memory, 33 to 99 none.
    if (SplitMix64::output(start, 1) % 100 >= memoryChanceOutOf100)
        return std::nullopt;
    const EncounterPhoto& photo =
        *photos[static_cast<std::size_t>(SplitMix64::output(start, 2) % photos.size())];
    const EncounterPostcardContent& content = catalog.encounterPostcards();
    const std::vector<Line>* lines =
        listFor(photo.courier ? content.courierMemoryLines : content.memoryLines);
    if (lines == nullptr)
        return std::nullopt;
    const std::vector<const Line*> sorted = EncounterPostcardContent::sortedByID(*lines);
    const Line& line = *sorted[static_cast<std::size_t>(SplitMix64::output(start, 3) % sorted.size())];
    return render(line.texts, photo, catalog);
}

}  // namespace roam::EncounterEchoes
