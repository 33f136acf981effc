/*
 * Builds a CityCatalog wholly in code: cities and letter texts are gathered into a CityContent and
 * a Modules value, and CityCatalog::build takes both over by move. Each text in the numbered lists
 * starts with a tag for its language, list and position, so a finished letter also shows which
 * template was picked.
 */
#pragma once

// A small in-memory catalog for the memory letters: three cities and content whose texts show every
// slot, so a test reads the filled values straight off the letter.

#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"

namespace roam::test {

inline City memoryCity(std::string id, std::string en, std::string zh) {
    City city;
    city.id = std::move(id);
    city.status = "active";
    city.names = LocalizedText{{"en", std::move(en)}, {"zh-Hans", std::move(zh)}};
    return city;
}

// Takes Chinese first, while memoryCity takes English first. Both parameters are plain strings, so
// swapped arguments would still compile.
inline LocalizedText bothLanguages(std::string zh, std::string en) {
    return LocalizedText{{"zh-Hans", std::move(zh)}, {"en", std::move(en)}};
}

inline CityCatalog memoryLetterCatalog() {
    CityContent cities;
    cities.cities = {memoryCity("lyon", "Lyon", "里昂"), memoryCity("oslo", "Oslo", "奥斯陆"),
                     memoryCity("lima", "Lima", "利马")};
    CityCatalog::Modules modules;
    MemoryLetterContent& content = modules.memoryLetters;
    content.version = 4;
    // Number n lands at index n - 1 of all three lists: "2" gives "H2:..." in hundredDays[1] and
    // "A2:..." in anniversary[1]. The slots differ by list, as {years} and {age} stand only in the
    // anniversary texts.
    for (const char* n : {"1", "2", "3"}) {
        content.hundredDays.push_back(
            bothLanguages(std::string("百") + n + ":{cities}|{stamps}|{friends}|{days}",
                          std::string("H") + n + ":{cities}|{stamps}|{friends}|{days}"));
        content.anniversary.push_back(
            bothLanguages(std::string("年") + n + ":{cities}|{stamps}|{friends}|{days}|{years}|{age}",
                          std::string("A") + n + ":{cities}|{stamps}|{friends}|{days}|{years}|{age}"));
        content.lastYearToday.push_back(
            bothLanguages(std::string("去年") + n + ":{city}", std::string("Last year ") + n + ": {city}"));
    }
    content.recollections.firstLetter = bothLanguages("首封:{city}", "First: {city}");
    content.recollections.favoriteCity = bothLanguages("最爱:{city}", "Favourite: {city}");
    content.recollections.repairedRoute = bothLanguages("修路:{route}", "Route: {route}");
    return CityCatalog::build(std::move(cities), std::move(modules));
}

}  // namespace roam::test
