#pragma once

// The application's outside facts around the pet: the weather reader the model is built with, and,
// once the model exists, the home city's weather for the room window and the pet's weather for the
// floating card over it. Nothing here sends a request before the run loop's tick or scan asks for one.
//
//     EnrichmentServices enrichment({.environment = AppModel::processEnvironment()});
//     AppModel model({..., .services = hooks});   // its weather reader: enrichment.weatherReader()
//     enrichment.run(model);
//     homeTab->followHomeWeather(enrichment.homeWeather());
//
// Where the forecast service lives is a setting: "TALLY_ROAM_FORECAST_URL" in the environment moves it
// (tests point it at a loopback server); without the setting it is the public forecast service.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"

namespace roam::app {

class AppModel;

class EnrichmentServices {
  public:
    struct Options {
        std::map<std::string, std::string> environment = {};  // the forecast's address
        std::shared_ptr<HttpClient> http = {};                // none: the platform's HTTPS
    };

    explicit EnrichmentServices(Options options);
    ~EnrichmentServices();
    EnrichmentServices(const EnrichmentServices&) = delete;
    EnrichmentServices& operator=(const EnrichmentServices&) = delete;

    // ---- during the model's construction
    // The forecast's current weather code at a place; none when the address setting names no service.
    HomeWeatherService::Reader weatherReader();

    // ---- once the model exists, which outlives this object
    // The home and pet weather over the model's own reader; the pet's first refresh, which the model's
    // construction asked for before these existed.
    void run(AppModel& model);

    // The run loop's, near the end of a scan; and the model's, on every tick and journey change.
    void refreshHomeWeather(Instant at);
    void schedulePetWeatherRefresh(std::optional<Instant> at);

    HomeWeatherService* homeWeather() const { return home_.get(); }
    PetWeather* petWeather() const { return pet_.get(); }

  private:
    Options options_;
    std::unique_ptr<HomeWeatherService> home_;
    std::unique_ptr<PetWeather> pet_;
};

}  // namespace roam::app
