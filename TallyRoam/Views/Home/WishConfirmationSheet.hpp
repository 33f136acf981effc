#pragma once

// The wish question as a sheet over the main window. While the wish editor asks, the sheet covers the
// window (nothing under it takes a click) with the confirmation card in its middle; once the choice is
// made the sheet closes and the editor carries the choice out. The sheet is also what asks: when the
// window is about to close, or the home room leaves the screen, with a wish draft unsaved.
//
//     new WishConfirmationSheet(model, mainView);   // a child of the view; follows its size

#include <optional>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Home/WishConfirmationCard.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class WishConfirmationSheet final : public QWidget {
  public:
    WishConfirmationSheet(AppModel& model, QWidget* host);

    // The card on show; none while the editor does not ask.
    WishConfirmationCard* card() const { return card_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void followEditor();
    void followPage();
    void watchWindow();
    // The home room with its wish card is what the window shows.
    bool showsWishEditor() const;

    AppModel& model_;
    WishEditor& editor_;
    QPointer<QWidget> window_;
    QPointer<WishConfirmationCard> card_;
    std::optional<bool> showedWishEditor_;
};

}  // namespace roam::app
