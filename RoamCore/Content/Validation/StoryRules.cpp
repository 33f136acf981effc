// The story rules of the content validator: one story on its own (also the gate of hub-delivered
// stories), the "stories" folder with its id rules and the baseline stories every content directory
// needs, and the stories tied to festivals.

#include <algorithm>
#include <array>

#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::ContentValidator {

namespace {

using Texts = LocalizedText;

// Both languages present and no language blank.
bool isCompleteText(const Texts& texts) {
    // Other languages are optional, but once present they must have text: a map with good Chinese
    // and English and a blank third language is incomplete.
    if (!texts.contains("zh-Hans") || !texts.contains("en"))
        return false;
    return std::none_of(texts.begin(), texts.end(), [](const auto& entry) { return isBlank(entry.second); });
}

// These two kinds are the companion mail, which has stricter rules on conditions, rewards and
// slots than the other stories.
bool isCompanionKind(const std::string& kind) {
    return kind == "postcard" || kind == "reunion";
}

bool isHabit(const std::string& habit) {
    return habit == "talkative" || habit == "observant";
}

// Terrain is not covered here, and the callers test it themselves because they treat it
// differently: a revisit or companion story may name no terrain at all, while a generic story may
// still ask for land.
bool hasRequirementSet(const Story::Requirements& r) {
    return r.habit || r.item || r.season || r.tool || r.rainySeason || r.festival;
}

// The size is tested first, which makes reading entries 0 and 1 valid. Two replies with the same
// habit collapse into a set of one and fail the comparison; the order of the replies does not
// matter.
bool hasOneReplyPerHabit(const std::vector<StoryReply>& replies) {
    if (replies.size() != 2)
        return false;
    return std::set<std::string>{replies[0].habit, replies[1].habit} ==
           std::set<std::string>{"talkative", "observant"};
}

// Picks the stories that can count towards the generic baselines. A story that asks for land still
// qualifies, while one for the sea or the air does not.
bool isUnconditionalCityless(const Story& story) {
    return !story.cityId && !hasRequirementSet(story.requirements) &&
           (!story.requirements.terrain || *story.requirements.terrain == TransitTerrain::land);
}

}  // namespace

