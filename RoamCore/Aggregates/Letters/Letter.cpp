/*
 * Reads letters from JSON, writes them back, and answers a few questions about a letter that
 * depend on more than one field. The fromJson functions fill a default-made record key by key, and
 * the to_json overloads write the same keys, so the two lists have to change together: a key added
 * on one side alone is either never saved or never read. The small records nested in a letter
 * follow the same pattern. The distance and city answers turn on which optional fields are
 * present, so an absent value and a zero or empty one give different results.
 */
#include "RoamCore/Aggregates/Letters/Letter.hpp"

#include "RoamCore/Records/Usage/TokenRates.hpp"

#include <algorithm>

namespace roam {

double Letter::km() const {
    // Presence decides, not size: a letter with tokens stored as 0 is worth 0 km even when its
    // fuel is positive. Fuel counts solely for letters that have no tokens at all.
    if (tokens)
        return static_cast<double>(*tokens) / static_cast<double>(distanceTokensPerKm);
    // Both sides become double before dividing, so part of a kilometre survives; whole-number
    // division would cut 2.5 down to 2.
    return static_cast<double>(fuel) / static_cast<double>(legacyFuelPerKm);
}

double Letter::distanceKm() const {
    // A stored 0.0 is a present value and is told as 0 km; the fallback needs the field to be
    // absent. value_or works out km() in either case, which costs a division and changes nothing.
    return travelledKm.value_or(km());
}

std::optional<std::string> Letter::originCityId() const {
    // cityId is a required field, so a memory letter still carries one. Reading cityId directly
    // would give that letter an origin it does not have, which is why the kind is checked first.
    if (kind == Kind::memory)
        return std::nullopt;
    return cityId;
}

const std::string& Letter::subjectCityId() const {
    // The result refers into this letter, so it lasts no longer than the letter and must not be
    // kept across a change to either city field. A present but empty transitTargetId still wins
    // over cityId.
    return transitTargetId ? *transitTargetId : cityId;
}

std::optional<Letter::RouteCourierPhotoRef> Letter::routeCourierPhoto() const {
    // The cards are in neither JSON list below, so a letter just read from JSON has none and ends
    // here until they are filled in.
    if (!transitEncounterCards)
        return std::nullopt;
    // The card has to be bound by reference: the result refers to the card and its photo, and a
    // copy made by the loop would be gone on return. The result is valid while this letter lives
    // and keeps these cards unchanged.
    for (const TransitEncounterCard& card : *transitEncounterCards)
        if (card.routePhoto)
            return RouteCourierPhotoRef{card, *card.routePhoto};
    return std::nullopt;
}

bool Letter::hasSponsoredContent() const {
    // Stops at the first sponsor found, and an empty list counts as none. A letter with no sponsor
    // of its own and two unsponsored stories still answers true when one reward item has a
    // sponsor.
    return sponsor.has_value() ||
           std::any_of(arrivalStories.begin(), arrivalStories.end(),
                       [](const ArrivalStory& story) { return story.sponsor.has_value(); }) ||
           std::any_of(rewardItems.begin(), rewardItems.end(),
                       [](const Item& item) { return item.sponsor.has_value(); });
}

Letter::ArrivalStory Letter::ArrivalStory::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    ArrivalStory story;
    story.cityId = r.required<std::string>("cityId");
    story.storyId = r.required<std::string>("storyId");
    story.storyVersion = r.required<std::int64_t>("storyVersion");
    story.isRevisit = r.required<bool>("isRevisit");
    story.texts = r.required<Texts>("texts");
    // The other five keys are written unconditionally by the matching to_json; this one is left
    // out when there is no sponsor, so its absence is a normal case.
    story.sponsor = r.optional<Sponsor>("sponsor");
    return story;
}

Letter::CityNote Letter::CityNote::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    CityNote note;
    // The pair belongs together: a fact's id is one among its own city's facts, so the id without
    // the city does not say which note was told.
    note.cityId = r.required<std::string>("cityId");
    note.id = r.required<std::string>("id");
    return note;
}

Letter::FactSnapshot Letter::FactSnapshot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    FactSnapshot fact;
    fact.id = r.required<std::string>("id");
    fact.names = r.required<Texts>("names");
    fact.sources = r.required<std::vector<std::string>>("sources");
    fact.summary = r.optional<Texts>("summary");
    return fact;
}

Letter::Place Letter::Place::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // The language is not part of the record; it is the key under which the letter's place map
    // holds it.
    Place place;
    place.title = r.required<std::string>("title");
    place.summary = r.required<std::string>("summary");
    place.url = r.optional<std::string>("url");
    return place;
}

