/*
 * Sends HTTP requests through libcurl under limits on time, size, address and redirects.
 * CurlHttpClient::send makes one curl transfer per hop and follows redirects itself, so that each
 * new address passes HttpUrl::check and credentials can be dropped on the way. The curl callbacks
 * share a Transfer with send: they collect the response and mark an overflow, and send turns the
 * outcome into an HttpResponse or an HttpError. FakeHttpClient stands in with a handler and a
 * record of requests, and postHttpRequest runs either client off the main thread, handing errors
 * over as values.
 */
#include "TallyRoam/Platform/HttpClient.hpp"

#include <curl/curl.h>

#include "TallyRoam/Platform/OffMainThread.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <charconv>
#include <mutex>
#include <system_error>

namespace roam::app {

namespace {

using Clock = std::chrono::steady_clock;

// Response headers beyond this are not ours to keep.
constexpr std::size_t headerByteCap = 64 * 1024;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Global setup must not run twice at once, and clients may be constructed on different threads;
// call_once also makes later callers wait until the first has finished.
void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Splits with curl's own parser, so the checks see the same host that the transfer will connect
// to. No flag asks curl to guess a scheme, so a text like "example.org/x" is refused as
// invalidUrl. The handle is released before either outcome leaves the function.
UrlParts parse(const std::string& url) {
    CURLU* handle = curl_url();
    if (handle == nullptr)
        throw HttpError(HttpError::Kind::invalidUrl, "The URL could not be read.");
    UrlParts parts;
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        std::string result;
        if (curl_url_get(handle, which, &text, 0) == CURLUE_OK && text != nullptr)
            result = text;
        curl_free(text);
        return result;
    };
    const bool parsed = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    if (parsed) {
        parts.scheme = lowercase(part(CURLUPART_SCHEME));
        parts.host = lowercase(part(CURLUPART_HOST));
    }
    curl_url_cleanup(handle);
    if (!parsed || parts.host.empty())
        throw HttpError(HttpError::Kind::invalidUrl, "The URL could not be read.");
    return parts;
}

// Expects the lowercase host from parse. curl keeps the brackets around an IPv6 address, hence
// "[::1]".
bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// What the callbacks of one transfer gather. send makes a fresh one for each hop, so the body and
// headers of a redirect never mix with those of the final response. The cancellation pointer
// refers to the request's own optional and must be set before the transfer starts, since
// onProgress follows it unchecked.
struct Transfer {
    std::size_t cap = 0;
    bool overflowed = false;
    std::string body;
    HttpHeaders headers;
    std::size_t headerBytes = 0;
    bool checkDeclaredLength = true;  // off for HEAD, whose declared length has no body behind it
    const std::optional<Cancellation>* cancellation = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // A chunk that would pass the cap is dropped whole: with a cap of 10 and 8 bytes held, 2 more
    // fit and 3 end the transfer. Returning fewer bytes than were offered is how curl is told to
    // stop.
    if (transfer->body.size() + bytes > transfer->cap) {
        transfer->overflowed = true;
        return 0;  // stops the transfer at once: nothing past the cap is read
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Called by curl once per header line, the status line and the closing blank line included. Names
// are stored in lowercase, and repeated headers stay separate entries in the order they came.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // The count is not reset when a new status line clears the headers, so interim responses draw
    // on the same 64 KiB.
    transfer->headerBytes += bytes;
    if (transfer->headerBytes > headerByteCap) {
        transfer->overflowed = true;
        return 0;
    }
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        transfer->headers.clear();  // a new response (after 100 Continue)
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return bytes;
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    std::string name = lowercase(std::string(line.substr(0, colon)));
    // A body declared larger than the cap is refused before any of it is read.
    if (name == "content-length" && transfer->checkDeclaredLength) {
        // With a cap of 1000, "1000" passes and "1001" is refused, as is a number too large for
        // size_t. A value with other characters in it, such as "12abc", is not judged here; onBody
        // still counts the real bytes.
        std::size_t declared = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), declared);
        if (error == std::errc::result_out_of_range ||
            (error == std::errc{} && end == value.data() + value.size() && declared > transfer->cap)) {
            transfer->overflowed = true;
            return 0;
        }
    }
    transfer->headers.emplace_back(std::move(name), std::string(value));
    return bytes;
}

