/*
 * Creates and checks the TLS files of a local server: a self-signed CA certificate, a server
 * certificate signed by it, and the server's private key. EnsureCertificates is the usual way in:
 * it keeps the files on disk if they still fit together and are not about to expire, and otherwise
 * has CreateCertificates replace all three. The CA's private key exists only in memory during
 * creation, so nothing more can be signed with it later. Each renewal therefore brings a new CA,
 * and whatever relied on the old CA file needs the new one.
 */
#include "tools/game-service/Certificates.h"

#include "tools/game-service/PrivateFile.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

namespace gameservice {

namespace {

// 120 bits fit in 15 bytes, within the 20 that X.509 allows for a serial number.
constexpr int SERIAL_BITS = 120;
constexpr long CLOCK_SKEW_SECONDS = 3600;   // valid from an hour ago, for clocks slightly behind
constexpr int DEFAULT_VALID_DAYS = 3650;

// One deleter with an overload for each OpenSSL type, so the early returns below release what they
// hold.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;

std::string OpenSslError(const std::string& what) {
    // Takes the oldest queued error, usually the root cause, then empties the queue so that the
    // next failure does not report a leftover.
    const unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return what + ": " + text;
}

// The issuer matters for the authority key identifier, which is copied from the issuer's own
// subject key identifier. The "hash" value is computed from the certificate's public key, so that
// must already be set. X509_add_ext stores a copy, so the extension is freed either way.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A certificate for `key` named `commonName`, without extensions and unsigned.
Cert NewCertificate(EVP_PKEY* key, const char* commonName, int validDays) {
    Cert cert(X509_new());
    // The version field counts from zero: 2 means X.509 v3, the version that permits extensions.
    if (!cert || X509_set_version(cert.get(), 2) != 1) return nullptr;
    std::unique_ptr<BIGNUM, Free> serial(BN_new());
    if (!serial || BN_rand(serial.get(), SERIAL_BITS, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) {
        return nullptr;
    }
    // Both times are offsets in seconds from now. For 3650 days the end lies 315,360,000 seconds
    // ahead, which still fits a 32-bit long.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -CLOCK_SKEW_SECONDS) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(validDays) * 86400L) ||
        X509_set_pubkey(cert.get(), key) != 1) {
        return nullptr;
    }
    // The name belongs to the certificate and is edited in place, so it is neither set back nor
    // freed.
    X509_NAME* name = X509_get_subject_name(cert.get());
    const auto* cn = reinterpret_cast<const unsigned char*>(commonName);
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, cn, -1, -1, 0) != 1) return nullptr;
    return cert;
}

bool ToPem(X509* cert, std::string& out) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return false;
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The buffer belongs to the BIO and goes away with it, so the text is copied out first.
    out.assign(data, static_cast<size_t>(size));
    return true;
}

bool ToPem(EVP_PKEY* key, std::string& out) {
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted and depends on the 0600 mode of its
    // file.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return false;
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    out.assign(data, static_cast<size_t>(size));
    return true;
}

// A missing or unreadable file gives null and leaves errors queued, which StillUsable clears.
Cert ReadCert(const std::string& path) {
    Bio bio(BIO_new_file(path.c_str(), "r"));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key ReadKey(const std::string& path) {
    Bio bio(BIO_new_file(path.c_str(), "r"));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

bool StillUsable(const CertificateFiles& files) {
    const Cert ca = ReadCert(files.caFile);
    const Cert cert = ReadCert(files.certFile);
    const Key key = ReadKey(files.keyFile);
    if (!ca || !cert || !key) return false;
    // Looking one day ahead replaces a certificate that would expire within 24 hours, instead of
    // letting it lapse while in use.
    std::time_t tomorrow = std::time(nullptr) + 86400;
    // X509_cmp_time returns 0 on an error, so testing for above zero rejects unreadable dates too.
    // The last two tests catch files from different runs: the key must belong to the server
    // certificate, and the CA's key must have signed it.
    const bool valid = X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) > 0 &&
                       X509_cmp_time(X509_get0_notAfter(ca.get()), &tomorrow) > 0 &&
                       X509_check_private_key(cert.get(), key.get()) == 1 &&
                       X509_verify(cert.get(), X509_get0_pubkey(ca.get())) == 1;
    // Failed checks are a normal outcome here. Left in the queue, their errors would be reported
    // by OpenSslError as the cause of a later failure.
    ERR_clear_error();
    return valid;
}

}  // namespace

CertificateFiles CertificateFilesIn(const std::string& folder) {
    return {folder + "/ca.pem", folder + "/server.pem", folder + "/server-key.pem"};
}

bool CreateCertificates(const CertificateFiles& files, int validDays, std::string& error) {
    const Key caKey(EVP_EC_gen("P-256"));
    const Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        error = OpenSslError("cannot make a key");
        return false;
    }

    const Cert ca = NewCertificate(caKey.get(), "KORM local game service CA", validDays);
    // Issuer and subject are the same, which makes this certificate self-signed. pathlen:0 lets it
    // sign server certificates but no further CAs. Signing comes last because the signature covers
    // everything set before it, and X509_sign returns the signature size, so 0 means failure.
    if (!ca || X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) != 1 ||
        !AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") ||
        !AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0) {
        error = OpenSslError("cannot make the CA certificate");
        return false;
    }

    const Cert cert = NewCertificate(serverKey.get(), "localhost", validDays);
    if (!cert || X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get())) != 1 ||
        !AddExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !AddExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature") ||
        !AddExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
        !AddExtension(cert.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !AddExtension(cert.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        !AddExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always") ||
        X509_sign(cert.get(), caKey.get(), EVP_sha256()) == 0) {
        error = OpenSslError("cannot make the server certificate");
        return false;
    }

    // All three texts are ready before the first file is touched, so an encoding failure leaves
    // the old set in place.
    std::string caPem, certPem, keyPem;
    if (!ToPem(ca.get(), caPem) || !ToPem(cert.get(), certPem) || !ToPem(serverKey.get(), keyPem)) {
        error = OpenSslError("cannot write the certificates as PEM");
        return false;
    }
    // Writing stops at the first failure, which can leave new files beside old ones. StillUsable
    // rejects such a mix, so the next EnsureCertificates call makes a full set again.
    return WriteFileAtomically(files.keyFile, keyPem, 0600, error) &&
           WriteFileAtomically(files.certFile, certPem, 0644, error) &&
           WriteFileAtomically(files.caFile, caPem, 0644, error);
}

bool EnsureCertificates(const CertificateFiles& files, bool& created, std::string& error) {
    // Set before any return, so `created` is true only once new files have been written, and stays
    // false on failure.
    created = false;
    if (StillUsable(files)) return true;
    if (!CreateCertificates(files, DEFAULT_VALID_DAYS, error)) return false;
    created = true;
    return true;
}

}  // namespace gameservice
