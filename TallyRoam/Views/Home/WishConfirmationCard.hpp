#pragma once

// The question asked before an unsaved wish is lost (the window closes, or the wish card leaves the
// screen): save it, drop it or go back to the field. The card only reports the choice; `forEditor`
// hands it to the wish editor, which carries it out once the card is closed.
//
//     auto* card = WishConfirmationCard::forEditor(WishEditor::of(model));
//     // Return saves, Escape keeps editing; discarding has no key.

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"

#include <QWidget>

namespace roam::app {

class HomeButton;
class HomeCard;
class PixelLabel;

class WishConfirmationCard final : public QWidget {
    Q_OBJECT

  public:
    // `clearing`: saving would clear the saved wish, which the card then says.
    explicit WishConfirmationCard(bool clearing, QWidget* parent = nullptr);
    // A card whose choices go to the editor's dismissConfirmation.
    static WishConfirmationCard* forEditor(WishEditor& editor, QWidget* parent = nullptr);

    HomeButton* saveButton() const { return save_; }
    HomeButton* discardButton() const { return discard_; }
    HomeButton* keepEditingButton() const { return keepEditing_; }
    PixelLabel* message() const { return message_; }
    QWidget* panel() const;

  signals:
    void saveChosen();
    void discardChosen();
    void keepEditingChosen();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    HomeButton* action(const char* key, bool primary);

    HomeCard* panel_ = nullptr;
    PixelLabel* message_ = nullptr;
    HomeButton* save_ = nullptr;
    HomeButton* discard_ = nullptr;
    HomeButton* keepEditing_ = nullptr;
};

}  // namespace roam::app
