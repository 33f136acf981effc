// city-arrivals [--seed N] [--days N] [--home CITY --zone TIME_ZONE] [--usage-scale X] [--content DIR]
//
// Runs the mail simulation as mail-letters does and prints one line per city reached, tab-separated:
// date, letter id, city id, the story told for that city (or "-"), whether that story is the city's own
// ("city") or a road story ("road"), "revisit" when the story was told as a revisit, and "fact" when the
// letter notes one of the city's facts.

#include <filesystem>
#include <iostream>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/SourceDir.hpp"

int main(int argc, char** argv) {
    using namespace roam;
    fixtures::MailSimulationOptions options;
    options.journey.days = 730;
    options.saves = false;
    std::filesystem::path content = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc)
                    throw std::invalid_argument(flag + " needs a value");
                return argv[++i];
            };
            if (flag == "--seed")
                options.journey.seed = static_cast<std::uint32_t>(std::stoul(value()));
            else if (flag == "--days")
                options.journey.days = std::stoi(value());
            else if (flag == "--home")
                options.journey.startCityId = value();
            else if (flag == "--zone")
                options.journey.timeZone = value();
            else if (flag == "--usage-scale")
                options.journey.usageScale = std::stod(value());
            else if (flag == "--content")
                content = value();
            else
                throw std::invalid_argument("unknown flag " + flag);
        }
        const CityCatalog catalog = CityCatalog::load(content);
        fixtures::MailSimulation simulation(catalog, options);
        simulation.run();
        for (const Letter& letter : simulation.journey().letters) {
            for (const std::string& cityId : letter.arrivals) {
                std::string storyId = "-";
                std::string owner = "-";
                std::string revisit;
                for (const Letter::ArrivalStory& told : letter.arrivalStories) {
                    if (told.cityId != cityId)
                        continue;
                    storyId = told.storyId;
                    owner = "road";
                    for (const Story& story : catalog.stories().forCity(catalog.city(cityId).id))
                        if (story.id == told.storyId)
                            owner = "city";
                    if (told.isRevisit)
                        revisit = "revisit";
                }
                std::string fact;
                const City city = catalog.city(cityId);
                const std::string body = letter.texts && letter.texts->contains("en") ? letter.texts->at("en") : "";
                for (const City::Fact& known : city.facts)
                    if (known.summary && known.summary->contains("en") &&
                        body.find(known.summary->at("en")) != std::string::npos)
                        fact = "fact";
                std::cout << letter.date << '\t' << letter.id << '\t' << city.id << '\t' << storyId << '\t'
                          << owner << '\t' << revisit << '\t' << fact << '\n';
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "city-arrivals: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
