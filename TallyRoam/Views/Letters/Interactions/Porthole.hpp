#pragma once

// The fogged porthole of a letter sent on the way: a round window of 22 x 22 pixels onto a sea by day
// or night, hills or fields, misted over until the pointer wipes it clear (or the button is pressed).
// The model is asked to complete as soon as at most a quarter of the glass is still fogged; the view
// shows clear glass once the letter's interaction is completed.
//
//     auto* porthole = new PortholeView({.done = false, .scene = Scene::nightSea, .complete = complete},
//                                       progress.fog);

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The core's records before any Qt header: Qt's keyword macros would rewrite the core's own names.
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterInteraction.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionInput.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QPointF>

namespace roam::app {

class PixelArtView;

namespace Porthole {

inline constexpr int side = 22;  // cells a row, one pixel each
inline constexpr int scale = 6;  // screen pixels a cell
inline constexpr double glassRadius = 9;

// A cell's distance from the grid's centre (10.5, 10.5).
double distance(int column, int row);
// The window's 484 pixels: the scene inside a wooden rim, transparent outside it.
PixelBuffer view(LetterInteraction::Scene scene, const AppTheme& theme);
// The indices of the present pixels within the glass radius, in increasing order (256 of them).
std::vector<std::int64_t> glass(const PixelBuffer& pixels);
// The fogged cells washed toward `haze`, a few of them a little less (a streak in the mist).
PixelBuffer image(const PixelBuffer& pixels, const std::set<std::int64_t>& fog, ThemeColor haze);

struct Wipe {
    std::set<std::int64_t> fog;  // still fogged after the wipe
    bool complete = false;       // at most a quarter of the glass left fogged
};
// Clears the 5 x 5 cells round `point` (in the window's own pixels; columns kept inside the grid).
// `fog` absent: the whole glass is fogged.
Wipe wipe(QPointF point, const std::vector<std::int64_t>& glass,
          const std::optional<std::set<std::int64_t>>& fog);

// The heading once the glass is clear: one line per scene.
std::string doneHeading(LetterInteraction::Scene scene, const L10n& l10n);

}  // namespace Porthole

class PortholeView final : public PaperSection {
    Q_OBJECT

  public:
    struct Input {
        bool done = false;
        LetterInteraction::Scene scene = LetterInteraction::Scene::sea;
        CompleteInteraction complete;
    };

    // `fog` (outliving the view) keeps the wiped cells while the letter stays on the page.
    PortholeView(Input input, std::optional<std::set<std::int64_t>>& fog, QWidget* parent = nullptr);

    PixelArtView* picture() const { return picture_; }
    // The fogged cells drawn now: none once done.
    std::set<std::int64_t> shownFog() const;

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void redraw();
    void wipeAt(QPointF point);

    Input input_;
    std::optional<std::set<std::int64_t>>& fog_;
    PixelBuffer pixels_;
    std::vector<std::int64_t> glass_;
    PixelArtView* picture_ = nullptr;
};

}  // namespace roam::app
