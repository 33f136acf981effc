/*
 * Puts a letter's road show recaps into localized lines and trims region names for use as labels.
 * For each recap the cat and the snack give one clause each, the clauses are joined, and the
 * result goes into a sentence whose form depends on how many recaps there are.
 */
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Road/RoadPerformance.hpp"

namespace roam::app {

std::vector<std::string> roadRecaps(const Letter& letter, const RoadRecapInput& input) {
    const L10n& l10n = input.l10n;
    const std::vector<RoadPerformances::Recap> recaps =
        RoadPerformances::recaps(letter, input.journey, input.now, input.calendar, input.snackCities);
    // Chinese runs its clauses together; English sets them a space apart.
    const std::string joint = l10n.language() == Language::zhHans ? "" : " ";
    std::vector<std::string> lines;
    for (const RoadPerformances::Recap& recap : recaps) {
        std::vector<std::string> parts;
        if (recap.cat)
            parts.push_back(l10n("roadShow.recap.cat"));
        if (recap.snackCityID) {
            const City city = input.catalog.city(*recap.snackCityID);
            const std::string cityName = l10n.cityName(city);
            // The recap holds only the city, so the snack is worked out from the journey's seed,
            // the day and the city. One without a name of its own gets the line that mentions the
            // city alone.
            const RoadPerformances::Snack snack =
                RoadPerformances::snack(input.journey.seed, recap.day, city, input.catalog.roadSnacks());
            const std::optional<std::string> name =
                snack.named ? LetterComposer::localized(*snack.named, l10n) : std::nullopt;
            parts.push_back(name ? l10n("roadShow.recap.snackNamed", cityName, *name)
                                 : l10n("roadShow.recap.snackLocal", cityName));
        }
        std::string text;
        // The joint goes before each clause but the first: "A" and "B" become "A B" in English and
        // "AB" in Chinese.
        for (const std::string& part : parts)
            text += (text.empty() ? "" : joint) + part;
        lines.push_back(recaps.size() < 2
                            ? l10n("roadShow.recap.line", text)
                            : l10n("roadShow.recap.datedLine", l10n.day(recap.day, false), text));
    }
    return lines;
}

// "the Alps" becomes "Alps", while "The Alps" and "thermal coast" stay, since the test is
// case-sensitive and includes the space. The other languages are copied as they are, and names
// without an "en" entry come back unchanged.
LocalizedText regionLabel(const LocalizedText& names) {
    LocalizedText label = names;
    const auto english = names.find("en");
    if (english != names.end() && std::string_view(english->second).starts_with("the "))
        label["en"] = std::string(std::string_view(english->second).substr(4));
    return label;
}

}  // namespace roam::app
