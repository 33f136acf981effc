/*
 * Builds the fixed data that the letter tests compose from, and turns a composed letter into plain
 * text. Catalog, journey and letters are made apart but lean on shared values: the journey and its
 * letters use the day 2026-05-04 and trip number 1, and letters name cities by the ids the catalog
 * holds. Changing such a value on one side alone makes ride lines or city names drop out of the
 * composed text.
 */
#include "LetterComposerFixture.hpp"

#include <utility>

namespace roam::test {

namespace {

City city(std::string id, std::string country, double lat, double lon, LocalizedText names) {
    City city;
    city.id = std::move(id);
    city.status = "active";
    city.lat = lat;
    city.lon = lon;
    city.countryCode = std::move(country);
    city.continent = "europe";
    city.level = "basic";
    city.names = std::move(names);
    return city;
}

}  // namespace

CityCatalog composerCatalog(PetCatalog pets) {
    CityContent cities;
    // Names and coordinates as the public-domain gazetteer gives them.
    cities.cities = {city("q456", "FR", 45.77195, 4.82808, {{"en", "Lyon"}, {"zh-Hans", "里昂"}}),
                     city("q71", "CH", 46.21001, 6.14003, {{"en", "Geneva"}, {"zh-Hans", "日内瓦"}}),
                     city("q495", "IT", 45.07233, 7.66801, {{"en", "Turin"}, {"zh-Hans", "都灵"}})};
    CityCatalog::Modules modules;
    modules.pets = std::move(pets);
    modules.countries = {{"FR", {{"en", "France"}, {"zh-Hans", "法国"}}},
                         {"CH", {{"en", "Switzerland"}, {"zh-Hans", "瑞士"}}},
                         {"IT", {{"en", "Italy"}, {"zh-Hans", "意大利"}}}};
    FriendContent::Entry friendEntry;
    friendEntry.id = "friend-pip";
    friendEntry.name = {{"en", "Pip the heron"}, {"zh-Hans", "小鹭皮普"}};
    modules.friends.friends = {friendEntry};
    Item scarf;
    scarf.id = "bag-wool-scarf";
    scarf.kind = "bag";
    scarf.icon = "scarf";
    scarf.names = {{"en", "wool scarf"}, {"zh-Hans", "羊毛围巾"}};
    // Both arguments are moved from, so nothing may read cities or modules after this. The scarf
    // comes in through a separate item library, which is what lets a carried item read as a name.
    return CityCatalog::build(std::move(cities), std::move(modules))
        .withItems(ItemLibrary::build({scarf}, BoxContents{}, {}));
}

JourneyState composerJourney(std::vector<Letter> letters) {
    JourneyState journey;
    journey.letters = std::move(letters);
    RideTicket ticket;
    ticket.vehicle.id = "train-mont-cenis";
    ticket.vehicle.number = "9241";
    ticket.vehicle.type = "train";
    ticket.vehicle.names = {{"en", "Mont Cenis night train"}, {"zh-Hans", "塞尼山夜车"}};
    ticket.vehicle.crew.role = RideVehicle::Crew::Role::conductor;
    ticket.vehicle.crew.names = {{"en", "conductor Margot"}, {"zh-Hans", "列车员玛戈"}};
    ticket.firstDate = "2026-05-04";
    ticket.rideCount = 1;
    // The day below names its vehicle by the id this ticket's vehicle carries; that link leads a
    // letter of the day to the train's name, number and crew.
    journey.rideBook.emplace(ticket.id(), ticket);
    DayRecord day;
    day.rideVehicleId = "train-mont-cenis";
    day.rideKm = 212.6;
    day.rideTripNumber = 1;
    journey.days.emplace("2026-05-04", day);
    return journey;
}

Letter composerLetter(std::int64_t id, Letter::Kind kind, std::string cityId) {
    Letter letter;
    letter.id = id;
    letter.kind = kind;
    letter.date = "2026-05-04";
    letter.pet = PetID{"mochi"};
    letter.cityId = std::move(cityId);
    letter.tripNumber = 1;
    // Fuel is a hundredth of the tokens here, so a line that printed the wrong one would read 2.5M
    // in place of 25K.
    letter.fuel = 24'800;
    letter.tokens = 2'480'000;
    letter.texts = std::nullopt;
    return letter;
}

std::string render(const LetterText& text) {
    std::string out = "title: " + text.title + "\n";
    // An absent lead is written out, which keeps it apart from a lead that is present but empty.
    out += "lead: " + (text.lead ? *text.lead : std::string("(none)")) + "\n";
    out += "signature: " + text.signature + "\n";
    out += "itinerary:\n";
    for (const std::string& line : text.itinerary)
        out += "  " + line + "\n";
    out += "voice:\n" + text.voice + "\n";
    return out;
}

}  // namespace roam::test
