#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::app {

namespace {

std::filesystem::path temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] == '/')
        return folder;
    return "/tmp";
}

}  // namespace

PrivateTemporaryFile::PrivateTemporaryFile() {
    std::string pattern = (temporaryFolder() / "tally-roam-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "could not create the report folder");
    folder_ = pattern;
    path_ = folder_ / ("tally-roam-" + Uuid::random().text() + ".json");
    descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor_ < 0) {
        const int error = errno;
        cleanUp();
        throw std::system_error(error, std::generic_category(), "could not create the report file");
    }
}

PrivateTemporaryFile::~PrivateTemporaryFile() {
    cleanUp();
}

std::string PrivateTemporaryFile::read(std::size_t byteCap, const char* what) const {
    return readRegularFile(path_, byteCap, what);
}

void PrivateTemporaryFile::cleanUp() noexcept {
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace roam::app
