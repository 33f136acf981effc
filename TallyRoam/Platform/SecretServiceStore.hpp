#pragma once

// The desktop's secret service (org.freedesktop.secrets: GNOME Keyring, KWallet and others) as a
// SecretStore. Secrets are items of the default collection with the attributes application "TallyRoam"
// and name; they travel over the user's own session bus in the service's "plain" session. A locked
// collection would need the desktop's unlock prompt, which a background read cannot show: a secret in it,
// and a new one it is asked to keep, fail as `locked` until the user unlocks it.
//
// Calls block for at most callTimeout: use the store off the main thread.
//
// The service has no "create unless present": two processes that search and then create at the same
// moment would each keep an item. Adding is therefore serialised across processes by an advisory lock
// on a file in `lockFolder` (the file store's folder, which every process of the user shares). The file
// stays: it tells later starts that the keyring was asked to keep a secret from this data folder.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "TallyRoam/Platform/SecretStore.hpp"

namespace roam::app {

class SecretServiceStore final : public SecretStore {
  public:
    static constexpr std::chrono::milliseconds callTimeout{5000};

    static constexpr std::string_view lockFileName = ".secret-service.lock";

    explicit SecretServiceStore(QDBusConnection connection = QDBusConnection::sessionBus(),
                                std::optional<std::filesystem::path> lockFolder = std::nullopt);

    // Whether a secret service is running on the bus or can be started by it.
    static bool answers(const QDBusConnection& connection);

    std::optional<std::string> read(std::string_view name) override;
    void write(std::string_view name, std::string_view secret) override;
    // Without a lock folder only the adds of this process are serialised.
    bool add(std::string_view name, std::string_view secret) override;
    void remove(std::string_view name) override;

  private:
    QDBusObjectPath session();
    void create(std::string_view name, std::string_view secret, bool replace);
    // Unlocked items of this name; throws unavailable when only locked ones exist.
    QList<QDBusObjectPath> items(std::string_view name);

    QDBusConnection connection_;
    std::optional<std::filesystem::path> lockFolder_;
    std::mutex lock_;
    std::optional<QDBusObjectPath> session_;
};

// The private files in `fileFolder` (0600 in a 0700 folder) and the secret service on the bus, whether
// or not one answers now: a keyring that starts later, or stops, is found so at each call.
SecretPlaces makeSecretPlaces(const std::filesystem::path& fileFolder,
                              QDBusConnection connection = QDBusConnection::sessionBus());

}  // namespace roam::app
