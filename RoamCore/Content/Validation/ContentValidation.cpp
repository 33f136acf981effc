// The whole-directory validation: the steps run in a fixed order and every finding is kept, so a
// content author sees all of them at once. Nothing escapes: a file that cannot be read is a finding.

#include <algorithm>
#include <array>

#include "RoamCore/Content/Pets/PetContentValidator.hpp"
#include "RoamCore/Records/Care/BagChemistryContent.hpp"
#include "RoamCore/Records/Care/IdentityContent.hpp"
#include "RoamCore/Records/Correspondence/PenPalContent.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterContent.hpp"
#include "RoamCore/Records/Correspondence/StrayTravelerContent.hpp"
#include "RoamCore/Records/Correspondence/WishContent.hpp"
#include "RoamCore/Records/Encounters/EncounterPostcardContent.hpp"
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "RoamCore/Records/Journey/JourneyHub.hpp"
#include "RoamCore/Records/Letters/LetterInteractionContent.hpp"
#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MishapContent.hpp"
#include "RoamCore/Records/Letters/RegularStampContent.hpp"
#include "RoamCore/Records/Letters/ReplyArcContent.hpp"
#include "RoamCore/Records/Letters/RouteStampContent.hpp"
#include "RoamCore/Records/Letters/ShortNoteLineContent.hpp"
#include "RoamCore/Records/Letters/TransitCompanionContent.hpp"
#include "RoamCore/Records/Letters/TravelWritingContent.hpp"
#include "RoamCore/Records/Memory/MemoryLetterContent.hpp"
#include "RoamCore/Records/Packs/ContentPackManifest.hpp"
#include "RoamCore/Records/Pets/PersonalityContent.hpp"
#include "RoamCore/Records/Pets/PetMomentContent.hpp"
#include "RoamCore/Records/Pets/WeeklyMailContent.hpp"
#include "RoamCore/Records/Rides/VehicleRoster.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "RoamCore/Records/Road/RoadClueContent.hpp"
#include "RoamCore/Records/Road/RoadSnackContent.hpp"
#include "RoamCore/Records/Usage/UsageEventContent.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentFile.hpp"

