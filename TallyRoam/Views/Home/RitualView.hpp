#pragma once

// The reading ritual: newly arrived letters read one at a time. While the model's ritual letter names a
// delivered letter, the page shows its title, the letter in full and the ending: where the pet is now,
// the choice of what it carries today, and the buttons that open the next unread letter, collect all
// the rest at once, or put the letters away. The order, the marking as read and the end are the home
// flows'; this page reads the model and calls them, and keeps nothing of its own.
//
//     auto* ritual = new RitualView(&model, {.enrichPlace = [&](std::int64_t id) {
//     enrichment.enrichPlace(id); }});

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace roam::app {

class LetterView;

// What the ritual's ending shows, as plain values; none without a journey, a pet record or a catalog.
struct RitualEnding {
    struct Choice {
        std::string itemID;
        std::string name;
        bool chosen = false;  // the item the pet carries, as the status names it
        bool operator==(const Choice&) const = default;
    };
    std::string headline;
    std::string detail;
    std::vector<Choice> items = {};
    std::string finishTitle = {};  // the next letter with how many wait, or putting them away
    bool collectsAll = false;      // letters still wait after this one
    bool enabled = true;           // the saves are not locked
    bool operator==(const RitualEnding&) const = default;
};
std::optional<RitualEnding> ritualEnding(AppModel& model, const AppModel::Clock& clock);

// The delivered letter the model's ritual names; none without a ritual letter or when that letter is
// not (yet) delivered.
const Letter* ritualLetter(const AppModel& model);

// The item the picker passes on when `itemID` is chosen: none when it is already today's item.
std::optional<std::string> pickedItem(const std::optional<std::string>& today, const std::string& itemID);

// The ritual's ending on its own: where the pet is now, the item to carry today and the buttons that go
// on. It follows the model and rebuilds when the journey, the pet's record or the lock changes.
class RitualEndingView final : public QWidget {
    Q_OBJECT

  public:
    // `clock`: none, the model's moment.
    explicit RitualEndingView(AppModel* model, AppModel::Clock clock = {}, QWidget* parent = nullptr);

    // None without a journey, a pet record or a catalog; then the view is empty.
    const std::optional<RitualEnding>& ending() const { return ending_; }
    QAbstractButton* finishButton() const { return finish_; }
    QAbstractButton* collectAllButton() const { return collectAll_; }
    QAbstractButton* itemButton(const std::string& itemID) const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    QWidget* makeEnding(const RitualEnding& ending);

    QPointer<AppModel> model_;
    AppModel::Clock clock_;
    std::optional<RitualEnding> ending_;
    QWidget* content_ = nullptr;
    QAbstractButton* finish_ = nullptr;
    QAbstractButton* collectAll_ = nullptr;
    std::vector<std::pair<std::string, QAbstractButton*>> itemButtons_;
    Language builtFor_ = Language::en;
};

class RitualView final : public QWidget {
    Q_OBJECT

  public:
    struct Options {
        AppModel::Clock clock = {};  // none: the model's moment
        // Asks for the shown letter's place in the current language; called when the page shows a letter
        // and again when the letter or the language changes.
        std::function<void(std::int64_t)> enrichPlace = {};
    };
    explicit RitualView(AppModel* model, QWidget* parent = nullptr);
    RitualView(AppModel* model, Options options, QWidget* parent = nullptr);

    // The letter on the page; none when the ritual names no delivered letter or there is no catalog.
    std::optional<std::int64_t> letterID() const { return shownLetter_; }
    const std::optional<RitualEnding>& ending() const;
    LetterView* letterView() const { return letter_; }
    QAbstractButton* finishButton() const;
    QAbstractButton* collectAllButton() const;
    QAbstractButton* itemButton(const std::string& itemID) const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    void followJourney();
    void askForPlace();

    QPointer<AppModel> model_;
    Options options_;
    std::optional<std::int64_t> shownLetter_;
    std::optional<std::string> askedFor_;  // the letter and language the place was last asked for
    QWidget* page_ = nullptr;
    LetterView* letter_ = nullptr;
    RitualEndingView* ending_ = nullptr;
    Language builtFor_ = Language::en;
};

}  // namespace roam::app
