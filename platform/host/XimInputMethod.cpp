#include "platform/host/XimInputMethod.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

// How long quitting waits for the thread to close the server's connection; one that hangs is left.
constexpr auto kClosePatience = std::chrono::seconds(1);

// Servers spoken to over D-Bus, whose XIM would type a second time what they send there.
bool isBusServer(const std::string& name) {
    return name == "ibus" || name == "fcitx" || name == "fcitx5";
}

// "@im=NAME" of XMODIFIERS; empty when it names none.
std::string modifierServer() {
    const char* value = std::getenv("XMODIFIERS");
    const std::string modifiers = value ? value : "";
    const auto at = modifiers.find("@im=");
    if (at == std::string::npos) {
        return {};
    }
    const auto end = modifiers.find('@', at + 4);
    return modifiers.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

bool isUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::string(codeset) == "UTF-8";
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || result.empty()) {
            result.emplace_back();
        }
        result.back() += byte;
    }
    return result;
}

std::string utf8(wchar_t character) {
    auto code = static_cast<std::uint32_t>(character);
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// An Xlib callback of another signature, as Xlib keeps them.
template <auto function>
XIMProc callback() {
    return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(function));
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

// The thread's side: its own connection to the display, the server's XIM and the window's input
// context. Everything here runs on the thread.
class XimInputMethod::Worker {
  public:
    Worker(std::shared_ptr<Channel> channel, std::string display, std::string server, Window window)
        : channel_(std::move(channel)),
          displayName_(std::move(display)),
          server_(std::move(server)),
          window_(window) {}

    void run() {
        display_ = XOpenDisplay(displayName_.c_str());
        if (!display_) {
            log("input method: XIM: no display " + displayName_);
            return;
        }
        // Named, so that Xlib never falls back to composing by itself.
        const std::string modifiers = "@im=" + server_;
        XSetLocaleModifiers(modifiers.c_str());
        open();
        while (takeJobs()) {
            takeEvents();
            if (serverGone_) {
                serverGone_ = false;
                waitForServer();
            }
            if (serverCame_) {
                serverCame_ = false;
                open();
            }
            pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {channel_->wake[0], POLLIN, 0}};
            XFlush(display_);
            if (XEventsQueued(display_, QueuedAfterReading) == 0) {
                ::poll(waits, 2, -1);
            }
            char drained[64];
            while (::read(channel_->wake[0], drained, sizeof drained) > 0) {
            }
        }
        close();
        XCloseDisplay(display_);
    }

    void focus(bool in) {
        if (ic_) {
            in ? XSetICFocus(ic_) : XUnsetICFocus(ic_);
        }
    }

    void reset() {
        if (!ic_) {
            return;
        }
        std::string text;
        if (char* left = Xutf8ResetIC(ic_)) {
            text = left;
            XFree(left);
        }
        if (!text.empty()) {
            channel_->send(InputMethodEvent::Commit{text});
        }
        showPreedit({});
    }

    // The candidate window goes under the field (on the screen `x`, `y` is its top left).
    void place(int x, int y, int height) {
        if (!ic_) {
            return;
        }
        int left = 0, top = 0;
        Window child = None;
        if (!XTranslateCoordinates(display_, DefaultRootWindow(display_), window_, x, y, &left, &top,
                                   &child)) {
            return;
        }
        XPoint spot{static_cast<short>(left), static_cast<short>(top + height)};
        XVaNestedList attributes = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
        XSetICValues(ic_, XNPreeditAttributes, attributes, nullptr);
        XFree(attributes);
    }

    // Keys the server takes are answered once Xlib has handed them over (it waits for a server that
    // asks for keys in step), with what has come back by then. No question is asked after the key:
    // uim left a question asked right after a commit unanswered, and the keys after it with it.
    void key(std::uint64_t number, const KeyStroke& key) {
        if (!ic_) {
            channel_->send(InputMethodEvent::Answer{number, false});
            return;
        }
        XEvent event{};
        event.xkey.type = key.release ? KeyRelease : KeyPress;
        event.xkey.serial = NextRequest(display_);
        event.xkey.display = display_;
        event.xkey.window = window_;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.time = key.time;
        event.xkey.state = key.state;
        event.xkey.keycode = key.keycode;
        event.xkey.same_screen = True;
        if (!XFilterEvent(&event, None)) {
            channel_->send(InputMethodEvent::Answer{number, false});
            return;
        }
        XSync(display_, False);
        takeEvents();
        channel_->send(InputMethodEvent::Answer{number, true});
    }

  private:
    // Runs the jobs posted; false once the worker is to end.
    bool takeJobs() {
        for (;;) {
            std::function<void(Worker&)> job;
            {
                std::lock_guard lock(channel_->mutex);
                if (channel_->stop) {
                    return false;
                }
                if (channel_->jobs.empty()) {
                    return true;
                }
                job = std::move(channel_->jobs.front());
                channel_->jobs.pop_front();
            }
            job(*this);
        }
    }

    void open() {
        im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
        if (!im_) {
            waitForServer();
            return;
        }
        XIMCallback destroyed{reinterpret_cast<XPointer>(this), callback<&Worker::imDestroyed>()};
        XSetIMValues(im_, XNDestroyCallback, &destroyed, nullptr);
        XIMStyles* styles = nullptr;
        bool callbacks = false;
        if (!XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) && styles) {
            for (unsigned short i = 0; i < styles->count_styles; ++i) {
                callbacks |= styles->supported_styles[i] == (XIMPreeditCallbacks | XIMStatusNothing);
            }
            XFree(styles);
        }
        if (callbacks) {
            // Its composition is shown in the field, as the D-Bus input methods' is.
            XIMCallback start{reinterpret_cast<XPointer>(this), callback<&Worker::preeditStart>()};
            XIMCallback done{reinterpret_cast<XPointer>(this), callback<&Worker::preeditDone>()};
            XIMCallback draw{reinterpret_cast<XPointer>(this), callback<&Worker::preeditDraw>()};
            XIMCallback caret{reinterpret_cast<XPointer>(this), callback<&Worker::preeditCaret>()};
            XVaNestedList preedit =
                XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                    XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret, nullptr);
            ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditCallbacks | XIMStatusNothing, XNClientWindow,
                            window_, XNFocusWindow, window_, XNPreeditAttributes, preedit, nullptr);
            XFree(preedit);
        } else {
            ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window_,
                            XNFocusWindow, window_, nullptr);
        }
        if (!ic_) {
            log("input method: XIM: the server " + server_ + " made no input context");
            XCloseIM(im_);
            im_ = nullptr;
            waitForServer();
            return;
        }
        if (waiting_) {
            XUnregisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, &Worker::instantiated,
                                             reinterpret_cast<XPointer>(this));
            waiting_ = false;
        }
        log("input method: XIM: " + server_ + std::string(callbacks ? "" : " (composing in its own window)"));
        channel_->send(InputMethodEvent::Connected{});
    }

    void close() {
        if (ic_) {
            XDestroyIC(ic_);
            ic_ = nullptr;
        }
        if (im_) {
            XCloseIM(im_);
            im_ = nullptr;
        }
        if (waiting_) {
            XUnregisterIMInstantiateCallback(display_, nullptr, nullptr, nullptr, &Worker::instantiated,
                                             reinterpret_cast<XPointer>(this));
            waiting_ = false;
        }
    }

    // Xlib tells when a server takes the display's XIM again.
    void waitForServer() {
        if (!waiting_) {
            waiting_ = XRegisterIMInstantiateCallback(
                display_, nullptr, nullptr, nullptr, &Worker::instantiated, reinterpret_cast<XPointer>(this));
        }
    }

    // The events queued on the connection: the XIM's own messages, and the commits and keys it
    // handed back, which Xlib queues as key events of the window.
    void takeEvents() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Every event goes through the filter: it also marks the ones the server handed back.
            if (XFilterEvent(&event, None) || event.type != KeyPress || event.xkey.window != window_ ||
                !ic_) {
                continue;
            }
            lookUp(event.xkey);
        }
    }

    void lookUp(XKeyEvent& event) {
        std::string buffer(64, '\0');
        KeySym keysym = NoSymbol;
        Status status = XLookupNone;
        int size =
            Xutf8LookupString(ic_, &event, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        if (status == XBufferOverflow) {
            buffer.assign(static_cast<std::size_t>(size) + 1, '\0');
            size = Xutf8LookupString(ic_, &event, buffer.data(), static_cast<int>(buffer.size()), &keysym,
                                     &status);
        }
        buffer.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        if (status == XLookupChars || (status == XLookupBoth && event.keycode == 0)) {
            if (!buffer.empty()) {
                channel_->send(InputMethodEvent::Commit{buffer});
            }
        } else if ((status == XLookupKeySym || status == XLookupBoth) && event.keycode != 0) {
            // A key it does not take: typed as the layout has it (through dead keys and Compose).
            KeyStroke key;
            key.keysym = static_cast<std::uint32_t>(keysym);
            key.keycode = event.keycode;
            key.state = event.state;
            key.time = static_cast<std::uint32_t>(event.time);
            channel_->send(InputMethodEvent::ForwardedKey{key});
        }
    }

    void showPreedit(std::vector<std::string> preedit) {
        if (preedit == preedit_) {
            return;
        }
        preedit_ = std::move(preedit);
        std::string text;
        for (const auto& character : preedit_) {
            text += character;
        }
        channel_->send(InputMethodEvent::Composition{text});
    }

    static void imDestroyed(XIM, XPointer data, XPointer) {
        auto& worker = *reinterpret_cast<Worker*>(data);
        log("input method: XIM: the server " + worker.server_ + " went");
        // Xlib frees what it had of the server.
        worker.im_ = nullptr;
        worker.ic_ = nullptr;
        worker.preedit_.clear();
        worker.serverGone_ = true;
        worker.channel_->send(InputMethodEvent::Lost{});
    }
    static void instantiated(Display*, XPointer data, XPointer) {
        reinterpret_cast<Worker*>(data)->serverCame_ = true;
    }
    static int preeditStart(XIC, XPointer, XPointer) {
        return -1;  // no limit to its length
    }
    static void preeditDone(XIC, XPointer data, XPointer) {
        reinterpret_cast<Worker*>(data)->showPreedit({});
    }
    static void preeditCaret(XIC, XPointer, XPointer) {}
    static void preeditDraw(XIC, XPointer data, XIMPreeditDrawCallbackStruct* change) {
        auto& worker = *reinterpret_cast<Worker*>(data);
        std::vector<std::string> preedit = worker.preedit_;
        const auto first =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(0, change->chg_first)), preedit.size());
        const auto length = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, change->chg_length)),
                                                  preedit.size() - first);
        std::vector<std::string> inserted;
        if (change->text && change->text->encoding_is_wchar && change->text->string.wide_char) {
            for (unsigned short i = 0; i < change->text->length; ++i) {
                inserted.push_back(utf8(change->text->string.wide_char[i]));
            }
        } else if (change->text && change->text->string.multi_byte) {
            inserted = characters(change->text->string.multi_byte);
        }
        preedit.erase(preedit.begin() + static_cast<std::ptrdiff_t>(first),
                      preedit.begin() + static_cast<std::ptrdiff_t>(first + length));
        preedit.insert(preedit.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(),
                       inserted.end());
        worker.showPreedit(std::move(preedit));
    }

    std::shared_ptr<Channel> channel_;
    const std::string displayName_;
    const std::string server_;
    const Window window_;
    Display* display_ = nullptr;
    XIM im_ = nullptr;
    XIC ic_ = nullptr;
    bool waiting_ = false;     // for a server to come
    bool serverGone_ = false;  // told by Xlib while it read
    bool serverCame_ = false;
    std::vector<std::string> preedit_;  // characters
};

