#pragma once

// The real weather of the pet's home city for the room window, and its sunset glow. One reading is kept
// in memory: fetched at most once per 1,800 s for the same city, shown while younger than 10,800 s.
//
//     HomeWeatherService weather(model, HomeWeatherService::networkReader(client, endpoints));
//     weather.refresh(now);                              // near the end of each scan
//     room.weather = weather.windowWeather();
//     room.sunset = weather.windowSunset(room.weather);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Records/Pixels/WindowSunset.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Instant.hpp"

#include <QObject>

namespace roam::app {

class AppModel;
class HttpClient;
namespace Enricher {
struct Endpoints;
}

struct HomeWeather {
    std::string cityID;  // the home city the reading is of
    WindowWeather weather = WindowWeather::clear;
    Instant fetchedAt;  // the time given to the refresh that fetched it
    bool operator==(const HomeWeather&) const = default;
};

class HomeWeatherService : public QObject {
    Q_OBJECT

  public:
    // The current weather code at a coordinate, or none; blocks, called on a worker thread.
    using Reader = std::function<std::optional<std::int64_t>(Coordinate)>;

    static constexpr double refetchAfter = 1800;  // s between fetches for one city
    static constexpr double showFor = 10800;      // s a reading stays on the window

    // The model outlives this object. Without a reader nothing is ever fetched.
    HomeWeatherService(AppModel& model, Reader reader, QObject* parent = nullptr);
    // The forecast service at `endpoints` through `client`.
    static Reader networkReader(std::shared_ptr<HttpClient> client, const Enricher::Endpoints& endpoints);

    void refresh(Instant at);
    const std::optional<HomeWeather>& homeWeather() const { return homeWeather_; }
    // A reading from elsewhere, as if fetched (snapshot mode, which never fetches, shows a fixed weather).
    void setHomeWeather(std::optional<HomeWeather> reading);
    // The in-flight flag and the last attempt are the model's, where the pet's weather reads them too.
    bool isLoading() const;
    // The reading's weather while it is of the journey's home city and younger than showFor at `now`.
    std::optional<WindowWeather> windowWeather() const;
    std::optional<WindowSunset> windowSunset(std::optional<WindowWeather> weather) const;

  signals:
    void homeWeatherChanged();
    // A fetch came back, applied or dropped.
    void fetchEnded();

  private:
    AppModel& model_;
    Reader reader_;
    std::optional<HomeWeather> homeWeather_;
};

}  // namespace roam::app
