#pragma once

// A doodle map of the letter's trip torn in two: the user drags the right half against the left one
// until they join (or presses the button), and the joined map shows the note that came with it. The
// halves rest 36 pixels apart; a release that leaves them less than 8 apart joins them, any other
// slides the half back. Joined comes only from the model, once the interaction is completed.
//
//     auto* map = new TornMapView({.letter = letter, .interaction = interaction, .journey = journey,
//                                  .catalog = catalog, .complete = complete});

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionInput.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QImage>
#include <QPoint>

namespace roam::app {

namespace TornMap {

inline constexpr int gap = 36;          // pixels between the halves at rest
inline constexpr int joinDistance = 8;  // a release closer than this joins them
inline constexpr int dragStart = 10;    // the pointer moves this far before the half follows
inline constexpr int drop = 4;          // the loose half hangs this much lower
inline constexpr int mapWidth = 150;
inline constexpr int mapHeight = 60;
inline constexpr int largestScale = 3;

// The journey's seed plus the low 32 bits of the letter's id, wrapping; the letter's alone without a
// journey.
std::uint32_t seed(const Letter& letter, const JourneyState* journey);
// Where the right half sits: on the left one once done, else the resting gap moved by the drag and
// never left of the left half.
int offset(bool done, double drag);
// Whether letting go after `drag` joins the halves.
bool joins(double drag);
// The largest whole scale (at most 3) at which the map and its gap fit `width`; at least 1.
int scaleFor(int width);

struct DoodleInput {
    const Letter& letter;
    std::span<const Letter> letters;  // the journey's, none without one
    std::string homeCityId;           // the interaction's city without a journey
    std::uint32_t seed = 0;
    const CityCatalog& catalog;
    const AppTheme& theme;
};
// The 150 x 60 picture that is torn: the letter's mishap doodle map, drawn in the theme's paper colours.
QImage doodle(const DoodleInput& input);

}  // namespace TornMap

// The two halves, laid one on the other at a whole scale; the right one follows a horizontal drag.
class TornMapCanvas final : public QWidget {
    Q_OBJECT

  public:
    TornMapCanvas(MapHalves halves, bool done, std::function<void()> join, QWidget* parent = nullptr);

    int scale() const { return scale_; }
    double drag() const { return drag_; }
    // The right half's left edge, in pixels from the left half's.
    int rightOffset() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRect rightHalf() const;

    QImage left_;
    QImage right_;
    bool done_;
    std::function<void()> join_;
    int scale_ = TornMap::largestScale;
    double drag_ = 0;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

class TornMapView final : public PaperSection {
    Q_OBJECT

  public:
    using Input = LetterInteractionInput;

    explicit TornMapView(Input input, QWidget* parent = nullptr);

    TornMapCanvas* canvas() const { return canvas_; }

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;

  private:
    Input input_;
    TornMapCanvas* canvas_ = nullptr;
};

}  // namespace roam::app
