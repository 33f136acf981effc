#pragma once

// The morning letter notification: once a day, the latest delivered, unread letter is announced with its
// first sentence; clicking the notification opens that letter. The desktop's notification server asks
// no permission, so a running server counts as consent and a missing one shows nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/Notifier.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QObject>

namespace roam::app {

class AppModel;

class LetterNotifications final : public QObject {
    Q_OBJECT

  public:
    static constexpr const char* lastSentDateKey = "notificationLastSentDate";
    static constexpr const char* lastSentJourneyKey = "notificationLastSentJourney";
    static constexpr const char* lastSentLetterKey = "notificationLastSentLetterID";
    static constexpr std::string_view identifierPrefix = "roam-letter-";

    // The letter to announce today, and what to write down once it went out.
    struct Choice {
        std::int64_t letterID = 0;
        bool memory = false;
        std::optional<std::int64_t> coveredID;  // the id to store for the journey; none: leave it
    };
    // Of the journey's letters: delivered by `now`, unread, not a departure, no photo; a memory letter
    // only on its own day, any other only past the last id covered for this journey.
    static std::optional<Choice> choose(const JourneyState& journey, Instant now, const Calendar& calendar,
                                        const UserDefaults& defaults);
    static std::string journeyKey(const JourneyState& journey);
    // The title of a letter that is not a memory: who wrote it and where it was written.
    static std::string title(const Letter& letter, const L10n& l10n, const std::string& petName,
                             const CityCatalog& catalog);
    // The first sentence of a text, trimmed; empty when there is none.
    static std::string firstSentence(const std::string& text);

    LetterNotifications(AppModel& model, UserDefaults& defaults, Notifier* notifier, QObject* parent = nullptr);

    // After every scan and tick: posts today's notification when one is due.
    void evaluate(Instant now, const Calendar& calendar = Calendar::current());
    // A click on one of ours: "roam-letter-<id>", anything else gives no id.
    void activated(const QString& identifier);

    std::function<void(std::optional<std::int64_t>)> onOpenLetter;

  private:
    AppModel& model_;
    UserDefaults& defaults_;
    Notifier* notifier_;
};

}  // namespace roam::app
