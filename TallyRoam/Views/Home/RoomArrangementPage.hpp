#pragma once

// The page for arranging the room: a preview of the room as it is, one button per slot the post office
// has opened (the chosen slot lit), and the pet's souvenirs in two columns; a tap on a souvenir puts
// it into the chosen slot, "clear" empties it. Every change goes through the home flows, which save it.
//
//     auto* page = new RoomArrangementPage(&model);

#include <vector>

#include "RoamCore/Records/Care/RoomSlot.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;

namespace roam::app {

class HomeButton;
class PixelArtView;
class PixelLabel;

class RoomArrangementPage final : public QWidget {
    Q_OBJECT

  public:
    explicit RoomArrangementPage(AppModel* model, QWidget* parent = nullptr);

    RoomSlot selectedSlot() const { return selected_; }
    HomeButton* slotButton(RoomSlot slot) const;
    // The souvenir cells, in the grid's order, each named after its item id.
    const std::vector<HomeButton*>& souvenirButtons() const { return souvenirs_; }
    HomeButton* clearButton() const { return clear_; }
    HomeButton* backButton() const { return back_; }
    PixelArtView* preview() const { return preview_; }
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<AppModel> model_;
    RoomSlot selected_ = RoomSlot::windowsill;
    HomeButton* back_ = nullptr;
    PixelLabel* chooseFor_ = nullptr;
    HomeButton* clear_ = nullptr;
    PixelLabel* empty_ = nullptr;
    PixelArtView* preview_ = nullptr;
    QHBoxLayout* slotRow_ = nullptr;
    std::vector<std::pair<RoomSlot, HomeButton*>> slots_;
    QGridLayout* grid_ = nullptr;
    std::vector<HomeButton*> souvenirs_;
};

}  // namespace roam::app
