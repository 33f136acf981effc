/*
 * Picks the city that concerns the pet from the journey's phase, then answers and refreshes by
 * that city's id: the home city goes through the home-weather service, any other through the
 * readings kept here. A refresh passes `cityToRefresh`, notes its attempt in the model's
 * enrichment book, reads off the main thread, and stores or drops the reading when the answer
 * comes. The noted attempt both spaces out the reads and tells a current answer from an outdated
 * one.
 */
#include "TallyRoam/Flows/Weather/PetWeather.hpp"

#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

namespace roam::app {

PetWeather::PetWeather(AppModel& model, HomeWeatherService* home) : model_(model), home_(home) {
    if (home_ != nullptr)
        connect(home_, &HomeWeatherService::homeWeatherChanged, this, &PetWeather::petWeatherChanged);
}

std::optional<std::string> PetWeather::petWeatherCityID(const std::optional<JourneyState>& journey) {
    return journey ? std::optional(petWeatherCityID(*journey)) : std::nullopt;
}

std::string PetWeather::petWeatherCityID(const JourneyState& journey) {
    switch (journey.phase) {
        case JourneyPhase::home:
        case JourneyPhase::pending:
            return journey.homeCityId;
        case JourneyPhase::staying:
            return journey.currentCityId;
        // On the road the pet sees the weather of the place it is heading for, not of the city it
        // left.
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            break;
    }
    return journey.targetCityId;
}

std::optional<WindowWeather> PetWeather::petWeather() const {
    const std::optional<std::string> id = petWeatherCityID(model_.state());
    if (!id)
        return std::nullopt;
    // Decided by city id, not by phase, so a journey whose target is the home city also uses the
    // home service. The state is present here because `id` came from it.
    if (*id == model_.state()->homeCityId)
        return home_ != nullptr ? home_->windowWeather() : std::nullopt;
    const auto reading = readings_.find(*id);
    // A reading exactly 10,800 s old is no longer shown, though it stays in the map until a read
    // replaces or erases it.
    if (reading == readings_.end() || reading->second.cityID != *id ||
        model_.now().since(reading->second.fetchedAt) >= freshness)
        return std::nullopt;
    return reading->second.weather;
}

void PetWeather::setPetWeatherReadings(std::map<std::string, HomeWeather> readings) {
    readings_ = std::move(readings);
    emit petWeatherChanged();
}

bool PetWeather::wearsRaincoat() const {
    const std::optional<WindowWeather> weather = petWeather();
    // A missing reading differs from both values, so unknown weather means no raincoat.
    if (weather != WindowWeather::rain && weather != WindowWeather::storm)
        return false;
    // What the pet carries, not what was picked for the bag: at home nothing is carried, and on the
    // road the bag's own pick may be the raincoat.
    const std::optional<Item> carried = InventoryFlows(model_, [this] { return model_.now(); }).carriedItem();
    return carried && carried->id == "raincoat";
}

std::optional<City> PetWeather::cityToRefresh(Instant at) const {
    if (model_.isLocked() || !model_.weatherReader() || model_.onboarding())
        return std::nullopt;
    const std::optional<std::string> id = petWeatherCityID(model_.state());
    if (!id || !model_.catalog())
        return std::nullopt;
    std::optional<City> city = model_.catalog()->find(*id);
    if (!city || city->isPlaceholder())
        return std::nullopt;
    std::optional<Instant> last;
    if (*id == model_.state()->homeCityId) {
        if (model_.enrichmentBook().homeWeatherLoading)
            return std::nullopt;
        // An attempt noted for another city, such as a former home, does not hold back the first
        // read of this one.
        if (model_.enrichmentBook().homeWeatherAttempt &&
            model_.enrichmentBook().homeWeatherAttempt->cityID == *id)
            last = model_.enrichmentBook().homeWeatherAttempt->at;
    } else {
        // Only away cities depend on this switch; the home city is refreshed without it.
        if (!model_.floatingEnabled())
            return std::nullopt;
        if (const auto attempt = model_.enrichmentBook().petWeatherAttempts.find(*id);
            attempt != model_.enrichmentBook().petWeatherAttempts.end())
            last = attempt->second;
    }
    // At 1,799 s after the last attempt nothing is due; at 1,800 s the city is.
    if (last && at.since(*last) < retryGap)
        return std::nullopt;
    return city;
}

void PetWeather::schedulePetWeatherRefresh(std::optional<Instant> at) {
    const Instant date = at.value_or(model_.now());
    if (!model_.runtimeEnabled())
        return;
    if (const std::optional<City> city = cityToRefresh(date))
        refresh(date, city->id);
}

void PetWeather::refresh(Instant at, const std::string& cityID) {
    const std::optional<City> city = cityToRefresh(at);
    if (!city || city->id != cityID)
        return;
    if (city->id == model_.state()->homeCityId) {
        if (home_ != nullptr)
            home_->refresh(at);
        return;
    }
    // Noted before the read starts, so a tick that comes while it runs finds the city not due, and
    // a failed read also waits out the full gap.
    std::map<std::string, Instant> attempts = model_.enrichmentBook().petWeatherAttempts;
    attempts[city->id] = at;
    model_.updateEnrichmentBook([&](EnrichmentBook& book) { book.petWeatherAttempts = std::move(attempts); });
    runOffMainThread(
        this,
        [reader = model_.weatherReader(), where = city->coordinate()]() -> std::optional<std::int64_t> {
            try {
                return reader(where);
            } catch (...) {
                return std::nullopt;
            }
        },
        [at, id = city->id](PetWeather& self, std::optional<std::int64_t> code) {
            // The attempt's time identifies the read. If one started at 0 s answers after another
            // started at 1,800 s, the noted time is no longer its own and the late answer is
            // dropped.
            const auto attempt = self.model_.enrichmentBook().petWeatherAttempts.find(id);
            if (attempt == self.model_.enrichmentBook().petWeatherAttempts.end() || attempt->second != at)
                return;
            // A failed read takes the earlier reading away too, even one young enough to be shown.
            if (code)
                self.readings_.insert_or_assign(id, HomeWeather{id, WindowWeathers::fromCode(*code), at});
            else
                self.readings_.erase(id);
            emit self.petWeatherChanged();
        });
}

}  // namespace roam::app
