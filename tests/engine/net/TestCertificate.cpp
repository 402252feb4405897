/*
 * Makes a P-256 key and a certificate signed with that same key, then keeps a PEM copy of it. If
 * an extension or the signature fails, the certificate is dropped, which makes valid() false and
 * leaves the PEM empty. The class owns both objects and its accessors only lend them.
 */
#include "tests/engine/net/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace nettest {

namespace {

bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed either way.
    X509_EXTENSION_free(ext);
    return ok;
}

std::string ToPem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    std::string out;
    if (bio && PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // The bytes belong to the BIO and must be copied before it is freed.
        out.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    return out;
}

}  // namespace

TestCertificate::TestCertificate() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) return;
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear, the serial encodes in eight bytes without a leading zero.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert_));
    BN_free(bn);
    // Versions count from zero: 2 means v3, which extensions require.
    X509_set_version(cert_, 2);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
    // Must precede the extensions, as the key identifier hashes this key.
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    // Without the IP entry, 127.0.0.1 fails host verification.
    const bool ok = AddExtension(cert_, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                    AddExtension(cert_, NID_basic_constraints, "critical,CA:TRUE") &&
                    AddExtension(cert_, NID_subject_key_identifier, "hash") &&
                    X509_sign(cert_, key_, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert_);
        cert_ = nullptr;
        return;
    }
    certPem_ = ToPem(cert_);
}

TestCertificate::~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

}  // namespace nettest