// Checks one story and collects all its findings under the file "stories", which `validateStories`
// replaces with the real name. `replyIds` must hold every reply that may be answered, not only
// this story's own, or valid follow-ups are reported as unknown.
std::vector<ContentIssue> validate(const Story& story, const std::map<std::string, City>& cities,
                                   const std::set<std::string>& tags,
                                   const std::map<std::string, Item>& items,
                                   const std::set<std::string>& replyIds) {
    static const std::set<std::string> kinds{"arrival",  "transit", "fulfill",
                                             "postcard", "reunion", "revisit"};
    static const std::set<std::string> seasons{"spring", "summer", "autumn", "winter"};
    std::vector<ContentIssue> issues;
    const auto report = [&issues](std::string_view rule, std::string message) {
        issues.push_back(ContentIssue{"stories", std::string(rule), std::move(message)});
    };
    const Story::Requirements& requires_ = story.requirements;
    const bool companion = isCompanionKind(story.kind);
    const bool noAuthoredRewards = story.rewards.itemIds.empty() && story.rewards.menuIds.empty();

    // A sponsored story may not list any facts, and its kind must be arrival or transit. Both
    // conditions share one finding.
    if (story.sponsor && (!story.factIds.empty() || (story.kind != "arrival" && story.kind != "transit")))
        report("storySponsor", "Partner stories must be arrival/transit stories without verified facts");
    if (story.version < 1)
        report("storyVersion", "Story version must be positive");
    if (!kinds.contains(story.kind))
        report("storyKind", "Invalid story kind");
    // The sky a story needs is read at the moment of an arrival, or under the moves of a day on the
    // road: a story of any other kind would wait for a moment that never comes.
    if (requires_.light && story.kind != "arrival" && story.kind != "revisit" && story.kind != "transit")
        report("storyLight", "Only arrival, revisit and transit stories may need a light");
    // A railway is looked for at the city of an arrival or on the leg of a day on the road.
    if (requires_.railway && story.kind != "arrival" && story.kind != "revisit" && story.kind != "transit")
        report("storyRailway", "Only arrival, revisit and transit stories may need a railway");
    // A revisit must name its city and have both a lead and two replies, one for each habit. It
    // may carry no requirement, no terrain, no fulfillment and no rewards other than the default
    // ones. Each group has its own rule name, so one story can collect up to three findings here.
    if (story.kind == "revisit") {
        if (!story.cityId)
            report("revisitCity", "Revisit stories require a cityId");
        if (!story.lead || !hasOneReplyPerHabit(story.replies))
            report("revisitFormat", "Revisit stories require a lead and one reply per habit");
        if (hasRequirementSet(requires_) || requires_.terrain || !story.fulfills.empty() ||
            story.fulfillsHabit || story.rewards != StoryRewards{})
            report("revisitRules", "Revisit stories are unconditional and use ordinary travel drops");
    }
    if (requires_.terrain) {
        // A follow-up that speaks of the road is kept off a boat or a plane; one of the sea or the air
        // would wait for a reply's answer on such a leg, which the reply never waits for.
        if (story.kind == "fulfill") {
            // A follow-up that names the sea or the air is refused; land is the one terrain it may
            // ask for.
            if (*requires_.terrain != TransitTerrain::land)
                report("storyTerrain", "Follow-up stories may only require land");
        } else if (story.kind != "transit") {
            report("storyTerrain", "Only transit stories may specify terrain");
        }
        // The reward rules do not depend on the kind: an arrival story that names the sea and
        // lists a souvenir gets both the terrain finding and this one.
        if (*requires_.terrain == TransitTerrain::sea && !noAuthoredRewards)
            report("storySeaReward", "Sea stories cannot specify souvenir or menu rewards");
        if (*requires_.terrain == TransitTerrain::air && !noAuthoredRewards)
            report("storyAirReward", "Air stories cannot specify souvenir or menu rewards");
    }
    if (companion) {
        // All conditions are folded into one flag, so companion mail that breaks several of them
        // gets a single finding. The memory lead is tested apart, because it is the one extra text
        // that companion mail has and must have.
        const bool plain = !story.cityId && !hasRequirementSet(requires_) && !requires_.terrain &&
                           story.factIds.empty() && story.replies.empty() && story.fulfills.empty() &&
                           !story.fulfillsHabit && !story.lead && !story.learned && noAuthoredRewards;
        if (!plain)
            report("companionStory",
                   "Companion mail must be unconditional, cityless and free of replies, fulfillment and "
                   "authored "
                   "rewards");
        if (!story.memoryLead)
            report("memoryLead", "Companion mail requires an optional memory lead template");
    } else if (story.memoryLead) {
        // The reverse of the rule above: a story that is not companion mail may not carry a memory
        // lead.
        report("memoryLead", "Memory leads belong to companion mail");
    }
    // Stays null both for a story without a city and for one whose city is unknown. The checks
    // below test for null, so an unknown city does not stop the rest of the validation.
    const City* city = nullptr;
    if (story.cityId) {
        const auto found = cities.find(*story.cityId);
        if (found == cities.end())
            report("storyCity", "Unknown story city: " + *story.cityId);
        else
            city = &found->second;
    }
    // Facts belong to a city, so without a known city no fact id can match. A story that lists no
    // facts passes all the same, because `all_of` is true for an empty list.
    const auto isCityFact = [city](const std::string& id) {
        return city != nullptr && std::any_of(city->facts.begin(), city->facts.end(),
                                              [&id](const City::Fact& fact) { return fact.id == id; });
    };
    if (!std::all_of(story.factIds.begin(), story.factIds.end(), isCityFact))
        report("storyFacts", "Unknown facts in story city");
    if (!std::all_of(story.tags.begin(), story.tags.end(),
                     [&tags](const std::string& t) { return tags.contains(t); }))
        report("storyTags", "Unknown story tags");
    // The story choice tells a story of a place only where that place is; a city's own story that
    // names a place its city lacks would never be told.
    if (city != nullptr && !CityContent::hasPlaceTags(*city, story.tags))
        report("storyPlaceTags", "Story place tags must be tags of its city");
    if (requires_.habit && !isHabit(*requires_.habit))
        report("storyHabit", "Invalid required habit");
    if (story.fulfillsHabit && !isHabit(*story.fulfillsHabit))
        report("storyHabit", "Invalid fulfillment habit");
    // Only a follow-up of no particular reply is chosen by the reply's kind; on any other story the
    // kind would be read by nothing.
    if (story.fulfillsReplyKind &&
        (story.kind != "fulfill" || !story.fulfills.empty() || !story.fulfillsHabit ||
         (*story.fulfillsReplyKind != "question" && *story.fulfillsReplyKind != "remark")))
        report("storyReplyKind", "A reply kind is \"question\" or \"remark\", on a follow-up of a habit");
    if (requires_.season && !seasons.contains(*requires_.season))
        report("storySeason", "Invalid required season");
    if (requires_.item) {
        const auto found = items.find(*requires_.item);
        if (found == items.end() || found->second.kind != "bag")
            report("storyItemRequirement", "Required item must reference a bag item: " + *requires_.item);
    }
    // A reward must be a souvenir without a source. Those from boxes, postcards, festivals and the
    // like are refused even though they are souvenirs. Each bad id gets its own finding, which
    // names it.
    for (const std::string& id : story.rewards.itemIds) {
        const auto found = items.find(id);
        if (found == items.end() || found->second.kind != "souvenir" || found->second.source)
            report("storyItemReward", "Item rewards must reference ordinary travel souvenirs: " + id);
    }
    for (const std::string& id : story.rewards.menuIds) {
        const auto found = items.find(id);
        if (found == items.end() || found->second.kind != "menu")
            report("storyMenuReward", "Menu rewards must reference menus: " + id);
    }
    // The reply may belong to any story in `replyIds`, not just to this one. An empty list passes.
    if (!std::all_of(story.fulfills.begin(), story.fulfills.end(),
                     [&replyIds](const std::string& id) { return replyIds.contains(id); }))
        report("storyFulfills", "Unknown fulfilled reply ID");
    // The learned text is checked here and not in the slot loop further down, because it may hold
    // no slots at all; a single brace in any language is a finding.
    if (story.learned) {
        if (!isCompleteText(*story.learned))
            report("storyLearnedTranslation", "Learned texts require nonempty zh-Hans and en");
        if (std::any_of(story.learned->begin(), story.learned->end(), [](const auto& entry) {
                return entry.second.find_first_of("{}") != std::string::npos;
            }))
            report("storyLearnedSlots", "Learned texts cannot contain slots");
        const auto chinese = story.learned->find("zh-Hans");
        // Length is counted in graphemes, so a Chinese character counts as 1 although it takes
        // three bytes or more in UTF-8. A text of 16 passes and one of 17 does not. Other
        // languages have no limit here.
        if (chinese != story.learned->end() && text::graphemeCount(chinese->second) > 16)
            report("storyLearnedLength", "Chinese learned text must be at most 16 characters");
    }
    std::set<std::string> replyIdsSeen;
    for (const StoryReply& reply : story.replies) {
        // Covers repeats within this story; repeats across stories are found in `validateStories`.
        // An empty id is refused before it is inserted, so it does not enter the set.
        if (reply.id.empty() || !replyIdsSeen.insert(reply.id).second)
            report("replyID", "Reply IDs must be nonempty and globally unique: " + reply.id);
        if (!isHabit(reply.habit))
            report("storyHabit", "Invalid reply habit");
    }

    // Gathers the texts that may contain slots, so one loop can apply the same rules to all of
    // them. The pointers refer into `story`, which outlives the list.
    std::vector<const Texts*> texts{&story.text};
    if (story.lead)
        texts.push_back(&*story.lead);
    for (const StoryReply& reply : story.replies)
        texts.push_back(&reply.text);
    if (story.memoryLead)
        texts.push_back(&*story.memoryLead);
    for (const Texts* map : texts) {
        if (!isCompleteText(*map))
            report("storyTranslation", "Story, lead and replies require nonempty zh-Hans and en");
        // Every language is inspected before any is judged, because the comparison below needs the
        // slot names of all of them.
        std::vector<StorySlots::Inspection> inspections;
        for (const auto& [language, value] : *map)
            inspections.push_back(StorySlots::inspect(value));
        // Each language must use the same set of names as the first. If the Chinese text uses pet
        // and city but the English only pet, that is a finding. For a map without languages the
        // lambda is never called, so `front()` is not reached on an empty list.
        if (std::any_of(inspections.begin(), inspections.end(), [&](const auto& inspection) {
                return inspection.names != inspections.front().names;
            }))
            report("storySlots", "Slots must match in every language");
        const bool isMemoryLead = story.memoryLead && *map == *story.memoryLead;
        // Ordinary stories may use four slots. The body of companion mail may use only pet, and
        // its memory lead may add memory.
        const std::set<std::string> allowed = !companion
                                                  ? std::set<std::string>{"pet", "city", "target", "reply"}
                                              : isMemoryLead ? std::set<std::string>{"pet", "memory"}
                                                             : std::set<std::string>{"pet"};
        // The map is walked in the same order as when the inspections were made, so the index
        // pairs each text with its own inspection. Skipping a language in only one of the two
        // loops would shift every pair after it.
        std::size_t index = 0;
        for (const auto& [language, value] : *map) {
            const StorySlots::Inspection& slots = inspections[index++];
            if (isMemoryLead && !slots.names.contains("memory"))
                report("memoryLead", "Memory lead must quote the memory slot");
            if (slots.hasMalformed ||
                !std::all_of(slots.names.begin(), slots.names.end(),
                             [&allowed](const std::string& n) { return allowed.contains(n); }))
                report("storySlots", "Unknown or malformed slot");
            // Only a transit story may name a target. The name passes the list of allowed slots
            // for every ordinary story, so this narrower rule is needed as well.
            if (slots.names.contains("target") && story.kind != "transit")
                report("storyTarget", "Target is only allowed in transit stories");
            // A follow-up without a city of its own may not use the city slot, while other
            // ordinary stories are not held to this.
            if (slots.names.contains("city") && story.kind == "fulfill" && !story.cityId)
                report("storyCitySlot", "Cityless fulfillment stories cannot use the city slot");
            // The slot is accepted if the story is of kind "fulfill" or names at least one reply
            // that it answers.
            if (slots.names.contains("reply") && story.kind != "fulfill" && story.fulfills.empty())
                report("storyReply", "Reply requires a fulfillment story");
            // The grammar pattern is applied only to texts that have a slot or a malformed one.
            // Plain text is left out, so a chance match there gives no finding.
            if ((!slots.names.empty() || slots.hasMalformed) && slotGrammarPattern().search(value))
                report("storySlotGrammar", "Slots cannot form part of a word or possessive");
        }
    }
    return issues;
}

