#pragma once

// How both providers' answers are decoded: through the strict JSON layer, with every object key
// turned from snake_case into lower camel case first (so "five_hour" and "fiveHour" both name the
// field fiveHour), and with any failure reported as one invalid answer.

#include <string>
#include <string_view>

#include "RoamCore/Records/Quota/QuotaProvider.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::ProviderAnswer {

// "five_hour" → "fiveHour", "seven_day_sonnet" → "sevenDaySonnet", "fiveHour" unchanged; leading
// and trailing underscores are kept and runs of underscores count as one. Letter case is mapped in
// ASCII only, so a key with other letters never names one of the fields read here.
std::string camelCased(std::string_view key);

// GET of the endpoint, 60 s, with "Accept: application/json" and "Authorization: Bearer <token>",
// once the credential passed validateForRequest; the provider appends its own headers.
QuotaHTTPRequest bearerRequest(const QuotaEndpoint& endpoint, const QuotaCredential& credential);

// The object with every key camel-cased; of two keys that become one, the first stays. Raises
// DecodingError when the value is not an object.
Json camelCasedKeys(const Json& json, const JsonPath& path);

// The answer decoded as T. Throws QuotaProviderError::invalidResponse for a body above the cap, text
// that is not JSON, and every decoding failure.
template <class T>
T decode(std::string_view body) {
    if (body.size() > QuotaProvider::maximumAnswerBytes)
        throw QuotaProviderError::invalidResponse();
    try {
        return decodeJsonText<T>(body);
    } catch (const DecodingError&) {
        throw QuotaProviderError::invalidResponse();
    }
}

}  // namespace roam::ProviderAnswer
