/*
 * Builds the save layer's two exception types, one for the store and one for archives. Each static
 * factory pairs a kind with just the payload that kind carries and hands both to a private
 * constructor. The constructor has a description function render the English what() text once,
 * then keeps the kind and payload for the accessors and for comparison. For store errors,
 * messageKey() later maps the stored kind to a key, independently of that text, so a new store
 * kind needs a case in both switches.
 */
#include "RoamCore/Records/Save/SaveErrors.hpp"

#include <string>

namespace roam {

namespace {

// Runs while the base class is being initialised, before kind_ and version_ exist, so it takes
// both as arguments and is no member function.
std::string storeDescription(SaveStoreError::Kind kind, std::optional<std::int64_t> version) {
    using Kind = SaveStoreError::Kind;
    const std::string number = version ? std::to_string(*version) : std::string();
    switch (kind) {
        case Kind::tooNew:
            return "The save file has version " + number + ", which is newer than this program reads.";
        // The target is always the next version up: missingMigration(3) reads "No migration from
        // save version 3 to version 4."
        case Kind::missingMigration:
            return "No migration from save version " + number + " to version " +
                   (version ? std::to_string(*version + 1) : std::string()) + ".";
        case Kind::locked:
            return "The save store is locked until the save files are recovered.";
        case Kind::invalidVersion:
            return "The save record has an invalid version.";
        case Kind::invalidJSON:
            return "The save data is not a JSON object the migration can convert.";
        case Kind::restartNotAllowed:
            return "Only a corrupted save file can be started afresh.";
    }
    // Each named kind has returned by now. This line serves a Kind value outside the enumerators,
    // which would otherwise run off the end of a function that must return a string.
    return "Save store error.";
}

// A missing payload never throws here: an absent file gives an empty name and an absent number
// prints as 0. unsupportedFormat(7) ends in "the unsupported format 7."
std::string archiveDescription(SaveArchiveError::Kind kind, std::optional<std::int64_t> format,
                               std::optional<SaveFile> file, std::optional<std::int64_t> version) {
    using Kind = SaveArchiveError::Kind;
    const std::string name = file ? std::string(rawValue(*file)) : std::string();
    switch (kind) {
        case Kind::unsupportedFormat:
            return "The save archive has the unsupported format " + std::to_string(format.value_or(0)) + ".";
        case Kind::newerSave:
            return "The save archive's " + name + " has version " + std::to_string(version.value_or(0)) +
                   ", which is newer than this program reads.";
        case Kind::invalidSave:
            return "The save archive's " + name + " is not a valid save.";
        // The limit is fixed text and not a payload, so changing the limit means changing this
        // line too.
        case Kind::tooLarge:
            return "The save archive is larger than 50 MiB.";
        case Kind::unreadable:
            return "The save archive cannot be read.";
        case Kind::invalidArchive:
            return "The file is not a save archive.";
        case Kind::unavailable:
            return "The saves cannot be exported until both are loaded.";
        case Kind::protectedDestination:
            return "A save archive cannot be written over a save file, a backup or an import work file.";
        case Kind::writeFailed:
            return "The save archive could not be written.";
        case Kind::recoveryRequired:
            return "The save import failed and needs recovery from its backups.";
    }
    return "Save archive error.";
}

}  // namespace

SaveStoreError::SaveStoreError(Kind kind, std::optional<std::int64_t> version)
    : std::runtime_error(storeDescription(kind, version)), kind_(kind), version_(version) {}

SaveStoreError SaveStoreError::tooNew(std::int64_t version) {
    return SaveStoreError(Kind::tooNew, version);
}
SaveStoreError SaveStoreError::missingMigration(std::int64_t version) {
    return SaveStoreError(Kind::missingMigration, version);
}
// No version is stored as nullopt and not as 0, because operator== compares the payload and an
// empty optional differs from one holding 0.
SaveStoreError SaveStoreError::locked() {
    return SaveStoreError(Kind::locked, std::nullopt);
}
SaveStoreError SaveStoreError::invalidVersion() {
    return SaveStoreError(Kind::invalidVersion, std::nullopt);
}
SaveStoreError SaveStoreError::invalidJSON() {
    return SaveStoreError(Kind::invalidJSON, std::nullopt);
}
SaveStoreError SaveStoreError::restartNotAllowed() {
    return SaveStoreError(Kind::restartNotAllowed, std::nullopt);
}

// The views point at string literals, so they stay valid after the error object is gone. The key
// leaves out the version; a caller that wants to show it reads version().
std::string_view SaveStoreError::messageKey() const {
    switch (kind_) {
        case Kind::tooNew:
            return "error.saveTooNew";
        case Kind::missingMigration:
            return "error.missingMigration";
        case Kind::locked:
            return "error.saveLocked";
        case Kind::invalidVersion:
            return "error.invalidVersion";
        case Kind::invalidJSON:
            return "error.invalidJSON";
        case Kind::restartNotAllowed:
            return "error.restartNotAllowed";
    }
    return {};
}

// format and version share a type, so swapping them at a call compiles without complaint; the
// order is format, file, version.
SaveArchiveError::SaveArchiveError(Kind kind, std::optional<std::int64_t> format,
                                   std::optional<SaveFile> file, std::optional<std::int64_t> version)
    : std::runtime_error(archiveDescription(kind, format, file, version)),
      kind_(kind),
      format_(format),
      file_(file),
      version_(version) {}

SaveArchiveError SaveArchiveError::unsupportedFormat(std::int64_t format) {
    return SaveArchiveError(Kind::unsupportedFormat, format, std::nullopt, std::nullopt);
}
// The number goes in the last slot, as the save's version, and format stays empty because it
// describes the archive itself.
SaveArchiveError SaveArchiveError::newerSave(SaveFile file, std::int64_t version) {
    return SaveArchiveError(Kind::newerSave, std::nullopt, file, version);
}
SaveArchiveError SaveArchiveError::invalidSave(SaveFile file) {
    return SaveArchiveError(Kind::invalidSave, std::nullopt, file, std::nullopt);
}
// This kind and those below carry no payload, so two errors of the same kind compare equal.
SaveArchiveError SaveArchiveError::tooLarge() {
    return SaveArchiveError(Kind::tooLarge, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::unreadable() {
    return SaveArchiveError(Kind::unreadable, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::invalidArchive() {
    return SaveArchiveError(Kind::invalidArchive, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::unavailable() {
    return SaveArchiveError(Kind::unavailable, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::protectedDestination() {
    return SaveArchiveError(Kind::protectedDestination, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::writeFailed() {
    return SaveArchiveError(Kind::writeFailed, std::nullopt, std::nullopt, std::nullopt);
}
SaveArchiveError SaveArchiveError::recoveryRequired() {
    return SaveArchiveError(Kind::recoveryRequired, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace roam
