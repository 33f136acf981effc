#include "RoamCore/Engines/Care/CompanionMail.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Care/ItemDropRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Support/StorySlots.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::CareEngine {

namespace {

// The journey seed folded with every byte of the day key, hash × 31 + byte.
std::uint32_t dayHash(std::uint32_t seed, const std::string& date) {
    std::uint32_t hash = seed;
    for (const char byte : date)
        hash = hash * 31U + static_cast<std::uint8_t>(byte);
    return hash;
}

LocalizedText render(const LocalizedText& texts, const LocalizedText& memory, const std::string& petName) {
    LocalizedText rendered;
    for (const auto& [language, text] : texts) {
        const auto found = memory.find(language);
        rendered[language] = StorySlots::renderQuoting(
            text, {{"pet", petName}, {"memory", found == memory.end() ? std::string() : found->second}},
            "memory", language);
    }
    return rendered;
}

// A reader's answer comes back now and then, not in every letter: most companion letters open with
// their own story. Both limits are read from the letters already written, so nothing more is stored.
constexpr std::size_t echoEvery = 5;         // at most one of this many companion letters in a row
constexpr std::int64_t recallGapDays = 120;  // one answer at most about three times a year
constexpr std::int64_t freshDays = 30;       // an answer this recent is still on the pet's mind

// Whole days from one day key to a later one; absent when either key does not parse.
std::optional<std::int64_t> daysBetween(const std::string& from, const std::string& to) {
    const Calendar calendar = Calendar::gregorian("UTC");
    const std::optional<std::int64_t> start = DayKey::ordinal(from, calendar);
    const std::optional<std::int64_t> end = DayKey::ordinal(to, calendar);
    if (!start || !end)
        return std::nullopt;
    return *end - *start;
}

// The words a memory recalls from the letter it was made on: what the pet learned, or the reply chosen.
const LocalizedText* memoryText(const Letter& source, const CareState::Memory& memory) {
    if (memory.kind == "fulfilled")
        return &source.learnedTexts;
    const auto option =
        std::find_if(source.replyOptions.begin(), source.replyOptions.end(),
                     [&](const StoryReply& candidate) { return candidate.id == memory.replyId; });
    return option != source.replyOptions.end() ? &option->text : nullptr;
}

// The earlier companion letters, newest first.
std::vector<const Letter*> earlierCompanionMail(const JourneyState& journey, const Letter& letter) {
    std::vector<std::size_t> positions;
    for (const Letter::Kind kind : {Letter::Kind::postcard, Letter::Kind::reunion}) {
        const std::vector<std::size_t> ofKind = journey.letterIndex().positionsOf(journey, kind, letter.id);
        positions.insert(positions.end(), ofKind.begin(), ofKind.end());
    }
    std::ranges::sort(positions, std::greater<>());
    std::vector<const Letter*> earlier;
    for (const std::size_t position : positions)
        earlier.push_back(&journey.letters[position]);
    return earlier;
}

bool mayEcho(const JourneyState& journey, const Letter& letter) {
    const std::vector<const Letter*> earlier = earlierCompanionMail(journey, letter);
    return std::none_of(earlier.begin(), earlier.begin() + std::min(earlier.size(), echoEvery - 1),
                        [](const Letter* other) { return other->memoryReference.has_value(); });
}

// The words quoted by the companion letters of the last `recallGapDays` days. Replies of different
// letters often say the same, so the words are compared, not the memories.
std::vector<const LocalizedText*> recentlyRecalled(const JourneyState& journey, const Letter& letter) {
    std::vector<const LocalizedText*> recent;
    for (const Letter* other : earlierCompanionMail(journey, letter)) {
        const std::optional<std::int64_t> days = daysBetween(other->date, letter.date);
        if (!other->memoryReference || (days && *days >= recallGapDays))
            continue;
        if (const auto at = journey.letterIndex().positionOf(journey, other->memoryReference->letterId))
            if (const LocalizedText* texts = memoryText(journey.letters[*at], *other->memoryReference))
                recent.push_back(texts);
    }
    return recent;
}

// An answer matters to a letter written where the reader gave it, or soon after they gave it.
bool matters(const CareState::Memory& memory, const Letter& source, const Letter& letter) {
    const std::optional<std::int64_t> days = daysBetween(memory.date, letter.date);
    return source.cityId == letter.cityId || (days && *days < freshDays);
}

bool bilingual(const LocalizedText& texts) {
    const auto filled = [&](const char* code) {
        const auto found = texts.find(code);
        return found != texts.end() && !found->second.empty();
    };
    return filled("zh-Hans") && filled("en");
}

}  // namespace

