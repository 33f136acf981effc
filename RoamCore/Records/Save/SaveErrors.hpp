#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "RoamCore/Records/Save/SaveFile.hpp"

namespace roam {

// The save store's own refusals. The application shows each under messageKey(); what() is an English
// line for logs and for the reason an unreadable file carries.
class SaveStoreError : public std::runtime_error {
  public:
    enum class Kind { tooNew, missingMigration, locked, invalidVersion, invalidJSON, restartNotAllowed };

    static SaveStoreError tooNew(std::int64_t version);
    static SaveStoreError missingMigration(std::int64_t version);
    static SaveStoreError locked();
    static SaveStoreError invalidVersion();
    static SaveStoreError invalidJSON();
    static SaveStoreError restartNotAllowed();

    Kind kind() const { return kind_; }
    // The payload of tooNew and missingMigration.
    std::optional<std::int64_t> version() const { return version_; }
    // "error.saveTooNew", "error.missingMigration", …
    std::string_view messageKey() const;

    bool operator==(const SaveStoreError& other) const {
        return kind_ == other.kind_ && version_ == other.version_;
    }

  private:
    SaveStoreError(Kind kind, std::optional<std::int64_t> version);
    Kind kind_;
    std::optional<std::int64_t> version_;
};

// Why a save archive could not be built, written, read, validated or imported.
class SaveArchiveError : public std::runtime_error {
  public:
    enum class Kind {
        unsupportedFormat,
        newerSave,
        invalidSave,
        tooLarge,
        unreadable,
        invalidArchive,
        unavailable,
        protectedDestination,
        writeFailed,
        recoveryRequired,
    };

    static SaveArchiveError unsupportedFormat(std::int64_t format);
    static SaveArchiveError newerSave(SaveFile file, std::int64_t version);
    static SaveArchiveError invalidSave(SaveFile file);
    static SaveArchiveError tooLarge();
    static SaveArchiveError unreadable();
    static SaveArchiveError invalidArchive();
    static SaveArchiveError unavailable();
    static SaveArchiveError protectedDestination();
    static SaveArchiveError writeFailed();
    static SaveArchiveError recoveryRequired();

    Kind kind() const { return kind_; }
    std::optional<std::int64_t> format() const { return format_; }    // unsupportedFormat
    std::optional<SaveFile> file() const { return file_; }            // newerSave, invalidSave
    std::optional<std::int64_t> version() const { return version_; }  // newerSave

    // Same case and same payload.
    bool operator==(const SaveArchiveError& other) const {
        return kind_ == other.kind_ && format_ == other.format_ && file_ == other.file_ &&
               version_ == other.version_;
    }

  private:
    SaveArchiveError(Kind kind, std::optional<std::int64_t> format, std::optional<SaveFile> file,
                     std::optional<std::int64_t> version);
    Kind kind_;
    std::optional<std::int64_t> format_;
    std::optional<SaveFile> file_;
    std::optional<std::int64_t> version_;
};

}  // namespace roam
