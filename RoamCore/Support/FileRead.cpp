#include "RoamCore/Support/FileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace roam {

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

}  // namespace

std::string readRegularFile(const std::filesystem::path& file, std::size_t byteCap, const char* what) {
    const auto fail = [&](int error) {
        throw std::filesystem::filesystem_error(what, file, std::error_code(error, std::generic_category()));
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        fail(errno);
    }
    const FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fail(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        fail(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        fail(EINVAL);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > byteCap) {
        fail(EFBIG);
    }
    // One byte past the size, so the read that finds the end needs no larger buffer (and no copy).
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    // The size can change while reading; read to the end and still hold the cap.
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > byteCap) {
                fail(EFBIG);
            }
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > byteCap) {
        fail(EFBIG);
    }
    bytes.resize(filled);
    return bytes;
}

bool regularFileHolds(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) != bytes.size()) {
        return false;
    }
    std::array<char, 1 << 16> piece{};
    std::size_t compared = 0;
    // Past the expected end one more read must find nothing: a file that grew meanwhile differs.
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return compared == bytes.size();
        }
        const auto count = static_cast<std::size_t>(got);
        if (count > bytes.size() - compared ||
            std::memcmp(piece.data(), bytes.data() + compared, count) != 0) {
            return false;
        }
        compared += count;
    }
}

}  // namespace roam
