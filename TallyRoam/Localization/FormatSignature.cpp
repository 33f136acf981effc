#include "TallyRoam/Localization/FormatSignature.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace roam::app {

namespace {

// Records a kind for a position; a position read both as a number and as text stays a number, since
// "%@" accepts anything.
void note(std::map<std::size_t, FormatSignature::Kind>& positions, std::size_t index,
          FormatSignature::Kind kind) {
    using Kind = FormatSignature::Kind;
    const auto [found, inserted] = positions.emplace(index, kind);
    if (inserted || found->second == kind || kind == Kind::text)
        return;
    if (found->second == Kind::text)
        found->second = kind;
    else
        found->second = Kind::integer;  // "%d" and "%f" on one argument: an integer satisfies both
}

}  // namespace

std::optional<FormatSignature> FormatSignature::of(std::string_view text) {
    FormatSignature signature;
    std::size_t next = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t percent = text.find('%', at);
        if (percent == std::string_view::npos)
            return signature;
        at = percent + 1;
        if (at < text.size() && text[at] == '%') {
            ++at;
            continue;
        }
        // The same reading of a placeholder as the formatter's, so a text the formatter fills is
        // exactly a text whose signature is known.
        std::size_t end = 0;
        const std::optional<FormatPlaceholder> placeholder = parsePlaceholder(text, percent, end);
        if (!placeholder)
            return std::nullopt;
        at = end;
        const std::size_t position = placeholder->position;
        const bool placesFromArgument = placeholder->precisionFromArgument;
        const char conversion = placeholder->conversion;
        Kind kind;
        if (conversion == '@' || conversion == 's')
            kind = Kind::text;
        else if (std::string_view("diuxX").find(conversion) != std::string_view::npos)
            kind = Kind::integer;
        else if (conversion == 'f' || conversion == 'F')
            kind = Kind::number;
        else
            return std::nullopt;
        if (placesFromArgument)
            note(signature.positions_, next++, Kind::integer);
        const std::size_t index = position != 0 ? position - 1 : next++;
        note(signature.positions_, index, kind);
    }
}

bool FormatSignature::accepts(std::span<const FormatArg> arguments) const {
    for (const auto& [index, kind] : positions_) {
        if (index >= arguments.size())
            return false;
        const auto& value = arguments[index].value;
        switch (kind) {
            case Kind::text:
                break;
            case Kind::integer:
                if (!std::holds_alternative<std::int64_t>(value))
                    return false;
                break;
            case Kind::number:
                if (std::holds_alternative<std::string>(value))
                    return false;
                break;
        }
    }
    return true;
}

}  // namespace roam::app
