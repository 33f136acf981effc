/*
 * Checks the loading rules for friends.json and the choice of a friend's daily note. The tests
 * build JSON text from a sound friend, change one part, write it beside a small palette in a test
 * directory and load it. A refusal is turned into the text "rule: message" and compared whole, so
 * both the wording and the order in which rules are tried are fixed here. The last test needs no
 * files and checks only the arithmetic of the note index.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Records/Road/FriendRules.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// These are the characters a sprite may use in these tests, with the dot standing for no colour. A
// sprite using z is refused because z is not a key here.
constexpr std::string_view kPalette = R"({".": null, "k": "#2E2430", "o": "#F2913D"})";

std::string sprite(std::string_view override = "") {
    if (!override.empty())
        return std::string(override);
    // Builds sixteen rows of sixteen characters. They are all dots except row 8, whose first eight
    // characters are visible, because a sprite of dots alone would be refused.
    std::string rows;
    for (int i = 0; i < 16; ++i)
        rows += std::string(i ? ", " : "") + (i == 8 ? "\"kkkkoooo........\"" : "\"................\"");
    return R"({"size": [16, 16], "rows": [)" + rows + "]}";
}

// Both strings are pasted in without escaping, so a quote or a backslash in them would break the
// JSON.
std::string text(std::string_view zh, std::string_view en) {
    return R"({"zh-Hans": ")" + std::string(zh) + R"(", "en": ")" + std::string(en) + "\"}";
}

// The defaults make a friend that loads without a finding. Apart from id and notes, the fields
// hold pieces of JSON that json() pastes in unchanged, so a test can put in anything, even a value
// of the wrong shape.
struct Friend {
    std::string id = "red-fox";
    std::string name = text("狐狸", "Fox");
    // The city letter has to use {city}, while the noCity letter must not.
    std::string city = text("{pet}在{city}", "{pet} in {city}");
    std::string noCity = text("{pet}你好", "Hi {pet}");
    // This is a count: json() repeats the same note that many times, so equal notes are acceptable
    // to the loader.
    int notes = 5;
    std::string note = text("雨", "Rain");
    // Optional keys go here. The text is placed right after the notes, so it must begin with its
    // own comma.
    std::string extra;
    std::string picture = sprite();

    std::string json() const {
        std::string list;
        for (int i = 0; i < notes; ++i)
            list += (i ? ", " : "") + note;
        // The intro is fixed text, so no test here can vary it through a field.
        return R"({"id": ")" + id + R"(", "name": )" + name + R"(, "intro": )" +
               text("住在里斯本", "From Lisbon") + R"(, "letters": {"city": )" + city + R"(, "noCity": )" +
               noCity + R"(}, "notes": [)" + list + "]" + extra + R"(, "sprite": )" + picture + "}";
    }
};

// "" when the file loads, else "rule: message" of the one finding.
std::string loadResult(const std::string& friends, int version = 1) {
    test::ContentDirectory dir;
    dir.write("sprites/palette.json", kPalette);
    dir.write("friends.json",
              R"({"version": )" + std::to_string(version) + R"(, "friends": [)" + friends + "]}");
    try {
        // The loaded content is dropped, since only success or the finding matters. An exception
        // of another type is not caught here and fails the calling test.
        FriendContent::load(dir.path());
        return "";
    } catch (const ContentValidationError& error) {
        // One finding is expected even when several things are wrong, because loading stops at the
        // first broken rule.
        EXPECT_EQ(error.issues.size(), 1u);
        EXPECT_EQ(error.issues[0].file, "friends.json");
        return error.issues[0].rule + ": " + error.issues[0].message;
    }
}

// Both frames are optional. When present, each must be given in two languages and may use only
// {friend} and {note}.
TEST(FriendContent, NoteFramesNameTheFriendAndTheNoteOnly) {
    struct Case {
        const char* name;
        // This text is pasted in front of the "friends" key, so a frame must end with a comma.
        std::string frames;
        std::string expected;
    };
    const std::array cases{
        Case{"no frames", "", ""},
        Case{"both frames",
             R"("transitNoteFrame": )" + text("{friend}：{note}", "{friend}: {note}") +
                 R"(, "posteRestanteFrame": )" + text("{friend}留言：{note}", "Left by {friend}: {note}") +
                 ", ",
             ""},
        Case{
            "a frame naming the pet",
            R"("posteRestanteFrame": )" + text("{pet}{note}", "{pet} {note}") + ", ",
            R"(posteRestanteFrame: posteRestanteFrame requires a bilingual single paragraph using only ["friend", "note"])"},
        Case{
            "a frame in one language", R"("transitNoteFrame": {"en": "{friend}: {note}"}, )",
            R"(transitNoteFrame: transitNoteFrame requires a bilingual single paragraph using only ["friend", "note"])"},
    };
    for (const Case& c : cases) {
        test::ContentDirectory dir;
        dir.write("sprites/palette.json", kPalette);
        dir.write("friends.json",
                  R"({"version": 1, )" + c.frames + R"("friends": [)" + Friend{}.json() + "]}");
        std::string result;
        try {
            const FriendContent content = FriendContent::load(dir.path());
            // This is reached only when loading succeeds. The frame must be set exactly when its
            // key was written, so an absent key gives an empty optional and not an empty text.
            EXPECT_EQ(content.transitNoteFrame.has_value(),
                      c.frames.find("transitNoteFrame") != std::string::npos)
                << c.name;
        } catch (const ContentValidationError& error) {
            result = error.issues.at(0).rule + ": " + error.issues.at(0).message;
        }
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

TEST(FriendContent, RefusesTheFirstBrokenRuleWithItsFinding) {
    // Many different rules share this one message, so a case expecting it shows only that some
    // general rule was broken, not which one.
    const std::string general =
        "friends: Friends require unique IDs, bilingual names, intros, city/noCity letters, five notes and a "
        "16x16 "
        "palette sprite";
    // Every call starts from a fresh default friend, so a change made for one case cannot leak
    // into another.
    const auto with = [](auto change) {
        Friend f;
        change(f);
        return f.json();
    };
    struct Case {
        std::string name;
        std::string friends;
        std::string expected;
    };
    const std::array cases{
        Case{"sound", Friend{}.json(), ""},
        Case{"id fox2", with([](Friend& f) { f.id = "fox2"; }), ""},
        Case{"upper-case id", with([](Friend& f) { f.id = "Fox"; }), general},
        Case{"doubled hyphen", with([](Friend& f) { f.id = "red--fox"; }), general},
        Case{"city letter without city", with([](Friend& f) { f.city = text("{pet}", "{pet}"); }), general},
        Case{"noCity letter with city",
             with([](Friend& f) { f.noCity = text("{pet}{city}", "{pet} {city}"); }), general},
        Case{"four notes", with([](Friend& f) { f.notes = 4; }), general},
        Case{"note with a slot", with([](Friend& f) { f.note = text("{pet}", "x"); }), general},
        Case{"name with a lone brace", with([](Friend& f) { f.name = text("狐{", "Fox"); }), general},
        Case{"sprite of dots", with([](Friend& f) {
                 // Sixteen rows of sixteen dots have the right size, so the missing visible pixel
                 // is the only fault.
                 f.picture =
                     R"({"size": [16, 16], "rows": [)" + std::string(
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\", "
                                                             "\"................\", \"................\"]}");
             }),
             general},
        Case{"unknown sprite character", with([](Friend& f) {
                 std::string s = sprite();
                 // Four characters replace four, so the row stays 16 wide and only the unknown z
                 // can be refused.
                 s.replace(s.find("kkkk"), 4, "kkkz");
                 f.picture = s;
             }),
             general},
        Case{"wardrobe note with a slot",
             with([](Friend& f) { f.extra = R"(, "wardrobeGiftNote": )" + text("{pet}", "{pet}"); }),
             "wardrobeGiftNote: red-fox.wardrobeGiftNote requires bilingual text without placeholders"},
        Case{
            "two transit notes", with([](Friend& f) {
                // The slot {target} is allowed here; the fault is the count, two notes where at
                // least three are needed.
                f.extra = R"(, "transitNotes": [)" + text("去{target}", "To {target}") + ", " +
                          text("a", "b") + "]";
            }),
            R"(transitNotes: red-fox.transitNotes requires at least 3 bilingual single paragraphs using only ["pet", "target"])"},
        Case{
            "poste restante with target", with([](Friend& f) {
                // Here the count of two is enough, and the fault is {target}, which these notes
                // may not use.
                f.extra = R"(, "posteRestante": [)" + text("{target}", "x") + ", " + text("a", "b") + "]";
            }),
            R"(posteRestante: red-fox.posteRestante requires at least 2 bilingual single paragraphs using only ["city", "pet"])"},
        Case{"a general failure later wins over an optional one earlier",
             with([](Friend& f) { f.extra = R"(, "wardrobeGiftNote": )" + text("{pet}", "{pet}"); }) + ", " +
                 with([](Friend& f) {
                     // The first friend breaks only an optional rule, and this second one, with
                     // two notes, breaks a general rule. The general finding wins, so the general
                     // rules are checked for the whole list before any optional text.
                     f.id = "owl";
                     f.notes = 2;
                 }),
             general},
        Case{"duplicate ids", Friend{}.json() + ", " + Friend{}.json(), general},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadResult(c.friends), c.expected) << c.name;
    // A wrong version and an empty list have no message of their own and are reported with the
    // general one.
    EXPECT_EQ(loadResult(Friend{}.json(), 0), general);
    EXPECT_EQ(loadResult(""), general);
}

// The index moves on by one each day and wraps at the number of notes. If March 1 gives 3, March 2
// gives 4, and March 6, five days later, gives 3 again.
TEST(FriendRules, TheNoteOfTheDayMovesOnByOneEachDay) {
    const std::size_t first = FriendRules::noteIndex(7, "red-fox", "2026-03-01", 5);
    EXPECT_LT(first, 5u);
    EXPECT_EQ(FriendRules::noteIndex(7, "red-fox", "2026-03-02", 5), (first + 1) % 5);
    EXPECT_EQ(FriendRules::noteIndex(7, "red-fox", "2026-03-06", 5), first);
    // With a single note the index can only be 0, also for a date before 1970.
    EXPECT_EQ(FriendRules::noteIndex(7, "red-fox", "1969-12-31", 1), 0u);
    // The step from 1969 to 1970 must be like any other. If days are counted from 1970-01-01 it
    // goes from -1 to 0, and in C++ -1 % 5 is -1, not 4, so a plain signed remainder would break
    // the sequence.
    const std::size_t before = FriendRules::noteIndex(7, "red-fox", "1969-12-31", 5);
    EXPECT_EQ(FriendRules::noteIndex(7, "red-fox", "1970-01-01", 5), (before + 1) % 5);
}

}  // namespace
}  // namespace roam
