#pragma once

// Reading content files and filling the {pet} and city slots: the parts of TransitMailContent that
// content loaders and letter rules share besides the paragraph test.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam::TransitMailContent {

// The bytes of `directory / file`, or absent when that file does not exist. Any other read failure
// throws the reader's std::filesystem::filesystem_error unchanged.
std::optional<std::string> readBytes(std::string_view file, const std::filesystem::path& directory);

// The file decoded as T, or absent when it does not exist; read and decoding errors pass unchanged.
template <class T>
std::optional<T> read(std::string_view file, const std::filesystem::path& directory) {
    std::optional<std::string> bytes = readBytes(file, directory);
    if (!bytes)
        return std::nullopt;
    return decodeJsonText<T>(*bytes);
}

// Every text with {pet} set to `petName` and {`slot`} set to the city's name in the text's language,
// else its English name, else its id. The result has the same languages as `texts`.
LocalizedText render(const LocalizedText& texts, const City& city, std::string_view slot,
                     std::string_view petName);

}  // namespace roam::TransitMailContent
