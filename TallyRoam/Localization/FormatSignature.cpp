#include "TallyRoam/Localization/FormatSignature.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace roam::app {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t readNumber(std::string_view text, std::size_t& at) {
    std::size_t value = 0;
    while (at < text.size() && isDigit(text[at])) {
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(text[at] - '0'), 1'000'000);
        ++at;
    }
    return value;
}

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
        std::size_t position = 0;
        std::size_t digitsEnd = at;
        const std::size_t number = readNumber(text, digitsEnd);
        if (digitsEnd > at && digitsEnd < text.size() && text[digitsEnd] == '$') {
            if (number == 0)
                return std::nullopt;
            position = number;
            at = digitsEnd + 1;
        }
        while (at < text.size() && std::string_view("-0+ #'").find(text[at]) != std::string_view::npos)
            ++at;
        readNumber(text, at);
        bool placesFromArgument = false;
        if (at < text.size() && text[at] == '.') {
            ++at;
            if (at < text.size() && text[at] == '*') {
                if (position != 0)
                    return std::nullopt;
                placesFromArgument = true;
                ++at;
            } else {
                readNumber(text, at);
            }
        }
        while (at < text.size() && std::string_view("hlqzjtL").find(text[at]) != std::string_view::npos)
            ++at;
        if (at >= text.size())
            return std::nullopt;
        const char conversion = text[at++];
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
