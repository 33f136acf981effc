#include "RoamCore/Records/Quota/ClaudeQuota.hpp"

#include <array>
#include <optional>
#include <utility>

#include "RoamCore/Records/Quota/ProviderAnswer.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

namespace roam {

namespace {

struct Window {
    double utilization = 0;  // percent already used
    std::optional<QuotaResetTime> resetsAt;

    static Window fromJson(const Json& json, const JsonPath& path) {
        const Json keys = ProviderAnswer::camelCasedKeys(json, path);
        const JsonObjectReader r(keys, path);
        return Window{r.required<double>("utilization"), r.optional<QuotaResetTime>("resetsAt")};
    }
};

struct Response {
    std::optional<Window> fiveHour;
    std::optional<Window> sevenDay;
    std::optional<Window> sevenDaySonnet;
    std::optional<Window> sevenDayOpus;

    static Response fromJson(const Json& json, const JsonPath& path) {
        const Json keys = ProviderAnswer::camelCasedKeys(json, path);
        const JsonObjectReader r(keys, path);
        return Response{r.optional<Window>("fiveHour"), r.optional<Window>("sevenDay"),
                        r.optional<Window>("sevenDaySonnet"), r.optional<Window>("sevenDayOpus")};
    }
};

}  // namespace

std::span<const QuotaLinkMethod> ClaudeQuota::linkMethods() const {
    return localLoginOnly;
}

QuotaHTTPRequest ClaudeQuota::request(const QuotaCredential& credential) const {
    QuotaHTTPRequest request = ProviderAnswer::bearerRequest(endpoint, credential);
    request.headers.push_back({"anthropic-beta", "oauth-2025-04-20"});
    return request;
}

QuotaReading ClaudeQuota::parse(std::string_view body, Instant readAt) const {
    const auto response = ProviderAnswer::decode<Response>(body);
    const std::array<std::pair<QuotaWindowKind, const std::optional<Window>*>, 4> pairs{{
        {QuotaWindowKind::session, &response.fiveHour},
        {QuotaWindowKind::weekly, &response.sevenDay},
        {QuotaWindowKind::weeklySonnet, &response.sevenDaySonnet},
        {QuotaWindowKind::weeklyOpus, &response.sevenDayOpus},
    }};
    QuotaReading reading{std::string(id()), {}, readAt};
    for (const auto& [kind, window] : pairs)
        if (*window)
            reading.windows.push_back(quotaWindow(kind, (*window)->utilization, (*window)->resetsAt));
    if (reading.windows.empty())
        throw QuotaProviderError::invalidResponse();
    return reading;
}

}  // namespace roam
