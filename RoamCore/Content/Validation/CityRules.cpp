// The country and city stage of the directory validation: "countries.json", "published-ids.txt",
// the base rows of the city table and the authored city files, each city checked on its own and the
// registered ids compared with the published ones.

#include <algorithm>
#include <array>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/UrlReference.hpp"

namespace roam::ContentValidator {

namespace {

// A direct range test accepts ASCII digits alone, whatever the locale, and stays defined for the
// negative char values that UTF-8 bytes can have, which std::isdigit does not.
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

void addRuleIssue(std::vector<ContentIssue>& issues, const std::string& file, std::string_view rule,
                  std::string message) {
    issues.push_back(ContentIssue{file, std::string(rule), std::move(message)});
}

}  // namespace

// Works on code points rather than bytes, so multi-byte white space is recognised too. Empty text
// has no point to fail the test and therefore counts as blank.
bool isBlank(std::string_view text) {
    for (const char32_t point : text::codePoints(text))
        if (!text::isWhiteSpace(point))
            return false;
    return true;
}

// True when both languages are present and neither text is blank; further languages are ignored.
// The same test serves names, Wikipedia titles and fact summaries, so an empty map always fails.
bool hasBothNames(const LocalizedText& names) {
    for (const char* language : {"zh-Hans", "en"}) {
        const auto found = names.find(language);
        if (found == names.end() || isBlank(found->second))
            return false;
    }
    return true;
}

// Expects a lowercase "q", a first digit from 1 to 9, then any number of digits: "q90" passes,
// while "Q90", "q", "q0" and "q09" fail. The length test comes first because id[1] is read right
// after it.
bool isValidWikidataID(std::string_view id) {
    if (id.size() < 2 || id[0] != 'q' || id[1] < '1' || id[1] > '9')
        return false;
    // For a two-character id such as "q5" the range is empty and all_of returns true, so the first
    // digit alone is enough.
    return std::all_of(id.begin() + 2, id.end(), isAsciiDigit);
}

// One Han character anywhere is enough, so a name mixing Latin and Han text passes. An absent or
// empty name fails.
bool containsHan(const std::optional<std::string>& name) {
    if (!name || name->empty())
        return false;
    // The two common ranges are tested directly, so the pattern search below runs just for names
    // without a character in either of them.
    for (const char32_t point : text::codePoints(*name))
        if ((point >= 0x4E00 && point <= 0x9FFF) || (point >= 0x3400 && point <= 0x4DBF))
            return true;
    return hanPattern().search(*name);
}

// Accepts a source when it parses as a URL with the https scheme, in any letter case, and a host
// outside the reserved names. Nothing is fetched: the decision rests on the text alone.
bool validSource(std::string_view source) {
    const std::optional<UrlReference> url =
        UrlReference::parse(source, UrlReference::Characters::international);
    if (!url || !url->scheme || text::lowercased(*url->scheme) != "https" || !url->host || url->host->empty())
        return false;
    // Dots at either end do not make another host: "localhost." is still the loopback name.
    std::string host = text::lowercased(*url->host);
    const std::size_t first = host.find_first_not_of('.');
    host = first == std::string::npos ? std::string()
                                      : host.substr(first, host.find_last_not_of('.') - first + 1);
    static constexpr std::array<std::string_view, 6> reserved{"localhost", "example.org", "example.com",
                                                              "127.0.0.1", "::1",         "[::1]"};
    // The added dot limits the suffix match to real subdomains. "Docs.LocalHost." has become
    // "docs.localhost" by now and is refused, whereas "mylocalhost" does not end in ".localhost"
    // and is not matched.
    for (const std::string_view name : reserved)
        if (host == name || host.ends_with("." + std::string(name)))
            return false;
    return true;
}

// Splits the text into one id per line. Lines are not trimmed, so a trailing space would make a
// different id; empty lines are dropped and repeated ids collapse in the set. Callers check that
// the text is UTF-8 first.
std::set<std::string> publishedIDs(std::string_view text) {
    std::set<std::string> ids;
    std::u32string line;
    const auto flush = [&] {
        if (!line.empty())
            ids.insert(text::utf8(line));
        line.clear();
    };
    for (const char32_t point : text::codePoints(text)) {
        switch (point) {
            case U'\n':
            case U'\v':
            case U'\f':
            case U'\r':
            case U'\u0085':
            case U'\u2028':
            case U'\u2029':
                flush();  // a carriage return and line feed give one empty line between them, dropped
                break;
            default:
                line.push_back(point);
        }
    }
    // The last line may end without a line break, and its id would be lost without this call.
    flush();
    return ids;
}

// Throws when the file cannot be read or decoded; validateCities turns that into an issue.
std::map<std::string, LocalizedText> readCountries(const std::filesystem::path& directory) {
    return readContentJson<std::map<std::string, LocalizedText>>(directory / "countries.json");
}

// Collects issues instead of stopping at the first one. Each input is read under its own try, so a
// broken file still lets the others be checked; a failure to list the city files is the one case
// that ends the stage early, with `stopped` set.
CityStage validateCities(const std::filesystem::path& directory, const std::set<std::string>& tags,
                         std::vector<ContentIssue>& issues) {
    const auto report = [&issues](const std::string& file, std::string_view rule, std::string message) {
        addRuleIssue(issues, file, rule, std::move(message));
    };
    CityStage stage;

    // Stays empty if the read below fails. Each city with a valid region code then also gets a
    // "countryCode" issue, as a consequence of the one "countries" issue.
    std::map<std::string, LocalizedText> countries;
    try {
        countries = readCountries(directory);
        for (const auto& [code, names] : countries) {
            if (code.size() != 2 || !isoRegions().contains(code))
                report("countries.json", "countryCode", "Invalid ISO region code: " + code);
            if (!hasBothNames(names))
                report("countries.json", "countryNames",
                       "Country " + code + " requires zh-Hans and en names");
        }
    } catch (const std::exception& error) {
        report("countries.json", "countries", std::string("Cannot read country names: ") + error.what());
    }

    // If the list cannot be read this stays empty, and the comparison at the end reports each
    // registered city as unpublished besides the "published" issue.
    std::set<std::string> published;
    try {
        const std::string bytes = readContentFile(directory / "published-ids.txt");
        if (!text::isValidUtf8(bytes))
            throw ReadError("The file is not UTF-8 text");
        published = publishedIDs(bytes);
    } catch (const std::exception& error) {
        report("published-ids.txt", "published", std::string("Cannot read published IDs: ") + error.what());
    }

    std::vector<std::filesystem::path> files;
    try {
        files = cityFiles(directory);
    } catch (const std::exception& error) {
        report("cities", "cities", std::string("Cannot read cities: ") + error.what());
        stage.stopped = true;
        return stage;
    }

    stage.entries.reserve(7500);
    try {
        std::vector<City> rows = CityContent::readBaseRows(directory);
        std::set<std::string> rowIDs;
        for (City& row : rows) {
            // The id has to be copied before the next statement moves the row away.
            rowIDs.insert(row.id);
            stage.entries.push_back(CityEntry{"world/cities.tsv", std::move(row), false});
        }
        // This inner try keeps a tag failure apart from a row failure: the rows are already in the
        // stage and go on to the checks below.
        try {
            // Nothing is taken from the call here but its errors. A ContentValidationError brings
            // finished issues, which are passed on one by one; anything else becomes a single
            // "cityTSV" issue.
            CityContent::readBaseTags(directory, rowIDs, tags);
        } catch (const ContentValidationError& error) {
            issues.insert(issues.end(), error.issues.begin(), error.issues.end());
        } catch (const std::exception& error) {
            report("world/cities.tsv", "cityTSV", std::string("Cannot read base cities: ") + error.what());
        }
    } catch (const std::exception& error) {
        report("world/cities.tsv", "cityTSV", std::string("Cannot read base cities: ") + error.what());
    }

    for (const std::filesystem::path& file : files) {
        const std::string path = "cities/" + file.filename().string();
        try {
            stage.entries.push_back(CityEntry{path, readContentJson<City>(file), true});
        } catch (const std::exception& error) {
            report(path, "cityJSON", std::string("Cannot decode city: ") + error.what());
        }
    }

    std::set<std::string> baseIDs, detailIDs, detailWikidata, registered;
    // Table rows were added before the authored files, and this loop depends on that order: where
    // both have the same id, the authored city is handled last and wins in `stage.cities`.
    for (const CityEntry& entry : stage.entries) {
        const City& city = entry.city;
        const std::string& file = entry.path;
        const bool basic = city.level == "basic";
        if (city.id.empty() || (entry.detail && file != "cities/" + city.id + ".json"))
            report(file, "filename", "Filename must equal the city ID");
        // Rows and authored files have separate sets, because one city may appear once in each: a
        // row "q90" and "cities/q90.json" do not collide, but two rows "q90" do.
        if (!(entry.detail ? detailIDs : baseIDs).insert(city.id).second)
            report(file, "uniqueID", "Duplicate city ID");
        if (city.wikidata && !isValidWikidataID(*city.wikidata))
            report(file, "wikidata", "Invalid Wikidata ID");
        if (entry.detail && city.wikidata && !detailWikidata.insert(*city.wikidata).second)
            report(file, "uniqueID", "Duplicate Wikidata identity");
        // The field is optional, and an absent value compares unequal to any id, so a row without
        // a Wikidata ID is reported here as well.
        if (!entry.detail && city.wikidata != city.id)
            report(file, "wikidata", "Base ID must equal Wikidata ID");
        if (city.tier < 1 || city.tier > 4)
            report(file, "tier", "Tier must be in 1...4");

        // Registration happens whatever the other checks find, so a city with a bad field is not
        // reported as missing from the content too.
        registered.insert(city.id);
        stage.cities.insert_or_assign(city.id, city);
        // A placeholder does not make its continent count as present.
        if (!city.isPlaceholder())
            stage.continents.insert(city.continent);

        if (std::any_of(city.rainyMonths.begin(), city.rainyMonths.end(),
                        [](std::int64_t month) { return month < 1 || month > 12; }))
            report(file, "rainyMonths", "Rainy months must be in 1...12");
        if (city.status != "active" && city.status != "retired")
            report(file, "status", "Invalid city status");
        if (city.level != "basic" && city.level != "facts" && city.level != "full")
            report(file, "level", "Invalid city level");
        if (!CityContent::continentIDs().contains(city.continent))
            report(file, "continent", "Invalid continent");
        // A NaN fails both comparisons, so it counts as outside.
        if (!(city.lat >= -90 && city.lat <= 90) || !(city.lon >= -180 && city.lon <= 180))
            report(file, "coordinate", "Coordinates are out of range");
        // The second test is an else branch, so a malformed code gives one issue and not a second
        // one about countries.json.
        if (city.countryCode.size() != 2 || !isoRegions().contains(city.countryCode))
            report(file, "countryCode", "Invalid ISO region code");
        else if (!countries.contains(city.countryCode))
            report(file, "countryCode", "Country code is missing from countries.json: " + city.countryCode);
        // A basic table row may go without tags; an authored file, or a city of another level, may
        // not. Tags that are present must be known in either case.
        const bool tagsMissing = city.tags.empty() && (entry.detail || !basic);
        if (tagsMissing || std::any_of(city.tags.begin(), city.tags.end(),
                                       [&tags](const std::string& tag) { return !tags.contains(tag); }))
            report(file, "cityTags", "Missing or unknown city tags");
        if (!hasBothNames(city.names))
            report(file, "names", "City names require zh-Hans and en");
        const auto chinese = city.names.find("zh-Hans");
        // With no "zh-Hans" entry the name is passed as nullopt and fails, so such a city gets two
        // "names" issues: one for the missing language and one for the Han character.
        if (!containsHan(chinese == city.names.end() ? std::nullopt : std::optional(chinese->second)))
            report(file, "names", "Chinese names require a Han character");
        if ((entry.detail || !basic) && !hasBothNames(city.wikipedia))
            report(file, "wikipedia", "Wikipedia titles require zh-Hans and en");

        std::set<std::string> factIDs;
        for (const City::Fact& fact : city.facts) {
            // The insert runs first so that each id is recorded; the first empty id goes into the
            // set successfully and is caught by the second test.
            if (!factIDs.insert(fact.id).second || fact.id.empty())
                report(file, "factID", "Fact IDs must be nonempty and unique within a city");
            if (!hasBothNames(fact.names))
                report(file, "factNames", "Fact names require zh-Hans and en");
            // A missing summary is replaced with an empty map, which hasBothNames refuses, so
            // absent and incomplete summaries are reported alike.
            if (!basic && !hasBothNames(fact.summary.value_or(LocalizedText{})))
                report(file, "factSummary", "Non-basic city facts require zh-Hans and en summaries");
            // The emptiness test is needed because all_of is true for an empty list. One
            // unacceptable source fails the whole fact.
            if (fact.sources.empty() || !std::all_of(fact.sources.begin(), fact.sources.end(),
                                                     [](const std::string& s) { return validSource(s); }))
                report(file, "factSources", "Facts require a public HTTPS source");
        }
    }

    // The two loops compare the sets in both directions. With "q1, q2" published and "q2, q3"
    // registered, q1 is reported as missing and q3 as not registered. An id counts as registered
    // whether it came from the table or from an authored file.
    for (const std::string& id : published)
        if (!registered.contains(id))
            report("published-ids.txt", "publishedMissing", "Published city is missing: " + id);
    for (const std::string& id : registered)
        if (!published.contains(id))
            report("published-ids.txt", "unpublished", "City is not registered: " + id);
    return stage;
}

}  // namespace roam::ContentValidator
