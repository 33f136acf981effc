#pragma once

// The on-device metrics: a table of day records kept in "metrics.json" (0600) in the data folder. Every
// change goes to the record of its own day; writes are gathered into one, 60 seconds after the first
// unwritten change, except the two letter-collection cases and the application's end, which write at
// once. A file that cannot be read, decoded or trusted starts an empty table and is replaced at the
// next write. Main thread only.
//
//     LocalMetricsRecorder metrics(dataFolder, model.now());
//     metrics.update(now, [](DailyMetrics& day) { day.interacted = true; });

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Records/Memory/LocalMetrics.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Support/Instant.hpp"

#include <QObject>

namespace roam::app {

// The one delayed write: started when nothing waits, cancelled by a flush. A timer of the event loop in
// the application; tests fire it themselves.
class DelayedWrite {
  public:
    virtual ~DelayedWrite() = default;
    virtual void start(std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// A single-shot precise timer of `seconds` on the calling thread's event loop.
std::unique_ptr<DelayedWrite> timerWrite(double seconds);

class LocalMetricsRecorder : public QObject {
    Q_OBJECT

  public:
    static constexpr double writeDelaySeconds = 60;

    // Reads, checks and prunes the file; a pruned table is written by the normal schedule. Writes the
    // pending change when the application is about to quit.
    LocalMetricsRecorder(const std::filesystem::path& directory, Instant now,
                         std::unique_ptr<DelayedWrite> delayedWrite = timerWrite(writeDelaySeconds));
    ~LocalMetricsRecorder() override;

    const LocalMetrics::DayTable& days() const { return days_; }
    const std::filesystem::path& url() const { return url_; }
    bool needsWrite() const { return needsWrite_; }

    // Applies the change to the record of the day of `at`; an existing record left equal stores and
    // writes nothing. A day without a record gets one even when the change leaves it empty.
    void update(Instant at, const std::function<void(DailyMetrics&)>& change);
    // `letter` as the journey held it before the marking; `journey` after it.
    void recordLetterRead(const Letter& letter, bool opened, const JourneyState& journey, Instant at);
    void recordFuel(std::span<const DayUsage> usage, const std::string& since, Instant at);
    void recordOutbound(std::span<const OutboundObservation> observations, std::span<const Letter> newLetters,
                        Instant at);
    void recordDriverReply(Instant deliveredAt);
    // A letter delivered on the day of `at` that is unread in the mailbox or was taken unopened.
    bool hasUnopenedLettersToday(const JourneyState& journey, Instant at) const;
    // Removes the file (a missing one is no error) and empties the table; a removal that fails throws
    // its error and changes nothing.
    void clear();

    // Writes now when something is unwritten; a failure is dropped and the change stays pending.
    void flush();

    // "seed.id.deliverAt": the journey's seed, the letter's id and its delivery in seconds since 2001,
    // the shortest text that reads back, always with a fraction ("1.0").
    static std::string letterKey(const JourneyState& journey, const Letter& letter);

  signals:
    void daysChanged();

  private:
    void store(LocalMetrics::DayTable days);
    void scheduleWrite();

    std::filesystem::path url_;
    std::unique_ptr<DelayedWrite> delayedWrite_;
    LocalMetrics::DayTable days_;
    bool needsWrite_ = false;
};

}  // namespace roam::app
