/*
 * Carries a wish from its text to the saved care state and lets it redirect the journey. A typed
 * wish enters through setWish, is resolved to a target off the main thread and comes back to
 * saveWish; a city from a driver's postcard enters through setDriverWish and goes to saveWish
 * directly, its target being known. The model's wish generation tells a late result from the
 * newest request, and its saving flag spans the whole asynchronous part.
 */
#include "TallyRoam/Flows/Wishes/WishFlows.hpp"

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"
#include "RoamCore/Support/Text.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Platform/OffMainThread.hpp"

namespace roam::app {

// The returned function shares ownership of the hub, so the hub lives as long as any copy of the
// resolver. It is dereferenced unchecked and must not be null.
WishEngine::RemoteResolver WishFlows::hubResolver(std::shared_ptr<HubClient> hub) {
    return [hub = std::move(hub)](std::string_view text, Language language, const std::vector<std::string>& tags,
                                  std::stop_token) { return hub->resolveWish(text, language, tags, true); };
}

WishFlows::WishFlows(AppModel& model, WishEngine::RemoteResolver resolver, AppModel::Clock clock)
    : model_(model), resolver_(std::move(resolver)), clock_(clock ? std::move(clock) : AppModel::Clock(Instant::now)) {}

// done is called without a check, so it must not be empty. A refusal or an unchanged wish calls it
// before this function returns, a real save later.
void WishFlows::setWish(std::string_view raw, std::function<void(bool)> done) {
    // A copy, since raw may view the editor's draft, which a successful done clears.
    const std::string text = text::trimmed(raw);
    // Text that is not UTF-8 could be neither matched nor saved, so it is refused as a text too long is.
    if (model_.savesInMemory() || model_.isLocked() || model_.onboarding() || !model_.catalog() ||
        !text::isValidUtf8(text) || text::graphemeCount(text) > WishEngine::characterLimit) {
        done(false);
        return;
    }
    // Raised before the unchanged check, so going back to the saved text also cancels a save under
    // way: if "Oslo" is saved and "Rome" is resolving as generation 5, submitting "Oslo" makes it
    // 6 and the result for 5 is dropped.
    const std::int64_t generation = model_.wishSaveGeneration() + 1;
    model_.setWishSaveGeneration(generation);
    const std::optional<CareState>& care = model_.care();
    const std::string current = care && care->wish ? *care->wish : std::string();
    // The same text without a resolution is resolved again; an empty text needs none.
    if (text == current && (text.empty() || (care && care->wishResolution))) {
        // A save cancelled by the new generation leaves the flag alone, so it is lowered here.
        model_.setIsSavingWish(false);
        done(true);
        return;
    }
    const std::int64_t background = model_.backgroundGeneration();
    // The wish is stamped with the moment the save began, not when the resolution ended.
    const Instant at = clock_();
    model_.setIsSavingWish(true);

    // The resolution runs on the pool with its own copies: the catalog shares its storage, and the
    // resolver is asked only when switched on as the save starts.
    auto resolver = model_.wishResolveEnabled() && resolver_
                        ? std::make_shared<const WishEngine::RemoteResolver>(resolver_)
                        : std::shared_ptr<const WishEngine::RemoteResolver>();
    const CityCatalog catalog = *model_.catalog();
    const Language language = model_.language();
    // The setting is in fractional seconds: 2.5 becomes 2500 milliseconds.
    const auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(model_.wishTimeout()));
    runOffMainThread(
        alive_.get(),
        [text, catalog, language, resolver, timeout] {
            // The pointer is null when remote resolving is off; otherwise the captured shared
            // pointer keeps the resolver alive during the call.
            return WishEngine::resolve({.text = text,
                                        .language = language,
                                        .catalog = catalog,
                                        .resolver = resolver.get(),
                                        .timeout = timeout});
        },
        [this, generation, background, text, at, done = std::move(done)](QObject&, WishTarget target) {
            AppModel& model = model_;
            const bool newest = model.wishSaveGeneration() == generation;
            if (!newest || model.backgroundGeneration() != background || model.isLocked()) {
                // An outdated result must not lower the flag that a newer save has raised.
                if (newest)
                    model.setIsSavingWish(false);
                done(false);
                return;
            }
            // The wish stays "saving" until it is on disk.
            const bool saved = saveWish(text, target, at);
            // Lowered before done runs, because hasUnsavedChanges answers false while the flag is
            // up.
            if (model.wishSaveGeneration() == generation)
                model.setIsSavingWish(false);
            done(saved);
        });
}

