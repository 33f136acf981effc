#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"

namespace roam::test {

// The bundled pets and themes, loaded once.
const PetCatalog& bundledPets();
const ThemeDefinition& dayTheme();
const ThemeDefinition& nightTheme();
// A vehicle sprite of the bundled content.
PixelSprite bundledVehicle(std::string_view id);

// The PNG fixtures this test program writes with PixelPng: 8-bit RGBA, unfiltered rows. Anything
// else gives an empty buffer.
PixelBuffer decodeFixturePng(const std::vector<std::uint8_t>& bytes);

// The buffer against "tests/RoamCore/Display/Pixels/golden/<name>.png", pixel for pixel. With
// ROAM_UPDATE_GOLDENS=1 in the environment the fixture is written instead (look at it before
// committing it).
::testing::AssertionResult matchesGolden(const PixelBuffer& buffer, const std::string& name);

// The part of a buffer inside a rectangle (clipped).
PixelBuffer crop(const PixelBuffer& buffer, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t height);

// The rectangle that holds every pixel where two equally sized buffers differ; empty when equal.
struct Difference {
    std::int64_t minX = 0, minY = 0, maxX = -1, maxY = -1;
    std::int64_t count = 0;
};
Difference difference(const PixelBuffer& a, const PixelBuffer& b);

}  // namespace roam::test
