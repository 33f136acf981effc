/*
 * Loads the vehicle roster with its sprites, checks it against the content rules, merges a hub
 * update into it and answers lookups and seeded draws. A roster is a handle to shared storage that
 * is filled once in the constructor and then only read, so copies are cheap and the pointers
 * handed out live as long as some roster holds that storage. Reading decodes but does not run the
 * rules; validating reads and then collects the issues as a list. An update passes a size limit,
 * its own checks, the merge and finally the same rules, and throws at the first stage that fails.
 */
#include "RoamCore/Records/Rides/VehicleRoster.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "RoamCore/Records/Letters/TravelWritingContext.hpp"
#include "RoamCore/Records/Rides/RideRules.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

using Texts = LocalizedText;
using Tier = RideVehicle::Tier;
using Mode = JourneySegment::Mode;

constexpr std::int64_t kSpriteSide = 20;
// The lower bound is inclusive: 1.5 passes, 1.49 does not.
constexpr double kSlowestMultiplier = 1.5;
constexpr std::size_t kLongestHubId = 96;

// True for an empty value as well as for one made of white space alone.
bool isBlank(std::string_view value) {
    return text::trimmed(value).empty();
}

bool hasWhiteSpace(std::string_view value) {
    // Walks decoded code points, not bytes, so that a space encoded in several bytes can be
    // recognised.
    for (const char32_t c : text::codePoints(value))
        if (text::isWhiteSpace(c))
            return true;
    return false;
}

// "world/vehicles.json".
struct VehicleFile {
    std::int64_t version = 0;
    std::vector<RideVehicle> vehicles;

    // Members of a braced initializer are evaluated left to right, so a file lacking both keys
    // fails on "version" first.
    static VehicleFile fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        return VehicleFile{r.required<std::int64_t>("version"),
                           r.required<std::vector<RideVehicle>>("vehicles")};
    }
};

// The hub's roster update body.
struct RosterUpdate {
    std::int64_t version = 0;
    std::vector<RideVehicle> vehicles;
    std::map<std::string, PixelSprite> sprites;
    std::vector<std::string> disabledIds;

    // All four keys are required: an update that disables nothing still has to send an empty
    // "disabledIds".
    static RosterUpdate fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader r(json, path);
        RosterUpdate update;
        update.version = r.required<std::int64_t>("version");
        update.vehicles = r.required<std::vector<RideVehicle>>("vehicles");
        update.sprites = r.required<std::map<std::string, PixelSprite>>("sprites");
        update.disabledIds = r.required<std::vector<std::string>>("disabledIds");
        return update;
    }
};

