// Hub-delivered city content through each door it comes in by, chosen by the first byte: 0, the
// start-up file (RemoteContentStore::load); 1, the member of an imported save archive (mergeArchive);
// anything else, a hub delivery for Kyoto whose entries are the rest split at newlines (accept).
// Nothing of it may break the store: a bad member fails as a whole, a bad entry is dropped, and
// whatever is accepted holds only valid ids and comes back from the store's own file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Remote/RemoteContentStore.hpp"
#include "RoamCore/Content/Remote/RemoteContentValidator.hpp"
#include "RoamCore/Records/Remote/RemoteContentStoreError.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

const roam::RemoteContentValidator& validator() {
    static const roam::RemoteContentValidator shared(roam::fuzz::shippedContent(),
                                                     roam::fuzz::shippedCatalog());
    return shared;
}

void requireValidIDs(const roam::RemoteCityContent& content) {
    for (const std::string& id : content.ids())
        if (!roam::RemoteContentValidator::isValidID(id))
            std::abort();
}

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest = roam::fuzz::textOf(data + 1, size - 1);
    const std::filesystem::path file = roam::fuzz::scratchFolder() / roam::RemoteContentStore::fileName;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (data[0] == 0) {
        std::ofstream(file, std::ios::binary) << rest;
        requireValidIDs(roam::RemoteContentStore::load(file, validator()));
        return 0;
    }
    roam::RemoteContentStore store(file, validator(), {});
    try {
        const roam::RemoteCityContent content =
            data[0] == 1 ? store.mergeArchive(rest) : store.accept(linesOf(rest), "kyoto").content;
        requireValidIDs(content);
        // What was accepted was written down, and the file gives the same content at the next start.
        if (roam::RemoteContentStore::load(file, validator()).ids() != content.ids())
            std::abort();
    } catch (const roam::RemoteContentStoreError&) {
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
