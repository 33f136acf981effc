#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam {

// One step of an archive import, reported before the step is carried out.
struct SaveArchiveOperation {
    enum class Kind {
        stage,    // the new file is being written aside
        backup,   // the current file is being copied into the backups folder
        replace,  // the new file is being swapped in
    };
    Kind kind = Kind::stage;
    SaveFile file = SaveFile::journey;

    bool operator==(const SaveArchiveOperation&) const = default;
};

// A save archive that passed validation: the only input an import accepts.
struct ValidatedSaveArchive {
    Instant exportedAt;
    std::string appVersion;
    JourneyState journey;                      // migrated to the current version and checked
    CareState care;                            // migrated, given its baselines and checked
    std::optional<std::string> remoteContent;  // the "remote-content.json" member as JSON text
    std::string journeyData;                   // the journey as the store writes "journey.json"

    bool operator==(const ValidatedSaveArchive&) const = default;
};

// The archive file itself, apart from the records it carries: one JSON object of format 1 holding
// both saves, the export time and the exporting version.
namespace SaveArchive {

// 50 MiB: larger archives are neither written nor read; exactly this many bytes is allowed.
inline constexpr std::size_t maximumBytes = 52'428'800;
inline constexpr std::int64_t format = 1;
inline constexpr std::string_view remoteContentKey = "remote-content.json";

// "roam-save-2025-03-04.json" from the day of `date` in the calendar.
std::string suggestedFilename(Instant date, const Calendar& calendar);

// An internet date-time to the second with "Z" or a numeric offset ("+08:00", "+0800"); absent for
// anything else, fractional seconds included.
std::optional<Instant> parseInternetDateTime(std::string_view text);

// The archive bytes from the records' stored bytes: indented, keys sorted at every level. Throws
// SaveArchiveError::tooLarge past the limit; a record or remote content that is not JSON (remote
// content must be an object or an array) throws DecodingError.
std::string build(std::string_view journeyBytes, std::string_view careBytes, Instant exportedAt,
                  std::string_view appVersion, std::optional<std::string_view> remoteContent);

// The top level of an archive that passed the header checks.
struct Parsed {
    Json object;
    Instant exportedAt;
    std::string appVersion;
};
// Checks size, header, format, export time and version text, in that order: tooLarge,
// invalidArchive or unsupportedFormat.
Parsed parse(std::string_view bytes);
// The member of one save file as JSON text; invalidSave when it is missing or not an object.
std::string member(const Parsed& archive, SaveFile file);
// The remote content as JSON text; absent when the archive has none.
std::optional<std::string> remoteContent(const Parsed& archive);

// Reads a file the user chose, never more than one byte past the limit: tooLarge when it is larger,
// unreadable when it cannot be opened, sized or read (a folder or a pipe cannot).
std::string readChosenFile(const std::filesystem::path& at);

}  // namespace SaveArchive

}  // namespace roam
