/*
 * Makes a short-lived certificate and runs an HTTP server on a thread of its own, so tests can
 * make real requests. The files are written first, the server reads them, and a client trusts the
 * same certificate as its authority. Construction ends once the server runs or the wait expires;
 * destruction stops and joins it.
 */
#include "LoopbackHttps.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace roam::app::testsupport {

using namespace std::chrono_literals;

void writeTestCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Starting a minute back keeps a small clock difference from making the new certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(x509, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509, x509, nullptr, nullptr, 0);
    // Clients match the address against the alternative names, so both forms are listed; CA:TRUE
    // lets the certificate serve as its own authority.
    for (const auto& [id, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                    std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        // The certificate takes a copy, so the extension is freed here.
        X509_add_ext(x509, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(x509, pkey, EVP_sha256());
    FILE* out = std::fopen(certificate.c_str(), "w");
    if (!out)
        throw std::runtime_error("cannot write the test certificate");
    PEM_write_X509(out, x509);
    std::fclose(out);
    out = std::fopen(key.c_str(), "w");
    if (!out)
        throw std::runtime_error("cannot write the test key");
    PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

LoopbackServer::LoopbackServer(Routes routes, const std::filesystem::path& certificate,
                               const std::filesystem::path& key) {
    const bool secure = !certificate.empty();
    if (secure)
        server_ = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    // Routes are registered before the port is bound: a handler may read `base` when called, but
    // the callback itself still finds it empty.
    routes(*server_, *this);
    port = server_->bind_to_any_port("127.0.0.1");
    base = secure ? "https://localhost:" + std::to_string(port) : "http://127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Bounded: a server that never comes up fails the test instead of hanging it.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(2ms);
}

LoopbackServer::~LoopbackServer() {
    // Set before stopping, so that a handler polling it returns and the join can end.
    stopping = true;
    server_->stop();
    thread_.join();
}

LoopbackHttps::LoopbackHttps(const std::filesystem::path& folder, LoopbackServer::Routes routes)
    : certificate(folder / "loopback-cert.pem"), key(folder / "loopback-key.pem") {
    // The files must exist before the TLS server is built, since its constructor loads them.
    writeTestCertificate(certificate, key);
    server = std::make_unique<LoopbackServer>(std::move(routes), certificate, key);
}

CurlHttpClientOptions LoopbackHttps::trusting() const {
    CurlHttpClientOptions options;
    options.certificateAuthority = certificate;
    return options;
}

}  // namespace roam::app::testsupport
