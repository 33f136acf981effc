/*
 * Holds the shipped mishaps, letter notes, reply arcs and mail routes to house rules beyond what
 * their loaders demand. The first two tests load the real files through bundled, check that there
 * are enough entries, and send the texts through expectWellWritten. The last reads the files as
 * raw text, since it looks for byte sequences that decoding could hide.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"
#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MishapContent.hpp"
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// The path is built on the first call and kept for the whole run, so the returned reference stays
// valid.
const fs::path& bundled() {
    static const fs::path directory = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

// House rules on top of the loaders' own: Chinese that is Chinese, English without Han characters,
// and no slot glued to a word ("x{city}") or followed by an English possessive.
void expectWellWritten(const LocalizedText& texts, const std::string& where) {
    const auto zh = texts.find("zh-Hans");
    const auto en = texts.find("en");
    // A failed ASSERT returns from this helper only, which keeps the lines below from
    // dereferencing end(); the calling test goes on to its next text.
    ASSERT_TRUE(zh != texts.end() && en != texts.end()) << where;
    EXPECT_TRUE(ContentValidator::hanPattern().search(zh->second)) << where;
    EXPECT_FALSE(ContentValidator::hanPattern().search(en->second)) << where;
    EXPECT_FALSE(ContentValidator::slotGrammarPattern().search(en->second)) << where << ": " << en->second;
    EXPECT_EQ(texts.size(), 2u) << where;
}

TEST(ShippedEnclosures, MishapsNotesAndArcsLoadWithRoomForMonthsOfLetters) {
    const std::optional<MishapContent> mishaps = MishapContent::load(bundled());
    // Stops the test here when the optional is empty, before it is dereferenced below.
    ASSERT_TRUE(mishaps);
    EXPECT_GE(mishaps->mishaps.size(), 16u);  // one every two weeks at most: well over half a year
    for (const auto& entry : mishaps->mishaps)
        expectWellWritten(entry.texts, "mishap " + entry.id);

    const std::optional<LetterInteractionContent> notes = LetterInteractionContent::load(bundled());
    ASSERT_TRUE(notes);
    EXPECT_GE(notes->notes.size(), 12u);
    for (const auto& note : notes->notes) {
        expectWellWritten(note.texts, "note " + note.id);
        EXPECT_NE(note.texts.at("en").find("{city}"), std::string::npos) << note.id;  // a note about the city
    }

    const std::optional<ReplyArcContent> arcs = ReplyArcContent::load(bundled());
    ASSERT_TRUE(arcs);
    std::map<std::string, int> byHabit;
    for (const auto& arc : arcs->arcs) {
        ++byHabit[arc.habit];
        expectWellWritten(arc.hook, "hook " + arc.id);
        expectWellWritten(arc.finale, "finale " + arc.id);
        expectWellWritten(arc.highlight, "highlight " + arc.id);
    }
    // Indexing the map creates a missing habit with count 0, so a habit without arcs fails the
    // comparison instead of throwing.
    EXPECT_GE(byHabit["talkative"], 3);  // either reply habit can open an arc more than once
    EXPECT_GE(byHabit["observant"], 3);
}

TEST(ShippedEnclosures, MailRoutesFitTheWallMapAndEveryNamedSceneIsAnimated) {
    const MailRouteContent content = MailRouteContent::load(bundled());
    ASSERT_GE(content.routes.size(), 1u);
    ASSERT_LE(content.routes.size(), 7u);
    std::set<std::string> named;
    for (const auto& route : content.routes) {
        expectWellWritten(route.title, route.id);
        EXPECT_GE(route.chapters.size(), 3u) << route.id;
        for (const auto& chapter : route.chapters) {
            expectWellWritten(chapter.title, route.id);
            expectWellWritten(chapter.text, route.id);
            // The pet tells its own chapters: "I found the first box", never "{pet} found".
            EXPECT_TRUE(std::regex_search(chapter.text.at("en"), std::regex(R"(\b(I|me|my)\b)"))) << route.id;
            EXPECT_EQ(chapter.text.at("en").find("{pet}"), std::string::npos) << route.id;
            if (chapter.scene)
                named.insert(*chapter.scene);
        }
    }
    // Chapters that share a scene add it to the set once, so distinct named scenes are compared
    // with the loaded ones. Given that each named scene is loaded, a scene no chapter uses makes
    // the sizes differ.
    EXPECT_EQ(named.size(), content.scenes.size());
    EXPECT_GE(content.scenes.size(), content.routes.size());  // a picture for every route
    for (const auto& [id, scene] : content.scenes) {
        EXPECT_GE(scene.frames.size(), 2u) << id;
        // Equal frames collapse in the set, wherever they stand: frames A, B, A leave two entries
        // against three frames and fail.
        EXPECT_EQ(std::set<std::vector<std::string>>(scene.frames.begin(), scene.frames.end()).size(),
                  scene.frames.size())
            << id << ": every frame differs";
        EXPECT_TRUE(scene.pet) << id;
    }
}

TEST(ShippedEnclosures, NoEnclosureFileCarriesASponsorKey) {
    std::vector<fs::path> files{bundled() / "mishaps.json", bundled() / "letter-interactions.json",
                                bundled() / "reply-arcs.json", bundled() / "mail-routes.json"};
    // Scene files are gathered from their directory, so a new one is covered without a change
    // here; the four files above are listed by hand.
    for (const fs::path& scene : ContentValidator::jsonFiles(bundled() / "mail-route-scenes"))
        files.push_back(scene);
    for (const fs::path& file : files) {
        const std::string bytes = readContentFile(file);
        EXPECT_EQ(bytes.find(ContentValidator::sponsorNeedle), std::string::npos) << file;
        // A JSON escape can spell a letter without its own byte appearing in the file, so the
        // search for the key alone would miss it. Refusing escapes closes that gap.
        EXPECT_EQ(bytes.find(ContentValidator::unicodeEscapeNeedle), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace roam
