#pragma once

// The mail tab: a narrow column of the delivered letters under the model's filter, newest first, beside
// a reading pane that shows one in the letter view. The filter and the selection live in the model; the
// tab keeps only the last opened stray letter, so it stays readable after it leaves the list. Showing a
// letter opens it: it is marked read through the letter flows (the write goes to the save worker) and
// `letterOpened` tells of it. The column is a list model over the listed letters (`MailList`): a row is
// composed only once it shows, a new listing changes only the rows it changes, and a tick that delivers
// nothing costs the tab nothing; a hidden tab catches up when it shows. A letter newly shown opens at its
// top, and its row comes into view in the column.
//
//     auto* mail = new MailTab(&model, {.enrichPlace = askForPlace});

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Mail/MailList.hpp"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class L10n;
class LetterFlows;
class LetterView;
class PixelScrollArea;
class PreparedJourney;

class MailTab final : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        // Asks for the shown letter's place in the current language; called while the tab shows, when
        // it shows a letter and again when the letter or the language changes.
        std::function<void(std::int64_t)> enrichPlace = {};
        // The copy of the journey that reading a letter starts from, kept ready by the main window
        // while it shows unread mail (it holds the copy and lets it go); none: the tab keeps one of its
        // own while it lists unread letters.
        std::shared_ptr<PreparedJourney> readingCopy = {};
    };
    explicit MailTab(AppModel* model, QWidget* parent = nullptr);
    MailTab(AppModel* model, Options options, QWidget* parent = nullptr);
    ~MailTab() override;

    // Opens the letter in the pane: what showing a letter does, also for the default (newest) one.
    void openLetter(std::int64_t id);
    // The column of letters, and the ids it lists, in order.
    MailList* list() const { return list_; }
    std::vector<std::int64_t> listedIDs() const;
    std::optional<std::int64_t> shownLetterID() const;
    // The pane's line while no letter is shown.
    QLabel* paneText() const { return empty_; }
    // The one letter view of the pane, refilled for every letter shown.
    LetterView* letterView() const { return letter_; }

  signals:
    void letterOpened(std::int64_t id);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;  // the root's language is known once shown
    void hideEvent(QHideEvent* event) override;  // a tab shown again asks for its letter's place again

  private:
    void follow();
    void followTime();
    // Refreshes once more after itself when reading the shown letter changed the journey meanwhile,
    // instead of inside itself.
    void refresh();
    void refreshOnce();
    bool listingHolds() const;
    // The mailbox again, under the filter: only when the journey, the filter or the delivered letters
    // changed since the last listing. True when it listed again.
    bool relist();
    MailListModel::Words words(const L10n& l10n);
    void filterChanged();
    void open(const Letter& letter);
    void askForPlace(std::int64_t letterID);

    QPointer<AppModel> model_;
    Options options_;
    std::unique_ptr<LetterFlows> flows_;
    std::optional<std::string> askedFor_;  // the letter and language the place was last asked for
    std::optional<Letter> readingCard_;
    std::optional<std::int64_t> opened_;
    std::optional<std::int64_t> paneShows_;  // the letter the pane was last given
    bool stale_ = true;
    bool refreshing_ = false;
    bool again_ = false;
    // The last listing: the listed letters (newest first) and what it was made from. The entries point
    // into the model's journey, or into what the mailbox adds to it where the hub's mail is tucked into
    // letters. It holds until the journey changes or `now` reaches the next delivery.
    std::shared_ptr<const JourneyState> listedJourney_;
    std::shared_ptr<const Mailbox::Additions> mailboxAdditions_;
    std::vector<MailListEntry> listing_;
    std::optional<std::uint64_t> listedRevision_;
    MailFilter listedFilter_ = MailFilter::all;
    Instant listedAt_;
    std::optional<Instant> nextDelivery_;
    std::string wordsFor_;  // the language and pet name the rows are composed in
    MailListModel* rows_ = nullptr;
    MailList* list_ = nullptr;
    PixelScrollArea* pane_ = nullptr;
    QLabel* empty_ = nullptr;
    LetterView* letter_ = nullptr;
};

}  // namespace roam::app
