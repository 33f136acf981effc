/*
 * Gives content loaders a file read in which a missing file is an ordinary result, and fills city
 * and pet names into texts language by language.
 */
#include "RoamCore/Records/World/TransitMailContentFiles.hpp"

#include <system_error>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::TransitMailContent {

std::optional<std::string> readBytes(std::string_view file, const std::filesystem::path& directory) {
    try {
        return readContentFile(directory / std::filesystem::path(file));
    } catch (const std::filesystem::filesystem_error& error) {
        // Comparing with std::errc also matches the platform's own error codes that map to this
        // condition.
        if (error.code() == std::errc::no_such_file_or_directory)
            return std::nullopt;
        // A bare throw passes on the same exception object, with its code and paths intact.
        throw;
    }
}

LocalizedText render(const LocalizedText& texts, const City& city, std::string_view slot,
                     std::string_view petName) {
    LocalizedText result;
    for (const auto& [language, text] : texts) {
        std::string cityName = city.id;
        if (auto own = city.names.find(language); own != city.names.end())
            cityName = own->second;
        else if (auto english = city.names.find("en"); english != city.names.end())
            cityName = english->second;
        // Built anew for each language because the city's name may differ, while the pet's name
        // stays the same.
        const std::map<std::string, std::string> values{{"pet", std::string(petName)},
                                                        {std::string(slot), std::move(cityName)}};
        result.emplace(language, StorySlots::render(text, values));
    }
    return result;
}

}  // namespace roam::TransitMailContent
