#pragma once

// What the road strip's band shows, as a plain value made from the model's state: the scene the pet
// walks through (plain paper without a theme definition), the vehicle it rides, the small 7 × 7 marks
// beside it (a waiting road clue, an emote, a heart), a road show's prop and the full bond's heart in the
// top-right corner. The band's panel paints it whole; the pet's panel paints the part under the pet, so
// the pet stands on the same ground where no compositor lets the desktop show through.
//
//     const RoadStripBand band = RoadStripBand::make({.layout = layout, .pet = box, .theme = theme, ...});
//     band.paint(painter, SceneArt::liveRainPhase());

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "RoamCore/Records/Pixels/Emote.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace roam::app {

// The scene of a strip, in strip pixels. The scene and the theme are shared with the input the band was
// made from, so a band made on every step of the walk copies neither.
struct StripSceneArt {
    std::shared_ptr<const FloatingScene> scene;  // never null
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::shared_ptr<const AppTheme> theme;  // never null
    std::int64_t scroll = 0;
    // Equal when they draw the same picture; shared scenes and themes compare at once.
    bool operator==(const StripSceneArt& other) const;
    // The same, whatever the scroll.
    bool sameScene(const StripSceneArt& other) const;

    // The scene's image: rain at `rainPhase` (none: no rain), one image pixel a strip pixel.
    QImage image(std::optional<std::int64_t> rainPhase) const;
};

struct RoadStripBand {
    struct Input {
        RoadStripLayout layout;
        QRectF pet;  // the pet's box in the band
        std::shared_ptr<const AppTheme> theme = std::make_shared<const AppTheme>();  // never null
        std::shared_ptr<const FloatingScene> scene = nullptr;  // none: no journey or catalog
        bool raining = false;
        std::int64_t scroll = 0;
        bool animates = false;
        std::optional<FloatingScene::Ride> ride = std::nullopt;  // drawn when the scene is a ride
        bool roadClueWaiting = false;
        std::optional<Emote> emote = std::nullopt;
        std::optional<RoadShowFrame> roadShow = std::nullopt;  // the live or the preview frame
        bool roadShowPreview = false;                          // drawn while the band stands still too
        bool fullBond = false;
    };
    struct Mark {
        QImage tile;  // 7 × 7 pixels: the 5 × 5 mark padded by one pixel of its sky
        QPointF centre;
        bool operator==(const Mark&) const = default;
    };
    struct Prop {
        QImage image;
        QPointF centre;
        bool mirrored = false;
        double opacity = 1;
        bool operator==(const Prop&) const = default;
    };

    RoadStripLayout layout;
    std::optional<StripSceneArt> art;  // none: plain paper
    QColor paper;
    bool raining = false;
    std::optional<QImage> vehicle;
    QPointF vehicleCentre;
    std::vector<Mark> marks;
    std::optional<Prop> prop;
    std::optional<QColor> heart;  // the full bond's badge in this colour
    bool operator==(const RoadStripBand&) const = default;

    static RoadStripBand make(const Input& input);
    // Where a mark sits beside the pet: four strip pixels to its right when there is room, else to its left.
    static double beside(const RoadStripLayout& layout, const QRectF& pet);
    // A road show's prop fades over the cat's last frames: 9 − i of 4 once that is less than 4.
    static double propOpacity(const RoadShowFrame& frame);

    // The whole band from its top-left corner; rain at `rainPhase` while it rains.
    void paint(QPainter& painter, std::int64_t rainPhase) const;
    // The same in two layers: the paper and the scene, which only the scroll moves while the pet walks,
    // then what stands in it beside the pet (the vehicle, the marks, a show's prop, the heart). A
    // `layer` made by `StripSceneLayers` for this band stands in for the first.
    void paintScene(QPainter& painter, std::int64_t rainPhase) const;
    void paintOver(QPainter& painter) const;
    void paint(QPainter& painter, std::int64_t rainPhase, const QImage& layer) const;
};

// The paper and the scene of a walking band drawn at the band's size, one picture per step of its
// scroll, for one scene, theme and size at a time: the walk copies a picture where it would draw the
// scene scaled up, in the band's panel and under the pet alike.
class StripSceneLayers {
  public:
    // The picture for `band`; a null image for a band without a scene or with rain, whose drops move
    // on their own and are drawn each time.
    QImage layer(const RoadStripBand& band);

  private:
    struct Layer {
        StripSceneArt art;
        QColor paper;
        RoadStripLayout layout;
        QImage image;
    };
    std::vector<Layer> layers_;
};

}  // namespace roam::app
