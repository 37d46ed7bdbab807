/*
 * Makes and keeps a two-level certificate chain for local TLS: a self-signed EC authority, and a
 * server certificate it signs for localhost and 127.0.0.1. ensure first runs usable on the four
 * PEM files in the state folder. usable loads them, matches each key to its certificate, verifies
 * the server against the authority and checks that both stay valid past the renewal horizon. Only
 * when a check fails are both keys and both certificates made anew and written. Every file goes
 * through writeFile's temporary-and-rename path, keys with mode 0600, and publishTrustAnchor
 * copies the authority's PEM out for clients.
 */
#include "tools/devserver/CertificateAuthority.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

namespace fs = std::filesystem;

// Deleter overloads so each OpenSSL handle kind is freed by its own function when its unique_ptr
// goes out of scope, including on the paths where fail() throws.
struct Free {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

// Seconds in a day; day counts are multiplied by it for X509_gmtime_adj, e.g. 825 days becomes
// 71,280,000 seconds.
constexpr long kDay = 24L * 60 * 60;
constexpr long kCaDays = 3650;
constexpr long kServerDays = 825;
// A server certificate closer than this to its end is made again.
constexpr long kRenewDays = 30;

// Every error in this file leaves through this exception, and ensure passes it on to its caller.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("certificate authority: " + what);
}

// A fresh key on the P-256 curve for each certificate, so the authority and the server never share
// a key.
Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key)
        fail("EC key generation failed");
    return key;
}

// The subject gets an organisation entry then a common name, both UTF-8; the -1 length takes each
// string up to its terminator, and the -1 location appends the entry.
void setName(X509_NAME* name, const char* commonName) {
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Kavro development"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
}

// Builds the extension from its text form in the caller's context, which supplies issuer and
// subject for the key identifiers, then appends it; the temporary is freed here because
// X509_add_ext keeps its own copy.
void addExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, value));
    if (!ext || X509_add_ext(cert, ext.get(), -1) != 1)
        fail("cannot add extension");
}

