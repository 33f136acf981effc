#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace roam {

// Which of the two save files; the raw value is the file name in the save folder.
enum class SaveFile { journey, care };

inline constexpr std::array<SaveFile, 2> allSaveFiles{SaveFile::journey, SaveFile::care};

// "journey.json" or "care.json".
std::string_view rawValue(SaveFile file);
// The file of that name; absent for any other text.
std::optional<SaveFile> saveFileNamed(std::string_view name);

}  // namespace roam
