/*
 * Turns a letter and the state around it into plain values for the blocks under its text. Each
 * function reads its arguments and returns a new value, so the results have to be built again when
 * the letter, the language or the theme changes. Absence is told by an empty optional, while a
 * fact always yields a block, even with no name or no usable source. The mishap map takes its
 * legend and its picture from one doodle, which keeps the two in step on the stops.
 */
#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"

#include <algorithm>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Support/SafeLink.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app {

std::optional<MemoryLinks> memoryLinks(const Letter& letter, const std::vector<Letter>& letters,
                                       const L10n& l10n) {
    if (!letter.memoryReference)
        return std::nullopt;
    MemoryLinks links{.openMemory = l10n("letter.openMemory"),
                      .openLetter = std::nullopt,
                      .rememberedLetter = std::nullopt};
    // The memory link is offered even when the remembered letter is gone. The two letter fields
    // are set together, so a caller that finds the link's text also has the id to open.
    const std::int64_t remembered = letter.memoryReference->letterId;
    if (std::ranges::any_of(letters, [&](const Letter& other) { return other.id == remembered; })) {
        links.openLetter = l10n("memory.openLetter");
        links.rememberedLetter = remembered;
    }
    return links;
}

std::vector<FactBlock> factBlocks(const Letter& letter, const L10n& l10n) {
    std::vector<FactBlock> blocks;
    for (const Letter::FactSnapshot& fact : letter.facts) {
        // A name with no localized text becomes an empty string, whereas a summary missing from
        // the snapshot or from its translations stays absent.
        FactBlock block{
            .id = fact.id,
            .name = LetterComposer::localized(fact.names, l10n).value_or(std::string()),
            .summary = fact.summary ? LetterComposer::localized(*fact.summary, l10n) : std::nullopt,
            .sources = {}};
        // Sources that SafeLink turns down are skipped without dropping the fact. The link opens
        // the parsed text, not the raw source; the raw source only serves as the title when the
        // host is empty.
        for (const std::string& source : fact.sources)
            if (const std::optional<SafeLink::Url> url = SafeLink::url(source))
                block.sources.push_back(
                    {.title = l10n("letter.source", url->host.empty() ? source : url->host),
                     .url = url->text});
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::uint32_t mishapSeed(std::uint32_t journeySeed, std::int64_t letterId) {
    // Unsigned arithmetic makes the wrap well defined: seed 0xFFFFFFFF with id 2 gives 1. The seed
    // must stay the same for a given journey and letter, or the letter's map would change its
    // wobble between openings.
    return journeySeed + static_cast<std::uint32_t>(static_cast<std::uint64_t>(letterId) & 0xFFFFFFFFu);
}

MishapDoodle::Colours mishapColours(const AppTheme& theme) {
    // The mask drops the top byte, leaving the 0xRRGGBB form the doodle's colours use.
    const auto rgb = [&](ThemeToken token) { return ThemeColors::color(theme, token).rgb() & 0xFFFFFFu; };
    return {.line = rgb(ThemeToken::paperText),
            .heading = rgb(ThemeToken::paperMuted),
            .cross = rgb(ThemeToken::newMailFill)};
}

std::optional<MishapMap> mishapMap(const Letter& letter, const JourneyState& journey,
                                   const CityCatalog& catalog, const std::vector<std::string>& itinerary,
                                   const MishapDoodle::Colours& colours, const L10n& l10n) {
    if (!letter.mishap || itinerary.empty())
        return std::nullopt;
    // The journey's letters are needed to find where the route starts, so the picture depends on
    // them as well as on this letter.
    const MishapDoodle doodle(letter, journey.letters, journey.homeCityId);
    std::string legend;
    bool first = true;
    for (const std::string& stop : doodle.legend(catalog, l10n)) {
        if (!first)
            legend += " \u2192 ";
        legend += stop;
        first = false;
    }
    return MishapMap{.title = l10n("letter.mishapMap"),
                     .legend = std::move(legend),
                     .picture = doodle.image(mishapSeed(journey.seed, letter.id), catalog, colours),
                     .itinerary = itinerary};
}

}  // namespace roam::app
