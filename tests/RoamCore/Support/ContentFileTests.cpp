/*
 * Reads real files from a temporary directory and checks either the exact bytes returned or the
 * error code thrown. Failing reads go through one helper that turns the exception into a
 * comparable code.
 */
#include "RoamCore/Support/ContentFile.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Also checks that the error carries the path asked for. A read that succeeds fails the test and
// returns the zero code, which equals none of the expected errors.
std::errc failureOf(const std::filesystem::path& file, std::size_t cap = kContentFileByteCap) {
    try {
        readContentFile(file, cap);
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.path1(), file);
        return static_cast<std::errc>(error.code().value());
    }
    ADD_FAILURE() << "read " << file;
    return std::errc{};
}

TEST(ContentFile, ReadsWholeFilesUpToTheCap) {
    test::ContentDirectory directory;
    // The explicit length keeps the embedded NUL, where a plain literal would stop after "a".
    const std::string bytes("a\0b\r\n\xff", 6);
    directory.write("x.bin", bytes);
    EXPECT_EQ(readContentFile(directory.path() / "x.bin"), bytes);
    // The cap is inclusive: six bytes pass at 6 and are refused at 5.
    EXPECT_EQ(readContentFile(directory.path() / "x.bin", 6), bytes);
    EXPECT_EQ(failureOf(directory.path() / "x.bin", 5), std::errc::file_too_large);
    directory.write("empty", "");
    EXPECT_EQ(readContentFile(directory.path() / "empty"), "");
}

TEST(ContentFile, ReportsWhatIsWrongWithThePath) {
    test::ContentDirectory directory;
    EXPECT_EQ(failureOf(directory.path() / "missing.json"), std::errc::no_such_file_or_directory);
    directory.makeFolder("folder.json");
    EXPECT_EQ(failureOf(directory.path() / "folder.json"), std::errc::is_a_directory);
    const std::filesystem::path fifo = directory.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe would block a plain read forever; it is refused before reading.
    EXPECT_EQ(failureOf(fifo), std::errc::invalid_argument);
}

}  // namespace
}  // namespace roam