// Works in passes: decode all files, gather every reply id, check each story, then look for the
// baseline stories that the whole set must contain. The entries are returned with the findings
// because the festival check needs them.
StoryStage validateStories(const std::filesystem::path& directory, const std::map<std::string, City>& cities,
                           const std::set<std::string>& tags, const std::map<std::string, Item>& items) {
    StoryStage stage;
    std::vector<std::filesystem::path> files;
    try {
        files = storyFiles(directory);
    } catch (const std::exception& error) {
        stage.issues.push_back({"stories", "stories", std::string("Cannot read stories: ") + error.what()});
        // Ends here when the folder cannot be listed, so that the baselines do not add a finding
        // for each story they would miss.
        return stage;
    }
    for (const std::filesystem::path& path : files) {
        const std::string file = "stories/" + path.filename().string();
        try {
            // The whole file is decoded before the loop starts, so a file with an error adds no
            // stories at all rather than the first few. The remaining files are still read.
            for (Story& story : readContentJson<std::vector<Story>>(path))
                stage.entries.push_back(StoryEntry{file, std::move(story)});
        } catch (const std::exception& error) {
            stage.issues.push_back(
                {file, "storyJSON", std::string("Cannot decode stories: ") + error.what()});
        }
    }
    // This pass has to finish before any story is checked, because a follow-up may answer a reply
    // in a file that is read later.
    std::set<std::string> replyIds;
    for (const StoryEntry& entry : stage.entries)
        for (const StoryReply& reply : entry.story.replies)
            replyIds.insert(reply.id);

    std::set<std::string> storyIds, repliesSeen, revisited;
    // Holds pointers into `stage.entries`. They stay valid only because no entry is added after
    // this point; a later `push_back` could move the stories and leave the pointers dangling.
    std::vector<const Story*> pool;
    for (const StoryEntry& entry : stage.entries) {
        const Story& story = entry.story;
        if (story.id.empty() || !storyIds.insert(story.id).second)
            stage.issues.push_back(
                {entry.file, "storyID", "Story IDs must be nonempty and unique: " + story.id});
        // The set spans all files, so of two stories that share a reply id the one read second
        // gets the finding.
        for (const StoryReply& reply : story.replies)
            if (!repliesSeen.insert(reply.id).second)
                stage.issues.push_back(
                    {entry.file, "replyID", "Reply IDs must be globally unique: " + reply.id});
        // Notes each city that has a revisit story, even if that story has other findings, so the
        // baseline below reports only cities that have none.
        if (story.kind == "revisit" && story.cityId)
            revisited.insert(*story.cityId);
        if (isUnconditionalCityless(story))
            pool.push_back(&story);
        for (ContentIssue& issue : validate(story, cities, tags, items, replyIds)) {
            issue.file = entry.file;
            stage.issues.push_back(std::move(issue));
        }
    }

    const auto report = [&stage](std::string file, std::string_view rule, std::string message) {
        stage.issues.push_back(ContentIssue{std::move(file), std::string(rule), std::move(message)});
    };
    // Only cities of level "full" need a revisit story. There may be no story to point to, so the
    // finding is filed under the city's own name: a full city with the id "x" gives
    // "stories/x.json".
    for (const auto& [id, city] : cities)
        if (city.level == "full" && !revisited.contains(id))
            report("stories/" + id + ".json", "revisitBaseline", "Full city requires a revisit story: " + id);
    const auto inPool = [&pool](const auto& matches) {
        return std::any_of(pool.begin(), pool.end(), matches);
    };
    // A story that answers particular replies does not count as generic, even when it is free of
    // conditions and has no city.
    for (const std::string kind : {"arrival", "transit"})
        if (!inPool([&kind](const Story* s) { return s->kind == kind && s->fulfills.empty(); }))
            report("stories", "storyBaseline", "Missing unconditional generic " + kind + " story");
    for (const std::string kind : {"postcard", "reunion"})
        if (!inPool([&kind](const Story* s) { return s->kind == kind; }))
            report("stories", "companionBaseline", "Missing generic " + kind + " story");
    for (const std::string habit : {"observant", "talkative"})
        if (!inPool([&habit](const Story* s) {
                // The follow-up must be chosen by habit alone. One that names particular replies
                // does not count, so for each of the two habits there has to be at least one that
                // answers any reply of that habit.
                return s->kind == "fulfill" && s->fulfills.empty() && s->fulfillsHabit == habit;
            }))
            report("stories", "storyBaseline", "Missing unconditional generic fulfillment for " + habit);
    for (const auto& entry : items) {
        // A named reference, not a structured binding: the lambda below captures it, which clang 14
        // refuses for bindings.
        const std::string& id = entry.first;
        const Item& item = entry.second;
        // Only bag items with a habit need stories of their own. A sketchbook, fixed as observant,
        // needs one arrival and one transit story, while the raincoat, which has no habit, needs
        // neither.
        if (item.kind != "bag" || !item.habit)
            continue;
        for (const std::string kind : {"arrival", "transit"}) {
            // Searches all entries rather than `pool`, because a story that requires an item was
            // never put there. The story must ask for exactly this item, have no city, answer no
            // particular reply and name either land or no terrain.
            const bool found =
                std::any_of(stage.entries.begin(), stage.entries.end(), [&](const StoryEntry& e) {
                    const Story& s = e.story;
                    const Story::Requirements& r = s.requirements;
                    return s.kind == kind && !s.cityId && r.item == id && !r.habit && !r.season && !r.tool &&
                           !r.rainySeason && (!r.terrain || *r.terrain == TransitTerrain::land) &&
                           s.fulfills.empty();
                });
            if (!found)
                report("stories", "itemStoryBaseline",
                       "Missing unconditional generic " + kind + " story for " + id);
        }
    }
    return stage;
}

