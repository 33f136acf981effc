/*
 * Reads regular files through a descriptor, either whole under a byte cap or in pieces of up to 64
 * KiB. Type and size are asked of the open descriptor, not of the path, so they describe the very
 * file that is then read. Whole reads report failure by throwing; the piecewise read, on which the
 * comparison is built, answers false instead. In both, the end is where `read` gives 0, not where
 * the size says.
 */
#include "RoamCore/Support/FileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <system_error>

namespace roam {

namespace {

// Closes the descriptor on every way out of a scope, exceptions included; a negative `fd` means
// nothing is owned.
struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

[[noreturn]] void failReading(const std::filesystem::path& file, const char* what, int error) {
    throw std::filesystem::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

}  // namespace

int openRegularFile(const std::filesystem::path& file, std::size_t byteCap, const char* what,
                    std::size_t& size) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failReading(file, what, errno);
    }
    FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is copied into the argument before unwinding runs `close`, which could overwrite
        // it.
        failReading(file, what, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        failReading(file, what, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        failReading(file, what, EINVAL);
    }
    if (static_cast<std::uintmax_t>(info.st_size) > byteCap) {
        failReading(file, what, EFBIG);
    }
    size = static_cast<std::size_t>(info.st_size);
    // Passes ownership to the caller; otherwise the closer would close the descriptor being
    // returned.
    closer.fd = -1;
    return fd;
}

std::string readRegularFile(const std::filesystem::path& file, std::size_t byteCap, const char* what) {
    const auto fail = [&](int error) { failReading(file, what, error); };
    std::size_t size = 0;
    const FileCloser closer{openRegularFile(file, byteCap, what, size)};
    const int fd = closer.fd;
    // One byte past the size, so the read that finds the end needs no larger buffer (and no copy).
    std::string bytes(size + 1, '\0');
    std::size_t filled = 0;
    // The size can change while reading; read to the end and still hold the cap.
    for (;;) {
        // A full buffer means the file outgrew its first size. From 10 bytes the buffer has 11:
        // growth to 11 fills it, which fails under a cap of 10 but under a cap of 100 enlarges it
        // to 4107.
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
    // The enlarged buffer can reach past the cap, so the bytes really read are checked as well.
    if (filled > byteCap) {
        fail(EFBIG);
    }
    bytes.resize(filled);
    return bytes;
}

bool readRegularFilePieces(const std::filesystem::path& file,
                           const std::function<bool(std::string_view piece)>& take) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::array<char, 1 << 16> piece{};
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        // An empty file never gets here: it gives true without one call to `take`.
        if (!take(std::string_view(piece.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

bool regularFileHolds(const std::filesystem::path& file, std::string_view bytes) {
    std::size_t compared = 0;
    // Past the expected end one more read must find nothing: a file that grew meanwhile differs.
    const bool read = readRegularFilePieces(file, [&](std::string_view piece) {
        // `compared` never passes `bytes.size()`, so the subtraction cannot wrap.
        if (piece.size() > bytes.size() - compared || piece != bytes.substr(compared, piece.size())) {
            return false;
        }
        compared += piece.size();
        return true;
    });
    // A file holding only the beginning of `bytes` has every piece accepted, so the length must
    // match too.
    return read && compared == bytes.size();
}

}  // namespace roam
