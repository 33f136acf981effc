#pragma once

// The postcard border of a moment share card: a thin rail in the region's accent colour along every
// edge, the region's small corner motif mirrored into all four corners, a frame in its ink colour
// and, when the card carries one, a round postage stamp in the top-trailing corner. The border lies
// over the whole card and lets every click through.
//
//     auto* border = new MomentPostcardBorder({.region = MomentPostcardRegion::europe, .stamp = "Together"},
//     card);

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QWidget>

namespace roam::app {

// The world regions of the catalog's city continents, stored as the continent's own text.
enum class MomentPostcardRegion { asia, europe, africa, oceania, northAmerica, southAmerica };

constexpr auto enumTexts(MomentPostcardRegion) {
    using R = MomentPostcardRegion;
    return enumTextTable<R>("MomentPostcardRegion", {{R::asia, "asia"},
                                                     {R::europe, "europe"},
                                                     {R::africa, "africa"},
                                                     {R::oceania, "oceania"},
                                                     {R::northAmerica, "north-america"},
                                                     {R::southAmerica, "south-america"}});
}

namespace MomentPostcard {

// The region of a continent text, exactly as the catalog writes it; none for any other text.
std::optional<MomentPostcardRegion> region(std::string_view continent);

// A region's two colours (0xRRGGBB); they do not change with the theme.
struct Palette {
    ThemeColor ink = 0;
    ThemeColor accent = 0;
};
Palette palette(MomentPostcardRegion region);

// The top-leading corner motif: nine rows of eleven squares, "#" ink, "+" accent, "." nothing.
const std::array<std::string_view, 9>& motif(MomentPostcardRegion region);

// The stamp's 30 × 30 picture: a disc of radius 15 in `fill` inside a one-pixel ring in `ring`.
PixelBuffer stampPixels(ThemeColor ring, ThemeColor fill);

}  // namespace MomentPostcard

class MomentPostcardBorder final : public QWidget {
  public:
    struct Content {
        MomentPostcardRegion region = MomentPostcardRegion::asia;
        std::optional<std::string> stamp;  // none: no stamp
        AppTheme theme;
    };
    explicit MomentPostcardBorder(Content content, QWidget* parent = nullptr);

    // The stamp on the border, or none (its accessible name is the stamp text on one line).
    QWidget* stamp() const { return stamp_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Content content_;
    QWidget* stamp_ = nullptr;
};

}  // namespace roam::app