namespace roam::ContentValidator {

namespace {

namespace fs = std::filesystem;

using Issues = std::vector<ContentIssue>;

// Adds the findings of `more` after those already held and keeps their order. `validate` and its
// helpers share one growing list, so the order of the steps is the order in which an author reads
// the findings.
void append(Issues& issues, const Issues& more) {
    issues.insert(issues.end(), more.begin(), more.end());
}

// How a module's loader failure becomes findings: `message` always one finding carrying the error's
// description; `issues` the findings of a ContentValidationError one by one, else one finding.
enum class Handling { message, issues };

// One row of the table below. The views point at string literals, and each loader is a lambda
// without captures, which converts to a plain function pointer; that is what lets the whole table
// be `constexpr`. A loader's result is dropped, so a module counts as valid exactly when its
// loader returns without throwing.
struct ModuleRule {
    std::string_view file;
    std::string_view rule;
    std::string_view prefix;
    Handling handling;
    void (*load)(const fs::path& directory);  // throws what the module's loader throws
};

// The content modules, each checked by its own loader, in this order.
constexpr std::array moduleRules{
    ModuleRule{"encounter-postcards.json", "encounterPostcards",
               "Invalid encounter postcards: ", Handling::message,
               [](const fs::path& directory) { EncounterPostcardContent::load(directory); }},
    ModuleRule{"weekly-mail.json", "weeklyMail", "Invalid weekly mail: ", Handling::message,
               [](const fs::path& directory) { WeeklyMailContent::load(directory); }},
    ModuleRule{"road-clues.json", "roadClues", "Invalid road clues: ", Handling::message,
               [](const fs::path& directory) { RoadClueContent::load(directory); }},
    ModuleRule{"road-snacks.json", "roadSnacks", "Invalid road snacks: ", Handling::issues,
               [](const fs::path& directory) { RoadSnackContent::load(directory); }},
    ModuleRule{"short-note-lines.json", "shortNoteLines", "Cannot decode short-note lines: ",
               Handling::issues, [](const fs::path& directory) { ShortNoteLineContent::load(directory); }},
    ModuleRule{"usage-events.json", "usageEvents", "Invalid usage events: ", Handling::message,
               [](const fs::path& directory) { UsageEventContent::load(directory); }},
    ModuleRule{"friends.json", "friends", "Invalid friend content: ", Handling::issues,
               [](const fs::path& directory) { FriendContent::load(directory); }},
    ModuleRule{"mail-routes.json", "mailRoutes", "Invalid mail routes: ", Handling::issues,
               [](const fs::path& directory) { MailRouteContent::load(directory); }},
    ModuleRule{"memory-letters.json", "memoryLetters", "Invalid memory letters: ", Handling::issues,
               [](const fs::path& directory) {
                   // A pack without its own memory letters uses the application's: no finding.
                   if (fs::exists(directory / MemoryLetterContent::file))
                       MemoryLetterContent::load(directory);
               }},
    ModuleRule{"identities.json", "identities", "Invalid identity content: ", Handling::issues,
               [](const fs::path& directory) { IdentityContent::load(directory); }},
    ModuleRule{"personality-lines.json", "personalityLines", "Cannot decode personality lines: ",
               Handling::issues, [](const fs::path& directory) { PersonalityContent::load(directory); }},
    ModuleRule{"letter-interactions.json", "letterInteractions",
               "Cannot decode letter interactions: ", Handling::issues,
               [](const fs::path& directory) { LetterInteractionContent::load(directory); }},
    ModuleRule{"mishaps.json", "mishaps", "Cannot decode mishaps: ", Handling::issues,
               [](const fs::path& directory) { MishapContent::load(directory); }},
    ModuleRule{"route-stamps.json", "routeStamps", "Cannot decode route stamps: ", Handling::issues,
               [](const fs::path& directory) { RouteStampContent::load(directory); }},
    ModuleRule{"transit-companions.json", "transitCompanions", "Cannot decode transit companions: ",
               Handling::issues, [](const fs::path& directory) { TransitCompanionContent::load(directory); }},
    ModuleRule{"reply-arcs.json", "replyArcs", "Cannot decode reply arcs: ", Handling::issues,
               [](const fs::path& directory) { ReplyArcContent::load(directory); }},
    ModuleRule{"stray-letters.json", "strayLetters", "Cannot decode stray letters: ", Handling::issues,
               [](const fs::path& directory) { StrayLetterContent::load(directory); }},
    ModuleRule{"stray-travelers.json", "strayTravelers", "Cannot decode stray traveler templates: ",
               Handling::issues, [](const fs::path& directory) { StrayTravelerContent::load(directory); }},
    ModuleRule{"pen-pals.json", "penPals", "Cannot decode pen pal templates: ", Handling::issues,
               [](const fs::path& directory) { PenPalContent::load(directory); }},
    ModuleRule{"transit-encounters.json", "transitEncounters", "Cannot decode transit encounter templates: ",
               Handling::issues, [](const fs::path& directory) { TransitEncounterContent::load(directory); }},
    ModuleRule{"pet-moments.json", "petMoments", "Invalid pet moments: ", Handling::message,
               [](const fs::path& directory) { PetMomentContent::load(directory); }},
};

// Runs one row and turns a throw into findings without passing it on, so a broken module does not
// keep the following rows from running. A loader that returns normally adds nothing to `issues`.
void runModule(const ModuleRule& module, const fs::path& directory, Issues& issues) {
    // Builds the single finding out of the row's file, rule and prefix. A weekly mail failure, for
    // example, is filed under "weekly-mail.json" and "weeklyMail", with the text "Invalid weekly
    // mail: " followed by the error's description.
    const auto report = [&](const std::exception& error) {
        issues.push_back(ContentIssue{std::string(module.file), std::string(module.rule),
                                      std::string(module.prefix) + error.what()});
    };
    try {
        module.load(directory);
    } catch (const ContentValidationError& error) {
        // This handler has to stand before the one for `std::exception`, which would also match
        // this error and lose its separate findings. With `Handling::issues`, an error that
        // carries three findings adds three entries and the row's prefix is not used; with
        // `Handling::message` the same error adds one entry.
        if (module.handling == Handling::issues)
            append(issues, error.issues);
        else
            report(error);
    } catch (const std::exception& error) {
        // Failures that carry no list of findings end here under both kinds of handling, so this
        // is where the prefix of an `issues` row is used.
        report(error);
    }
}

// Looks through the JSON files below the directory, at any depth, for sponsor fields. It works in
// three steps: collect the paths, sort them, then test each file. Sponsor fields are the one thing
// it reports; a file it cannot read or parse is passed over here without a finding.
void scanSponsors(const fs::path& directory, Issues& issues) {
    std::error_code error;
    // The root is resolved first because each file's path is resolved too before the two are
    // compared as text. With a symbolic link or ".." left in the root, the prefix test further
    // down would not match and findings would carry full paths.
    const fs::path root = fs::canonical(directory, error);
    if (error)
        return;
    fs::recursive_directory_iterator walk(root, error);
    if (error)
        return;
    std::vector<fs::path> files;
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            return;
        // The extension is compared exactly, so "a.JSON" is not taken. The second test keeps out a
        // folder whose name happens to end in ".json".
        if (walk->path().extension() == ".json" && walk->is_regular_file(error))
            files.push_back(walk->path());
    }
    // A stable order, so that the findings do not depend on the order of the file system.
    std::sort(files.begin(), files.end());
    // The closing slash makes the prefix end at a folder boundary. With the root "/data/pack", a
    // path such as "/data/pack2/a.json" does not count as lying inside it.
    const std::string rootText = root.string() + "/";
    for (const fs::path& file : files) {
        std::string bytes;
        try {
            bytes = readContentFile(file);
        } catch (const std::exception&) {
            continue;
        }
        // A cheap text search decides whether the file is worth parsing. JSON lets a key be
        // written with unicode escapes, which a search for the plain word would miss, so a file
        // holding either needle goes on to the parser and the search on the parsed value decides.
        if (bytes.find(sponsorNeedle) == std::string::npos &&
            bytes.find(unicodeEscapeNeedle) == std::string::npos)
            continue;
        Json json;
        try {
            json = parseJson(bytes);
        } catch (const std::exception&) {
            continue;
        }
        // A bare string, number, boolean or null has no fields, so a match inside such a document
        // cannot be a sponsor field.
        if (!json.is_object() && !json.is_array())
            continue;
        // The finding names the file relative to the root, for example "items/a.json". If the path
        // cannot be resolved, the path as it was walked is used instead; it still starts with the
        // root, so the prefix is normally cut off just the same.
        std::string relative = fs::weakly_canonical(file, error).string();
        if (error)
            relative = file.string();
        if (relative.starts_with(rootText))
            relative = relative.substr(rootText.size());
        // Only the vehicle file gets the allowance for null sponsors. The whole relative path is
        // compared, not just the last part, so a file in some other folder does not gain the
        // allowance by sharing the name. A file yields one finding however many sponsor fields it
        // holds.
        if (containsSponsor(json, relative == VehicleRoster::vehiclesFile))
            issues.push_back({relative, "sponsor", "Sponsor fields are not allowed in bundled content"});
    }
}

// Checks the pack's manifest and adds at most one finding: either it cannot be read, or at least
// one field is out of range.
void checkManifest(const fs::path& directory, Issues& issues) {
    try {
        const ContentPackManifest manifest = ContentPackManifest::read(directory);
        // The format version must be exactly 1, while the pack version may be any number from 1
        // up. The three tests share one finding, so a pack version of 0 together with a bad
        // minimum app version is still reported once.
        if (manifest.formatVersion != 1 || manifest.packVersion < 1 ||
            !versionPattern().search(manifest.minAppVersion))
            issues.push_back({"manifest.json", "manifest", "Unsupported or invalid manifest fields"});
    } catch (const std::exception& error) {
        issues.push_back(
            {"manifest.json", "manifest", std::string("Cannot read a complete manifest: ") + error.what()});
    }
}

// Reads the tag list for the later stages. A list with faults is reported but still returned, so
// cities and stories can be checked against the tags that are there. An unreadable file gives an
// empty set, and every tag a story uses then counts as unknown.
std::set<std::string> readTags(const fs::path& directory, Issues& issues) {
    try {
        const auto list = readContentJson<std::vector<std::string>>(directory / "tags.json");
        std::set<std::string> tags(list.begin(), list.end());
        // The set drops repeats, so a smaller set means that some tag was listed twice: three
        // entries with two of them equal leave a set of two. A single empty string is caught as
        // well, even though the set is not empty then.
        if (tags.empty() || tags.size() < list.size() || tags.contains(""))
            issues.push_back({"tags.json", "tags", "Tags must be nonempty and unique"});
        return tags;
    } catch (const std::exception& error) {
        issues.push_back({"tags.json", "tags", std::string("Cannot read tags: ") + error.what()});
        return {};
    }
}

// Checks what can only be judged once base and detail cities are joined: the vehicle roster and
// the wish vocabulary. It takes the entries that the city stage has already read and does not read
// the city files again.
void checkMergedCities(const fs::path& directory, const CityStage& stage, const PetAssetValidation& assets,
                       Issues& issues) {
    try {
        std::vector<City> base;
        std::vector<CityContent::DetailEntry> details;
        // Base cities and detail cities go to the merge separately. A detail entry keeps its file
        // name without the folders, so "cities/x.json" would be passed on as "x.json".
        for (const CityEntry& entry : stage.entries) {
            if (entry.detail)
                details.push_back({fs::path(entry.path).filename().string(), entry.city});
            else
                base.push_back(entry.city);
        }
        // A failure of the merge goes to the outer handlers below. Neither the vehicles nor the
        // wishes are checked then, since both need the merged cities. The two vectors are moved
        // from and must not be used after this line.
        const CityContent merged = CityContent::merge(std::move(base), std::move(details));
        std::set<std::string> active;
        for (const City& city : merged.cities)
            if (city.status == "active")
                active.insert(city.id);
        // An unreadable country table is the city stage's finding; the vehicles' countries then go
        // unchecked.
        std::optional<std::set<std::string>> countries;
        // The codes are gathered in a local set and handed over only when the table has been read
        // completely. A throw therefore leaves `countries` without a value, which differs from an
        // empty set, where the table was read and held no codes.
        try {
            std::set<std::string> codes;
            for (const auto& [code, names] : readCountries(directory))
                codes.insert(code);
            countries = std::move(codes);
        } catch (const std::exception&) {
        }
        // The vehicles are checked against the active cities only, while the wishes below are
        // checked against the ids of the whole merge.
        append(issues, VehicleRoster::validate(directory, active, assets.symbols, countries));
        // The wish vocabulary, its narrowing cities checked against every merged city id.
        try {
            // The wishes have handlers of their own, so the findings of the vehicle check are
            // already in the list when a wish failure is added to it.
            WishContent::load(directory).validateNarrowCities(merged.canonicalIDs());
        } catch (const ContentValidationError& error) {
            append(issues, error.issues);
        } catch (const std::exception& error) {
            issues.push_back({"wish.json", "wish", std::string("Invalid wish content: ") + error.what()});
        }
    } catch (const ContentValidationError& error) {
        append(issues, error.issues);
    } catch (const std::exception& error) {
        issues.push_back({"wish.json", "wish", std::string("Invalid wish content: ") + error.what()});
    }
}

// Tells three outcomes of loading apart: a throw is reported and ends the check, a loaded
// chemistry is checked against items, friends, tags and continents, and an empty result matters
// only if some item depends on chemistry.
void checkBagChemistry(const fs::path& directory, const std::map<std::string, Item>& items,
                       const std::set<std::string>& tags, Issues& issues) {
    std::optional<BagChemistryContent> chemistry;
    try {
        chemistry = BagChemistryContent::load(directory);
    } catch (const ContentValidationError& error) {
        append(issues, error.issues);
        // Returning here keeps a chemistry that is present but broken from being reported a second
        // time below as one that is needed.
        return;
    } catch (const std::exception& error) {
        issues.push_back({std::string(BagChemistryContent::file), "bagChemistry",
                          std::string("Cannot decode bag chemistry: ") + error.what()});
        return;
    }
    if (chemistry) {
        // Friends are loaded again here for their ids alone. The loader throws before the loop
        // begins, so a failure leaves the set empty rather than half filled.
        std::set<std::string> friendIDs;
        try {
            for (const FriendContent::Entry& entry : FriendContent::load(directory).friends)
                friendIDs.insert(entry.id);
        } catch (const std::exception&) {
            // Broken friends are the friends row's finding; here they count as no friends.
        }
        append(issues, chemistry->issues(items, friendIDs, tags, CityContent::continentIDs()));
        return;
    }
    // A pack may go without chemistry as long as nothing uses it. A single gift, or a single item
    // with the source combo or barter, is enough to ask for it; an item without a source matches
    // neither of the two.
    const bool needsChemistry = std::any_of(items.begin(), items.end(), [](const auto& entry) {
        const Item& item = entry.second;
        return item.kind == "gift" || item.source == "combo" || item.source == "barter";
    });
    if (needsChemistry)
        issues.push_back({std::string(BagChemistryContent::file), "bagChemistry",
                          "Gift, combo and barter items need bag-chemistry.json"});
}

}  // namespace

