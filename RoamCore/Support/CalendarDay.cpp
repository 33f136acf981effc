/*
 * Writes a calendar day as its year-month-day key, padding each number with zeros.
 */
#include "RoamCore/Support/CalendarDay.hpp"

#include "RoamCore/Support/NumberText.hpp"

namespace roam {

namespace {

void appendPadded(std::string& out, int value, std::size_t width) {
    if (value < 0) {
        // The sign goes first and does not count towards the width, so -1 at width 4 becomes
        // -0001.
        out += '-';
        value = -value;
    }
    const std::string digits = decimalText(value);
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

std::string CalendarDay::text() const {
    std::string key;
    key.reserve(10);
    appendPadded(key, year_, 4);
    key += '-';
    appendPadded(key, month_, 2);
    key += '-';
    appendPadded(key, day_, 2);
    return key;
}

}  // namespace roam
