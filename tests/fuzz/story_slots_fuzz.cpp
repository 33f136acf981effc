// A story text with "{name}" slots, inspected as the content loaders do and filled as letters are.

#include <map>
#include <string>

#include "RoamCore/Support/StorySlots.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = roam::fuzz::textOf(data, size);
    const roam::StorySlots::Inspection inspection = roam::StorySlots::inspect(text);
    std::map<std::string, std::string> values;
    for (const std::string& name : inspection.names)
        values.emplace(name, "{" + name + "}");
    (void)roam::StorySlots::render(text, values);
    return 0;
}
