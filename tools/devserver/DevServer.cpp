/*
 * Runs the development server. Start opens the store, filling a new one from the seed, then builds
 * the world and one command table with every service. It then sets up the TLS context and listens
 * on a single I/O thread that owns all connections. Stop tears this down in the reverse order.
 * Other threads reach the I/O thread only by posting to its io_context and waiting on a promise,
 * as operator jobs and stats do. Work that the world runs off the I/O thread goes to a worker pool
 * sized from the limits.
 */
#include "tools/devserver/DevServer.h"

#include <openssl/ssl.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "tools/devserver/AddressBookService.h"
#include "tools/devserver/BookmarkService.h"
#include "tools/devserver/BuddyService.h"
#include "tools/devserver/CallHistoryService.h"
#include "tools/devserver/CertificateAuthority.h"
#include "tools/devserver/ChatLogService.h"
#include "tools/devserver/ChatService.h"
#include "tools/devserver/ClientConnection.h"
#include "tools/devserver/CommandTable.h"
#include "tools/devserver/FileService.h"
#include "tools/devserver/HotlistService.h"
#include "tools/devserver/HttpsServer.h"
#include "tools/devserver/IpPhoneService.h"
#include "tools/devserver/MemoService.h"
#include "tools/devserver/NoteService.h"
#include "tools/devserver/OperatorService.h"
#include "tools/devserver/OrganisationService.h"
#include "tools/devserver/PasswordService.h"
#include "tools/devserver/ProfileService.h"
#include "tools/devserver/RoomService.h"
#include "tools/devserver/ServerWorld.h"
#include "tools/devserver/SettingsService.h"
#include "tools/devserver/ShortMessageService.h"
#include "tools/devserver/SignInService.h"
#include "tools/devserver/Store.h"
#include "tools/devserver/WorkerPool.h"

namespace devserver {

namespace {

// The TLS 1.2 suites offered, listed in the order the server prefers them.
constexpr char kTls12Ciphers[] =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-CHACHA20-POLY1305";

// A store that holds no company yet gets the seed's whole world, in one transaction.
void fillFromSeed(Store& store, const std::filesystem::path& seedFile) {
    // Nothing is read from the seed file when the store already holds a company, so later starts
    // keep every change made since the first one.
    CompanyRecords records(store);
    if (records.filled())
        return;
    const Seed seed = Seed::load(seedFile);
    Store::Batch batch(store);
    records.fill(seed.company);
    NoteService::fill(store, seed);
    MemoService::fill(store, seed.memos);
    BookmarkService::fill(store, seed.bookmarks);
    CallHistoryService::fill(store, seed.callHistory);
    batch.commit();
}

}  // namespace

struct DevServer::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}

    void accept() {
        // Each completion re-arms the accept, so an accept stays pending until the acceptor is
        // closed. An abort from stop, or a closed acceptor, ends the chain. A failed accept with
        // any other error is skipped, but the loop goes on.
        acceptor->async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor->is_open())
                return;
            if (!ec) {
                // This runs before the new connection joins the set, so the new connection is not
                // counted among the waiting ones.
                makeRoomForOneMore();
                auto connection = std::make_shared<ClientConnection>(
                    ClientConnection::Stream(std::move(socket), *tls), *world, table, options.limits,
                    [this](ClientConnection* closed) { forget(closed); });
                connections.insert(connection);
                connection->start();
            }
            accept();
        });
    }

    // Connections that have not signed in are held apart from those that have: when a new one would
    // pass their bound, the oldest of them (idle, or stuck in its handshake) goes.
    void makeRoomForOneMore() {
        std::size_t waiting = 0;
        std::shared_ptr<ClientConnection> oldest;
        for (const auto& connection : connections) {
            // Signed-in connections, and connections already closed, do not count against the
            // bound.
            if (connection->signIn().signedIn() || !connection->isOpen())
                continue;
            ++waiting;
            // The smallest id is taken as the oldest. With a bound of 8 and 8 waiting, the oldest
            // is closed and the new connection brings the count back to 8.
            if (!oldest || connection->id() < oldest->id())
                oldest = connection;
        }
        if (oldest && waiting >= options.limits.maxUnsignedConnections)
            oldest->close("room made for a new connection");
    }

    void forget(ClientConnection* closed) {
        // The set is ordered by shared_ptr, so the raw pointer can only be found by a linear scan.
        for (auto it = connections.begin(); it != connections.end(); ++it)
            if (it->get() == closed) {
                connections.erase(it);
                break;
            }
#ifdef __GLIBC__
        // A client that made us queue much leaves the heap with free pages glibc keeps; hand them back.
        if (closed->peakOutboxBytes() >= kTrimAfter)
            malloc_trim(0);
#endif
    }

    // 1 MiB. A closed connection whose outbox peaked at or above this triggers the trim.
    static constexpr std::size_t kTrimAfter = 1024 * 1024;

    Options options;
    CertificateAuthority::Files files;
    asio::io_context io;
    std::unique_ptr<asio::ssl::context> tls;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor;
    std::unique_ptr<Store> store;
    std::unique_ptr<ServerWorld> world;
    CommandTable table;
    std::set<std::shared_ptr<ClientConnection>> connections;
    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<HttpsServer> https;
    std::unique_ptr<OperatorService> operators;
    // Held while an operator's job runs, so a stop waits for it.
    std::mutex operatorMutex;
    std::thread thread;
    // The port actually bound, set in start. It is 0 until then.
    std::uint16_t port = 0;
    // Operator jobs check this under operatorMutex, and stop clears it under that same lock.
    bool running = false;
};

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() {
    // Stopping here joins the I/O thread before the members it uses are destroyed.
    stop();
}

