#include "RoamCore/Records/Quota/QuotaHTTPRequest.hpp"

#include <ostream>

#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return text::lowercased(a) == text::lowercased(b);
}

// Headers that carry a login or identify the account.
bool isSecret(std::string_view name) {
    return sameName(name, "Authorization") || sameName(name, "ChatGPT-Account-Id");
}

}  // namespace

std::string QuotaEndpoint::url() const {
    std::string text;
    text.reserve(scheme.size() + 3 + host.size() + path.size());
    text.append(scheme).append("://").append(host).append(path);
    return text;
}

const std::string* QuotaHTTPRequest::header(std::string_view name) const {
    for (const auto& entry : headers)
        if (sameName(entry.name, name))
            return &entry.value;
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, const QuotaHTTPHeader& header) {
    return out << header.name << ": " << (isSecret(header.name) ? "(redacted)" : header.value);
}

std::ostream& operator<<(std::ostream& out, const QuotaHTTPRequest& request) {
    out << request.method << ' ' << request.url << " [";
    for (std::size_t i = 0; i < request.headers.size(); ++i)
        out << (i == 0 ? "" : ", ") << request.headers[i];
    return out << ']';
}

}  // namespace roam
