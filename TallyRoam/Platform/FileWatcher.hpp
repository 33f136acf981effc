#pragma once

// Watches the folders where the coding tools write their logs and tells the application when a batch of
// changes may carry new usage. Every folder below a root gets a watch, new folders included; links are
// never followed, so a link inside a root cannot lead the watcher elsewhere. Events are gathered for the
// latency and handed over as one batch on the thread that owns the watcher (the main thread). A kernel
// queue overflow counts as a change, since its events are gone. A root that is deleted or moved away is
// reported once through rootLost and stops being watched.
//
//     FileWatcher watcher(std::nullopt, [&] { model.requestScan(); });
//     watcher.start();

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace roam::app {

struct FileWatcherOptions {
    std::chrono::milliseconds latency{15'000};  // how long changes gather before one batch is handed over
    std::size_t watchLimit = 8192;              // folders watched at most; the kernel's limit is per user
};

class FileWatcher : public QObject {
    Q_OBJECT

  public:
    // Absent roots: the coding tools' log folders under the user's home, found when start runs.
    FileWatcher(std::optional<std::vector<std::string>> roots, std::function<void()> onChange,
                FileWatcherOptions options = {}, QObject* parent = nullptr);
    ~FileWatcher() override;

    // Starts watching; an empty list of roots, or a kernel that refuses, watches nothing and reports
    // nothing. Called once.
    void start();

    bool isWatching() const { return descriptor_ >= 0; }
    std::size_t watchCount() const { return folders_.size(); }
    const std::vector<std::string>& lostRoots() const { return lostRoots_; }

  signals:
    void rootLost(const QString& root);

  private:
    void readEvents();
    void deliver();
    void watchTree(const std::string& folder, bool isRoot);
    bool watchFolder(const std::string& folder, bool isRoot);
    void forget(int watch);
    void noteChange(const std::string& path);

    std::optional<std::vector<std::string>> roots_;
    std::function<void()> onChange_;
    FileWatcherOptions options_;
    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* batchTimer_ = nullptr;
    std::map<int, std::string> folders_;  // watch → folder path as the roots spell it
    std::set<int> rootWatches_;
    std::vector<std::string> lostRoots_;
    std::vector<std::string> batch_;
    bool batchUnreadable_ = false;
};

}  // namespace roam::app
