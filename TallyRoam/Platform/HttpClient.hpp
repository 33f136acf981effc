#pragma once

// Every network request of the application goes through this one client. It speaks https only (plain
// http only to this machine: 127.0.0.1, localhost, ::1), refuses redirects unless the request allows
// them and then checks every hop again, caps the body while it streams in, gives each request a
// time-out, and keeps no cookies and reads no .netrc. Nothing it does is logged, so a token in a
// header or a URL never reaches a log; its error texts name neither.
//
//     CurlHttpClient client;
//     HttpResponse response = client.send({.url = "https://hub.example/config", .maxBodyBytes = 1 << 20});
//
// send() blocks: call it on a worker thread, or through postHttpRequest, which brings the result back to
// the main thread.

#include <QObject>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TallyRoam/Platform/Cancellation.hpp"

namespace roam::app {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    std::chrono::milliseconds timeout{30'000};  // the whole exchange, redirects included
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    int maxRedirects = 0;  // redirects are refused unless the caller allows some
    // When set, every redirect target (as the server gave it) must pass it too, else redirectRefused.
    std::function<bool(const std::string& url)> redirectAllowed;
    std::optional<Cancellation> cancellation;
};

struct HttpResponse {
    long status = 0;
    HttpHeaders headers;  // names in lower case
    std::string body;
    std::string url;  // after the redirects followed

    // The first header of that (lower-case) name.
    std::optional<std::string> header(std::string_view name) const;
};

class HttpError : public std::runtime_error {
  public:
    enum class Kind {
        invalidUrl,        // not a URL we can send to
        insecureUrl,       // plain http to another machine, or another scheme
        redirectRefused,   // a redirect the request did not allow
        tooManyRedirects,  // more than maxRedirects
        bodyTooLarge,      // the body passed maxBodyBytes
        timedOut,
        cancelled,
        transport,  // DNS, connection, TLS and other network failures
    };

    HttpError(Kind kind, const std::string& message);
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // The final response of any status, or HttpError.
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

struct CurlHttpClientOptions {
    std::optional<std::filesystem::path>
        certificateAuthority;  // an extra trust anchor (tests); absent: system
    std::string userAgent = "TallyRoam";
};

class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(CurlHttpClientOptions options = {});
    HttpResponse send(const HttpRequest& request) override;

  private:
    CurlHttpClientOptions options_;
};

// A client that answers from a function and remembers the requests, for tests of the application.
class FakeHttpClient final : public HttpClient {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit FakeHttpClient(Handler handler) : handler_(std::move(handler)) {}
    HttpResponse send(const HttpRequest& request) override;
    std::vector<HttpRequest> requests() const;

  private:
    Handler handler_;
    mutable std::mutex lock_;
    std::vector<HttpRequest> requests_;
};

namespace HttpUrl {
// Whether a request may go to this URL: https anywhere, http only to this machine. Throws HttpError
// invalidUrl or insecureUrl.
void check(const std::string& url);
}  // namespace HttpUrl

using HttpOutcome = std::variant<HttpResponse, HttpError>;

// Sends on the global thread pool and calls done on the main thread; nothing is called when the
// receiver is gone by then.
void postHttpRequest(std::shared_ptr<HttpClient> client, HttpRequest request, QObject* receiver,
                     std::function<void(HttpOutcome)> done);

}  // namespace roam::app
