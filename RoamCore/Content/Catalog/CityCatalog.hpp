#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Care/IdentityContent.hpp"
#include "RoamCore/Records/Correspondence/PenPalContent.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterContent.hpp"
#include "RoamCore/Records/Correspondence/StrayTravelerContent.hpp"
#include "RoamCore/Records/Correspondence/WishContent.hpp"
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"
#include "RoamCore/Records/Letters/LetterMishap.hpp"
#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MishapContent.hpp"
#include "RoamCore/Records/Letters/RegularStampContent.hpp"
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"
#include "RoamCore/Records/Letters/RouteStampContent.hpp"
#include "RoamCore/Records/Letters/ShortNoteLineContent.hpp"
#include "RoamCore/Records/Letters/TransitCompanionContent.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Records/Memory/MemoryLetterContent.hpp"
#include "RoamCore/Records/Pets/PersonalityContent.hpp"
#include "RoamCore/Records/Pets/PetMomentContent.hpp"
#include "RoamCore/Records/Pets/WeeklyMailContent.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/Road/RoadClueContent.hpp"
#include "RoamCore/Records/Road/RoadSnackContent.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Records/Usage/UsageEventContent.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Records/World/CityListCache.hpp"
#include "RoamCore/Records/World/CityZones.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Records/World/LandModel.hpp"
#include "RoamCore/Support/Language.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// Country code -> language code -> name, as "countries.json" holds it.
using CountryNames = std::map<std::string, LocalizedText>;

// The loaded world of one content directory. Copies share one immutable storage, so passing a
// catalog by value costs a pointer copy; the only mutable part is the city list cache, which
// locks itself.
class CityCatalog {
  public:
    // Everything the content files hold besides the city list; one field per content module.
    struct Modules {
        // "pets/" with the sprites and "wardrobe.json"; no species when the folder is absent.
        PetCatalog pets;
        WishContent wishes;             // "tags.json", "wish.json"
        std::vector<JourneyHub> hubs;   // "world/hubs.json"; empty when the file is absent
        CityZones zones;                // "world/city-zones.tsv"; empty when the file is absent
        LandModel land;                 // "world/land.json"; knows nothing when the file is absent
        VehicleRoster vehicles;         // "world/vehicles.json", "sprites/vehicles.json"; empty when absent
        CountryNames countries;         // "countries.json"
        WeeklyMailContent weeklyMail;   // "weekly-mail.json"
        UsageEventContent usageEvents;  // "usage-events.json"
        PetMomentContent petMoments;    // "pet-moments.json"
        EncounterPostcardContent encounterPostcards;               // "encounter-postcards.json"
        IdentityContent identities;                                // "identities.json"
        std::optional<PersonalityContent> personality;             // "personality-lines.json"
        RegularStampContent regularStamps;                         // "regular-stamps.json"
        std::optional<RouteStampContent> routeStamps;              // "route-stamps.json"
        std::optional<TransitCompanionContent> transitCompanions;  // "transit-companions.json"
        RoadSnackContent roadSnacks;                               // "road-snacks.json"; empty when absent
        std::optional<ShortNoteLineContent> shortNoteLines;        // "short-note-lines.json"
        std::optional<StrayLetterContent> strayLetters;            // "stray-letters.json"
        std::optional<StrayTravelerContent> strayTravelers;        // "stray-travelers.json"
        std::optional<PenPalContent> penPals;                      // "pen-pals.json"
        std::optional<TransitEncounterContent> transitEncounters;  // "transit-encounters.json"
        FriendContent friends;                                     // "friends.json"
        FestivalContent festivals;                                 // "festivals.json"
        MemoryLetterContent memoryLetters;  // "memory-letters.json", else the bundled directory's
        std::optional<BagChemistryContent> bagChemistry;  // "bag-chemistry.json"
        RoadClueContent roadClues;                        // "road-clues.json"
        std::optional<MishapContent> mishaps;             // "mishaps.json"
        std::optional<ReplyArcContent> replyArcs;         // "reply-arcs.json"
        MailRouteContent mailRoutes;                      // "mail-routes.json", "mail-route-scenes/"
        std::optional<LetterInteractionContent> letterInteractions;  // "letter-interactions.json"
        std::optional<TravelWritingContent> travelWriting;           // "travel-writing.json"

        // Built once, in the source file: every file that copies one would otherwise build its own.
        Modules();
        Modules(const Modules&);
        Modules(Modules&&) noexcept;
        Modules& operator=(const Modules&);
        Modules& operator=(Modules&&) noexcept;
        ~Modules();
    };