// [a-z0-9][a-z0-9-]{0,95} over the whole id.
bool isHubId(std::string_view id) {
    // The empty test must stand before front(), which is undefined on an empty view. A leading
    // dash is refused here because the character test below allows dashes: "a-1" passes, "-a1"
    // does not. The size counts bytes, which equals characters for the ids that pass.
    if (id.empty() || id.size() > kLongestHubId || id.front() == '-')
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// An absent multiplier fails too, so callers need no separate test for it.
bool isAcceptableMultiplier(const std::optional<double>& multiplier) {
    return multiplier && std::isfinite(*multiplier) && *multiplier >= kSlowestMultiplier;
}

// The symbol set has no exception for '.', so a palette passed in here must list it if the sprites
// use it.
bool spriteUsesOnly(const PixelSprite& sprite, const std::unordered_set<std::string>& symbols) {
    for (const std::string& row : sprite.rows) {
        const std::vector<std::size_t> bounds = text::graphemeBoundaries(row);
        // The boundaries include the start and the end of the row, so n symbols give n + 1
        // entries: for "ab" they are 0, 1, 2 and yield "a" and "b". Writing i + 1 < size() rather
        // than i < size() - 1 keeps an empty list from wrapping around.
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
            if (!symbols.contains(row.substr(bounds[i], bounds[i + 1] - bounds[i])))
                return false;
    }
    return true;
}

// The rules walk each vehicle with the sets of ids and set names met so far.
class RosterRules {
  public:
    // The roster, the cities and the countries are kept as references and must outlive this
    // object; the symbols are copied into a hash set, as they are looked up for each pixel.
    RosterRules(const VehicleRoster& roster, const std::optional<std::set<std::string>>& activeCities,
                const std::set<std::string>& symbols, const std::optional<std::set<std::string>>& countries)
        : roster_(roster),
          activeCities_(activeCities),
          symbols_(symbols.begin(), symbols.end()),
          countries_(countries) {}

    // Goes on after a failed rule, so one vehicle can yield several issues. The ids and set names
    // gathered here carry over to later calls, which is why one object must see the whole roster
    // and each vehicle once: a second check of the same vehicle would report its id as a
    // duplicate.
    void check(const RideVehicle& v) {
        // The insert doubles as the duplicate test, as its second result is false for an id
        // already present. A blank id stops before the insert and is not recorded.
        if (isBlank(v.id) || !ids_.insert(v.id).second)
            add(v, "vehicleID", "IDs must be nonempty and unique");
        if (isBlank(v.number))
            add(v, "vehicleNumber", "Number must be nonempty");
        if (v.type.empty() || hasWhiteSpace(v.type))
            add(v, "vehicleType", "Type must be a single word");
        if (!v.hasValidNames())
            add(v, "vehicleNames", "Vehicle and crew names must be bilingual");
        const auto& continents = CityContent::continentIDs();
        if (std::any_of(v.continents.begin(), v.continents.end(),
                        [&continents](const std::string& c) { return !continents.contains(c); }))
            add(v, "vehicleContinents", "Unknown continent");
        // A code the country table lacks names a country no city is in: the vehicle would never run.
        const auto unknown = [this](const std::vector<std::string>& codes) {
            // Dereferences the optional country table, so it may be called only after the test of
            // countries_ below. Without a table, country codes go unchecked.
            return std::any_of(codes.begin(), codes.end(),
                               [this](const std::string& c) { return !countries_->contains(c); });
        };
        if (countries_ && (unknown(v.countries) || unknown(v.homeCountries)))
            add(v, "vehicleCountries", "Unknown country code");
        if (!v.hasValidCrewLines())
            add(v, "vehicleCrewLines", "At least two bilingual crew lines are required");
        if (!v.hasValidLetterLines())
            add(v, "vehicleLetterLines",
                "At least two bilingual letter lines are required. Only {target} is supported.");
        // Lights are matched to lines by position, so a partial list would be ambiguous. A vehicle
        // with three letter lines may have no lights or three entries, where an entry can itself
        // be absent; two entries are reported. The tag lists below follow the same rule.
        if (!v.letterLineLight.empty() && v.letterLineLight.size() != v.letterLines.size())
            add(v, "vehicleLineLight", "A light for every letter line or for none");
        if (!v.letterLineMoment.empty() && v.letterLineMoment.size() != v.letterLines.size())
            add(v, "vehicleLineMoment", "A moment for every letter line or for none");
        if (!v.crewLineLight.empty() && v.crewLineLight.size() != v.crewLines.size())
            add(v, "vehicleLineLight", "A light for every crew line or for none");
        if (!v.letterLineBelow.empty() && v.letterLineBelow.size() != v.letterLines.size())
            add(v, "vehicleLineBelow", "A view below for every letter line or for none");
        if (!v.crewLineBelow.empty() && v.crewLineBelow.size() != v.crewLines.size())
            add(v, "vehicleLineBelow", "A view below for every crew line or for none");
        // Two faults share this one issue: a list whose length does not match the lines, and a
        // condition set that is empty or that travel writing does not allow. A line with no sets
        // at all passes, since any_of is false for an empty list, and so holds anywhere.
        if ((!v.letterLineWhere.empty() && v.letterLineWhere.size() != v.letterLines.size()) ||
            std::any_of(v.letterLineWhere.begin(), v.letterLineWhere.end(), [](const auto& sets) {
                return std::any_of(sets.begin(), sets.end(), [](const RideVehicle::Conditions& set) {
                    return set.empty() || !TravelWritingContext::allows(set);
                });
            }))
            add(v, "vehicleLineWhere", "Known places for every letter line or for none");
        if (v.sponsor)
            add(v, "sponsor", "Vehicle sponsor must be null");
        checkSet(v);
        checkSchedule(v);
        checkDestination(v);
        checkSprite(v);
    }

    // Moves the issues out, so call it once, after the last check.
    std::vector<ContentIssue> take() { return std::move(issues_); }

  private:
    // The vehicle's id is put before the text because the issue names just a file and a rule. The
    // file defaults to the vehicles file; the sprite check names the other one.
    void add(const RideVehicle& v, std::string rule, std::string_view text,
             std::string_view file = VehicleRoster::vehiclesFile) {
        issues_.push_back(ContentIssue{std::string(file), std::move(rule), v.id + ": " + std::string(text)});
    }

    // A set belongs to rare and epic vehicles and is mandatory for them, while its names stay
    // optional: one vehicle of a set may carry them and the others leave them out.
    void checkSet(const RideVehicle& v) {
        if (v.tier != Tier::rare && v.tier != Tier::epic) {
            if (v.set || v.setNames)
                add(v, "vehicleSet", "Only rare and epic vehicles can have a set");
            return;
        }
        if (!v.set || isBlank(*v.set)) {
            add(v, "vehicleSet", "Rare and epic vehicles require a set");
            return;
        }
        if (!v.setNames)
            return;
        // The first well-formed names met for a set become the standard that later vehicles of the
        // set must equal. Malformed names are reported without being recorded, so they cannot make
        // correct names that follow look inconsistent.
        const auto recorded = setNames_.find(*v.set);
        const bool consistent = recorded == setNames_.end() || recorded->second == *v.setNames;
        if (TransitMailContent::isParagraph(*v.setNames, {}) && consistent)
            setNames_.insert_or_assign(*v.set, *v.setNames);
        else
            add(v, "vehicleSetNames", "Set names must be bilingual and consistent");
    }

    // Three cases. A vehicle that is not scheduled needs a multiplier and no mode; a scheduled
    // train needs land and a multiplier; a scheduled flight, ferry or liner needs its own terrain
    // and no multiplier. A ferry on land fails, and so does a ferry at sea with a multiplier of 2.
    void checkSchedule(const RideVehicle& v) {
        if (v.tier != Tier::scheduled) {
            if (v.mode || !isAcceptableMultiplier(v.multiplier))
                add(v, "vehicleMultiplier",
                    "Non-scheduled vehicles require a multiplier of at least 1.5 and no mode");
            return;
        }
        if (v.mode == Mode::train) {
            if (v.terrain != TransitTerrain::land || !isAcceptableMultiplier(v.multiplier))
                add(v, "vehicleSchedule",
                    "Scheduled trains require land terrain and a multiplier of at least 1.5");
            return;
        }
        // Stays false for an absent mode and for modes not named below, so a scheduled vehicle
        // without a usable mode is reported here.
        bool matches = false;
        if (v.mode == Mode::flight)
            matches = v.terrain == TransitTerrain::air;
        else if (v.mode == Mode::ferry || v.mode == Mode::liner)
            matches = v.terrain == TransitTerrain::sea;
        if (!matches || v.multiplier)
            add(v, "vehicleSchedule",
                "Scheduled flights, ferries and liners require matching terrain and no multiplier");
    }

    // A named ride must have a destination city; the place name is an extra that is judged when
    // present.
    void checkDestination(const RideVehicle& v) {
        if (v.tier != Tier::named) {
            if (v.destinationCityId || v.destinationPlace)
                add(v, "vehicleDestination", "Only named rides can have a destination");
            return;
        }
        // Without a list of active cities, a destination that is not blank counts as known.
        const bool known = v.destinationCityId && !isBlank(*v.destinationCityId) &&
                           (!activeCities_ || activeCities_->contains(*v.destinationCityId));
        if (!known)
            add(v, "vehicleDestination", "Named rides require a destination matching an active city");
        if (v.destinationPlace && !TransitMailContent::isParagraph(*v.destinationPlace, {}))
            add(v, "vehicleDestination", "Destination place names must be bilingual");
    }

    void checkSprite(const RideVehicle& v) {
        const PixelSprite* sprite = roster_.sprite(v.id);
        // The order matters: the null test guards both dereferences, and the shape is checked
        // before the symbols. An update's missing, misshapen or off-palette sprite therefore ends
        // in the same single issue.
        if (sprite == nullptr || !isVehicleSprite(*sprite) || !spriteUsesOnly(*sprite, symbols_))
            add(v, "vehicleSprite",
                "Each vehicle requires a 20×20 sprite with visible pixels from the palette",
                VehicleRoster::spritesFile);
    }

    const VehicleRoster& roster_;
    const std::optional<std::set<std::string>>& activeCities_;
    std::unordered_set<std::string> symbols_;
    const std::optional<std::set<std::string>>& countries_;
    std::set<std::string> ids_;
    std::map<std::string, Texts> setNames_;
    std::vector<ContentIssue> issues_;
};

// Stops at the first repeat; an empty list counts as distinct.
template <class T>
bool pairwiseDistinct(const std::vector<T>& values) {
    std::set<T> seen;
    for (const T& value : values)
        if (!seen.insert(value).second)
            return false;
    return true;
}

// The update's own checks, in order; the first that fails refuses the whole body.
bool passesUpdateChecks(const RosterUpdate& update, const VehicleRoster& content) {
    if (update.version != 1)
        return false;
    std::vector<std::string> ids;
    ids.reserve(update.vehicles.size());
    for (const RideVehicle& v : update.vehicles)
        ids.push_back(v.id);
    // The ids must be distinct before the sprite test below can rely on their count.
    if (!pairwiseDistinct(ids) || !pairwiseDistinct(update.disabledIds))
        return false;
    // Equal counts, distinct ids and a sprite for each id together mean that the sprite keys are
    // exactly the vehicle ids. With vehicles a and b and sprites a and c the counts agree, but b
    // is missing and the body is refused.
    if (update.sprites.size() != ids.size() ||
        std::any_of(ids.begin(), ids.end(),
                    [&update](const std::string& id) { return !update.sprites.contains(id); }))
        return false;
    if (!std::all_of(ids.begin(), ids.end(), isHubId) ||
        !std::all_of(update.disabledIds.begin(), update.disabledIds.end(), isHubId))
        return false;
    // Written as a negated <= so that NaN, which compares false with everything, is refused as
    // well. The lower bound is left to the roster rules after the merge.
    for (const RideVehicle& v : update.vehicles)
        if (v.multiplier && !(*v.multiplier <= VehicleRoster::maxUpdateMultiplier))
            return false;
    for (const RideVehicle& v : update.vehicles) {
        // The lookup covers retired vehicles too. An update may reword a known vehicle or redraw
        // its sprite, but its tier, mode and set are fixed; an id new to the content is free in
        // all three.
        const RideVehicle* old = content.vehicle(v.id);
        if (old != nullptr && (old->tier != v.tier || old->mode != v.mode || old->set != v.set))
            return false;
    }
    return true;
}

}  // namespace

