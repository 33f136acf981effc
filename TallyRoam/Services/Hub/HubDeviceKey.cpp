#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

#include <sodium.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

namespace roam::app {

namespace {

const char* messageOf(HubDeviceKeyError::Kind kind) {
    switch (kind) {
        case HubDeviceKeyError::Kind::invalidStoredKey:
            return "The stored device key is not a valid key.";
        case HubDeviceKeyError::Kind::vanished:
            return "The device key another process stored could not be read.";
    }
    return "The device key could not be loaded.";
}

// Wipes the bytes it holds when it goes, so a key that was read or dropped leaves no copy behind.
struct WipedText {
    std::string bytes;
    ~WipedText() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::optional<HubRequestSigner::DeviceKey> read(SecretStore& store) {
    std::optional<std::string> stored = store.read(HubDeviceKey::secretName);
    if (!stored)
        return std::nullopt;
    const WipedText text{std::move(*stored)};
    if (text.bytes.size() != std::tuple_size_v<HubRequestSigner::DeviceKey>)
        throw HubDeviceKeyError(HubDeviceKeyError::Kind::invalidStoredKey);
    HubRequestSigner::DeviceKey key{};
    std::copy(text.bytes.begin(), text.bytes.end(), reinterpret_cast<char*>(key.data()));
    return key;
}

}  // namespace

HubDeviceKeyError::HubDeviceKeyError(Kind kind) : std::runtime_error(messageOf(kind)), kind_(kind) {}

namespace HubDeviceKey {

HubRequestSigner::DeviceKey loadOrCreate(SecretStore& store) {
    // Recursive, as one load may be asked for again from inside a caller that already holds it.
    static std::recursive_mutex lock;
    std::lock_guard guard(lock);
    return loadOrCreateInStore(store);
}

HubRequestSigner::DeviceKey loadOrCreateInStore(SecretStore& store) {
    if (const auto stored = read(store))
        return *stored;
    HubRequestSigner::DeviceKey fresh = HubRequestSigner::generateDeviceKey();
    const WipedText bytes{std::string(reinterpret_cast<const char*>(fresh.data()), fresh.size())};
    if (store.add(secretName, bytes.bytes))
        return fresh;
    // Another process added its key in the meantime: that one is the device's, ours is dropped.
    sodium_memzero(fresh.data(), fresh.size());
    if (const auto theirs = read(store))
        return *theirs;
    throw HubDeviceKeyError(HubDeviceKeyError::Kind::vanished);
}

}  // namespace HubDeviceKey

}  // namespace roam::app
