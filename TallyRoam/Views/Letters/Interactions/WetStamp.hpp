#pragma once

// The letter's stamp arriving wet: the icon of the stamp region of the city's continent, washed and
// hatched in ink until the pointer rubs it dry (or the button is pressed). The model is asked to
// complete as soon as at most a quarter of the icon is still wet; once completed the stamp shows its
// own colours and the region's name.
//
//     auto* stamp = new WetStampView({.done = false, .icon = region.icon, .regionName = name,
//                                     .pets = catalog.pets(), .complete = complete}, progress.wet);

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The core's records before any Qt header: Qt's keyword macros would rewrite the core's own names.
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"
#include "TallyRoam/Views/Paper/PaperSection.hpp"

#include <QPointF>

namespace roam::app {

class PixelArtView;

namespace WetStamp {

inline constexpr int scale = 8;  // screen pixels a cell

// The indices of the icon's present pixels, in increasing order.
std::vector<std::int64_t> covered(const PixelBuffer& icon);

struct Rub {
    std::set<std::int64_t> wet;  // still wet after the rub
    bool complete = false;       // at most a quarter of the covered cells left wet
};
// Dries the 3 x 3 cells round `point` (in the stamp's own pixels; columns kept inside the grid).
// `wet` absent: every covered cell is wet.
Rub rub(QPointF point, std::int64_t width, const std::vector<std::int64_t>& covered,
        const std::optional<std::set<std::int64_t>>& wet);

}  // namespace WetStamp

class WetStampView final : public PaperSection {
    Q_OBJECT

  public:
    struct Input {
        bool done = false;
        std::string icon;        // an icon sprite of the pet catalog
        std::string regionName;  // in the current language
        PetCatalog pets;
        CompleteInteraction complete;
    };

    // `wet` (outliving the view) keeps the dried cells while the letter stays on the page.
    WetStampView(Input input, std::optional<std::set<std::int64_t>>& wet, QWidget* parent = nullptr);

    PixelArtView* picture() const { return picture_; }
    // The wet cells drawn now: none once done.
    std::set<std::int64_t> shownWet() const;

  protected:
    void fill(PaperColumn* column, const ViewEnvironment& environment) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void redraw();

    Input input_;
    std::optional<std::set<std::int64_t>>& wet_;
    PixelBuffer icon_;
    std::vector<std::int64_t> covered_;
    PixelArtView* picture_ = nullptr;
};

}  // namespace roam::app
