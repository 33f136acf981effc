/*
 * Carries a letter through its dealings with the care record: a story is frozen into it, its
 * rewards land, and the reader's answer comes back as a habit, a promise and a memory. Later steps
 * read what snapshot stored rather than the story, so reply can find only the options snapshot
 * rendered, and recentLearned lists only letters it gave learned texts. Both draws here depend on
 * nothing but the seed, a letter id and the state passed in, so asking again with the same values
 * gives the same result.
 */
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

// A name in one language: that language's entry, else English, else Chinese, else nothing.
std::string nameIn(const LocalizedText& names, const std::string& language) {
    for (const std::string& code : {language, std::string("en"), std::string("zh-Hans")})
        if (const auto found = names.find(code); found != names.end())
            return found->second;
    return {};
}

// The result has exactly the languages of the given texts. Names fall back through nameIn, so a
// Chinese text may carry an English city name when no Chinese one exists.
LocalizedText renderForLetter(const LocalizedText& texts, const Letter& letter, const SnapshotInput& input) {
    const City city = input.catalog.city(letter.cityId);
    // Off the road there is no transit target, so {target} reads as the letter's own city.
    const City target = letter.transitTargetId ? input.catalog.city(*letter.transitTargetId) : city;
    LocalizedText rendered;
    for (const auto& [language, text] : texts)
        rendered[language] =
            StorySlots::renderQuoting(text,
                                      {{"pet", input.petName},
                                       {"city", nameIn(city.names, language)},
                                       {"target", nameIn(target.names, language)},
                                       {"reply", input.reply ? nameIn(input.reply->text, language) : ""}},
                                      "reply", language);
    return rendered;
}

bool hasSouvenir(const CareState& care, const std::string& id) {
    return std::any_of(care.souvenirs.begin(), care.souvenirs.end(),
                       [&](const CareState::Souvenir& souvenir) { return souvenir.id == id; });
}

}  // namespace

// The letter's cityId and transitTargetId must be set first, since rendering reads them. Each
// field written here is replaced or cleared, so a second call does not pile up options or facts.
// The rewards that applyRewards reads are not filled here.
void snapshot(const Story& story, Letter& letter, const SnapshotInput& input) {
    letter.storyId = story.id;
    letter.storyVersion = story.version;
    letter.sponsor = story.sponsor;
    // Either true or absent, never false.
    letter.isRevisit = story.kind == "revisit" ? std::optional<bool>(true) : std::nullopt;
    letter.texts = renderForLetter(story.text, letter, input);
    letter.leadTexts = story.lead ? renderForLetter(*story.lead, letter, input) : LocalizedText{};
    // Copied as written, with no slots filled. An empty result is what makes recentLearned pass
    // the letter over.
    letter.learnedTexts = story.learned.value_or(LocalizedText{});
    letter.replyOptions.clear();
    for (const StoryReply& option : story.replies)
        letter.replyOptions.push_back(
            StoryReply{option.id, option.habit, renderForLetter(option.text, letter, input)});
    letter.facts.clear();
    // A road story names no city, so its letter has no facts even though the letter itself has a
    // city. The clearing comes before this return so that no earlier facts stay behind.
    if (story.factIds.empty() || !story.cityId)
        return;
    // A fact id the city lacks is skipped: the content checks keep such stories out, and a letter
    // without that fact reads better than no letter.
    const City city = input.catalog.city(*story.cityId);
    for (const std::string& id : story.factIds) {
        const auto fact = std::find_if(city.facts.begin(), city.facts.end(),
                                       [&](const City::Fact& candidate) { return candidate.id == id; });
        if (fact != city.facts.end())
            letter.facts.push_back(Letter::FactSnapshot{fact->id, fact->names, fact->sources, fact->summary});
    }
}

// Meant to run once per letter: souvenirs and menus already held are skipped, but pity and trail
// clues move again on every call.
void applyRewards(const Letter& letter, CareState& care) {
    const StoryRewards& rewards = letter.rewards;
    if (rewards.dropRarity) {
        // A reunion letter leaves pity as it stands, though its souvenirs or clue still land
        // below.
        if (letter.kind != Letter::Kind::reunion)
            care.pity = *rewards.dropRarity == "rare" ? 0 : countedOnce(care.pity);
        if (rewards.givesSouvenirs()) {
            for (const std::string& id : rewards.itemIds) {
                // Checked against the growing list, so an id named twice in one letter is added
                // once, and a souvenir keeps the first letter that brought it.
                if (hasSouvenir(care, id))
                    continue;
                // Looked up only for the sponsor; an id without a matching reward item is still
                // kept, with no sponsor.
                const auto item = std::find_if(letter.rewardItems.begin(), letter.rewardItems.end(),
                                               [&](const Item& candidate) { return candidate.id == id; });
                care.souvenirs.push_back(
                    CareState::Souvenir{id, letter.id, std::nullopt, false,
                                        item == letter.rewardItems.end() ? std::nullopt : item->sponsor});
            }
        } else {
            std::int64_t& clues = care.trailClues[*rewards.duplicateClueCityId];
            clues = countedOnce(clues);
        }
    }
    // Outside the drop's branch, so a letter without a drop can still bring menus.
    for (const std::string& id : rewards.menuIds) {
        const bool known = std::any_of(care.menus.begin(), care.menus.end(),
                                       [&](const CareState::Menu& menu) { return menu.id == id; });
        if (!known)
            care.menus.push_back(CareState::Menu{id, letter.id});
    }
}

