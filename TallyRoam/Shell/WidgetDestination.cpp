/*
 * Recognises a link by exact text, then checks a letter's number as text before converting it.
 * firstOf runs each link through fromURL and passes over those that give nothing.
 */
#include "TallyRoam/Shell/WidgetDestination.hpp"

#include <charconv>
#include <limits>

namespace roam::app {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "0", or an optional "-", a digit 1 to 9 and any further digits.
bool isCanonicalNumber(std::string_view text) {
    if (text == "0")
        return true;
    // One minus sign is dropped at most, so "--5" fails at the first digit test, and so does "-0".
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty() || text.front() < '1' || text.front() > '9')
        return false;
    for (const char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

}  // namespace

std::optional<WidgetDestination> WidgetDestination::fromURL(std::string_view url) {
    if (url == postOfficeLink)
        return WidgetDestination{PostOffice{}};
    if (!url.starts_with(letterPrefix))
        return std::nullopt;
    const std::string_view number = url.substr(letterPrefix.size());
    // This has to come before the conversion, because std::from_chars itself would take "007" as 7
    // and "-0" as 0.
    if (!isCanonicalNumber(number))
        return std::nullopt;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;  // beyond 64 bits
    // Both limits convert without an error, so the range check above does not catch them.
    if (id == std::numeric_limits<std::int64_t>::max() || id == std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return WidgetDestination{Letter{id}};
}

std::optional<WidgetDestination> WidgetDestination::firstOf(std::span<const std::string> urls) {
    for (const std::string& url : urls)
        if (auto destination = fromURL(url))
            return destination;
    return std::nullopt;
}

}  // namespace roam::app
