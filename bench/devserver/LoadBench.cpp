// Load on the development server: N clients, each signed in as a user of its own from a generated
// seed, send 50 chats each into rooms they share. Prints lost, duplicated and out-of-order chats per
// sender (all should be 0), send-to-push latency percentiles and the server's peak memory.
// Run by hand: bench_devserver_load [N ...] (default 64 256 512). Bounded in time; asserts nothing.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <nlohmann/json.hpp>

#include "frameworks/communication/WireFrame.h"
#include "tools/devserver/PasswordHash.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// Each client sends exactly this many chats, so k, the chat's index inside its content, runs from
// 0 to 49 and sizes every row of seen.
constexpr int kChatsPerClient = 50;
// Clients are grouped by index / 8 into rooms, and the last room may be smaller; main also raises
// any requested client count to at least this.
constexpr int kRoomSize = 8;
// At most this many clients are between connecting and getting their login answer at one time.
constexpr int kSigningInAtOnce = 32;
constexpr std::uint32_t kSendChat = 0x09000006;
// Answers are matched to the send command, and pushes to this command code.
constexpr std::uint32_t kNotiChat = 0x09000024;
constexpr auto kRunLimit = std::chrono::seconds(180);
// After the last send is answered, pushes still missing are waited for this long at most.
constexpr auto kDrainLimit = std::chrono::seconds(10);

std::string userOf(int i) {
    return "bench.user" + std::to_string(i);
}
// Room 0 gives "B000001" and room 12 gives "B000013".
std::string roomOf(int room) {
    char id[16];
    std::snprintf(id, sizeof id, "B%06d", room + 1);
    return id;
}

// Gives each client its own member and puts clients into rooms of 8 in index order. With 20
// clients that makes three rooms holding clients 0–7, 8–15 and 16–19, all with one shared password
// hash.
void writeSeed(const fs::path& file, int clients) {
    // A light hash: the run measures the server, not PBKDF2 (its checks still run off the I/O thread).
    const Json password = devserver::PasswordHash::make("bench-password", 1000).toJson();
    Json members = Json::array();
    for (int i = 0; i < clients; ++i)
        members.push_back({{"userId", userOf(i)},
                           {"loginId", userOf(i)},
                           {"name", userOf(i)},
                           {"nameEn", userOf(i)},
                           {"position", "tester"},
                           {"deptId", 1},
                           {"status", 1},
                           {"phoneStatus", 0},
                           {"seq", i + 1},
                           {"password", password}});
    Json rooms = Json::array();
    // room * 8 < clients gives the rounded-up room count: 64 clients give 8 rooms, 65 give 9.
    for (int room = 0; room * kRoomSize < clients; ++room) {
        Json roomMembers = Json::array();
        for (int i = room * kRoomSize; i < std::min(clients, (room + 1) * kRoomSize); ++i)
            roomMembers.push_back({{"userId", userOf(i)}});
        rooms.push_back({{"roomId", roomOf(room)},
                         {"name", "bench " + std::to_string(room + 1)},
                         {"created", "2025-03-02 09:00:00"},
                         {"members", roomMembers},
                         {"messages", Json::array()}});
    }
    const Json seed{
        {"company", {{"name", "Bench Corp."}, {"clientVersion", "6.0.0"}, {"updateUrl", ""}}},
        {"departments", {{{"id", 1}, {"parentId", 0}, {"name", "Bench"}, {"nameEn", "Bench"}, {"seq", 1}}}},
        {"members", members},
        {"buddyGroups", Json::array()},
        {"chatRooms", rooms},
        {"notes", Json::array()},
        {"memos", Json::array()},
        {"bookmarks", Json::array()},
        {"callHistory", Json::array()}};
    // The whole seed is written as one JSON text, replacing any earlier file.
    std::ofstream(file) << seed.dump();
}

struct Server {
    pid_t pid = -1;
    std::uint16_t port = 0;

