// The core and the model before any Qt header: Qt's keyword macros would rewrite the core's own names.
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"
#include "TallyRoam/Services/Enrichment/LetterEnrichment.hpp"

#include "TallyRoam/Shell/EnrichmentServices.hpp"

namespace roam::app {

// Stores the options and makes the place cache, nothing more. The four services stay null until
// run builds them, so the forwarding methods below test their pointer and do nothing before then.
EnrichmentServices::EnrichmentServices(Options options)
    : options_(std::move(options)), places_(std::make_shared<Enricher::PlaceCache>()) {}

// Takes the services down in the reverse of the order run builds them, since pet_ holds a raw
// pointer to home_.
EnrichmentServices::~EnrichmentServices() {
    letters_.reset();
    departure_.reset();
    pet_.reset();  // it follows the home weather
    home_.reset();
}

// Makes the client on first use and keeps it in options_, so the weather reader and the letters'
// reader share one.
std::shared_ptr<HttpClient> EnrichmentServices::http() {
    if (!options_.http)
        options_.http = std::make_shared<CurlHttpClient>();
    return options_.http;
}

HomeWeatherService::Reader EnrichmentServices::weatherReader() {
    const Enricher::Endpoints endpoints = Enricher::Endpoints::configured(options_.environment);
    // Tested before http() is called, so a blank forecast address creates no client here.
    if (!endpoints.readsWeather())
        return {};
    return HomeWeatherService::networkReader(http(), endpoints);
}

void EnrichmentServices::run(AppModel& model, std::shared_ptr<HubClient> hub,
                             std::shared_ptr<EncounterSceneStore> scenes) {
    home_ = std::make_unique<HomeWeatherService>(model, model.weatherReader());
    pet_ = std::make_unique<PetWeather>(model, home_.get());
    departure_ = std::make_unique<DepartureContent>(model, std::move(hub), model.clock());
    Enricher::Endpoints endpoints = Enricher::Endpoints::configured(options_.environment);
    // Must be read before endpoints is moved into the letters' reader below. One configured
    // service is enough: places without a forecast still gives true.
    enrichesLetters_ = endpoints.readsWeather() || endpoints.readsPlaces();
    // Made whatever the settings say: an encounter photo's scene comes from the scene store alone.
    letters_ = std::make_unique<LetterEnrichment>(
        model, LetterEnrichment::networkReader(http(), places_, std::move(endpoints)), std::move(scenes));
    pet_->schedulePetWeatherRefresh(std::nullopt);
}

void EnrichmentServices::enrichLatest() {
    if (letters_ && enrichesLetters_)
        letters_->enrichLatest();
}

// Not held back by enrichesLetters_, because a shown letter's encounter scene needs neither
// address.
void EnrichmentServices::enrichPlace(std::int64_t letterId) {
    if (letters_)
        letters_->enrichPlace(letterId);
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

// A request made before run is dropped here; the last line of run makes up for it.
void EnrichmentServices::schedulePetWeatherRefresh(std::optional<Instant> at) {
    if (pet_)
        pet_->schedulePetWeatherRefresh(at);
}

}  // namespace roam::app
