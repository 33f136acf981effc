#pragma once

// How a second copy of the application hands its request to the copy that holds the data folder's lock:
// a local socket named after the canonical data folder, in a 0700 runtime folder of the user's. The
// running copy listens; the second copy connects, sends one line ("activate" or "open pikkapak://…") and
// exits once it is acknowledged. Both sides check the other's user id through the kernel's peer
// credentials, so another account can neither send a request nor pose as the running copy.
//
//     InstanceChannel channel(canonicalDataFolder);
//     QObject::connect(&channel, &InstanceChannel::urlReceived, …);
//     channel.listen();
//     // in the second copy:
//     InstanceChannel::send(canonicalDataFolder, InstanceChannel::activateMessage, 2s);

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace roam::app {

class InstanceChannel : public QObject {
    Q_OBJECT

  public:
    // Whether a peer with this user id may talk to us; by default only our own effective user.
    using PeerCheck = std::function<bool(uid_t)>;

    static constexpr std::string_view activateMessage = "activate";
    static constexpr std::string_view urlScheme = "pikkapak://";
    static constexpr std::size_t messageByteCap = 4096;

    explicit InstanceChannel(std::filesystem::path canonicalDataFolder, PeerCheck peerCheck = {},
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Starts listening, replacing a socket left by an ended copy (the caller holds the lock, so nothing
    // else can be listening there). False when the socket cannot be made.
    bool listen();

    // The socket of a data folder: "tallyroam-<hash of the canonical path>.sock" in $XDG_RUNTIME_DIR when
    // it is ours and private, else in "/tmp/tallyroam-<uid>" (made 0700 and checked). Absent when no
    // private folder can be had.
    static std::optional<std::filesystem::path> socketPath(const std::filesystem::path& canonicalDataFolder);

    // Sends "activate" or a "pikkapak://" URL and waits at most `timeout` for the running copy's
    // acknowledgement. False when nobody listens, the listener is another user, or it did not answer.
    static bool send(const std::filesystem::path& canonicalDataFolder, std::string_view request,
                     std::chrono::milliseconds timeout);

  signals:
    void activateRequested();
    void urlReceived(const QString& url);

  private:
    void accept();
    void serve(int client);

    std::filesystem::path dataFolder_;
    PeerCheck peerCheck_;
    int listener_ = -1;
    std::filesystem::path socketFile_;
};

}  // namespace roam::app
