#pragma once

// The user's settings and small once-a-day ledgers: one JSON object of keys to values. Typed reads
// answer only for a value stored with that type, so a stored Boolean is told from the text "false" and
// a setting written by a newer version in another shape reads as absent rather than as a wrong value.
// Every change is written through at once. The file store keeps "defaults.json" (0600) in
// $XDG_CONFIG_HOME/TallyRoam; tests use the in-memory store.
//
//     FileUserDefaults defaults(FileUserDefaults::standardFile());
//     defaults.set("notch.enabled", true);
//     bool on = defaults.boolean("notch.enabled").value_or(false);

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam::app {

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    // The stored value, or absent.
    virtual std::optional<Json> value(std::string_view key) const = 0;
    // Stores the value and writes it through; throws EncodingError for a non-finite number and the
    // write's own error, leaving the value unchanged, when it cannot be kept.
    virtual void set(std::string_view key, Json value) = 0;
    virtual void remove(std::string_view key) = 0;

    bool contains(std::string_view key) const { return value(key).has_value(); }
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;  // whole numbers only
    std::optional<double> number(std::string_view key) const;         // whole or fractional
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> strings(std::string_view key) const;  // every element a text
};

class MemoryUserDefaults final : public UserDefaults {
  public:
    std::optional<Json> value(std::string_view key) const override;
    void set(std::string_view key, Json value) override;
    void remove(std::string_view key) override;

  private:
    mutable std::mutex lock_;
    Json values_ = Json::object();
};

class FileUserDefaults final : public UserDefaults {
  public:
    static constexpr std::size_t fileByteCap = 4 * 1024 * 1024;

    // "$XDG_CONFIG_HOME/TallyRoam/defaults.json", with "~/.config" when the variable is unset or relative.
    static std::filesystem::path standardFile();

    // Reads the file once. A file that cannot be read or is no JSON object starts the store empty; the
    // file is moved aside to "defaults.unreadable.json" before the first write, never overwritten.
    explicit FileUserDefaults(std::filesystem::path file);

    std::optional<Json> value(std::string_view key) const override;
    void set(std::string_view key, Json value) override;
    void remove(std::string_view key) override;

    // Why the file could not be read at start, if it could not.
    const std::optional<std::string>& loadError() const { return loadError_; }

  private:
    void write(const Json& values);

    std::filesystem::path file_;
    mutable std::mutex lock_;
    Json values_ = Json::object();
    std::optional<std::string> loadError_;
    bool setAsideUnreadable_ = false;
};

}  // namespace roam::app