    struct Storage {
        std::vector<City> all;  // active and retired, ascending by id
        Modules modules;
        std::vector<City> active;  // the cities of `all` whose status is "active", in `all` order
        // Every id and every alias of the city tables -> the city (pointing into `all`).
        std::unordered_map<std::string, const City*> byId;
        std::unordered_map<std::string, const City*> canonicalById;  // own ids only
        mutable CityListCache lists;
        std::optional<std::filesystem::path> sourceDirectory;  // lexically normal, no trailing slash
        std::uint64_t generation = 0;  // unique per built storage, for cache identity checks

        Storage() = default;
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;
    };

    // Reads the whole directory in its fixed module order; the first module that fails ends the
    // load with its error (file-system, decoding or ContentValidationError) and nothing is kept.
    // `bundledMemoryDirectory` is the application's own content folder, the fallback for content a
    // pack may leave out. Reads files only.
    static CityCatalog load(
        const std::filesystem::path& directory,
        const std::optional<std::filesystem::path>& bundledMemoryDirectory = std::nullopt);

    // A catalog over content already in memory: sorts the cities, derives the active list and the
    // id maps (an alias whose target is unknown is dropped).
    static CityCatalog build(CityContent cities, Modules modules,
                             std::optional<std::filesystem::path> sourceDirectory = std::nullopt);

    struct ModuleStep {
        std::string_view name;  // the files the module reads
        bool required;          // false: a missing file switches the module off
    };
    // The modules in the order load reads them.
    static std::vector<ModuleStep> loadOrder();

    // ---- the storage (references live as long as any copy of this catalog)
    const std::vector<City>& all() const { return storage_->all; }
    const std::vector<City>& active() const { return storage_->active; }
    const PetCatalog& pets() const { return storage_->modules.pets; }
    // The wish vocabulary: tags, keywords, letter lines and narrowing rules.
    const WishContent& wishes() const { return storage_->modules.wishes; }
    const std::vector<JourneyHub>& hubs() const { return storage_->modules.hubs; }
    const LandModel& land() const { return storage_->modules.land; }
    // Whether the two cities (by any id the catalog knows them by) are joined by land: one land
    // mass, or land masses joined by bridges and tunnels; true where the land model does not know.
    bool joinedByLand(std::string_view fromCityId, std::string_view toCityId) const;
    // Land or sea for a leg between two cities: sea where no land joins them, else the land mask's
    // verdict on the leg.
    TransitTerrain legTerrain(const Coordinate& from, const Coordinate& to, std::string_view fromCityId,
                              std::string_view toCityId) const;
    // The content's vehicles, or the roster a copy took in their place.
    const VehicleRoster& vehicles() const { return vehicles_ ? *vehicles_ : storage_->modules.vehicles; }
    const std::optional<RouteStampContent>& routeStamps() const { return storage_->modules.routeStamps; }
    const std::optional<TransitCompanionContent>& transitCompanions() const {
        return storage_->modules.transitCompanions;
    }
    const std::optional<TravelWritingContent>& travelWriting() const {
        return storage_->modules.travelWriting;
    }
    const CountryNames& countries() const { return storage_->modules.countries; }
    const WeeklyMailContent& weeklyMail() const { return storage_->modules.weeklyMail; }
    const std::optional<StrayLetterContent>& strayLetters() const { return storage_->modules.strayLetters; }
    bool hasStrayTravelerContent() const { return storage_->modules.strayTravelers.has_value(); }
    // The stray-traveller letter and receipt texts for a hub letter; nothing without the file.
    std::optional<StrayTravelerContent::Letter> strayTravelerLetter(const Uuid& id, const LocalizedText& city,
                                                                    const LocalizedText& traveler) const;
    std::optional<LocalizedText> strayTravelerReceipt(const Uuid& id, const LocalizedText& city,
                                                      const LocalizedText& traveler) const;
    const std::optional<PenPalContent>& penPals() const { return storage_->modules.penPals; }
    bool hasPenPalContent() const { return storage_->modules.penPals.has_value(); }
    // A pen-pal card's text in both languages; nothing without the file or when a name lacks a
    // language, and then no card can be made on this device.
    std::optional<LocalizedText> penPalText(const Uuid& cardId, PenPalCategory category,
                                            const LocalizedText& city, const LocalizedText& traveler) const;
    // The lines of ordinary meetings on the road; transit passages are prepared only when it exists.
    const std::optional<TransitEncounterContent>& transitEncounters() const {
        return storage_->modules.transitEncounters;
    }
    bool hasTransitEncounterContent() const { return storage_->modules.transitEncounters.has_value(); }
    const FriendContent& friends() const { return storage_->modules.friends; }
    const RoadSnackContent& roadSnacks() const { return storage_->modules.roadSnacks; }
    const std::optional<ShortNoteLineContent>& shortNoteLines() const {
        return storage_->modules.shortNoteLines;
    }
    const FestivalContent& festivals() const { return storage_->modules.festivals; }
    const MemoryLetterContent& memoryLetters() const { return storage_->modules.memoryLetters; }
    const std::optional<BagChemistryContent>& bagChemistry() const { return storage_->modules.bagChemistry; }
    const std::optional<MishapContent>& mishaps() const { return storage_->modules.mishaps; }
    const std::optional<ReplyArcContent>& replyArcs() const { return storage_->modules.replyArcs; }
    const MailRouteContent& mailRoutes() const { return storage_->modules.mailRoutes; }
    const std::optional<LetterInteractionContent>& letterInteractions() const {
        return storage_->modules.letterInteractions;
    }
    const PetMomentContent& petMoments() const { return storage_->modules.petMoments; }
    const EncounterPostcardContent& encounterPostcards() const {
        return storage_->modules.encounterPostcards;
    }
    const IdentityContent& identities() const { return storage_->modules.identities; }
    const std::optional<PersonalityContent>& personality() const { return storage_->modules.personality; }
    // The day's personality line for the pet's habits on this journey; none without personality
    // content or for a pet without habits.
    std::optional<LocalizedText> personalityTexts(const CareHabits& habits, std::uint32_t seed, Instant now,
                                                  const Calendar& calendar) const;
    const UsageEventContent& usageEvents() const { return storage_->modules.usageEvents; }
    const RegularStampContent& regularStamps() const { return storage_->modules.regularStamps; }
    const RoadClueContent& roadClues() const { return storage_->modules.roadClues; }
    const CityZones& zones() const { return storage_->modules.zones; }
    const std::optional<std::filesystem::path>& sourceDirectory() const { return storage_->sourceDirectory; }
    std::uint64_t generation() const { return storage_->generation; }
    const Storage& storage() const { return *storage_; }
    // The items of the folder "items" with the box contents; a copy of the catalog may replace it.
    const ItemLibrary& items() const { return items_; }
    // The stories of the folder "stories"; remote content may extend a copy's.
    const StoryLibrary& stories() const { return stories_; }
    // This catalog with another item library (the content directory's items with hub souvenirs
    // added); the storage is shared.
    CityCatalog withItems(ItemLibrary items) const {
        CityCatalog copy = *this;
        copy.items_ = std::move(items);
        return copy;
    }

