#include "RoamCore/Support/FileRead.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// A file is said to hold bytes only when every byte matches and nothing follows: a large file is
// compared in pieces, so a difference past the first piece, or one more byte at the end, must still tell.
TEST(RegularFileHolds, EveryByteAndTheLengthMustMatch) {
    test::ContentDirectory directory;
    std::string large(300'000, 'a');
    for (std::size_t i = 0; i < large.size(); i += 7)
        large[i] = static_cast<char>('0' + i % 10);
    directory.write("large", large);
    directory.write("small", std::string("a\0b", 3));
    directory.write("empty", "");
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        bool holds;
    };
    std::string lastDiffers = large;
    lastDiffers.back() = '!';
    std::string laterPieceDiffers = large;
    laterPieceDiffers[200'001] = '!';
    const std::vector<Case> cases{
        {"the same large file", "large", large, true},
        {"its last byte differs", "large", lastDiffers, false},
        {"a byte past the first piece differs", "large", laterPieceDiffers, false},
        {"a byte shorter", "large", large.substr(0, large.size() - 1), false},
        {"a byte longer", "large", large + "a", false},
        {"a file with a zero byte", "small", std::string("a\0b", 3), true},
        {"cut at the zero byte", "small", "a", false},
        {"empty and empty", "empty", "", true},
        {"empty and some", "empty", "a", false},
        {"no file", "missing", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regularFileHolds(directory.path() / c.file, c.bytes), c.holds) << c.name;
}

// What is not a regular file holds nothing, and a pipe is never waited on.
TEST(RegularFileHolds, WhatIsNotARegularFileHoldsNothing) {
    test::ContentDirectory directory;
    directory.makeFolder("folder");
    EXPECT_FALSE(regularFileHolds(directory.path() / "folder", ""));
    const std::filesystem::path fifo = directory.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(regularFileHolds(fifo, ""));
}

}  // namespace
}  // namespace roam
