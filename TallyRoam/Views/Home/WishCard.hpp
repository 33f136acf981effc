#pragma once

// The wish card under the room: where the user would like the pet to go next, in at most 40
// characters. The draft is the model's wish editor's, so it survives the card being made again and
// the main window can ask about it before it is lost; saving goes through the editor to the wish
// flows. Below the field the pet's answer to the saved wish and what it understood of it (or where
// the wish came true), then a hint and what happens to the words.
//
//     auto* wish = new WishCard(&model);
//     QTest::keyClicks(wish->field(), "somewhere by the sea");
//     wish->saveButton()->click();

#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>

// After the model: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Pixel/HomeCard.hpp"

class QLineEdit;

namespace roam::app {

class PixelLabel;
class WishEditor;

class WishCard final : public HomeCard {
    Q_OBJECT

  public:
    explicit WishCard(AppModel* model, QWidget* parent = nullptr);
    ~WishCard() override;

    QLineEdit* field() const { return field_; }
    QWidget* actions() const { return actions_; }
    PixelLabel* count() const { return count_; }
    HomeButton* saveButton() const { return save_; }
    HomeButton* discardButton() const { return discard_; }
    // The pet's reply, or where the wish came true.
    PixelLabel* answer() const { return answer_; }
    // What the pet understood of the saved wish.
    PixelLabel* understood() const { return understood_; }
    // The draft differs from the saved wish.
    bool hasUnsavedChanges() const;
    void refresh();

  signals:
    void saved(bool ok);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // What the field shows: the draft, else the saved wish.
    std::string shownText() const;
    void typed(const QString& text);
    void submit();
    void discard();
    void takeFocus();

    QPointer<AppModel> model_;
    QPointer<WishEditor> editor_;
    QLineEdit* field_ = nullptr;
    QWidget* actions_ = nullptr;
    PixelLabel* count_ = nullptr;
    PixelLabel* saving_ = nullptr;
    HomeButton* discard_ = nullptr;
    HomeButton* save_ = nullptr;
    PixelLabel* answer_ = nullptr;
    PixelLabel* understood_ = nullptr;
    bool shownOnce_ = false;
    bool focusPending_ = false;
};

}  // namespace roam::app
