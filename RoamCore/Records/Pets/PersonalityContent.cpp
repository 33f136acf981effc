/*
 * Loads the personality remarks, checks them, and chooses the one to show for a pet's habits. load
 * is where the version and pool rules are enforced; fromJson only decodes. texts then turns the
 * habits into a tone, lets pool map that tone to one of five pools, and has
 * FloatingLineContent::pick choose the day's line from it.
 */
#include "RoamCore/Records/Pets/PersonalityContent.hpp"

#include <set>
#include <utility>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

namespace {

constexpr std::string_view rule = "personalityLines";

}  // namespace

PersonalityContent::HabitPools PersonalityContent::HabitPools::fromJson(const Json& json,
                                                                        const JsonPath& path) {
    JsonObjectReader r(json, path);
    HabitPools pools;
    pools.mild = r.required<std::vector<FloatingLineContent>>("mild");
    pools.strong = r.required<std::vector<FloatingLineContent>>("strong");
    return pools;
}

PersonalityContent PersonalityContent::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    PersonalityContent content;
    content.version = r.required<std::int64_t>("version");
    content.talkative = r.required<HabitPools>("talkative");
    content.observant = r.required<HabitPools>("observant");
    content.balanced = r.required<std::vector<FloatingLineContent>>("balanced");
    return content;
}

std::optional<PersonalityContent> PersonalityContent::load(const std::filesystem::path& directory) {
    // An absent result is passed on as absent, whereas content that was read but breaks a rule
    // below throws.
    std::optional<PersonalityContent> read = TransitMailContent::read<PersonalityContent>(file, directory);
    if (!read)
        return std::nullopt;
    PersonalityContent content = std::move(*read);
    if (content.version != 1)
        throw ContentValidationError(std::string(file), std::string(rule),
                                     "Unsupported personality lines version");

    // The pointers refer to members of content, so the list must be built after the move above and
    // content must stay in place until the loop ends. The names serve only the error message.
    const std::pair<std::string_view, const std::vector<FloatingLineContent>*> pools[] = {
        {"talkative.mild", &content.talkative.mild},
        {"talkative.strong", &content.talkative.strong},
        {"observant.mild", &content.observant.mild},
        {"observant.strong", &content.observant.strong},
        {"balanced", &content.balanced}};
    // One set for all five pools: an id used in "talkative.mild" and again in "balanced" is
    // refused.
    std::set<std::string> ids;
    for (const auto& [name, pool] : pools)
        if (pool->size() < minimumPoolSize || !FloatingLineContent::validPool(*pool, ids))
            throw ContentValidationError(std::string(file), std::string(rule),
                                         std::string(name) + " needs at least " +
                                             std::to_string(minimumPoolSize) +
                                             " short bilingual, slot-free lines with unique IDs");
    return content;
}

// Returns a reference into this object, valid only as long as the object lives and its pools are
// unchanged.
const std::vector<FloatingLineContent>& PersonalityContent::pool(const PersonalityTone& tone) const {
    using Leading = PersonalityTone::Leading;
    const bool strong = tone.strength == PersonalityTone::Strength::strong;
    switch (tone.leading) {
        case Leading::talkative:
            return strong ? talkative.strong : talkative.mild;
        case Leading::observant:
            return strong ? observant.strong : observant.mild;
        // A balanced tone has a single pool, so its strength makes no difference.
        case Leading::balanced:
            break;
    }
    return balanced;
}

std::optional<LocalizedText> PersonalityContent::texts(const CareHabits& habits, std::uint32_t seed,
                                                       Instant now, const Calendar& calendar) const {
    // One score above 0 is enough to go on: 0 and 5 give a line, 0 and 0 give none.
    if (habits.talkative <= 0 && habits.observant <= 0)
        return std::nullopt;
    LocalizedText line =
        FloatingLineContent::pick(pool(PersonalityTone::of(habits)), seed, now, calendar, salt);
    // pick returns empty texts for an empty pool, which load rules out but a directly decoded or
    // default object may have.
    if (line.empty())
        return std::nullopt;
    return line;
}

}  // namespace roam
