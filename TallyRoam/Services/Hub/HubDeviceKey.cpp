#include "TallyRoam/Services/Hub/HubDeviceKey.hpp"

#include <sodium.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "RoamCore/Support/Base64.hpp"

namespace roam::app {

namespace {

using Place = HubDeviceKeyRecord::Place;
using HubRequestSigner::DeviceKey;

const char* messageOf(HubDeviceKeyError::Kind kind) {
    switch (kind) {
        case HubDeviceKeyError::Kind::invalidStoredKey:
            return "The stored device key is not a valid key.";
        case HubDeviceKeyError::Kind::vanished:
            return "The device key another process stored could not be read.";
        case HubDeviceKeyError::Kind::invalidRecord:
            return "The record of the device key could not be read.";
        case HubDeviceKeyError::Kind::missing:
            return "The device key is no longer where this installation keeps it.";
        case HubDeviceKeyError::Kind::notRecorded:
            return "The stored device key is not the one this installation made.";
    }
    return "The device key could not be loaded.";
}

[[noreturn]] void fail(HubDeviceKeyError::Kind kind) {
    throw HubDeviceKeyError(kind);
}

// Wipes the bytes it holds when it goes, so a key that was read or dropped leaves no copy behind.
struct WipedText {
    std::string bytes;
    ~WipedText() { sodium_memzero(bytes.data(), bytes.size()); }
};

std::optional<DeviceKey> readKey(SecretStore& store) {
    std::optional<std::string> stored = store.read(HubDeviceKey::secretName);
    if (!stored)
        return std::nullopt;
    const WipedText text{std::move(*stored)};
    if (text.bytes.size() != std::tuple_size_v<DeviceKey>)
        fail(HubDeviceKeyError::Kind::invalidStoredKey);
    DeviceKey key{};
    std::copy(text.bytes.begin(), text.bytes.end(), reinterpret_cast<char*>(key.data()));
    return key;
}

std::string publicKeyOf(const DeviceKey& key) {
    return Base64::encode(HubRequestSigner::devicePublicKey(key));
}

SecretStore& storeOf(const SecretPlaces& places, Place place) {
    if (place == Place::files)
        return *places.files;
    if (!places.keyring)
        throw SecretStoreError(SecretStoreError::Kind::unavailable, "There is no keyring to ask.");
    return *places.keyring;
}

std::optional<HubDeviceKeyRecord> readRecord(SecretStore& files) {
    const std::optional<std::string> text = files.read(HubDeviceKey::recordName);
    if (!text)
        return std::nullopt;
    try {
        HubDeviceKeyRecord record = decodeJsonText<HubDeviceKeyRecord>(*text);
        const auto publicKey = Base64::decode(record.publicKey);
        if (publicKey && publicKey->size() == std::tuple_size_v<DeviceKey>)
            return record;
    } catch (const DecodingError&) {
    }
    // Left as it is, and no key is made: a guess at where the key lives could give the device a second
    // identity.
    fail(HubDeviceKeyError::Kind::invalidRecord);
}

DeviceKey recordedKey(const SecretPlaces& places, const HubDeviceKeyRecord& record) {
    const std::optional<DeviceKey> key = readKey(storeOf(places, record.place));
    if (!key)
        fail(HubDeviceKeyError::Kind::missing);
    if (publicKeyOf(*key) != record.publicKey)
        fail(HubDeviceKeyError::Kind::notRecorded);
    return *key;
}

struct PlacedKey {
    Place place;
    DeviceKey key;
};

// A fresh key added to the store or, when another process added one first, theirs. Absent when the
// store does not take it.
std::optional<DeviceKey> addFresh(SecretStore& store) {
    DeviceKey fresh = HubRequestSigner::generateDeviceKey();
    const WipedText bytes{std::string(reinterpret_cast<const char*>(fresh.data()), fresh.size())};
    bool added = false;
    try {
        added = store.add(HubDeviceKey::secretName, bytes.bytes);
    } catch (const SecretStoreError&) {
        sodium_memzero(fresh.data(), fresh.size());
        return std::nullopt;
    }
    if (added)
        return fresh;
    sodium_memzero(fresh.data(), fresh.size());
    if (const auto theirs = readKey(store))
        return *theirs;
    fail(HubDeviceKeyError::Kind::vanished);
}

// The key of an installation that has no record yet: the one it had, or a new one.
PlacedKey adoptOrMake(const SecretPlaces& places) {
    const std::optional<DeviceKey> inFiles = readKey(*places.files);
    const bool keyringAsked = places.keyring && places.keyringWasAsked && places.keyringWasAsked();
    // No key of this installation ever went to the keyring: the one in the files is the only one it had.
    if (inFiles && !keyringAsked)
        return {Place::files, *inFiles};
    if (places.keyring) {
        std::optional<DeviceKey> inKeyring;
        bool answered = true;
        try {
            inKeyring = readKey(*places.keyring);
        } catch (const SecretStoreError& error) {
            // Locked, it holds one it cannot show; silent, it may hold this installation's key.
            if (error.kind() != SecretStoreError::Kind::unavailable || keyringAsked)
                throw;
            answered = false;
        }
        if (inKeyring)
            return {Place::keyring, *inKeyring};
        if (inFiles)
            return {Place::files, *inFiles};
        // A keyring that holds none (it has just said so) but takes none now leaves the key to the files.
        if (answered) {
            if (const std::optional<DeviceKey> made = addFresh(*places.keyring))
                return {Place::keyring, *made};
        }
    }
    if (const std::optional<DeviceKey> made = addFresh(*places.files))
        return {Place::files, *made};
    throw SecretStoreError(SecretStoreError::Kind::unavailable, "The device key could not be kept.");
}

}  // namespace

HubDeviceKeyError::HubDeviceKeyError(Kind kind) : std::runtime_error(messageOf(kind)), kind_(kind) {}

HubDeviceKeyRecord HubDeviceKeyRecord::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return HubDeviceKeyRecord{.place = r.required<Place>("place"),
                              .publicKey = r.required<std::string>("publicKey")};
}

void to_json(Json& json, const HubDeviceKeyRecord& record) {
    JsonObjectWriter w(json);
    w.put("place", record.place);
    w.put("publicKey", record.publicKey);
}

namespace HubDeviceKey {

DeviceKey loadOrCreate(const SecretPlaces& places) {
    // Recursive, as one load may be asked for again from inside a caller that already holds it.
    static std::recursive_mutex lock;
    std::lock_guard guard(lock);
    return loadOrCreateInStore(places);
}

DeviceKey loadOrCreate(SecretStore& files) {
    return loadOrCreate(
        SecretPlaces{.files = std::shared_ptr<SecretStore>(std::shared_ptr<SecretStore>(), &files)});
}

DeviceKey loadOrCreateInStore(const SecretPlaces& places) {
    if (const std::optional<HubDeviceKeyRecord> record = readRecord(*places.files))
        return recordedKey(places, *record);
    // The key is kept before it is recorded: a start that stops in between adopts it next time.
    const PlacedKey chosen = adoptOrMake(places);
    const HubDeviceKeyRecord record{.place = chosen.place, .publicKey = publicKeyOf(chosen.key)};
    if (places.files->add(recordName, encodeJsonText(record)))
        return chosen.key;
    // Another process recorded its key first: that one is the device's.
    if (const std::optional<HubDeviceKeyRecord> theirs = readRecord(*places.files))
        return recordedKey(places, *theirs);
    fail(HubDeviceKeyError::Kind::vanished);
}

}  // namespace HubDeviceKey

}  // namespace roam::app
