#include "RoamCore/Records/Quota/CodexQuota.hpp"

#include <array>
#include <optional>

#include "RoamCore/Records/Quota/ProviderAnswer.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"

namespace roam {

namespace {

constexpr double fiveHours = 18'000;
constexpr double oneDay = 86'400;
constexpr double sevenDays = 604'800;
constexpr double thirtyDays = 2'592'000;

struct Window {
    double usedPercent = 0;
    std::optional<QuotaResetTime> resetAt;
    std::optional<double> limitWindowSeconds;

    static Window fromJson(const Json& json, const JsonPath& path) {
        const Json keys = ProviderAnswer::camelCasedKeys(json, path);
        const JsonObjectReader r(keys, path);
        return Window{r.required<double>("usedPercent"), r.optional<QuotaResetTime>("resetAt"),
                      r.optional<double>("limitWindowSeconds")};
    }

    // The kind by the window's length; a length that names none of the known windows (an hour, say)
    // keeps the default of the window's place in the answer.
    QuotaWindow reading(QuotaWindowKind defaultKind) const {
        QuotaWindowKind kind = defaultKind;
        if (limitWindowSeconds) {
            const double length = *limitWindowSeconds;
            if (length == thirtyDays)
                kind = QuotaWindowKind::monthly;
            else if (length >= sevenDays)
                kind = QuotaWindowKind::weekly;
            else if (length >= oneDay)
                kind = QuotaWindowKind::daily;
            else if (length == fiveHours)
                kind = QuotaWindowKind::session;
        }
        return quotaWindow(kind, usedPercent, resetAt);
    }
};

struct RateLimit {
    std::optional<Window> primaryWindow;
    std::optional<Window> secondaryWindow;

    static RateLimit fromJson(const Json& json, const JsonPath& path) {
        const Json keys = ProviderAnswer::camelCasedKeys(json, path);
        const JsonObjectReader r(keys, path);
        return RateLimit{r.optional<Window>("primaryWindow"), r.optional<Window>("secondaryWindow")};
    }
};

struct Response {
    std::optional<RateLimit> rateLimit;

    static Response fromJson(const Json& json, const JsonPath& path) {
        const Json keys = ProviderAnswer::camelCasedKeys(json, path);
        const JsonObjectReader r(keys, path);
        return Response{r.optional<RateLimit>("rateLimit")};
    }
};

}  // namespace

std::span<const QuotaLinkMethod> CodexQuota::linkMethods() const {
    return localLoginOnly;
}

QuotaHTTPRequest CodexQuota::request(const QuotaCredential& credential) const {
    QuotaHTTPRequest request = ProviderAnswer::bearerRequest(endpoint, credential);
    if (credential.accountID && !credential.accountID->empty())
        request.headers.push_back({"ChatGPT-Account-Id", *credential.accountID});
    return request;
}

QuotaReading CodexQuota::parse(std::string_view body, Instant readAt) const {
    const auto response = ProviderAnswer::decode<Response>(body);
    QuotaReading reading{std::string(id()), {}, readAt};
    if (response.rateLimit) {
        if (response.rateLimit->primaryWindow)
            reading.windows.push_back(response.rateLimit->primaryWindow->reading(QuotaWindowKind::session));
        if (response.rateLimit->secondaryWindow)
            reading.windows.push_back(response.rateLimit->secondaryWindow->reading(QuotaWindowKind::weekly));
    }
    if (reading.windows.empty())
        throw QuotaProviderError::invalidResponse();
    return reading;
}

}  // namespace roam
