#include "RoamCore/Content/ContentFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace roam {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, std::errc code) {
    throw std::filesystem::filesystem_error("Cannot read content file", file, std::make_error_code(code));
}

[[noreturn]] void failWithErrno(const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error("Cannot read content file", file,
                                            std::error_code(errno, std::generic_category()));
}

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

}  // namespace

std::string readContentFile(const std::filesystem::path& file, std::size_t byteCap) {
    // Non-blocking, so that opening a pipe put where a content file belongs does not wait for a
    // writer; regular files read the same either way.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failWithErrno(file);
    }
    FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        failWithErrno(file);
    }
    if (S_ISDIR(info.st_mode)) {
        fail(file, std::errc::is_a_directory);
    }
    if (!S_ISREG(info.st_mode)) {
        fail(file, std::errc::invalid_argument);
    }
    if (static_cast<std::size_t>(info.st_size) > byteCap) {
        fail(file, std::errc::file_too_large);
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // The size can change while reading; read to the end and still hold the cap.
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > byteCap) {
                fail(file, std::errc::file_too_large);
            }
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWithErrno(file);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > byteCap) {
        fail(file, std::errc::file_too_large);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace roam