// Wraps the one-argument search with an allowance for vehicles whose sponsor field is present but
// null. If the allowance is not asked for, or the document does not have the expected shape, the
// value goes to that search unchanged.
bool containsSponsor(const Json& value, bool allowingNullVehicleFields) {
    if (!allowingNullVehicleFields || !value.is_object())
        return containsSponsor(value);
    const auto vehicles = value.find("vehicles");
    // The tests run from left to right, so the elements are looked at only once "vehicles" is
    // known to exist and to be an array. If a single entry is not an object, no entry gets the
    // allowance.
    if (vehicles == value.end() || !vehicles->is_array() ||
        !std::all_of(vehicles->begin(), vehicles->end(), [](const Json& v) { return v.is_object(); }))
        return containsSponsor(value);
    // The caller's value is const, so the null fields are removed from a copy. For {"vehicles":
    // [{"sponsor": null}, {"sponsor": "x"}]} the first field is erased and the second stays for
    // the search to find. Sponsor fields outside the direct vehicle objects are left alone too.
    Json copy = value;
    for (Json& vehicle : copy["vehicles"]) {
        const auto sponsor = vehicle.find("sponsor");
        if (sponsor != vehicle.end() && sponsor->is_null())
            vehicle.erase("sponsor");
    }
    return containsSponsor(copy);
}

