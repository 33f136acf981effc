/*
 * Works out the stops of a route once, in the constructor, and turns them into names, canvas
 * points and pixels on request. Points run parallel to the stops, and the leg from point s to s +
 * 1 takes its colour and dash from stop s + 1. Drawing fetches the points, lays down the legs and
 * stamps the marks over them last. The stop still ahead can only be the last one, and both the
 * scaling and the drawing rely on that.
 */
#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace roam::app {

namespace {

struct Projected {
    double x = 0;
    double y = 0;
};

// Pixels off the canvas are dropped, because the flat index would put them elsewhere: x = 150, y =
// 0 would land on the first pixel of row 1.
void set(PixelBuffer& canvas, int x, int y, std::uint32_t colour) {
    if (x < 0 || x >= MishapDoodle::width || y < 0 || y >= MishapDoodle::height)
        return;
    canvas.pixels[static_cast<std::size_t>(y) * MishapDoodle::width + static_cast<std::size_t>(x)] = colour;
}

}  // namespace

MishapDoodle::MishapDoodle(const Letter& letter, std::span<const Letter> letters, const std::string& homeCityId) {
    // Finds the daily letter with the highest id below this one, whatever order the letters come
    // in: of 3, 7 and 5 before letter 8 it picks 7. If that letter belongs to another trip, or
    // there is none, the route starts at home.
    const Letter* previous = nullptr;
    for (const Letter& other : letters)
        if (other.kind == Letter::Kind::daily && other.id < letter.id &&
            (previous == nullptr || other.id > previous->id))
            previous = &other;
    stops_.push_back({.cityId = previous != nullptr && previous->tripNumber == letter.tripNumber
                                    ? previous->cityId
                                    : homeCityId});
    // Only a repeat of the stop just added is skipped, so a route A, B, A keeps all three, while
    // A, A, B becomes A, B. A target equal to the last stop adds nothing either.
    for (const std::string& city : letter.arrivals)
        if (city != stops_.back().cityId)
            stops_.push_back({.cityId = city});
    if (letter.transitTargetId && *letter.transitTargetId != stops_.back().cityId)
        stops_.push_back({.cityId = *letter.transitTargetId, .heading = true});
}

std::vector<std::string> MishapDoodle::legend(const CityCatalog& catalog,
                                              const LetterLocalization& l10n) const {
    std::vector<std::string> names;
    for (const Stop& stop : stops_) {
        std::string name = l10n.cityName(catalog.city(stop.cityId));
        names.push_back(stop.heading ? l10n("letter.mishapHeading", name) : std::move(name));
    }
    return names;
}

std::vector<MishapDoodle::Point> MishapDoodle::positions(const CityCatalog& catalog) const {
    double latitudes = 0;
    for (const Stop& stop : stops_)
        latitudes += catalog.city(stop.cityId).lat;
    // An equirectangular projection squeezed by the route's own latitude, so short routes keep their shape.
    const double k = std::cos(latitudes / static_cast<double>(stops_.size()) * std::numbers::pi / 180);
    std::vector<Projected> projected;
    for (const Stop& stop : stops_) {
        const City& city = catalog.city(stop.cityId);
        // Latitude is negated because canvas rows grow downwards, which puts north at the top. At
        // a mean latitude of 60 degrees k is 0.5, so a degree of longitude counts half as much as
        // one of latitude.
        projected.push_back({k * city.lon, -city.lat});
    }
    const bool hasHeading = std::ranges::any_of(stops_, &Stop::heading);
    const double reserve = hasHeading ? 30 : 0;  // room left on the right for the stretch ahead
    const double usable = 130 - reserve;

    // The stops already reached alone set the scale; a distant target would otherwise squeeze them
    // together. The first stop is never the one ahead, so body has at least one entry and front()
    // is valid.
    std::vector<Projected> body;
    for (std::size_t i = 0; i < stops_.size(); ++i)
        if (!stops_[i].heading)
            body.push_back(projected[i]);
    double minX = body.front().x, maxX = minX, minY = body.front().y, maxY = minY;
    for (const Projected& p : body) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;

    std::vector<Point> points;
    if (spanX < 1e-6 && spanY < 1e-6) {
        // Every stop in one place: spread them along the middle line so each marker shows.
        const double step = usable / static_cast<double>(std::max<std::size_t>(body.size() - 1, 1));
        for (std::size_t j = 0; j < body.size(); ++j)
            points.push_back({static_cast<int>(step * static_cast<double>(j) + 10), 30});
    } else {
        // One scale for both axes keeps the route's shape, and the tighter axis decides. Spans of
        // 4 by 1 with 130 usable give min(32.5, 40) = 32.5: the full width is used and the height
        // of 32.5 is centred, starting at y = 13. The tiny lower bounds avoid dividing by zero on
        // a straight route.
        const double scale = std::min(usable / std::max(spanX, 1e-9), 40 / std::max(spanY, 1e-9));
        for (const Projected& p : body)
            points.push_back({static_cast<int>((usable - spanX * scale) * 0.5 + 10 + scale * (p.x - minX)),
                              static_cast<int>((60 - spanY * scale) * 0.5 + scale * (p.y - minY))});
    }
    for (std::size_t i = 0; i < stops_.size(); ++i) {
        if (!stops_[i].heading)
            continue;
        // The stretch ahead shows direction, not distance: from (110, 30) a target due east lands
        // at (140, 30) however far it is. Clamping keeps the point at least 10 pixels from each
        // edge, leaving room for its mark.
        const Point last = points.back();
        const double dx = projected[i].x - projected[i - 1].x;
        const double dy = projected[i].y - projected[i - 1].y;
        // With equal coordinates the bound makes the direction zero instead of dividing by zero,
        // so the point stays on the last stop.
        const double length = std::max(std::hypot(dx, dy), 1e-9);
        points.push_back({static_cast<int>(std::clamp(last.x + dx / length * reserve, 10.0, 140.0)),
                          static_cast<int>(std::clamp(last.y + dy / length * reserve, 10.0, 50.0))});
    }
    return points;
}

