#pragma once

// Where the application keeps its few secrets (the hub's device key): the desktop's secret service on
// the session bus, or a private file per secret in a 0700 folder of the data folder. A secret never
// appears in a log, an error text or a file another account can read.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace roam::app {

class SecretStoreError : public std::runtime_error {
  public:
    enum class Kind {
        invalidName,  // names are 1…64 of A–Z a–z 0–9 . _ -, not starting with "."
        tooLarge,     // more than SecretStore::secretByteCap bytes
        unavailable,  // the store could not be reached or refused the operation
        locked,       // the store holds secrets it cannot show now (a locked keyring): one may be there
    };
    SecretStoreError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class SecretStore {
  public:
    static constexpr std::size_t secretByteCap = 64 * 1024;

    virtual ~SecretStore() = default;
    // Absent when no secret of that name is kept.
    virtual std::optional<std::string> read(std::string_view name) = 0;
    virtual void write(std::string_view name, std::string_view secret) = 0;
    // Keeps the secret only when none of that name is kept yet, also against another process adding at
    // the same moment: false, and the kept one untouched, when one is. Whoever adds first wins.
    virtual bool add(std::string_view name, std::string_view secret) = 0;
    // Nothing happens when there is no such secret.
    virtual void remove(std::string_view name) = 0;

    // Throws invalidName unless the name can safely name a file.
    static void checkName(std::string_view name);
};

class MemorySecretStore final : public SecretStore {
  public:
    std::optional<std::string> read(std::string_view name) override;
    void write(std::string_view name, std::string_view secret) override;
    bool add(std::string_view name, std::string_view secret) override;
    void remove(std::string_view name) override;

  private:
    std::mutex lock_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

class FileSecretStore final : public SecretStore {
  public:
    // The folder is made 0700 on the first write; each secret is one 0600 file in it, replaced atomically.
    explicit FileSecretStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::optional<std::string> read(std::string_view name) override;
    void write(std::string_view name, std::string_view secret) override;
    bool add(std::string_view name, std::string_view secret) override;
    void remove(std::string_view name) override;

  private:
    std::filesystem::path folder_;
};

// The places a secret can be kept on this desktop: the private files, always, and the desktop's keyring
// where there is a session bus to ask. Neither falls back on the other: which place holds a secret is
// for its owner to decide and remember (the device key records it in the files).
struct SecretPlaces {
    std::shared_ptr<SecretStore> files;
    std::shared_ptr<SecretStore> keyring = {};  // none: no keyring to ask
    // Whether the keyring was ever asked, from this data folder, to keep a secret: then it may hold one
    // even while it cannot say so. None: never.
    std::function<bool()> keyringWasAsked = {};
};

}  // namespace roam::app
