#pragma once

// The one holder of the dashboard's input and of the presentation the dashboard shows. It lives on the
// main thread; a request that its own cache cannot answer is computed on a low-priority worker, and the
// answer is published only when no newer request, input or day has arrived meanwhile.
//
//     DashboardStore store(DayKey::string(now, calendar));
//     store.update(days, hours, stamp);
//     store.select(store.request(selection, theme.series, calendar));
//     connect(&store, &DashboardStore::resultChanged, view, [&] { show(*store.result()); });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Services/Dashboard/DashboardLRU.hpp"
#include "TallyRoam/Services/Dashboard/DashboardPresentation.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelection.hpp"

#include <QObject>

class QThreadPool;

namespace roam::app {

class DashboardCache;

// The identity of one refresh of the dashboard tab: when any field changes, the tab asks again. The
// selection is kept with its models-or-tools switch cleared, which needs no new presentation.
struct DashboardRefresh {
    std::int64_t version = 0;
    std::string today = {};
    DashboardSelection selection = {};
    std::int64_t seriesLimit = 0;
    Calendar calendar = Calendar::gregorian("UTC");

    bool operator==(const DashboardRefresh&) const = default;
};

class DashboardStore : public QObject {
    Q_OBJECT

  public:
    // May be called on any thread; the store calls it on its worker.
    using Compute = std::function<DashboardPresentation(const DashboardInput&, const DashboardRequest&)>;

    // Without a compute function the store computes through a cache of its own.
    explicit DashboardStore(std::string today, Compute compute = {},
                            DashboardMeasurementCounters* counters = nullptr, QObject* parent = nullptr);
    ~DashboardStore() override;

    const std::optional<DashboardPresentation>& result() const { return result_; }
    const std::optional<Instant>& updatedAt() const { return updatedAt_; }
    std::int64_t version() const { return version_; }
    const std::string& today() const { return today_; }
    bool hasInput() const { return input_ != nullptr; }

    // Replaces the input; no days means no input (after a save recovery). Equal data only moves the stamp.
    void update(std::optional<std::vector<DayDetail>> days, std::vector<HourUsage> hours,
                std::optional<Instant> updatedAt);
    void updateToday(const std::string& dayKey);
    DashboardRequest request(const DashboardSelection& selection, std::int64_t seriesLimit,
                             const Calendar& calendar) const;
    DashboardRefresh refresh(const DashboardSelection& selection, std::int64_t seriesLimit,
                             const Calendar& calendar) const;
    // Publishes the answer to the request unless something newer overtakes it first.
    void select(const DashboardRequest& request);
    // At launch from the disk cache: the selection's presentation, computed here and shown at once.
    void restore(const DashboardSelection& selection, std::int64_t seriesLimit, const Calendar& calendar);

    // Waits for every computation already started; for an orderly shutdown and for tests.
    void waitForWorkers();

  signals:
    void resultChanged();
    void versionChanged();
    void todayChanged();

  private:
    void publish(const DashboardRequest& request, DashboardPresentation presentation,
                 std::optional<Instant> stamp);
    void invalidate();

    std::optional<DashboardPresentation> result_;
    std::optional<Instant> updatedAt_;
    std::int64_t version_ = 0;
    std::string today_;
    std::shared_ptr<const DashboardInput> input_;
    std::optional<Instant> inputUpdatedAt_;
    std::optional<DashboardRequest> latestRequest_;
    std::int64_t requestNumber_ = 0;
    DashboardLRU<DashboardRequest, DashboardPresentation> cached_;
    std::shared_ptr<DashboardCache> cache_;
    Compute compute_;
    DashboardMeasurementCounters* counters_ = nullptr;
    std::unique_ptr<QThreadPool> workers_;
};

}  // namespace roam::app