PixelBuffer MishapDoodle::image(std::uint32_t seed, const CityCatalog& catalog,
                                const Colours& colours) const {
    PixelBuffer canvas = PixelBuffer::transparent(width, height);
    const std::vector<Point> points = positions(catalog);

    // The pen's shake: a xorshift walk that moves the wobble by at most one every fifth pixel.
    std::uint64_t g = (std::uint64_t{seed} * 0x9E3779B97F4A7C15ull) | 1u;
    // The generator's state is odd, hence not zero, a value xorshift could never leave; seed 0
    // starts it at 1. State and wobble both carry over from one leg to the next.
    std::int64_t wobble = 0;
    for (std::size_t s = 0; s + 1 < points.size(); ++s) {
        const bool ahead = stops_[s + 1].heading;
        const std::uint32_t colour = ahead ? colours.heading : colours.line;
        const int dash = ahead ? 4 : 3;
        const Point from = points[s];
        const int dx = points[s + 1].x - from.x;
        const int dy = points[s + 1].y - from.y;
        // Counting steps along the longer axis moves the straight line at most one pixel per axis
        // each time: dx = 10, dy = 4 takes 10 steps. The minimum of 1 keeps t defined when two
        // points coincide.
        const int n = std::max({std::abs(dx), std::abs(dy), 1});
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            std::uint64_t a = g ^ (g << 13);
            a ^= a >> 7;
            a ^= a << 17;
            const std::int64_t candidate =
                std::clamp<std::int64_t>(wobble + static_cast<std::int64_t>(a % 3) - 1, -2, 2);
            // A candidate is computed at each step but kept only at i = 0, 5, 10 and so on, so the
            // line bends in short runs instead of jittering. Both lines must advance together, or
            // the same draw would be repeated.
            if (i % 5 == 0) {
                wobble = candidate;
                g = a;
            }
            const int x = from.x + static_cast<int>(std::round(t * dx));
            // The sine is zero at both ends of a leg, so the wobble, at most 2 pixels, fades out
            // there and the line meets its marks.
            const int y =
                from.y + static_cast<int>(std::round(t * dy)) +
                static_cast<int>(std::round(std::sin(t * std::numbers::pi) * static_cast<double>(wobble)));
            // One step per dash is left blank: two of three are drawn on the road travelled, three
            // of four on the stretch ahead.
            if (i % dash != 2)
                set(canvas, x, y, colour);
        }
    }

    static constexpr Point house[] = {{0, -2}, {-1, -1}, {1, -1}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0},
                                      {2, 0},  {-1, 1},  {1, 1},  {-1, 2}, {0, 2},  {1, 2}};
    static constexpr Point question[] = {{-1, -3}, {0, -3}, {1, -3}, {1, -2}, {0, -1}, {0, 0}, {0, 2}};
    // Marks come after all the legs so that no line overwrites them. The start is tested first and
    // gets the house, even when it is the only stop.
    for (std::size_t j = 0; j < stops_.size() && j < points.size(); ++j) {
        const Point at = points[j];
        if (j == 0) {
            for (const Point offset : house)
                set(canvas, at.x + offset.x, at.y + offset.y, colours.line);
        } else if (stops_[j].heading) {
            for (const Point offset : question)
                set(canvas, at.x + offset.x, at.y + offset.y, colours.heading);
        } else {
            for (int k = -2; k <= 2; ++k) {
                set(canvas, at.x + k, at.y + k, colours.cross);
                set(canvas, at.x + k, at.y - k, colours.cross);
            }
        }
    }
    return canvas;
}

}  // namespace roam::app
