#pragma once

// The widget program's command line, as `usage` gives it:
//
//     tallyroam-widget --kind journey [--size small]
//     tallyroam-widget --kind postcard [--size small|medium]
//     tallyroam-widget --png FILE --kind journey [--size small] [--at ISO-TIME] [--appearance light|dark]
//     tallyroam-widget --png FILE --kind postcard [--size small|medium] [--at ISO-TIME]
//                      [--appearance light|dark]
//
// The first two show the widget on the desktop; the others write the entry of that moment (now, without
// --at) to a PNG file and end. The journey widget comes in the small size only.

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

// The program's help: what it prints after a wrong command line, before it ends with status 2.
extern const char* const usage;

// "journey" or "postcard": the kinds the application asks to reload.
std::string kindName(WidgetKind kind);
std::string sizeName(WidgetSize size);

}  // namespace roam::widget
