#include "TallyRoam/Services/Quota/ProviderQuotaTransport.hpp"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cmath>

#include "RoamCore/Records/Quota/ClaudeQuota.hpp"
#include "RoamCore/Records/Quota/CodexQuota.hpp"
#include "RoamCore/Records/Quota/QuotaProvider.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "RoamCore/Support/UrlReference.hpp"

namespace roam::app {

namespace {

struct AllowedEndpoint {
    QuotaEndpoint endpoint;
    std::optional<std::string> QuotaAddresses::*address;
};

const std::array<AllowedEndpoint, 2> allowedEndpoints{{
    {CodexQuota::endpoint, &QuotaAddresses::codex},
    {ClaudeQuota::endpoint, &QuotaAddresses::claude},
}};

// The URL that goes out: the request's own, or its path and query behind the configured origin.
std::string targetUrl(const QuotaHTTPRequest& request, const QuotaAddresses& addresses) {
    const auto url = UrlReference::parse(request.url);
    if (!url || url->scheme != "https" || !url->host)
        throw QuotaProviderError::invalidResponse();
    const QByteArray decoded =
        QByteArray::fromPercentEncoding(QByteArray(url->path.data(), url->path.size()));
    const std::string_view path(decoded.constData(), static_cast<std::size_t>(decoded.size()));
    for (const auto& allowed : allowedEndpoints) {
        if (*url->host != allowed.endpoint.host || path != allowed.endpoint.path)
            continue;
        const auto& origin = addresses.*allowed.address;
        if (!origin)
            return request.url;
        std::string moved = *origin + std::string(url->path);
        if (url->query)
            moved += "?" + std::string(*url->query);
        return moved;
    }
    throw QuotaProviderError::invalidResponse();
}

}  // namespace

ProviderQuotaTransport::ProviderQuotaTransport(std::shared_ptr<HttpClient> client, QuotaAddresses addresses)
    : client_(std::move(client)), addresses_(std::move(addresses)) {}

QuotaHTTPResponse ProviderQuotaTransport::send(const QuotaHTTPRequest& request) {
    return send(request, std::nullopt);
}

QuotaHTTPResponse ProviderQuotaTransport::send(const QuotaHTTPRequest& request,
                                               const std::optional<Cancellation>& cancellation) {
    HttpRequest outgoing;
    outgoing.url = targetUrl(request, addresses_);
    outgoing.method = request.method;
    for (const auto& header : request.headers)
        outgoing.headers.emplace_back(header.name, header.value);
    const double ownSeconds = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                                  ? request.timeoutSeconds
                                  : resourceTimeout.count() / 1000.0;
    outgoing.timeout =
        std::min(resourceTimeout,
                 std::chrono::milliseconds(static_cast<std::int64_t>(std::min(ownSeconds, 86'400.0) * 1000)));
    outgoing.maxBodyBytes = QuotaProvider::maximumAnswerBytes;
    outgoing.maxRedirects = 0;
    outgoing.cancellation = cancellation;

    HttpResponse answer;
    try {
        answer = client_->send(outgoing);
    } catch (const HttpError& error) {
        switch (error.kind()) {
            case HttpError::Kind::invalidUrl:
            case HttpError::Kind::insecureUrl:
            case HttpError::Kind::redirectRefused:
            case HttpError::Kind::tooManyRedirects:
            case HttpError::Kind::bodyTooLarge:
                throw QuotaProviderError::invalidResponse();
            case HttpError::Kind::timedOut:
            case HttpError::Kind::cancelled:
            case HttpError::Kind::transport:
                throw;
        }
        throw;
    }
    QuotaHTTPResponse response;
    response.statusCode = answer.status;
    if (auto retryAfter = answer.header("retry-after"))
        response.headers.emplace("Retry-After", std::move(*retryAfter));
    response.data = std::move(answer.body);
    return response;
}

}  // namespace roam::app
