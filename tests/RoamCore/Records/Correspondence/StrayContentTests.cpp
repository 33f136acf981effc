/*
 * Checks the rules that the two stray content files must pass, how a traveler letter or receipt is
 * picked and filled, and that the real content meets its limits. Small builders produce valid JSON
 * by default, and a case changes at most one part of it. A result helper writes that JSON, loads
 * it and turns the outcome into a string, so the tables can compare messages, with "" for success.
 * The later tests query the loaded content, first directly and then through CityCatalog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterContent.hpp"
#include "RoamCore/Records/Correspondence/StrayTravelerContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Random.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// The real content in the source tree. The rule tables write their own files instead, so edits to
// this content cannot change their results.
const std::filesystem::path shipped = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// Pastes both strings in unescaped, so an argument must already be valid inside a JSON string.
// "Thanks\\n" in C++ source reaches the parser as the JSON escape for a line break.
std::string text(std::string_view zh, std::string_view en) {
    return R"({"zh-Hans": ")" + std::string(zh) + R"(", "en": ")" + std::string(en) + "\"}";
}

// ---- stray-letters.json

struct Entry {
    std::string id = "stray.kite";
    // Held as raw JSON and not as plain text, so that a case can leave out a language or add a
    // third one.
    std::string reply = text("谢谢", "Thank you, kind stranger!");

    std::string json() const {
        return R"({"id": ")" + id + R"(", "sender": )" + text("放风筝的人", "A kite maker") +
               R"(, "addressee": )" + text("邻居", "The neighbour") + R"(, "envelope": )" +
               text("风很大", "It is windy.") + R"(, "reply": )" + reply + "}";
    }
};

// Six valid entries "stray.letter-0" … with `changed` in place of the first.
std::string letters(const std::vector<Entry>& changed, int count = 6) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        // These ids differ from the default "stray.kite", which a replaced entry keeps unless the
        // case sets its own, so a changed reply does not also cause a repeated id.
        entry.id = "stray.letter-" + std::to_string(i);
        if (static_cast<std::size_t>(i) < changed.size())
            entry = changed[static_cast<std::size_t>(i)];
        list += (i ? ", " : "") + entry.json();
    }
    return "[" + list + "]";
}

// "" when the file loads, else the one finding's message.
std::string strayLettersResult(const std::string& list, int version = 1) {
    test::ContentDirectory dir;
    dir.write("stray-letters.json",
              R"({"version": )" + std::to_string(version) + R"(, "letters": )" + list + "}");
    try {
        EXPECT_TRUE(StrayLetterContent::load(dir.path()));
        return "";
    } catch (const ContentValidationError& error) {
        // EXPECT is needed because the ASSERT macros return without a value, which does not
        // compile in a function that returns a string.
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "stray-letters.json");
        EXPECT_EQ(error.issues[0].rule, "strayLetters");
        return error.issues[0].message;
    }
}

TEST(StrayLetterContent, RefusesEveryBrokenRuleWithOneFinding) {
    // One message covers every rule but the version, so the table shows that a file is refused and
    // not by which rule. A new case should therefore break just one.
    const std::string general =
        "Stray letters need at least 6 entries with unique stray.* IDs and one-paragraph, slot-free sender, "
        "addressee, envelope and reply text in both languages";
    const auto withId = [](std::string id) { return Entry{.id = std::move(id)}; };
    const auto withReply = [](std::string reply) { return Entry{.reply = std::move(reply)}; };
    struct Case {
        const char* what;
        std::string list;
        std::string expected;
    };
    // An id is lower-case with single hyphens inside, so "stray.a--b" fails while "stray.letter-0"
    // passes. The repeated id works because entry 0 takes the id that entry 1 is generated with.
    // Braces of either kind are refused, as these texts have no slots, but a lone ">" passes. An
    // extra language may be empty here, which the traveler file below does not allow.
    const std::array cases{
        Case{"six valid entries", letters({}), ""},
        Case{"inner punctuation and an extra language",
             letters({withReply(R"({"zh-Hans": "好！", "en": "Yes - thanks; (really) > 2.", "fr": ""})")}),
             ""},
        Case{"five entries", letters({}, 5), general},
        Case{"a repeated id", letters({withId("stray.letter-1")}), general},
        Case{"an upper-case slug", letters({withId("stray.Kite")}), general},
        Case{"two hyphens in a row", letters({withId("stray.a--b")}), general},
        Case{"a trailing hyphen", letters({withId("stray.kite-")}), general},
        Case{"another prefix", letters({withId("letter.kite")}), general},
        Case{"a blank reply", letters({withReply(text("谢谢", "   "))}), general},
        Case{"no Chinese reply", letters({withReply(R"({"en": "Thanks"})")}), general},
        Case{"a slot", letters({withReply(text("谢谢{pet}", "Thanks"))}), general},
        Case{"a lone brace", letters({withReply(text("谢谢", "Thanks }"))}), general},
        Case{"markup", letters({withReply(text("谢谢", "<b>Thanks</b>"))}), general},
        Case{"a trailing line break", letters({withReply(text("谢谢", "Thanks\\n"))}), general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strayLettersResult(c.list), c.expected) << c.what;
    EXPECT_EQ(strayLettersResult(letters({}), 2), "Unsupported stray letters version");
}

TEST(StrayLetterContent, AMissingFileIsNoContentAndBrokenJsonIsTheDecodingError) {
    test::ContentDirectory dir;
    EXPECT_FALSE(StrayLetterContent::load(dir.path()));
    // Well-formed JSON, but the entry has only an id. One entry is also too few, yet the decoding
    // error is the one thrown, because the rules need a decoded list.
    dir.write("stray-letters.json", R"({"version": 1, "letters": [{"id": "stray.kite"}]})");
    EXPECT_THROW((void)StrayLetterContent::load(dir.path()), DecodingError);
}

// ---- stray-travelers.json

struct Travelers {
    // The default counts are the smallest the file may have, so 7 letters or 3 receipts are
    // refused.
    int letters = 8;
    int receipts = 4;
    int version = 1;
    std::string envelope = text("来自{city}的{traveler}", "From {traveler} in {city}");
    std::string firstReceiptId = "receipt-0";
    std::string firstLetterId = "letter-0";

    std::string json() const {
        std::string list;
        // Entry 0 takes its id and envelope from the fields above, so a case can break one entry
        // while the rest stay valid. The later envelopes have no slots, which is allowed.
        for (int i = 0; i < letters; ++i)
            list += std::string(i ? ", " : "") + R"({"id": ")" +
                    (i ? "letter-" + std::to_string(i) : firstLetterId) + R"(", "envelope": )" +
                    (i ? text("信", "A letter") : envelope) + R"(, "reply": )" +
                    text("{city}回信", "Word back from {city}") + "}";
        std::string receiptList;
        for (int i = 0; i < receipts; ++i)
            receiptList += std::string(i ? ", " : "") + R"({"id": ")" +
                           (i ? "receipt-" + std::to_string(i) : firstReceiptId) + R"(", "texts": )" +
                           text("{traveler}送走了信", "{traveler} sent it on") + "}";
        return R"({"version": )" + std::to_string(version) + R"(, "letters": [)" + list +
               R"(], "receipts": [)" + receiptList + "]}";
    }
};

std::string travelersResult(const Travelers& file) {
    test::ContentDirectory dir;
    dir.write("stray-travelers.json", file.json());
    try {
        EXPECT_TRUE(StrayTravelerContent::load(dir.path()));
        return "";
    } catch (const ContentValidationError& error) {
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "stray-travelers.json");
        EXPECT_EQ(error.issues[0].rule, "strayTravelers");
        return error.issues[0].message;
    }
}

TEST(StrayTravelerContent, RefusesEveryBrokenRuleWithOneFinding) {
    // An unsupported version gives this same message, unlike in the stray letters, where it has
    // its own.
    const std::string general =
        "Version 1 requires eight letter templates and four receipt templates at minimum, with unique IDs, "
        "bilingual single-paragraph text, and only the city and traveler slots";
    const auto with = [](auto change) {
        Travelers file;
        change(file);
        return file;
    };
    struct Case {
        const char* what;
        Travelers file;
        std::string expected;
    };
    // Ids are compared as written, so " letter-1 " and "letter-1" are two ids, yet one of spaces
    // alone is refused. Letters and receipts share one set of ids, so a receipt named "letter-1"
    // clashes with the second letter. The JSON escape in the line break case decodes to the
    // Unicode line separator, so more than a newline counts as a break. A third language is held
    // to the text rules too.
    const std::array cases{
        Case{"both slots", Travelers{}, ""},
        Case{"ids differing only in spaces", with([](Travelers& f) { f.firstReceiptId = " letter-1 "; }), ""},
        Case{"a valid third language",
             with([](Travelers& f) { f.envelope = R"({"zh-Hans": "信", "en": "Mail", "fr": "Courrier"})"; }),
             ""},
        Case{"version 2", with([](Travelers& f) { f.version = 2; }), general},
        Case{"seven letters", with([](Travelers& f) { f.letters = 7; }), general},
        Case{"three receipts", with([](Travelers& f) { f.receipts = 3; }), general},
        Case{"a receipt sharing a letter's id", with([](Travelers& f) { f.firstReceiptId = "letter-1"; }),
             general},
        Case{"an id of spaces", with([](Travelers& f) { f.firstLetterId = "   "; }), general},
        Case{"another slot", with([](Travelers& f) { f.envelope = text("{pet}", "{pet}"); }), general},
        Case{"an unclosed slot", with([](Travelers& f) { f.envelope = text("{city", "{city"); }), general},
        Case{"a stray closing brace", with([](Travelers& f) { f.envelope = text("city}", "city}"); }),
             general},
        Case{"markup", with([](Travelers& f) { f.envelope = text("<i>信</i>", "Mail"); }), general},
        Case{"a line break", with([](Travelers& f) { f.envelope = text("信", "Mail\\u2028here"); }), general},
        Case{"blank text", with([](Travelers& f) { f.envelope = text("信", "  "); }), general},
        Case{"an empty third language",
             with([](Travelers& f) { f.envelope = R"({"zh-Hans": "信", "en": "Mail", "fr": ""})"; }),
             general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(travelersResult(c.file), c.expected) << c.what;

    test::ContentDirectory empty;
    EXPECT_FALSE(StrayTravelerContent::load(empty.path()));
}

TEST(StrayTravelerContent, ChoosesByTheLettersIdAndFillsBothLanguages) {
    Travelers file;
    // The French text is valid in the file, but neither name below has French, and the filled
    // envelope is expected to hold English and Chinese only.
    file.envelope =
        R"({"zh-Hans": "来自{city}的{traveler}", "en": "From {traveler} in {city}", "fr": "De {city}"})";
    test::ContentDirectory dir;
    dir.write("stray-travelers.json", file.json());
    const StrayTravelerContent content = StrayTravelerContent::load(dir.path()).value();
    // The search below looks for index 0, so the template with both slots must be at the front
    // after loading.
    ASSERT_EQ(content.letters.front().id, "letter-0");

    // The index hashes the upper-case text, however the id was written.
    const Uuid id = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d").value();
    EXPECT_EQ(StrayTravelerContent::index(id, 8), fnv1a32("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D") % 8);
    // With no templates the result is 0 and not a remainder by zero, so it is a usable position
    // only if the list is not empty.
    EXPECT_EQ(StrayTravelerContent::index(id, 0), 0u);

    const LocalizedText city{{"en", "Porto"}, {"zh-Hans", "波尔图"}};
    const LocalizedText traveler{{"en", "a stray traveller"}, {"zh-Hans", "一位流浪旅人"}};
    // Find an id that picks the template with both slots.
    Uuid first{};
    // Only the last byte changes, taking 0, 1, 2 and so on, until the hash of the id's text leaves
    // remainder 0 for the 8 templates.
    for (std::uint8_t b = 0; StrayTravelerContent::index(first, content.letters.size()) != 0; ++b)
        first.bytes[15] = b;
    const auto letter = content.letter(first, city, traveler);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->id, "letter-0");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(letter->envelope, (LocalizedText{{"en", "From a stray traveller in Porto"},
                                               {"zh-Hans", "来自波尔图的一位流浪旅人"}}));
    EXPECT_EQ(letter->reply.at("en"), "Word back from Porto");
    EXPECT_EQ(content.letter(first, city, traveler), letter);

    // Outside names are filled in as capped plain text.
    const auto hostile = content.letter(first, {{"en", "Por\nto"}, {"zh-Hans", "波"}}, traveler);
    EXPECT_EQ(hostile->envelope.at("en"), "From a stray traveller in Porto");

    // Both names need both languages. A city without Chinese, or in the next line a traveler
    // without English, gives nothing at all and not a text in one language.
    EXPECT_FALSE(content.letter(first, {{"en", "Porto"}}, traveler));
    EXPECT_FALSE(content.receipt(first, city, {{"zh-Hans", "旅人"}}));
    // The template starts with the slot, so the filled name opens the sentence and gets a capital.
    // In the envelope above it follows "From" and keeps its small letter.
    EXPECT_EQ(content.receipt(first, city, traveler)->at("en"), "A stray traveller sent it on");
}

// The choice is a position in the list, so if loading kept the file's order, a mere reordering
// would give the same id another letter. The letters are written back in reverse and must load as
// equal content.
TEST(StrayTravelerContent, TheFilesOrderNeverChangesAChoice) {
    const StrayTravelerContent content = StrayTravelerContent::load(shipped).value();
    StrayTravelerContent reversed = content;
    std::reverse(reversed.letters.begin(), reversed.letters.end());
    test::ContentDirectory dir;
    Json json = Json::object();
    json["version"] = 1;
    json["letters"] = Json::array();
    for (const auto& t : reversed.letters) {
        Json entry = Json::object();
        entry["id"] = t.id;
        entry["envelope"] = t.envelope;
        entry["reply"] = t.reply;
        json["letters"].push_back(entry);
    }
    json["receipts"] = Json::array();
    for (const auto& t : content.receipts) {
        Json entry = Json::object();
        entry["id"] = t.id;
        entry["texts"] = t.texts;
        json["receipts"].push_back(entry);
    }
    dir.write("stray-travelers.json", dumpJson(json));
    EXPECT_EQ(StrayTravelerContent::load(dir.path()), content);
}

// The limits are above what the loaders demand: 12 letters against 6, then 10 against 8 and 6
// against 4. The test thus fails while files that have shrunk a little still load.
TEST(StrayContent, ShippedFilesLoadWithRoomToSpare) {
    const StrayLetterContent letters = StrayLetterContent::load(shipped).value();
    EXPECT_GE(letters.letters.size(), 12u);
    const StrayTravelerContent travelers = StrayTravelerContent::load(shipped).value();
    EXPECT_GE(travelers.letters.size(), 10u);
    EXPECT_GE(travelers.receipts.size(), 6u);
    // Every template uses both names, so no letter reads the same from two cities.
    for (const auto& t : travelers.letters)
        for (const auto& [language, value] : t.envelope)
            EXPECT_TRUE(value.find("{city}") != std::string::npos &&
                        value.find("{traveler}") != std::string::npos)
                << t.id << " " << language;
}

TEST(StrayContent, TheCatalogOffersTheChoicesOnlyWithTheFiles) {
    const Uuid id = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D").value();
    const LocalizedText city{{"en", "Porto"}, {"zh-Hans", "波尔图"}};
    const LocalizedText traveler{{"en", "a stray traveller"}, {"zh-Hans", "一位流浪旅人"}};
    const CityCatalog bundled = CityCatalog::load(shipped);
    EXPECT_TRUE(bundled.strayLetters());
    EXPECT_TRUE(bundled.hasStrayTravelerContent());
    // Which template this id picks depends on how many there are, so the checks look for the names
    // and not for a full sentence. They rely on each envelope using both slots, as the test above
    // demands.
    const auto letter = bundled.strayTravelerLetter(id, city, traveler);
    ASSERT_TRUE(letter);
    EXPECT_NE(letter->envelope.at("en").find("Porto"), std::string::npos);
    EXPECT_NE(letter->envelope.at("zh-Hans").find("一位流浪旅人"), std::string::npos);
    EXPECT_TRUE(bundled.strayTravelerReceipt(id, city, traveler));

    // Without modules there is no stray content. Asking for a letter or receipt is still allowed
    // and returns nothing, for the same arguments that gave one above.
    const CityCatalog bare = CityCatalog::build(CityContent{}, CityCatalog::Modules{});
    EXPECT_FALSE(bare.strayLetters());
    EXPECT_FALSE(bare.hasStrayTravelerContent());
    EXPECT_FALSE(bare.strayTravelerLetter(id, city, traveler));
    EXPECT_FALSE(bare.strayTravelerReceipt(id, city, traveler));
}

}  // namespace
}  // namespace roam
