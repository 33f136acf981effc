// The widget's "postcard.json", as the widget program reads it from the shared folder, and the
// daily choice it then makes over whatever the file held.

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const roam::Calendar calendar = roam::Calendar::gregorian("UTC");
    try {
        roam::PostcardWidgetSnapshot snapshot =
            roam::decodeJsonText<roam::PostcardWidgetSnapshot>(roam::fuzz::textOf(data, size));
        for (const auto& candidate : snapshot.candidates) {
            (void)roam::PostcardWidgetSnapshot::isImageName(candidate.imageName);
            (void)candidate.openURL();
        }
        const roam::Instant now{820'000'000};
        (void)snapshot.selection(now, calendar);
        const roam::PostcardWidgetSnapshot previous = snapshot;
        snapshot.candidates.insert(snapshot.candidates.begin(), roam::PostcardWidgetSnapshot::Candidate{});
        snapshot.continueRotation(previous, now, calendar);
        (void)snapshot.selection(now, calendar);
    } catch (const roam::DecodingError&) {
    }
    return 0;
}
