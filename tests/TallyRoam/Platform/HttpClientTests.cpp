/*
 * Sends real requests with CurlHttpClient to two loopback servers, one plain and one TLS, and
 * checks the response or the kind of HttpError thrown. Both servers offer the same routes, and
 * each notes the headers it received in a Seen of its own, which a test reads after send() has
 * returned. SetUp writes the certificate first, because the TLS server and the client both need
 * it. The last test also covers postHttpRequest and FakeHttpClient.
 */
#include "TallyRoam/Platform/HttpClient.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <QThread>

#include "../LoopbackHttps.hpp"
#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using testsupport::TemporaryFolder;
using testsupport::writeTestCertificate;
using Clock = std::chrono::steady_clock;

// What the routes saw and where "/away" sends the client.
struct Seen {
    // No lock guards these strings. The tests keep the two sides apart by setting this one before
    // send() and reading the other two after it has returned.
    std::string redirectTarget;
    // Overwritten by each request to "/hello". A header that was not sent gives an empty string,
    // so "" means the client left it out.
    std::string lastAuthorization;
    std::string lastCookie;
};

// The routes the tests use, on a plain or a TLS loopback server.
LoopbackServer::Routes routes(Seen& seen) {
    // The handlers keep references to `seen` and `server`, so both must live as long as the routes
    // can be called.
    return [&seen](httplib::Server& s, LoopbackServer& server) {
        s.Get("/hello", [&seen](const httplib::Request& request, httplib::Response& response) {
            seen.lastAuthorization = request.get_header_value("Authorization");
            seen.lastCookie = request.get_header_value("Cookie");
            // Offered on every reply, so that a client which kept cookies would show it in its
            // next request.
            response.set_header("Set-Cookie", "session=abc");
            response.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(100'000, 'b'), "text/plain");
        });
        s.Get("/endless", [&server](const httplib::Request&, httplib::Response& response) {
            // A chunked reply declares no length, so the client can enforce its cap only by
            // counting what arrives. The provider is called again and again until it returns
            // false, on shutdown or when a write fails.
            response.set_chunked_content_provider(
                "text/plain", [&server](std::size_t, httplib::DataSink& sink) {
                    const std::string block(16 * 1024, 'e');
                    return !server.stopping && sink.write(block.data(), block.size());
                });
        });
        s.Get("/slow", [&server](const httplib::Request&, httplib::Response& response) {
            // Answers after about 2 s (100 steps of 20 ms). The short steps let a stopping server
            // leave the handler early.
            for (int i = 0; i < 100 && !server.stopping; ++i)
                std::this_thread::sleep_for(20ms);
            response.set_content("late", "text/plain");
        });
        s.Get(R"(/redirect/(\d+))", [&server](const httplib::Request& request, httplib::Response& response) {
            // The number is how many redirects follow this one before "/hello" is reached:
            // "/redirect/2" leads to 1, then 0, then "/hello", which makes three in all.
            const int left = std::stoi(request.matches[1]);
            response.set_redirect(left > 0 ? server.base + "/redirect/" + std::to_string(left - 1)
                                           : server.base + "/hello");
        });
        // Declares a megabyte and then sends one byte now and then: only the declaration can end it early.
        s.Get("/declared", [&server](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1'000'000, "text/plain",
                                          [&server](std::size_t, std::size_t, httplib::DataSink& sink) {
                                              // Waits about 2 s before each single byte, in short
                                              // steps so that a stopping server is not held up.
                                              for (int i = 0; i < 100 && !server.stopping; ++i)
                                                  std::this_thread::sleep_for(20ms);
                                              return !server.stopping && sink.write("d", 1);
                                          });
        });
        s.Get("/away", [&seen](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(seen.redirectTarget);
        });
    };
}

class HttpClientTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    std::filesystem::path certificate = folder.path() / "cert.pem";
    std::filesystem::path key = folder.path() / "key.pem";
    // Declared before the servers, whose handlers refer to them; members are destroyed in reverse
    // order, so the servers go first.
    Seen plainSeen;
    Seen tlsSeen;
    std::unique_ptr<LoopbackServer> plain;
    std::unique_ptr<LoopbackServer> tls;
    std::unique_ptr<CurlHttpClient> client;

    void SetUp() override {
        writeTestCertificate(certificate, key);
        plain = std::make_unique<LoopbackServer>(routes(plainSeen));
        tls = std::make_unique<LoopbackServer>(routes(tlsSeen), certificate, key);
        client = std::make_unique<CurlHttpClient>(trusting());
    }

    // Names the certificate that the TLS server presents as the authority to check against, which
    // is why the client accepts it.
    CurlHttpClientOptions trusting() const {
        CurlHttpClientOptions options;
        options.certificateAuthority = certificate;
        return options;
    }

    // The 3 s time-out keeps a hanging request from stalling the run. Redirects stay refused until
    // a test raises maxRedirects.
    HttpRequest get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        request.timeout = 3s;
        return request;
    }

    // Sends the request and returns the kind of HttpError it ends with. If it succeeds,
    // ADD_FAILURE records that and the test goes on; the `transport` returned then is a kind no
    // test here expects, so the caller's comparison fails too.
    HttpError::Kind failure(const HttpRequest& request) {
        try {
            client->send(request);
        } catch (const HttpError& error) {
            return error.kind();
        }
        ADD_FAILURE() << request.url << " succeeded";
        return HttpError::Kind::transport;
    }
};