Cert newCertificate(EVP_PKEY* subjectKey, const char* commonName, long days, X509* issuer,
                    EVP_PKEY* issuerKey, bool isAuthority) {
    Cert cert(X509_new());
    if (!cert)
        fail("out of memory");
    // The value 2 means X.509 version 3, which the extensions added below require.
    X509_set_version(cert.get(), 2);
    std::unique_ptr<BIGNUM, Free> serial(BN_new());
    // 127 random bits keep the serial positive and short enough for a DER serial number.
    if (!serial || BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        fail("no serial number");
    // Valid from one day back, so a peer whose clock runs slightly behind still accepts a
    // certificate made just now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kDay);
    X509_set_pubkey(cert.get(), subjectKey);
    setName(X509_get_subject_name(cert.get()), commonName);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer ? issuer : cert.get()));

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context's issuer supplies the key id for authorityKeyIdentifier, and its subject
    // supplies the hash for subjectKeyIdentifier.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
    if (isAuthority) {
        addExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(cert.get(), &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    addExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash");
    // keyid:always copies the issuer's subject key identifier; a self-signed authority has no
    // issuer here and gets none.
    if (issuer)
        addExtension(cert.get(), &ctx, NID_authority_key_identifier, "keyid:always");

    // Signed with SHA-256 by the issuer's key, which is the authority's own key when it signs
    // itself.
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        fail("signing failed");
    return cert;
}

// data points into the memory BIO's buffer, so the bytes are copied into the string before the BIO
// is freed.
std::string pemOf(X509* cert) {
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
        fail("cannot write certificate");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string pemOf(EVP_PKEY* key) {
    std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
    // The key is written with no cipher and no passphrase (the null arguments), which is why
    // writeFile is told to give it mode 0600.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("cannot write key");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// Writes through a temporary file and a rename, so a reader never sees half a file; keys are 0600
// from the moment the file exists.
void writeFile(const fs::path& path, const std::string& content, bool secret) {
    // The temporary sits beside the target, so the rename stays on one filesystem and replaces the
    // target in a single step.
    const fs::path temporary = path.string() + ".tmp";
    // O_TRUNC empties a temporary left over from an interrupted earlier write.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, secret ? 0600 : 0644);
    if (fd < 0)
        fail("cannot write " + temporary.string());
    std::size_t written = 0;
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped; a zero
    // or negative result closes the descriptor and fails.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            ::close(fd);
            fail("cannot write " + temporary.string());
        }
        written += static_cast<std::size_t>(n);
    }
    // open's mode applies only when it creates the file, so fchmod also narrows a leftover
    // temporary that had wider permission bits.
    if (secret)
        ::fchmod(fd, 0600);
    ::close(fd);
    fs::rename(temporary, path);
}

// A missing or unreadable file yields an empty string, which the loaders below turn into a null
// handle.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Null when the file holds no readable PEM certificate; only the first certificate in the file is
// read.
Cert loadCertificate(const fs::path& path) {
    const std::string pem = readFile(path);
    std::unique_ptr<BIO, Free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key loadKey(const fs::path& path) {
    const std::string pem = readFile(path);
    std::unique_ptr<BIO, Free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// True when the stored files belong together and stay valid for a while.
bool usable(const fs::path& dir) {
    // One missing file is enough to make all four again.
    for (const char* name : {"ca.pem", "ca-key.pem", "server.pem", "server-key.pem"})
        if (!fs::exists(dir / name))
            return false;
    Cert ca = loadCertificate(dir / "ca.pem");
    Cert server = loadCertificate(dir / "server.pem");
    Key caKey = loadKey(dir / "ca-key.pem");
    Key serverKey = loadKey(dir / "server-key.pem");
    if (!ca || !server || !caKey || !serverKey)
        return false;
    // Confirms that each key is the private half of the public key in its certificate.
    if (X509_check_private_key(ca.get(), caKey.get()) != 1 ||
        X509_check_private_key(server.get(), serverKey.get()) != 1)
        return false;
    EVP_PKEY* caPublic = X509_get0_pubkey(ca.get());
    // The server certificate must verify under this authority's key, so a replaced ca.pem forces a
    // whole new set.
    if (!caPublic || X509_verify(server.get(), caPublic) != 1)
        return false;
    // The horizon is now plus 30 days, and both certificates must end after it; a server
    // certificate ending in 20 days compares below it, and usable returns false.
    time_t horizon = time(nullptr) + kRenewDays * kDay;
    return X509_cmp_time(X509_get0_notAfter(server.get()), &horizon) > 0 &&
           X509_cmp_time(X509_get0_notAfter(ca.get()), &horizon) > 0;
}

}  // namespace

// The folder is reset to owner-only access on every call because it holds unencrypted keys. A
// renewal always makes both keys and both certificates, never the server's alone.
CertificateAuthority::Files CertificateAuthority::ensure(const fs::path& stateDir) {
    fs::create_directories(stateDir);
    fs::permissions(stateDir, fs::perms::owner_all, fs::perm_options::replace);
    Files files{stateDir / "ca.pem", stateDir / "server.pem", stateDir / "server-key.pem"};
    if (usable(stateDir))
        return files;

    Key caKey = newKey();
    Cert ca = newCertificate(caKey.get(), "Kavro development CA", kCaDays, nullptr, caKey.get(), true);
    Key serverKey = newKey();
    Cert server = newCertificate(serverKey.get(), "localhost", kServerDays, ca.get(), caKey.get(), false);

    // Keys are written before certificates: if a run stops in between, the old certificates no
    // longer match the new keys, usable fails, and the next start makes everything again.
    writeFile(stateDir / "ca-key.pem", pemOf(caKey.get()), true);
    writeFile(stateDir / "server-key.pem", pemOf(serverKey.get()), true);
    writeFile(files.caCertificate, pemOf(ca.get()), false);
    writeFile(files.serverCertificate, pemOf(server.get()), false);
    return files;
}

// Copies the authority certificate byte for byte, first creating any parent folders that the
// destination names.
void CertificateAuthority::publishTrustAnchor(const Files& files, const fs::path& destination) {
    if (destination.has_parent_path())
        fs::create_directories(destination.parent_path());
    writeFile(destination, readFile(files.caCertificate), false);
}

}  // namespace devserver
