#pragma once

// What arguments a localisation text asks for: for each argument position the kind its placeholders
// read. Two texts of one key must ask for the same, and a text is only filled from arguments that fit
// it, so a translation with a stray or mistyped placeholder never reads the wrong argument.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "RoamCore/Support/Formatter.hpp"

namespace roam::app {

class FormatSignature {
  public:
    enum class Kind {
        text,     // "%@", "%s": any argument
        integer,  // "%d", "%lld", "%x", …; also the places of "%.*f"
        number,   // "%f", "%.2f": a floating-point or whole number
    };

    // Absent when the text holds a placeholder that the formatter would not read (an unknown conversion,
    // "%" at the end, a position 0, "*" after a position).
    static std::optional<FormatSignature> of(std::string_view text);

    // Whether every placeholder finds an argument of its kind. Arguments no placeholder reads are allowed:
    // a singular text may leave its count out.
    bool accepts(std::span<const FormatArg> arguments) const;

    // 0-based argument position → kind.
    const std::map<std::size_t, Kind>& positions() const { return positions_; }

    bool operator==(const FormatSignature&) const = default;

  private:
    std::map<std::size_t, Kind> positions_;
};

}  // namespace roam::app
