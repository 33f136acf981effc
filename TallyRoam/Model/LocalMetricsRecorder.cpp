/*
 * Keeps a table of daily metrics in memory and mirrors it to metrics.json. A recording method
 * edits a copy of the table and hands it to store, which replaces the table and emits daysChanged
 * only when something differs. scheduleWrite then starts one delayed flush that carries whatever
 * has changed by the time it runs, so memory can be ahead of the file. Quitting the application
 * flushes what is waiting, while destroying the recorder drops it.
 */
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <system_error>

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"

#include <QCoreApplication>
#include <QTimer>

namespace roam::app {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t countCap = 1'000'000;
constexpr std::size_t fileByteCap = 8 * 1024 * 1024;

// A single-shot delay built on QTimer, so it fires only while the thread it lives on runs an event
// loop. The callback is kept after firing or cancelling and is replaced by the next start.
class TimerWrite final : public DelayedWrite {
  public:
    explicit TimerWrite(double seconds) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // The interval is in whole milliseconds: 2.5 seconds become 2500, and anything finer is
        // cut off.
        timer_.setInterval(static_cast<int>(seconds * 1000));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (fire_)
                fire_();
        });
    }
    void start(std::function<void()> fire) override {
        fire_ = std::move(fire);
        timer_.start();
    }
    void cancel() override { timer_.stop(); }
    bool isPending() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
    std::function<void()> fire_;
};

bool valid(const std::string& key, const DailyMetrics& day, const Calendar& calendar) {
    const auto within = [](std::int64_t value, std::int64_t cap) { return value >= 0 && value <= cap; };
    if (!DayKey::date(key, calendar))
        return false;
    // Prompt openings are a subset of openings, so their cap is the day's own count: 3 opened with
    // 4 prompt makes the day invalid.
    if (!within(day.openedLetters, countCap) || !within(day.promptlyOpenedLetters, day.openedLetters) ||
        !within(day.responses, countCap) || !within(day.captures, countCap))
        return false;
    if (day.outboundUsefulDays && std::any_of(day.outboundUsefulDays->begin(), day.outboundUsefulDays->end(),
                                              [](auto d) { return d < 0; }))
        return false;
    if (day.ritualMinutes && !(*day.ritualMinutes >= 0))  // not a number fails too
        return false;
    return !day.fuel || *day.fuel >= 0;
}

// The valid table of the file, or an empty one for a file that is missing, unreadable, undecodable or
// holds any entry that cannot be true.
LocalMetrics::DayTable readTable(const fs::path& url, const Calendar& calendar) {
    try {
        const Json json = parseJson(readRegularFile(url, fileByteCap, "cannot read file"));
        if (!json.is_object())
            return {};
        LocalMetrics::DayTable days;
        const JsonPath root;
        for (const auto& [key, value] : json.items()) {
            // A day that fails to decode throws to the handler below, so it empties the table just
            // as an invalid day does.
            DailyMetrics day = DailyMetrics::fromJson(value, root.key(key));
            if (!valid(key, day, calendar))
                return {};
            days.emplace(key, std::move(day));
        }
        return days;
    } catch (const std::exception&) {
        return {};
    }
}

bool sameDay(Instant a, Instant b, const Calendar& calendar) {
    return DayKey::ordinal(a, calendar) == DayKey::ordinal(b, calendar);
}

}  // namespace

std::unique_ptr<DelayedWrite> timerWrite(double seconds) {
    return std::make_unique<TimerWrite>(seconds);
}

LocalMetricsRecorder::LocalMetricsRecorder(const fs::path& directory, Instant now,
                                           std::unique_ptr<DelayedWrite> delayedWrite)
    : url_(directory / "metrics.json"), delayedWrite_(std::move(delayedWrite)) {
    const Calendar calendar = Calendar::current();
    const LocalMetrics::DayTable loaded = readTable(url_, calendar);
    days_ = LocalMetrics::retained(loaded, now, calendar);
    // Pruning at load can drop days, and the file should lose them too even if nothing is recorded
    // afterwards.
    if (days_ != loaded)
        scheduleWrite();
    // A timer still waiting at quit would not fire once the event loop has ended, so the pending
    // write is made here.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &LocalMetricsRecorder::flush);
}

