/*
 * Hands path and cap to the regular-file reader, supplying the error text for content files.
 */
#include "RoamCore/Content/ContentFile.hpp"

#include "RoamCore/Support/FileRead.hpp"

namespace roam {

std::string readContentFile(const std::filesystem::path& file, std::size_t byteCap) {
    return readRegularFile(file, byteCap, "Cannot read content file");
}

}  // namespace roam
