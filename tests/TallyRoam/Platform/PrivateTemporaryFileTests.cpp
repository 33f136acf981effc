#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string_view>
#include <system_error>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;

mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrivateTemporaryFile, IsPrivateFromTheStartAndGoesWithItsFolder) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    std::filesystem::path folder;
    {
        PrivateTemporaryFile file;
        folder = file.path().parent_path();
        EXPECT_EQ(folder.parent_path(), temporary.path());
        EXPECT_TRUE(std::filesystem::is_regular_file(file.path()));
        EXPECT_EQ(std::filesystem::file_size(file.path()), 0u);
        EXPECT_EQ(modeOf(file.path()), 0600u);
        EXPECT_EQ(modeOf(folder), 0700u);
        // Whatever a child leaves beside the file goes too.
        std::ofstream(folder / "left-over") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(PrivateTemporaryFile, ReadsWhatWasWrittenToItsDescriptorUpToTheCap) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    PrivateTemporaryFile file;
    constexpr std::string_view report = R"({"days":[]})";
    ASSERT_EQ(write(file.descriptor(), report.data(), report.size()), static_cast<ssize_t>(report.size()));
    EXPECT_EQ(file.read(report.size(), "report"), report);
    EXPECT_THROW((void)file.read(report.size() - 1, "report"), std::exception);
}

TEST(PrivateTemporaryFile, EachFileHasAFolderAndANameOfItsOwn) {
    TemporaryFolder temporary;
    ScopedEnvironment tmpdir("TMPDIR", temporary.path().c_str());
    PrivateTemporaryFile first;
    PrivateTemporaryFile second;
    EXPECT_NE(first.path().parent_path(), second.path().parent_path());
    EXPECT_NE(first.path().filename(), second.path().filename());
}

TEST(PrivateTemporaryFile, ARelativeOrMissingTemporaryFolderMeansTmp) {
    for (const char* value : {"relative/folder", static_cast<const char*>(nullptr)}) {
        ScopedEnvironment tmpdir("TMPDIR", value);
        PrivateTemporaryFile file;
        EXPECT_EQ(file.path().parent_path().parent_path(), "/tmp") << (value ? value : "unset");
    }
}

TEST(PrivateTemporaryFile, AnUnusableTemporaryFolderIsAnError) {
    TemporaryFolder temporary;
    const auto missing = temporary.path() / "missing";
    ScopedEnvironment tmpdir("TMPDIR", missing.c_str());
    EXPECT_THROW(PrivateTemporaryFile(), std::system_error);
}

}  // namespace
}  // namespace roam::app
