/*
 * Checks which short note line files load and how the others are refused. The helpers line and
 * file build a whole file around the cat list, so a case spells out little more than what it
 * tests. One directory serves the whole test, and each write replaces the file before the next
 * load.
 */
#include "RoamCore/Records/Letters/ShortNoteLineContent.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Sets no terrain, which makes the line fit every terrain.
Json line(const std::string& zh, const std::string& en) {
    return Json{{"texts", {{"zh-Hans", zh}, {"en", en}}}};
}

// The snack and observation lists stay valid, so a refusal comes from the cat lines or a changed
// version. The empty observation list shows that a list may have no lines at all.
Json file(std::vector<Json> cat) {
    return Json{{"version", 1},
                {"cat", std::move(cat)},
                {"snack", std::vector<Json>{line("很好吃。", "It was good.")}},
                {"observation", std::vector<Json>{}}};
}

TEST(ShortNoteLineContent, LoadsLinesOfOneSentenceAndRefusesTheRest) {
    test::ContentDirectory directory;
    // A missing file is no error: the loader returns an empty optional.
    EXPECT_EQ(ShortNoteLineContent::load(directory.path()), std::nullopt);

    Json seaOnly = line("它睡在缆绳上。", "It slept on a coil of rope.");
    seaOnly["terrain"] = "sea";
    // The sea line is accepted because the two lines without a terrain cover land and air. The
    // second line ends its sentence inside closing quotes, which still counts as a sentence end.
    directory.write("short-note-lines.json",
                    dumpJson(file({line("它是橘色的。", "It was ginger, with a white “sock”."),
                                   line("它问：“你去哪儿？”", "It seemed to ask, “Where to?”"), seaOnly})));
    const auto content = ShortNoteLineContent::load(directory.path());
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->cat.size(), 3u);
    EXPECT_EQ(content->cat[2].terrain, TransitTerrain::sea);
    EXPECT_EQ(content->snack.front().texts.at("en"), "It was good.");
    EXPECT_TRUE(content->observation.empty());

    const ContentIssue expected{"short-note-lines.json", "shortNoteLines",
                                "Version 1 requires bilingual lines of one sentence without slots, and a "
                                "line for every terrain in each list that has lines"};
    // Its line is valid, so the version alone causes the refusal.
    Json wrongVersion = file({line("它是橘色的。", "It was ginger.")});
    wrongVersion["version"] = 2;
    const std::vector<Json> refused{
        wrongVersion,
        file({line("它是橘色的。它很胖。", "It was ginger.")}),       // two Chinese sentences
        file({line("它是橘色的。", "It was ginger. It was fat.")}),   // two English sentences
        file({line("它是橘色的", "It was ginger.")}),                 // no sentence end
        file({line("{pet}看见它了。", "{pet} saw it.")}),             // a slot
        file({line("它是橘色的。", "It was ginger.\nIt was fat.")}),  // a line break
        file({Json{{"texts", {{"en", "It was ginger."}}}}}),          // one language only
        file({seaOnly}),                                              // no line for land or air
    };
    for (const Json& refusedFile : refused) {
        directory.write("short-note-lines.json", dumpJson(refusedFile));
        // Caught by hand instead of with EXPECT_THROW so the issues can be compared: each file
        // must give exactly the one expected issue. ADD_FAILURE is reached only when the load
        // returns normally.
        try {
            ShortNoteLineContent::load(directory.path());
            ADD_FAILURE() << dumpJson(refusedFile) << " was accepted";
        } catch (const ContentValidationError& error) {
            EXPECT_EQ(error.issues, std::vector<ContentIssue>{expected}) << dumpJson(refusedFile);
        }
    }
    // The other cat line covers every terrain, so coverage is not at fault here. An unknown
    // terrain name already fails in decoding, hence DecodingError and not ContentValidationError.
    Json unknownTerrain = line("它在飞。", "It flew.");
    unknownTerrain["terrain"] = "space";
    directory.write("short-note-lines.json",
                    dumpJson(file({line("它是橘色的。", "It was ginger."), unknownTerrain})));
    EXPECT_THROW(ShortNoteLineContent::load(directory.path()), DecodingError);
}

}  // namespace
}  // namespace roam
