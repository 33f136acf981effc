#pragma once

// The weather the pet sees: its home city's is the room window's (the home-weather service), an away
// city's is read here, at most once per 1,800 s per city and shown while younger than 10,800 s. The
// raincoat goes on in rain or storm when the pet carries it today.
//
//     PetWeather weather(model, &homeWeather);
//     weather.schedulePetWeatherRefresh(std::nullopt);   // on every tick and journey change
//     view.rain = weather.petWeather() == WindowWeather::rain;

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"

namespace roam::app {

class PetWeather : public QObject {
    Q_OBJECT

  public:
    static constexpr double freshness = 10800;  // seconds a reading is shown
    static constexpr double retryGap = 1800;    // seconds between two reads of one city

    // `home` none: the home city shows no weather and is never refreshed from here.
    PetWeather(AppModel& model, HomeWeatherService* home);

    // Where the pet is, or is heading; none without a journey.
    static std::optional<std::string> petWeatherCityID(const std::optional<JourneyState>& journey);
    // The same of a journey at hand: a journey passed where an optional one is taken would be copied.
    static std::string petWeatherCityID(const JourneyState& journey);
    std::optional<WindowWeather> petWeather() const;
    // Rain or a storm where the pet is, and the raincoat is the item it carries today.
    bool wearsRaincoat() const;
    // Starts a read of the pet's city when one is due; `at` none: the model's now.
    void schedulePetWeatherRefresh(std::optional<Instant> at);

    const std::map<std::string, HomeWeather>& petWeatherReadings() const { return readings_; }
    // Readings put in place without a read (pictures of the weather).
    void setPetWeatherReadings(std::map<std::string, HomeWeather> readings);

  signals:
    // What `petWeather` gives may have changed: an away city's reading came or went, or the home one.
    void petWeatherChanged();

  private:
    std::optional<City> cityToRefresh(Instant at) const;
    void refresh(Instant at, const std::string& cityID);

    AppModel& model_;
    HomeWeatherService* home_;
    std::map<std::string, HomeWeather> readings_;
};

}  // namespace roam::app
