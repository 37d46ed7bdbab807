/*
 * Builds a throwaway PKI with OpenSSL. makeTestCa creates a P-256 key and a self-signed CA
 * certificate, then writes both as PEM files. makeServerCert reads that CA pair back from disk,
 * creates a new key and a certificate for it, and signs that certificate with the CA key. Both use
 * newCert for the shared fields, addExtension for each X.509v3 extension, and the same PEM
 * writers. Every OpenSSL handle lives in an Owned pointer, so it is freed even when check throws
 * partway through.
 */
#include "TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// One deleter for all the OpenSSL and stdio handles. Closing the FILE when writeCert or writeKey
// returns is also what flushes the PEM file before anyone reads it.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(FILE* f) const { std::fclose(f); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

// Turns any failed OpenSSL result into a std::runtime_error prefixed with "test PKI: ", so a test
// stops at the failing step.
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test PKI: ") + what);
}

Owned<EVP_PKEY> newKey() {
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

Owned<X509> newCert(EVP_PKEY* key, const std::string& commonName, long serial) {
    Owned<X509> cert(X509_new());
    // A version value of 2 means an X.509 v3 certificate, which is needed for the extensions added
    // later.
    check(cert && X509_set_version(cert.get(), 2) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // The certificate is valid from one hour ago to 24 hours ahead, so a small clock difference
    // does not make a fresh certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    check(X509_set_pubkey(cert.get(), key) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    return cert;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    // No config database is attached, so extension values must be literal strings. Issuer and
    // subject are set so that values such as "hash" can be computed from the certificates.
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    check(ext && X509_add_ext(cert, ext.get(), -1) == 1, "extension");
}

void writeCert(const std::filesystem::path& path, X509* cert) {
    Owned<FILE> f(std::fopen(path.c_str(), "w"));
    check(f && PEM_write_X509(f.get(), cert) == 1, "write certificate");
}

// The key is written unencrypted, with no cipher and no passphrase, which is what lets readPem
// load it without a password callback.
void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    Owned<FILE> f(std::fopen(path.c_str(), "w"));
    check(f && PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
}

// Opens the file and calls a PEM reader such as PEM_read_X509 or PEM_read_PrivateKey with no
// password callback. A missing file and unparsable content both throw.
template <class T>
Owned<T> readPem(const std::filesystem::path& path, T* (*reader)(FILE*, T**, pem_password_cb*, void*)) {
    Owned<FILE> f(std::fopen(path.c_str(), "r"));
    check(f != nullptr, "open PEM");
    Owned<T> value(reader(f.get(), nullptr, nullptr, nullptr));
    check(value != nullptr, "read PEM");
    return value;
}

// A process-wide counter, so each certificate gets a distinct serial: the first call returns 1001,
// the next 1002.
long nextSerial() {
    static long serial = 1000;
    return ++serial;
}

}  // namespace

TestCa makeTestCa(const std::filesystem::path& folder, const std::string& name) {
    auto key = newKey();
    auto cert = newCert(key.get(), name, nextSerial());
    // Issuer equals subject because the CA is self-signed, and its own key signs it below.
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get())) == 1, "issuer");
    addExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign CA");
    // For name "root" in folder f, the files are f/root-ca.pem and f/root-ca.key.
    TestCa ca{folder / (name + "-ca.pem"), folder / (name + "-ca.key")};
    writeCert(ca.certFile, cert.get());
    writeKey(ca.keyFile, key.get());
    return ca;
}

TestServerCert makeServerCert(const std::filesystem::path& folder, const TestCa& ca, const std::string& name,
                              const std::string& altNames) {
    // The CA is loaded from its files, not from memory, so makeTestCa (or something writing the
    // same files) must have run first.
    auto caCert = readPem<X509>(ca.certFile, PEM_read_X509);
    auto caKey = readPem<EVP_PKEY>(ca.keyFile, PEM_read_PrivateKey);
    auto key = newKey();
    auto cert = newCert(key.get(), name, nextSerial());
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get())) == 1, "issuer");
    addExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    // An empty altNames leaves out subjectAltName, so a client checking host names sees only the
    // common name.
    if (!altNames.empty())
        addExtension(cert.get(), caCert.get(), NID_subject_alt_name, altNames);
    // The certificate is signed with the CA key. The new server key goes only into the certificate
    // as its public key and into the .key file.
    check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "sign server");
    TestServerCert out{folder / (name + ".pem"), folder / (name + ".key")};
    writeCert(out.certFile, cert.get());
    writeKey(out.keyFile, key.get());
    return out;
}
