#pragma once

#include <string>

namespace roam {

// An English country name as it reads inside a sentence: the names that take the article get it
// ("in the Philippines", "from the United Kingdom"); every other name, and every name in another
// language, stays as it is.
std::string englishCountryInSentence(const std::string& name);

}  // namespace roam
