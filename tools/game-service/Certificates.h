#pragma once
// The local service's TLS files: a private CA that only the game trusts, and a server
// certificate for 127.0.0.1 and localhost signed by it. The CA's key is thrown away after
// signing, so nothing else can ever be signed by that CA.

#include <string>

namespace gameservice {

struct CertificateFiles {
    std::string caFile;       // the CA certificate the game trusts
    std::string certFile;     // the server certificate
    std::string keyFile;      // the server's private key (owner-readable only)
};

// The three file names inside `folder`: ca.pem, server.pem, server-key.pem.
CertificateFiles CertificateFilesIn(const std::string& folder);

// Makes a new CA and server certificate valid for `validDays` and writes the three files.
bool CreateCertificates(const CertificateFiles& files, int validDays, std::string& error);

// Keeps the files when all three exist, the certificate is still valid for a day, matches its
// key and is signed by the CA; otherwise makes new ones (valid for ten years).
// `created` tells which happened.
bool EnsureCertificates(const CertificateFiles& files, bool& created, std::string& error);

}  // namespace gameservice
