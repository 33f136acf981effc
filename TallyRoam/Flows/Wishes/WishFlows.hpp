#pragma once

// The user's wish for where the pet goes next: the text is resolved by the hub's wish resolver, raced
// against the model's wish time-out with the local keyword match as the fallback, written into the
// pet's record, the next destination redrawn where the journey allows it, both saves written, and the
// reply set. Only the newest save may apply its resolution: a late answer of an older one, or one that
// started before the saves locked or were restored, is dropped.
//
//     WishFlows wishes(model, WishFlows::hubResolver(hub));
//     wishes.setWish(text, [](bool saved) { ... });   // `done` runs on the main thread


#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Records/Rides/DriverPostcard.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

class HubClient;

class WishFlows {
  public:
    // The hub's resolver, asked only while wish resolution is switched on (as read when a save starts).
    static WishEngine::RemoteResolver hubResolver(std::shared_ptr<HubClient> hub);

    // `resolver` none: the local match alone decides. `clock` none: the system clock.
    WishFlows(AppModel& model, WishEngine::RemoteResolver resolver, AppModel::Clock clock = {});

    // Trims the text and saves it as the wish; `done` gets true when it is saved or already was.
    void setWish(std::string_view text, std::function<void(bool)> done);
    // The city a driver's postcard may offer as the wish; none for the home city, an inactive or
    // unknown city, or one whose name is longer than a wish.
    std::optional<City> driverWishCity(const DriverPostcard& postcard) const;
    // The wish is exactly that city.
    bool isWishingFor(const City& city) const;
    // Adopts the city of that read letter's driver postcard as the wish: true once the wish is saved (a
    // failed save keeps the old wish and lands in the model's `lastError`).
    bool setDriverWish(std::int64_t letterID);

  private:
    // Writes the wish and only then shows it and the pet's answer: true once it is on disk; false when
    // there was nothing to write or the write failed (the model then keeps the old wish).
    bool saveWish(const std::string& text, const WishTarget& target, Instant at);

    AppModel& model_;
    WishEngine::RemoteResolver resolver_;
    AppModel::Clock clock_;
    // Gone with the flows, so a resolution that ends afterwards is dropped unseen.
    std::unique_ptr<QObject> alive_ = std::make_unique<QObject>();
};

}  // namespace roam::app
