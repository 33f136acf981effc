#pragma once

// The page of the stray letter at the door: a letter another user's pet wrote and let go, on a card of
// paper with its envelope, addressee, sender and text, then a choice to send it on to the next
// traveller or leave it for later. Once sent on, the same page shows the letter stamped and offers the
// way back. Every text from the hub is shown as plain text.
//
//     auto* page = new StrayLetterView(&model);   // shown while the home page is the stray letter

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace roam::app {

class HomeButton;
class PenPalStartAction;
class PaperText;
class PixelLabel;
class StrayTravelerPostmarkView;

class StrayLetterView final : public QWidget {
    Q_OBJECT

  public:
    explicit StrayLetterView(AppModel* model, QWidget* parent = nullptr);

    // What the page shows now; absent parts are null.
    QWidget* card() const { return card_; }
    PixelLabel* addressee() const { return addressee_; }
    PixelLabel* senderLine() const { return senderLine_; }
    StrayTravelerPostmarkView* postmark() const { return postmark_; }
    PaperText* letterText() const { return text_; }
    QWidget* forwardedStamp() const { return stamp_; }
    PaperText* hint() const { return hint_; }
    HomeButton* forwardButton() const { return forward_; }
    HomeButton* laterButton() const { return later_; }
    HomeButton* backButton() const { return back_; }
    // Once forwarded: the invitation to write to the letter's writer.
    PenPalStartAction* penPalStart() const { return penPalStart_; }

    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The theme and language last drawn with.
    std::optional<std::pair<AppTheme, Language>> shownWith_;
    void clear();
    void build(const StrayLetter& letter, const CityCatalog& catalog);

    QPointer<AppModel> model_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    QWidget* card_ = nullptr;
    PixelLabel* addressee_ = nullptr;
    PixelLabel* senderLine_ = nullptr;
    StrayTravelerPostmarkView* postmark_ = nullptr;
    PaperText* text_ = nullptr;
    QWidget* stamp_ = nullptr;
    PaperText* hint_ = nullptr;
    HomeButton* forward_ = nullptr;
    HomeButton* later_ = nullptr;
    HomeButton* back_ = nullptr;
    PenPalStartAction* penPalStart_ = nullptr;
};

}  // namespace roam::app