    // The server as its own process, so its memory is its own.
    bool start(const fs::path& state, const fs::path& seed, int clients) {
        // The child's stdout goes to this pipe, so the parent can read the port the server chose
        // after "--port 0".
        int out[2];
        if (::pipe(out) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
                ::dup2(null, 2);
            ::close(out[0]);
            ::close(out[1]);
            // The connection cap leaves 16 spare above the client count.
            const std::string maxConnections = std::to_string(clients + 16);
            ::execl(KAVRO_DEVSERVER_PROGRAM, KAVRO_DEVSERVER_PROGRAM, "--state", state.c_str(), "--seed",
                    seed.c_str(), "--port", "0", "--max-connections", maxConnections.c_str(), "--quiet",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* lines = ::fdopen(out[0], "r");
        char line[512];
        while (lines && std::fgets(line, sizeof line, lines)) {
            const std::string text = line;
            const auto at = text.find("listening on ");
            if (at != std::string::npos) {
                port = static_cast<std::uint16_t>(std::stoi(text.substr(text.rfind(':') + 1)));
                break;
            }
        }
        return port != 0;
    }
    // VmHWM: the most resident memory the server ever had.
    std::string peakMemory() const {
        // "VmHWM:   51234 kB" gives "51234 kB": the label is cut off and the leading blanks and
        // tabs are removed.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return line.substr(6).erase(0, line.substr(6).find_first_not_of(" \t"));
        return "?";
    }
    // waitpid reaps the server after SIGTERM, and resetting pid makes a second call do nothing.
    void stop() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
};

// Declared ahead because Client holds a Run reference while Run holds the clients.
struct Run;

// Each async handler captures shared_from_this(), so a client stays alive while any of its
// operations is pending.
struct Client : std::enable_shared_from_this<Client> {
    Client(Run& run, int index, asio::io_context& io, asio::ssl::context& tls)
        : run(run), index(index), stream(io, tls) {}

    void start();
    void send(const WireFrame& frame);
    void writeNext();
    void read();
    void onFrame(WireFrame frame);
    void sendChat();

    Run& run;
    int index;
    asio::ssl::stream<asio::ip::tcp::socket> stream;
    WireDecoder decoder;
    // Each async_read_some fills this buffer; the decoder is fed only the n bytes received.
    std::array<char, 64 * 1024> buffer{};
    // Encoded frames wait here in order; writing keeps a second async_write from starting on the
    // stream while one is in flight.
    std::deque<std::string> writes;
    bool writing = false;
    // Pre-incremented for each request, so the login goes out as 1 and the first chat as 2.
    std::uint32_t sequence = 0;
    // The count of chats sent, which is also the k given to the next chat.
    int sent = 0;
    bool signedIn = false;
    bool failed = false;
};

// Holds everything the clients share. It is touched only from handlers run by io.run_for on the
// main thread, so it needs no locks.
struct Run {
    int clients = 0;
    std::uint16_t port = 0;
    std::vector<std::shared_ptr<Client>> all;
    int nextToStart = 0;
    int signingIn = 0;
    int doneSending = 0;
    int signedIn = 0;
    int failures = 0;
    // seen[receiver][sender]: the chats of the sender the receiver got, and the last one.
    std::vector<std::vector<std::vector<int>>> seen;
    // Starts at -1 for each pair, so a first push with k = 0 is not counted as out of order.
    std::vector<std::vector<int>> last;
    std::vector<int> duplicated, outOfOrder;
    std::vector<double> latenciesMs;
    // pushesExpected is recomputed on every pass of the wait loop in runWith; pushesReceived
    // counts each chat push that parsed.
    std::size_t pushesExpected = 0, pushesReceived = 0;
    Clock::time_point start;

    // Called at the start and whenever a sign-in ends, by answer or failure, so new connections
    // keep filling the 32 slots until every client has started.
    void startMore() {
        while (signingIn < kSigningInAtOnce && nextToStart < clients) {
            ++signingIn;
            all[static_cast<std::size_t>(nextToStart++)]->start();
        }
    }
};

void Client::start() {
    auto self = shared_from_this();
    stream.lowest_layer().async_connect(
        {asio::ip::make_address("127.0.0.1"), run.port}, [self](const asio::error_code& ec) {
            // A failed connect or handshake frees the sign-in slot and starts the next client, so
            // one failure does not stall the rest.
            if (ec) {
                self->failed = true;
                ++self->run.failures;
                --self->run.signingIn;
                return self->run.startMore();
            }
            self->stream.async_handshake(asio::ssl::stream_base::client, [self](const asio::error_code& ec) {
                if (ec) {
                    self->failed = true;
                    ++self->run.failures;
                    --self->run.signingIn;
                    return self->run.startMore();
                }
                // Reading starts before the login is sent, so the login answer is there to be
                // read.
                self->read();
                self->send(WireFrame::request(FrameworkCommand::kLogin, ++self->sequence,
                                              Json{{"loginId", userOf(self->index)},
                                                   {"pwd", "bench-password"},
                                                   {"ver", "6.0.0"},
                                                   {"mobileGuid", "bench-" + std::to_string(self->index)}}
                                                  .dump()));
            });
        });
}

void Client::send(const WireFrame& frame) {
    writes.push_back(*frame.encode());
    writeNext();
}

// Sends one queued frame at a time; each completion starts the next, so frames reach the stream in
// the order send queued them.
void Client::writeNext() {
    if (writing || writes.empty() || failed)
        return;
    writing = true;
    auto self = shared_from_this();
    asio::async_write(stream, asio::buffer(writes.front()), [self](const asio::error_code& ec, std::size_t) {
        // The front frame is popped after each completion, whether or not the write failed; after
        // an error no further write is chained.
        self->writing = false;
        self->writes.pop_front();
        if (!ec)
            self->writeNext();
    });
}

// A read error is counted as a failure only while chats remain to be sent, so the sockets closed
// at the end of a run are not counted.
void Client::read() {
    auto self = shared_from_this();
    stream.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
        if (ec) {
            if (!self->failed && self->sent < kChatsPerClient) {
                self->failed = true;
                ++self->run.failures;
            }
            return;
        }
        // When the decoder rejects the bytes, reading stops for this client and no further frames
        // are handled.
        if (!self->decoder.feed(std::string_view(self->buffer.data(), n)))
            return;
        while (auto frame = self->decoder.next())
            self->onFrame(std::move(*frame));
        self->read();
    });
}