// Checks both the declared size and the actual rows, as the two are separate fields that could
// disagree.
bool isVehicleSprite(const PixelSprite& sprite) {
    if (sprite.size != std::vector<std::int64_t>{kSpriteSide, kSpriteSide} ||
        sprite.rows.size() != static_cast<std::size_t>(kSpriteSide))
        return false;
    bool visible = false;
    for (const std::string& row : sprite.rows) {
        // Counts graphemes, not bytes, so a symbol of several bytes still fills one pixel.
        if (text::graphemeCount(row) != static_cast<std::size_t>(kSpriteSide))
            return false;
        // A '.' is an empty pixel. One other character in one row is enough; a sprite made of dots
        // alone is refused.
        visible = visible || row.find_first_not_of('.') != std::string::npos;
    }
    return visible;
}

VehicleRosterUpdateError::VehicleRosterUpdateError(Kind kind)
    : std::runtime_error(kind == Kind::fileReadTooLarge ? "The vehicle roster update is too large."
                                                        : "The vehicle roster update is corrupt."),
      kind_(kind) {}

// The index points into the two vectors, so they must not grow, be sorted or be reassigned once it
// is filled, and a copied Storage would still point into the one it came from. The std::less<>
// comparator allows lookups by string_view without building a string.
struct VehicleRoster::Storage {
    std::vector<RideVehicle> all;
    std::vector<RideVehicle> retired;
    std::map<std::string, PixelSprite> sprites;
    std::map<std::string, const RideVehicle*, std::less<>> byId;  // first of `all`, else of `retired`
};

