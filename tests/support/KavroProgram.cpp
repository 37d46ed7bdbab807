/*
 * Launches the program as a child process with a prepared environment, then talks to it over a
 * Unix stream socket with one JSON command per line and one reply line per command. start forks
 * and execs, then connect retries until the socket accepts and a state query succeeds. Every input
 * and query method builds a JSON object and goes through ask, which sends the line and reads up to
 * a newline, keeping any surplus bytes in buffer_ for the next reply. The wait helpers poll a
 * query every 50 ms until it holds, the deadline passes or the child has exited. close asks the
 * window to close, then reaps the child, killing it if it outlasts patience.
 */
#include "tests/support/KavroProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// Converts fractional seconds to the steady clock's own duration, so 0.5 becomes now plus 500 ms;
// every bounded loop here measures against a point made this way.
Clock::time_point deadlineIn(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The polling step of the wait loops: at 50 ms, a patience of 90 s allows about 1800 tries.
void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

// Same shutdown as an explicit close, so a test that fails early still closes the window and reaps
// or kills the child.
KavroProgram::~KavroProgram() {
    close();
}

// Calling close first makes start reusable on the same object: a previous child is ended and its
// socket dropped before the paths are worked out again.
bool KavroProgram::start(const DevServerProcess& server, const Options& options) {
    close();
    error_.clear();
    // The binary is looked up under the build folder; a missing file fails before any folder is
    // made or process forked.
    const fs::path program = DevServerProcess::buildFolder() / "app" / "kavro6";
    if (!fs::exists(program)) {
        error_ = "no program at " + program.string();
        return false;
    }
    fs::create_directories(folder_);
    // Replace sets exactly read, write and execute for the owner, so the socket placed in this
    // folder is reachable by its owner only.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
    // An empty documents option gives a folder named after the person inside the private folder; a
    // given one is reused as it is, which is how a restart keeps its data.
    documents_ = options.documents.empty() ? folder_ / (options.name + "-documents") : options.documents;
    fs::create_directories(documents_);
    pictures_ = options.pictures.empty() ? folder_ : options.pictures;
    fs::create_directories(pictures_);
    // The program is told this path through KAVRO_AUTOMATION and listens on it; connect dials the
    // same path.
    socketPath_ = folder_ / (options.name + ".sock");
    // The log sits with the pictures, so a failing journey's console output lands beside its
    // screenshots.
    logPath_ = pictures_ / (options.name + ".log");

    // Built before fork, so the child only has to walk the list and call setenv.
    std::vector<std::pair<std::string, std::string>> environment{
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"KAVRO_AUTOMATION", socketPath_.string()},
        {"KAVRO_DOCUMENTS_DIR", documents_.string()},
        {"KAVRO_DEVICE", options.device},
        {"KAVRO_CLOCK", options.skippableClock ? "virtual" : "real"},
        {"KAVRO_SERVER_HOST", "127.0.0.1"},
        {"KAVRO_SERVER_PORT", std::to_string(server.port())},
        {"KAVRO_TRUST_ANCHOR", server.trustAnchor()},
        {"LC_ALL", "C.UTF-8"},
        // No desktop keyring: the store keeps its key in its own 0600 file in the documents folder.
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "no-bus").string()},
        // No fingerprint reader either, whatever the machine has: biometrics only where a journey
        // asks for the simulated sensor.
        {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder_ / "no-system-bus").string()},
        {"KAVRO_BIOMETRY", ""},
    };
    // Caller entries come after the defaults and setenv overwrites, so options.environment can
    // replace any default, for example KAVRO_DEVICE.
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());

    // In the child: redirect output, set the environment, then exec; the parent goes on at the
    // pid_ < 0 check.
    pid_ = ::fork();
    if (pid_ == 0) {
        // O_CLOEXEC closes this descriptor at exec while its dup2 copies on 1 and 2 survive; if
        // the log cannot be opened, the child keeps the parent's output.
        const int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // Standard input from /dev/null keeps the program from reading the test's terminal.
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // Applied after DISPLAY and WAYLAND_DISPLAY are removed, so a caller's entry can still set
        // them back.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        // Removal runs last, so a name in unset wins over both the defaults and
        // options.environment.
        for (const auto& name : options.unset)
            ::unsetenv(name.c_str());
        // execl returns only on failure; the child then exits with 127, which isRunning or close
        // later reaps.
        const std::string path = program.string();
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) {
        error_ = "cannot start the program";
        return false;
    }
    // error_ is saved because close may overwrite it through its window command; the log is
    // appended so the message shows what the program printed before it failed.
    if (!connect(patience)) {
        const std::string why = error_;
        close();
        error_ = why + "\n" + log();
        return false;
    }
    return true;
}