std::optional<std::string> XimInputMethod::serverName(const std::string& display) {
    if (std::string named = modifierServer(); !named.empty()) {
        if (named == "none" || named == "local" || isBusServer(named)) {
            return std::nullopt;
        }
        return named;
    }
    // Xlib's default: the first server the display lists.
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, DefaultRootWindow(connection),
                           XInternAtom(connection, "XIM_SERVERS", False), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count > 0) {
        if (char* name = XGetAtomName(connection, reinterpret_cast<Atom*>(data)[0])) {
            const std::string server = name;
            XFree(name);
            constexpr std::string_view prefix = "@server=";
            if (server.rfind(prefix, 0) == 0 && !isBusServer(server.substr(prefix.size()))) {
                found = server.substr(prefix.size());
            }
        }
    }
    if (data) {
        XFree(data);
    }
    XCloseDisplay(connection);
    return found;
}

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

XimInputMethod::XimInputMethod(std::string display, std::string server, unsigned long window)
    : channel_(std::make_shared<Channel>()) {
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
    // A server that hangs holds the thread: it is left to end with the program.
    if (!channel_->ended.wait_for(lock, kClosePatience, [this] { return channel_->finished; })) {
        log("input method: XIM: the server does not answer; its connection is left open");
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
    channel_->post([x, y, height](Worker& worker) { worker.place(x, y, height); });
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
    for (const auto& message : taken) {
        if (std::holds_alternative<InputMethodEvent::Connected>(message)) {
            connected_ = true;
        } else if (std::holds_alternative<InputMethodEvent::Lost>(message)) {
            connected_ = false;
        }
    }
    return taken;
}

}  // namespace ui
