#pragma once

// The key this device signs its hub requests with: loaded from the secret store, or made and kept there
// on first use. It is made once per installation and never rotated or replaced here; a stored key that
// cannot be a key is refused and left as it is, since replacing it would silently change the device's
// identity at the hub. The key never appears in a log, an error text or a file others can read.
//
//     const HubRequestSigner::DeviceKey key = HubDeviceKey::loadOrCreate(store);
//     const HubRequest sent = HubRequestSigner::signedRequest(request, key, now);

#include <stdexcept>
#include <string_view>

#include "RoamCore/Records/Hub/HubRequestSigner.hpp"
#include "TallyRoam/Platform/SecretStore.hpp"

namespace roam::app {

class HubDeviceKeyError : public std::runtime_error {
  public:
    enum class Kind {
        invalidStoredKey,  // the stored secret is not 32 bytes
        vanished,          // another process added a key, which was gone again when read
    };
    explicit HubDeviceKeyError(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

namespace HubDeviceKey {

// The name of the secret that holds the private key's 32 raw bytes.
inline constexpr std::string_view secretName = "roam-hub-device-key";

// Loads the key, or makes one and adds it. Two loads of this process never interleave; two processes
// that create at once end with the one key that was added first, the other's fresh key is dropped.
// Throws SecretStoreError (the store failed, or cannot say whether it holds a key: a locked keyring, one
// that does not answer; no key is made then, the caller tries again later) or HubDeviceKeyError.
HubRequestSigner::DeviceKey loadOrCreate(SecretStore& store);

// The same without the process-wide lock; only loadOrCreate calls it.
HubRequestSigner::DeviceKey loadOrCreateInStore(SecretStore& store);

}  // namespace HubDeviceKey

}  // namespace roam::app
