#pragma once

// The dashboard's small controls, each the shared pixel control in the dashboard's look: `dashboardChip`,
// a pixel chip; `clearChip`, the outlined chip that removes one filter; `DashboardCard`, the titled
// card frame of every dashboard card; and the plain label every dashboard text is drawn with. Each
// chip and card reports one body evaluation when it is built.
//
//     const DashboardCard card(env, l10n("dashboard.details"));
//     card.setAccessory(dashboardChip(env, l10n("dashboard.tools"), true, [&] { … }));
//     card.content()->addWidget(table);
//     frame()->addWidget(card.frame());

#include <functional>
#include <string>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Dashboard/DashboardStyle.hpp"
#include "TallyRoam/Views/Pixel/ClearLayout.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace roam::app {

// A plain text in a theme colour and the pixel font; wrapped texts grow downwards, others stay on one line.
PixelLabel* dashboardLabel(const std::string& text, ThemeToken color, bool wraps = false, int points = 12);

class CardFrame;
class PixelChip;

// A chip whose click runs `action`; on shows it selected.
PixelChip* dashboardChip(const DashboardEnvironment& env, const std::string& title, bool isOn,
                         std::function<void()> action);
// "filter.chip" with the title, read out as "filter.clear" with the title; a click runs `action`.
PixelChip* clearChip(const DashboardEnvironment& env, const std::string& title, std::function<void()> action);

// A card frame padded 10 on every side holding the title row (the title, a gap, the accessory) over
// the content, 10 apart, in the 12-point pixel font. The frame is its layout's to own once added.
class DashboardCard {
  public:
    DashboardCard(const DashboardEnvironment& env, const std::string& title);
    CardFrame* frame() const { return frame_; }
    // Right of the title; the card takes ownership.
    void setAccessory(QWidget* accessory) const;
    QVBoxLayout* content() const { return content_; }

  private:
    CardFrame* frame_;
    QHBoxLayout* header_;
    QVBoxLayout* content_;
};

}  // namespace roam::app
