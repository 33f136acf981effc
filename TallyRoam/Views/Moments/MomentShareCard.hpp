#pragma once

// The moment share card: a postcard of the pet standing in the scene it is in now, its name, today's
// date and where it is, framed by the postcard border of that place's region (with a stamp when the
// pet wears the region's own item), or by a plain frame outside the six regions. The content is
// gathered once from the journey and the pet's look; the card only lays it out, at a fixed width.
//
//     const MomentShareCardContent content = MomentShareCardContent::make({.journey = journey, ...});
//     const QImage picture = MomentShareCardView::picture(content);   // what is copied or saved

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Moments/MomentPostcardBorder.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app {

struct MomentShareCardContent {
    QImage pet;  // the pet's sprite picture, one pixel a sprite pixel
    FloatingScene scene;
    AppTheme theme;
    std::string petName;
    std::string date;                            // today, written out in full
    std::string place;                           // a sentence saying where the pet is
    std::string filename;                        // "Pikkapak-moment-<day key>.png"
    std::optional<MomentPostcardRegion> region;  // none outside the six regions: a plain frame
    std::optional<std::string> stamp;            // none: no stamp

    struct Input {
        const JourneyState& journey;
        const CityCatalog& catalog;
        std::string petName;
        PetForm form = PetForm::hatchling;
        std::optional<TravellerIdentity> identity;
        bool nightcap = false;
        std::map<WardrobeSlot, std::string> wearing;  // item id per slot
        Instant now;
        AppTheme theme;
        L10n l10n;
    };
    static MomentShareCardContent make(const Input& input);
};

class MomentShareCardView final : public QWidget {
  public:
    // The card's width in points, shared with the other share cards.
    static constexpr int width = 480;
    static constexpr int padding = 32;

    explicit MomentShareCardView(MomentShareCardContent content, QWidget* parent = nullptr);

    // The card drawn at one pixel a point, without a window; what is copied and saved.
    static QImage picture(const MomentShareCardContent& content);
    // The size in points, at most `points` and at least half of it, at which `text` fits in one line
    // `room` points wide; at half size a text that still does not fit is cut short.
    static int fittedPoints(const std::string& text, int points, int room);

    const MomentShareCardContent& content() const { return content_; }
    MomentPostcardBorder* border() const { return border_; }
    int namePoints() const;
    int placePoints() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int dateWidth() const;

    MomentShareCardContent content_;
    QImage scene_;
    MomentPostcardBorder* border_ = nullptr;
};

}  // namespace roam::app
