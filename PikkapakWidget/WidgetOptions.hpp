#pragma once

// The widget program's command line:
//
//     tallyroam-widget --kind journey|postcard [--size small|medium]
//     tallyroam-widget --png FILE --kind journey|postcard [--size small|medium] [--at ISO-TIME]
//                      [--appearance light|dark]
//
// The first shows the widget on the desktop; the second writes the entry of that moment (now, without
// --at) to a PNG file and ends. The journey widget comes in the small size only.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "PikkapakWidget/WidgetViews.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::widget {

enum class WidgetKind { journey, postcard };

struct WidgetOptions {
    WidgetKind kind = WidgetKind::journey;
    WidgetSize size = WidgetSize::small;
    std::optional<std::string> png;  // the file to write, in the picture mode
    std::optional<Instant> at;
    std::optional<bool> dark;  // --appearance; none: the desktop's

    // The options, or the message that says what is wrong with them.
    static std::variant<WidgetOptions, std::string> parse(const std::vector<std::string>& arguments);
};

// "journey" or "postcard": the kinds the application asks to reload.
std::string kindName(WidgetKind kind);
std::string sizeName(WidgetSize size);

}  // namespace roam::widget
