#pragma once

// The passport's share button and the picture it keeps: a card with the pet's passport title, the
// counts of stamps and cities, the distance with its laps of the Earth, and the stamps. A click asks
// where to keep the picture (proposing "tallyroam-passport-<day>.png") and writes it there as a PNG
// through `PngExport`, private to the user and replaced in one step, so a failed write leaves whatever
// was there before.
//
//     auto* share = new PassportShareButton(&model);
//     // the share sheet's `SaveDialog` asks; tests put a scripted chooser in settingsRuntime().chooser

#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class LinkButton;
class PixelLabel;

namespace PassportShare {

// The card's width in pixels; its height follows what it holds.
inline constexpr int cardWidth = 480;
// The stamps the card shows at most, four to a row, the earliest first.
inline constexpr std::size_t cardStamps = 12;

// The card as the environment's language and theme draw it; `petName` may be empty.
QImage card(const JourneyState& journey, const CityCatalog& catalog, const std::string& petName, Instant now,
            const ViewEnvironment& environment);
// "tallyroam-passport-YYYY-MM-DD.png" for the day of `now`.
std::string proposedName(Instant now);

}  // namespace PassportShare

class PassportShareButton final : public QWidget {
  public:
    explicit PassportShareButton(AppModel* model, QWidget* parent = nullptr);
    LinkButton* button() const { return button_; }
    // Under the button after a try: where the picture went, or that it could not be kept.
    QString outcome() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void share();

    QPointer<AppModel> model_;
    LinkButton* button_ = nullptr;
    PixelLabel* outcome_ = nullptr;
};

}  // namespace roam::app
