#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/devserver/Limits.h"

namespace devserver {

class HttpsServer;
class OperatorService;

// The development messenger server: TLS on the loopback address, the wire protocol of the
// communication framework, its world kept in a store in the state folder (filled from a seed file
// when the folder is new). All its work runs on one I/O thread of its own; start and stop are called
// from any one other thread.
class DevServer {
  public:
    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 9443;  // 0 picks a free port
        // Certificates, the world's store and the transferred files live here; made on the first start.
        std::filesystem::path stateDir;
        // Where the client's deployment settings look for the trust anchor; none: stateDir/ca.pem only.
        std::optional<std::filesystem::path> trustAnchor;
        // Read only when the store is new (or reset).
        std::filesystem::path seedFile = defaultSeedFile();
        // Starts from the seed again: the store and the transferred files go; the certificates stay.
        bool reset = false;
        std::optional<std::string> maintenanceMessage;
        std::string minimumClientVersion;
        Limits limits;
        bool log = true;
        // The HTTPS side (photos and images by URL); none: not started. 0 picks a free port.
        std::optional<std::uint16_t> httpsPort;
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Makes or loads the certificates, opens the store (filling a new one from the seed), listens and
    // starts the I/O thread. Throws std::runtime_error (or asio's system_error) when any of that fails.
    void start();
    void stop();

    // The port listened on (the one picked when 0 was asked for).
    std::uint16_t port() const;
    // The HTTPS side, while it runs (none when not asked for).
    HttpsServer* https() const;
    // The PEM of the server's authority.
    std::filesystem::path trustAnchorPath() const;
    // What an administrator or the phone system does (missed calls, limits, sentences, aliases);
    // callable from any thread while the server runs. Throws std::logic_error before the first start.
    OperatorService& operators() const;

    struct Stats {
        std::size_t connections = 0;
        std::size_t signedIn = 0;
        // Memory held for clients: unsent answers and pushes, frames being read.
        std::size_t heldBytes = 0;
        std::size_t peakHeldBytes = 0;
    };
    // Counted on the I/O thread; all zero when the server is not running.
    Stats stats() const;

    static std::filesystem::path defaultSeedFile();
    // The store in a state folder.
    static std::filesystem::path storeFile(const std::filesystem::path& stateDir);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
