// The core before any Qt header: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"
#include "TallyRoam/Services/Enrichment/Enricher.hpp"

#include "TallyRoam/Services/Enrichment/HomeWeatherService.hpp"

namespace roam::app {

// Keeps one weather reading for the journey's home city and derives the room window's weather and
// sunset from it. A refresh checks the model, marks the attempt and the running fetch in the
// model's enrichment book, and calls the reader on a worker thread. The completion clears the
// mark, then stores the reading through setHomeWeather if the saves are still the same and
// unlocked. The window methods check city and age anew on each call, so an old reading stops
// showing without being removed.
HomeWeatherService::HomeWeatherService(AppModel& model, Reader reader, QObject* parent)
    : QObject(parent), model_(model), reader_(std::move(reader)) {}

HomeWeatherService::Reader HomeWeatherService::networkReader(std::shared_ptr<HttpClient> client,
                                                             const Enricher::Endpoints& endpoints) {
    // The lambda owns its lookup by value, so a reader copied into a running fetch does not depend
    // on this service still existing.
    return [lookup = Enricher::Lookup::network(std::move(client), endpoints)](Coordinate at) {
        return Enricher::currentWeatherCode(at, lookup);
    };
}

bool HomeWeatherService::isLoading() const {
    return model_.enrichmentBook().homeWeatherLoading;
}

void HomeWeatherService::refresh(Instant at) {
    // The loading flag in this list keeps two fetches from overlapping. A call refused here
    // records no attempt, so it does not use up the interval.
    if (model_.isLocked() || model_.onboarding() || !model_.outsideServices() ||
        model_.enrichmentBook().homeWeatherLoading || !reader_ || !model_.state() || !model_.catalog())
        return;
    const auto city = model_.catalog()->find(model_.state()->homeCityId);
    if (!city || city->isPlaceholder())
        return;
    const std::optional<WeatherAttempt>& attempt = model_.enrichmentBook().homeWeatherAttempt;
    // With an attempt at 0 s, a refresh at 1,799 s returns and one at 1,800 s goes on. A different
    // home city does not wait.
    if (attempt && attempt->cityID == city->id && at.since(attempt->at) < refetchAfter)
        return;
    // Recorded before the fetch: a failed one is not tried again for this city within the interval.
    model_.updateEnrichmentBook([&](EnrichmentBook& book) {
        book.homeWeatherAttempt = WeatherAttempt{city->id, at};
        book.homeWeatherLoading = true;
    });
    const std::int64_t generation = model_.backgroundGeneration();
    runOffMainThread(
        this,
        [reader = reader_, coordinate = city->coordinate()]() -> std::optional<std::int64_t> {
            try {
                return reader(coordinate);
            } catch (...) {
                return std::nullopt;  // no reading
            }
        },
        [cityID = city->id, at, generation](HomeWeatherService& self, std::optional<std::int64_t> code) {
            // Cleared before the checks below, because a dropped result must also end the loading
            // state or refresh would keep returning early.
            self.model_.updateEnrichmentBook([&](EnrichmentBook& book) { book.homeWeatherLoading = false; });
            if (self.model_.backgroundGeneration() == generation && !self.model_.isLocked()) {
                // An unanswered fetch clears an older reading.
                std::optional<HomeWeather> reading;
                if (code)
                    reading = HomeWeather{cityID, WindowWeathers::fromCode(*code), at};
                self.setHomeWeather(std::move(reading));
            }
            emit self.fetchEnded();
        });
}

void HomeWeatherService::setHomeWeather(std::optional<HomeWeather> reading) {
    // The comparison includes fetchedAt, so the same weather fetched again later still replaces
    // the reading and emits the signal.
    if (reading == homeWeather_)
        return;
    homeWeather_ = std::move(reading);
    emit homeWeatherChanged();
}

std::optional<WindowWeather> HomeWeatherService::windowWeather() const {
    if (!model_.state() || !homeWeather_)
        return std::nullopt;
    // A reading 10,799 s old still shows, one of 10,800 s does not.
    if (homeWeather_->cityID != model_.state()->homeCityId ||
        model_.now().since(homeWeather_->fetchedAt) >= showFor)
        return std::nullopt;
    return homeWeather_->weather;
}

std::optional<WindowSunset> HomeWeatherService::windowSunset(std::optional<WindowWeather> weather) const {
    if (!model_.state() || !model_.catalog())
        return std::nullopt;
    const auto city = model_.catalog()->find(model_.state()->homeCityId);
    if (!city || city->isPlaceholder())
        return std::nullopt;
    return WindowSunsets::at(model_.now(), city->coordinate(), weather);
}

}  // namespace roam::app