// Joins two sets of findings: those the festival table makes about itself, and those about stories
// that require a festival. An unreadable table gives one finding, and the stories are then not
// checked against it.
std::vector<ContentIssue> validateFestivals(const std::filesystem::path& directory,
                                            const std::map<std::string, City>& cities,
                                            const std::map<std::string, Item>& items,
                                            const std::vector<StoryEntry>& stories) {
    FestivalContent festivals;
    try {
        festivals = readContentJson<FestivalContent>(directory / "festivals.json");
    } catch (const std::exception& error) {
        return {{"festivals.json", "festivals", std::string("Cannot read festivals: ") + error.what()}};
    }
    std::vector<ContentIssue> issues = festivals.issues(items, cities);
    for (const StoryEntry& entry : stories) {
        const Story& story = entry.story;
        const Story::Requirements& r = story.requirements;
        // Stories without a festival requirement are not touched by these rules.
        if (!r.festival)
            continue;
        const FestivalContent::Festival* festival = festivals.find(*r.festival);
        if (festival == nullptr) {
            issues.push_back(
                {entry.file, "storyFestival", "Unknown festival " + *r.festival + " in " + story.id});
            // Without a festival there is nothing to ask whether the city celebrates, so the story
            // gets this one finding and the checks below are skipped.
            continue;
        }
        // The end iterator stands both for a story without a city and for an unknown city, so one
        // test below covers the two cases.
        const auto city = story.cityId ? cities.find(*story.cityId) : cities.end();
        // The order of the conditions matters at the end: `city` is compared with the end iterator
        // before it is dereferenced for `celebrates`. A story for the right festival still fails
        // if, say, it also requires a season, or if its city does not celebrate.
        const bool passes = story.kind == "arrival" && !r.habit && !r.item && !r.season && !r.tool &&
                            !r.rainySeason && !r.terrain && story.fulfills.empty() && !story.fulfillsHabit &&
                            !story.sponsor && city != cities.end() && festival->celebrates(city->second);
        if (!passes)
            issues.push_back(
                {entry.file, "storyFestival",
                 "Festival stories are arrival stories of a celebrating city with no other requirement "
                 "or fulfillment: " +
                     story.id});
    }
    return issues;
}

}  // namespace roam::ContentValidator
