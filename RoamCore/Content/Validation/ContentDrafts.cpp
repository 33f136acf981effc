// City drafts: an author's new stories and souvenirs for cities the content already has, checked
// against the draft rules and merged into a private temporary copy of the content directory, which
// is then validated as a whole. The content directory and the drafts folder are only read.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentFile.hpp"

namespace roam::ContentValidator {

namespace {

namespace fs = std::filesystem;

using Issues = std::vector<ContentIssue>;

// A copy older than this belongs to a run that ended without removing it (a crash or a kill).
constexpr auto kLeftoverAge = std::chrono::hours(1);

// Removes this user's copies that earlier runs left behind. Only folders named like our copies,
// owned by this user and untouched for an hour are removed, never through a link.
void removeLeftoverCopies(const fs::path& temporary) {
    // The calls below use the error_code overloads, so a folder that cannot be listed, dated or
    // removed is passed over without failing the validation that follows.
    std::error_code error;
    fs::directory_iterator entries(temporary, error);
    if (error)
        return;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error)
            return;
        const fs::path& path = entries->path();
        const std::string name = path.filename().string();
        // The name must be the prefix plus exactly six characters, the length of the "XXXXXX" that
        // makeWorkFolder has filled in.
        if (!name.starts_with(draftCopyPrefix) || name.size() != draftCopyPrefix.size() + 6)
            continue;
        struct stat info {};
        // lstat describes the entry itself and not what a link points to, so a symbolic link to a
        // folder fails S_ISDIR and is skipped.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
            continue;
        const auto modified = fs::last_write_time(path, error);
        // The age protects the copy of a run still in progress: a folder changed 20 minutes ago
        // stays, one changed two hours ago goes. A time in the future gives a negative age and
        // also stays.
        if (error || now - modified < kLeftoverAge)
            continue;
        fs::remove_all(path, error);
    }
}

// A fresh private folder (0700) that no other call can share.
fs::path makeWorkFolder() {
    // mkdtemp replaces the six X characters in place, so the path needs a writable string, and
    // that string holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / (std::string(draftCopyPrefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("Cannot create a temporary folder", fs::path(pattern),
                                   std::error_code(errno, std::generic_category()));
    return fs::path(pattern);
}

// The ids a draft may not take: the published ones, those of the base cities and those contentIDs
// finds in the copy. Published ids are included even if no city has them any more. Throws if a
// source cannot be read.
std::set<std::string> reservedIDs(const fs::path& copy) {
    const std::string published = readContentFile(copy / "published-ids.txt");
    if (!text::isValidUtf8(published))
        throw ReadError("published-ids.txt is not UTF-8 text");
    std::set<std::string> ids = publishedIDs(published);
    for (const City& city : CityContent::readBase(copy))
        ids.insert(city.id);
    ids.merge(contentIDs(copy));
    return ids;
}

// An empty array passes too; a draft file containing "[]" adds nothing and is not an error here.
bool isArrayOfObjects(const Json& json) {
    return json.is_array() &&
           std::all_of(json.begin(), json.end(), [](const Json& e) { return e.is_object(); });
}

// Order does not matter, since the habits are compared as sets. Two "talkative" replies collapse
// to one element and fail, and so does any count other than two.
bool hasBothHabits(const std::vector<StoryReply>& replies) {
    if (replies.size() != 2)
        return false;
    const std::set<std::string> habits{replies[0].habit, replies[1].habit};
    return habits == std::set<std::string>{"talkative", "observant"};
}

// What one overlayDrafts call shares between its files. `copy` and `reserved` are references, so
// the objects behind them must outlive the context; `seen` and `issues` grow from file to file.
struct DraftContext {
    const fs::path& copy;
    const std::set<std::string>& reserved;
    std::set<std::string> seen;  // ids met in the drafts so far, across both folders
    Issues issues;

    void report(const std::string& file, std::string_view rule, std::string message) {
        issues.push_back(ContentIssue{file, std::string(rule), std::move(message)});
    }
};

