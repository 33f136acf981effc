#include "PikkapakWidget/SharedFolder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace roam::widget {

struct SharedFolder::Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// A folder the widget may read from: a real folder, this user's, that nobody else can change.
bool trusted(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens one folder below `parent` (or an absolute one when parent is AT_FDCWD) without following a link.
int openFolder(int parent, const char* name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::optional<SharedFolder> SharedFolder::open(const std::filesystem::path& directory) {
    if (!directory.is_absolute() || directory.filename().empty() ||
        directory.parent_path().filename().empty())
        return std::nullopt;
    // The group folder first, then "Widget" inside it through that descriptor: neither may be a link, and
    // the one read from is the one checked.
    auto group = std::make_shared<Descriptor>();
    group->fd = openFolder(AT_FDCWD, directory.parent_path().c_str());
    struct stat info {};
    if (group->fd < 0 || ::fstat(group->fd, &info) != 0 || !trusted(info))
        return std::nullopt;
    auto folder = std::make_shared<Descriptor>();
    folder->fd = openFolder(group->fd, directory.filename().c_str());
    if (folder->fd < 0 || ::fstat(folder->fd, &info) != 0 || !trusted(info))
        return std::nullopt;
    return SharedFolder(std::move(folder));
}

std::optional<std::string> SharedFolder::read(std::string_view name, std::size_t byteCap) const {
    const std::string leaf(name);
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos ||
        leaf.find('\0') != std::string::npos)
        return std::nullopt;
    // Non-blocking, so a pipe put where a file belongs is refused instead of waited on.
    const int fd =
        ::openat(descriptor_->fd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const Descriptor closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uintmax_t>(info.st_size) > byteCap)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > byteCap)
                return std::nullopt;
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > byteCap)
        return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

}  // namespace roam::widget
