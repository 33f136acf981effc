/*
 * Carries one short text line between two processes of the same user over a Unix stream socket and
 * answers it with "ok". Both sides derive the same socket path from the data folder, so the sender
 * finds the listener without any other agreement. On the listening side control runs from the
 * listener's notifier through accept, which checks the peer's user, to serve, which collects bytes
 * up to a newline and then emits a signal; this needs a running Qt event loop. The static send is
 * the other side: it blocks in poll under one deadline and uses no object state.
 */
#include "TallyRoam/Platform/InstanceChannel.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RoamCore/Support/Random.hpp"

namespace roam::app {

namespace {

using Clock = std::chrono::steady_clock;

// A client that connects and says nothing is dropped after this long.
constexpr int idleClientMilliseconds = 2000;
constexpr std::string_view openPrefix = "open ";
constexpr std::string_view acknowledgement = "ok\n";

// Uses lstat so that a symbolic link counts as a link and is refused, even when it leads to a good
// folder. Permission bits for group or others refuse the folder too: 0750 & 077 leaves 050, while
// 0700 leaves 0.
bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> runtimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
        if (isPrivateFolder(runtime))
            return std::filesystem::path(runtime);
    }
    const std::filesystem::path fallback = "/tmp/tallyroam-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // A folder someone else made under our name, or a link, is never used.
    if (!isPrivateFolder(fallback))
        return std::nullopt;
    return fallback;
}

std::optional<uid_t> peerUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool isValidUrl(std::string_view url) {
    // The 16 bytes kept back leave room for the prefix and the newline: a URL of 4080 bytes makes
    // a line of 4086, under the 4096 at which serve gives up.
    if (!url.starts_with(InstanceChannel::urlScheme) || url.size() > InstanceChannel::messageByteCap - 16)
        return false;
    // A newline inside the URL would end the line early and the other side would read a shortened
    // address, so control bytes are refused. The cast keeps UTF-8 bytes above 0x7f from comparing
    // as negative where char is signed.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The line a request travels as; absent for a request that is neither "activate" nor a valid URL.
std::optional<std::string> requestLine(std::string_view request) {
    if (request == InstanceChannel::activateMessage)
        return std::string(request) + "\n";
    if (isValidUrl(request))
        return std::string(openPrefix) + std::string(request) + "\n";
    return std::nullopt;
}

class Socket {
  public:
    Socket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// True when a wanted event came before the deadline; a bare hang-up or error gives false. The
// remaining time is computed again on each round, so a signal that interrupts poll does not extend
// the wait, and less than one millisecond left counts as none.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{fd, events, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left));
        if (ready > 0)
            return (watched.revents & events) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace

InstanceChannel::InstanceChannel(std::filesystem::path canonicalDataFolder, PeerCheck peerCheck,
                                 QObject* parent)
    : QObject(parent), dataFolder_(std::move(canonicalDataFolder)), peerCheck_(std::move(peerCheck)) {
    if (!peerCheck_)
        peerCheck_ = [](uid_t user) { return user == geteuid(); };
}

InstanceChannel::~InstanceChannel() {
    // Only an object whose listen succeeded removes the file, so one that never listened leaves
    // another copy's socket in place.
    if (listener_ >= 0) {
        close(listener_);
        unlink(socketFile_.c_str());
    }
}

std::optional<std::filesystem::path> InstanceChannel::socketPath(
    const std::filesystem::path& canonicalDataFolder) {
    const auto folder = runtimeFolder();
    if (!folder)
        return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::uint64_t hash = fnv1a64(canonicalDataFolder.string());
    std::string name = "tallyroam-0000000000000000.sock";
    // Writes the hash from its lowest four bits backwards over the zeros at positions 25 down to
    // 10: a hash ending in 3a puts 'a' at 25 and '3' at 24.
    for (int i = 0; i < 16; ++i, hash >>= 4)
        name[static_cast<std::size_t>(25 - i)] = digits[hash & 0xf];
    auto path = *folder / name;
    // sun_path needs room for a closing zero byte, so a path that fills the array is refused; the
    // memcpy calls in listen and send rely on this limit.
    if (path.string().size() >= sizeof(sockaddr_un{}.sun_path))
        return std::nullopt;
    return path;
}

bool InstanceChannel::listen() {
    const auto path = socketPath(dataFolder_);
    if (!path || listener_ >= 0)
        return listener_ >= 0;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path->c_str(), path->string().size());
    unlink(path->c_str());
    // The socket file gets its mode from the umask at bind, so it is made without access for group
    // or others. The umask belongs to the whole process and is put back at once.
    const mode_t previous = umask(0077);
    const bool bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(previous);
    if (!bound || ::listen(listener, 8) != 0) {
        close(listener);
        return false;
    }
    listener_ = listener;
    socketFile_ = *path;
    auto* notifier = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InstanceChannel::accept);
    return true;
}