// Content is "index#k#nanoseconds": client 3's sixth chat reads "3#5#…" with the steady-clock time
// it was sent.
void Client::sendChat() {
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    const std::string content =
        std::to_string(index) + "#" + std::to_string(sent) + "#" + std::to_string(now);
    send(WireFrame::request(kSendChat, ++sequence,
                            Json{{"roomId", roomOf(index / kRoomSize)},
                                 {"chatId", "b" + std::to_string(index) + "-" + std::to_string(sent)},
                                 {"chatType", 1},
                                 {"chatContent", content},
                                 {"chatFont", {{"Font", "a, 10pt"}, {"ForeColor", "Black"}}}}
                                .dump()));
    ++sent;
}

// Handles three kinds of frame: the login answer, the answer to a sent chat, and the chat push.
// Everything else is ignored.
void Client::onFrame(WireFrame frame) {
    if (frame.isAnswer() && frame.commandCode == FrameworkCommand::kLogin) {
        // The slot is freed before the result is checked, so a refused login still lets the next
        // client start.
        --run.signingIn;
        run.startMore();
        if (frame.resultCode != "svok") {
            failed = true;
            ++run.failures;
            return;
        }
        signedIn = true;
        // Chats start once everyone is signed in, so nobody misses one for being late.
        if (++run.signedIn + run.failures == run.clients)
            for (auto& client : run.all)
                if (client->signedIn)
                    client->sendChat();
        return;
    }
    // Each answer triggers the next chat, so a client has one chat in flight. doneSending counts
    // the answer to its 50th chat.
    if (frame.isAnswer() && frame.commandCode == kSendChat) {
        if (sent < kChatsPerClient)
            sendChat();
        else
            ++run.doneSending;
        return;
    }
    if (!frame.isPush() || frame.commandCode != kNotiChat)
        return;
    const Json push = Json::parse(frame.body, nullptr, false);
    const std::string content = push.value("chatContent", "");
    // Pushes whose content lacks two '#' separators are skipped without being counted as received.
    const auto first = content.find('#'), second = content.find('#', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return;
    const int sender = std::stoi(content.substr(0, first));
    const int k = std::stoi(content.substr(first + 1, second - first - 1));
    const long long sentAt = std::stoll(content.substr(second + 1));
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    // Both times come from steady_clock in this one process, so they are comparable: sent at
    // 1,000,000,000 ns and pushed back at 1,003,500,000 ns gives 3.5 ms.
    run.latenciesMs.push_back(static_cast<double>(now - sentAt) / 1e6);
    ++run.pushesReceived;
    // Indexed by sender % 8, because a receiver only gets chats from its own room.
    auto& got = run.seen[static_cast<std::size_t>(index)][static_cast<std::size_t>(sender % kRoomSize)];
    if (got[static_cast<std::size_t>(k)]++ > 0)
        ++run.duplicated[static_cast<std::size_t>(sender)];
    int& lastK = run.last[static_cast<std::size_t>(index)][static_cast<std::size_t>(sender % kRoomSize)];
    // A k lower than the highest seen so far from that sender counts as out of order; lastK never
    // goes down.
    if (k < lastK)
        ++run.outOfOrder[static_cast<std::size_t>(sender)];
    lastK = std::max(lastK, k);
}

// Takes the element at floor(p / 100 × (n − 1)): with 101 values and p = 90 that is index 90.
// nth_element reorders the vector in place.
double percentile(std::vector<double>& values, double p) {
    if (values.empty())
        return 0;
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

struct Figures {
    int clients;
    double p50, p90, p99, max;
    long lost, duplicated, outOfOrder;
    int failures;
    double seconds;
    std::string peak;
};

// Runs one load from a fresh folder: writes the seed, starts the server, signs clients in and runs
// the chats, waits for the pushes, then counts the results. If the server fails to start, it
// returns zeros and "?".
Figures runWith(int clients, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder / "state");
    writeSeed(folder / "seed.json", clients);
    Server server;
    Figures figures{clients, 0, 0, 0, 0, 0, 0, 0, 0, 0, "?"};
    if (!server.start(folder / "state", folder / "seed.json", clients)) {
        std::cerr << "bench: the server did not start\n";
        server.stop();
        return figures;
    }

    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // The server's CA certificate is loaded from the state folder, and peers are verified against
    // it.
    tls.load_verify_file((folder / "state" / "ca.pem").string());
    tls.set_verify_mode(asio::ssl::verify_peer);

    Run run;
    run.clients = clients;
    run.port = server.port;
    run.seen.assign(static_cast<std::size_t>(clients),
                    std::vector<std::vector<int>>(kRoomSize, std::vector<int>(kChatsPerClient, 0)));
    // Each receiver gets one last-seen row of 8 for its room mates.
    run.last.assign(static_cast<std::size_t>(clients), std::vector<int>(kRoomSize, -1));
    run.duplicated.assign(static_cast<std::size_t>(clients), 0);
    run.outOfOrder.assign(static_cast<std::size_t>(clients), 0);
    for (int i = 0; i < clients; ++i)
        run.all.push_back(std::make_shared<Client>(run, i, io, tls));
    run.start = Clock::now();
    // The clock starts before the first connections, so seconds and the time limit include signing
    // in.
    run.startMore();

    // Until every chat went out and every push came in, within the run's bounds.
    const auto deadline = run.start + kRunLimit;
    Clock::time_point allSent{};
    for (;;) {
        // Runs handlers in 50 ms slices, so the end conditions below are checked between them.
        io.run_for(std::chrono::milliseconds(50));
        const auto now = Clock::now();
        // The moment every client has finished sending or failed is stamped once, and it starts
        // the drain limit.
        if (run.doneSending + run.failures >= clients && allSent == Clock::time_point{})
            allSent = now;
        // Each receiver expects 50 pushes from every member of its room, itself included. With 20
        // clients that is 16 × 8 × 50 + 4 × 4 × 50 = 7200.
        std::size_t expected = 0;
        for (int i = 0; i < clients; ++i) {
            const int room = i / kRoomSize;
            expected +=
                static_cast<std::size_t>(std::min(clients, (room + 1) * kRoomSize) - room * kRoomSize) *
                kChatsPerClient;
        }
        run.pushesExpected = expected;
        // Stops once all chats are out and either every push has arrived or the drain limit has
        // passed; the deadline check below caps the whole run at 180 s.
        if (allSent != Clock::time_point{} && (run.pushesReceived >= expected || now - allSent > kDrainLimit))
            break;
        if (now > deadline) {
            std::cerr << "bench: stopped at the time limit\n";
            break;
        }
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - run.start).count();
    // The peak is read before stop(), while the server's /proc entry still exists.
    figures.peak = server.peakMemory();
    for (auto& client : run.all) {
        asio::error_code ignored;
        client->stream.lowest_layer().close(ignored);
    }
    // After the sockets close, pending handlers get 200 ms to finish before the server is stopped.
    io.run_for(std::chrono::milliseconds(200));
    server.stop();

    // A chat counts as lost for each receiver in its room, including its own sender, that never
    // saw it.
    for (int receiver = 0; receiver < clients; ++receiver) {
        const int room = receiver / kRoomSize;
        for (int sender = room * kRoomSize; sender < std::min(clients, (room + 1) * kRoomSize); ++sender)
            for (int k = 0; k < kChatsPerClient; ++k)
                if (run.seen[static_cast<std::size_t>(receiver)][static_cast<std::size_t>(sender % kRoomSize)]
                            [static_cast<std::size_t>(k)] == 0)
                    ++figures.lost;
    }
    for (int i = 0; i < clients; ++i) {
        figures.duplicated += run.duplicated[static_cast<std::size_t>(i)];
        figures.outOfOrder += run.outOfOrder[static_cast<std::size_t>(i)];
    }
    figures.failures = run.failures;
    figures.p50 = percentile(run.latenciesMs, 50);
    figures.p90 = percentile(run.latenciesMs, 90);
    figures.p99 = percentile(run.latenciesMs, 99);
    // The largest latency, taken from the full vector after the percentile calls reordered it.
    figures.max =
        run.latenciesMs.empty() ? 0 : *std::max_element(run.latenciesMs.begin(), run.latenciesMs.end());
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(kRoomSize, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {64, 256, 512};
    rlimit files{};
    // Raises the soft open-file limit to the hard one, since every client holds a socket.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // The process id keeps the folders of concurrent runs apart; each runWith empties the folder
    // first.
    const fs::path folder = fs::temp_directory_path() / ("kavro-load-bench-" + std::to_string(::getpid()));

    std::printf("%8s %9s %9s %9s %9s %6s %6s %6s %6s %8s %12s\n", "clients", "p50 ms", "p90 ms", "p99 ms",
                "max ms", "lost", "dup", "order", "failed", "seconds", "server peak");
    std::vector<Figures> all;
    for (const int n : sizes) {
        const Figures f = runWith(n, folder);
        all.push_back(f);
        std::printf("%8d %9.2f %9.2f %9.2f %9.2f %6ld %6ld %6ld %6d %8.1f %12s\n", f.clients, f.p50, f.p90,
                    f.p99, f.max, f.lost, f.duplicated, f.outOfOrder, f.failures, f.seconds, f.peak.c_str());
        std::fflush(stdout);
    }
    // Divides the p99 of the last size by that of the first; this is skipped when the first p99 is
    // 0.
    if (all.size() > 1 && all.front().p99 > 0)
        std::printf("p99 at %d clients / p99 at %d clients: %.2f\n", all.back().clients, all.front().clients,
                    all.back().p99 / all.front().p99);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
