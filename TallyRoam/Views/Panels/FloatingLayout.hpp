#pragma once

// Every number that decides how large the floating card is, where its text starts, which way the pet
// looks, how large a speech card may grow and where the card sits on which screen. Rectangles are in
// the desktop's coordinates (points, y down); sizes at scale 1 are multiplied by the size setting's
// factor (1, 1.5 or 2).
//
//     const QSizeF size = FloatingLayout::normalSize(PetForm::teen, FloatingScale::medium);   // 261 × 84
//     const QRectF frame = placement.frame(size, displays, displays.front());

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Model/Settings.hpp"

#include <QRectF>
#include <QSizeF>

namespace roam::app {

namespace FloatingLayout {

inline constexpr double sceneWidth = 16;
inline constexpr double facingDeadZone = 4;
inline constexpr double lineHeight = 16;
inline constexpr double mailMarkReach = 5;
inline constexpr double maximumReadingFactor = 2.6666666666666665;

double factor(FloatingScale scale);
QSizeF normalSize(PetForm form, FloatingScale scale);
double textInset(PetForm form, FloatingScale scale);
double spriteCenterX(PetForm form, FloatingScale scale);
// The pointer's x is in the card's coordinates at scale 1. Near the sprite's centre the pet keeps the
// way it looks.
bool facesLeft(double pointerX, PetForm form, std::optional<bool> current);
// How much longer than the base a line stays up: its one-line width in the 12-point system font over
// 240, plus a half, between 1 and 8/3.
double readingFactor(const std::string& text);
// The largest speech card where the screen sets no tighter limit: 300 × 128 at scale 1.
QSizeF maximumReactionSize(FloatingScale scale);
// The speech card for a line and its tags: never smaller than the normal card, never larger than the
// maximum (by default `maximumReactionSize`).
QSizeF reactionSize(const std::string& text, const std::vector<std::string>& sponsorTags,
                    std::optional<QSizeF> maximum, PetForm form, FloatingScale scale);
// The largest speech card that keeps the card's top-left corner on its screen.
QSizeF availableReactionSize(const QRectF& normal, const QRectF& visible, FloatingScale scale);
// Where the normal card goes when the speech card closes: moved as far as the speech card was dragged,
// kept on the screen.
QRectF restoredFrame(const QRectF& normal, const QRectF& speech, const QRectF& current,
                     const QRectF& visible);

}  // namespace FloatingLayout

// The card's remembered place, one per screen it has been on, kept as JSON under "floatingPlacement".
struct FloatingPlacement {
    static constexpr double margin = 24;  // from the top-right corner of a screen the card has not been on
    // Below that corner, the room the desktop's notifications take there (most desktops stack them in
    // the top-right corner, a few lines high): a card on a screen it has not been on starts below them.
    static constexpr double notificationClearance = 128;

    struct Offset {
        // From the left edge of the screen's available area to the card's left edge; for a card anchored to
        // its right edge, to the left edge of a hatchling's card at scale 1 with that right edge, so the
        // card keeps its right edge however its width changes with its status, form or size.
        double x = 0;
        double top = 0;  // from its top edge down to the card's top
        bool operator==(const Offset&) const = default;
    };
    struct Display {
        std::string id;
        QRectF visibleFrame;
        bool operator==(const Display&) const = default;
    };

    std::string display;
    std::map<std::string, Offset> offsets;
    bool operator==(const FloatingPlacement&) const = default;

    // None for anything but an object with a "display" text and an "offsets" object of {x, top} numbers.
    static std::optional<FloatingPlacement> fromJson(const Json& json);
    Json toJson() const;

    // On the remembered screen when it is connected, else on `fallback`, at that screen's own offset
    // or its top-right corner, with the edge the card is anchored to kept; always inside the screen's
    // available area.
    QRectF frame(const QSizeF& size, const std::vector<Display>& displays, const Display& fallback) const;
    // The card sits at `frame` on `on`: that screen's entry and the current screen change, no other.
    void record(const QRectF& frame, const Display& on);
    // A card whose middle lies in the right half of its screen keeps its right edge as it changes size.
    static bool anchorsRight(const QRectF& frame, const QRectF& visible);
};

// `frame` moved inside `visible` (its left and top edges win when it is larger).
QRectF clampedInto(const QRectF& frame, const QRectF& visible);

}  // namespace roam::app
