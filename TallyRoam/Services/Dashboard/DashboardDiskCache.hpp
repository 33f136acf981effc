#pragma once

// The dashboard's data kept on disk, so that the dashboard shows figures at once after a restart:
// "dashboard-cache.json" in the data folder. It is a cache, not a save: a file that is damaged, fails
// its checks or has another format version is deleted and rebuilt from the usage tool. Every file
// access runs in request order on the cache's own worker; writes and clears never block the caller.
//
//     DashboardDiskCache cache(model.dataDirectory());
//     if (std::optional<DashboardDiskSnapshot> kept = cache.load()) restore(*kept);
//     cache.write(snapshot);  // later, after each read of the usage tool

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"

class QThread;

namespace roam::app {

struct DashboardDiskSnapshot {
    static constexpr std::int64_t formatVersion = 1;

    std::int64_t version = formatVersion;
    std::vector<DayDetail> days = {};
    std::vector<HourUsage> monthHours = {};
    std::vector<HourUsage> todayHours = {};
    Instant updatedAt = {};  // when the dashboard's data last changed
    std::optional<Instant> historyReadAt = {};
    std::optional<Instant> todayHoursReadAt = {};
    std::optional<Instant> monthHoursReadAt = {};
    std::optional<std::map<std::string, Instant>> monthDaysReadAt = {};  // day key → when its hours were read

    // Every day key real in the calendar, every day one a person can make (DayDetail::isPossible) and
    // every hour 0…23; what a file must pass to be trusted.
    bool isValid(const Calendar& calendar) const;

    bool operator==(const DashboardDiskSnapshot&) const = default;
    static DashboardDiskSnapshot fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const DashboardDiskSnapshot& snapshot);

class DashboardDiskCache {
  public:
    static constexpr const char* fileName = "dashboard-cache.json";
    // Years of daily history fit many times over; a larger file is no cache of ours.
    static constexpr std::size_t byteCap = 256 * 1024 * 1024;

    explicit DashboardDiskCache(const std::filesystem::path& directory);
    ~DashboardDiskCache();
    DashboardDiskCache(const DashboardDiskCache&) = delete;
    DashboardDiskCache& operator=(const DashboardDiskCache&) = delete;

    const std::filesystem::path& url() const { return url_; }

    // Waits for every write and clear asked for before; an unusable file is deleted and gives nothing.
    std::optional<DashboardDiskSnapshot> load(const Calendar& calendar = Calendar::current());
    void write(DashboardDiskSnapshot snapshot);
    void clear();

  private:
    void enqueue(std::function<void()> work);
    void run();

    std::filesystem::path url_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::unique_ptr<QThread> worker_;
    std::string onDisk_;  // the bytes the file holds as far as the worker knows; touched on the worker only
};

}  // namespace roam::app
