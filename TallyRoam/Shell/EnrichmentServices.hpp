#pragma once

// The application's outside facts around the pet: the weather reader the model is built with, and,
// once the model exists, the home city's weather for the room window, the pet's weather for the
// floating card over it, the letters' weather, photos and place descriptions, and the hub's content for
// the cities trips set off to, with its vehicle roster. Nothing here sends a request before the run
// loop's tick or scan, the model's mail, or a shown letter asks.
//
//     EnrichmentServices enrichment({.environment = AppModel::processEnvironment()});
//     AppModel model({..., .services = hooks});   // its weather reader: enrichment.weatherReader()
//     enrichment.run(model, hub.client(), hub.sceneStore());
//     homeTab->followHomeWeather(enrichment.homeWeather());
//
// Where the services live are settings: "TALLY_ROAM_FORECAST_URL" in the environment moves the forecast
// and "TALLY_ROAM_PLACES_URL" the encyclopaedia with its structured data and images (tests point them at
// a loopback server, or leave them blank to ask nothing); without a setting it is the public service.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Departure/DepartureContent.hpp"
#include "TallyRoam/Flows/Weather/PetWeather.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"

namespace roam::app {

class AppModel;
class EncounterSceneStore;
class HubClient;
class LetterEnrichment;
namespace Enricher {
class PlaceCache;
}

class EnrichmentServices {
  public:
    struct Options {
        std::map<std::string, std::string> environment = {};  // the forecast's and the places' addresses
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
    // The home and pet weather over the model's own reader, the letters' enrichment (with the encounter
    // photos' scenes from `scenes` when there is a store), and the departure content over `hub` (none
    // or unconfigured: trips are claimed and nothing is fetched); the pet's first refresh, which the
    // model's construction asked for before these existed.
    void run(AppModel& model, std::shared_ptr<HubClient> hub,
             std::shared_ptr<EncounterSceneStore> scenes = nullptr);

    // The run loop's, near the end of a scan; and the model's, on every tick and journey change.
    void refreshHomeWeather(Instant at);
    void schedulePetWeatherRefresh(std::optional<Instant> at);
    // The end of a scan and a new start: the newest letter's weather, photo and place, when the forecast
    // or the places are configured at all (with neither, nothing would ever be found, and the letter's
    // attempts are kept for a run that can use them).
    void enrichLatest();
    // A shown letter: its place in the current language, or its encounter photo's scene.
    void enrichPlace(std::int64_t letterId);
    // The model's mail, its first run's end and a saved scan or tick: the departed trips' content.
    void beginDepartureContent();
    // A new start: the work for the old one stops.
    void cancelDepartureContent();
    // With the hub's configuration refresh.
    void refreshVehiclesIfDue();

    HomeWeatherService* homeWeather() const { return home_.get(); }
    PetWeather* petWeather() const { return pet_.get(); }
    DepartureContent* departure() const { return departure_.get(); }
    LetterEnrichment* letters() const { return letters_.get(); }

  private:
    std::shared_ptr<HttpClient> http();

    Options options_;
    std::shared_ptr<Enricher::PlaceCache> places_;  // this run's place lookups, shared with those in flight
    bool enrichesLetters_ = false;
    std::unique_ptr<LetterEnrichment> letters_;
    std::unique_ptr<HomeWeatherService> home_;
    std::unique_ptr<PetWeather> pet_;
    std::unique_ptr<DepartureContent> departure_;
};

}  // namespace roam::app
