/*
 * Converts save files to their names and back, with rawValue the one source of the spellings.
 */
#include "RoamCore/Records/Save/SaveFile.hpp"

namespace roam {

std::string_view rawValue(SaveFile file) {
    return file == SaveFile::journey ? "journey.json" : "care.json";
}

std::optional<SaveFile> saveFileNamed(std::string_view name) {
    for (const SaveFile file : allSaveFiles) {
        // The match is exact and case-sensitive: "Care.json" gives nullopt.
        if (rawValue(file) == name) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace roam
