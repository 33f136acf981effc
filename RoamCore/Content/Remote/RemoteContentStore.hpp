#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Remote/RemoteCityContent.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"

namespace roam {

// The hub-delivered city content kept in "remote-content.json" of the data folder: an archive of every
// entry ever accepted, by id, and in memory the content that the archive yields when validated against
// the active content directory now. Entries a later content pack reserves or invalidates drop out of
// use but stay on disk. The file is private (0600 in a 0700 folder) and replaced atomically.
//
// Not thread-safe: the application runs every operation on one serial executor.
class RemoteContentStore {
  public:
    static constexpr std::string_view fileName = "remote-content.json";
    // The largest file or save-archive member read.
    static constexpr std::size_t maxDocumentBytes = 16 * 1024 * 1024;

    struct Accepted {
        RemoteCityContent content;
        std::vector<std::string> ids;  // the valid delivered entries now in the content, ascending
    };

    // Reads the archive again: no file gives an empty archive, an unreadable one none, and with none
    // every writing operation fails with RemoteContentStoreError::unreadableArchive.
    RemoteContentStore(std::filesystem::path url, RemoteContentValidator validator,
                       RemoteCityContent content);

    // The content for start-up: the file's archive validated into empty content; empty content for no
    // file or an unreadable one.
    static RemoteCityContent load(const std::filesystem::path& url, const RemoteContentValidator& validator);

    // Judges a delivery for one city and persists what is new. The first accepted copy of an entry
    // stays for good. Fails with file-system or encoding errors, leaving memory and file as they were.
    Accepted accept(const std::vector<std::string>& entries, std::string_view cityID);

    // The save archive's remote-content member built from the content in use; none while it is empty.
    std::optional<std::string> exportArchiveData() const;

    // Takes in the entries of an imported save archive's member that the archive does not hold yet.
    // Fails with RemoteContentStoreError::corruptDocument or a parse error for a bad member.
    RemoteCityContent mergeArchive(std::string_view bytes);

    const RemoteCityContent& content() const { return content_; }

  private:
    using Archive = std::map<std::string, std::string>;  // entry id -> JSON bytes

    void persist(RemoteCityContent content, Archive archive);
    static Archive encodedEntries(const RemoteCityContent& content);
    static std::string encodeArchive(const Archive& archive);
    static Archive decodeArchive(std::string_view bytes);
    static std::optional<Archive> readArchive(const std::filesystem::path& url);
    static RemoteCityContent validatedContent(const Archive& archive, const RemoteContentValidator& validator,
                                              RemoteCityContent into);

    std::filesystem::path url_;
    RemoteContentValidator validator_;
    RemoteCityContent content_;
    std::optional<Archive> archive_;
};

}  // namespace roam
