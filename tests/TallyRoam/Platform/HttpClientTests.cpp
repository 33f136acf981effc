#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "TallyRoam/Platform/HttpClient.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <QThread>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::TemporaryFolder;
using Clock = std::chrono::steady_clock;

// A self-signed certificate for 127.0.0.1 and localhost, made for this run only.
void writeCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    for (const auto& [id, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                    std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        X509_add_ext(x509, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(x509, pkey, EVP_sha256());
    FILE* out = std::fopen(certificate.c_str(), "w");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "w");
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

// One loopback server, plain or TLS, with the routes the tests use.
class LoopbackServer {
  public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        auto& s = *server_;
        s.Get("/hello", [this](const httplib::Request& request, httplib::Response& response) {
            lastAuthorization = request.get_header_value("Authorization");
            lastCookie = request.get_header_value("Cookie");
            response.set_header("Set-Cookie", "session=abc");
            response.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(100'000, 'b'), "text/plain");
        });
        s.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                const std::string block(16 * 1024, 'e');
                return !stopping && sink.write(block.data(), block.size());
            });
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            for (int i = 0; i < 100 && !stopping; ++i)
                std::this_thread::sleep_for(20ms);
            response.set_content("late", "text/plain");
        });
        s.Get(R"(/redirect/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const int left = std::stoi(request.matches[1]);
            response.set_redirect(left > 0 ? base + "/redirect/" + std::to_string(left - 1)
                                           : base + "/hello");
        });
        s.Get("/away", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(redirectTarget);
        });
        port = s.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Bounded: a server that never comes up fails the test instead of hanging it.
        for (int i = 0; i < 500 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(2ms);
    }
    ~LoopbackServer() {
        stopping = true;
        server_->stop();
        thread_.join();
    }

    int port = 0;
    std::string base;
    std::string redirectTarget;
    std::string lastAuthorization;
    std::string lastCookie;
    std::atomic<bool> stopping{false};

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    std::filesystem::path certificate = folder.path() / "cert.pem";
    std::filesystem::path key = folder.path() / "key.pem";
    std::unique_ptr<LoopbackServer> plain;
    std::unique_ptr<LoopbackServer> tls;
    std::unique_ptr<CurlHttpClient> client;

    void SetUp() override {
        writeCertificate(certificate, key);
        plain = std::make_unique<LoopbackServer>(std::make_unique<httplib::Server>());
        plain->base = "http://127.0.0.1:" + std::to_string(plain->port);
        tls = std::make_unique<LoopbackServer>(
            std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));
        tls->base = "https://localhost:" + std::to_string(tls->port);
        client = std::make_unique<CurlHttpClient>(trusting());
    }

    CurlHttpClientOptions trusting() const {
        CurlHttpClientOptions options;
        options.certificateAuthority = certificate;
        return options;
    }

    HttpRequest get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        request.timeout = 3s;
        return request;
    }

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
    EXPECT_NO_THROW(HttpUrl::check("http://[::1]:8080/x"));
    EXPECT_NO_THROW(HttpUrl::check("http://LOCALHOST/x"));
}

TEST_F(HttpClientTest, RedirectsAreRefusedUnlessAllowedAndEveryHopIsChecked) {
    EXPECT_EQ(failure(get(plain->base + "/redirect/0")), HttpError::Kind::redirectRefused);
    auto allowed = get(plain->base + "/redirect/1");
    allowed.maxRedirects = 2;
    const auto response = client->send(allowed);
    EXPECT_EQ(response.body, "hello");
    EXPECT_EQ(response.url, plain->base + "/hello");
    allowed.url = plain->base + "/redirect/2";
    EXPECT_EQ(failure(allowed), HttpError::Kind::tooManyRedirects);

    // A hop to plain http elsewhere is refused before it is made.
    plain->redirectTarget = "http://example.org/steal";
    allowed.url = plain->base + "/away";
    EXPECT_EQ(failure(allowed), HttpError::Kind::insecureUrl);

    // Credentials stay with the host they were given for.
    plain->redirectTarget = "http://localhost:" + std::to_string(plain->port) + "/hello";
    allowed.headers = {{"Authorization", "Bearer secret-token"}};
    client->send(allowed);
    EXPECT_EQ(plain->lastAuthorization, "");
    allowed.url = plain->base + "/redirect/0";
    client->send(allowed);
    EXPECT_EQ(plain->lastAuthorization, "Bearer secret-token");
}

TEST_F(HttpClientTest, BodyIsCappedWhileItStreams) {
    auto request = get(plain->base + "/big");
    request.maxBodyBytes = 1000;
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);
    request.maxBodyBytes = 100'000;
    EXPECT_EQ(client->send(request).body.size(), 100'000u);

    // A body without end stops at the cap, long before the time-out.
    request.url = tls->base + "/endless";
    request.maxBodyBytes = 64 * 1024;
    const auto started = Clock::now();
    EXPECT_EQ(failure(request), HttpError::Kind::bodyTooLarge);
    EXPECT_LT(Clock::now() - started, 10s);
}

TEST_F(HttpClientTest, TimeOutsAndCancellationEndTheRequest) {
    auto request = get(plain->base + "/slow");
    request.timeout = 200ms;
    auto started = Clock::now();
    EXPECT_EQ(failure(request), HttpError::Kind::timedOut);
    EXPECT_LT(Clock::now() - started, 10s);

    Cancellation cancellation;
    request.timeout = 5s;
    request.cancellation = cancellation;
    std::thread canceller([cancellation] {
        std::this_thread::sleep_for(100ms);
        cancellation.cancel();
    });
    started = Clock::now();
    EXPECT_EQ(failure(request), HttpError::Kind::cancelled);
    canceller.join();
    EXPECT_LT(Clock::now() - started, 10s);
}

TEST_F(HttpClientTest, NoCookiesAndNoNetrc) {
    testsupport::ScopedEnvironment home("HOME", folder.path().c_str());
    std::ofstream(folder.path() / ".netrc") << "machine 127.0.0.1 login user password hunter2\n";
    client->send(get(plain->base + "/hello"));
    client->send(get(plain->base + "/hello"));
    EXPECT_EQ(plain->lastCookie, "");
    EXPECT_EQ(plain->lastAuthorization, "");
}

TEST_F(HttpClientTest, PostedRequestsComeBackOnTheReceiversThread) {
    testsupport::ensureApplication();
    QObject receiver;
    std::optional<HttpOutcome> outcome;
    Qt::HANDLE thread = nullptr;
    postHttpRequest(std::make_shared<CurlHttpClient>(trusting()), get(tls->base + "/hello"), &receiver,
                    [&](HttpOutcome result) {
                        thread = QThread::currentThreadId();
                        outcome = std::move(result);
                    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 3s));
    EXPECT_EQ(thread, QThread::currentThreadId());
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(*outcome));
    EXPECT_EQ(std::get<HttpResponse>(*outcome).body, "hello");

    FakeHttpClient fake([](const HttpRequest&) {
        HttpResponse response;
        response.status = 204;
        return response;
    });
    EXPECT_EQ(fake.send(get("https://hub.example/x")).status, 204);
    EXPECT_THROW(fake.send(get("http://hub.example/x")), HttpError);
    EXPECT_EQ(fake.requests().size(), 2u);
}

}  // namespace
}  // namespace roam::app
