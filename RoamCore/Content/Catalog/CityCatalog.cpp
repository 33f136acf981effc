#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include "RoamCore/Records/World/WorldMapData.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <vector>

#include "RoamCore/Records/Care/BoxContents.hpp"
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Packs/ContentPackManifest.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Spread.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

// What the modules of one load hand to each other and to the storage.
struct CatalogDraft {
    std::filesystem::path directory;
    std::optional<std::filesystem::path> bundledMemoryDirectory;
    CityContent cities;
    CityCatalog::Modules modules;
    std::vector<Item> items;  // every item file joined in file-name order, until the boxes arrive
    ItemLibrary itemLibrary;
    StoryLibrary stories;
};

enum class Need { required, optional };

struct CatalogModule {
    // The file (or folder) that stands for the module. An optional module whose file is missing is
    // not read at all: its field keeps its empty value and the feature it serves stays off. A
    // required module is always read, so its missing file fails the load with the file error.
    std::string_view file;
    Need need;
    void (*load)(CatalogDraft&);
    // Modules of one round read only files and the results of earlier rounds, and each writes its
    // own part of the draft, so the modules of a round are read side by side.
    int round = 0;
};

// The content directory is read in one fixed order, and the first module that fails ends the load.
// A module reads only what modules above it produced (the city list feeds the wish check, the pet
// palette the vehicle check, the item kinds the travel writing, the continents and icons the
// regular stamps), so a new row goes at its module's place in the complete reading order below,
// never above a row whose result it reads, and with a round above that of every module it reads.
// Modules marked "-" are not part of this program yet;
// until their rows exist the catalog has none of their content.
//
//   manifest.json · cities (world/cities.tsv, world/city-tags.tsv, cities/*.json, world/city-elevations.tsv
//     (optional))
//   items/*.json · pets/*.json with sprites/palette.json, eggs.json, icons.json and wardrobe.json (optional)
//   tags.json, wish.json (narrow wish cities checked against every city id) · world/city-zones.tsv,
//   world/hubs.json, world/land.json (each optional)
//   world/vehicles.json, sprites/vehicles.json (optional; roster checked with the palette symbols)
//   countries.json · stories/*.json · boxes.json (builds the item library)
//   - weekly-mail.json · road-clues.json · road-snacks.json, short-note-lines.json (each optional)
//   travel-writing.json (optional; takes the ids of the bag items)
//   usage-events.json · pet-moments.json · encounter-postcards.json · identities.json
//   personality-lines.json, mishaps.json, reply-arcs.json · stray-letters.json, stray-travelers.json ·
//     pen-pals.json, transit-encounters.json (each optional)
//   friends.json · mail-routes.json with mail-route-scenes/ (scenes checked with the palette symbols)
//   festivals.json (festival check) · memory-letters.json (falls back to the bundled directory)
//   regular-stamps.json (takes the continents and the icon names)
//   bag-chemistry.json, letter-interactions.json, route-stamps.json, transit-companions.json (each
//     optional)
//
// The folder "themes" is not a catalog module: the theme catalog reads it on its own, and a broken
// theme must not take the world down with it.
constexpr std::array catalogModules{
    CatalogModule{"manifest.json", Need::required,
                  [](CatalogDraft& draft) {
                      // Only a complete manifest marks a content directory; its values are not kept.
                      ContentPackManifest::read(draft.directory);
                  }},
    CatalogModule{"cities", Need::required,
                  [](CatalogDraft& draft) { draft.cities = CityContent::load(draft.directory); }},
    // The folder must exist; each of its JSON files is an array of items.
    CatalogModule{"items", Need::required,
                  [](CatalogDraft& draft) {
                      for (const std::filesystem::path& file : contentJsonFiles(draft.directory / "items")) {
                          std::vector<Item> items = readContentJson<std::vector<Item>>(file);
                          draft.items.insert(draft.items.end(), std::make_move_iterator(items.begin()),
                                             std::make_move_iterator(items.end()));
                      }
                  }},
    // Validated as a whole: a broken species, sprite or piece of clothing fails the load with every
    // finding of the pet asset check, never with a catalog that draws half a pet.
    CatalogModule{"pets", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.pets = PetCatalog::load(draft.directory); }},
    CatalogModule{"tags.json", Need::required,
                  [](CatalogDraft& draft) {
                      WishContent wishes = WishContent::load(draft.directory);
                      wishes.validateNarrowCities(draft.cities.canonicalIDs());
                      draft.modules.wishes = std::move(wishes);
                  },
                  1},
    CatalogModule{"world/city-zones.tsv", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.zones = CityZones::read(draft.directory); }},
    CatalogModule{"world/hubs.json", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.hubs = JourneyHub::read(draft.directory); }},
    CatalogModule{"world/land.json", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.land = LandModel::read(draft.directory); }},
    CatalogModule{"world/vehicles.json", Need::optional,
                  [](CatalogDraft& draft) {
                      // Sprites may use "." and the pet palette's characters. Until the pets module
                      // hands its palette over, the palette file is read here; it is required either way.
                      const std::set<std::string> symbols = PetPalette::read(draft.directory).spriteSymbols();
                      VehicleRoster roster = VehicleRoster::read(draft.directory);
                      std::vector<ContentIssue> issues = roster.issues(std::nullopt, symbols);
                      if (!issues.empty())
                          throw ContentValidationError(std::move(issues));
                      draft.modules.vehicles = std::move(roster);
                  }},
    CatalogModule{"countries.json", Need::required,
                  [](CatalogDraft& draft) {
                      draft.modules.countries =
                          readContentJson<CountryNames>(draft.directory / "countries.json");
                  }},
    // The folder must exist; each of its JSON files is an array of stories.
    CatalogModule{"stories", Need::required,
                  [](CatalogDraft& draft) {
                      // The largest module by far: its files are read side by side, and the first
                      // file in order that fails still fails the load.
                      const std::vector<std::filesystem::path> files =
                          contentJsonFiles(draft.directory / "stories");
                      std::vector<std::vector<Story>> read(files.size());
                      spreadInOrder(files.size(), [&](std::size_t index) {
                          read[index] = readContentJson<std::vector<Story>>(files[index]);
                      });
                      std::size_t count = 0;
                      for (const std::vector<Story>& file : read)
                          count += file.size();
                      std::vector<Story> stories;
                      stories.reserve(count);
                      for (std::vector<Story>& file : read)
                          stories.insert(stories.end(), std::make_move_iterator(file.begin()),
                                         std::make_move_iterator(file.end()));
                      draft.stories = StoryLibrary(std::move(stories), {});
                  }},
    CatalogModule{"boxes.json", Need::required,
                  [](CatalogDraft& draft) {
                      BoxContents boxes = readContentJson<BoxContents>(draft.directory / "boxes.json");
                      draft.itemLibrary = ItemLibrary::build(std::move(draft.items), std::move(boxes), {});
                  },
                  1},
    CatalogModule{
        "weekly-mail.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.weeklyMail = WeeklyMailContent::load(draft.directory); }},
    CatalogModule{
        "road-clues.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.roadClues = RoadClueContent::load(draft.directory); }},
    CatalogModule{
        "road-snacks.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.roadSnacks = RoadSnackContent::load(draft.directory); }},
    CatalogModule{"short-note-lines.json", Need::optional,
                  [](CatalogDraft& draft) {
                      draft.modules.shortNoteLines = ShortNoteLineContent::load(draft.directory);
                  }},
    CatalogModule{"travel-writing.json", Need::optional,
                  [](CatalogDraft& draft) {
                      std::set<std::string> bagIDs;
                      for (const Item& item : draft.itemLibrary.all())
                          if (item.kind == "bag")
                              bagIDs.insert(item.id);
                      draft.modules.travelWriting = TravelWritingContent::load(draft.directory, bagIDs);
                  },
                  2},
    CatalogModule{
        "usage-events.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.usageEvents = UsageEventContent::load(draft.directory); }},
    CatalogModule{
        "pet-moments.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.petMoments = PetMomentContent::load(draft.directory); }},
    CatalogModule{"encounter-postcards.json", Need::required,
                  [](CatalogDraft& draft) {
                      draft.modules.encounterPostcards = EncounterPostcardContent::load(draft.directory);
                  }},
    CatalogModule{
        "identities.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.identities = IdentityContent::load(draft.directory); }},
    CatalogModule{
        "personality-lines.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.personality = PersonalityContent::load(draft.directory); }},
    CatalogModule{"mishaps.json", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.mishaps = MishapContent::load(draft.directory); }},
    CatalogModule{
        "reply-arcs.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.replyArcs = ReplyArcContent::load(draft.directory); }},
    CatalogModule{
        "stray-letters.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.strayLetters = StrayLetterContent::load(draft.directory); }},
    CatalogModule{"stray-travelers.json", Need::optional,
                  [](CatalogDraft& draft) {
                      draft.modules.strayTravelers = StrayTravelerContent::load(draft.directory);
                  }},
    CatalogModule{"pen-pals.json", Need::optional,
                  [](CatalogDraft& draft) { draft.modules.penPals = PenPalContent::load(draft.directory); }},
    CatalogModule{"transit-encounters.json", Need::optional,
                  [](CatalogDraft& draft) {
                      draft.modules.transitEncounters = TransitEncounterContent::load(draft.directory);
                  }},
    CatalogModule{"friends.json", Need::required,
                  [](CatalogDraft& draft) { draft.modules.friends = FriendContent::load(draft.directory); }},
    CatalogModule{
        "mail-routes.json", Need::required,
        [](CatalogDraft& draft) { draft.modules.mailRoutes = MailRouteContent::load(draft.directory); }},
    // The festival check runs without the items and cities here; the content validator runs it with both.
    CatalogModule{"festivals.json", Need::required,
                  [](CatalogDraft& draft) {
                      FestivalContent festivals =
                          readContentJson<FestivalContent>(draft.directory / "festivals.json");
                      std::vector<ContentIssue> issues = festivals.issues(std::nullopt, std::nullopt);
                      if (!issues.empty())
                          throw ContentValidationError(std::move(issues));
                      draft.modules.festivals = std::move(festivals);
                  }},
    // A content pack may leave the memory letters out; the application's own copy stands in.
    CatalogModule{"memory-letters.json", Need::required,
                  [](CatalogDraft& draft) {
                      draft.modules.memoryLetters =
                          MemoryLetterContent::load(draft.directory, draft.bundledMemoryDirectory);
                  }},
    // Until the pet catalog is read, the loader takes the icon names from "sprites/icons.json" itself.
    CatalogModule{"regular-stamps.json", Need::required,
                  [](CatalogDraft& draft) {
                      draft.modules.regularStamps =
                          RegularStampContent::load(draft.directory, draft.cities.continents());
                  },
                  1},
    // Its rules need the items, friends and tags together; the content validator runs them.
    CatalogModule{
        "bag-chemistry.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.bagChemistry = BagChemistryContent::load(draft.directory); }},
    CatalogModule{"letter-interactions.json", Need::optional,
                  [](CatalogDraft& draft) {
                      draft.modules.letterInteractions = LetterInteractionContent::load(draft.directory);
                  }},
    CatalogModule{
        "route-stamps.json", Need::optional,
        [](CatalogDraft& draft) { draft.modules.routeStamps = RouteStampContent::load(draft.directory); }},
    CatalogModule{"transit-companions.json", Need::optional,
                  [](CatalogDraft& draft) {
                      draft.modules.transitCompanions = TransitCompanionContent::load(draft.directory);
                  }},
};

std::optional<std::filesystem::path> standardized(const std::optional<std::filesystem::path>& directory) {
    if (!directory)
        return std::nullopt;
    std::filesystem::path normal = directory->lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path())
        normal = normal.parent_path();
    return normal;
}

constexpr int lastRound = 2;

std::uint64_t nextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

CityCatalog CityCatalog::load(const std::filesystem::path& directory,
                              const std::optional<std::filesystem::path>& bundledMemoryDirectory) {
    CatalogDraft draft;
    draft.directory = directory;
    draft.bundledMemoryDirectory = bundledMemoryDirectory;
    // Read one after another, the first module that fails ends the load. Read side by side, every
    // module of a round runs, and the failure reported is the one of the module earliest in the
    // reading order: a later module's failure only counts where no earlier module failed. A module
    // of a later round is skipped once a module above it has failed, as it would never have run.
    std::array<std::exception_ptr, catalogModules.size()> failures;
    const auto failedAbove = [&failures](std::size_t index) {
        return std::any_of(failures.begin(), failures.begin() + static_cast<std::ptrdiff_t>(index),
                           [](const std::exception_ptr& failure) { return failure != nullptr; });
    };
    for (int round = 0; round <= lastRound; ++round) {
        std::vector<std::size_t> due;
        for (std::size_t index = 0; index < catalogModules.size(); ++index)
            if (catalogModules[index].round == round && !failedAbove(index))
                due.push_back(index);
        spread(due.size(), [&](std::size_t at) {
            const std::size_t index = due[at];
            const CatalogModule& module = catalogModules[index];
            try {
                if (module.need == Need::optional && !std::filesystem::exists(directory / module.file))
                    return;
                module.load(draft);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        });
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    CityCatalog catalog = build(std::move(draft.cities), std::move(draft.modules), directory);
    catalog.items_ = std::move(draft.itemLibrary);
    catalog.stories_ = std::move(draft.stories);
    return catalog;
}

CityCatalog CityCatalog::build(CityContent cities, Modules modules,
                               std::optional<std::filesystem::path> sourceDirectory) {
    auto storage = std::make_shared<Storage>();
    storage->all = std::move(cities.cities);
    std::stable_sort(storage->all.begin(), storage->all.end(),
                     [](const City& a, const City& b) { return a.id < b.id; });
    storage->modules = std::move(modules);
    for (const City& city : storage->all)
        if (city.status == "active")
            storage->active.push_back(city);

    storage->canonicalById.reserve(storage->all.size());
    for (const City& city : storage->all)
        storage->canonicalById.emplace(city.id, &city);
    storage->byId = storage->canonicalById;
    for (const auto& [alias, target] : cities.aliases) {
        const auto found = storage->byId.find(target);
        if (found != storage->byId.end())
            storage->byId.insert_or_assign(alias, found->second);
        else
            storage->byId.erase(alias);
    }

    storage->sourceDirectory = standardized(sourceDirectory);
    storage->generation = nextGeneration();
    return CityCatalog(std::move(storage));
}

std::vector<CityCatalog::ModuleStep> CityCatalog::loadOrder() {
    std::vector<ModuleStep> steps;
    for (const CatalogModule& module : catalogModules)
        steps.push_back(ModuleStep{module.file, module.need == Need::required});
    return steps;
}

std::optional<StrayTravelerContent::Letter> CityCatalog::strayTravelerLetter(
    const Uuid& id, const LocalizedText& city, const LocalizedText& traveler) const {
    const auto& content = storage_->modules.strayTravelers;
    return content ? content->letter(id, city, traveler) : std::nullopt;
}

std::optional<LocalizedText> CityCatalog::penPalText(const Uuid& cardId, PenPalCategory category,
                                                     const LocalizedText& city,
                                                     const LocalizedText& traveler) const {
    const auto& content = storage_->modules.penPals;
    return content ? content->text(cardId, category, city, traveler) : std::nullopt;
}

std::optional<LocalizedText> CityCatalog::strayTravelerReceipt(const Uuid& id, const LocalizedText& city,
                                                               const LocalizedText& traveler) const {
    const auto& content = storage_->modules.strayTravelers;
    return content ? content->receipt(id, city, traveler) : std::nullopt;
}

CityCatalog CityCatalog::addingRemoteContent(const std::vector<Story>& stories,
                                             const std::vector<Item>& items) const {
    std::vector<Item> all = items_.all();
    std::set<std::string> remote = items_.remoteIDs();
    for (const Item& item : items) {
        if (items_.find(item.id) != nullptr)
            continue;
        all.push_back(item);
        remote.insert(item.id);
    }
    CityCatalog copy = *this;
    copy.items_ = ItemLibrary::build(std::move(all), items_.boxes(), std::move(remote));
    copy.stories_ = stories_.addingRemote(stories);
    return copy;
}

std::vector<StrayLetter> CityCatalog::straySamples(const std::string& foundDate) const {
    std::vector<StrayLetter> samples;
    if (!storage_->modules.strayLetters)
        return samples;
    for (const StrayLetterContent::Entry& entry : storage_->modules.strayLetters->letters) {
        StrayLetter letter;
        letter.id = entry.id;
        letter.foundDate = foundDate;
        letter.sender = entry.sender;
        letter.addressee = entry.addressee;
        letter.envelope = entry.envelope;
        letter.reply = entry.reply;
        samples.push_back(std::move(letter));
    }
    return samples;
}

std::vector<LetterMishap> CityCatalog::mishapSamples() const {
    std::vector<LetterMishap> samples;
    if (storage_->modules.mishaps)
        for (const MishapContent::Entry& entry : storage_->modules.mishaps->mishaps)
            samples.push_back(LetterMishap{entry.id, entry.texts});
    return samples;
}

std::optional<LocalizedText> CityCatalog::tornMapNoteSample(std::string_view cityId) const {
    const auto& content = storage_->modules.letterInteractions;
    if (!content || content->notes.empty())
        return std::nullopt;
    return LetterInteractionContent::render(content->notes.front().texts, city(cityId));
}

std::optional<LetterRouteStamp> CityCatalog::routeStampSample(LetterRouteStamp::Kind kind,
                                                              std::string_view cityId) const {
    const auto& content = storage_->modules.routeStamps;
    if (!content)
        return std::nullopt;
    const auto entry =
        std::find_if(content->stamps.begin(), content->stamps.end(),
                     [kind](const RouteStampContent::Entry& stamp) { return stamp.kind == kind; });
    if (entry == content->stamps.end())
        return std::nullopt;
    return LetterRouteStamp{kind, TransitMailContent::render(entry->texts, city(cityId), "target", "")};
}

std::optional<LocalizedText> CityCatalog::personalityTexts(const CareHabits& habits, std::uint32_t seed,
                                                           Instant now, const Calendar& calendar) const {
    if (!storage_->modules.personality)
        return std::nullopt;
    return storage_->modules.personality->texts(habits, seed, now, calendar);
}

std::optional<City> CityCatalog::find(std::string_view id) const {
    const auto found = storage_->byId.find(text::lowercased(id));
    if (found == storage_->byId.end())
        return std::nullopt;
    return *found->second;
}

const City* CityCatalog::findCity(std::string_view id) const {
    const auto found = storage_->byId.find(text::lowercased(id));
    return found == storage_->byId.end() ? nullptr : &*found->second;
}

City CityCatalog::city(std::string_view id) const {
    if (std::optional<City> found = find(id))
        return std::move(*found);
    return City::placeholder(std::string(id));
}

bool CityCatalog::joinedByLand(std::string_view fromCityId, std::string_view toCityId) const {
    const City* from = findCity(fromCityId);
    const City* to = findCity(toCityId);
    return !from || !to || storage_->modules.land.joinedByLand(from->id, to->id);
}

TransitTerrain CityCatalog::legTerrain(const Coordinate& from, const Coordinate& to,
                                       std::string_view fromCityId, std::string_view toCityId) const {
    if (!joinedByLand(fromCityId, toCityId))
        return TransitTerrain::sea;
    return WorldMapData::terrain(from, to);
}

std::optional<std::string> CityCatalog::continent(const Coordinate& near,
                                                  const std::optional<std::string>& cityId) const {
    if (cityId) {
        const auto found = storage_->byId.find(text::lowercased(*cityId));
        if (found != storage_->byId.end())
            return found->second->continent;
    }
    // `active` is in id order, so keeping the first of equal distances keeps the smaller id.
    const City* nearest = nullptr;
    double nearestKm = 0;
    for (const City& city : storage_->active) {
        const double km = near.distanceKm(city.coordinate());
        if (nearest == nullptr || km < nearestKm) {
            nearest = &city;
            nearestKm = km;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    return nearest->continent;
}

std::optional<LocalizedText> CityCatalog::countryNames(std::string_view countryCode) const {
    const CountryNames& countries = storage_->modules.countries;
    const auto found = countries.find(std::string(countryCode));
    if (found == countries.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> CityCatalog::activeCountryCodes(
    Language language, const std::function<std::string(const std::string&)>& name) const {
    return storage_->lists.countryCodes(storage_->active, language, name);
}

std::vector<City> CityCatalog::cities(std::string_view matching, Language language,
                                      const std::optional<std::string>& countryCode) const {
    return storage_->lists.cities(storage_->active, matching, language, countryCode);
}

std::map<std::string, std::vector<City>> CityCatalog::citiesByCountry(Language language) const {
    return storage_->lists.citiesByCountry(storage_->active, language);
}

CityCatalog::Modules::Modules() = default;
CityCatalog::Modules::Modules(const CityCatalog::Modules&) = default;
CityCatalog::Modules::Modules(CityCatalog::Modules&&) noexcept = default;
CityCatalog::Modules& CityCatalog::Modules::operator=(const CityCatalog::Modules&) = default;
CityCatalog::Modules& CityCatalog::Modules::operator=(CityCatalog::Modules&&) noexcept = default;
CityCatalog::Modules::~Modules() = default;

}  // namespace roam