Letter Letter::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    // Starts from a default-made letter, so a field with no line below keeps its initial value;
    // for the four mailbox enclosures that is absent. The choice of reader call is part of the
    // format: letters already saved lack a key introduced later, so a new key belongs under
    // optional or defaulted, not required.
    Letter letter;
    letter.id = r.required<std::int64_t>("id");
    letter.kind = r.required<Kind>("kind");
    letter.date = r.required<std::string>("date");
    letter.pet = r.required<PetID>("pet");
    letter.cityId = r.required<std::string>("cityId");
    letter.transitTargetId = r.optional<std::string>("transitTargetId");
    letter.terrain = r.optional<TransitTerrain>("terrain");
    letter.below = r.optional<LandModel::Below>("below");
    letter.isOutboundTransit = r.optional<bool>("isOutboundTransit");
    letter.arrivals = r.required<std::vector<std::string>>("arrivals");
    letter.tripNumber = r.optional<std::int64_t>("tripNumber");
    letter.newCountries = r.required<std::vector<std::string>>("newCountries");
    letter.fuel = r.required<std::int64_t>("fuel");
    // Kept optional because km() tells absent from 0. With a default of 0, an older letter with
    // fuel but no tokens would shrink to 0 km.
    letter.tokens = r.optional<std::int64_t>("tokens");
    // Absence makes distanceKm() fall back to km(), so a missing key must not be turned into 0
    // here either.
    letter.travelledKm = r.optional<double>("travelledKm");
    letter.compareToMedianPercent = r.optional<std::int64_t>("compareToMedianPercent");
    letter.vehicles = r.required<std::vector<VehicleShare>>("vehicles");
    letter.isDeepVisit = r.required<bool>("isDeepVisit");
    letter.deliverAt = r.required<Instant>("deliverAt");

    letter.read = r.defaulted<bool>("read", false);
    letter.logbook = r.optional<Logbook>("logbook");
    letter.enrichmentDone = r.defaulted<bool>("enrichmentDone", false);
    letter.storyId = r.optional<std::string>("storyId");
    letter.storyVersion = r.optional<std::int64_t>("storyVersion");
    letter.sponsor = r.optional<Sponsor>("sponsor");
    // For a defaulted list a missing key and an empty list come out the same, so code that walks
    // it needs no presence check.
    letter.arrivalStories = r.defaulted<std::vector<ArrivalStory>>("arrivalStories", {});
    letter.cityNote = r.optional<CityNote>("cityNote");
    letter.isRevisit = r.optional<bool>("isRevisit");
    // This also clears the empty text a default-made letter starts with. Otherwise a letter saved
    // without texts would come back with an empty one and no longer equal the letter that was
    // saved.
    letter.texts = r.optional<Texts>("texts");
    letter.leadTexts = r.defaulted<Texts>("leadTexts", {});
    letter.transitNotes = r.optional<TransitLetterNotes>("transitNotes");
    letter.shortNote = r.optional<TransitShortNote>("shortNote");
    letter.basicArrivalCityNames = r.optional<Texts>("basicArrivalCityNames");
    letter.arrivalTemplateQuirk = r.optional<Texts>("arrivalTemplateQuirk");
    letter.learnedTexts = r.defaulted<Texts>("learnedTexts", {});
    letter.replyOptions = r.defaulted<std::vector<StoryReply>>("replyOptions", {});
    letter.selectedReplyId = r.optional<std::string>("selectedReplyId");
    letter.fulfilledReplyId = r.optional<std::string>("fulfilledReplyId");
    letter.carriedItem = r.optional<std::string>("carriedItem");
    letter.itemEcho = r.optional<Texts>("itemEcho");
    letter.itemTriggered = r.optional<bool>("itemTriggered");
    letter.facts = r.defaulted<std::vector<FactSnapshot>>("facts", {});
    letter.rewards = r.defaulted<StoryRewards>("rewards", StoryRewards{});
    letter.rewardItems = r.defaulted<std::vector<Item>>("rewardItems", {});
    letter.memoryReference = r.optional<CareMemory>("memoryReference");
    letter.encounter = r.optional<EncounterPhoto>("encounter");
    letter.identitySettlement = r.optional<IdentitySettlement>("identitySettlement");
    letter.identityPreview = r.optional<IdentityPreview>("identityPreview");
    letter.friendSettlement = r.optional<FriendSettlement>("friendSettlement");
    letter.mailRouteSettlement = r.optional<MailRouteSettlement>("mailRouteSettlement");
    letter.festivalSettlement = r.optional<FestivalSettlement>("festivalSettlement");
    letter.memorySettlement = r.optional<MemorySettlement>("memorySettlement");
    letter.lastYearNote = r.optional<Texts>("lastYearNote");
    // Unlike the defaulted lists above, absent and empty stay apart here: an empty list is a
    // present value.
    letter.festivalVisits = r.optional<std::vector<FestivalVisit>>("festivalVisits");
    letter.weeklySummary = r.optional<WeeklyMailSummary>("weeklySummary");
    letter.wishExplanationAt = r.optional<Instant>("wishExplanationAt");
    letter.wishFulfillment = r.optional<WishFulfillment>("wishFulfillment");
    letter.mishap = r.optional<LetterMishap>("mishap");
    letter.routeStamp = r.optional<LetterRouteStamp>("routeStamp");
    letter.extraRouteStamps = r.optional<std::vector<LetterRouteStamp>>("extraRouteStamps");
    letter.companion = r.optional<LetterTransitCompanion>("companion");
    letter.rideTexts = r.optional<Texts>("rideTexts");
    letter.driverPostcard = r.optional<DriverPostcard>("driverPostcard");
    letter.friendNote = r.optional<LetterFriendNote>("friendNote");
    // Shares its type with friendNote but has its own key, so one letter can hold both notes.
    letter.posteRestante = r.optional<LetterFriendNote>("posteRestante");
    letter.bagCombo = r.optional<BagComboFind>("bagCombo");
    letter.friendGift = r.optional<FriendGiftSettlement>("friendGift");
    letter.barter = r.optional<BarterSettlement>("barter");
    letter.interaction = r.optional<LetterInteraction>("interaction");
    letter.replyArc = r.optional<LetterReplyArc>("replyArc");
    // The mailbox enclosures are made afresh for every listing and never read back.
    letter.usageEventNotes = r.optional<std::vector<UsageEventNote>>("usageEventNotes");
    letter.weatherCode = r.optional<std::int64_t>("weatherCode");
    letter.temperatureC = r.optional<std::int64_t>("temperatureC");
    letter.place = r.defaulted<std::map<std::string, Place>>("place", {});
    letter.photoFile = r.optional<std::string>("photoFile");
    return letter;
}

