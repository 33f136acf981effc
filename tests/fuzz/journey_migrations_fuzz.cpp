// A journey file of any version brought to the current one over the shipped catalog, then read.

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const roam::SaveMigrations migrations =
        roam::JourneyMigrations::saveMigrations(roam::fuzz::shippedCatalog());
    try {
        (void)migrations.validated(roam::fuzz::textOf(data, size),
                                   [](std::string_view text) { (void)roam::JourneySave::decodeText(text); });
    } catch (const roam::DecodingError&) {
    } catch (const roam::EncodingError&) {
    } catch (const roam::SaveStoreError&) {
    }
    return 0;
}