LocalMetricsRecorder::~LocalMetricsRecorder() {
    delayedWrite_->cancel();  // nothing is written when the recorder is discarded
}

std::string LocalMetricsRecorder::letterKey(const JourneyState& journey, const Letter& letter) {
    // Plain decimal notation, never an exponent: the key of a delivery at 795000000 s is "….795000000.0".
    std::array<char, 400> buffer{};
    // Without a precision, to_chars gives the shortest digits that read back as the same value, so
    // equal instants give equal keys. The buffer holds even the largest double, which has 309
    // digits in fixed notation.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), letter.deliverAt.seconds,
                                       std::chars_format::fixed);
    std::string at(buffer.data(), written.ptr);
    // A whole number comes out without a point. The suffix must stay as it is, because these keys
    // are saved and later looked up by exact text.
    if (at.find('.') == std::string::npos)
        at += ".0";
    return std::to_string(journey.seed) + "." + std::to_string(letter.id) + "." + at;
}

// Changes memory only: the caller must also arrange the write, through scheduleWrite or by setting
// needsWrite_ before a flush.
void LocalMetricsRecorder::store(LocalMetrics::DayTable days) {
    if (days == days_)
        return;
    days_ = std::move(days);
    emit daysChanged();
}

// Applies the change to a copy of the record for the day of `at`, and stops if an existing record
// comes out equal. A day not yet in the table is added even when the change leaves the record at
// its defaults.
void LocalMetricsRecorder::update(Instant at, const std::function<void(DailyMetrics&)>& change) {
    const Calendar calendar = Calendar::current();
    const std::string key = DayKey::string(at, calendar);
    const auto existing = days_.find(key);
    DailyMetrics record = existing != days_.end() ? existing->second : DailyMetrics{};
    change(record);
    if (existing != days_.end() && existing->second == record)
        return;
    LocalMetrics::DayTable copy = days_;
    copy[key] = std::move(record);
    store(LocalMetrics::retained(copy, at, calendar));
    scheduleWrite();
}

// The first change sets the moment of the write and later ones do not push it back, so a steady
// stream of changes cannot postpone it forever.
void LocalMetricsRecorder::scheduleWrite() {
    needsWrite_ = true;
    if (delayedWrite_->isPending())
        return;  // the waiting write carries this change too
    delayedWrite_->start([this] { flush(); });
}

void LocalMetricsRecorder::flush() {
    delayedWrite_->cancel();
    if (!needsWrite_)
        return;
    try {
        Json table = Json::object();
        for (const auto& [key, day] : days_)
            table[key] = day;
        PrivateStorage::writeReplacingAtomically(dumpJson(table), url_);
        PrivateStorage::secureFile(url_);
        // Cleared only after both storage calls have returned, so a throw from either leaves the
        // table marked as unwritten.
        needsWrite_ = false;
    } catch (const std::exception&) {
        // Stays pending: the next change schedules another write.
    }
}

void LocalMetricsRecorder::clear() {
    std::error_code error;
    // remove also answers false, with no error set, when the file was not there, which counts as
    // success. A real failure throws before the table or the pending write is touched.
    if (!fs::remove(url_, error) && error && error != std::errc::no_such_file_or_directory)
        throw fs::filesystem_error("cannot remove the metrics", url_, error);
    delayedWrite_->cancel();
    needsWrite_ = false;
    store({});
}

