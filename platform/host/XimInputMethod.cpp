#include "platform/host/XimInputMethod.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/XErrorGuard.h"
#include "platform/host/XimConnection.h"

namespace ui {

namespace {

// How long quitting waits for the thread to say goodbye to the server.
constexpr auto kClosePatience = std::chrono::seconds(1);

bool isUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::string(codeset) == "UTF-8";
}

}  // namespace

// What the main thread and the worker share; the worker keeps it while it runs, so that a worker
// left hanging on a server outlives the input method.
struct XimInputMethod::Channel {
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<std::function<void(Worker&)>> jobs;
    std::vector<InputMethodMessage> outbox;
    bool stop = false;
    bool finished = false;
    int wake[2] = {-1, -1};

    Channel() {
        if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            wake[0] = wake[1] = -1;
        }
    }
    ~Channel() {
        for (int descriptor : wake) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
    }
    void post(std::function<void(Worker&)> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        const char byte = 0;
        [[maybe_unused]] auto written = ::write(wake[1], &byte, 1);
    }
    void send(InputMethodMessage message) {
        {
            std::lock_guard lock(mutex);
            outbox.push_back(std::move(message));
        }
        RunLoop::main().wakeUp();
    }
};

// The thread's side: its own connection to the display, and the server's input context on it.
// Jobs run in the order posted, each once the one before has its answer; everything here runs on
// the thread.
class XimInputMethod::Worker : private XimConnection::Listener {
  public:
    Worker(std::shared_ptr<Channel> channel, std::string display, std::string server, Window window)
        : channel_(std::move(channel)),
          displayName_(std::move(display)),
          server_(std::move(server)),
          window_(window) {}

    void run() {
        Display* display = XOpenDisplay(displayName_.c_str());
        if (!display) {
            log("input method: XIM: no display " + displayName_);
            return;
        }
        // Until the connection is closed: its goodbye to the server is flushed there.
        XErrorGuard guard(display);
        {
            XimConnection connection(display, server_, window_, *this);
            connection_ = &connection;
            while (takeJobs()) {
                takeEvents(display);
                waitForWork(display);
            }
            connection_ = nullptr;
        }
        XCloseDisplay(display);
    }

    void key(std::uint64_t number, const KeyStroke& key) { connection_->key(number, key); }
    void focus(bool in) { connection_->focus(in); }
    void reset() { connection_->reset(); }
    void place(int x, int y) { connection_->place(x, y); }

  private:
    // Takes the jobs posted and runs those whose turn has come; false once the worker is to end.
    bool takeJobs() {
        {
            std::lock_guard lock(channel_->mutex);
            if (channel_->stop) {
                return false;
            }
            std::move(channel_->jobs.begin(), channel_->jobs.end(), std::back_inserter(waiting_));
            channel_->jobs.clear();
        }
        while (!waiting_.empty() && !connection_->isBusy()) {
            auto job = std::move(waiting_.front());
            waiting_.pop_front();
            job(*this);
        }
        return true;
    }

    void takeEvents(Display* display) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            connection_->handle(event);
            // What the event ended lets the next job go.
            if (!connection_->isBusy() && !waiting_.empty()) {
                return;
            }
        }
    }

    void waitForWork(Display* display) {
        XFlush(display);
        if (XEventsQueued(display, QueuedAfterReading) > 0 || (!waiting_.empty() && !connection_->isBusy())) {
            return;
        }
        pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {channel_->wake[0], POLLIN, 0}};
        ::poll(waits, 2, -1);
        char drained[64];
        while (::read(channel_->wake[0], drained, sizeof drained) > 0) {
        }
    }

    void connected() override { channel_->send(InputMethodEvent::Connected{}); }
    void lost() override { channel_->send(InputMethodEvent::Lost{}); }
    void committed(const std::string& text) override { channel_->send(InputMethodEvent::Commit{text}); }
    void composing(const std::string& text) override { channel_->send(InputMethodEvent::Composition{text}); }
    void handedBack(const KeyStroke& key) override { channel_->send(InputMethodEvent::ForwardedKey{key}); }
    void keyDone(std::uint64_t number, bool taken) override {
        channel_->send(InputMethodEvent::Answer{number, taken});
    }

    std::shared_ptr<Channel> channel_;
    const std::string displayName_;
    const std::string server_;
    const Window window_;
    XimConnection* connection_ = nullptr;
    std::deque<std::function<void(Worker&)>> waiting_;
};

bool XimInputMethod::useUtf8CharacterType() {
    const auto works = [] { return isUtf8() && XSupportsLocale(); };
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    if (saved != "C" && saved != "POSIX" && works()) {
        return true;
    }
    // A Korean desktop has LANG=ko_KR.UTF-8; a bare one may have none that Xlib knows.
    for (const char* name : {"", "C.UTF-8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) && works()) {
            return true;
        }
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return false;
}

XimInputMethod::XimInputMethod(std::string display, std::string server, unsigned long window,
                               KeyLookup lookUp)
    : channel_(std::make_shared<Channel>()), lookUp_(std::move(lookUp)) {
    XErrorGuard::install();
    std::thread([channel = channel_, display = std::move(display), server = std::move(server), window] {
        Worker(channel, display, server, window).run();
        std::lock_guard lock(channel->mutex);
        channel->finished = true;
        channel->ended.notify_all();
    }).detach();
}

XimInputMethod::~XimInputMethod() {
    std::unique_lock lock(channel_->mutex);
    channel_->stop = true;
    lock.unlock();
    channel_->post([](Worker&) {});
    lock.lock();
    if (!channel_->ended.wait_for(lock, kClosePatience, [this] { return channel_->finished; })) {
        log("input method: XIM: the thread did not end in time; it is left to end with the program");
    }
}

void XimInputMethod::focusIn() {
    channel_->post([](Worker& worker) { worker.focus(true); });
}

void XimInputMethod::focusOut() {
    channel_->post([](Worker& worker) { worker.focus(false); });
}

void XimInputMethod::reset() {
    channel_->post([](Worker& worker) { worker.reset(); });
}

void XimInputMethod::setCursorRect(int x, int y, int, int height) {
    // The candidate window goes under the field.
    channel_->post([x, y = y + height](Worker& worker) { worker.place(x, y); });
}

std::uint64_t XimInputMethod::processKey(const KeyStroke& key) {
    const std::uint64_t number = ++lastKey_;
    channel_->post([number, key](Worker& worker) { worker.key(number, key); });
    return number;
}

std::vector<InputMethodMessage> XimInputMethod::takeMessages() {
    std::vector<InputMethodMessage> taken;
    {
        std::lock_guard lock(channel_->mutex);
        taken = std::exchange(channel_->outbox, {});
    }
    for (auto& message : taken) {
        if (std::holds_alternative<InputMethodEvent::Connected>(message)) {
            connected_ = true;
        } else if (std::holds_alternative<InputMethodEvent::Lost>(message)) {
            connected_ = false;
        } else if (auto* handedBack = std::get_if<InputMethodEvent::ForwardedKey>(&message);
                   handedBack && !handedBack->key.keysym && lookUp_) {
            // Looked up as every other key is, in the keyboard's layout of now.
            handedBack->key.keysym = lookUp_(handedBack->key);
        }
    }
    return taken;
}

}  // namespace ui
