#include "RoamCore/Support/WordBreaks.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "RoamCore/Support/Text.hpp"

namespace roam::text {

namespace {

// Break iterators hold their position, so each thread keeps its own.
icu::BreakIterator& wordBreaks() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            throw TextError(std::string("Text: no word break iterator: ") + u_errorName(status));
        return made;
    }();
    return *iterator;
}

}  // namespace

std::vector<std::size_t> wordBoundaries(std::u16string_view text) {
    std::vector<std::size_t> boundaries{0};
    if (text.empty())
        return boundaries;
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        throw TextError("Text: too long to break into words");
    // Read in place: the iterator is given the caller's units and forgets them before returning.
    const icu::UnicodeString units(false, text.data(), static_cast<int32_t>(text.size()));
    icu::BreakIterator& breaks = wordBreaks();
    breaks.setText(units);
    for (int32_t at = breaks.next(); at != icu::BreakIterator::DONE; at = breaks.next())
        boundaries.push_back(static_cast<std::size_t>(at));
    breaks.setText(icu::UnicodeString());
    return boundaries;
}

}  // namespace roam::text