TEST_F(HttpClientTest, HttpsAndLoopbackHttpAreServed) {
    const auto secure = client->send(get(tls->base + "/hello"));
    EXPECT_EQ(secure.status, 200);
    EXPECT_EQ(secure.body, "hello");
    // The server wrote "Content-Type"; the lookup must not depend on case.
    EXPECT_EQ(secure.header("content-type"), "text/plain");

    auto post = get(plain->base + "/echo");
    post.method = "POST";
    post.body = "{\"a\":1}";
    post.headers = {{"Content-Type", "application/json"}};
    EXPECT_EQ(client->send(post).body, "{\"a\":1}");

    // Without our certificate the TLS server is not trusted.
    CurlHttpClient stranger;
    EXPECT_THROW(stranger.send(get(tls->base + "/hello")), HttpError);
}

TEST_F(HttpClientTest, PlainHttpOnlyToThisComputer) {
    struct Case {
        const char* url;
        HttpError::Kind kind;
    };
    for (const auto& c : {Case{"http://example.org/", HttpError::Kind::insecureUrl},
                          Case{"http://127.0.0.1.example.org/", HttpError::Kind::insecureUrl},
                          Case{"http://localhost.example.org/", HttpError::Kind::insecureUrl},
                          Case{"ftp://127.0.0.1/", HttpError::Kind::insecureUrl},
                          Case{"file:///etc/passwd", HttpError::Kind::invalidUrl},
                          Case{"not a url", HttpError::Kind::invalidUrl}})
        EXPECT_EQ(failure(get(c.url)), c.kind) << c.url;
    // Only the check is run, since no server is started for these two. The IPv6 loopback in
    // brackets and a host name in capitals both count as this computer.
    EXPECT_NO_THROW(HttpUrl::check("http://[::1]:8080/x"));
    EXPECT_NO_THROW(HttpUrl::check("http://LOCALHOST/x"));
}

TEST_F(HttpClientTest, RedirectsAreRefusedUnlessAllowedAndEveryHopIsChecked) {
    // With maxRedirects untouched, a single redirect is an error and is not handed back as a
    // response.
    EXPECT_EQ(failure(get(plain->base + "/redirect/0")), HttpError::Kind::redirectRefused);
    auto allowed = get(plain->base + "/redirect/1");
    // "/redirect/1" takes two redirects, through "/redirect/0" to "/hello", which just fits.
    // "/redirect/2" below takes three and ends in tooManyRedirects.
    allowed.maxRedirects = 2;
    const auto response = client->send(allowed);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.url, plain->base + "/hello");
    allowed.url = plain->base + "/redirect/2";
    EXPECT_EQ(failure(allowed), HttpError::Kind::tooManyRedirects);

    // A hop to plain http elsewhere is refused before it is made.
    plainSeen.redirectTarget = "http://example.org/steal";
    allowed.url = plain->base + "/away";
    EXPECT_EQ(failure(allowed), HttpError::Kind::insecureUrl);

    // Credentials stay with the host they were given for.
    plainSeen.redirectTarget = "http://localhost:" + std::to_string(plain->port) + "/hello";
    allowed.headers = {{"Authorization", "Bearer secret-token"}};
    client->send(allowed);
    EXPECT_EQ(plainSeen.lastAuthorization, "");
    // The counterpart: a redirect within the same host keeps the header, so the empty value above
    // came from the change of host.
    allowed.url = plain->base + "/redirect/0";
    client->send(allowed);
    EXPECT_EQ(plainSeen.lastAuthorization, "Bearer secret-token");

    // A caller's own rule sees every target as the server gave it.
    std::vector<std::string> asked;
    allowed.url = plain->base + "/redirect/1";
    // Accepts the first target and refuses the second, so the list below shows that the rule is
    // asked at each hop, and the error is redirectRefused although two redirects are allowed.
    allowed.redirectAllowed = [&asked](const std::string& target) {
        asked.push_back(target);
        return !target.ends_with("/hello");
    };
    EXPECT_EQ(failure(allowed), HttpError::Kind::redirectRefused);
    EXPECT_EQ(asked, (std::vector<std::string>{plain->base + "/redirect/0", plain->base + "/hello"}));
}

