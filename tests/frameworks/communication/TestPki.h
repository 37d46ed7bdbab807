#pragma once

#include <filesystem>
#include <string>

// Throwaway certificate authorities and server certificates for the TLS tests, made with OpenSSL
// at test time and written as PEM files.
struct TestCa {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
};

struct TestServerCert {
    std::filesystem::path certFile;  // the server certificate followed by nothing else
    std::filesystem::path keyFile;
};

// A self-signed CA named `name`, written under `folder`.
TestCa makeTestCa(const std::filesystem::path& folder, const std::string& name);
// A server certificate signed by `ca` for the subjectAltName entries `altNames`
// (e.g. "DNS:localhost,IP:127.0.0.1"); with none, the certificate has no subjectAltName and `name` only
// as its subject's common name.
TestServerCert makeServerCert(const std::filesystem::path& folder, const TestCa& ca, const std::string& name,
                              const std::string& altNames);
