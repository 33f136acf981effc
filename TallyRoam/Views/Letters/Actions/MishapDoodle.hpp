#pragma once

// The little hand-drawn map of a letter that tells of a mishap on the road: this trip's route from the
// stop before the letter, through the cities it arrived at, to the city the pet is heading for, as a
// wobbly dashed line on a 150 × 60 canvas with a house at the start, a cross on every stop and a
// question mark on the one still ahead. A plain value; the same inputs always draw the same picture.
//
//     const MishapDoodle doodle(letter, journey.letters, journey.homeCityId);
//     const PixelBuffer picture = doodle.image(journey.seed + std::uint32_t(letter.id), catalog, colours);

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam::app {

class MishapDoodle {
  public:
    static constexpr int width = 150;
    static constexpr int height = 60;

    struct Stop {
        std::string cityId;
        bool heading = false;  // the city still ahead; only ever the last stop
        bool operator==(const Stop&) const = default;
    };
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    // Colours 0xRRGGBB: the route, the stretch still ahead, and the stops' crosses.
    struct Colours {
        std::uint32_t line = 0;
        std::uint32_t heading = 0;
        std::uint32_t cross = 0;
    };

    MishapDoodle(const Letter& letter, std::span<const Letter> letters, const std::string& homeCityId);

    const std::vector<Stop>& stops() const { return stops_; }  // never empty
    // Each stop's name; the one ahead as "letter.mishapHeading".
    std::vector<std::string> legend(const CityCatalog& catalog, const LetterLocalization& l10n) const;
    std::vector<Point> positions(const CityCatalog& catalog) const;
    PixelBuffer image(std::uint32_t seed, const CityCatalog& catalog, const Colours& colours) const;

  private:
    std::vector<Stop> stops_;
};

}  // namespace roam::app
