#pragma once

#include <algorithm>
#include <string_view>

namespace roam {

// Content ids of the form ^[a-z0-9]+(?:-[a-z0-9]+)*$: words of lower-case ASCII letters and digits
// joined by single hyphens.
constexpr bool isSlug(std::string_view id) {
    if (id.empty() || id.front() == '-' || id.back() == '-' || id.find("--") != std::string_view::npos)
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A slug behind a fixed prefix such as "combo." or "stray.".
constexpr bool isPrefixedSlug(std::string_view id, std::string_view prefix) {
    return id.starts_with(prefix) && isSlug(id.substr(prefix.size()));
}

}  // namespace roam
