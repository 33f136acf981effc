#pragma once

// The mail tab: a narrow column of the delivered letters under the model's filter, newest first, beside
// a reading pane that shows one in the letter view. The filter and the selection live in the model; the
// tab keeps only the last opened stray letter, so it stays readable after it leaves the list. Showing a
// letter opens it: it is marked read through the letter flows (the write goes to the save worker) and
// `letterOpened` tells of it. Rows keep their widgets while their letters stay listed, and a tick that
// delivers nothing costs the tab nothing; a hidden tab catches up when it shows.
//
//     auto* mail = new MailTab(&model, {.enrichPlace = askForPlace});

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class LetterFlows;
class LetterView;
class PixelScrollArea;

// One row of the list: the unread mark, the title (wrapped, never cut) and the day.
class MailRow final : public QAbstractButton {
    Q_OBJECT

  public:
    MailRow(std::int64_t letterID, QString title, QString day, bool unread, bool shown,
            QWidget* parent = nullptr);
    std::int64_t letterID() const { return letterID_; }
    bool isShown() const { return shown_; }
    bool isUnread() const { return unread_; }
    // Repaints, or lays out again for a new title, only when something differs.
    void show(QString title, QString day, bool unread, bool shown);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect titleBox(int width) const;
    std::int64_t letterID_;
    QString title_;
    QString day_;
    bool unread_;
    bool shown_;
};

class MailTab final : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        // Asks for the shown letter's place in the current language; called while the tab shows, when
        // it shows a letter and again when the letter or the language changes.
        std::function<void(std::int64_t)> enrichPlace = {};
    };
    explicit MailTab(AppModel* model, QWidget* parent = nullptr);
    MailTab(AppModel* model, Options options, QWidget* parent = nullptr);
    ~MailTab() override;

    // Opens the letter in the pane: what showing a letter does, also for the default (newest) one.
    void openLetter(std::int64_t id);
    std::vector<MailRow*> rows() const;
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
    // One row as the list shows it.
    struct Row {
        std::int64_t id = 0;
        QString title;
        QString day;
        bool unread = false;
        bool shown = false;
        bool operator==(const Row&) const = default;
    };
    // A letter's title as last composed: composing is the costly part of a row.
    struct Title {
        Letter letter;
        QString text;
    };
    void follow();
    void followTime();
    void refresh();
    bool listingHolds() const;
    // The mailbox again, under the filter: only when the journey, the filter or the delivered letters
    // changed since the last listing. True when it listed again.
    bool relist();
    void placeRows(const std::vector<Row>& wanted);
    QString titleOf(const Letter& letter, const L10n& l10n);
    QString dayOf(const std::string& date, const L10n& l10n);
    void filterChanged();
    void open(const Letter& letter);
    void askForPlace(std::int64_t letterID);

    QPointer<AppModel> model_;
    Options options_;
    std::unique_ptr<LetterFlows> flows_;
    std::optional<std::string> askedFor_;  // the letter and language the place was last asked for
    std::optional<Letter> readingCard_;
    std::optional<std::int64_t> opened_;
    bool stale_ = true;
    std::uint64_t refreshes_ = 0;  // counts the refreshes, so that one can tell another ran inside it
    // The last listing: the mailbox's entries, the listed ones among them (newest first), and what it
    // was made from. It holds until the journey changes or `now` reaches the next delivery.
    std::shared_ptr<const JourneyState> listedJourney_;  // the journey `listing_` may point into
    std::vector<Letter> entries_;
    std::vector<const Letter*> listing_;
    std::optional<std::uint64_t> listedRevision_;
    MailFilter listedFilter_ = MailFilter::all;
    Instant listedAt_;
    std::optional<Instant> nextDelivery_;
    std::vector<Row> listed_;
    std::map<std::int64_t, MailRow*> rowsByID_;
    std::map<std::int64_t, Title> titles_;
    std::map<std::string, QString> days_;
    std::string titlesFor_;  // the language and pet name the kept titles and days were composed for
    PixelScrollArea* list_ = nullptr;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    PixelScrollArea* pane_ = nullptr;
    QLabel* empty_ = nullptr;
    LetterView* letter_ = nullptr;
};

}  // namespace roam::app