// A letter collected without being opened still counts as unopened, even if the journey holds it
// as read, until recordLetterRead takes its key out of the table.
bool LocalMetricsRecorder::hasUnopenedLettersToday(const JourneyState& journey, Instant at) const {
    const Calendar calendar = Calendar::current();
    std::set<std::string> collected;
    for (const auto& [key, day] : days_)
        if (day.collectedUnopenedLetters)
            collected.insert(day.collectedUnopenedLetters->begin(), day.collectedUnopenedLetters->end());
    // Walked in place: a read on the delivery day must not copy and sort a long life's mail. Only a
    // letter within a day and a clock change of `at` can fall on its day, so the calendar is asked of
    // those alone.
    constexpr double withinADay = 86400 + 2 * 3600;
    const auto waits = [&](const Letter& letter) {
        // The limit is 93600 seconds, while a day with a one-hour clock change lasts 90000, so the
        // cheap test cannot drop a letter of the same day. Letters not yet delivered are left out
        // first.
        if (at < letter.deliverAt || at.since(letter.deliverAt) > withinADay ||
            !sameDay(letter.deliverAt, at, calendar))
            return false;
        return Mailbox::isUnreadInMailbox(letter) || collected.contains(letterKey(journey, letter));
    };
    // The mailbox's entries: the journey's letters, those that carry an enclosure as they carry it, and
    // the entries that stand alone.
    const Mailbox::Additions added = Mailbox::additions(journey);
    for (std::size_t index = 0; index < journey.letters.size(); ++index) {
        const auto carried = added.carriers.find(index);
        if (waits(carried != added.carriers.end() ? carried->second : journey.letters[index]))
            return true;
    }
    return std::ranges::any_of(added.entries, waits);
}

// Expects `letter` as it was before this reading and `journey` as it is after it. If the journey
// still held the letter as unread, the letter would count as waiting itself and clear the ritual
// minutes.
void LocalMetricsRecorder::recordLetterRead(const Letter& letter, bool opened, const JourneyState& journey,
                                            Instant at) {
    const Calendar calendar = Calendar::current();
    const std::string key = letterKey(journey, letter);
    std::optional<std::string> found;
    for (const auto& [day, record] : days_)
        if (record.collectedUnopenedLetters && record.collectedUnopenedLetters->contains(key)) {
            found = day;
            break;
        }
    const bool onDeliveryDay = sameDay(letter.deliverAt, at, calendar);

    if (!opened) {
        // A letter already read or already collected is not collected twice.
        if (letter.read || found)
            return;
        update(at, [&](DailyMetrics& day) {
            if (!day.collectedUnopenedLetters)
                day.collectedUnopenedLetters.emplace();
            day.collectedUnopenedLetters->insert(key);
            if (onDeliveryDay)
                day.ritualMinutes.reset();
        });
        flush();
        return;
    }

    if (found) {
        LocalMetrics::DayTable copy = days_;
        DailyMetrics& record = copy[*found];
        // The key must leave the table before hasUnopenedLettersToday runs below, or this very
        // letter would still count as unopened. An emptied set goes back to none.
        record.collectedUnopenedLetters->erase(key);
        if (record.collectedUnopenedLetters->empty())
            record.collectedUnopenedLetters.reset();
        store(std::move(copy));
        // Set by hand because store does not do it, and flush returns without writing when it is
        // false.
        needsWrite_ = true;
        flush();
    } else if (!Mailbox::isUnreadInMailbox(letter)) {
        return;  // already read: counts nothing
    }
    const bool hasUnopened = onDeliveryDay && hasUnopenedLettersToday(journey, at);
    update(at, [&](DailyMetrics& day) {
        if (!letter.read || found) {
            ++day.openedLetters;
            if (LocalMetrics::isPrompt(letter.deliverAt, at))
                ++day.promptlyOpenedLetters;
        }
        // With the first window opening at 8:00 and the last waiting letter opened at 8:12, the
        // minutes become 12; while another of the day's letters waits, they stay unset. An opening
        // later than `at` is ignored, since it would give a negative value, which makes the whole
        // file invalid at the next load.
        if (onDeliveryDay && day.firstMainWindowOpen && *day.firstMainWindowOpen <= at) {
            if (hasUnopened)
                day.ritualMinutes.reset();
            else
                day.ritualMinutes = at.since(*day.firstMainWindowOpen) / 60;
        }
    });
}

