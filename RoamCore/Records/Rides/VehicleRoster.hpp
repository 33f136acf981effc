#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Journey/RouteCountries.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam {

class CityCatalog;

// A 20×20 grid (size, row count and every row's character count) with at least one pixel that is
// not ".". Which characters are allowed is the roster rules' business.
bool isVehicleSprite(const PixelSprite& sprite);

// Why the hub's roster update was refused before its vehicles were checked rule by rule.
class VehicleRosterUpdateError : public std::runtime_error {
  public:
    enum class Kind {
        fileReadTooLarge,     // the body is over the cap; nothing was decoded
        fileReadCorruptFile,  // the body decoded but breaks the update's own checks
    };
    explicit VehicleRosterUpdateError(Kind kind);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

// The vehicles the pet can ride and their sprites. An immutable value: copies share one storage,
// and a hub update builds a new roster rather than changing one.
class VehicleRoster {
  public:
    static constexpr std::string_view vehiclesFile = "world/vehicles.json";
    static constexpr std::string_view spritesFile = "sprites/vehicles.json";
    // The hub's update body is refused above this many bytes, before decoding.
    static constexpr std::size_t maxUpdateBytes = 1'048'576;
    // Hub updates may not boost a ride beyond this multiplier.
    static constexpr double maxUpdateMultiplier = 10;

    static constexpr SplitMix64::Salt crewLineSalt{0x028FC436D9A716BEULL};
    static constexpr SplitMix64::Salt scheduledVehicleSalt{0xAD8C54E367123BF0ULL};

    // The empty roster.
    VehicleRoster();
    // `all` is the vehicles not in `disabled`, stably sorted by id; `retired` the disabled ones in
    // their given order; the sprites are kept as given.
    VehicleRoster(std::vector<RideVehicle> vehicles, std::map<std::string, PixelSprite> sprites,
                  const std::set<std::string>& disabled);

    static const VehicleRoster& empty();

    const std::vector<RideVehicle>& all() const;
    // Disabled by a hub update: still found by id, never drawn as a scheduled vehicle.
    const std::vector<RideVehicle>& retired() const;
    const std::map<std::string, PixelSprite>& sprites() const;

    // The first vehicle with that id in `all`, else in `retired`. Pointers stay valid while any
    // copy of this roster lives.
    const RideVehicle* vehicle(std::string_view id) const;
    const PixelSprite* sprite(std::string_view vehicleId) const;
    // The set names of the first vehicle of that set (active, then retired) that carries any.
    const LocalizedText* setNames(std::string_view setId) const;

    // One of the vehicle's crew lines whose light the sky where the pet rides gives (none without a
    // sky) and whose view below the ride's route gives (none without one), fixed for a vehicle, seed
    // and the lines that fit; none for an unknown vehicle or one without crew lines.
    const LocalizedText* crewLine(std::string_view vehicleId, std::uint32_t seed,
                                  const std::optional<SkyPlace>& sky,
                                  const std::optional<LandModel::Below>& below = std::nullopt) const;
    // The scheduled vehicle serving a segment of that mode: drawn among the active scheduled
    // vehicles of the mode that run everywhere or on the given continent, and on a segment between
    // those countries (RideRules::runsIn: a country's own line within it, its airline from or to
    // home). Only the low
    // 32 bits of the trip number count.
    // With a departure, only vehicles whose hours the sky there and then gives are drawn among.
    const RideVehicle* scheduledVehicle(JourneySegment::Mode mode,
                                        const std::optional<std::string>& continent,
                                        const RouteCountries& countries, std::uint32_t seed,
                                        std::int64_t tripNumber,
                                        const std::optional<SkyPlace>& departure = std::nullopt) const;

    // The roster of a content directory, unvalidated. No "world/vehicles.json": the empty roster.
    // No "sprites/vehicles.json": no sprites. Read and decoding errors pass unchanged; a version
    // other than 1 throws ContentValidationError ("vehicleVersion").
    static VehicleRoster read(const std::filesystem::path& directory);

    // Every broken roster rule, vehicle by vehicle (`all`, then `retired`). Without active cities a
    // named ride needs only a destination id; `symbols` are the characters a sprite may use; without
    // the country table's codes a vehicle's country list is not checked.
    std::vector<ContentIssue> issues(
        const std::optional<std::set<std::string>>& activeCities, const std::set<std::string>& symbols,
        const std::optional<std::set<std::string>>& countries = std::nullopt) const;
    // The issues of a directory's roster; a roster that cannot be read is one "vehicleRoster" issue.
    static std::vector<ContentIssue> validate(const std::filesystem::path& directory,
                                              const std::set<std::string>& activeCities,
                                              const std::set<std::string>& symbols,
                                              const std::optional<std::set<std::string>>& countries);

    // The hub's roster update merged into `content`: update vehicles replace content vehicles of the
    // same id or join them, disabled ids retire. Throws VehicleRosterUpdateError for a body over the
    // cap or one failing the update's checks, the DecodingError of a body that does not decode, and
    // ContentValidationError with every issue of the merged roster. `content` is never changed.
    static VehicleRoster updated(std::string_view body, const VehicleRoster& content,
                                 const std::set<std::string>& activeCities,
                                 const std::set<std::string>& symbols);
    // The same against a loaded catalog: its roster and the ids of its active cities. `symbols` are
    // "." and the characters of the catalog's pet palette.
    static VehicleRoster updated(std::string_view body, const CityCatalog& catalog,
                                 const std::set<std::string>& symbols);

    bool operator==(const VehicleRoster& other) const;

  private:
    struct Storage;
    explicit VehicleRoster(std::shared_ptr<const Storage> storage);
    std::shared_ptr<const Storage> storage_;
};

}  // namespace roam