void InstanceChannel::accept() {
    while (true) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        const auto user = peerUser(client);
        if (!user || !peerCheck_(*user)) {
            close(client);
            continue;
        }
        serve(client);
    }
}

void InstanceChannel::serve(int client) {
    // The client's descriptor lives as long as its notifier; whichever way the exchange ends, both go.
    auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
    auto buffer = std::make_shared<std::string>();
    auto finished = std::make_shared<bool>(false);
    // Runs once, whether the exchange ends or the idle timer fires first: the descriptor is closed once.
    const auto finish = [notifier, client, finished] {
        if (*finished)
            return;
        *finished = true;
        // The notifier is disabled before the close because the kernel may give the number to a
        // new descriptor. Deletion is deferred, since this can run inside the notifier's own
        // signal.
        notifier->setEnabled(false);
        close(client);
        notifier->deleteLater();
    };
    auto* idle = new QTimer(notifier);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, notifier, finish);
    idle->start(idleClientMilliseconds);
    connect(notifier, &QSocketNotifier::activated, this, [this, client, buffer, finish] {
        char bytes[512];
        const ssize_t count = recv(client, bytes, sizeof bytes, 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (count <= 0) {
            finish();
            return;
        }
        buffer->append(bytes, static_cast<std::size_t>(count));
        const auto newline = buffer->find('\n');
        if (newline == std::string::npos) {
            if (buffer->size() >= messageByteCap)
                finish();
            return;
        }
        const std::string line = buffer->substr(0, newline);
        // substr throws when the start lies past the end, so a line shorter than the prefix, such
        // as "abc", yields an empty view here.
        const std::string_view url = std::string_view(line).substr(std::min(line.size(), openPrefix.size()));
        if (line == activateMessage) {
            ::send(client, acknowledgement.data(), acknowledgement.size(), MSG_NOSIGNAL);
            // The client is answered and closed before the signal goes out, so a slow slot does
            // not keep the other copy waiting.
            finish();
            emit activateRequested();
        } else if (line.starts_with(openPrefix) && isValidUrl(url)) {
            ::send(client, acknowledgement.data(), acknowledgement.size(), MSG_NOSIGNAL);
            const QString text = QString::fromStdString(std::string(url));
            finish();
            emit urlReceived(text);
        } else {
            finish();
        }
    });
}

bool InstanceChannel::send(const std::filesystem::path& canonicalDataFolder, std::string_view request,
                           std::chrono::milliseconds timeout) {
    const auto line = requestLine(request);
    const auto path = socketPath(canonicalDataFolder);
    if (!line || !path)
        return false;
    const auto deadline = Clock::now() + timeout;
    Socket socket;
    if (socket.get() < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path->c_str(), path->string().size());
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN && errno != EINPROGRESS)
            return false;
        if (!waitFor(socket.get(), POLLOUT, deadline))
            return false;
    }
    // Only a listener of our own account gets the request.
    const auto user = peerUser(socket.get());
    if (!user || *user != geteuid())
        return false;
    std::string_view unsent(*line);
    while (!unsent.empty()) {
        if (!waitFor(socket.get(), POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by
        // default end the process. After a partial write the loop carries on with the rest.
        const ssize_t written = ::send(socket.get(), unsent.data(), unsent.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        unsent.remove_prefix(static_cast<std::size_t>(written));
    }
    std::string answer;
    // The answer may come in pieces, so bytes are gathered until at least three are there. A close
    // before that means the request was not acknowledged.
    while (answer.size() < acknowledgement.size()) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return false;
        char buffer[8];
        const ssize_t count = recv(socket.get(), buffer, sizeof buffer, 0);
        if (count == 0)
            return false;
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    return answer.starts_with(acknowledgement);
}

}  // namespace roam::app
