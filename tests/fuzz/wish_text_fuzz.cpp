// A wish the user types, matched against the shipped catalog's places.

#include "RoamCore/Content/World/WishPlaces.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = roam::fuzz::textOf(data, size);
    (void)roam::foldPlace(text);
    (void)roam::containsCJK(text);
    (void)roam::matchLocalWishPlaces(roam::fuzz::shippedCatalog(), text);
    return 0;
}
