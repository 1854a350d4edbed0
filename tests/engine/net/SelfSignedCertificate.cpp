/*
 * Builds a P-256 key and a certificate signed with it in memory, and can write the certificate out
 * as PEM.
 */
#include "tests/engine/net/SelfSignedCertificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>

SelfSignedCertificate::SelfSignedCertificate() {
    key_ = EVP_EC_gen("P-256");
    certificate_ = X509_new();
    // Version numbers count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
    // Starts a minute in the past, so small clock differences do not make it not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate_), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 3600);
    X509_set_pubkey(certificate_, key_);
    X509_NAME* name = X509_get_subject_name(certificate_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equal to subject makes it self-signed. The name is copied, so it must be complete by
    // now.
    X509_set_issuer_name(certificate_, name);

    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate_, certificate_, nullptr, nullptr, 0);
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
        // Adds a copy, so the extension is still ours to free.
        X509_add_ext(certificate_, san, -1);
        X509_EXTENSION_free(san);
    }
    // Signing comes last because the signature covers every field set above.
    X509_sign(certificate_, key_, EVP_sha256());
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

bool SelfSignedCertificate::writePem(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = PEM_write_X509(file, certificate_) == 1;
    // fclose() runs first, so the file is closed even after a failed write, and a failed flush
    // counts as failure.
    return std::fclose(file) == 0 && written;
}
