// A year of the day step, saved and read back after every day the way the save store does it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/Random.hpp"
#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

// What the store does with the bytes of a file it finds: check the version, migrate, read.
JourneyState readAsTheStoreDoes(std::string_view bytes) {
    static const SaveMigrations migrations = JourneyMigrations::saveMigrations(bundledCatalog());
    std::optional<JourneyState> journey;
    (void)migrations.validated(
        bytes, [&journey](std::string_view text) { journey = JourneySave::decodeText(text); });
    return std::move(journey).value();
}

// The journey after a year from Shanghai, as the file it is saved to.
const std::string& yearFile() {
    static const std::string file = [] {
        fixtures::JourneySimulation simulation(bundledCatalog(), fixtures::SimulationOptions{});
        simulation.run();
        return JourneySave::encodeText(simulation.journey());
    }();
    return file;
}

TEST(JourneySaveSimulation, EveryDaysJourneyReadsBackEqualAndTheRunGoesOnFromTheFile) {
    fixtures::JourneySimulation simulation(bundledCatalog(), fixtures::SimulationOptions{});
    std::size_t days = 0;
    std::size_t failures = 0;
    simulation.run([&](const fixtures::JourneySimulation& run, const std::string& day) {
        // The store's version check and migration are the identity at the current version (see the
        // tests below); the record's own writing and reading are what every day exercises.
        const JourneyState read = JourneySave::decodeText(JourneySave::encodeText(run.journey()));
        ++days;
        // Writing is a function of the value, so an equal journey also writes the same bytes again.
        if (read != run.journey() && failures++ < 5)
            ADD_FAILURE() << day << ": the saved journey reads back different";
        // The rest of the year runs on what was read, as after a restart.
        simulation.journey() = read;
    });
    EXPECT_EQ(days, 365u);
    // The year went somewhere: the file holds trips, letters and an itinerary's worth of state.
    const JourneyState& journey = simulation.journey();
    EXPECT_GE(journey.tripCount, 4);
    EXPECT_GE(journey.letters.size(), 200u);
    EXPECT_FALSE(journey.rideBook.empty());
}

TEST(JourneySaveSimulation, AFileFromAFutureVersionIsTooNew) {
    Json json = parseJson(yearFile());
    json["version"] = JourneySave::currentVersion + 1;
    try {
        (void)readAsTheStoreDoes(dumpJson(json));
        ADD_FAILURE() << "a journey of a later version was read";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error.kind(), SaveStoreError::Kind::tooNew);
        EXPECT_EQ(error.version(), JourneySave::currentVersion + 1);
    }
}

TEST(JourneySaveSimulation, ATruncatedFileIsADecodingErrorAtEveryCut) {
    const std::string& file = yearFile();
    // Every cut near either end, and a hundred spread over the rest.
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n < 64; ++n) {
        cuts.push_back(n);
        cuts.push_back(file.size() - 1 - n);
    }
    SplitMix64 random(0x5EED);
    for (int i = 0; i < 100; ++i)
        cuts.push_back(static_cast<std::size_t>(random.next() % file.size()));
    for (std::size_t cut : cuts) {
        try {
            (void)readAsTheStoreDoes(std::string_view(file).substr(0, cut));
            ADD_FAILURE() << "a file cut at byte " << cut << " of " << file.size() << " was read";
            break;
        } catch (const DecodingError&) {
        }
    }
}

TEST(JourneySaveSimulation, ACorruptedFileIsADecodingErrorNeverAPartialJourney) {
    const std::string& file = yearFile();
    SplitMix64 random(0xC0FFEE);
    int tried = 0;
    while (tried < 100) {
        const std::size_t at = static_cast<std::size_t>(random.next() % file.size());
        const char c = file[at];
        // A byte that holds the document together; overwriting a digit or a letter inside a text
        // can leave a well-formed journey that merely says something else.
        if (c != '{' && c != '}' && c != '[' && c != ']' && c != ':' && c != ',' && c != '"')
            continue;
        std::string damaged = file;
        damaged[at] = static_cast<char>(0x07);
        ++tried;
        try {
            (void)readAsTheStoreDoes(damaged);
            ADD_FAILURE() << "a file with byte " << at << " overwritten was read";
            break;
        } catch (const DecodingError&) {
        }
    }
    // Bytes that are not UTF-8 inside a text, and a file of nothing.
    std::string invalid = file;
    const std::size_t quote = invalid.find("\"shanghai\"");
    ASSERT_NE(quote, std::string::npos);
    invalid[quote + 1] = static_cast<char>(0xC3);
    EXPECT_THROW((void)readAsTheStoreDoes(invalid), DecodingError);
    EXPECT_THROW((void)readAsTheStoreDoes(""), DecodingError);
}

}  // namespace
}  // namespace roam
