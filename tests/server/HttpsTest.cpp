// HTTPS: with a certificate and key in its settings the server speaks TLS on its one port.
// The certificate is made for each run by `openssl req`, for 127.0.0.1, and the client
// trusts exactly it, as a phone would once it has been told to.

#include "ServerFixture.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace servertest {
namespace {

struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
};

// A GET that trusts only `ca` (or no one, when empty).
Fetched fetch(const std::string& url, const fs::path& ca) {
    Fetched out;
    CURL* h = curl_easy_init();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (!ca.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(
        h, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* to) -> size_t {
            static_cast<std::string*>(to)->append(data, size * n);
            return size * n;
        });
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &out.body);
    out.code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(h);
    return out;
}

// A self-signed certificate for 127.0.0.1 and its key, in `dir`, named after `name`.
mimbletserver::TlsFiles makeCertificate(const fs::path& dir, const std::string& name) {
    fs::create_directories(dir);
    mimbletserver::TlsFiles files{dir / (name + "-cert.pem"), dir / (name + "-key.pem")};
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        files.key.string() + "' -out '" + files.certificate.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl req failed");
    return files;
}

class Https : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        tls_ = makeCertificate(root_ / "tls", "server");
        playDir_ = root_ / "build-web";
        writeFile(playDir_ / "index.html", "<!doctype html><title>page</title>");
    }
    std::string httpsBase() const { return "https://127.0.0.1:" + std::to_string(port()); }
};

TEST_F(Https, ServesThePageAndTheFeedWithItsOwnHttpsAddress) {
    startServer();
    auto page = fetch(httpsBase() + "/play/", tls_.certificate);
    ASSERT_EQ(page.code, CURLE_OK) << curl_easy_strerror(page.code);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html><title>page</title>");
    // The feed's addresses are filled in with the address the server is reached at: https.
    auto feed = fetch(httpsBase() + "/moregames/componenta.xml", tls_.certificate);
    ASSERT_EQ(feed.code, CURLE_OK);
    EXPECT_NE(feed.body.find("Icon=\"" + httpsBase() + "/moregames/icons/x.png\""),
              std::string::npos)
        << feed.body;
}

TEST_F(Https, WhatIsNotTlsGetsNoAnswerAndTheServerGoesOn) {
    limits_.headTimeout = std::chrono::milliseconds(300);
    startServer();
    // Not trusted: the client refuses, the server has shown nothing.
    const mimbletserver::TlsFiles other = makeCertificate(root_ / "tls", "other");
    EXPECT_EQ(fetch(httpsBase() + "/play/", other.certificate).code,
              CURLE_PEER_FAILED_VERIFICATION);
    // Plain HTTP on the TLS port is no request.
    RawResponse plain = sendRaw(port(), rawRequest("GET", "/play/"));
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.body.find("page"), std::string::npos);
    // A client that connects and never starts the handshake is let go at the head's deadline.
    // (The client itself would give up after five seconds.)
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(sendRaw(port(), "").status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
    EXPECT_EQ(fetch(httpsBase() + "/play/", tls_.certificate).status, 200);
}

TEST_F(Https, ACertificateOrKeyThatCannotBeUsedStopsTheStart) {
    const mimbletserver::TlsFiles other = makeCertificate(root_ / "tls", "other");
    writeFile(root_ / "tls" / "junk.pem", "not a certificate");
    const struct {
        const char* what;
        mimbletserver::TlsFiles files;
    } cases[] = {
        {"a missing certificate", {root_ / "tls" / "missing.pem", tls_.key}},
        {"a certificate that is no certificate", {root_ / "tls" / "junk.pem", tls_.key}},
        {"a key that is no key", {tls_.certificate, root_ / "tls" / "junk.pem"}},
        {"the key of another certificate", {tls_.certificate, other.key}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tls_ = c.files;
        EXPECT_THROW(startServer(), std::runtime_error);
    }
}

} // namespace
} // namespace servertest
