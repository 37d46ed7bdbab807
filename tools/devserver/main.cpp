// kavro-devserver: the development messenger server for a local session.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tools/devserver/DevServer.h"
#include "tools/devserver/HttpsServer.h"
#include "tools/devserver/OperatorService.h"

namespace {

// Prints to standard error; main calls it for each bad or missing argument and for --help, then
// exits with 2 or 0.
void usage() {
    std::cerr
        << "usage: kavro-devserver --state DIR [--port N] [--https-port N] [--trust-anchor FILE] "
           "[--seed FILE] [--reset]\n"
           "                       [--maintenance MESSAGE] [--min-version VERSION]\n"
           "                       [--max-connections N] [--operator] [--quiet]\n"
           "  --state         folder for the certificates, the world's store and the files\n"
           "                  (default $KAVRO_DEVSERVER_STATE)\n"
           "  --port          port on 127.0.0.1 (default 9443; 0 picks a free one)\n"
           "  --https-port    port of the HTTPS side, photos and images (default 9444; 0 picks one)\n"
           "  --trust-anchor  where to write the authority's PEM for the client\n"
           "                  (default $KAVRO_TRUST_ANCHOR, else only DIR/ca.pem)\n"
           "  --seed          company data for a new state folder (default the seed beside the sources)\n"
           "  --reset         start from the seed again: the store and the transferred files go\n"
           "  --maintenance   answer every sign-in \"sve0\" with this message\n"
           "  --min-version   answer \"svup\" to older clients\n"
           "  --max-connections  people signed in at once (default 1024)\n"
           "  --operator      read operator commands (missed calls, limits, sentences, aliases)\n"
           "                  from standard input, one a line; \"help\" lists them\n";
}

// Reads operator command lines from standard input until it ends or `quit` is set; answers on
// standard output.
void operatorConsole(devserver::DevServer& server, const std::atomic<bool>& quit) {
    // Bytes read but not yet ended by a newline; a command split across two reads is completed by
    // the next one.
    std::string pending;
    char buffer[4096];
    while (!quit) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // The 200 ms wait lets the loop see `quit` within that time even when nothing is typed; a
        // timeout or a poll error just loops.
        if (::poll(&input, 1, 200) <= 0)
            continue;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error stops only the console; the server keeps running until a
        // stop signal.
        if (n <= 0)
            return;
        pending.append(buffer, static_cast<std::size_t>(n));
        // Each complete line is cut off the front of pending and handed on; whatever follows the
        // last newline waits for the next read.
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // Drops a trailing carriage return so a line ended with CRLF reads the same as one
            // ended with LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string reply = server.operators().command(line);
            if (!reply.empty())
                std::cout << reply << std::endl;
        }
        // A run of more than 64 KiB with no newline is thrown away, so one endless line cannot
        // grow the buffer without bound.
        if (pending.size() > 64 * 1024)
            pending.clear();
    }
}

}  // namespace

// Settings come from the defaults, then the two environment variables, then the arguments, each
// later source overriding the earlier.
int main(int argc, char** argv) {
    devserver::DevServer::Options options;
    options.httpsPort = 9444;
    bool withOperator = false;
    if (const char* state = std::getenv("KAVRO_DEVSERVER_STATE"))
        options.stateDir = state;
    // An empty KAVRO_TRUST_ANCHOR counts as unset; an empty KAVRO_DEVSERVER_STATE is taken as it
    // is and then stopped by the empty-state check below.
    if (const char* anchor = std::getenv("KAVRO_TRUST_ANCHOR"); anchor && *anchor)
        options.trustAnchor = anchor;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it; an option given last with no
        // value ends the process with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // std::stoi and std::stol throw on text that is not a number or does not fit; those and
        // the range checks below all end in the usage text and status 2.
        try {
            if (arg == "--state")
                options.stateDir = value();
            else if (arg == "--port") {
                const int port = std::stoi(value());
                // 0 is allowed here; the usage text says it picks a free port.
                if (port < 0 || port > 65535)
                    throw std::out_of_range("port");
                options.port = static_cast<std::uint16_t>(port);
            } else if (arg == "--https-port") {
                const int port = std::stoi(value());
                if (port < 0 || port > 65535)
                    throw std::out_of_range("https-port");
                options.httpsPort = static_cast<std::uint16_t>(port);
            } else if (arg == "--trust-anchor")
                options.trustAnchor = value();
            else if (arg == "--seed")
                options.seedFile = value();
            else if (arg == "--reset")
                options.reset = true;
            else if (arg == "--maintenance")
                options.maintenanceMessage = value();
            else if (arg == "--min-version")
                options.minimumClientVersion = value();
            else if (arg == "--max-connections") {
                const long n = std::stol(value());
                // Accepts 1 to 100000; "--max-connections 0" or "--max-connections abc" both give
                // status 2.
                if (n < 1 || n > 100'000)
                    throw std::out_of_range("max-connections");
                options.limits.maxConnections = static_cast<std::size_t>(n);
            } else if (arg == "--operator")
                withOperator = true;
            else if (arg == "--quiet")
                options.log = false;
            else if (arg == "--help" || arg == "-h") {
                usage();
                return 0;
            } else {
                usage();
                return 2;
            }
        } catch (const std::exception&) {
            usage();
            return 2;
        }
    }
    // The state folder is required, from --state or from the environment.
    if (options.stateDir.empty()) {
        usage();
        return 2;
    }

    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before DevServer or the console starts a thread, so every later thread inherits the
    // mask and SIGINT and SIGTERM stay pending until sigwait below takes them here.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Every signed-in person and every waiting connection is a socket: take the descriptors the
    // system allows.
    rlimit files{};
    // Only the soft limit is raised, up to the hard one; a failing setrlimit leaves the old limit
    // in place.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    devserver::DevServer server(options);
    try {
        // A failure to start is printed and ends the process with status 1.
        server.start();
    } catch (const std::exception& e) {
        std::cerr << "kavro-devserver: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "kavro-devserver: listening on " << options.host << ":" << server.port() << "\n"
              << "kavro-devserver: https on " << options.host << ":" << server.https()->port() << "\n"
              << "kavro-devserver: trust anchor " << server.trustAnchorPath().string() << std::endl;
    std::atomic<bool> quit = false;
    std::thread console;
    if (withOperator) {
        std::cout << "kavro-devserver: operator commands on standard input (\"help\")" << std::endl;
        // The thread holds references to server and quit; both outlive it because it is joined
        // before main returns.
        console = std::thread(operatorConsole, std::ref(server), std::cref(quit));
    }
    int received = 0;
    // Waits on this thread until SIGINT or SIGTERM arrives; which one came is not used.
    sigwait(&signals, &received);
    // The console is stopped and joined before server.stop(), so no operator command reaches a
    // server that is shutting down; the join can take up to one 200 ms poll wait.
    quit = true;
    if (console.joinable())
        console.join();
    server.stop();
    return 0;
}