void snapshotCompanionMail(Letter& letter, const CompanionMailInput& input) {
    const JourneyState& journey = input.journey;
    const CareState& care = input.care;
    const std::uint32_t hash = dayHash(journey.seed, letter.date);
    SplitMix64 draws(seedKey(hash, static_cast<std::uint64_t>(letter.id)));
    const std::string kind(enumText(letter.kind));

    // The stories of the last ten stored letters with smaller ids, found from the newest back.
    std::set<std::string> recent;
    const std::vector<LetterIndex::Entry>& entries = journey.letterIndex().entries(journey);
    std::size_t found = 0;
    for (std::size_t position = entries.size(); position > 0 && found < 10; --position)
        if (entries[position - 1].id < letter.id) {
            ++found;
            if (const Letter& other = journey.letters[position - 1]; other.storyId)
                recent.insert(*other.storyId);
        }

    std::vector<const Story*> candidates;
    for (const Story& story : input.stories.all())
        if (story.kind == kind && !story.sponsor)
            candidates.push_back(&story);
    // Companion letters come days apart, so the last ten letters hold one or two of them at most and a
    // story would soon be told again. A story told by one of the latest letters of its kind waits too:
    // as many letters as half the stories of the kind, so that the other half is always fresh.
    std::size_t sameKind = candidates.size() / 2;
    const std::vector<std::size_t> ofKind =
        journey.letterIndex().positionsOf(journey, letter.kind, letter.id);
    for (auto other = ofKind.rbegin(); other != ofKind.rend() && sameKind > 0; ++other, --sameKind)
        if (const Letter& earlier = journey.letters[*other]; earlier.storyId)
            recent.insert(*earlier.storyId);
    std::vector<const Story*> fresh;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(fresh),
                 [&](const Story* story) { return !recent.contains(story->id); });
    if (!fresh.empty())
        candidates = std::move(fresh);

    // The story is always draw 1, so the item's draw does not depend on whether a story was found.
    const std::optional<std::size_t> storyIndex = draws.nextIndex(candidates.size());
    if (!storyIndex)
        draws.next();
    const Story* story = storyIndex ? candidates[*storyIndex] : nullptr;
    if (story) {
        letter.storyId = story->id;
        letter.storyVersion = story->version;
        letter.texts = render(story->text, {}, care.petName);
    }

    if (story && story->memoryLead && mayEcho(journey, letter)) {
        std::vector<const CareState::Memory*> memories;
        for (const CareState::Memory& memory : care.memories)
            if ((memory.kind == "reply" || memory.kind == "fulfilled") && memory.date <= letter.date)
                memories.push_back(&memory);
        std::stable_sort(memories.begin(), memories.end(),
                         [](const CareState::Memory* a, const CareState::Memory* b) {
                             if (a->date != b->date)
                                 return a->date > b->date;
                             if (a->letterId != b->letterId)
                                 return a->letterId > b->letterId;
                             return a->kind < b->kind;
                         });
        const std::vector<const LocalizedText*> recent = recentlyRecalled(journey, letter);
        // The stored letters' texts, pointed at: nothing is appended to the letters meanwhile.
        std::vector<std::pair<const CareState::Memory*, const LocalizedText*>> recalled;
        for (const CareState::Memory* memory : memories) {
            const std::optional<std::size_t> at = journey.letterIndex().positionOf(journey, memory->letterId);
            const Letter* source = at ? &journey.letters[*at] : nullptr;
            if (source == nullptr || source->deliverAt > letter.deliverAt || source->hasSponsoredContent())
                continue;
            const LocalizedText* texts = memoryText(*source, *memory);
            if (!matters(*memory, *source, letter) ||
                std::ranges::any_of(recent,
                                    [&](const LocalizedText* other) { return texts && *other == *texts; }))
                continue;
            if (texts != nullptr && bilingual(*texts))
                recalled.emplace_back(memory, texts);
        }
        if (const auto index = draws.nextIndex(recalled.size())) {
            letter.memoryReference = *recalled[*index].first;
            letter.leadTexts = render(*story->memoryLead, *recalled[*index].second, care.petName);
        }
    }

    const std::string rarity = letter.kind == Letter::Kind::postcard
                                   ? ItemDropRules::rarity(hash, letter.id, care.pity)
                                   : std::string("common");
    std::vector<const Item*> items;
    for (const Item& item : input.items.all())
        if (item.source == kind && item.rarity == rarity && !item.sponsor)
            items.push_back(&item);
    const auto owns = [&](const std::string& id) {
        return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                           [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
    };
    std::vector<const Item*> unowned;
    std::copy_if(items.begin(), items.end(), std::back_inserter(unowned),
                 [&](const Item* item) { return !owns(item->id); });
    if (!unowned.empty())
        items = std::move(unowned);
    const auto itemIndex = draws.nextIndex(items.size());
    if (!itemIndex)
        return;
    const Item& item = *items[*itemIndex];
    letter.rewards.itemIds = {item.id};
    letter.rewards.dropRarity = rarity;
    letter.rewardItems = {item};
    if (owns(item.id))
        letter.rewards.duplicateClueCityId = letter.cityId;
}

void appendCompanionMail(JourneyState& journey, const AppendCompanionInput& input) {
    Letter letter;
    letter.id = journey.nextLetterID();
    letter.kind = input.kind;
    letter.date = input.date;
    letter.pet = journey.pet;
    letter.cityId = journey.currentCityId;
    letter.deliverAt = input.now;
    letter.enrichmentDone = true;
    letter.texts = LocalizedText{};
    snapshotCompanionMail(
        letter, CompanionMailInput{journey, input.care, input.catalog.stories(), input.catalog.items()});
    journey.letters.push_back(std::move(letter));
}

}  // namespace roam::CareEngine
