#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A throwaway certificate for 127.0.0.1 (its only subject alternative name), signed by its own key.
class SelfSignedCertificate {
  public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }
    // Writes the certificate as PEM, for a client to trust it as its CA bundle.
    bool writePem(const std::string& path) const;

  private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};
