#pragma once

// The news of hub letters once they are in the user's hands: a letter the user forwarded is reported to
// the hub, which records when; and the receipts of letters the user forwarded earlier are pulled once a
// day, kept in the journey, saved, and only then acknowledged, so a receipt is never lost between the
// hub and the disk.
//
// Runs on the main thread; only the hub requests leave it. Each change re-reads the journey and
// changes the letter found by its hub id, never a copy taken when the task started.

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>
#include <memory>

#include "TallyRoam/Flows/Common/HubTasks.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class StrayLetterForwardFlow : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* forwardTaskKey = "stray-forward";
    static constexpr const char* receiptTaskKey = "stray-receipts";
    static constexpr double reportWindow = 604800;         // 7 days
    static constexpr double penPalReportWindow = 1209600;  // 14 days, when pen pals can start from it
    static constexpr double receiptAttemptSpacing = 30;

    StrayLetterForwardFlow(AppModel& model, const CorrespondenceFacts& facts,
                           const StrayLetterParticipationFlow& participation,
                           const StrayLetterClaimFlow& claims, std::shared_ptr<HubClient> hub,
                           HubTaskTable& tasks, std::function<Instant()> clock);

    void beginForwardReports();
    void beginReceiptPull();

  private:
    struct Run {
        std::int64_t encounterGeneration;
        std::int64_t backgroundGeneration;
        std::optional<Cancellation> cancellation;
    };
    bool penPalsUsable() const;
    bool stillCurrent(const Run& run) const;
    void reportNext(std::vector<StrayLetter> letters, std::size_t index, double window, Run run);
    // Sets the report fields of the journey's letter with that hub id and saves; false ends the run.
    bool apply(const Uuid& letterId, std::optional<bool> reported, std::optional<Instant> forwardedAt,
               const Run& run);
    void merge(const std::vector<StrayReceipt>& receipts, const std::string& today, Run run);
    void acknowledge(std::vector<Uuid> ids, std::size_t index, Run run);

    AppModel& model_;
    const CorrespondenceFacts& facts_;
    const StrayLetterParticipationFlow& participation_;
    const StrayLetterClaimFlow& claims_;
    std::shared_ptr<HubClient> hub_;
    HubTaskTable& tasks_;
    std::function<Instant()> clock_;
    std::optional<Instant> lastReceiptAttempt_;
};

}  // namespace roam::app
