#include "RoamCore/Records/Quota/ProviderAnswer.hpp"

#include <set>
#include <vector>

namespace roam::ProviderAnswer {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string camelCased(std::string_view key) {
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos)
        return std::string(key);
    const std::size_t last = key.find_last_not_of('_');
    const std::string_view core = key.substr(first, last - first + 1);

    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < core.size();) {
        const std::size_t end = std::min(core.find('_', at), core.size());
        if (end > at)
            words.push_back(core.substr(at, end - at));
        at = end + 1;
    }
    std::string result(key.substr(0, first));
    if (words.size() == 1) {
        result.append(core);
    } else {
        // The first word lower-cased, every later one capitalised (first letter up, the rest down).
        for (std::size_t w = 0; w < words.size(); ++w)
            for (std::size_t i = 0; i < words[w].size(); ++i)
                result.push_back(w > 0 && i == 0 ? asciiUpper(words[w][i]) : asciiLower(words[w][i]));
    }
    result.append(key.substr(last + 1));
    return result;
}

QuotaHTTPRequest bearerRequest(const QuotaEndpoint& endpoint, const QuotaCredential& credential) {
    validateForRequest(credential);
    QuotaHTTPRequest request;
    request.url = endpoint.url();
    request.method = "GET";
    request.timeoutSeconds = 60;
    request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + credential.accessToken}};
    return request;
}

Json camelCasedKeys(const Json& json, const JsonPath& path) {
    const JsonObjectReader checked(json, path);  // an object, or the decoding error
    Json converted = Json::object();
    auto& entries = static_cast<Json::object_t::Container&>(converted.get_ref<Json::object_t&>());
    std::set<std::string, std::less<>> seen;
    for (auto it = json.begin(); it != json.end(); ++it) {
        std::string name = camelCased(it.key());
        if (seen.insert(name).second)
            entries.emplace_back(std::move(name), it.value());
    }
    return converted;
}

}  // namespace roam::ProviderAnswer
