/*
 * Turns inotify events for whole folder trees into occasional calls of onChange_. start opens the
 * descriptor, places the watches and then connects a socket notifier, which runs readEvents, and a
 * single-shot timer, which runs deliver. folders_ maps each watch number back to its path and has
 * to follow the kernel's watches, because an event carries just the number. readEvents fills
 * batch_ with folder paths, and deliver empties it and lets UsageLocations decide whether the
 * batch deserves a call.
 */
#include "TallyRoam/Platform/FileWatcher.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "RoamCore/Records/Usage/UsageLocations.hpp"

namespace roam::app {

namespace {

// IN_EXCL_UNLINK silences files that were unlinked but are still held open; the two SELF events
// tell that a watched folder itself is gone.
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                       IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path("/");
}

}  // namespace

FileWatcher::FileWatcher(std::optional<std::vector<std::string>> roots, std::function<void()> onChange,
                         FileWatcherOptions options, QObject* parent)
    : QObject(parent), roots_(std::move(roots)), onChange_(std::move(onChange)), options_(options) {}

FileWatcher::~FileWatcher() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

void FileWatcher::start() {
    if (descriptor_ >= 0)
        return;
    const std::vector<std::string> roots = roots_ ? *roots_ : UsageLocations::watchRoots(homeFolder());
    if (roots.empty())
        return;
    // Non-blocking, because readEvents reads until the queue is empty and would otherwise hang the
    // event loop on its last read. On failure the descriptor stays negative, so isWatching says
    // no.
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0)
        return;
    for (const auto& root : roots)
        watchTree(root, true);

    // Events that arrive during the walk above wait in the kernel's queue. The timer has to exist
    // before the notifier, since readEvents starts it.
    batchTimer_ = new QTimer(this);
    batchTimer_->setSingleShot(true);
    batchTimer_->setInterval(static_cast<int>(options_.latency.count()));
    connect(batchTimer_, &QTimer::timeout, this, &FileWatcher::deliver);
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FileWatcher::readEvents);
}

bool FileWatcher::watchFolder(const std::string& folder, bool isRoot) {
    if (folders_.size() >= options_.watchLimit)
        return false;
    // A root is the user's own choice and may itself be a link; nothing below it is followed.
    const std::uint32_t mask = folderEvents | IN_ONLYDIR | (isRoot ? 0 : IN_DONT_FOLLOW);
    const int watch = inotify_add_watch(descriptor_, folder.c_str(), mask);
    if (watch < 0)
        return false;
    folders_[watch] = folder;
    if (isRoot)
        rootWatches_.insert(watch);
    return true;
}

// The folder is watched before it is walked, so a subfolder made meanwhile is found by the walk or
// announced by an event. If both happen, the kernel returns the same watch number and the map
// entry is simply written again.
void FileWatcher::watchTree(const std::string& folder, bool isRoot) {
    if (!watchFolder(folder, isRoot))
        return;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (auto end = std::filesystem::recursive_directory_iterator(); !error && walk != end;
         walk.increment(error)) {
        std::error_code kindError;
        // symlink_status: a link to a folder is a link, not a folder, and is neither watched nor entered.
        if (!std::filesystem::is_directory(walk->symlink_status(kindError)))
            continue;
        // A refusal may concern this folder alone or the limit. The first skips what lies below it
        // and goes on; the second ends the walk, as no further folder could be added.
        if (!watchFolder(walk->path().string(), false)) {
            walk.disable_recursion_pending();
            if (folders_.size() >= options_.watchLimit)
                return;
        }
    }
}

void FileWatcher::forget(int watch) {
    folders_.erase(watch);
    rootWatches_.erase(watch);
}

void FileWatcher::noteChange(const std::string& path) {
    if (std::find(batch_.begin(), batch_.end(), path) == batch_.end())
        batch_.push_back(path);
    // A running timer is not restarted, so steady writing cannot put off the batch. With a latency
    // of 15 s, changes at 0, 5 and 14 s are handed over together at 15 s.
    if (!batchTimer_->isActive())
        batchTimer_->start();
}

void FileWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t length = read(descriptor_, buffer.data(), buffer.size());
        if (length <= 0)
            return;  // EAGAIN: drained
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Events vary in length: a 16-byte header with a padded name of 16 bytes puts the next
            // event at offset 32. The offset moves on first, so every continue below lands on the
            // next event.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the lookup, because an overflow event belongs to no watch and would be
            // dropped there.
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                batchUnreadable_ = true;
                if (!batchTimer_->isActive())
                    batchTimer_->start();
                continue;
            }
            const auto found = folders_.find(event->wd);
            if (found == folders_.end())
                continue;
            // A copy, because forget erases the map entry while the path is still needed for
            // reporting a lost root.
            const std::string folder = found->second;
            const bool isRoot = rootWatches_.contains(event->wd);
            if ((event->mask & IN_IGNORED) != 0) {
                forget(event->wd);
                continue;
            }
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                // Removing a watch makes the kernel queue an IN_IGNORED for it. The number has
                // left the map by then, so that late event is skipped at the lookup.
                inotify_rm_watch(descriptor_, event->wd);
                forget(event->wd);
                if (isRoot) {
                    lostRoots_.push_back(folder);
                    emit rootLost(QString::fromStdString(folder));
                    noteChange(folder);
                }
                continue;
            }
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            // The new folder may already have subfolders by the time its event is read, so its
            // whole tree is walked. Changes made before its watch existed are covered by noting
            // the parent below.
            if ((event->mask & IN_ISDIR) != 0 && (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0 &&
                !name.empty())
                watchTree(folder + "/" + name, false);
            noteChange(folder);
        }
    }
}

void FileWatcher::deliver() {
    std::vector<std::string> paths;
    // Batch and flag are reset before onChange_ runs, so whatever is noted from then on belongs to
    // the next batch.
    paths.swap(batch_);
    const bool unreadable = batchUnreadable_;
    batchUnreadable_ = false;
    // Paths that could not be read count as a change: the batch is judged as an empty one.
    if (unreadable)
        paths.clear();
    if (UsageLocations::shouldTrigger(paths) && onChange_)
        onChange_();
}

}  // namespace roam::app
