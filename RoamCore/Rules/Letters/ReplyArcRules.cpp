/*
 * Opens and closes the two-letter arcs, reading the state of an arc from the journey's letters
 * instead of keeping it apart. `hook` builds the first part with the finale text already rendered
 * inside it, and `finale` later copies that text out once `finaleGap` is reached. Both ask `open`
 * whether a hook is still waiting. The draws depend only on the journey's seed and the hook
 * letter's id, so the gap can be worked out again at any time and is not stored.
 */
#include "RoamCore/Rules/Letters/ReplyArcRules.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"

namespace roam::ReplyArcRules {

namespace {

// Draw 1 opens the arc, draw 2 picks it and fixes its gap.
std::uint64_t draw(std::uint32_t seed, std::int64_t hookLetterId, std::uint64_t k) {
    const std::uint64_t start =
        seedKey(seed, static_cast<std::uint64_t>(hookLetterId)) ^ SplitMix64::value(replyArcSalt);
    return SplitMix64::output(start, k);
}

}  // namespace

LocalizedText render(const LocalizedText& texts, std::string_view cityId, const CityCatalog& catalog) {
    // Hook and finale texts hold {city} and nothing else, so no pet name is needed.
    return TransitMailContent::render(
        texts, catalog.find(cityId).value_or(City::placeholder(std::string(cityId))), "city", "");
}

const Letter* open(std::int64_t letterId, const JourneyState& journey) {
    const Letter* latest = nullptr;
    // Should two letters share an id, `>=` lets the one met later win.
    for (const std::size_t position :
         journey.letterIndex().positionsWith(journey, LetterIndex::Part::replyArc, letterId))
        if (const Letter& letter = journey.letters[position]; latest == nullptr || letter.id >= latest->id)
            latest = &letter;
    // A finale as the latest part means the arc is closed, so only the newest part has to be
    // looked at.
    if (latest == nullptr || latest->replyArc->part != LetterReplyArc::Part::hook)
        return nullptr;
    return latest;
}

std::int64_t finaleGap(std::uint32_t seed, std::int64_t hookLetterId) {
    return 2 + static_cast<std::int64_t>(draw(seed, hookLetterId, 2) & 1);
}

std::optional<LetterReplyArc> hook(const HookInput& input) {
    const Letter& letter = input.letter;
    if (!input.content || letter.arrivals.empty())
        return std::nullopt;
    const bool fulfilled =
        std::any_of(input.care.memories.begin(), input.care.memories.end(),
                    [](const CareState::Memory& memory) { return memory.kind == "fulfilled"; });
    if (!fulfilled || open(letter.id, input.journey) != nullptr)
        return std::nullopt;

    // Hooks and finales both add their arc's id, so an arc counts as told from its hook on.
    std::set<std::string> told;
    for (const std::size_t position :
         input.journey.letterIndex().positionsWith(input.journey, LetterIndex::Part::replyArc, letter.id))
        told.insert(input.journey.letters[position].replyArc->id);
    std::vector<const ReplyArcContent::Entry*> candidates;
    for (const ReplyArcContent::Entry& arc : input.content->arcs)
        if (arc.habit == input.reply.habit && !told.contains(arc.id))
            candidates.push_back(&arc);
    if (candidates.empty())
        return std::nullopt;
    // Sorting by id keeps the pick independent of the order of the entries in the content.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->id < b->id; });

    // Remainders 0 to 39 open an arc, 40 to 99 do not.
    if (draw(input.journey.seed, letter.id, 1) % 100 >= openingPercent)
        return std::nullopt;
    const std::optional<std::size_t> pick =
        guardedPick(draw(input.journey.seed, letter.id, 2), candidates.size());
    if (!pick)
        return std::nullopt;
    const ReplyArcContent::Entry& arc = *candidates[*pick];
    // The finale is rendered now, for the hook letter's city, so it still names that city when the
    // later letter is written elsewhere.
    return LetterReplyArc{arc.id,        LetterReplyArc::Part::hook,
                          letter.cityId, render(arc.hook, letter.cityId, input.catalog),
                          arc.highlight, render(arc.finale, letter.cityId, input.catalog)};
}

std::optional<LetterReplyArc> finale(const Letter& letter, const JourneyState& journey) {
    const Letter* hookLetter = open(letter.id, journey);
    if (hookLetter == nullptr || !hookLetter->replyArc->finale)
        return std::nullopt;
    const std::vector<LetterIndex::Entry>& entries = journey.letterIndex().entries(journey);
    const std::vector<std::size_t> since =
        journey.letterIndex().positionsBetween(journey, hookLetter->id, letter.id);
    const std::int64_t between = std::count_if(since.begin(), since.end(), [&](std::size_t position) {
        return entries[position].kind == Letter::Kind::daily;
    });
    // The + 1 counts the letter being written. With a gap of 2, one daily letter in between gives
    // 1 + 1 = 2 and the finale comes; with a gap of 3 it waits for one more. A larger count passes
    // too, so a late finale is still told.
    if (between + 1 < finaleGap(journey.seed, hookLetter->id))
        return std::nullopt;
    const LetterReplyArc& arc = *hookLetter->replyArc;
    // The finale part carries no further finale; once stored, it makes `open` return null and a
    // new arc may begin.
    return LetterReplyArc{arc.id,      LetterReplyArc::Part::finale, arc.cityId, *arc.finale, arc.highlight,
                          std::nullopt};
}

}  // namespace roam::ReplyArcRules
