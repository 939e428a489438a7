// A real TLS server on 127.0.0.1 with a certificate that no authority
// signed: the web requests must refuse it.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/WebRequest.h"
#include "support/TestEngine.h"

namespace {

// A fresh P-256 key and a self-signed certificate for 127.0.0.1, as PEM files.
void WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    // A failed ASSERT leaves only this helper, not the test that called it; the is_valid() check
    // on the server is what stops the test when the files are unusable.
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for 3600 seconds, so the dates give no reason for a refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // The name belongs to the certificate and is not freed here. Setting it as issuer too makes
    // the certificate self-signed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // Signing comes after the fields are set, because the signature covers them.
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    ASSERT_TRUE(c && k);
    PEM_write_X509(c, cert);
    // Without a cipher the key is written unencrypted, so the server can load it without a
    // password.
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

class Tls : public bxtest::EngineFixture {};

TEST_F(Tls, UntrustedCertificateIsRefused) {
    std::string cert = writable + "/cert.pem", key = writable + "/key.pem";
    WriteSelfSignedCertificate(cert, key);
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    // This body would show up in the results if a request got past the handshake.
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // listen_after_bind blocks until stop(), hence the thread; binding earlier makes the port
    // known by now.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto request = engine::WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    request->Send();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request->isDone() && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto fetched = engine::WebRequest::Fetch("https://127.0.0.1:" + std::to_string(port) + "/", 5);
    // Stop and join come before the next ASSERT: leaving the test with a joinable thread would end
    // the process.
    server.stop();
    thread.join();

    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "secure connection failed");
    EXPECT_EQ(request->curlCode(), 60);  // the peer's certificate was not verified
    EXPECT_TRUE(request->body().empty());
    EXPECT_EQ(fetched.error, "secure connection failed");
    EXPECT_TRUE(fetched.body.empty());
}

}  // namespace
