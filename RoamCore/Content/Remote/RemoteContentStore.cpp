/*
 * Keeps two views of delivered city content in step: an archive of JSON texts by entry id, and the
 * validated stories and items in use. Deliveries and imported archives both pass through the
 * validator on top of the current content, their accepted entries are re-encoded and added to a
 * copy of the archive, and `persist` writes that copy before memory changes. An entry that no
 * longer validates can therefore sit in the archive while missing from the content. When the
 * archive could not be read, both ways in throw rather than overwrite the file.
 */
#include "RoamCore/Content/Remote/RemoteContentStore.hpp"

#include <algorithm>
#include <cerrno>

#include "RoamCore/Records/Remote/RemoteContentStoreError.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/ContentFile.hpp"

namespace roam {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSchemaVersion = 1;

std::string canonical(const Json& value) {
    return dumpJson(value, {.sortKeys = true});
}

// The document as the file has always been written: forward slashes escaped as "\/". Outside
// strings compact JSON holds no "/", so every one found is inside a string and may take the escape.
// Reading takes either form.
std::string withEscapedSlashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '/')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// `content` is taken as given and not checked against the archive here. The archive is read
// through the member `url_`, because the parameter has been moved from by then; this relies on
// `url_` being declared before `archive_`.
RemoteContentStore::RemoteContentStore(fs::path url, RemoteContentValidator validator,
                                       RemoteCityContent content)
    : url_(std::move(url)),
      validator_(std::move(validator)),
      content_(std::move(content)),
      archive_(readArchive(url_)) {}