    // This catalog with another vehicle roster (the hub's, as last cached) in place of its content's;
    // the stories, items and cities stay, and the storage is shared.
    CityCatalog withVehicles(VehicleRoster vehicles) const {
        CityCatalog copy = *this;
        copy.vehicles_ = std::make_shared<const VehicleRoster>(std::move(vehicles));
        return copy;
    }

    // This catalog with the hub's stories and souvenirs added behind its own, marked remote. What
    // the libraries already hold wins every id; duplicates within the lists are kept as given.
    CityCatalog addingRemoteContent(const std::vector<Story>& stories, const std::vector<Item>& items) const;

    // ---- ready-made values for the snapshot mode; empty or absent without their module
    // Every stray letter of the content, found on `foundDate` and not yet answered or sent on.
    std::vector<StrayLetter> straySamples(const std::string& foundDate) const;
    std::vector<LetterMishap> mishapSamples() const;
    // The first torn-map note, told of the city.
    std::optional<LocalizedText> tornMapNoteSample(std::string_view cityId) const;
    // The first stamp of that kind, its {target} the city.
    std::optional<LetterRouteStamp> routeStampSample(LetterRouteStamp::Kind kind,
                                                     std::string_view cityId) const;

    // ---- lookups; none fails
    // The city under the lower-cased id or alias.
    std::optional<City> find(std::string_view id) const;
    // The found city, else the placeholder city carrying `id` exactly as given.
    City city(std::string_view id) const;
    // The city `find` finds, without a copy of it: null when the catalog has none.
    const City* findCity(std::string_view id) const;
    // The continent of the city `cityId` names when known, else of the active city nearest to the
    // point (equal distances: smaller id); absent with no active city.
    std::optional<std::string> continent(const Coordinate& near,
                                         const std::optional<std::string>& cityId = std::nullopt) const;
    // Names by language code under exactly this code.
    std::optional<LocalizedText> countryNames(std::string_view countryCode) const;

    // ---- lists and search over the active cities (cached per language)
    std::vector<std::string> activeCountryCodes(
        Language language, const std::function<std::string(const std::string&)>& name) const;
    std::vector<City> cities(std::string_view matching, Language language,
                             const std::optional<std::string>& countryCode = std::nullopt) const;
    std::map<std::string, std::vector<City>> citiesByCountry(Language language) const;

  private:
    explicit CityCatalog(std::shared_ptr<const Storage> storage) : storage_(std::move(storage)) {}

    std::shared_ptr<const Storage> storage_;
    ItemLibrary items_;
    StoryLibrary stories_;
    std::shared_ptr<const VehicleRoster> vehicles_;  // none: the storage's
};

}  // namespace roam