// Shares the storage of the one empty roster, so the pointer is not null and the accessors need no
// test. The empty roster is itself built through the constructor below, which keeps this from
// recursing.
VehicleRoster::VehicleRoster() : storage_(empty().storage_) {}

VehicleRoster::VehicleRoster(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}

// Splits the vehicles by the disabled ids, sorts the active ones and then builds the index. With
// vehicles c, a, b and b disabled, the active list is a, c and the retired list is b. A disabled
// id that matches no vehicle has no effect.
VehicleRoster::VehicleRoster(std::vector<RideVehicle> vehicles, std::map<std::string, PixelSprite> sprites,
                             const std::set<std::string>& disabled) {
    auto storage = std::make_shared<Storage>();
    for (RideVehicle& v : vehicles)
        (disabled.contains(v.id) ? storage->retired : storage->all).push_back(std::move(v));
    // Sorting must come before the index takes addresses, since it moves vehicles between slots.
    // The id order also makes draws independent of the order in the file, and being stable it
    // keeps vehicles with equal ids in the order given.
    std::stable_sort(storage->all.begin(), storage->all.end(),
                     [](const RideVehicle& a, const RideVehicle& b) { return a.id < b.id; });
    storage->sprites = std::move(sprites);
    // emplace leaves an existing key alone, so the first active vehicle wins over later duplicates
    // and over a retired one with the same id.
    for (const RideVehicle& v : storage->all)
        storage->byId.emplace(v.id, &v);
    for (const RideVehicle& v : storage->retired)
        storage->byId.emplace(v.id, &v);
    storage_ = std::move(storage);
}