void LocalMetricsRecorder::recordFuel(std::span<const DayUsage> usage, const std::string& since, Instant at) {
    if (days_.empty())
        return;  // fuel is never the first thing recorded
    const Calendar calendar = Calendar::current();
    // Fuel is filled in from the later of the first recorded day and `since`. Both this and the
    // test in the loop compare day keys as text, which relies on their sorting in date order.
    const std::string start = std::max(days_.begin()->first, since);
    std::map<std::string, std::int64_t> fuelByDay;
    for (const DayUsage& day : usage)
        fuelByDay[day.date] = day.fuel;
    LocalMetrics::DayTable copy = days_;
    const std::int64_t today = DayKey::ordinal(at, calendar);
    // Walks back from today by day number. If today is 100 and the start is day 98, then 100, 99
    // and 98 are filled and 97 ends the loop, provided retentionDays reaches that far. A day
    // missing from the usage gets 0, replacing any earlier figure.
    for (std::int64_t ordinal = today; ordinal > today - LocalMetrics::retentionDays; --ordinal) {
        const std::string key = DayKey::string(ordinal, calendar);
        if (key < start)
            break;
        const auto fuel = fuelByDay.find(key);
        copy[key].fuel = fuel != fuelByDay.end() ? fuel->second : 0;
    }
    LocalMetrics::DayTable pruned = LocalMetrics::retained(copy, at, calendar);
    if (pruned == days_)
        return;
    store(std::move(pruned));
    scheduleWrite();
}

void LocalMetricsRecorder::recordOutbound(std::span<const OutboundObservation> observations,
                                          std::span<const Letter> newLetters, Instant at) {
    if (observations.empty() && newLetters.empty())
        return;
    const Calendar calendar = Calendar::current();
    LocalMetrics::DayTable copy = days_;
    for (const OutboundObservation& observation : observations) {
        // Skipped before the table is indexed, because indexing would create an empty record for
        // that day.
        if (!observation.longHaul && !observation.arrivalUsefulDays)
            continue;
        DailyMetrics& day = copy[observation.day];
        if (observation.longHaul)
            day.longHaul = true;
        if (observation.arrivalUsefulDays) {
            if (!day.outboundUsefulDays)
                day.outboundUsefulDays.emplace();
            // Values are appended, so passing the same observation again adds its days a second
            // time.
            day.outboundUsefulDays->push_back(*observation.arrivalUsefulDays);
        }
    }
    for (const Letter& letter : newLetters) {
        if (!letter.driverPostcard)
            continue;
        // A postcard is filed under its delivery day, not the day of `at`. Its delivery instant is
        // the key, so recording it again replaces the reply mark instead of adding an entry.
        DailyMetrics& day = copy[DayKey::string(letter.deliverAt, calendar)];
        if (!day.driverPostcards)
            day.driverPostcards.emplace();
        (*day.driverPostcards)[letter.deliverAt] = letter.driverPostcard->reply.has_value();
    }
    LocalMetrics::DayTable pruned = LocalMetrics::retained(copy, at, calendar);
    if (pruned == days_)
        return;
    store(std::move(pruned));
    scheduleWrite();
}

// Marks the first unanswered postcard delivered at exactly this instant; an unknown instant or one
// already answered changes nothing.
void LocalMetricsRecorder::recordDriverReply(Instant deliveredAt) {
    for (const auto& [key, day] : days_) {
        if (!day.driverPostcards)
            continue;
        const auto entry = day.driverPostcards->find(deliveredAt);
        if (entry == day.driverPostcards->end() || entry->second)
            continue;
        LocalMetrics::DayTable copy = days_;
        (*copy[key].driverPostcards)[deliveredAt] = true;
        store(std::move(copy));
        scheduleWrite();
        // The loop must end here: store has replaced the table it walks, so its iterator, `key`
        // and `day` are no longer valid.
        return;
    }
}

}  // namespace roam::app
