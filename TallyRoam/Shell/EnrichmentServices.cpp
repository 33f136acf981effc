// The core and the model before any Qt header: Qt's keyword macros would rewrite the core's own names.
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include "TallyRoam/Shell/EnrichmentServices.hpp"

namespace roam::app {

EnrichmentServices::EnrichmentServices(Options options) : options_(std::move(options)) {}

EnrichmentServices::~EnrichmentServices() {
    departure_.reset();
    pet_.reset();  // it follows the home weather
    home_.reset();
}

HomeWeatherService::Reader EnrichmentServices::weatherReader() {
    const std::optional<Enricher::Endpoints> endpoints =
        Enricher::Endpoints::configured(options_.environment);
    if (!endpoints)
        return {};
    if (!options_.http)
        options_.http = std::make_shared<CurlHttpClient>();
    return HomeWeatherService::networkReader(options_.http, *endpoints);
}

void EnrichmentServices::run(AppModel& model, std::shared_ptr<HubClient> hub) {
    home_ = std::make_unique<HomeWeatherService>(model, model.weatherReader());
    pet_ = std::make_unique<PetWeather>(model, home_.get());
    departure_ = std::make_unique<DepartureContent>(model, std::move(hub), model.clock());
    pet_->schedulePetWeatherRefresh(std::nullopt);
}

void EnrichmentServices::beginDepartureContent() {
    if (departure_)
        departure_->beginDepartureContent();
}

void EnrichmentServices::cancelDepartureContent() {
    if (departure_)
        departure_->cancelAll();
}

void EnrichmentServices::refreshVehiclesIfDue() {
    if (departure_)
        departure_->refreshVehiclesIfDue();
}

void EnrichmentServices::refreshHomeWeather(Instant at) {
    if (home_)
        home_->refresh(at);
}

void EnrichmentServices::schedulePetWeatherRefresh(std::optional<Instant> at) {
    if (pet_)
        pet_->schedulePetWeatherRefresh(at);
}

}  // namespace roam::app