// A function-local static, built once at first use even when several threads call it.
const VehicleRoster& VehicleRoster::empty() {
    static const VehicleRoster roster(std::make_shared<const Storage>());
    return roster;
}

const std::vector<RideVehicle>& VehicleRoster::all() const {
    return storage_->all;
}

const std::vector<RideVehicle>& VehicleRoster::retired() const {
    return storage_->retired;
}

const std::map<std::string, PixelSprite>& VehicleRoster::sprites() const {
    return storage_->sprites;
}

// Finds retired vehicles as well, so an id that has been disabled still resolves. Gives null for
// an unknown id.
const RideVehicle* VehicleRoster::vehicle(std::string_view id) const {
    const auto it = storage_->byId.find(id);
    return it == storage_->byId.end() ? nullptr : it->second;
}

const PixelSprite* VehicleRoster::sprite(std::string_view vehicleId) const {
    // This map has the default comparator, so the view must be turned into a string for the
    // search.
    const auto it = storage_->sprites.find(std::string(vehicleId));
    return it == storage_->sprites.end() ? nullptr : &it->second;
}

// Active vehicles are searched before retired ones, and vehicles of the set without names are
// passed over. A vehicle without a set does not match, as an absent optional differs from any
// value.
const Texts* VehicleRoster::setNames(std::string_view setId) const {
    for (const auto* list : {&storage_->all, &storage_->retired})
        for (const RideVehicle& v : *list)
            if (v.set == setId && v.setNames)
                return &*v.setNames;
    return nullptr;
}

