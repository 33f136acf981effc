#pragma once

// The signals that ask a desktop program to end (SIGTERM from a logout or `kill`, SIGINT from a
// terminal, SIGHUP when the terminal goes) turned into one Qt signal on the main thread, so the
// application quits as it does from its menu: saves finished, the usage tool's child ended. Left to the
// default action they end the process at once and orphan the child.
//
//     QuitSignals signals_;
//     connect(&signals_, &QuitSignals::received, app, [] { /* quit */ });

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace roam::app {

class QuitSignals final : public QObject {
    Q_OBJECT

  public:
    // Takes the three signals for this process; one watcher at a time.
    explicit QuitSignals(QObject* parent = nullptr);
    // Gives the signals back to their default action.
    ~QuitSignals() override;

  signals:
    // The signal's number.
    void received(int signal);

  private:
    void readPending();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace roam::app