std::filesystem::path DevServer::defaultSeedFile() {
    return KAVRO_DEVSERVER_SEED;
}

std::filesystem::path DevServer::storeFile(const std::filesystem::path& stateDir) {
    return stateDir / "world.sqlite";
}

void DevServer::start() {
    // A second start while the server is running does nothing.
    Impl& s = *impl_;
    if (s.running)
        return;
    if (s.options.stateDir.empty())
        throw std::runtime_error("devserver: no state folder");
    // Certificates are made on the first start and loaded on every later one. A reset never
    // touches them.
    s.files = CertificateAuthority::ensure(s.options.stateDir);
    if (s.options.trustAnchor)
        CertificateAuthority::publishTrustAnchor(s.files, *s.options.trustAnchor);

    // A start that failed before may have left the store open; it is let go before it is opened again.
    s.table = CommandTable{};
    // The table goes first because its handlers hold references to the world and to services over
    // the store. The world goes next, then the store that the world uses.
    s.world.reset();
    s.store.reset();
    const auto store = storeFile(s.options.stateDir);
    if (s.options.reset) {
        Store::remove(store);
        std::error_code ec;
        // The transferred files are removed together with the store, so the files table and the
        // folder both start again from the seed.
        std::filesystem::remove_all(s.options.stateDir / "files", ec);
        if (ec)
            throw std::runtime_error("devserver: cannot remove the transferred files: " + ec.message());
    }
    s.store = std::make_unique<Store>(store);
    fillFromSeed(*s.store, s.options.seedFile);

    ServerWorld::Settings settings;
    settings.maintenanceMessage = s.options.maintenanceMessage;
    settings.minimumClientVersion = s.options.minimumClientVersion;
    settings.limits = s.options.limits;
    settings.log = s.options.log;
    s.world = std::make_unique<ServerWorld>(*s.store, settings);

    // The table is reset again so the services register into an empty one. Each registerIn call
    // adds the commands of one service.
    s.table = CommandTable{};
    SignInService::registerIn(s.table, *s.world, s.options.limits);
    OrganisationService::registerIn(s.table);
    ChatService::registerIn(s.table, *s.world);
    RoomService::registerIn(s.table);
    ChatLogService::registerIn(s.table);
    MemoService::registerIn(s.table);
    NoteService::registerIn(s.table, *s.world);
    ShortMessageService::registerIn(s.table, *s.world);
    NotiConfigService::registerIn(s.table);
    HotlistService::registerIn(s.table);
    BuddyService::registerIn(s.table);
    AddressBookService::registerIn(s.table, *s.world);
    CallHistoryService::registerIn(s.table);
    IpPhoneService::registerIn(s.table);
    BookmarkService::registerIn(s.table);
    // Transfers are kept in stateDir/files. The note attachments the seed names are written there
    // too, when they are missing.
    FileService::registerIn(s.table, *s.world, s.options.stateDir / "files", NoteService::seededFileNames());
    // An operator job runs on the I/O thread, where all world state lives, while the calling
    // thread waits for it to finish. The lock makes stop wait for a job that is in flight. Once
    // running is false, a job is refused with false instead of being posted.
    s.operators = std::make_unique<OperatorService>(*s.world, [&s](const std::function<void()>& job) {
        std::lock_guard lock(s.operatorMutex);
        if (!s.running)
            return false;
        std::promise<void> done;
        // job and done are captured by reference. The wait below keeps both alive until the job
        // has run.
        asio::post(s.io, [&job, &done] {
            job();
            done.set_value();
        });
        done.get_future().wait();
        return true;
    });
    PasswordService::registerIn(s.table);
    ProfileService::registerIn(s.table);
    SettingsService::registerIn(s.table);

    std::size_t threads = s.options.limits.passwordWorkers;
    if (threads == 0)
        threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    s.workers = std::make_unique<WorkerPool>(threads);
    // The world hands off-thread work to the pool. The pool is stopped only after the I/O thread
    // has been joined.
    s.world->setOffThreadRunner(
        [workers = s.workers.get()](std::function<void()> job) { workers->post(std::move(job)); });

    s.tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX* ctx = s.tls->native_handle();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // TLS 1.2 with forward secrecy and AEAD only (TLS 1.3's suites are all of that kind).
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        throw std::runtime_error("devserver: the TLS 1.2 cipher list is not supported");
    // The server's cipher order wins over the client's, and renegotiation is refused.
    SSL_CTX_set_options(ctx, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
    // Idle connections keep no read and write buffers.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression);
    s.tls->use_certificate_chain_file(s.files.serverCertificate.string());
    s.tls->use_private_key_file(s.files.serverKey.string(), asio::ssl::context::pem);

    // make_address throws on a host that is not a literal IP address, so a name such as
    // "localhost" is refused here.
    const auto address = asio::ip::make_address(s.options.host);
    s.acceptor = std::make_unique<asio::ip::tcp::acceptor>(s.io);
    const asio::ip::tcp::endpoint endpoint(address, s.options.port);
    s.acceptor->open(endpoint.protocol());
    // reuse_address lets a restart bind the same port while old sockets from the previous run
    // linger.
    s.acceptor->set_option(asio::ip::tcp::acceptor::reuse_address(true));
    s.acceptor->bind(endpoint);
    s.acceptor->listen();
    // The port is read back so that asking for port 0 reports the port the system picked.
    s.port = s.acceptor->local_endpoint().port();
    s.world->log("listening on " + s.options.host + ":" + std::to_string(s.port));

    // A previous stop left the io_context stopped, so it must be restarted before run can process
    // work again.
    s.io.restart();
    s.accept();
    // This is set before the thread starts, so operator jobs and stats requested from now on are
    // accepted.
    s.running = true;
    s.thread = std::thread([&s] { s.io.run(); });

    if (s.options.httpsPort) {
        HttpsServer::Options https;
        https.host = s.options.host;
        https.port = *s.options.httpsPort;
        https.stateDir = s.options.stateDir;
        https.log = s.options.log;
        // The HTTPS side shares this TLS context, and with it the same certificate and key.
        s.https = std::make_unique<HttpsServer>(https, *s.tls);
        s.https->start();
    }
}

void DevServer::stop() {
    Impl& s = *impl_;
    if (!s.running)
        return;
    {
        // Taking the lock waits for any operator job in flight. After the lock is released, no
        // further job is posted.
        std::lock_guard lock(s.operatorMutex);
        s.running = false;
    }
    s.https.reset();
    std::promise<void> done;
    // Closing happens on the I/O thread, which is the only thread that touches the acceptor and
    // the connection set. The set is copied first because each close may call forget, which erases
    // from the set.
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
    // No worker hands anything to the I/O thread after this.
    s.workers->stop();
    // Drops the set's references to the connections once nothing can run on them any more.
    s.connections.clear();
    // Let the aborted operations finish here, while everything they refer to still stands.
    s.acceptor.reset();
    // run returns once the handlers of the aborted operations have finished, since no accept is
    // re-armed.
    s.io.restart();
    s.io.run();
    // Nothing runs on the world now: the store is closed, so another start may open it.
    s.table = CommandTable{};
    s.world.reset();
    s.store.reset();
}

DevServer::Stats DevServer::stats() const {
    Impl& s = *impl_;
    // When the server is not running, this returns the default Stats with every count at zero.
    // Otherwise the counts are taken on the I/O thread, and the caller blocks until they arrive.
    if (!s.running)
        return {};
    std::promise<Stats> answer;
    asio::post(s.io, [&s, &answer] {
        Stats stats;
        stats.connections = s.connections.size();
        for (const auto& connection : s.connections)
            if (connection->signIn().signedIn())
                ++stats.signedIn;
        stats.heldBytes = s.world->heldBytes();
        stats.peakHeldBytes = s.world->peakHeldBytes();
        answer.set_value(stats);
    });
    return answer.get_future().get();
}

HttpsServer* DevServer::https() const {
    return impl_->https.get();
}

OperatorService& DevServer::operators() const {
    if (!impl_->operators)
        throw std::logic_error("devserver: not started");
    return *impl_->operators;
}

std::uint16_t DevServer::port() const {
    return impl_->port;
}

std::filesystem::path DevServer::trustAnchorPath() const {
    // Before the first start, and without a trustAnchor option, this is the empty path of a
    // default-constructed Files.
    return impl_->options.trustAnchor ? *impl_->options.trustAnchor : impl_->files.caCertificate;
}

}  // namespace devserver
