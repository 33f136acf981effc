#pragma once

// The home tab's page for a weekly box: the box waits, the open button decides its content at once,
// the box shakes for 0.42 s (not under reduced motion; a press skips it), and then the content shows:
// a new item, or a clue to a city. The finishing button goes on to the next box or back to the room.
// The model keeps the boxes and the result; this page keeps only the shake.
//
//     auto* box = new BoxView(&model);

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace roam::app {

class HomeButton;
class HomeTab;
class PixelArtView;
class PixelLabel;
class RoomArrangementPage;

class BoxView final : public QWidget {
    Q_OBJECT

  public:
    explicit BoxView(AppModel* model, ViewTimers* timers = nullptr, QWidget* parent = nullptr);
    ~BoxView() override;

    HomeButton* actionButton() const { return action_; }  // open, skip while shaking, then finish
    bool isShaking() const { return shaking_; }
    int shakeOffset() const { return offset_; }
    // The texts on show, top to bottom.
    QStringList shownTexts() const;
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void press();
    void stopShaking();
    void shakeStep();

    QPointer<AppModel> model_;
    std::unique_ptr<ViewTimer> timer_;
    bool shaking_ = false;
    int offset_ = 0;
    int step_ = 0;
    QVBoxLayout* content_ = nullptr;
    QWidget* box_ = nullptr;
    PixelArtView* picture_ = nullptr;
    PixelLabel* title_ = nullptr;
    PixelLabel* line_ = nullptr;
    PixelLabel* extra_ = nullptr;
    PixelLabel* description_ = nullptr;
    HomeButton* action_ = nullptr;
};

class ProfileView;
class StrayLetterView;

// The home tab's pages in one place: the room, the box page while the model shows a box, the
// arrangement page, the stray letter at the door and the pet's profile.
class HomePagesView final : public QWidget {
    Q_OBJECT

  public:
    explicit HomePagesView(AppModel* model, QWidget* parent = nullptr);
    HomeTab* room() const { return room_; }
    BoxView* box() const { return box_; }
    RoomArrangementPage* arrangement() const { return arrangement_; }
    StrayLetterView* stray() const { return stray_; }
    ProfileView* profile() const { return profile_; }

  private:
    void follow();
    QPointer<AppModel> model_;
    QStackedWidget* stack_ = nullptr;
    HomeTab* room_ = nullptr;
    BoxView* box_ = nullptr;
    RoomArrangementPage* arrangement_ = nullptr;
    StrayLetterView* stray_ = nullptr;
    ProfileView* profile_ = nullptr;
    QWidget* profilePage_ = nullptr;  // the profile in its scroller
};

}  // namespace roam::app
