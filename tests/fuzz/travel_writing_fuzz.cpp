// "travel-writing.json" as a content pack may carry it: any bytes either fail to decode with
// DecodingError, break a rule, or give content whose every choice is a bilingual line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Rules/Letters/TravelWriting.hpp"
#include "RoamCore/Support/Json.hpp"

namespace {

// Checks only that both language keys are there; the wording under them is not looked at.
bool bilingual(const roam::LocalizedText& texts) {
    return texts.contains("zh-Hans") && texts.contains("en");
}

}  // namespace

// The item set and the catalog are static, so they are built on the first input and shared by
// later ones; nothing below changes them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> bagIDs{"raincoat", "sketchbook"};
    static const roam::CityCatalog catalog = roam::CityCatalog::build({}, {});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto content = roam::decodeJsonText<roam::TravelWritingContent>(bytes);
        // Breaking a rule is an accepted outcome, so such input leaves here. The aborts below
        // therefore apply only to content that passed with these same bag ids.
        if (content.firstBrokenRule(bagIDs))
            return 0;
        roam::City city = roam::City::placeholder("q1");
        city.status = "active";
        city.lat = -33.9;
        city.tags = {"coast"};
        roam::Letter letter;
        letter.date = "2026-07-01";
        // City, date and the number 7 stay fixed while the terrain changes, so one accepted input
        // has to give bilingual notes for land, sea and air alike.
        for (const auto terrain :
             {roam::TransitTerrain::land, roam::TransitTerrain::sea, roam::TransitTerrain::air}) {
            letter.terrain = terrain;
            const roam::TransitLetterNotes notes =
                roam::TravelWriting::transitNotes(content, {letter, city, 7, catalog, {}});
            if (!bilingual(notes.scenery) || !bilingual(notes.incident) || !bilingual(notes.station))
                std::abort();
        }
        // The hint's item must be "raincoat" or "sketchbook", the set the rule check was given.
        const roam::DepartureHint hint = content.departureHint(city, "2026-07-01", 7, 1);
        if (!bagIDs.contains(hint.itemId) || !bilingual(hint.texts) || !bilingual(hint.echo))
            std::abort();
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
