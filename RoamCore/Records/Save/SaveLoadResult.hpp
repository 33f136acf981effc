#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace roam {

// The state of one save file after loading; the recovery screens are built from it.
template <class Record>
class SaveLoadResult {
  public:
    enum class State { loaded, corrupted, tooNew, unreadable, missing };

    static SaveLoadResult loaded(Record record) {
        return loaded(std::make_shared<const Record>(std::move(record)));
    }
    // A record shared with whoever else holds it (never null, never changed in place): a large journey
    // held once, not once by its owner and again here.
    static SaveLoadResult loaded(std::shared_ptr<const Record> record) {
        return SaveLoadResult(Loaded{std::move(record)});
    }
    // `backup` holds the file that could not be understood.
    static SaveLoadResult corrupted(std::filesystem::path backup) {
        return SaveLoadResult(Corrupted{std::move(backup)});
    }
    static SaveLoadResult tooNew(std::int64_t version) { return SaveLoadResult(TooNew{version}); }
    static SaveLoadResult unreadable(std::string reason) {
        return SaveLoadResult(Unreadable{std::move(reason), false});
    }
    // A write of the file failed (a full disk, a read-only folder): unreadable as far as the lock goes,
    // but what is on disk is still the last version written, and the screens say so.
    static SaveLoadResult unwritable(std::string reason) {
        return SaveLoadResult(Unreadable{std::move(reason), true});
    }
    static SaveLoadResult missing() { return SaveLoadResult(Missing{}); }

    State state() const { return static_cast<State>(value_.index()); }
    // Corrupted, too new or unreadable: the store must not write while a file is in such a state.
    bool locks() const {
        const State s = state();
        return s == State::corrupted || s == State::tooNew || s == State::unreadable;
    }

    // The payload of each state; null (or absent) in every other state.
    const Record* record() const {
        const auto* loaded = std::get_if<Loaded>(&value_);
        return loaded != nullptr ? loaded->record.get() : nullptr;
    }
    const std::filesystem::path* backup() const {
        const auto* corrupted = std::get_if<Corrupted>(&value_);
        return corrupted != nullptr ? &corrupted->backup : nullptr;
    }
    std::optional<std::int64_t> tooNewVersion() const {
        const auto* tooNew = std::get_if<TooNew>(&value_);
        return tooNew != nullptr ? std::optional<std::int64_t>(tooNew->version) : std::nullopt;
    }
    const std::string* reason() const {
        const auto* unreadable = std::get_if<Unreadable>(&value_);
        return unreadable != nullptr ? &unreadable->reason : nullptr;
    }
    // Unreadable because a write failed, not a read.
    bool failedWriting() const {
        const auto* unreadable = std::get_if<Unreadable>(&value_);
        return unreadable != nullptr && unreadable->writing;
    }

    bool operator==(const SaveLoadResult&) const = default;

  private:
    struct Loaded {
        std::shared_ptr<const Record> record;
        bool operator==(const Loaded& other) const {
            return record == other.record || *record == *other.record;
        }
    };
    struct Corrupted {
        std::filesystem::path backup;
        bool operator==(const Corrupted&) const = default;
    };
    struct TooNew {
        std::int64_t version = 0;
        bool operator==(const TooNew&) const = default;
    };
    struct Unreadable {
        std::string reason;
        bool writing = false;  // the reason is a failed write
        bool operator==(const Unreadable&) const = default;
    };
    struct Missing {
        bool operator==(const Missing&) const = default;
    };

    template <class Case>
    explicit SaveLoadResult(Case value) : value_(std::move(value)) {}

    // In the order of State.
    std::variant<Loaded, Corrupted, TooNew, Unreadable, Missing> value_;
};

}  // namespace roam
