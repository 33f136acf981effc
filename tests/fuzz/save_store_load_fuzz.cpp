// The two save files as found on disk at start-up: the first byte picks the file the rest becomes
// (the other is left missing), then the store loads, migrates and moves aside what it must.

#include <fstream>

#include "tests/fuzz/StoreSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::filesystem::path folder = roam::fuzz::scratchFolder() / "store";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const char* name = (data[0] & 1) != 0 ? "care.json" : "journey.json";
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const auto store = roam::fuzz::makeStore(folder);
    store->load();  // never throws: the states tell the outcome
    return 0;
}