// Each try makes a fresh socket, closing the failed one first; success needs both the connection
// and a well-formed state reply, so a listener that does not answer yet keeps the loop going.
bool KavroProgram::connect(double seconds) {
    const auto deadline = deadlineIn(seconds);
    while (Clock::now() < deadline) {
        // Checked first each round, so a child that crashed fails at once instead of after the
        // whole wait.
        if (!isRunning()) {
            error_ = "the program ended before it listened";
            return false;
        }
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The copy stops one byte short, leaving the zero from value-initialization as the
        // terminator.
        std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
        // state() goes through ask, which reads socket_, which is why the new descriptor is stored
        // in socket_ before connecting.
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && state())
            return true;
        ::close(socket_);
        socket_ = -1;
        pause();
    }
    error_ = "the program did not answer on " + socketPath_.string();
    return false;
}

// Non-blocking reap: once waitpid reports the child, pid_ becomes -1, so it is not waited on twice
// and later calls return false at once.
bool KavroProgram::isRunning() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Order matters: a window close while the socket is up, then drop the socket and unread reply
// bytes, then wait up to patience for the exit.
int KavroProgram::close() {
    int result = -1;
    // If the program cannot answer, the command just fails and the wait below still runs.
    if (pid_ > 0 && socket_ >= 0)
        window("close");
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    // Bytes left from one process must not be taken as the next process's reply.
    buffer_.clear();
    if (pid_ > 0) {
        // It ends through its terminate path; a program that hangs there is stopped.
        const auto deadline = deadlineIn(patience);
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            pause();
        // Only a normal exit gives a status; death by a signal or a kill after the deadline leaves
        // -1.
        if (done == pid_ && WIFEXITED(status)) {
            result = WEXITSTATUS(status);
        } else if (done == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    return result;
}

// Reads the whole file again on each call; with no file the stream yields nothing and the text is
// empty.
std::string KavroProgram::log() const {
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends one newline-terminated command and returns the first complete line received, without its
// newline; one deadline of patience covers all reads for this answer.
std::optional<std::string> KavroProgram::ask(const std::string& command) {
    if (socket_ < 0)
        return std::nullopt;
    const std::string line = command + "\n";
    // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE; a
    // partial send counts as no answer.
    if (::send(socket_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    const auto deadline = deadlineIn(patience);
    for (;;) {
        // Checked before reading, so a line already buffered by an earlier read is answered
        // without touching the socket.
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string answer = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return answer;
        }
        // Recomputed each pass so partial reads share one deadline: with 90 s allowed and 30 s
        // gone, poll waits at most 60000 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{socket_, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char chunk[65536];
        const ssize_t n = ::read(socket_, chunk, sizeof chunk);
        // Zero means the program closed its end; that or an error gives no answer.
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// Success needs a reply that parses as a JSON object whose ok is true; a missing ok counts as
// false, and text that fails to parse gives a discarded value, which is not an object.
bool KavroProgram::askOk(const std::string& command) {
    auto answer = ask(command);
    if (!answer) {
        error_ = "no answer to " + command;
        return false;
    }
    const json reply = json::parse(*answer, nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false)) {
        // The raw reply goes into the error so the program's own message is kept.
        error_ = command + ": " + *answer;
        return false;
    }
    return true;
}

bool KavroProgram::press(double x, double y) {
    return askOk(json{{"do", "pointer"}, {"phase", "down"}, {"x", x}, {"y", y}}.dump());
}

bool KavroProgram::move(double x, double y) {
    return askOk(json{{"do", "pointer"}, {"phase", "move"}, {"x", x}, {"y", y}}.dump());
}

bool KavroProgram::release(double x, double y) {
    return askOk(json{{"do", "pointer"}, {"phase", "up"}, {"x", x}, {"y", y}}.dump());
}

// The release is sent only if the press was accepted.
bool KavroProgram::tap(double x, double y) {
    return press(x, y) && release(x, y);
}

bool KavroProgram::wheel(double x, double y, double dx, double dy) {
    return askOk(json{{"do", "wheel"}, {"x", x}, {"y", y}, {"dx", dx}, {"dy", dy}}.dump());
}

bool KavroProgram::key(const std::string& name, unsigned mod) {
    return askOk(json{{"do", "key"}, {"key", name}, {"mod", mod}}.dump());
}

bool KavroProgram::type(const std::string& text) {
    return askOk(json{{"do", "type"}, {"text", text}}.dump());
}

bool KavroProgram::compose(const std::string& text, int start, int length) {
    return askOk(json{{"do", "compose"}, {"text", text}, {"start", start}, {"length", length}}.dump());
}

bool KavroProgram::commit(const std::string& text) {
    return askOk(json{{"do", "text"}, {"text", text}}.dump());
}

bool KavroProgram::window(const std::string& event) {
    return askOk(json{{"do", "window"}, {"event", event}}.dump());
}

bool KavroProgram::skipClock(double seconds) {
    return askOk(json{{"do", "clock"}, {"forward", seconds}}.dump());
}

// No answer, bad JSON or no texts key all give an empty list, the same as a screen with no text;
// an item missing a field gets empty text, zero geometry and not reachable.
std::vector<KavroProgram::Shown> KavroProgram::texts() {
    std::vector<Shown> shown;
    auto answer = ask(R"({"do":"texts"})");
    if (!answer)
        return shown;
    const json reply = json::parse(*answer, nullptr, false);
    if (!reply.is_object() || !reply.contains("texts"))
        return shown;
    for (const auto& item : reply["texts"])
        shown.push_back({item.value("text", ""), item.value("x", 0.0), item.value("y", 0.0),
                         item.value("width", 0.0), item.value("height", 0.0),
                         item.value("reachable", false)});
    return shown;
}

// Each line reads like "Save" (10,20 80x30), with " covered" added for texts that are not
// reachable; numbers are rounded to whole points.
std::string KavroProgram::describe() {
    std::string out = "shown:\n";
    for (const auto& shown : texts()) {
        char where[96];
        std::snprintf(where, sizeof where, " (%.0f,%.0f %.0fx%.0f)%s\n", shown.x, shown.y, shown.width,
                      shown.height, shown.reachable ? "" : " covered");
        out += "  \"" + shown.text + "\"" + where;
    }
    return out;
}

// Unlike texts, it requires ok to be true; absent fields default to empty strings, false and zero.
std::optional<KavroProgram::State> KavroProgram::state() {
    auto answer = ask(R"({"do":"state"})");
    if (!answer)
        return std::nullopt;
    const json reply = json::parse(*answer, nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false))
        return std::nullopt;
    return State{reply.value("state", ""),      reply.value("minimized", false),
                 reply.value("idiom", ""),      reply.value("width", 0.0),
                 reply.value("height", 0.0),    reply.value("textInput", false),
                 reply.value("composition", "")};
}

// The program writes the file itself at a path chosen here; the returned path only means the
// command succeeded, the file is not checked.
std::optional<fs::path> KavroProgram::picture(const std::string& name) {
    const fs::path path = pictures_ / (name + ".png");
    if (!askOk(json{{"do", "picture"}, {"path", path.string()}}.dump()))
        return std::nullopt;
    return path;
}

// ready runs before the deadline and liveness checks, so a condition already true passes even with
// zero seconds or a dead child; a child that exits ends the wait early.
bool KavroProgram::waitUntil(const std::function<bool()>& ready, double seconds) {
    const auto deadline = deadlineIn(seconds);
    for (;;) {
        if (ready())
            return true;
        if (Clock::now() >= deadline || !isRunning())
            return false;
        pause();
    }
}

// found is captured by reference and set inside the predicate, so it holds the first match from
// the poll that succeeded.
std::optional<KavroProgram::Shown> KavroProgram::waitForText(
    const std::function<bool(const std::string&)>& match, bool reachableOnly, double seconds) {
    std::optional<Shown> found;
    waitUntil(
        [&] {
            for (auto& shown : texts()) {
                // With reachableOnly false, covered texts match too.
                if ((shown.reachable || !reachableOnly) && match(shown.text)) {
                    found = shown;
                    return true;
                }
            }
            return false;
        },
        seconds);
    return found;
}

std::optional<KavroProgram::Shown> KavroProgram::waitForText(const std::string& exact, bool reachableOnly,
                                                             double seconds) {
    return waitForText([&](const std::string& text) { return text == exact; }, reachableOnly, seconds);
}

// Also true when the list comes back empty because the program stopped answering.
bool KavroProgram::waitForNoText(const std::string& exact, double seconds) {
    return waitUntil(
        [&] {
            for (auto& shown : texts())
                if (shown.text == exact)
                    return false;
            return true;
        },
        seconds);
}

// No state reply counts as not yet, so the wait goes on.
bool KavroProgram::waitForState(const std::string& wanted, double seconds) {
    return waitUntil(
        [&] {
            auto now = state();
            return now && now->state == wanted;
        },
        seconds);
}

// Only reachable texts are tapped, at the centre of their box: x 10 with width 80 gives 50.
bool KavroProgram::tapText(const std::string& exact, double seconds) {
    auto shown = waitForText(exact, true, seconds);
    if (!shown) {
        error_ = "\"" + exact + "\" was not shown";
        return false;
    }
    return tap(shown->midX(), shown->midY());
}

}  // namespace testsupport
