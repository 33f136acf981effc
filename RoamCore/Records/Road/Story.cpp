/*
 * Converts authored stories, with their replies, rewards and requirements, to and from JSON, and
 * sorts a reply into question or remark by its last words. Story's reader and writer hand each
 * nested part to that part's own functions, so a new field needs a change in both directions of
 * its type. Optional values are left out when absent. Of the fields kept as plain strings, only
 * timeOfDay is held to a fixed list here.
 */
#include "RoamCore/Records/Road/Story.hpp"

#include <set>
#include <string>

#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

namespace {
using Texts = LocalizedText;
using Ids = std::vector<std::string>;
}  // namespace

StoryReply StoryReply::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The braces fill the struct in declaration order; id and habit are both strings, so swapping
    // those two fields would mix them up without a compile error.
    return StoryReply{r.required<std::string>("id"), r.required<std::string>("habit"),
                      r.required<Texts>("text")};
}

void to_json(Json& json, const StoryReply& reply) {
    JsonObjectWriter w(json);
    w.put("id", reply.id);
    w.put("habit", reply.habit);
    w.put("text", reply.text);
}

std::string_view replyKind(const StoryReply& reply) {
    // English decides whenever it is present, even if the Chinese words end differently. With
    // neither language the reply counts as a remark.
    const auto words = reply.text.contains("en") ? reply.text.find("en") : reply.text.find("zh-Hans");
    if (words == reply.text.end())
        return "remark";
    // This view points into the reply's own text, but the function returns string literals, so its
    // result does not depend on the reply's lifetime.
    std::string_view text = words->second;
    // A closing quotation mark or a space may follow the question mark.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view tail : {" ", "\"", "'", "\u201D", "\u2019", "\u300D"})
            if (text.ends_with(tail)) {
                // The size is in bytes, so a curly or corner quote of several bytes is removed
                // whole.
                text.remove_suffix(tail.size());
                trimmed = true;
            }
    }
    // The second form is the full-width question mark used in Chinese text.
    return text.ends_with("?") || text.ends_with("\uFF1F") ? "question" : "remark";
}

StoryRewards StoryRewards::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The last two members are both optional strings, so their order here must match the struct.
    return StoryRewards{r.required<Ids>("itemIds"), r.required<Ids>("menuIds"),
                        r.optional<std::string>("dropRarity"),
                        r.optional<std::string>("duplicateClueCityId")};
}

void to_json(Json& json, const StoryRewards& rewards) {
    JsonObjectWriter w(json);
    w.put("itemIds", rewards.itemIds);
    w.put("menuIds", rewards.menuIds);
    w.putIfPresent("dropRarity", rewards.dropRarity);
    w.putIfPresent("duplicateClueCityId", rewards.duplicateClueCityId);
}

Story::Requirements Story::Requirements::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Requirements requirements;
    requirements.habit = r.optional<std::string>("habit");
    requirements.item = r.optional<std::string>("item");
    requirements.season = r.optional<std::string>("season");
    requirements.tool = r.optional<std::string>("tool");
    requirements.rainySeason = r.optional<bool>("rainySeason");
    requirements.festival = r.optional<std::string>("festival");
    requirements.terrain = r.optional<TransitTerrain>("terrain");
    requirements.timeOfDay = r.optional<std::string>("timeOfDay");
    static const std::set<std::string> times{"morning", "daytime", "afternoon", "evening"};
    // An absent time of day is no condition and passes; any other word fails at the key's own
    // path, so the error points to the exact field.
    if (requirements.timeOfDay && !times.contains(*requirements.timeOfDay))
        throwCorrupted(path.key("timeOfDay"),
                       "A time of day is \"morning\", \"daytime\", \"afternoon\" or \"evening\"");
    // An arrival has no heading, so a sunrise ahead could never be told of one.
    requirements.light = Sky::readNeed(r, "light", {.heading = false});
    // A missing key means false, and the writer omits false in turn, so a story without a railway
    // stays without the key.
    requirements.railway = r.defaulted<bool>("railway", false);
    return requirements;
}

void to_json(Json& json, const Story::Requirements& requirements) {
    JsonObjectWriter w(json);
    w.putIfPresent("habit", requirements.habit);
    w.putIfPresent("item", requirements.item);
    w.putIfPresent("season", requirements.season);
    w.putIfPresent("tool", requirements.tool);
    // This is an optional bool, so an explicit false is a value of its own and is written, unlike
    // railway below, where false and absent are the same.
    w.putIfPresent("rainySeason", requirements.rainySeason);
    w.putIfPresent("festival", requirements.festival);
    w.putIfPresent("terrain", requirements.terrain);
    w.putIfPresent("timeOfDay", requirements.timeOfDay);
    if (requirements.light)
        w.put("light", std::string(Sky::needName(*requirements.light)));
    if (requirements.railway)
        w.put("railway", true);
}

Story Story::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Story story;
    story.id = r.required<std::string>("id");
    story.version = r.required<std::int64_t>("version");
    story.kind = r.required<std::string>("kind");
    story.cityId = r.optional<std::string>("cityId");
    // The list keys are required even when they hold nothing: a story without tags needs an empty
    // array. The writer keeps to this by putting every list unconditionally.
    story.factIds = r.required<Ids>("factIds");
    story.tags = r.required<Ids>("tags");
    story.requirements = r.required<Requirements>("requires");
    story.fulfills = r.required<Ids>("fulfills");
    story.fulfillsHabit = r.optional<std::string>("fulfillsHabit");
    story.fulfillsReplyKind = r.optional<std::string>("fulfillsReplyKind");
    story.lead = r.optional<Texts>("lead");
    story.text = r.required<Texts>("text");
    story.replies = r.required<std::vector<StoryReply>>("replies");
    story.rewards = r.required<StoryRewards>("rewards");
    story.learned = r.optional<Texts>("learned");
    story.sponsor = r.optional<Sponsor>("sponsor");
    story.memoryLead = r.optional<Texts>("memoryLead");
    return story;
}

void to_json(Json& json, const Story& story) {
    JsonObjectWriter w(json);
    w.put("id", story.id);
    w.put("version", story.version);
    w.put("kind", story.kind);
    w.putIfPresent("cityId", story.cityId);
    w.put("factIds", story.factIds);
    w.put("tags", story.tags);
    w.put("requires", story.requirements);
    w.put("fulfills", story.fulfills);
    w.putIfPresent("fulfillsHabit", story.fulfillsHabit);
    w.putIfPresent("fulfillsReplyKind", story.fulfillsReplyKind);
    w.putIfPresent("lead", story.lead);
    w.put("text", story.text);
    w.put("replies", story.replies);
    w.put("rewards", story.rewards);
    w.putIfPresent("learned", story.learned);
    w.putIfPresent("sponsor", story.sponsor);
    w.putIfPresent("memoryLead", story.memoryLead);
}

}  // namespace roam
