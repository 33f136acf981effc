#pragma once

// The room page of the home tab: the pet's room with a column of cards beside it (who the pet is and
// the shortcuts to its profile and to arranging the room, the main button that reads the new post or
// finds the pet, where it is now, and the week), with the wish card under both. The page width picks
// the room's whole-number scale (240 points a step, at most 3) and the column takes the rest of a
// content column at most 1080 wide. The tab owns the selected souvenir and lets it go on any tap
// outside the room's souvenirs. Coming on screen, it tells the model the post office is shown. Hidden,
// it reads nothing of the model; shown again, it reads it anew.
//
//     auto* home = new HomeTab(&model);

#include <optional>
#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Home/RoomScene.hpp"
#include "TallyRoam/Views/Home/WeekCard.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class HomeButton;
class HomeCard;
class PixelLabel;
class PixelScrollArea;
class WeekCard;
class WishCard;
class HomeWeatherService;

// The widths of the page, from the width of the whole tab.
struct HomeTabGeometry {
    int contentWidth = 0;  // W: the column, at most 1080
    int scale = 0;         // 0…3
    int roomWidth = 0;     // 240 × scale
    int sideWidth = 0;     // the card column beside the room
    int margin = 0;        // the column's left edge inside the page padding

    static HomeTabGeometry of(int tabWidth);
    bool operator==(const HomeTabGeometry&) const = default;
};

class HomeTab final : public QWidget {
    Q_OBJECT

  public:
    explicit HomeTab(AppModel* model, QWidget* parent = nullptr);

    RoomScene* room() const { return room_; }
    HomeButton* mainAction() const { return mainAction_; }
    HomeButton* profileButton() const { return profile_; }
    HomeButton* arrangeButton() const { return arrange_; }
    WeekCard* weekCard() const { return week_; }
    WishCard* wishCard() const { return wish_; }
    PixelLabel* headline() const { return headline_; }
    PixelLabel* detail() const { return detail_; }
    const std::optional<std::string>& selectedSouvenir() const { return selected_; }
    void setWindowSource(RoomScene::WindowSource source);
    // The window shows the home city's weather as the service last read it, and follows each reading.
    void followHomeWeather(HomeWeatherService* weather);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void relayout();
    void setSelection(std::optional<std::string> id);

    QPointer<AppModel> model_;
    PixelScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* side_ = nullptr;
    RoomScene* room_ = nullptr;
    HomeCard* profileCard_ = nullptr;
    PixelLabel* name_ = nullptr;
    PixelLabel* stage_ = nullptr;
    PixelLabel* companion_ = nullptr;
    HomeButton* profile_ = nullptr;
    HomeButton* arrange_ = nullptr;
    HomeButton* mainAction_ = nullptr;
    HomeCard* statusCard_ = nullptr;
    PixelLabel* headline_ = nullptr;
    PixelLabel* detail_ = nullptr;
    PixelLabel* hint_ = nullptr;
    PixelLabel* gift_ = nullptr;
    PixelLabel* fund_ = nullptr;
    WeekCard* week_ = nullptr;
    WishCard* wish_ = nullptr;
    std::optional<std::string> selected_;
    HomeTabGeometry geometry_;
};

}  // namespace roam::app