LocalizedText renderChemistry(const LocalizedText& texts, const std::string& cityId,
                              const std::string& petName, const CityCatalog& catalog) {
    const City city = catalog.city(cityId);
    LocalizedText rendered;
    for (const Language language : allLanguages) {
        const std::string code(rawValue(language));
        // A missing language is left out rather than made up; the content checks require both.
        if (const auto found = texts.find(code); found != texts.end())
            rendered[code] =
                StorySlots::render(found->second, {{"pet", petName}, {"city", nameIn(city.names, code)}});
    }
    return rendered;
}

std::optional<std::string> carriedItem(const CareState::Bag& bag, std::uint32_t seed, std::int64_t letterId) {
    // The item of the day counts only while it is owned or among the gifts; otherwise the seeded
    // pick decides.
    if (bag.todayItem) {
        const auto holds = [&](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), *bag.todayItem) != list.end();
        };
        if (holds(bag.owned) || (bag.gifts && holds(*bag.gifts)))
            return bag.todayItem;
    }
    // A sorted copy, so the order in which items joined the bag does not change the pick. Gifts
    // are not in the draw: a bag of gifts alone, with no item of the day, yields nothing.
    std::vector<std::string> owned = bag.owned;
    std::sort(owned.begin(), owned.end());
    // The salt keeps this draw apart from the story choice, which uses the same seed and letter id
    // without it.
    const std::uint64_t key =
        seedKey(seed, static_cast<std::uint64_t>(letterId)) ^ SplitMix64::value(carriedItemSalt);
    const auto index = guardedPick(SplitMix64::firstOutput(key), owned.size());
    if (!index)
        return std::nullopt;
    return owned[*index];
}

std::optional<std::string> carriedItem(const CareState::Bag& bag, const JourneyState& journey) {
    return carriedItem(bag, journey.seed, journey.nextLetterID());
}

// Every check comes before the first write, which is what leaves both states untouched on a false
// result.
bool reply(const ReplyInput& input, JourneyState& journey, CareState& care) {
    const auto letter = std::find_if(journey.letters.begin(), journey.letters.end(),
                                     [&](const Letter& candidate) { return candidate.id == input.letterId; });
    if (letter == journey.letters.end() || letter->selectedReplyId)
        return false;
    const auto option =
        std::find_if(letter->replyOptions.begin(), letter->replyOptions.end(),
                     [&](const StoryReply& candidate) { return candidate.id == input.replyId; });
    if (option == letter->replyOptions.end())
        return false;
    // Any habit other than "talkative" counts as observant.
    std::int64_t& habit = option->habit == "talkative" ? care.habits.talkative : care.habits.observant;
    // Capped at 100, so 95 becomes 100. From zero, one answer gives 10, the least that a story's
    // habit requirement accepts.
    habit = std::min<std::int64_t>(habit + 10, 100);
    letter->selectedReplyId = input.replyId;
    care.pendingPromises.push_back(CareState::Promise{input.replyId, input.letterId, 0});
    care.memories.push_back(CareState::Memory{"reply", input.date, input.letterId, input.replyId});
    return true;
}

std::int64_t promiseDelay(const CareState::Promise& promise, std::uint32_t seed, const CareState& care) {
    // Only a "fulfilled" memory counts, not the "reply" one an answer leaves, so all promises wait
    // one letter until the first has been kept.
    const bool keptBefore =
        std::any_of(care.memories.begin(), care.memories.end(),
                    [](const CareState::Memory& memory) { return memory.kind == "fulfilled"; });
    if (!keptBefore)
        return 1;
    const std::uint64_t roll =
        SplitMix64::firstOutput(seedKey(seed, static_cast<std::uint64_t>(promise.letterId)));
    // The remainder is 0, 1 or 2: a roll of 7 leaves 1 and gives a delay of 2.
    return 1 + static_cast<std::int64_t>(roll % 3);
}

std::vector<Learned> recentLearned(const JourneyState& journey, std::int64_t limit) {
    std::vector<const Letter*> taught;
    for (const Letter& letter : journey.letters)
        if (!letter.learnedTexts.empty())
            taught.push_back(&letter);
    // Sorted by id, not by place in the journey, so the highest id comes first.
    std::stable_sort(taught.begin(), taught.end(),
                     [](const Letter* a, const Letter* b) { return a->id > b->id; });
    // A negative limit is raised to 0 before the cast; cast directly, -1 would become a huge count
    // and return every letter.
    const std::size_t count =
        std::min(taught.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    std::vector<Learned> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(Learned{taught[i]->id, taught[i]->learnedTexts});
    return result;
}

}  // namespace roam::CareEngine
