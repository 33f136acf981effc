// A save archive picked by the user, checked as the store checks one before an import.

#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "tests/fuzz/StoreSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<roam::SaveStore> store = [] {
        auto made = roam::fuzz::makeStore(roam::fuzz::scratchFolder() / "archive-store");
        made->load();
        return made;
    }();
    try {
        (void)store->validateArchive(roam::fuzz::textOf(data, size));
    } catch (const roam::SaveArchiveError&) {
    } catch (const roam::SaveStoreError&) {
    }
    return 0;
}
