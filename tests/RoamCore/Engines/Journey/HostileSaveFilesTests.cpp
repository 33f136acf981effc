// Files from someone else, built as an attacker would: nested tens of thousands of levels deep, or a
// long chain of objects with a sibling at every level. Every decoder of outside bytes refuses them
// quickly on a small stack, and takes a document nested just within the limit without trouble.

#include <array>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Engines/Journey/JourneyMigrations.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"
#include "tests/RoamCore/JsonFixture.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tests/RoamCore/SmallStack.hpp"

namespace roam {
namespace {

using namespace test;

// The document with an extra key in front of its own, holding `value`.
std::string withExtra(std::string_view document, std::string_view value) {
    // The splice below cuts off the first character, so the document has to begin with its brace.
    // It also has to hold at least one key: a comma always follows the extra value, so an empty
    // object would end in a stray comma.
    EXPECT_EQ(document.front(), '{');
    return "{\"extra\":" + std::string(value) + "," + std::string(document.substr(1));
}

// The name appears only in failure messages. The value is JSON text and need not be complete, as
// the unclosed objects show.
struct Hostile {
    const char* name;
    std::string value;
};

std::array<Hostile, 3> hostileValues() {
    return {Hostile{"deep arrays", nestedArrays(100'000)}, Hostile{"chained objects", chainedObjects(20'000)},
            Hostile{"unclosed objects", unclosedObjects(100'000)}};
}

// Nested to the limit once inside a top-level object (the innermost level is a sibling array).
std::string valueAtTheLimit() {
    // With the limit of 128 named in the refusal message this makes 126 links, and the enclosing
    // object and the innermost array bring the depth to exactly 128.
    return chainedObjects(jsonNestingLimit - 2);
}

// Both decoder tests walk the one list built here, so a decoder added to it is tried with the
// hostile values and with the value at the limit.
class HostileSaveFilesTest : public SaveFolderTest {
  protected:
    struct Decoder {
        const char* name;
        std::string document;  // a valid document of the decoder
        // The result is thrown away; a refusal shows only as an exception.
        std::function<void(const std::string&)> decode;
    };

    std::vector<Decoder> decoders() {
        const std::string journey = journeyText(sampleJourney(5));
        const std::string care = careText(sampleCare());
        // The archive has to be a valid one, so it is exported from a second store with its own
        // folder, after both saves have been written there.
        auto source = makeStoreAt(root() / "source");
        source->load();
        source->save(sampleJourney(5));
        source->save(sampleCare());
        const std::string archive = source->exportArchive("1.4.2", std::nullopt);
        auto store = makeStore();
        store->load();
        // std::function needs a callable that can be copied, which a lambda holding a unique_ptr
        // is not. The shared pointer also keeps the store alive after this function returns.
        std::shared_ptr<SaveStore> shared(std::move(store));
        const CityCatalog catalog = makeCatalog(
            {PlaceSketch{"shanghai", 31.2304, 121.4737, "CN", 1, "basic", {}, "asia"}},
            {makeHub("pvg", JourneyHub::Kind::internationalAirport, 31.1443, 121.8083, "CN", "shanghai")});
        // A version 1 file passes through every step of the chain before the journey reader sees
        // it.
        const std::string oldJourney =
            readFixture("tests/RoamCore/Engines/Journey/fixtures/migrations/journey-v1.json");
        return {
            Decoder{"usage report", R"({"contributions":[{"date":"2025-01-01","clients":[]}]})",
                    [](const std::string& bytes) { (void)RazizuziGraph::parse(bytes); }},
            Decoder{"journey file", journey,
                    [](const std::string& bytes) { (void)JourneySave::decodeText(bytes); }},
            Decoder{"journey migrations", oldJourney,
                    [catalog](const std::string& bytes) {
                        // Building the steps inside the call puts that work on the small stack
                        // too.
                        const SaveMigrations migrations = JourneyMigrations::saveMigrations(catalog);
                        (void)migrations.validated(
                            bytes, [](std::string_view text) { (void)JourneySave::decodeText(text); });
                    }},
            Decoder{"care file", care,
                    [](const std::string& bytes) { (void)decodeJsonText<CareState>(bytes); }},
            Decoder{"save archive", archive,
                    [shared](const std::string& bytes) {
                        (void)shared->validateArchive(std::string_view(bytes));
                    }},
        };
    }
};

TEST_F(HostileSaveFilesTest, DeepAndChainedDocumentsFailFastOnASmallStack) {
    for (const Decoder& decoder : decoders()) {
        for (const Hostile& hostile : hostileValues()) {
            const std::string bytes = withExtra(decoder.document, hostile.value);
            // The text of the exception comes back, or an empty text when nothing was thrown; an
            // empty text matches neither refusal below and fails the check.
            const std::string thrown = onSmallStack([&] { decoder.decode(bytes); });
            const bool refused = thrown.find("nested more than 128 levels deep") != std::string::npos ||
                                 thrown == SaveArchiveError::invalidArchive().what();
            EXPECT_TRUE(refused) << decoder.name << ", " << hostile.name << ": " << thrown.substr(0, 120);
        }
    }
}

// The counterpart of the test above: the same documents with the same extra key must decode, so it
// is the depth that gets a file refused and not the unknown key.
TEST_F(HostileSaveFilesTest, DocumentsNestedWithinTheLimitDecodeOnASmallStack) {
    for (const Decoder& decoder : decoders()) {
        const std::string bytes = withExtra(decoder.document, valueAtTheLimit());
        EXPECT_EQ(onSmallStack([&] { decoder.decode(bytes); }), "") << decoder.name;
    }
}

// Load must not throw here. It reports the damage through the state of the journey and by locking
// the store, and both files have to be on disk before it runs.
TEST_F(HostileSaveFilesTest, StoreLoadMovesADeepJourneyAsideOnASmallStack) {
    writeSave(SaveFile::journey, withExtra(journeyText(sampleJourney()), nestedArrays(100'000)));
    writeSave(SaveFile::care, withExtra(careText(sampleCare()), chainedObjects(20'000)));
    auto store = makeStore();
    EXPECT_EQ(onSmallStack([&] { store->load(); }), "");
    EXPECT_EQ(store->journey().state(), SaveLoadResult<JourneyState>::State::corrupted);
    EXPECT_TRUE(store->isLocked());
}

}  // namespace
}  // namespace roam
