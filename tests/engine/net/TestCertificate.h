#pragma once
// A throwaway self-signed certificate for 127.0.0.1 and localhost, made in memory for one test.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace nettest {

class TestCertificate {
public:
    TestCertificate();
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    bool valid() const { return cert_ != nullptr && key_ != nullptr; }
    const std::string& certificatePem() const { return certPem_; }
    X509* certificate() const { return cert_; }
    EVP_PKEY* privateKey() const { return key_; }

private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    std::string certPem_;
};

}  // namespace nettest
