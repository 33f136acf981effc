#pragma once

// Loopback servers for the tests of everything that speaks HTTP: a self-signed certificate made for the
// run, and a server (TLS or plain) on 127.0.0.1 with whatever routes the test gives it. Outside services
// are reached through their address seam pointed at `base`, never through a mocked client.

#include <httplib.h>

#include "TallyRoam/Platform/HttpClient.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace roam::app::testsupport {

// Writes a self-signed certificate for 127.0.0.1 and localhost, valid for an hour, and its key (PEM).
void writeTestCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);

class LoopbackServer {
  public:
    using Routes = std::function<void(httplib::Server&, LoopbackServer&)>;

    // A TLS server when `certificate` and `key` are given, else plain HTTP; it listens before returning.
    LoopbackServer(Routes routes, const std::filesystem::path& certificate = {},
                   const std::filesystem::path& key = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port = 0;
    // "https://localhost:PORT" or "http://127.0.0.1:PORT".
    std::string base;
    // Set when the server stops: long handlers poll it so the test never waits on them.
    std::atomic<bool> stopping{false};

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

// A loopback TLS server with its own certificate in `folder`, and the client options that trust it.
class LoopbackHttps {
  public:
    LoopbackHttps(const std::filesystem::path& folder, LoopbackServer::Routes routes);
    const std::string& base() const { return server->base; }
    CurlHttpClientOptions trusting() const;

    std::filesystem::path certificate;
    std::filesystem::path key;
    std::unique_ptr<LoopbackServer> server;
};

}  // namespace roam::app::testsupport