TEST_F(HttpClientTest, BodyIsCappedWhileItStreams) {
    auto request = get(plain->base + "/big");
    request.maxBodyBytes = 1000;
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);
    // The cap is inclusive: the body has exactly 100,000 bytes and passes, while a cap of 99,999
    // refuses it.
    request.maxBodyBytes = 100'000;
    EXPECT_EQ(client->send(request).body.size(), 100'000u);
    request.maxBodyBytes = 99'999;
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);

    // A declared length over the cap ends the request before the body is waited for.
    request.url = plain->base + "/declared";
    request.maxBodyBytes = 1000;
    // At about 2 s a byte, counting past 1000 bytes would take over half an hour, so without a
    // check of the declared length this would end as timedOut.
    request.timeout = 60s;
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);
    request.timeout = 3s;

    // A body without end stops at the cap, not at the time-out (which would say so): the bound is
    // long enough for a loaded machine to stream the cap's worth.
    request.url = tls->base + "/endless";
    // Four of the route's 16 KiB blocks, so the cap is passed when a fifth begins to arrive.
    request.maxBodyBytes = 64 * 1024;
    request.timeout = 60s;
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);
}

TEST_F(HttpClientTest, TimeOutsAndCancellationEndTheRequest) {
    auto request = get(plain->base + "/slow");
    request.timeout = 200ms;
    auto started = Clock::now();
    EXPECT_EQ(failure(request), HttpError::Kind::timedOut);
    // A wide bound for slow machines; the error kind is what shows that the 200 ms limit ended the
    // request.
    EXPECT_LT(Clock::now() - started, 10s);

    Cancellation cancellation;
    // Longer than both the 100 ms before the cancel and the route's 2 s, so the time-out cannot be
    // what ends this request.
    request.timeout = 5s;
    request.cancellation = cancellation;
    // The thread cancels through a copy of its own, so this relies on all copies of a Cancellation
    // sharing one state.
    std::thread canceller([cancellation] {
        std::this_thread::sleep_for(100ms);
        cancellation.cancel();
    });
    started = Clock::now();
    EXPECT_EQ(failure(request), HttpError::Kind::cancelled);
    // A std::thread that is destroyed before it is joined ends the whole program.
    canceller.join();
    EXPECT_LT(Clock::now() - started, 10s);
}

TEST_F(HttpClientTest, NoCookiesAndNoNetrc) {
    testsupport::ScopedEnvironment home("HOME", folder.path().c_str());
    // The entry names the loopback host, so a client that read the file from this HOME would send
    // an Authorization header.
    std::ofstream(folder.path() / ".netrc") << "machine 127.0.0.1 login user password hunter2\n";
    client->send(get(plain->base + "/hello"));
    // The second request is the one that matters for cookies: only after the first reply is there
    // one to send back.
    client->send(get(plain->base + "/hello"));
    EXPECT_EQ(plainSeen.lastCookie, "");
    EXPECT_EQ(plainSeen.lastAuthorization, "");
}

TEST_F(HttpClientTest, PostedRequestsComeBackOnTheReceiversThread) {
    testsupport::ensureApplication();
    QObject receiver;
    std::optional<HttpOutcome> outcome;
    Qt::HANDLE thread = nullptr;
    // The test keeps no pointer to this client, so the request in flight has to hold on to it.
    postHttpRequest(std::make_shared<CurlHttpClient>(trusting()), get(tls->base + "/hello"), &receiver,
                    [&](HttpOutcome result) {
                        thread = QThread::currentThreadId();
                        outcome = std::move(result);
                    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 3s));
    // The callback must have run on this thread, where `receiver` lives, and not on one that
    // carried out the request.
    EXPECT_EQ(thread, QThread::currentThreadId());
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(*outcome));
    EXPECT_EQ(std::get<HttpResponse>(*outcome).body, "hello");

    // Answers from the handler without a network, which is why a made-up host works here.
    FakeHttpClient fake([](const HttpRequest&) {
        HttpResponse response;
        response.status = 204;
        return response;
    });
    EXPECT_EQ(fake.send(get("https://hub.example/x")).status, 204);
    // The fake applies the URL rule as well: plain http to another host throws although the
    // handler would have answered 204. The refused request is still recorded, hence the count of
    // 2.
    EXPECT_THROW(fake.send(get("http://hub.example/x")), HttpError);
    EXPECT_EQ(fake.requests().size(), 2u);
}

}  // namespace
}  // namespace roam::app