// Runs all the checks and returns their findings; an empty list means that none was made. Later
// steps use what earlier ones read: pet assets give icons and symbols, cities feed items and
// stories, and items feed boxes, chemistry, stories and festivals. A step cannot be moved ahead of
// the one it takes its data from.
std::vector<ContentIssue> validate(const fs::path& directory) {
    Issues issues;
    try {
        PetAssetValidation assets = validatePetsWithAssets(directory);
        append(issues, assets.issues);
        scanSponsors(directory, issues);
        for (const ModuleRule& module : moduleRules)
            runModule(module, directory, issues);
        checkManifest(directory, issues);
        const std::set<std::string> tags = readTags(directory, issues);

        const CityStage stage = validateCities(directory, tags, issues);
        // Without usable cities the later steps would report follow-on faults, so the run ends
        // here. The findings made so far, including those of the modules and the manifest, are
        // still returned.
        if (stage.stopped)
            return issues;

        // The journey check gets all cities of the stage and, separately, the cities that came
        // from detail entries.
        std::vector<City> coverage;
        for (const CityEntry& entry : stage.entries)
            if (entry.detail)
                coverage.push_back(entry.city);
        append(issues, JourneyHub::validate(directory, stage.cities, coverage));

        checkMergedCities(directory, stage, assets, issues);

        std::set<std::string> iconNames;
        for (const auto& [name, sprite] : assets.icons)
            iconNames.insert(name);
        // This load has its own handler, so bad stamps cost one finding and the item, box and
        // story checks still run. Without it the outer handler would end the whole validation.
        try {
            RegularStampContent::load(directory, stage.continents, iconNames);
        } catch (const std::exception& error) {
            issues.push_back({std::string(RegularStampContent::file), "regularStamps",
                              std::string("Invalid regular stamps: ") + error.what()});
        }

        // Items are validated before travel writing because that loader needs the ids of the bag
        // items. Their findings are held in `items.issues` and appended after those of travel
        // writing, which sets the order in the final list.
        ItemStage items = validateItems(directory, stage.cities, assets.icons, assets.symbols);
        std::set<std::string> bagIDs;
        for (const auto& [id, item] : items.items)
            if (item.kind == "bag")
                bagIDs.insert(id);
        try {
            TravelWritingContent::load(directory, bagIDs);
        } catch (const ContentValidationError& error) {
            append(issues, error.issues);
        } catch (const std::exception& error) {
            issues.push_back({std::string(TravelWritingContent::file), "travelWriting",
                              std::string("Cannot decode travel writing: ") + error.what()});
        }
        append(issues, items.issues);
        append(issues, validateBoxes(directory, items.items));

        // This and the following checks use every item that could be decoded, including those with
        // findings of their own, so one faulty item does not make each reference to it look
        // unknown.
        checkBagChemistry(directory, items.items, tags, issues);
        // A missing "stories" folder is a finding: the catalog refuses to load without it.
        const StoryStage stories = validateStories(directory, stage.cities, tags, items.items);
        append(issues, stories.issues);
        // Festivals come last because they need the decoded stories as well as the cities and
        // items.
        append(issues, validateFestivals(directory, stage.cities, items.items, stories.entries));
    } catch (const std::exception& error) {
        // Only memory exhaustion or a fault of the checks themselves can arrive here; it is still a
        // finding rather than an escape.
        issues.push_back({"Content", "validator", std::string("Validation stopped: ") + error.what()});
    }
    return issues;
}

}  // namespace roam::ContentValidator