// Keeps the lines whose light and view fit the moment and draws one of them by seed. Gives null
// for an unknown vehicle and when the draw has nothing to pick from.
const Texts* VehicleRoster::crewLine(std::string_view vehicleId, std::uint32_t seed,
                                     const std::optional<SkyPlace>& sky,
                                     const std::optional<LandModel::Below>& below) const {
    const RideVehicle* v = vehicle(vehicleId);
    if (v == nullptr)
        return nullptr;
    std::vector<const Texts*> fitting;
    for (std::size_t at = 0; at < v->crewLines.size(); ++at) {
        // A line with no entry in the light list, or with an absent one, fits any sky. When the
        // sky is unknown, a line that needs a certain light is left out rather than risked.
        const bool underItsSky = at >= v->crewLineLight.size() || !v->crewLineLight[at] ||
                                 (sky && sky->gives(*v->crewLineLight[at]));
        const bool overItsView = at >= v->crewLineBelow.size() || !v->crewLineBelow[at] ||
                                 RouteBelow::gives(*v->crewLineBelow[at], below);
        if (underItsSky && overItsView)
            fitting.push_back(&v->crewLines[at]);
    }
    // With every line fitting, the draw is the one the lines always had.
    const std::uint64_t start = (static_cast<std::uint64_t>(seed) << 32) ^ SplitMix64::value(crewLineSalt);
    // The seed fills the upper 32 bits before the salt is mixed in; it is widened first because
    // shifting a 32-bit value by 32 is undefined. The vehicle's id plays no part, so two vehicles
    // with equally many fitting lines get the same position from one seed.
    const auto index = guardedPick(SplitMix64::firstOutput(start), fitting.size());
    return index ? fitting[*index] : nullptr;
}

// Considers active vehicles alone, so a disabled one stops being drawn while lookups by id still
// find it.
const RideVehicle* VehicleRoster::scheduledVehicle(Mode mode, const std::optional<std::string>& continent,
                                                   const RouteCountries& countries, std::uint32_t seed,
                                                   std::int64_t tripNumber,
                                                   const std::optional<SkyPlace>& departure) const {
    std::vector<const RideVehicle*> candidates;
    for (const RideVehicle& v : storage_->all) {
        if (v.tier != Tier::scheduled || v.mode != mode)
            continue;
        // A vehicle without continents runs on all of them. One that lists some is left out when
        // the route's continent is unknown, and the country rule must hold in either case.
        const bool runsHere =
            (v.continents.empty() || (continent && std::find(v.continents.begin(), v.continents.end(),
                                                             *continent) != v.continents.end())) &&
            RideRules::runsIn(v, countries);
        // An unknown departure lets vehicles bound to certain hours through, the reverse of the
        // crew lines, where an unknown sky rules out a line that needs light.
        const bool runsNow =
            !departure || !v.departureLight ||
            Sky::gives(*v.departureLight, departure->place.lat, departure->place.lon, departure->at);
        if (runsHere && runsNow)
            candidates.push_back(&v);
    }
    const std::uint64_t start =
        seedKey(seed, static_cast<std::uint64_t>(tripNumber)) ^ SplitMix64::value(scheduledVehicleSalt);
    // The pick is an index into the candidates, so the result rests on their number and order as
    // well as on the seed and the trip. Adding or disabling a fitting vehicle can change which one
    // an existing trip number draws.
    const auto index = guardedPick(SplitMix64::firstOutput(start), candidates.size());
    return index ? candidates[*index] : nullptr;
}

// No vehicles file gives the empty roster and not an error. The content rules are not run here, so
// use validate or issues to learn whether the content is sound.
VehicleRoster VehicleRoster::read(const std::filesystem::path& directory) {
    std::optional<VehicleFile> file = TransitMailContent::read<VehicleFile>(vehiclesFile, directory);
    if (!file)
        return empty();
    if (file->version != 1)
        throw ContentValidationError(std::string(vehiclesFile), "vehicleVersion",
                                     "Unsupported vehicle roster version");
    auto sprites = TransitMailContent::read<std::map<std::string, PixelSprite>>(spritesFile, directory);
    // Missing sprites become an empty map, so the roster still loads and the rules then report
    // each vehicle's sprite. Nothing is disabled, so a roster read from files has no retired
    // vehicles.
    return VehicleRoster(std::move(file->vehicles),
                         sprites ? std::move(*sprites) : std::map<std::string, PixelSprite>{}, {});
}