// Works on copies of the care and journey state, so each false return before changeOnceSaved
// leaves the model untouched.
bool WishFlows::saveWish(const std::string& text, const WishTarget& target, Instant at) {
    if (!model_.catalog() || !model_.care() || !model_.state())
        return false;
    const CityCatalog& catalog = *model_.catalog();
    CareState care = *model_.care();
    JourneyState journey = *model_.state();
    const Calendar calendar = Calendar::current();
    // Matters when a postcard's city has the same name as the wish text already kept but a
    // different target: the old resolution is dropped before the new one is written.
    if (care.wish == text)
        care.wishResolution.reset();
    if (!WishEngine::write(text, target, at, care, calendar))
        return false;
    // Read back from the care state, so the redraw and the reply follow what was actually written.
    const WishTarget written = WishEngine::target(care);
    // Taken before the redraw, which changes the journey in place.
    const std::string previous = catalog.city(journey.targetCityId).id;
    const std::set<std::string> revisit = RevisitStories::unlockedCities(care, catalog.stories());
    const bool redrawn = JourneyEngine::redrawForWish(journey, {}, written, catalog, revisit, calendar);
    // A cleared wish gets no reply. A redraw that lands on the same city is not a change of
    // direction and falls through to matched or unmatched.
    std::optional<WishReply> reply;
    if (!care.wish)
        reply = std::nullopt;
    else if (redrawn && journey.targetCityId != previous)
        reply = WishReply::directionChanged;
    else
        reply = written.isEmpty() ? WishReply::unmatched : WishReply::matched;
    // The pet answers a wish that was kept: a wish whose save failed is not shown as taken.
    if (!model_.changeOnceSaved(
            {.state = redrawn ? std::optional<JourneyState>(std::move(journey)) : std::nullopt,
             .care = std::move(care)}))
        return false;
    model_.setWishReply(reply);
    return true;
}

std::optional<City> WishFlows::driverWishCity(const DriverPostcard& postcard) const {
    if (!postcard.cityId || !model_.catalog())
        return std::nullopt;
    std::optional<City> city = model_.catalog()->find(*postcard.cityId);
    if (!city || city->status != "active")
        return std::nullopt;
    if (model_.state() && model_.state()->homeCityId == city->id)
        return std::nullopt;
    // The localized name becomes the wish text, and saveWish does not check the length itself. The
    // same postcard can therefore qualify in one language and not in another.
    if (text::graphemeCount(L10n(model_.language()).cityName(*city)) > WishEngine::characterLimit)
        return std::nullopt;
    return city;
}

bool WishFlows::isWishingFor(const City& city) const {
    if (!model_.care())
        return false;
    const WishTarget target = WishEngine::target(*model_.care());
    // The city must be the sole target: a wish for two cities, or for the country around it, does
    // not count.
    return target.cityIds == std::set<std::string>{city.id} && target.countryCodes.empty() &&
           target.continents.empty();
}

bool WishFlows::setDriverWish(std::int64_t letterID) {
    // A draft in the wish field is the user's: adopting a postcard's city over it would lose it.
    if (model_.savesInMemory() || model_.isLocked() || model_.onboarding() || model_.isSavingWish() ||
        !model_.state() || WishEditor::of(model_).hasUnsavedChanges())
        return false;
    const Instant now = clock_();
    const std::vector<Letter>& letters = model_.state()->letters;
    const auto letter =
        std::find_if(letters.begin(), letters.end(), [&](const Letter& each) { return each.id == letterID; });
    // The letter must be opened, already delivered by the same instant that later stamps the wish,
    // and carry a postcard.
    if (letter == letters.end() || !letter->read || letter->deliverAt.seconds > now.seconds || !letter->driverPostcard)
        return false;
    // A copy of the city, so nothing below depends on the letter list once saveWish changes the
    // state.
    const std::optional<City> city = driverWishCity(*letter->driverPostcard);
    if (!city || isWishingFor(*city))
        return false;
    WishTarget target;
    target.cityIds = {city->id};
    if (!saveWish(L10n(model_.language()).cityName(*city), target, now))
        return false;
    // A draft equal to the previous wish passes the check above; left in place, it would hide the
    // new one.
    WishEditor::of(model_).discard();
    return true;
}

}  // namespace roam::app
