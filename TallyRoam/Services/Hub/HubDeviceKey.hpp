#pragma once

// The key this device signs its hub requests with. The hub knows the device by the key's public half, so
// the key is made once per installation and lives as long as it: never rotated, replaced or deleted
// here, and a stored key that cannot be a key is refused and left as it is. The key never appears in a
// log, an error text or a file others can read.
//
// It lives in the desktop's keyring or in the private files, and a record in the private files says
// which, with the key's public half, from the moment the key is made. With a record the key is read from
// that place alone: while the place cannot answer the load fails and is tried again at the next signed
// request, and no key is made anywhere else. Only an installation without a record makes a key, or
// adopts the one it already had (see `loadOrCreate`).
//
//     const HubRequestSigner::DeviceKey key = HubDeviceKey::loadOrCreate(places);
//     const HubRequest sent = HubRequestSigner::signedRequest(request, key, now);

#include <stdexcept>
#include <string>
#include <string_view>

#include "RoamCore/Records/Hub/HubRequestSigner.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Platform/SecretStore.hpp"

namespace roam::app {

class HubDeviceKeyError : public std::runtime_error {
  public:
    enum class Kind {
        invalidStoredKey,  // the stored secret is not 32 bytes
        vanished,          // another process added a key or a record, which was gone again when read
        invalidRecord,     // the record of where the key lives cannot be read
        missing,           // the place the record names answers that it holds no key
        notRecorded,       // the key found is not the one the record names
    };
    explicit HubDeviceKeyError(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// Where the installation's device key was made, and what the hub knows it by.
struct HubDeviceKeyRecord {
    enum class Place { keyring, files };
    Place place = Place::files;
    std::string publicKey;  // the public half, Base64, as the hub sees it in "X-Roam-Device"

    bool operator==(const HubDeviceKeyRecord&) const = default;
    static HubDeviceKeyRecord fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const HubDeviceKeyRecord& record);
constexpr auto enumTexts(HubDeviceKeyRecord::Place) {
    return enumTextTable<HubDeviceKeyRecord::Place>("Place", {{HubDeviceKeyRecord::Place::keyring, "keyring"},
                                                              {HubDeviceKeyRecord::Place::files, "files"}});
}

namespace HubDeviceKey {

// The name of the secret that holds the private key's 32 raw bytes, in whichever place holds it.
inline constexpr std::string_view secretName = "roam-hub-device-key";
// The name of the record, always in the private files.
inline constexpr std::string_view recordName = "roam-hub-device-key.json";

// The key the record names, read from the place it names. Without a record:
// - a key already kept is adopted. Where both places hold one the keyring's is taken: an installation
//   only ever had a key in the files beside one in the keyring when a start found no keyring and made a
//   second, so the keyring's is the older, the one every start with the keyring used, and the one the
//   hub has known longest. The other key is left where it is.
// - a keyring that holds a key it cannot show (locked), or that does not answer while it may hold one of
//   this installation (it was asked to keep a secret from here), is waited for: the load fails.
// - else a fresh key is made: in the keyring when it says it holds none and takes it, else in the files
//   (a keyring that does not answer within its call's time-out, is locked or refuses).
// The record is then added; of two processes that record at once, both follow the first record.
// Two loads of this process never interleave. Throws SecretStoreError (a place failed or cannot answer
// now; the caller tries again later) or HubDeviceKeyError.
HubRequestSigner::DeviceKey loadOrCreate(const SecretPlaces& places);
// An installation with one place only, which then also holds the record.
HubRequestSigner::DeviceKey loadOrCreate(SecretStore& files);

// The same without the process-wide lock; only loadOrCreate calls it.
HubRequestSigner::DeviceKey loadOrCreateInStore(const SecretPlaces& places);

}  // namespace HubDeviceKey

}  // namespace roam::app