// Reports rule violations but does not stop the merge for them. Throws if the entries do not
// decode as stories, which overlayFile reports and which keeps the file out of the copy.
void checkStories(DraftContext& context, const std::string& name, const Json& entries, const City& city) {
    for (const Json& entry : entries) {
        const auto requires_ = entry.find("requires");
        // Looks at the raw JSON, before decoding, so that the key is noticed whatever its value
        // is.
        if (requires_ != entry.end() && requires_->is_object() && requires_->contains("terrain")) {
            context.report(name, "draftTerrain", "Terrain is available only in signed content packs");
            // One issue per file is enough, however many stories name a terrain; the remaining
            // checks still run.
            break;
        }
    }
    const auto stories = decodeJson<std::vector<Story>>(entries, JsonPath{});
    std::set<std::string> facts;
    for (const City::Fact& fact : city.facts)
        facts.insert(fact.id);
    for (const Story& story : stories) {
        if (story.cityId != city.id)
            context.report(name, "draftCity", "Story cityId must match its city file: " + story.id);
        // Facts are taken from the city file alone. With facts "tower" and "river" there, a story
        // naming "tower" passes and one naming "bridge" is reported; a story without fact ids
        // passes this check.
        if (!std::all_of(story.factIds.begin(), story.factIds.end(),
                         [&facts](const std::string& id) { return facts.contains(id); }))
            context.report(name, "draftFacts",
                           "Story must reference only facts in cities/" + city.id + ".json: " + story.id);
        if (story.kind != "arrival" && story.kind != "transit")
            context.report(name, "draftKind",
                           "Generated city stories must be arrival or transit: " + story.id);
        if (!hasBothHabits(story.replies))
            context.report(name, "draftReplies",
                           "Generated stories require one talkative and one observant reply: " + story.id);
    }
}

// The counterpart of checkStories for the "items" folder, with the same contract: issues for
// broken rules, an exception when the entries do not decode.
void checkItems(DraftContext& context, const std::string& name, const Json& entries, const City& city) {
    for (const Item& item : decodeJson<std::vector<Item>>(entries, JsonPath{})) {
        if (item.cityId != city.id)
            context.report(name, "draftCity", "Item cityId must match its city file: " + item.id);
        if (item.kind != "souvenir")
            context.report(name, "draftKind", "Generated items must be souvenirs: " + item.id);
        if (!item.sprite)
            context.report(name, "draftSprite", "Generated souvenirs need their own sprite: " + item.id);
    }
}

// Appends the draft entries after the bundled ones of the same file name, or starts a new file if
// the copy has none. The raw JSON is merged, not the decoded objects, so fields the decoder might
// not keep still reach the validation of the whole copy.
void mergeDraft(DraftContext& context, const std::string& name, const Json& entries) {
    const fs::path target = context.copy / name;
    Json merged = Json::array();
    if (fs::exists(target)) {
        merged = parseJson(readContentFile(target));
        if (!isArrayOfObjects(merged)) {
            context.report(name, "draftJSON", "Bundled file must contain an array of entries");
            return;
        }
    }
    for (const Json& entry : entries)
        merged.push_back(entry);
    // The copy may have no "stories" or "items" folder yet, and the write below needs one.
    PrivateStorage::createDirectory(target.parent_path());
    PrivateStorage::writeReplacingAtomically(dumpJson(merged, {.sortKeys = true}), target);
}