std::optional<RemoteContentStore::Archive> RemoteContentStore::readArchive(const fs::path& url) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(url, error);
    // Tested before `error`, since a missing file may set the error code too and must still count
    // as an empty archive.
    if (status.type() == fs::file_type::not_found)
        return Archive{};
    if (error)
        return std::nullopt;
    try {
        return decodeArchive(readContentFile(url, maxDocumentBytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

RemoteCityContent RemoteContentStore::load(const fs::path& url, const RemoteContentValidator& validator) {
    const std::optional<Archive> archive = readArchive(url);
    if (!archive)
        return {};
    return validatedContent(*archive, validator, {});
}

RemoteContentStore::Archive RemoteContentStore::decodeArchive(std::string_view bytes) {
    // Checked here as well because `mergeArchive` hands over bytes that did not come through
    // `readArchive`.
    if (bytes.size() > maxDocumentBytes)
        throw RemoteContentStoreError(RemoteContentStoreError::Kind::corruptDocument);
    const Json document = parseJson(bytes);
    const auto version = document.is_object() ? document.find("schemaVersion") : document.end();
    if (!document.is_object() || version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kSchemaVersion || !document.contains("entries") ||
        !document.at("entries").is_object())
        throw RemoteContentStoreError(RemoteContentStoreError::Kind::corruptDocument);
    Archive archive;
    const Json& entries = document.at("entries");
    // Each value is dumped again with sorted keys, so stored texts have one form whatever the key
    // order or spacing in the document.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        archive[it.key()] = canonical(it.value());
    return archive;
}

std::string RemoteContentStore::encodeArchive(const Archive& archive) {
    Json entries = Json::object();
    // The texts are parsed back so that they nest as JSON values instead of quoted strings; a
    // malformed one throws before anything is written.
    for (const auto& [id, bytes] : archive)
        entries[id] = parseJson(bytes);
    Json document = Json::object();
    document["entries"] = std::move(entries);
    document["schemaVersion"] = kSchemaVersion;
    return withEscapedSlashes(canonical(document));
}

RemoteContentStore::Archive RemoteContentStore::encodedEntries(const RemoteCityContent& content) {
    Archive archive;
    for (const auto& [id, story] : content.stories)
        archive[id] = canonical(Json(story));
    for (const auto& [id, item] : content.items)
        archive[id] = canonical(Json(item));
    return archive;
}

RemoteCityContent RemoteContentStore::validatedContent(const Archive& archive,
                                                       const RemoteContentValidator& validator,
                                                       RemoteCityContent into) {
    RemoteContentValidator::Deliveries byCity;  // each group in ascending id order
    for (const auto& [id, bytes] : archive) {
        try {
            const Json entry = parseJson(bytes);
            if (!entry.is_object())
                continue;
            const auto ownID = entry.find("id");
            const auto city = entry.find("cityId");
            // An entry filed under a key other than its own id is skipped, as is one without a
            // city to group it by; the rest still load.
            if (ownID == entry.end() || !ownID->is_string() || ownID->get_ref<const std::string&>() != id ||
                city == entry.end() || !city->is_string())
                continue;
            byCity[city->get<std::string>()].push_back(bytes);
        } catch (const std::exception&) {
            continue;
        }
    }
    return validator.accepting(byCity, std::move(into));
}

// Memory is assigned after the storage calls return, so a throw from any of them leaves `content_`
// and `archive_` at their old values.
void RemoteContentStore::persist(RemoteCityContent content, Archive archive) {
    PrivateStorage::createDirectory(url_.parent_path());
    const std::string bytes = encodeArchive(archive);
    PrivateStorage::writeReplacingAtomically(bytes, url_);
    PrivateStorage::secureFile(url_);
    content_ = std::move(content);
    archive_ = std::move(archive);
}

RemoteContentStore::Accepted RemoteContentStore::accept(const std::vector<std::string>& entries,
                                                        std::string_view cityID) {
    if (!archive_)
        throw RemoteContentStoreError(RemoteContentStoreError::Kind::unreadableArchive);
    // Judged against empty content first, so that a redelivered entry already in use still counts
    // as valid and is reported in `ids`.
    const RemoteCityContent fresh = validator_.accepting(entries, cityID, {});
    const Archive freshEntries = encodedEntries(fresh);
    std::vector<std::string> newEntries;
    // With a and b valid and a archived, just b goes on to the second judgement. If a is in use,
    // `ids` is {a, b}; if a has dropped out of use, it is {b}.
    for (const auto& [id, bytes] : freshEntries)
        if (!archive_->contains(id))
            newEntries.push_back(bytes);
    RemoteCityContent updated = validator_.accepting(newEntries, cityID, content_);
    Archive archive = *archive_;
    // `emplace` leaves an existing key alone, which keeps the first archived copy.
    for (auto& [id, bytes] : encodedEntries(updated))
        archive.emplace(id, std::move(bytes));
    const std::set<std::string> freshIDs = fresh.ids();
    const std::set<std::string> updatedIDs = updated.ids();
    std::vector<std::string> ids;
    std::set_intersection(freshIDs.begin(), freshIDs.end(), updatedIDs.begin(), updatedIDs.end(),
                          std::back_inserter(ids));
    // Passed as a copy because `updated` is still needed for the result.
    persist(updated, std::move(archive));
    return Accepted{std::move(updated), std::move(ids)};
}

std::optional<std::string> RemoteContentStore::exportArchiveData() const {
    if (content_.ids().empty())
        return std::nullopt;
    // Built from the content, not from `archive_`, so entries that dropped out of use are not
    // exported.
    return encodeArchive(encodedEntries(content_));
}

RemoteCityContent RemoteContentStore::mergeArchive(std::string_view bytes) {
    if (!archive_)
        throw RemoteContentStoreError(RemoteContentStoreError::Kind::unreadableArchive);
    Archive imported = decodeArchive(bytes);
    std::erase_if(imported, [this](const auto& entry) { return archive_->contains(entry.first); });
    RemoteCityContent merged = validatedContent(imported, validator_, content_);
    // Merging adds entries under ids not yet held, so equal id sets mean nothing was accepted and
    // the file need not be rewritten.
    if (merged.ids() == content_.ids())
        return content_;
    Archive archive = *archive_;
    for (auto& [id, entryBytes] : encodedEntries(merged))
        archive.emplace(id, std::move(entryBytes));
    persist(merged, std::move(archive));
    return merged;
}

}  // namespace roam
