#include "tools/devserver/DevServer.h"

#include <openssl/ssl.h>

#include <future>
#include <set>
#include <thread>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "tools/devserver/CertificateAuthority.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/CommandTable.h"
#include "tools/devserver/FileService.h"
#include "tools/devserver/OrganisationService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/SignInService.h"

namespace devserver {

struct DevServer::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}

    void accept() {
        acceptor->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor->is_open())
                return;
            if (!ec) {
                if (connections.size() >= options.limits.maxConnections) {
                    world->log("refused a connection: too many clients");
                    asio::error_code ignored;
                    socket.close(ignored);
                } else {
                    auto connection = std::make_shared<ClientConnection>(
                        ClientConnection::Stream(std::move(socket), *tls), *world, table, options.limits,
                        [this](ClientConnection* closed) {
                            for (auto it = connections.begin(); it != connections.end(); ++it)
                                if (it->get() == closed) {
                                    connections.erase(it);
                                    break;
                                }
                        });
                    connections.insert(connection);
                    connection->start();
                }
            }
            accept();
        });
    }

    Options options;
    CertificateAuthority::Files files;
    asio::io_context io;
    std::unique_ptr<asio::ssl::context> tls;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::unique_ptr<ServerWorld> world;
    CommandTable table;
    std::set<std::shared_ptr<ClientConnection>> connections;
    std::thread thread;
    std::uint16_t port = 0;
    bool running = false;
};

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() {
    stop();
}

std::filesystem::path DevServer::defaultSeedFile() {
    return KAVRO_DEVSERVER_SEED;
}

void DevServer::start() {
    Impl& s = *impl_;
    if (s.running)
        return;
    if (s.options.stateDir.empty())
        throw std::runtime_error("devserver: no state folder");
    s.files = CertificateAuthority::ensure(s.options.stateDir);
    if (s.options.trustAnchor)
        CertificateAuthority::publishTrustAnchor(s.files, *s.options.trustAnchor);

    ServerWorld::Settings settings;
    settings.maintenanceMessage = s.options.maintenanceMessage;
    settings.minimumClientVersion = s.options.minimumClientVersion;
    settings.limits = s.options.limits;
    settings.log = s.options.log;
    s.world = std::make_unique<ServerWorld>(CompanyData::load(s.options.seedFile), settings);

    s.table = CommandTable{};
    SignInService::registerIn(s.table);
    OrganisationService::registerIn(s.table);
    ChatService::registerIn(s.table);
    FileService::registerIn(s.table, *s.world, s.options.stateDir / "files");

    s.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX_set_min_proto_version(s.tls->native_handle(), TLS1_2_VERSION);
    s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression);
    s.tls->use_certificate_chain_file(s.files.serverCertificate.string());
    s.tls->use_private_key_file(s.files.serverKey.string(), asio::ssl::context::pem);

    const auto address = asio::ip::make_address(s.options.host);
    s.acceptor = std::make_unique<asio::ip::tcp::acceptor>(s.io);
    const asio::ip::tcp::endpoint endpoint(address, s.options.port);
    s.acceptor->open(endpoint.protocol());
    s.acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    s.acceptor->bind(endpoint);
    s.acceptor->listen();
    s.port = s.acceptor->local_endpoint().port();
    s.world->log("listening on " + s.options.host + ":" + std::to_string(s.port));

    s.io.restart();
    s.accept();
    s.running = true;
    s.thread = std::thread([&s] { s.io.run(); });
}

void DevServer::stop() {
    Impl& s = *impl_;
    if (!s.running)
        return;
    s.running = false;
    std::promise<void> done;
    asio::post(s.io, [&s, &done] {
        asio::error_code ignored;
        s.acceptor->close(ignored);
        auto open = s.connections;
        for (const auto& connection : open)
            connection->close("server stopping");
        done.set_value();
    });
    done.get_future().wait();
    s.io.stop();
    s.thread.join();
    s.connections.clear();
    // Let the aborted operations finish here, while everything they refer to still stands.
    s.acceptor.reset();
    s.io.restart();
    s.io.run();
}

std::uint16_t DevServer::port() const {
    return impl_->port;
}

std::filesystem::path DevServer::trustAnchorPath() const {
    return impl_->options.trustAnchor ? *impl_->options.trustAnchor : impl_->files.caCertificate;
}

}  // namespace devserver