// One rules object walks both lists, so an id or a set name is compared across active and retired
// vehicles. Disabling a vehicle does not exempt it from the rules.
std::vector<ContentIssue> VehicleRoster::issues(const std::optional<std::set<std::string>>& activeCities,
                                                const std::set<std::string>& symbols,
                                                const std::optional<std::set<std::string>>& countries) const {
    RosterRules rules(*this, activeCities, symbols, countries);
    for (const auto* list : {&storage_->all, &storage_->retired})
        for (const RideVehicle& v : *list)
            rules.check(v);
    return rules.take();
}

std::vector<ContentIssue> VehicleRoster::validate(const std::filesystem::path& directory,
                                                  const std::set<std::string>& activeCities,
                                                  const std::set<std::string>& symbols,
                                                  const std::optional<std::set<std::string>>& countries) {
    VehicleRoster roster;
    // Failures to read become issues too: a validation error passes on the issues it already
    // holds, and another standard exception is wrapped as a single one. The rules run only after a
    // successful read.
    try {
        roster = read(directory);
    } catch (const ContentValidationError& error) {
        return error.issues;
    } catch (const std::exception& error) {
        return {ContentIssue{std::string(vehiclesFile), "vehicleRoster",
                             std::string("Cannot decode vehicle roster or sprites: ") + error.what()}};
    }
    return roster.issues(activeCities, symbols, countries);
}

// Builds a new roster and leaves the content untouched, so a caller that catches an error still
// has the roster it had. For content a, b, an update with b, c and disabled id a, the result has
// the new b and c active and a retired.
VehicleRoster VehicleRoster::updated(std::string_view body, const VehicleRoster& content,
                                     const std::set<std::string>& activeCities,
                                     const std::set<std::string>& symbols) {
    // Tested before decoding, so an oversized body is not parsed at all. A body of exactly the
    // maximum size is accepted.
    if (body.size() > maxUpdateBytes)
        throw VehicleRosterUpdateError(VehicleRosterUpdateError::Kind::fileReadTooLarge);
    RosterUpdate update = decodeJsonText<RosterUpdate>(body);
    if (!passesUpdateChecks(update, content))
        throw VehicleRosterUpdateError(VehicleRosterUpdateError::Kind::fileReadCorruptFile);

    // The ids are collected first because the vehicles are moved out of the update further down.
    std::set<std::string> updateIds;
    for (const RideVehicle& v : update.vehicles)
        updateIds.insert(v.id);
    std::vector<RideVehicle> vehicles;
    vehicles.reserve(content.all().size() + update.vehicles.size());
    // Content vehicles that the update replaces are skipped here, which keeps the ids unique in
    // the merged list.
    for (const RideVehicle& v : content.all())
        if (!updateIds.contains(v.id))
            vehicles.push_back(v);
    for (RideVehicle& v : update.vehicles)
        vehicles.push_back(std::move(v));
    // Starts from the content's sprites, so vehicles that the update does not mention keep theirs.
    std::map<std::string, PixelSprite> sprites = content.sprites();
    for (auto& [id, sprite] : update.sprites)
        sprites.insert_or_assign(id, std::move(sprite));

    // Applies to the merged list, so an update can retire a content vehicle without sending it
    // again, and even one that it brings itself.
    const std::set<std::string> disabled(update.disabledIds.begin(), update.disabledIds.end());
    VehicleRoster merged(std::move(vehicles), std::move(sprites), disabled);
    // The rules see the merged whole, which catches clashes that neither part shows alone, such as
    // a set named differently by a new vehicle and an old one. A single issue refuses the entire
    // update.
    std::vector<ContentIssue> found = merged.issues(activeCities, symbols);
    if (!found.empty())
        throw ContentValidationError(std::move(found));
    return merged;
}

// Rosters that share storage are equal without a look at their contents. Otherwise vehicles and
// sprites are compared by value; the index is left out because it follows from the two lists.
bool VehicleRoster::operator==(const VehicleRoster& other) const {
    return storage_ == other.storage_ ||
           (all() == other.all() && retired() == other.retired() && sprites() == other.sprites());
}

}  // namespace roam
