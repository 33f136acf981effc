#pragma once

// The wish card under the room: where the user would like the pet to go next, in at most 40
// characters. The draft lives in the card until it is saved or discarded; saving goes through the
// wish flows, which write the pet's record and redraw the next destination where they may. Below the
// field the pet's answer to the saved wish, then a hint and what happens to the words.
//
//     auto* wish = new WishCard(&model);
//     wish->field()->setText("somewhere by the sea");
//     wish->saveButton()->click();

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>

// After the model: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Home/HomeCard.hpp"

class QLineEdit;

namespace roam::app {

class WishFlows;

class WishCard final : public HomeCard {
    Q_OBJECT

  public:
    explicit WishCard(AppModel* model, QWidget* parent = nullptr);
    ~WishCard() override;

    QLineEdit* field() const { return field_; }
    HomeButton* saveButton() const { return save_; }
    HomeButton* discardButton() const { return discard_; }
    PixelLabel* answer() const { return answer_; }
    // The draft differs from the saved wish.
    bool hasUnsavedChanges() const;
    void refresh();

  signals:
    void saved(bool ok);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void submit();
    void discard();

    QPointer<AppModel> model_;
    std::unique_ptr<WishFlows> wishes_;
    QLineEdit* field_ = nullptr;
    QWidget* actions_ = nullptr;
    PixelLabel* count_ = nullptr;
    PixelLabel* saving_ = nullptr;
    HomeButton* discard_ = nullptr;
    HomeButton* save_ = nullptr;
    PixelLabel* answer_ = nullptr;
};

}  // namespace roam::app