// curl calls this repeatedly during a transfer, also while no data moves, so a cancellation is
// noticed on a silent connection too. A nonzero answer ends the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(context);
    return (*transfer->cancellation && (*transfer->cancellation)->isCancelled()) ? 1 : 0;
}

// Headers that carry the caller's credentials go only to the host they were meant for.
bool isCredentialHeader(const std::string& name) {
    const auto lower = lowercase(name);
    return lower == "authorization" || lower == "cookie" || lower == "proxy-authorization";
}

// Owns a curl handle together with its header list. curl does not copy the list, so it has to live
// until the transfer is over; the destructor frees both, also when send throws. Copying is deleted
// because two owners would free the same handle.
class Easy {
  public:
    Easy() : handle_(curl_easy_init()) {
        if (handle_ == nullptr)
            throw HttpError(HttpError::Kind::transport, "The network library could not start.");
    }
    ~Easy() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(handle_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    CURL* get() const { return handle_; }
    void setHeaders(curl_slist* headers) {
        curl_slist_free_all(headers_);
        headers_ = headers;
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_);
    }

  private:
    CURL* handle_;
    curl_slist* headers_ = nullptr;
};

}  // namespace

HttpError::HttpError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

// Compares exactly and returns the first match. onHeader stores lowercase names, so ask for
// "content-type", not "Content-Type".
std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return std::nullopt;
}