// Takes one draft file through parsing, id checks, folder rules and merge. Unreadable JSON, a
// wrong shape, a missing city file or a failed decode ends the work on this file before the merge;
// other issues are recorded and the entries are merged all the same, so that the later validation
// sees them.
void overlayFile(DraftContext& context, const std::string& folder, const fs::path& file) {
    const std::string name = folder + "/" + file.filename().string();
    const std::string cannot = "Cannot decode or merge drafts: ";
    Json entries;
    try {
        entries = parseJson(readContentFile(file));
    } catch (const std::exception& error) {
        context.report(name, "draftJSON", cannot + error.what());
        return;
    }
    if (!isArrayOfObjects(entries)) {
        context.report(name, "draftJSON", "Draft file must contain an array of entries");
        return;
    }
    if (containsSponsor(entries))
        context.report(name, "draftSponsor", "Sponsor fields are not allowed in city drafts");
    for (const std::string& id : draftIDs(entries)) {
        // Two separate collisions: `reserved` holds what the content had before any draft, while
        // `seen` holds the ids of drafts handled so far. An id used in both a story and an item
        // draft is found by the second.
        if (context.reserved.contains(id))
            context.report(name, "draftID", "Draft ID collides with bundled content: " + id);
        if (!context.seen.insert(id).second)
            context.report(name, "draftID", "Duplicate draft ID: " + id);
    }
    // The file name selects the city: "stories/q90.json" needs "cities/q90.json" in the copy. A
    // city that exists just as a table row is not enough.
    const std::string cityID = file.stem().string();
    City city;
    try {
        city = readContentJson<City>(context.copy / "cities" / (cityID + ".json"));
    } catch (const std::exception&) {
        context.report(name, "draftCity", "Drafts require an existing city file: " + cityID);
        return;
    }
    try {
        if (folder == "stories")
            checkStories(context, name, entries, city);
        else
            checkItems(context, name, entries, city);
    } catch (const std::exception& error) {
        context.report(name, "draftJSON", cannot + error.what());
        return;
    }
    try {
        mergeDraft(context, name, entries);
    } catch (const std::exception& error) {
        context.report(name, "draftJSON", cannot + error.what());
    }
}

}  // namespace

// Changes `copy` and reads `drafts`. The returned issues cover the drafts alone; checking the
// merged result is left to the caller.
std::vector<ContentIssue> overlayDrafts(const fs::path& copy, const fs::path& drafts) {
    std::error_code error;
    if (!fs::is_directory(drafts, error))
        return {{drafts.string(), "drafts", "Draft directory does not exist"}};
    std::set<std::string> reserved;
    try {
        // Must run before the first merge, otherwise ids of drafts already written into the copy
        // would count as bundled.
        reserved = reservedIDs(copy);
    } catch (const std::exception& failure) {
        return {{"Content", "draftPack", std::string("Cannot read bundled IDs: ") + failure.what()}};
    }
    DraftContext context{copy, reserved, {}, {}};
    for (const std::string folder : {"stories", "items"}) {
        // Either folder may be absent, so a drafts directory with stories alone is accepted.
        if (!fs::exists(drafts / folder, error))
            continue;
        std::vector<fs::path> files;
        try {
            files = jsonFiles(drafts / folder);
        } catch (const std::exception& failure) {
            context.report(folder, "draftJSON", std::string("Cannot read drafts: ") + failure.what());
            continue;
        }
        for (const fs::path& file : files)
            overlayFile(context, folder, file);
    }
    // A member of a local object is not moved implicitly on return, so without std::move the list
    // would be copied.
    return std::move(context.issues);
}

// Copies the content, overlays the drafts, then validates the copy as a whole. The result lists
// the draft issues first and those of the merged content after them.
std::vector<ContentIssue> validate(const fs::path& directory, const fs::path& drafts) {
    std::error_code ignored;
    const fs::path temporary = fs::temp_directory_path(ignored);
    removeLeftoverCopies(temporary);
    fs::path work;
    std::vector<ContentIssue> issues;
    try {
        work = makeWorkFolder();
        // Links are followed: the copy holds plain files only, so no merge can write through one.
        fs::copy(directory, work, fs::copy_options::recursive);
        issues = overlayDrafts(work, drafts);
    } catch (const std::exception& error) {
        // Replaces the list with this single issue: without a complete copy there is nothing to
        // validate.
        issues = {
            {directory.string(), "draftPack", std::string("Cannot copy content pack: ") + error.what()}};
        // `work` is still empty if creating the folder was what failed, and then there is nothing
        // to remove.
        if (!work.empty())
            fs::remove_all(work, ignored);
        return issues;
    }
    // Runs even when the overlay reported issues, so an author gets both kinds from one call.
    std::vector<ContentIssue> merged = validate(work);
    issues.insert(issues.end(), merged.begin(), merged.end());
    fs::remove_all(work, ignored);
    return issues;
}

}  // namespace roam::ContentValidator
