/*
 * Keeps named secrets either in a map in memory or as one private file per name. Both stores check
 * the name before they touch anything, and the size before they keep anything, so a refused call
 * changes nothing. The memory store guards its map with a mutex; the file store holds no lock and
 * relies on atomic file system steps instead. File system failures reach the caller as
 * SecretStoreError.
 */
#include "TallyRoam/Platform/SecretStore.hpp"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/FileRead.hpp"

namespace roam::app {

// Without a slash or a leading dot, a name joined to the folder stays directly inside it:
// "device.key" passes, while "../x", "a/b" and ".." throw. 64 characters pass and 65 do not.
void SecretStore::checkName(std::string_view name) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    };
    if (name.empty() || name.size() > 64 || name.front() == '.' ||
        !std::all_of(name.begin(), name.end(), allowed))
        throw SecretStoreError(SecretStoreError::Kind::invalidName, "A secret's name must be a plain name.");
}

namespace {

// Exactly 65536 bytes still pass; 65537 throw.
void checkSize(std::string_view secret) {
    if (secret.size() > SecretStore::secretByteCap)
        throw SecretStoreError(SecretStoreError::Kind::tooLarge, "The secret is too large to keep.");
}

}  // namespace

std::optional<std::string> MemorySecretStore::read(std::string_view name) {
    checkName(name);
    std::lock_guard guard(lock_);
    const auto found = secrets_.find(name);
    if (found == secrets_.end())
        return std::nullopt;
    return found->second;
}

void MemorySecretStore::write(std::string_view name, std::string_view secret) {
    checkName(name);
    checkSize(secret);
    std::lock_guard guard(lock_);
    secrets_.insert_or_assign(std::string(name), std::string(secret));
}

bool MemorySecretStore::add(std::string_view name, std::string_view secret) {
    checkName(name);
    checkSize(secret);
    std::lock_guard guard(lock_);
    // emplace leaves an existing entry alone and then reports false, which is the answer add owes
    // its caller.
    return secrets_.emplace(std::string(name), std::string(secret)).second;
}

void MemorySecretStore::remove(std::string_view name) {
    checkName(name);
    std::lock_guard guard(lock_);
    if (const auto found = secrets_.find(name); found != secrets_.end())
        secrets_.erase(found);
}

std::optional<std::string> FileSecretStore::read(std::string_view name) {
    checkName(name);
    const auto path = folder_ / name;
    struct stat info {};
    // lstat looks at the link itself where stat would follow it, so the regular-file test below
    // can refuse a link. Only a missing file means "no secret"; any other failure throws, so that
    // it is not mistaken for absence.
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be read.");
    }
    // A secret readable by others is no longer a secret, and a link could point anywhere: neither is used.
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret's file is not private.");
    try {
        return readRegularFile(path, secretByteCap, "secret");
    } catch (const std::filesystem::filesystem_error&) {
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be read.");
    }
}

void FileSecretStore::write(std::string_view name, std::string_view secret) {
    checkName(name);
    checkSize(secret);
    try {
        PrivateStorage::createDirectory(folder_);
        PrivateStorage::writeReplacingAtomically(secret, folder_ / name);
    } catch (const std::filesystem::filesystem_error&) {
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be kept.");
    }
}

bool FileSecretStore::add(std::string_view name, std::string_view secret) {
    checkName(name);
    checkSize(secret);
    const auto path = folder_ / name;
    // The complete file is staged first and then linked under its name: a link never replaces, so of two
    // processes adding at once exactly one succeeds, and a reader never sees a half-written secret.
    const auto staged = PrivateStorage::stagingPath(path);
    const auto forgetStaged = [&] {
        std::error_code ignored;
        std::filesystem::remove(staged, ignored);
    };
    try {
        PrivateStorage::createDirectory(folder_);
        PrivateStorage::write(secret, staged);
        const int linked = link(staged.c_str(), path.c_str());
        // Saved at once, because removing the staged file may overwrite errno before it is
        // examined.
        const int error = errno;
        // Only the staging name goes; after a successful link the same file lives on under its
        // final name.
        forgetStaged();
        if (linked != 0) {
            if (error == EEXIST)
                return false;
            // This is not a std::system_error, so it passes the handler below unchanged.
            throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be kept.");
        }
        PrivateStorage::flushFolder(folder_);
        return true;
    } catch (const std::system_error&) {
        forgetStaged();
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be kept.");
    }
}

void FileSecretStore::remove(std::string_view name) {
    checkName(name);
    std::error_code error;
    // A missing file sets no error here, so removing an absent secret succeeds quietly.
    std::filesystem::remove(folder_ / name, error);
    if (error)
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "The secret could not be removed.");
}

}  // namespace roam::app
