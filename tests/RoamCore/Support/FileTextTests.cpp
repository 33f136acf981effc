#include "RoamCore/Support/FileText.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RoamCore/Support/FileRead.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

constexpr std::size_t noCap = std::numeric_limits<std::size_t>::max();

// Many pages of text no two of which read alike, so a page dropped and never brought back, or one
// brought back from the wrong place, shows.
std::string pagesOfText() {
    std::string text(300'001, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return text;
}

// A mapped file's text reads as the file however much of it has been handed back, and after a move;
// text held as a string is never touched by a hand-back, however large.
TEST(FileText, TextHandedBackStillReadsAsTheFile) {
    test::ContentDirectory directory;
    const std::string text = pagesOfText();
    directory.write("journey.json", text);

    FileText mapped = FileText::map(directory.path() / "journey.json", noCap, "cannot read file");
    ASSERT_TRUE(mapped.isMapped());
    EXPECT_EQ(mapped.view(), text);
    const std::string_view view = mapped.view();
    // Parts that begin and end inside pages, one of a single byte, the file's end, then the whole.
    for (const auto& [from, count] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 5000}, {4097, 20'000}, {150'000, 1}, {299'000, 1001}, {0, text.size()}}) {
        mapped.handBack(view.substr(from, count));
        ASSERT_EQ(mapped.view(), text) << from << " +" << count;
    }
    FileText moved = std::move(mapped);
    EXPECT_EQ(moved.view(), text);
    EXPECT_EQ(moved.view().data(), view.data());

    FileText held(text);
    EXPECT_FALSE(held.isMapped());
    held.handBack(held.view());
    EXPECT_EQ(held.view(), text);
    // A part that is not the mapping's own (a string beside it) is left alone too.
    std::string beside = text;
    moved.handBack(beside);
    EXPECT_EQ(beside, text);
    FileText shortText(std::string("{}"));
    FileText shortMoved = std::move(shortText);
    EXPECT_EQ(shortMoved.view(), "{}");
}

// The save folder replaces a file by renaming a new one over it: the mapping keeps the text it mapped.
TEST(FileText, AFileReplacedByRenameLeavesTheMappedTextWhole) {
    test::ContentDirectory directory;
    const std::string text = pagesOfText();
    directory.write("journey.json", text);
    const FileText mapped = FileText::map(directory.path() / "journey.json", noCap, "cannot read file");
    mapped.handBack(mapped.view());
    directory.write("staged", "{\"version\": 9}");
    ASSERT_EQ(std::rename((directory.path() / "staged").c_str(), (directory.path() / "journey.json").c_str()),
              0);
    EXPECT_EQ(mapped.view(), text);
}

// Mapping fails where reading fails, with the same error, and an empty file maps to empty text.
TEST(FileText, MapsWhatReadingReadsAndRefusesWhatItRefuses) {
    test::ContentDirectory directory;
    directory.write("empty", "");
    directory.write("small", "{\"a\": 1}");
    directory.makeFolder("folder");
    ASSERT_EQ(::mkfifo((directory.path() / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* file;
        std::size_t cap;
        int error;  // 0: read
    };
    const std::vector<Case> cases{
        {"empty", noCap, 0},        {"small", noCap, 0},       {"small", 8, 0},
        {"small", 7, EFBIG},        {"folder", noCap, EISDIR}, {"pipe", noCap, EINVAL},
        {"missing", noCap, ENOENT},
    };
    const auto errorOf = [](const auto& read) {
        try {
            read();
        } catch (const std::filesystem::filesystem_error& error) {
            return error.code().value();
        }
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path file = directory.path() / c.file;
        EXPECT_EQ(errorOf([&] { (void)readRegularFile(file, c.cap, "cannot read file"); }), c.error);
        EXPECT_EQ(errorOf([&] { (void)FileText::map(file, c.cap, "cannot read file"); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(FileText::map(file, c.cap, "cannot read file").view(),
                      readRegularFile(file, c.cap, "cannot read file"));
        }
    }
    EXPECT_FALSE(FileText::map(directory.path() / "empty", noCap, "cannot read file").isMapped());
}

}  // namespace
}  // namespace roam
