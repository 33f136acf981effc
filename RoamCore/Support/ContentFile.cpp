/*
 * Reads content files under a size cap and lists a folder's JSON files in a fixed order.
 */
#include "RoamCore/Support/ContentFile.hpp"

#include <algorithm>

#include "RoamCore/Support/FileRead.hpp"

namespace roam {

std::string readContentFile(const std::filesystem::path& file, std::size_t byteCap) {
    return readRegularFile(file, byteCap, "Cannot read content file");
}

std::vector<std::filesystem::path> contentJsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        // Exactly "json": "JSON" and names without an extension (".json" itself included) are skipped.
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so the sort keeps loading repeatable. Names
    // compare by code unit, which puts "B.json" before "a.json".
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().native() < b.filename().native();
    });
    return files;
}

}  // namespace roam
