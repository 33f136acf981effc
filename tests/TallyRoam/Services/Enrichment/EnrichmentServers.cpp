/*
 * Serves canned answers over a loopback HTTPS server and records what was asked, so tests can
 * steer a lookup and inspect it afterwards. One catch-all GET handler logs the request, finds an
 * answer by path and plays it, with optional delay, redirect or false length. The log and the
 * answers are shared between the test and the server's threads, so both are touched under one
 * lock. The functions at the end build the bodies and the photo that tests register.
 */
#include "EnrichmentServers.hpp"

#include <thread>

#include "RoamCore/Support/Json.hpp"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace roam::app::testsupport {

using namespace std::chrono_literals;

EnrichmentServers::EnrichmentServers(const std::filesystem::path& folder)
    : https_(folder, [this](httplib::Server& server, LoopbackServer& loopback) {
          // The handler keeps a pointer to this object, so the object must stay in place while the
          // server runs. The raw target is recorded beside the decoded path because tests check
          // the percent-encoding, while answers are matched on the decoded form.
          server.Get(".*", [this, &loopback](const httplib::Request& request, httplib::Response& response) {
              EnrichmentRequest seen{.target = request.target,
                               .path = request.path,
                               .query = {},
                               .userAgent = request.get_header_value("User-Agent"),
                               .acceptLanguage = request.get_header_value("Accept-Language")};
              for (const auto& [name, value] : request.params)
                  seen.query[name] = value;
              std::optional<CannedAnswer> answer;
              {
                  // The request is logged before an answer is sought, so one that ends in 404 is
                  // still seen. The answer is copied out, so a slow one does not hold the lock and
                  // block other requests or the test.
                  std::lock_guard guard(lock_);
                  seen_.push_back(seen);
                  if (const auto found = answers_.find(request.path); found != answers_.end())
                      answer = found->second;
              }
              if (!answer) {
                  response.status = 404;
                  return;
              }
              if (answer->slow) {
                  // Waits at most 1500 times 20 ms, which is 30 seconds, but looks at the stop
                  // flag each round so that shutting down does not have to sit out the full delay.
                  for (int i = 0; i < 1500 && !loopback.stopping; ++i)
                      std::this_thread::sleep_for(20ms);
              }
              // A redirect comes first, so the status and body of such an answer are not used.
              if (!answer->redirectTo.empty()) {
                  response.set_redirect(answer->redirectTo);
                  return;
              }
              response.status = answer->status;
              if (answer->declaredLength > 0) {
                  // The provider runs after this handler has returned, so it shares ownership of
                  // the body. It announces declaredLength but sends just the real bytes; asked for
                  // more, it returns false and the transfer breaks off.
                  auto body = std::make_shared<std::string>(answer->body);
                  response.set_content_provider(
                      answer->declaredLength, answer->contentType,
                      [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                          return offset < body->size() &&
                                 sink.write(body->data() + offset, body->size() - offset);
                      });
                  return;
              }
              response.set_content(answer->body, answer->contentType.c_str());
          });
      }) {}

void EnrichmentServers::answer(const std::string& path, CannedAnswer answer) {
    std::lock_guard guard(lock_);
    answers_[path] = std::move(answer);
}

std::vector<EnrichmentRequest> EnrichmentServers::seen() const {
    std::lock_guard guard(lock_);
    return seen_;
}

void EnrichmentServers::forget() {
    std::lock_guard guard(lock_);
    seen_.clear();
}

Enricher::Endpoints EnrichmentServers::endpoints() const {
    // The listener goes by two names, so a test can tell the image host from the page domain. The
    // "{edition}" mark is left in place for the lookup to fill in.
    return {.forecast = url("/v1/forecast"),
            .structuredData = url("/w/api.php"),
            .editionOrigin = url("/{edition}"),
            .encyclopaediaDomain = "localhost",
            .imageHost = "127.0.0.1",
            .redirectDomains = {"localhost", "127.0.0.1"}};
}

Enricher::Lookup EnrichmentServers::lookup(std::chrono::milliseconds timeout) {
    auto lookup =
        Enricher::Lookup::network(std::make_shared<CurlHttpClient>(https_.trusting()), endpoints(), timeout);
    // Each lookup made here shares this object's cache, so it must not outlive the object unless
    // the pointer is replaced.
    lookup.cache = &cache;
    return lookup;
}

std::string EnrichmentServers::imageUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_.server->port) + path;
}

std::string EnrichmentServers::url(const std::string& path) const {
    return https_.base() + path;
}

std::string summaryBody(const std::string& title, const std::optional<std::string>& extract,
                        const std::optional<std::string>& thumbnail, const std::optional<std::string>& page) {
    Json json = {{"type", "standard"}, {"title", title}};
    // Without a value the key is left out altogether, while an empty extract is written as an
    // empty string.
    if (extract)
        json["extract"] = *extract;
    if (thumbnail)
        json["thumbnail"] = {{"source", *thumbnail}, {"width", 320}, {"height", 213}};
    if (page)
        json["content_urls"] = {{"desktop", {{"page", *page}}}, {"mobile", {{"page", *page}}}};
    return dumpJson(json);
}

// The code is an integer, so this cannot produce a fractional one; tests write such bodies by
// hand.
std::string forecastBody(double temperature, std::int64_t code) {
    return dumpJson(
        Json{{"latitude", 48.86},
             {"longitude", 2.35},
             {"current_units", {{"temperature_2m", "°C"}}},
             {"current",
              {{"time", "2026-03-05T12:00"}, {"temperature_2m", temperature}, {"weather_code", code}}}});
}

std::string cityPhoto() {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(90, 150, 210));
    QPainter painter(&image);
    painter.fillRect(0, 120, 320, 80, QColor(40, 80, 60));
    painter.fillRect(130, 40, 60, 80, QColor(160, 60, 40));
    // Painting has to end before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

}  // namespace roam::app::testsupport
