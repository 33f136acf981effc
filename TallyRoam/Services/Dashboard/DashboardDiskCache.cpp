#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"

#include <future>
#include <system_error>
#include <utility>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "TallyRoam/Services/Dashboard/DashboardCacheText.hpp"

#include <QThread>

namespace roam::app {

bool DashboardDiskSnapshot::isValid(const Calendar& calendar) const {
    const auto realDay = [&](const std::string& key) { return DayKey::parse(key, calendar).has_value(); };
    // A day the usage reader refuses (a copy written before it did) is no more true for being cached.
    for (const DayDetail& day : days)
        if (!realDay(day.date) || !day.isPossible())
            return false;
    for (const auto* hours : {&monthHours, &todayHours})
        for (const HourUsage& hour : *hours)
            if (!hour.isValid(calendar))
                return false;
    if (monthDaysReadAt)
        for (const auto& [key, at] : *monthDaysReadAt)
            if (!realDay(key))
                return false;
    return true;
}

DashboardDiskSnapshot DashboardDiskSnapshot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    return {.version = r.required<std::int64_t>("version"),
            .days = r.required<std::vector<DayDetail>>("days"),
            .monthHours = r.required<std::vector<HourUsage>>("monthHours"),
            .todayHours = r.required<std::vector<HourUsage>>("todayHours"),
            .updatedAt = r.required<Instant>("updatedAt"),
            .historyReadAt = r.optional<Instant>("historyReadAt"),
            .todayHoursReadAt = r.optional<Instant>("todayHoursReadAt"),
            .monthHoursReadAt = r.optional<Instant>("monthHoursReadAt"),
            .monthDaysReadAt = r.optional<std::map<std::string, Instant>>("monthDaysReadAt")};
}

void to_json(Json& json, const DashboardDiskSnapshot& snapshot) {
    JsonObjectWriter w(json);
    w.put("version", snapshot.version);
    w.put("days", snapshot.days);
    w.put("monthHours", snapshot.monthHours);
    w.put("todayHours", snapshot.todayHours);
    w.put("updatedAt", snapshot.updatedAt);
    w.putIfPresent("historyReadAt", snapshot.historyReadAt);
    w.putIfPresent("todayHoursReadAt", snapshot.todayHoursReadAt);
    w.putIfPresent("monthHoursReadAt", snapshot.monthHoursReadAt);
    w.putIfPresent("monthDaysReadAt", snapshot.monthDaysReadAt);
}

DashboardDiskCache::DashboardDiskCache(const std::filesystem::path& directory)
    : url_(directory / fileName), worker_(QThread::create([this] { run(); })) {
    // The name shows in debuggers and process listings.
    worker_->setObjectName(QStringLiteral("roam.dashboard-cache"));
    worker_->start(QThread::LowPriority);
}

DashboardDiskCache::~DashboardDiskCache() {
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_->wait();
}

void DashboardDiskCache::enqueue(std::function<void()> work) {
    {
        const std::lock_guard guard(lock_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_all();
}

void DashboardDiskCache::run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Work already asked for is finished before the worker stops, so a last write lands.
            if (queue_.empty())
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

namespace {

void removeQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

std::optional<DashboardDiskSnapshot> readSnapshot(const std::filesystem::path& url, const Calendar& calendar,
                                                  std::string& trusted) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(url, error)))
        return std::nullopt;
    try {
        const std::string bytes = readRegularFile(url, DashboardDiskCache::byteCap, "dashboard cache");
        // The cache's own plain text is read directly; any other text goes through the general decoder.
        std::optional<DashboardDiskSnapshot> plain = readPlainDashboardCache(bytes);
        DashboardDiskSnapshot snapshot =
            plain ? std::move(*plain) : decodeJsonText<DashboardDiskSnapshot>(bytes);
        if (snapshot.version == DashboardDiskSnapshot::formatVersion && snapshot.isValid(calendar)) {
            trusted = bytes;
            return snapshot;
        }
    } catch (const std::exception&) {
        // A cache that cannot be read is no loss: it is deleted below and rebuilt from the usage tool.
    }
    removeQuietly(url);
    return std::nullopt;
}

}  // namespace

std::optional<DashboardDiskSnapshot> DashboardDiskCache::load(const Calendar& calendar) {
    std::promise<std::optional<DashboardDiskSnapshot>> answer;
    std::future<std::optional<DashboardDiskSnapshot>> result = answer.get_future();
    enqueue([this, &answer, calendar] {
        onDisk_.clear();
        answer.set_value(readSnapshot(url_, calendar, onDisk_));
    });
    return result.get();
}

void DashboardDiskCache::write(DashboardDiskSnapshot snapshot) {
    enqueue([this, snapshot = std::move(snapshot)] {
        const std::filesystem::path& url = url_;
        std::string bytes;
        try {
            bytes = encodeJsonText(snapshot);
        } catch (const std::exception&) {
            return;  // the previous file, if any, stays as it was
        }
        // Several steps of a load each hand the same data in; a file that already holds it is left alone.
        std::error_code error;
        if (bytes == onDisk_ && std::filesystem::is_regular_file(url, error))
            return;
        try {
            PrivateStorage::createDirectory(url.parent_path());
        } catch (const std::exception&) {
            // The folder may still be usable; the write below tells.
        }
        try {
            PrivateStorage::writeReplacingAtomically(bytes, url);
        } catch (const std::exception&) {
            onDisk_.clear();
            return;  // the previous file, if any, stays as it was
        }
        onDisk_ = std::move(bytes);
        try {
            PrivateStorage::secureFile(url);
        } catch (const std::exception&) {
        }
    });
}

void DashboardDiskCache::clear() {
    enqueue([this] {
        onDisk_.clear();
        removeQuietly(url_);
    });
}

}  // namespace roam::app
