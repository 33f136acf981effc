#include "tests/TallyRoam/Services/Quota/ProviderServer.hpp"

#include <chrono>
#include <thread>

namespace roam::app::testsupport {

ProviderServer::ProviderServer(const std::filesystem::path& folder) {
    replies_[codexPath] = {200, codexCurrent, {}, false};
    replies_[claudePath] = {200, claudeCurrent, {}, false};
    https_ = std::make_unique<LoopbackHttps>(folder, [this](httplib::Server& s, LoopbackServer& server) {
        const auto answer = [this, &server](const httplib::Request& request, httplib::Response& response) {
            ProviderReply reply;
            const int release = releases_;
            {
                std::lock_guard guard(lock_);
                seen_.push_back({request.path, request.get_header_value("Authorization"),
                                 request.get_header_value("ChatGPT-Account-Id"),
                                 request.get_header_value("Cookie")});
                reply = replies_[request.path];
            }
            while (reply.hang && !server.stopping && releases_ == release)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            response.status = reply.status;
            for (const auto& [name, value] : reply.headers)
                response.set_header(name, value);
            response.set_header("Set-Cookie", "session=provider");
            response.set_content(reply.body, "application/json");
        };
        s.Get(codexPath, answer);
        s.Get(claudePath, answer);
        s.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(lock_);
            ++redirectTargetHits_;
            response.set_content(codexCurrent, "application/json");
        });
    });
}

void ProviderServer::reply(const std::string& path, ProviderReply reply) {
    std::lock_guard guard(lock_);
    replies_[path] = std::move(reply);
}

void ProviderServer::forget() {
    std::lock_guard guard(lock_);
    seen_.clear();
    ++releases_;
}

std::vector<ProviderRequest> ProviderServer::seen() const {
    std::lock_guard guard(lock_);
    return seen_;
}

int ProviderServer::redirectTargetHits() const {
    std::lock_guard guard(lock_);
    return redirectTargetHits_;
}

QuotaAddresses ProviderServer::addresses() const {
    return {.codex = https_->base(), .claude = https_->base()};
}

std::shared_ptr<HttpClient> ProviderServer::client() const {
    return std::make_shared<CurlHttpClient>(https_->trusting());
}

std::shared_ptr<ProviderQuotaTransport> ProviderServer::transport() const {
    return std::make_shared<ProviderQuotaTransport>(client(), addresses());
}

}  // namespace roam::app::testsupport

#include <fstream>

#include "tests/TallyRoam/Services/Quota/QuotaTestSupport.hpp"

namespace roam::app::testsupport {

void writeLogins(const std::filesystem::path& home) {
    std::filesystem::create_directories(home / ".codex");
    std::filesystem::create_directories(home / ".claude");
    std::ofstream(home / ".codex/auth.json")
        << R"({"tokens":{"access_token":")" << codexToken << R"(","account_id":"acct-7"}})";
    std::ofstream(home / ".claude/.credentials.json")
        << R"({"claudeAiOauth":{"accessToken":")" << claudeToken << R"("}})";
}

}  // namespace roam::app::testsupport
