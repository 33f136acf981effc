#pragma once

// Three sheets that exist only for snapshots: each lays one aspect of the pet's pixel art out in every
// variant, so one picture shows them side by side. They read nothing of the model, only the theme, the
// words and the pets of the root they are drawn in, and each has its own fixed size.
//
//     Snapshots::render(new PostOfficeStagesOverview(pet), PostOfficeStagesOverview::size(), "room-stages",
//                       folder, model);

#include <array>

#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"

#include <QSize>
#include <QWidget>

namespace roam::app {

// The home room at each post-office stage, with the companion days that reach it.
class PostOfficeStagesOverview final : public QWidget {
  public:
    static constexpr std::array<std::int64_t, 6> days{0, 6, 20, 40, 60, 170};
    static QSize size() { return {1520, 896}; }
    explicit PostOfficeStagesOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    PetID pet_;
    bool built_ = false;
};

// The room under every window weather but the partly cloudy one.
class WindowWeatherOverview final : public QWidget {
  public:
    static constexpr std::array<WindowWeather, 6> cases{WindowWeather::clear, WindowWeather::cloudy,
                                                        WindowWeather::fog,   WindowWeather::rain,
                                                        WindowWeather::snow,  WindowWeather::storm};
    static QSize size() { return PostOfficeStagesOverview::size(); }
    explicit WindowWeatherOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    PetID pet_;
    bool built_ = false;
};

// The floating card's scenes for the hatchling and the juvenile, and the five emotes.
class FloatingScenesOverview final : public QWidget {
  public:
    static const std::vector<FloatingScene>& scenes();
    static QSize size() { return {static_cast<int>(scenes().size()) * 116 + 8, 272}; }
    explicit FloatingScenesOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    PetID pet_;
    bool built_ = false;
};

}  // namespace roam::app
