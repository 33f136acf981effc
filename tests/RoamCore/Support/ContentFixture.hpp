#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include "tools/support/SourceDir.hpp"

namespace roam::test {

// The content directory the application ships.
inline const std::filesystem::path& shippedContent() {
    static const std::filesystem::path directory =
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    return directory;
}

// A fresh content directory under the system temp folder, removed when the test ends.
class ContentDirectory {
  public:
    ContentDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roam-content-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary content directory";
        }
        root_ = pattern;
    }
    ~ContentDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ContentDirectory(const ContentDirectory&) = delete;
    ContentDirectory& operator=(const ContentDirectory&) = delete;

    const std::filesystem::path& path() const { return root_; }

    // Writes `bytes` to `relative` inside the directory, creating folders on the way.
    void write(const std::string& relative, std::string_view bytes) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace roam::test
