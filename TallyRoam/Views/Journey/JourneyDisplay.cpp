/*
 * Computes the map's scale and position from a width, and the texts of the three figure cards from
 * the journey's state; nothing is kept between calls. Scale, inset and the Earth's share are cut
 * down to whole numbers, while the distances go to Format::km as fractions.
 */
#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Map/MapLayout.hpp"

namespace roam::app {

JourneyMapFrame journeyMapFrame(double availableWidth) {
    const double width = std::max(0.0, availableWidth);
    // At 120 columns a width of 505 gives scale 4, a map 480 wide and an inset of 12; below 120
    // both scale and map width are 0.
    const int scale = static_cast<int>(std::floor(width / mapColumns));
    const int mapWidth = scale * mapColumns;
    return {.scale = scale,
            .mapWidth = mapWidth,
            .leadingInset = static_cast<int>(std::floor((width - mapWidth) * 0.5))};
}

int earthShare(double totalKm) {
    constexpr double circumference = 40075;
    // Past one full round the share goes above 100; 10,000 km gives 24.
    return static_cast<int>(std::trunc(std::max(0.0, totalKm) / circumference * 100));
}

std::vector<JourneyFigure> journeyFigures(const JourneyState& journey, const std::string& today,
                                          const L10n& l10n) {
    constexpr double tokensPerKm = 1'000'000;
    constexpr std::size_t fundDays = 14;
    const auto day = journey.days.find(today);
    // A missing day and a day without tokens both count as 0.
    const std::int64_t tokens = day == journey.days.end() ? 0 : day->second.tokens.value_or(0);
    return {
        {.title = l10n("journey.today"),
         .value = Format::km(static_cast<double>(tokens) / tokensPerKm),
         .detail = l10n.tokens(tokens),
         .colour = ThemeToken::mileageText},
        {.title = l10n("journey.cumulative"),
         .value = Format::km(journey.totalKm),
         .detail = l10n("journey.earth", std::int64_t{earthShare(journey.totalKm)}),
         .colour = ThemeToken::mileageText},
        {.title = l10n("journey.fund"),
         .value = Format::km(static_cast<double>(journey.travelFund) / tokensPerKm),
         .detail =
             l10n("journey.fundCap", Format::km(JourneyEngine::recentDailyKm(journey, today, fundDays))),
         .colour = ThemeToken::newPlaceText},
    };
}

}  // namespace roam::app
