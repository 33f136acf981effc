/*
 * Pins how UsageEvents is written to JSON and read back: key order, which keys may be absent, and
 * which error kind and path a bad value gives. The failure tests take the JSON form of
 * fullRecord(), remove or replace one value in it, and compare the line of text that
 * decodeOutcome() makes of the result. Starting from a complete record means that a reported path
 * can only come from the value just changed. The order of tickets is checked separately, without
 * JSON.
 */
#include "RoamCore/Records/Usage/UsageEvents.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace roam {
namespace {

// Notes differ by id alone. The version 3 and the two texts are repeated in the JSON literal of
// the write test, so changing them here means changing them there.
UsageEventNote note(std::string id) {
    return UsageEventNote{std::move(id), 3, {{"en", "Tea."}, {"zh-Hans", "喝茶。"}}};
}

// Sets each optional field, so a key removed by a test is the only one absent. The tickets run by
// date, codex before claude, which is against name order; a writer that sorted by tool would
// change the expected text.
UsageEvents fullRecord() {
    UsageEvents events("2025-03-01");
    events.seenTools = {"claude", "codex"};
    events.tickets = {{"codex", "2025-03-02"}, {"claude", "2025-03-04"}};
    events.pendingTea = note("tea-1");
    events.pendingFirstRoam = note("first-2");
    events.pendingFirstRoamTicket = ToolTicket{"claude", "2025-03-04"};
    events.nightcapWeeks = {"2025-03-03"};
    events.nightcap = NightcapEvent{"2025-03-04", Instant{762825600.5}, note("night-3")};
    return events;
}

// Decodes, or names the failing path and kind.
std::string decodeOutcome(const Json& json) {
    // Only a DecodingError becomes text. Another exception type leaves this function and fails the
    // calling test.
    try {
        // The empty JsonPath stands for the root, so reported paths start directly with a key, as
        // in "seenTools[1]".
        decodeJson<UsageEvents>(json, JsonPath{});
        return "ok";
    } catch (const DecodingError& error) {
        return std::string(kindName(error.kind())) + " at " + error.path();
    }
}

TEST(UsageEvents, NewRecordHasNothingSeenOrPending) {
    const UsageEvents events("2025-03-01");
    EXPECT_EQ(events.eligibleFrom, "2025-03-01");
    EXPECT_TRUE(events.seenTools.empty() && events.tickets.empty() && events.nightcapWeeks.empty());
    EXPECT_FALSE(events.pendingTea || events.pendingFirstRoam || events.pendingFirstRoamTicket ||
                 events.nightcap);
    // Absent optionals leave out their key instead of writing null, while empty lists are still
    // written as []. Reading depends on this, because a missing list key is an error.
    EXPECT_EQ(encodeJsonText(events),
              R"({"eligibleFrom":"2025-03-01","seenTools":[],"tickets":[],"nightcapWeeks":[]})");
}

TEST(UsageEvents, WritesKeysInFieldOrderAndReadsBackEqual) {
    const UsageEvents events = fullRecord();
    const std::string text = encodeJsonText(events);
    // Comparing text rather than parsed JSON is what fixes the key order; two parsed objects could
    // be equal with their keys in another order.
    EXPECT_EQ(
        text,
        R"({"eligibleFrom":"2025-03-01","seenTools":["claude","codex"],)"
        R"("tickets":[{"toolID":"codex","date":"2025-03-02"},{"toolID":"claude","date":"2025-03-04"}],)"
        R"("pendingTea":{"id":"tea-1","contentVersion":3,"texts":{"en":"Tea.","zh-Hans":"喝茶。"}},)"
        R"("pendingFirstRoam":{"id":"first-2","contentVersion":3,"texts":{"en":"Tea.","zh-Hans":"喝茶。"}},)"
        R"("pendingFirstRoamTicket":{"toolID":"claude","date":"2025-03-04"},)"
        R"("nightcapWeeks":["2025-03-03"],)"
        R"("nightcap":{"date":"2025-03-04","observedAt":762825600.5,)"
        R"("note":{"id":"night-3","contentVersion":3,"texts":{"en":"Tea.","zh-Hans":"喝茶。"}}}})");
    EXPECT_EQ(decodeJsonText<UsageEvents>(text), events);
}

TEST(UsageEvents, NoteCarriesFurtherLanguageCodes) {
    // "fr" is used nowhere else in these tests; it shows that texts is an open map and that a
    // language outside the usual pair survives a round trip.
    const UsageEventNote withThird{"x", 9, {{"en", "a"}, {"fr", "b"}, {"zh-Hans", "c"}}};
    EXPECT_EQ(decodeJsonText<UsageEventNote>(encodeJsonText(withThird)), withThird);
}

TEST(UsageEvents, MissingRequiredFieldFailsAndMissingOptionalReadsAbsent) {
    struct Case {
        std::string_view removed;  // a key path, one level or two deep
        std::string_view outcome;
    };
    // The size must match the rows. A larger one would add cases with an empty path, and the erase
    // check below would stop on them.
    constexpr std::array<Case, 17> cases{{
        {"eligibleFrom", "keyNotFound at eligibleFrom"},
        {"seenTools", "keyNotFound at seenTools"},
        {"tickets", "keyNotFound at tickets"},
        {"nightcapWeeks", "keyNotFound at nightcapWeeks"},
        {"pendingTea", "ok"},
        {"pendingFirstRoam", "ok"},
        {"pendingFirstRoamTicket", "ok"},
        {"nightcap", "ok"},
        {"pendingTea.id", "keyNotFound at pendingTea.id"},
        {"pendingTea.contentVersion", "keyNotFound at pendingTea.contentVersion"},
        {"pendingTea.texts", "keyNotFound at pendingTea.texts"},
        {"pendingFirstRoamTicket.toolID", "keyNotFound at pendingFirstRoamTicket.toolID"},
        {"pendingFirstRoamTicket.date", "keyNotFound at pendingFirstRoamTicket.date"},
        {"nightcap.date", "keyNotFound at nightcap.date"},
        {"nightcap.observedAt", "keyNotFound at nightcap.observedAt"},
        {"nightcap.note", "keyNotFound at nightcap.note"},
        {"nightcap.note.id", "keyNotFound at nightcap.note.id"},
    }};
    for (const auto& c : cases) {
        // Each case starts from a new copy, so removals do not add up.
        Json json = fullRecord();
        Json* parent = &json;
        std::string_view path = c.removed;
        // Steps down one object per dot. For "nightcap.note.id" the first pass moves to nightcap
        // and leaves "note.id", the second moves to note and leaves "id", which is then erased
        // from its parent.
        for (auto dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
            parent = &(*parent)[std::string(path.substr(0, dot))];
            path.remove_prefix(dot + 1);
        }
        // erase returns the number of keys removed. Without this check a misspelt optional key
        // would remove nothing, decode as "ok" and pass.
        ASSERT_EQ(parent->erase(std::string(path)), 1u) << c.removed;
        EXPECT_EQ(decodeOutcome(json), c.outcome) << c.removed;
    }
}

TEST(UsageEvents, NullOptionalReadsAbsentNullRequiredFails) {
    Json json = fullRecord();
    json["pendingTea"] = nullptr;
    json["nightcap"] = nullptr;
    const UsageEvents events = decodeJson<UsageEvents>(json, JsonPath{});
    EXPECT_FALSE(events.pendingTea);
    EXPECT_FALSE(events.nightcap);
    EXPECT_TRUE(events.pendingFirstRoam);

    // A required key that is present but null gives valueNotFound, which differs from the
    // keyNotFound of a removed key.
    json["seenTools"] = nullptr;
    EXPECT_EQ(decodeOutcome(json), "valueNotFound at seenTools");
}

TEST(UsageEvents, MistypedValuesFailWithTheirPath) {
    struct Case {
        std::string_view key;
        Json value;
        std::string_view outcome;
    };
    // Each row also pins which check comes first. 1.5 is a number, so it is dataCorrupted and not
    // typeMismatch. The empty note beside observedAt "soon" lacks required keys too, yet the error
    // names observedAt, so decoding stops there before reaching the note.
    const std::array<Case, 5> cases{{
        {"seenTools", Json::array({"claude", 7}), "typeMismatch at seenTools[1]"},
        {"tickets", Json::array({Json{{"toolID", "x"}, {"date", 20250301}}}),
         "typeMismatch at tickets[0].date"},
        {"pendingTea", Json{{"id", "t"}, {"contentVersion", 1.5}, {"texts", Json::object()}},
         "dataCorrupted at pendingTea.contentVersion"},
        {"pendingFirstRoam", Json{{"id", "t"}, {"contentVersion", 1}, {"texts", Json{{"en", 1}}}},
         "typeMismatch at pendingFirstRoam.texts.en"},
        {"nightcap", Json{{"date", "2025-03-04"}, {"observedAt", "soon"}, {"note", Json::object()}},
         "typeMismatch at nightcap.observedAt"},
    }};
    for (const auto& c : cases) {
        Json json = fullRecord();
        json[std::string(c.key)] = c.value;
        EXPECT_EQ(decodeOutcome(json), c.outcome) << c.key;
    }
}

TEST(UsageEvents, TicketOrderIsDateThenTool) {
    const ToolTicket early{"zed", "2025-03-01"};
    const ToolTicket laterA{"amp", "2025-03-02"};
    const ToolTicket laterB{"codex", "2025-03-02"};
    // "zed" sorts after "amp" by name, so this holds only if the date is compared first. The next
    // pair shares a date and falls back to the tool.
    EXPECT_TRUE(ToolTicket::precedes(early, laterA));
    EXPECT_TRUE(ToolTicket::precedes(laterA, laterB));
    EXPECT_FALSE(ToolTicket::precedes(laterB, laterA));
    // A ticket does not precede itself; std::sort needs such a strict order from its comparison.
    EXPECT_FALSE(ToolTicket::precedes(laterA, laterA));
}

}  // namespace
}  // namespace roam