void to_json(Json& json, const Letter::ArrivalStory& story) {
    JsonObjectWriter w(json);
    w.put("cityId", story.cityId);
    w.put("storyId", story.storyId);
    w.put("storyVersion", story.storyVersion);
    w.put("isRevisit", story.isRevisit);
    w.put("texts", story.texts);
    w.putIfPresent("sponsor", story.sponsor);
}

void to_json(Json& json, const Letter::CityNote& note) {
    JsonObjectWriter w(json);
    w.put("cityId", note.cityId);
    w.put("id", note.id);
}

void to_json(Json& json, const Letter::FactSnapshot& fact) {
    JsonObjectWriter w(json);
    w.put("id", fact.id);
    w.put("names", fact.names);
    // Written even when the list is empty, because fromJson requires the key.
    w.put("sources", fact.sources);
    w.putIfPresent("summary", fact.summary);
}

void to_json(Json& json, const Letter::Place& place) {
    JsonObjectWriter w(json);
    w.put("title", place.title);
    w.put("summary", place.summary);
    w.putIfPresent("url", place.url);
}

void to_json(Json& json, const Letter& letter) {
    // Keys that fromJson reads as required or defaulted go out through put, those it reads as
    // optional through putIfPresent. Moving a required key to the second form could leave out
    // something the reader insists on. The order differs from the reading order, which does no
    // harm since keys are looked up by name.
    JsonObjectWriter w(json);
    w.put("id", letter.id);
    w.put("kind", letter.kind);
    w.put("date", letter.date);
    w.put("pet", letter.pet);
    w.put("cityId", letter.cityId);
    w.putIfPresent("transitTargetId", letter.transitTargetId);
    w.put("arrivals", letter.arrivals);
    w.put("newCountries", letter.newCountries);
    w.put("fuel", letter.fuel);
    w.putIfPresent("tokens", letter.tokens);
    w.putIfPresent("travelledKm", letter.travelledKm);
    w.putIfPresent("compareToMedianPercent", letter.compareToMedianPercent);
    w.put("vehicles", letter.vehicles);
    w.put("isDeepVisit", letter.isDeepVisit);
    w.put("deliverAt", letter.deliverAt);
    w.put("read", letter.read);
    w.putIfPresent("logbook", letter.logbook);
    w.put("enrichmentDone", letter.enrichmentDone);
    w.putIfPresent("tripNumber", letter.tripNumber);
    w.putIfPresent("terrain", letter.terrain);
    w.putIfPresent("below", letter.below);
    w.putIfPresent("isOutboundTransit", letter.isOutboundTransit);
    w.putIfPresent("storyId", letter.storyId);
    w.putIfPresent("storyVersion", letter.storyVersion);
    w.putIfPresent("sponsor", letter.sponsor);
    w.put("arrivalStories", letter.arrivalStories);
    w.putIfPresent("cityNote", letter.cityNote);
    w.putIfPresent("isRevisit", letter.isRevisit);
    w.putIfPresent("texts", letter.texts);
    w.put("leadTexts", letter.leadTexts);
    w.put("learnedTexts", letter.learnedTexts);
    w.put("replyOptions", letter.replyOptions);
    w.putIfPresent("selectedReplyId", letter.selectedReplyId);
    w.putIfPresent("fulfilledReplyId", letter.fulfilledReplyId);
    w.putIfPresent("carriedItem", letter.carriedItem);
    w.putIfPresent("itemEcho", letter.itemEcho);
    w.putIfPresent("itemTriggered", letter.itemTriggered);
    w.putIfPresent("transitNotes", letter.transitNotes);
    w.putIfPresent("shortNote", letter.shortNote);
    w.putIfPresent("basicArrivalCityNames", letter.basicArrivalCityNames);
    w.putIfPresent("arrivalTemplateQuirk", letter.arrivalTemplateQuirk);
    w.putIfPresent("routeStamp", letter.routeStamp);
    w.putIfPresent("extraRouteStamps", letter.extraRouteStamps);
    w.putIfPresent("companion", letter.companion);
    w.putIfPresent("friendNote", letter.friendNote);
    w.putIfPresent("posteRestante", letter.posteRestante);
    w.putIfPresent("rideTexts", letter.rideTexts);
    w.putIfPresent("driverPostcard", letter.driverPostcard);
    w.putIfPresent("memorySettlement", letter.memorySettlement);
    w.putIfPresent("lastYearNote", letter.lastYearNote);
    w.put("facts", letter.facts);
    w.put("rewards", letter.rewards);
    w.put("rewardItems", letter.rewardItems);
    w.putIfPresent("memoryReference", letter.memoryReference);
    w.putIfPresent("encounter", letter.encounter);
    w.putIfPresent("weeklySummary", letter.weeklySummary);
    w.putIfPresent("identitySettlement", letter.identitySettlement);
    w.putIfPresent("identityPreview", letter.identityPreview);
    w.putIfPresent("friendSettlement", letter.friendSettlement);
    w.putIfPresent("mailRouteSettlement", letter.mailRouteSettlement);
    w.putIfPresent("festivalSettlement", letter.festivalSettlement);
    w.putIfPresent("festivalVisits", letter.festivalVisits);
    w.putIfPresent("wishExplanationAt", letter.wishExplanationAt);
    w.putIfPresent("wishFulfillment", letter.wishFulfillment);
    w.putIfPresent("mishap", letter.mishap);
    w.putIfPresent("bagCombo", letter.bagCombo);
    w.putIfPresent("friendGift", letter.friendGift);
    w.putIfPresent("barter", letter.barter);
    w.putIfPresent("interaction", letter.interaction);
    w.putIfPresent("replyArc", letter.replyArc);
    // Stands beside the mailbox enclosures in the struct but, unlike them, is written here and
    // read back. strayReply, strayReceipts, penPalCards and transitEncounterCards are the fields
    // with no line in this function.
    w.putIfPresent("usageEventNotes", letter.usageEventNotes);
    w.putIfPresent("weatherCode", letter.weatherCode);
    w.putIfPresent("temperatureC", letter.temperatureC);
    w.put("place", letter.place);
    w.putIfPresent("photoFile", letter.photoFile);
}

// Gives id 0, kind daily and a present but empty texts, so a letter made in code needs its own id
// before it joins a journey.
Letter::Letter() = default;
Letter::Letter(const Letter&) = default;
// noexcept matters to std::vector: a growing list of letters moves its elements when the move
// cannot throw and would otherwise copy them, a costly step for a record this large.
Letter::Letter(Letter&&) noexcept = default;
Letter& Letter::operator=(const Letter&) = default;
Letter& Letter::operator=(Letter&&) noexcept = default;
Letter::~Letter() = default;
// Compares field by field, including the enclosures that are not saved, so a letter carrying them
// does not equal the same letter read back from JSON.
bool Letter::operator==(const Letter&) const = default;

}  // namespace roam
