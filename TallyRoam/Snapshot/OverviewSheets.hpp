#pragma once

// The sheets that exist only for snapshots: each lays one aspect of the pixel art out in every variant,
// so one picture shows them side by side. They read nothing of the model, only what they are given and
// the theme, the words and the pets of the root they are drawn in.
//
//     Snapshots::render(new PostOfficeStagesOverview(pet), PostOfficeStagesOverview::size(), "room-stages",
//                       folder, model);
//     Snapshots::render(new FriendSpritesSheet(catalog.friends()), {600, 300}, "friends-sprites-en-dark",
//                       folder, model);

#include <array>

#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"

#include <QSize>
#include <QWidget>

namespace roam::app {

struct ViewEnvironment;

// A sheet lays itself out once, when first shown: only inside its root does it know the theme, the
// words and the pets it is drawn with.
class SnapshotSheet : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void showEvent(QShowEvent* event) final;
    virtual void build(const ViewEnvironment& environment) = 0;

  private:
    bool built_ = false;
};

// The home room at each post-office stage, with the companion days that reach it.
class PostOfficeStagesOverview final : public SnapshotSheet {
  public:
    static constexpr std::array<std::int64_t, 6> days{0, 6, 20, 40, 60, 170};
    static QSize size() { return {1520, 896}; }
    explicit PostOfficeStagesOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void build(const ViewEnvironment& environment) override;

  private:
    PetID pet_;
};

// The room under every window weather but the partly cloudy one.
class WindowWeatherOverview final : public SnapshotSheet {
  public:
    static constexpr std::array<WindowWeather, 6> cases{WindowWeather::clear, WindowWeather::cloudy,
                                                        WindowWeather::fog,   WindowWeather::rain,
                                                        WindowWeather::snow,  WindowWeather::storm};
    static QSize size() { return PostOfficeStagesOverview::size(); }
    explicit WindowWeatherOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void build(const ViewEnvironment& environment) override;

  private:
    PetID pet_;
};

// The floating card's scenes for the hatchling and the juvenile, and the five emotes.
class FloatingScenesOverview final : public SnapshotSheet {
  public:
    static const std::vector<FloatingScene>& scenes();
    static QSize size() { return {static_cast<int>(scenes().size()) * 116 + 8, 272}; }
    explicit FloatingScenesOverview(PetID pet, QWidget* parent = nullptr);

  protected:
    void build(const ViewEnvironment& environment) override;

  private:
    PetID pet_;
};

// Every friend of the content: each friend's picture three times its size above its name in the
// sheet's language, three to a row in id order, on the raised surface colour.
class FriendSpritesSheet final : public SnapshotSheet {
  public:
    explicit FriendSpritesSheet(FriendContent friends, QWidget* parent = nullptr);

  protected:
    void build(const ViewEnvironment& environment) override;

  private:
    FriendContent friends_;
};

}  // namespace roam::app