// Returns quietly when the address may be used and throws otherwise: invalidUrl when it cannot be
// parsed, insecureUrl for a scheme or host that is not allowed.
void HttpUrl::check(const std::string& url) {
    const UrlParts parts = parse(url);
    if (parts.scheme == "https")
        return;
    if (parts.scheme == "http" && isLoopbackHost(parts.host))
        return;
    throw HttpError(HttpError::Kind::insecureUrl,
                    "Only https is allowed, and plain http only to this computer.");
}

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : options_(std::move(options)) {
    initialiseCurl();
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    // One deadline covers the whole chain of redirects. With a timeout of 30 s and a first hop of
    // 12 s, the second hop gets 18 s, of which at most 15 s go to connecting.
    const auto deadline = Clock::now() + request.timeout;
    std::string url = request.url;
    std::string method = request.method;
    std::string body = request.body;
    HttpHeaders headers = request.headers;
    std::string originalHost = parse(url).host;
    for (int hop = 0;; ++hop) {
        // Inside the loop, so a redirect target is held to the same rule as the first address.
        HttpUrl::check(url);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Zero must not reach CURLOPT_TIMEOUT_MS, where it means no time limit at all.
        if (left.count() <= 0)
            throw HttpError(HttpError::Kind::timedOut, "The request timed out.");
        if (request.cancellation && request.cancellation->isCancelled())
            throw HttpError(HttpError::Kind::cancelled, "The request was cancelled.");

        Easy easy;
        CURL* curl = easy.get();
        Transfer transfer;
        transfer.cap = request.maxBodyBytes;
        transfer.cancellation = &request.cancellation;
        transfer.checkDeclaredLength = method != "HEAD";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are left to this loop; curl would follow them without the checks below.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from adding a login out of the user's .netrc file.
        curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
        // curl may otherwise use signals for its timeouts, which does not suit a call made on
        // worker threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min<long long>(left.count(), 15'000)));
        curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        // curl calls the progress function only when NOPROGRESS is off; without this line a
        // cancellation would go unnoticed until the hop ended.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        if (options_.certificateAuthority)
            curl_easy_setopt(curl, CURLOPT_CAINFO, options_.certificateAuthority->c_str());
        if (method == "GET") {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        } else {
            // Every other method, PUT and DELETE included, travels in the form of a POST under its
            // own name. curl does not copy the body, so `body` must stay untouched until the
            // transfer ends; the explicit size lets it hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
        curl_slist* list = nullptr;
        for (const auto& [name, value] : headers)
            list = curl_slist_append(list, (name + ": " + value).c_str());
        easy.setHeaders(list);

        const CURLcode code = curl_easy_perform(curl);
        // Checked before the code, because curl reports a callback that stopped the transfer as a
        // mere write error, which would end up as a transport failure.
        if (transfer.overflowed)
            throw HttpError(HttpError::Kind::bodyTooLarge, "The response was larger than allowed.");
        if (code == CURLE_OPERATION_TIMEDOUT)
            throw HttpError(HttpError::Kind::timedOut, "The request timed out.");
        if (code == CURLE_ABORTED_BY_CALLBACK)
            throw HttpError(HttpError::Kind::cancelled, "The request was cancelled.");
        if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
            throw HttpError(HttpError::Kind::invalidUrl, "The URL could not be used.");
        if (code != CURLE_OK)
            throw HttpError(HttpError::Kind::transport, curl_easy_strerror(code));

        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // curl fills in the address it would have followed, already made absolute. The text
        // belongs to the handle, so it is copied into `url` before this hop's Easy is destroyed.
        char* location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        // A 3xx without a target, such as 304, is an ordinary response and goes back to the
        // caller.
        const bool redirect = status >= 300 && status < 400 && location != nullptr;
        if (!redirect) {
            HttpResponse response;
            response.status = status;
            response.headers = std::move(transfer.headers);
            response.body = std::move(transfer.body);
            response.url = url;
            return response;
        }
        if (request.maxRedirects <= 0)
            throw HttpError(HttpError::Kind::redirectRefused, "The server redirected the request.");
        // With maxRedirects 2, the redirects at hops 0 and 1 are followed and one at hop 2 throws,
        // so at most three requests go out.
        if (hop >= request.maxRedirects)
            throw HttpError(HttpError::Kind::tooManyRedirects, "The server redirected too many times.");
        if (request.redirectAllowed && !request.redirectAllowed(location))
            throw HttpError(HttpError::Kind::redirectRefused, "The server redirected the request elsewhere.");
        url = location;
        // 303, and 301/302 after a POST, continue as a GET without the body, as browsers do.
        if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        // The comparison is with the host of the first request, not of the previous hop. Headers
        // dropped here stay dropped, even if a later redirect leads back to the first host.
        if (parse(url).host != originalHost)
            std::erase_if(headers, [](const auto& header) { return isCredentialHeader(header.first); });
    }
}

// The request is recorded before its address is checked, so a refused one shows up in requests()
// too. The lock is released before the handler runs, which may therefore call requests() itself or
// run on several threads at once.
HttpResponse FakeHttpClient::send(const HttpRequest& request) {
    {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
    }
    HttpUrl::check(request.url);
    return handler_(request);
}

std::vector<HttpRequest> FakeHttpClient::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

// The task holds the client by shared pointer, so it outlives the caller's own reference while the
// request runs. HttpError is caught first because it is itself a std::exception and would
// otherwise lose its kind; other standard exceptions become transport errors. `done` thus receives
// failures as an outcome instead of an exception.
void postHttpRequest(std::shared_ptr<HttpClient> client, HttpRequest request, QObject* receiver,
                     std::function<void(HttpOutcome)> done) {
    runOffMainThread(
        receiver,
        [client = std::move(client), request = std::move(request)]() -> HttpOutcome {
            try {
                return client->send(request);
            } catch (const HttpError& error) {
                return error;
            } catch (const std::exception& error) {
                return HttpError(HttpError::Kind::transport, error.what());
            }
        },
        [done = std::move(done)](QObject&, HttpOutcome outcome) { done(std::move(outcome)); });
}

}  // namespace roam::app
