// mail-letters [--seed N] [--days N] [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--saves] [--crew] [--content DIR]
//              [--home CITY --zone TIME_ZONE] [--usage-scale X] [--check]
// mail-letters --survey [--days N] [--jobs N] [--repeats N] [--random-homes N --seed S | --home CITY ...]
//               [--usages LIST]
//
// Runs the mail simulation (the journey's days, the first openings, reading, the mail workflow) from a
// seed over the bundled content and prints every letter written within the span, in Simplified
// Chinese and in English, as the composer gives them to the reader with the shipped localisation
// tables: title, lead, body, signature and itinerary. With --saves both records also go
// through the save store and back every day, as in the tests. With --crew the postcard a crew tucked
// into a letter follows that letter, headed "-- crew postcard" and the vehicle id, in both languages.
// With --check nothing is printed but what a reader with a map would find wrong in the letters: the
// findings counted by rule, then each finding; the exit status is 1 when there is any. --usage-scale
// multiplies the simulated user's tokens of every hour, for a lighter or heavier user. --survey runs the
// span (two years unless --days says otherwise) from twenty-four homes on six continents at a light, a
// middle and a heavy usage, --jobs at a time, and prints what the letter checks found and how varied and
// specific the letters are, over all and for each home and usage;
// --repeats N then lists, by usage, the N sources and paragraphs that came back within 60 days most.
// --random-homes N draws N homes from every home city instead (by --seed, which it prints; --seed
// alone does not change the fixed homes' runs), spread over continents, latitude bands, islands and
// highlands, and counts them by kind; --home CITY, once or more, runs from those homes alone, each in its
// own zone; --usages light,heavy runs only the usage levels named.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tools/mail-letters/Survey.hpp"
#include "tools/support/Letters/LetterTruth.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace {

int usage() {
    std::cerr
        << "usage: mail-letters [--seed N] [--days N] [--from yyyy-MM-dd] [--to yyyy-MM-dd] [--saves]"
           " [--crew] [--content DIR] [--home CITY --zone TIME_ZONE] [--usage-scale X] [--check]\n"
           "       mail-letters --survey [--days N] [--jobs N] [--repeats N] [--random-homes N --seed S | --home CITY ...]"
           " [--usages light,middle,heavy]\n";
    return 2;
}

std::string kindName(roam::Letter::Kind kind) {
    return std::string(roam::enumText(kind));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace roam;
    fixtures::MailSimulationOptions options;
    options.journey.days = 730;
    options.saves = false;
    std::string from = "0000-00-00";
    std::string to = "9999-99-99";
    bool crew = false;
    bool check = false;
    bool survey = false;
    int jobs = 3;
    int repeats = 0;
    int randomHomes = 0;
    std::uint64_t seed = 0;
    bool seeded = false;
    std::vector<std::string> usages;
    std::vector<std::string> homes;  // every --home given, for a survey of those homes
    std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument(flag + " needs a value");
                return argv[++i];
            };
            if (flag == "--seed") {
                seed = std::stoull(value());
                seeded = true;
                options.journey.seed = static_cast<std::uint32_t>(seed);
            } else if (flag == "--days")
                options.journey.days = std::stoi(value());
            else if (flag == "--from")
                from = value();
            else if (flag == "--to")
                to = value();
            else if (flag == "--saves")
                options.saves = true;
            else if (flag == "--crew")
                crew = true;
            else if (flag == "--content")
                content = value();
            else if (flag == "--home") {
                options.journey.startCityId = value();
                homes.push_back(options.journey.startCityId);
            }
            else if (flag == "--zone")
                options.journey.timeZone = value();
            else if (flag == "--usage-scale")
                options.journey.usageScale = std::stod(value());
            else if (flag == "--check")
                check = true;
            else if (flag == "--survey")
                survey = true;
            else if (flag == "--jobs")
                jobs = std::stoi(value());
            else if (flag == "--repeats")
                repeats = std::stoi(value());
            else if (flag == "--random-homes")
                randomHomes = std::stoi(value());
            else if (flag == "--usages") {
                std::stringstream list(value());
                for (std::string level; std::getline(list, level, ',');)
                    usages.push_back(level);
            } else
                return usage();
        }
        if (randomHomes < 0 || randomHomes > 1000)
            throw std::invalid_argument("--random-homes must be 0 to 1000");
        if (randomHomes > 0 && !seeded)
            throw std::invalid_argument("--random-homes needs a --seed, so that the run can be repeated");
        if (options.journey.days < 1 || options.journey.days > 3660)
            throw std::invalid_argument("--days must be 1 to 3660");
        if (!(options.journey.usageScale > 0.0 && options.journey.usageScale <= 100.0))
            throw std::invalid_argument("--usage-scale must be above 0 and at most 100");
    } catch (const std::exception& error) {
        std::cerr << "mail-letters: " << error.what() << "\n";
        return usage();
    }

    if (survey) {
        try {
            survey::run(CityCatalog::load(content),
                        {.days = options.journey.days,
                         .jobs = jobs,
                         .repeats = std::max(0, repeats),
                         .randomHomes = randomHomes,
                         .seed = seed,
                         .homes = homes,
                         .usages = usages},
                        std::cout);
            return 0;
        } catch (const std::exception& error) {
            std::cerr << "mail-letters: " << error.what() << "\n";
            return 1;
        }
    }

    std::filesystem::path folder;
    if (options.saves) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mail-letters-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::cerr << "mail-letters: cannot make a save folder\n";
            return 1;
        }
        folder = pattern;
        options.saveFolder = folder / "data";
    }

    int status = 0;
    try {
        const CityCatalog catalog = CityCatalog::load(content);
        fixtures::MailSimulation simulation(catalog, options);
        if (check) {
            test::LetterTruth truth(catalog, simulation.care().petName);
            simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
            const auto findings = truth.check(simulation.journey(), simulation.calendar());
            std::cout << simulation.journey().letters.size() << " letters\n";
            for (const auto& [rule, count] : test::LetterTruth::countByRule(findings))
                std::cout << rule << " " << count << "\n";
            for (const test::LetterTruth::Finding& finding : findings)
                std::cout << finding.rule << "  " << finding.date << "  #" << finding.letterId << "  "
                          << finding.detail << "\n";
            status = findings.empty() ? 0 : 1;
        } else {
            simulation.run();
            const fixtures::ComposedInput composing{simulation.journey(), simulation.care().petName, catalog};
            for (const Letter& letter : simulation.journey().letters) {
                if (letter.date < from || letter.date > to)
                    continue;
                std::cout << "==== " << letter.date << "  #" << letter.id << "  " << kindName(letter.kind)
                          << "  " << letter.cityId
                          << (letter.storyId ? "  story " + *letter.storyId : std::string())
                          << (letter.shortNote ? "  note " + std::string(enumText(*letter.shortNote))
                                               : std::string())
                          << "\n";
                for (const Language language : allLanguages)
                    std::cout << "-- " << rawValue(language) << "\n"
                              << test::composedText(letter, composing, language) << "\n";
                if (crew && letter.driverPostcard) {
                    std::cout << "-- crew postcard " << letter.driverPostcard->vehicleId << "\n";
                    for (const Language language : allLanguages)
                        if (const auto text =
                                letter.driverPostcard->texts.find(std::string(rawValue(language)));
                            text != letter.driverPostcard->texts.end())
                            std::cout << text->second << "\n";
                }
                std::cout << "\n";
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "mail-letters: " << error.what() << "\n";
        status = 1;
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return status;
}
