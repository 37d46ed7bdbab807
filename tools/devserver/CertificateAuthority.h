#pragma once

#include <filesystem>
#include <string>

namespace devserver {

// The server's own certificate authority and its TLS certificate, kept in the state folder:
//   ca.pem, ca-key.pem          the authority (EC P-256, 10 years)
//   server.pem, server-key.pem  the server (EC P-256, SAN DNS:localhost and IP:127.0.0.1)
// Made on the first start, reused afterwards while they load, match and are not about to expire.
class CertificateAuthority {
  public:
    struct Files {
        std::filesystem::path caCertificate;
        std::filesystem::path serverCertificate;
        std::filesystem::path serverKey;
    };

    // Loads or makes the files under stateDir; throws std::runtime_error when that fails.
    static Files ensure(const std::filesystem::path& stateDir);
    // Copies the authority's PEM to `destination` (the client's trust anchor), atomically.
    static void publishTrustAnchor(const Files& files, const std::filesystem::path& destination);
};

}  // namespace devserver
