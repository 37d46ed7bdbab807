#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/DevServerProcess.h"

namespace testsupport {

// One person: the kavro6 program in its own process with its own documents folder, connected to a
// development server, driven through the window host's automation socket as a person drives it
// (pointer, keys, typed text, an input method, window states) and read as a person reads it (the
// texts shown, pictures of the window). It runs on SDL's dummy video driver, so it needs no display.
class KavroProgram {
  public:
    struct Options {
        std::string name = "person";      // names its folder and its log
        std::string device = "phone";     // or "tablet"
        bool skippableClock = false;      // KAVRO_CLOCK=virtual: skipClock may move time on
        std::filesystem::path documents;  // kept across a restart when given; else a fresh one
        std::filesystem::path pictures;   // where pictures and the console log go
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> unset;  // variables the program starts without (after `environment`)
    };
    struct Shown {
        std::string text;
        double x = 0, y = 0, width = 0, height = 0;
        bool reachable = false;
        double midX() const { return x + width / 2; }
        double midY() const { return y + height / 2; }
    };
    struct State {
        std::string state;  // "active", "inactive" or "background"
        bool minimized = false;
        std::string idiom;  // "phone" or "pad"
        double width = 0, height = 0;
        bool textInput = false;
        std::string composition;
    };

    // Modifier bits of `key`, as SDL numbers them (the left keys).
    static constexpr unsigned shift = 0x0001, control = 0x0040, alt = 0x0100, command = 0x0400;

    // How long a wait for something a person would see lasts at most: a sanitized program is slow.
    static constexpr double patience = 90;

    // `folder`: a private temporary folder for the socket and a fresh documents folder.
    explicit KavroProgram(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~KavroProgram();
    KavroProgram(const KavroProgram&) = delete;
    KavroProgram& operator=(const KavroProgram&) = delete;

    // Starts the program against `server` and waits until its automation answers; false with
    // error() when it did not.
    bool start(const DevServerProcess& server, const Options& options);
    // Closes the window as a person does and waits for the program to end; its exit status, or -1
    // when it had to be killed.
    int close();
    bool isRunning();
    // The program's process.
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& documents() const { return documents_; }
    // The program's console output so far (its log file).
    std::string log() const;

    // Input; each answers once the program handled it.
    bool press(double x, double y);
    bool move(double x, double y);
    bool release(double x, double y);
    bool tap(double x, double y);
    bool wheel(double x, double y, double dx, double dy);
    // One key with SDL modifier bits: key("Backspace"), key("A", KMOD_CTRL).
    bool key(const std::string& name, unsigned mod = 0);
    // Characters as typed on a keyboard.
    bool type(const std::string& text);
    // An input method: the text it is composing, then what it commits.
    bool compose(const std::string& text, int start = 0, int length = 0);
    bool commit(const std::string& text);
    // "focus-lost", "focus-gained", "minimized", "restored" or "close".
    bool window(const std::string& event);
    // Moves the program's clock on (the skippable clock only); due timers fire on the way.
    bool skipClock(double seconds);

    // What a person sees.
    std::vector<Shown> texts();
    // The texts shown, one a line with where they are: for a journey's failure message.
    std::string describe();
    std::optional<State> state();
    // The window as a PNG in the journey's folder; the path, or none when it failed.
    std::optional<std::filesystem::path> picture(const std::string& name);

    // Waits until a shown text satisfies `match` (reachable ones only, unless asked otherwise).
    std::optional<Shown> waitForText(const std::function<bool(const std::string&)>& match,
                                     bool reachableOnly = true, double seconds = patience);
    std::optional<Shown> waitForText(const std::string& exact, bool reachableOnly = true,
                                     double seconds = patience);
    // Until no shown text satisfies `match`.
    bool waitForNoText(const std::string& exact, double seconds = patience);
    bool waitForState(const std::string& state, double seconds = patience);
    // Waits for the text, then taps its centre.
    bool tapText(const std::string& exact, double seconds = patience);
    // Polls `ready` until it answers true.
    bool waitUntil(const std::function<bool()>& ready, double seconds = patience);

  private:
    // One command, its answer; none when the program did not answer.
    std::optional<std::string> ask(const std::string& command);
    bool askOk(const std::string& command);
    bool connect(double seconds);

    std::filesystem::path folder_;
    std::filesystem::path documents_;
    std::filesystem::path socketPath_;
    std::filesystem::path logPath_;
    std::filesystem::path pictures_;
    pid_t pid_ = -1;
    int socket_ = -1;
    std::string buffer_;
    std::string error_;
};

}  // namespace testsupport
