/*
 * Looks up and replaces request headers, treating names that differ only in ASCII case as one.
 */
#include "RoamCore/Records/Hub/HubRequest.hpp"

#include <algorithm>
#include <utility>

namespace roam {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

// The first match wins; the pointer leads into headers, so a later setHeader can invalidate it.
const std::string* HubRequest::header(std::string_view name) const {
    for (const Header& header : headers)
        if (sameName(header.name, name))
            return &header.value;
    return nullptr;
}

// Erasing before appending leaves one value, moved to the end.
void HubRequest::setHeader(std::string_view name, std::string value) {
    std::erase_if(headers, [name](const Header& header) { return sameName(header.name, name); });
    headers.push_back(Header{std::string(name), std::move(value)});
}

}  // namespace roam
