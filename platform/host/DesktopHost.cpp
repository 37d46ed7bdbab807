#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>
#include <variant>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputMethod.h"
#include "platform/host/WindowFit.h"
#include "platform/host/XKeys.h"
#include "platform/host/XWindowTitle.h"
#include "platform/render/Canvas.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/ImageRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/DisplayTracker.h"
#include "platform/uikit/Painter.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TextInputLook.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// Where SDL has no descriptor to wait on (a display server other than X), how long the loop sleeps
// at most between looks at SDL's queue.
constexpr double kPollInterval = 0.01;
// While the clock is being skipped, how often it moves on.
constexpr double kSkipInterval = 0.01;

SDL_threadID mainThread = 0;

constexpr const char* kXModifiers = "XMODIFIERS";

// SDL's modifier bits that are locks, not keys held down.
constexpr int kLockModifiers = KMOD_NUM | KMOD_CAPS | KMOD_MODE | KMOD_SCROLL;

// SDL's drivers that show nothing (tests): no display to fit into, no input from one.
bool isDisplayless() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return driver == "dummy" || driver == "offscreen";
}

// Events SDL queues from other threads end the loop's sleep at once. Those queued on the main
// thread are taken on this turn (SDL sees a sentinel of its own on each look at an empty queue).
int wakeRunLoop(void*, SDL_Event*) {
    if (SDL_ThreadID() != mainThread) {
        RunLoop::main().wakeUp();
    }
    return 0;
}

int toPixels(double points, double scale) {
    return static_cast<int>(std::lround(points * scale));
}

std::shared_ptr<View> firstResponderView() {
    return std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
}

// The frame of the first responder in window coordinates, when it is a view in a window.
std::optional<Rect> firstResponderFrame() {
    auto view = firstResponderView();
    if (!view || !view->window()) {
        return std::nullopt;
    }
    return view->convertRectTo(view->bounds(), nullptr);
}

// The text being composed, in a strip under the responder (above it near the bottom edge), as a
// desktop input method shows it.
void drawComposition(Canvas& canvas, const std::string& text, Size screen) {
    if (text.empty()) {
        return;
    }
    Rect anchor = firstResponderFrame().value_or(Rect{0, screen.height - 44, screen.width, 44});
    TextLayout layout(text, Font::systemFont(17), Color::blackColor());
    Size size = layout.size();
    Rect box{anchor.x(), anchor.maxY() + 2, size.width + 12, size.height + 8};
    if (box.maxY() > screen.height) {
        box.origin.y = std::max(0.0, anchor.y() - box.height() - 2);
    }
    canvas.setFillColor(Color::fromRGB255(255, 249, 214));
    canvas.fillRect(box);
    canvas.setStrokeColor(Color::grayColor());
    canvas.setLineWidth(1);
    canvas.strokeRect(box.inset(0.5, 0.5));
    canvas.drawText(layout, {box.x() + 6, box.y() + 4});
    canvas.setFillColor(Color::blackColor());
    canvas.fillRect({box.x() + 6, box.y() + 4 + size.height, size.width, 1});
}

// SDL starts input-method glue of its own (IBus, fcitx) with its video, and the glue connects with
// D-Bus calls that wait: a hung input method kept the window from ever opening, and the glue would
// take keys the host gives the input method itself. SDL leaves D-Bus alone for the life of the
// process when the session bus cannot be reached the first time it starts, so it starts once with
// the bus hidden from it. The environment changes before the application has threads to read it.
void startSdlOffTheSessionBus() {
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* name = "DBUS_SESSION_BUS_ADDRESS";
        const char* value = std::getenv(name);
        const std::optional<std::string> saved = value ? std::optional<std::string>(value) : std::nullopt;
        ::setenv(name, "disabled:", 1);
        SDL_Init(0);
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
        // XMODIFIERS is made to exist now, so that hiding it later only replaces its value.
        if (!std::getenv(kXModifiers)) {
            ::setenv(kXModifiers, "", 1);
        }
    });
}

// SDL's video opens the display's XIM itself, on the main thread, and waits there for the server:
// a hung one kept the window from opening, and the host speaks to it itself (XimInputMethod). SDL
// starts with none named.
class XimHiddenFromSdl {
  public:
    XimHiddenFromSdl() {
        const char* value = std::getenv(kXModifiers);
        saved_ = value ? value : "";
        ::setenv(kXModifiers, "@im=none", 1);
    }
    ~XimHiddenFromSdl() { ::setenv(kXModifiers, saved_.c_str(), 1); }
    XimHiddenFromSdl(const XimHiddenFromSdl&) = delete;
    XimHiddenFromSdl& operator=(const XimHiddenFromSdl&) = delete;

  private:
    std::string saved_;
};

bool isPointerButton(const SDL_Event& event) {
    return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

// SDL's own keys and text (where the host does not take the X keys itself).
bool isKeyOrText(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
            return true;
        default:
            return false;
    }
}

double realSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string timestampForFileName() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

}  // namespace

// A key typed while keys are held: an X key on its way to the input method, or SDL's own key or
// text event.
struct DesktopHost::HeldKey {
    std::variant<KeyStroke, SDL_Event> key;
};

DesktopHost::DesktopHost(HostOptions options) : options_(std::move(options)) {
    if (!(options_.scale > 0) || !std::isfinite(options_.scale)) {
        options_.scale = 1;
    }
    windowScale_ = options_.scale;
    translator_.setScale(windowScale_);
    Application::shared()->setUserInterfaceIdiom(
        options_.device == HostDevice::tablet ? UserInterfaceIdiom::pad : UserInterfaceIdiom::phone);
    screenSize_ = Window::mainScreenBounds().size;
    startSdlOffTheSessionBus();
}

DesktopHost::~DesktopHost() {
    close();
}

bool DesktopHost::open() {
    if (window_) {
        return true;
    }
    error_.clear();
    // The click that gives the window the keyboard also taps what it lands on, as in the desktop's
    // other programs (SDL drops it by default).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The host draws into the window's own surface. An accelerated one would make SDL destroy the
    // window it just showed and make another (with the keys typed into the first lost).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // SDL's handlers only note a signal for its next look at the queue; ours also wake the loop.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool videoFailed = [] {
        XimHiddenFromSdl hidden;
        return SDL_InitSubSystem(SDL_INIT_VIDEO) != 0;
    }();
    if (videoFailed) {
        error_ = std::string("no display: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    auto key = Application::shared()->keyWindow();
    Size size = key ? key->bounds().size : screenSize_;
    windowScale_ = options_.scale;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               toPixels(size.width, windowScale_), toPixels(size.height, windowScale_),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    // SDL starts with text input on; it follows the first responder instead.
    SDL_StopTextInput();
    textInputOn_ = false;
    textInputRect_.reset();
    // On X the host takes every key itself, before SDL and the display's XIM: while a field has the
    // keys they go to the desktop's input method, which the host speaks to itself (SDL's glue loses
    // the keys it hands back and types keys before the text committed ahead of them), and keys typed
    // as they are compose dead keys and Compose sequences. Without an input method (none runs, or it
    // starts later) they take the same way, in the order they came among clicks.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && std::string(driver) == "x11" && XKeys::tapKeys(window_)) {
        useInputMethod(InputMethod::connect(XKeys::windowOf(window_), XKeys::keysymOf));
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    // Shown only once its keys are taken: Xlib converts each key as it reads it, and the wait for
    // the map already reads the keys typed as the window appears.
    fitToDisplay(size);
    SDL_ShowWindow(window_);
    // The window manager's frame is known once the window is shown.
    fitToDisplay(size);
    setXWindowTitle(window_, options_.title);
    displayConnection_ = XKeys::connectionOf(window_);
    quitSignals_ = std::make_unique<QuitSignals>();
    mainThread = SDL_ThreadID();
    SDL_AddEventWatch(wakeRunLoop, nullptr);
    DisplayTracker::setDirtyCallback([] { RunLoop::main().wakeUp(); });
    // An application that leaves by itself (idle with no way to sign in again) leaves the screen
    // as a desktop program does: minimised, until the person brings it back.
    NotificationCenter::defaultCenter().addObserver(this, Application::didEnterBackgroundNotification,
                                                    [this](const Notification&) {
                                                        if (!changingState_ && window_ && !minimized_) {
                                                            minimized_ = true;
                                                            SDL_MinimizeWindow(window_);
                                                        }
                                                    });
    NotificationCenter::defaultCenter().addObserver(this, Application::activationRequestedNotification,
                                                    [this](const Notification&) {
                                                        if (!window_)
                                                            return;
                                                        if (minimized_)
                                                            SDL_RestoreWindow(window_);
                                                        SDL_RaiseWindow(window_);
                                                        becomeActive();
                                                    });
    if (options_.automationSocket) {
        automation_ = std::make_unique<HostAutomation>(*this);
        if (!automation_->listen(*options_.automationSocket)) {
            error_ = "no automation: " + automation_->error();
            close();
            return false;
        }
    }
    needsPaint_ = true;
    if (options_.snapshotPath) {
        snapshotDue_ = RunLoop::main().now() + options_.snapshotAfter;
    }
    return true;
}

void DesktopHost::useInputMethod(std::unique_ptr<InputMethod> method) {
    inputMethod_ = std::make_unique<InputMethodKeys>(std::move(method), inputMethodTarget_);
    if (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) {
        inputMethod_->windowFocused();
    }
}

void DesktopHost::fitToDisplay(Size points) {
    // A driver without a display (tests) has no size to fit into.
    if (isDisplayless()) {
        return;
    }
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        return;
    }
    EdgeInsets frame;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        frame = {double(top), double(left), double(bottom), double(right)};
    }
    windowScale_ = WindowFit::scale(points, options_.scale, {double(usable.w), double(usable.h)}, frame);
    translator_.setScale(windowScale_);
    const int width = toPixels(points.width, windowScale_), height = toPixels(points.height, windowScale_);
    SDL_SetWindowSize(window_, width, height);
    fittedPoints_ = points;
    refit_.fitted(frame, {double(width), double(height)});
    needsPaint_ = true;
    const int outerWidth = width + left + right, outerHeight = height + top + bottom;
    SDL_SetWindowPosition(window_, usable.x + left + std::max(0, (usable.w - outerWidth) / 2),
                          usable.y + top + std::max(0, (usable.h - outerHeight) / 2));
}

void DesktopHost::followWindowFrame(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || !window_ || event.window.windowID != SDL_GetWindowID(window_)) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            refit_.resized({double(event.window.data1), double(event.window.data2)});
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_EXPOSED: {
            int top = 0, left = 0, bottom = 0, right = 0;
            if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                refit_.needsRefit({double(top), double(left), double(bottom), double(right)})) {
                fitToDisplay(fittedPoints_);
            }
            break;
        }
        default:
            break;
    }
}

void DesktopHost::close() {
    if (translator_.isTouching()) {
        translator_.cancelTouch();
    }
    automation_.reset();
    heldKeys_.clear();
    if (window_) {
        inputMethod_.reset();
        XKeys::untapKeys();
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
        NotificationCenter::defaultCenter().removeObserver(this);
        DisplayTracker::setDirtyCallback({});
        SDL_DelEventWatch(wakeRunLoop, nullptr);
        quitSignals_.reset();
        displayConnection_ = -1;
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

int DesktopHost::run() {
    if (!open()) {
        log("host: " + error_);
        return 1;
    }
    while (step(std::nullopt)) {
    }
    enterBackground();
    Application::shared()->simulateTerminate();
    return snapshotFailed_ ? 1 : 0;
}

bool DesktopHost::step(std::optional<double> maxWait) {
    ++stepCount_;
    if (quitSignals_ && quitSignals_->take()) {
        quit_ = true;
    }
    if (quit_) {
        return false;
    }
    if (!window_ && !open()) {
        log("host: " + error_);
        quit_ = true;
        return false;
    }
    if (automation_) {
        automation_->takeCommands();
    }
    if (inputMethod_) {
        inputMethod_->pump(realSeconds());
    }
    const bool handledAll = takeEvents() && !keysWait();
    if (automation_ && handledAll) {
        automation_->answerHandledInput();
    }
    if (quit_) {
        return false;
    }
    continueClockSkip();
    const auto wait = waitLimit(maxWait);
    const auto descriptors = wakingDescriptors();
    RunLoop::main().runOnce(wait, descriptors);
    updateTextInput();
    if (DisplayTracker::takeDirty() || needsPaint_) {
        paint();
    }
    takeRequestedSnapshot();
    return !quit_;
}

bool DesktopHost::takeEvents() {
    // Work queued before these events came (the first screen a launch puts up, what a layout set
    // going) is done before them: a key goes where that work put the keys.
    if (RunLoop::main().pendingWorkCount() > 0) {
        RunLoop::main().runOnce(0);
    }
    releaseHeldKeys();
    SDL_Event event;
    while (!quit_) {
        // What comes after keys still waiting for the input method waits for them: a click acts on
        // what they type.
        if (keysWaitForInputMethod() || !nextEvent(event)) {
            return !keysWaitForInputMethod();
        }
        if (event.type == SDL_SYSWMEVENT) {
            takeSystemEvent(event);
            continue;
        }
        if (isKeyOrText(event)) {
            holdsKeys() ? heldKeys_.push_back({event}) : takeKey(event);
            continue;
        }
        followWindowState(event);
        followWindowFrame(event);
        handle(translator_.handle(event));
        // What a click sets going (a field taking the keys, a screen coming) happens before the
        // events after it.
        if (isPointerButton(event)) {
            return !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
    }
    return true;
}

bool DesktopHost::nextEvent(SDL_Event& event) {
    // SDL ends each look at its queue with a mark of its own, which ends a poll: a turn that
    // stopped early left one before what came since.
    return SDL_PollEvent(&event) || (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && SDL_PollEvent(&event));
}

bool DesktopHost::keysWaitForInputMethod() const {
    return inputMethod_ && !inputMethod_->isIdle();
}

bool DesktopHost::keysWait() const {
    return !heldKeys_.empty() || keysWaitForInputMethod();
}

bool DesktopHost::showsStandIn() const {
    return holdKeys_ && holdKeys_();
}

bool DesktopHost::holdsKeys() const {
    return !heldKeys_.empty() || showsStandIn();
}

void DesktopHost::takeKey(const SDL_Event& event) {
    followWindowState(event);
    handle(translator_.handle(event));
}

void DesktopHost::pressKey(const KeyStroke& key) {
    // The key goes where the keys are now, the field a click just gave them to included. Every key
    // takes the one queue, a secret's and those with no field too, so that it comes after the keys
    // still waiting for the input method's answer.
    updateTextInput();
    inputMethod_->press(key);
    inputMethod_->pump(realSeconds());
}

void DesktopHost::releaseHeldKeys() {
    if (heldKeys_.empty() || showsStandIn()) {
        return;
    }
    for (const HeldKey& held : std::exchange(heldKeys_, {})) {
        if (const auto* key = std::get_if<KeyStroke>(&held.key)) {
            pressKey(*key);
        } else {
            takeKey(std::get<SDL_Event>(held.key));
        }
    }
}

void DesktopHost::dropHeldKeys() {
    heldKeys_.clear();
}

std::optional<double> DesktopHost::waitLimit(std::optional<double> maxWait) {
    std::optional<double> wait;
    const auto atMost = [&wait](double seconds) {
        wait = std::max(0.0, wait ? std::min(*wait, seconds) : seconds);
    };
    if (maxWait) {
        atMost(*maxWait);
    }
    if (snapshotDue_) {
        atMost(*snapshotDue_ - RunLoop::main().now());
    }
    if (skipTarget_) {
        atMost(kSkipInterval);
    }
    // A key the input method has not answered is typed as it is once its patience runs out.
    if (auto deadline = inputMethod_ ? inputMethod_->nextDeadline() : std::nullopt) {
        atMost(*deadline - realSeconds());
    }
    // Input that waits behind keys the input method holds waits for its answer or its patience to
    // end, both of which wake the loop, as keys held for the screen to come wait for the work that
    // brings it; the automation's answer waits with them.
    if (DisplayTracker::isDirty() || needsPaint_ || (automation_ && automation_->hasWork() && !keysWait())) {
        atMost(0);
    }
    // A driver with no display (tests) has no input but what the host pushes itself.
    if (displayConnection_ < 0 && !isDisplayless()) {
        atMost(kPollInterval);
    }
    // What was done since the queue was last looked at may have read events off the connection
    // (a round trip does) or left requests unsent: SDL takes the one and sends the other now.
    SDL_PumpEvents();
    if (!keysWaitForInputMethod() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        atMost(0);
    }
    return wait;
}

std::vector<int> DesktopHost::wakingDescriptors() const {
    std::vector<int> descriptors;
    for (int descriptor : {displayConnection_, quitSignals_ ? quitSignals_->descriptor() : -1,
                           automation_ ? automation_->descriptor() : -1}) {
        if (descriptor >= 0) {
            descriptors.push_back(descriptor);
        }
    }
    return descriptors;
}

void DesktopHost::handle(HostRequest request) {
    switch (request) {
        case HostRequest::none:
            break;
        case HostRequest::redraw:
        case HostRequest::resized:
            needsPaint_ = true;
            break;
        case HostRequest::snapshot:
            if (auto path = writeSnapshotToDocuments()) {
                log("host: snapshot written to " + path->string());
            } else {
                log("host: the snapshot could not be written");
            }
            break;
        case HostRequest::quit:
            quit_ = true;
            break;
    }
}

std::uint32_t DesktopHost::windowId() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

void DesktopHost::enterBackground() {
    changingState_ = true;
    Application::shared()->simulateEnterBackground();
    changingState_ = false;
}

void DesktopHost::becomeActive() {
    minimized_ = false;
    changingState_ = true;
    Application::shared()->simulateBecomeActive();
    changingState_ = false;
}

void DesktopHost::followWindowState(const SDL_Event& event) {
    auto application = Application::shared();
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Another window has the keyboard; the person may still be reading this one.
                    if (inputMethod_) {
                        inputMethod_->windowUnfocused();
                    }
                    showCarets(false);
                    // SDL's modifiers follow only the keys this window takes: one released in the
                    // other window would stay held here (Shift turning the wheel sideways).
                    SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & kLockModifiers));
                    application->simulateResignActive();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // A desktop has no push service to take over: out of sight the program stays
                    // connected and notifies, as an unfocused window does.
                    minimized_ = true;
                    application->simulateResignActive();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    becomeActive();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!minimized_) {
                        becomeActive();
                    }
                    showCarets(true);
                    if (inputMethod_) {
                        inputMethod_->windowFocused();
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The click acts on the text as the person sees it: with the syllable being composed.
            if (inputMethod_) {
                inputMethod_->finishComposing();
            }
            [[fallthrough]];
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            // A press on the window is the person using the application, whatever the window
            // manager (or its absence) said about the window before.
            if (application->applicationState() != ApplicationState::active) {
                becomeActive();
            }
            break;
        default:
            break;
    }
}

void DesktopHost::showCarets(bool shown) {
    if (TextInputLook::caretsShown() != shown) {
        TextInputLook::setCaretsShown(shown);
        DisplayTracker::markDirty();
    }
}

void DesktopHost::updateTextInput() {
    auto responder = Responder::currentFirstResponder();
    const bool wanted = responder && responder->showsKeyboard();
    if (usingInputMethod()) {
        // SDL's own text input stays off: the keys reach the input method through the host, or
        // are typed as they are into a secret.
        inputMethod_->follow(responder);
    }
    if (wanted != textInputOn_) {
        textInputOn_ = wanted;
        textInputRect_.reset();
        if (!usingInputMethod()) {
            wanted ? SDL_StartTextInput() : SDL_StopTextInput();
        }
        if (!wanted && !translator_.composition().empty()) {
            translator_.clearComposition();
            DisplayTracker::markDirty();
        }
    }
    if (wanted) {
        placeTextInput();
    }
}

void DesktopHost::placeTextInput() {
    // The input method puts its candidates next to the field. Telling it on every turn of the loop
    // floods it: only a field that moved is told.
    auto frame = firstResponderFrame();
    if (!frame) {
        return;
    }
    const Rect pixels{double(toPixels(frame->x(), windowScale_)), double(toPixels(frame->y(), windowScale_)),
                      double(toPixels(frame->width(), windowScale_)),
                      double(toPixels(frame->height(), windowScale_))};
    if (usingInputMethod()) {
        // It wants the screen's coordinates; the window may have moved under the field.
        int left = 0, top = 0;
        SDL_GetWindowPosition(window_, &left, &top);
        inputMethod_->setCursorRect(left + int(pixels.x()), top + int(pixels.y()), int(pixels.width()),
                                    int(pixels.height()));
        return;
    }
    if (textInputRect_ == pixels) {
        return;
    }
    textInputRect_ = pixels;
    SDL_Rect rect{int(pixels.x()), int(pixels.y()), int(pixels.width()), int(pixels.height())};
    SDL_SetTextInputRect(&rect);
}

void DesktopHost::takeSystemEvent(const SDL_Event& event) {
    if (!usingInputMethod() || !event.syswm.msg) {
        return;
    }
    auto key = XKeys::keyStroke(*event.syswm.msg);
    if (!key) {
        return;
    }
    // SDL never sees the key: its modifier state (Shift with the wheel) follows from here, its locks
    // kept.
    const int locks = SDL_GetModState() & kLockModifiers;
    SDL_SetModState(static_cast<SDL_Keymod>(
        locks | EventTranslator::sdlModifiers(XKeys::modifiers(XKeys::stateAfter(*key)))));
    if (!key->release && Application::shared()->applicationState() != ApplicationState::active) {
        becomeActive();
    }
    holdsKeys() ? heldKeys_.push_back({*key}) : pressKey(*key);
}

std::shared_ptr<Image> DesktopHost::renderFrame(double scale) const {
    auto window = Application::shared()->keyWindow();
    Size size = window ? window->bounds().size : screenSize_;
    if (window) {
        window->layoutIfNeeded();
    }
    const std::string& composition = translator_.composition();
    return ImageRenderer(size, scale).render([&](Canvas& canvas) {
        canvas.setFillColor(Color::whiteColor());
        canvas.fillRect({0, 0, size.width, size.height});
        if (window) {
            canvas.save();
            canvas.translate(-window->bounds().x(), -window->bounds().y());
            Painter::paintContents(*window, canvas);
            canvas.restore();
        }
        drawComposition(canvas, composition, size);
    });
}

void DesktopHost::paint() {
    needsPaint_ = false;
    auto frame = renderFrame(windowScale_);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!frame || !target) {
        return;
    }
    cairo_surface_t* surface = frame->surface();
    cairo_surface_flush(surface);
    // Cairo's ARGB32 is SDL's ARGB8888: both native-endian 32-bit words.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), 32, cairo_image_surface_get_stride(surface),
        SDL_PIXELFORMAT_ARGB8888);
    if (!source) {
        return;
    }
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (source->w < target->w || source->h < target->h) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0x50, 0x50, 0x50));
    }
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
    ++paintCount_;
}

bool DesktopHost::writeSnapshot(const std::filesystem::path& path) const {
    auto frame = renderFrame();
    return frame && frame->writePng(path);
}

std::optional<std::filesystem::path> DesktopHost::writeSnapshotToDocuments() const {
    std::filesystem::path folder = FileManager::documentsDirectory();
    std::string stem = "kavro-snapshot-" + timestampForFileName();
    std::filesystem::path path = folder / (stem + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); ++n) {
        path = folder / (stem + "-" + std::to_string(n) + ".png");
    }
    if (!writeSnapshot(path)) {
        return std::nullopt;
    }
    return path;
}

void DesktopHost::skipClock(double seconds) {
    RunLoop& loop = RunLoop::main();
    skipStartedFrom_ = loop.now();
    skipStartedAt_ = realSeconds();
    skipTarget_ = skipStartedFrom_ + std::max(0.0, seconds);
}

void DesktopHost::continueClockSkip() {
    if (!skipTarget_) {
        return;
    }
    RunLoop& loop = RunLoop::main();
    const double allowed = skipStartedFrom_ + (realSeconds() - skipStartedAt_) * clockSkipRate;
    const double to = std::min(*skipTarget_, allowed);
    if (to > loop.now()) {
        loop.skipAhead(to - loop.now());
    }
    if (loop.now() >= *skipTarget_) {
        skipTarget_.reset();
    }
}

void DesktopHost::takeRequestedSnapshot() {
    if (!snapshotDue_ || RunLoop::main().now() < *snapshotDue_) {
        return;
    }
    snapshotDue_.reset();
    if (writeSnapshot(*options_.snapshotPath)) {
        log("host: snapshot written to " + options_.snapshotPath->string());
    } else {
        snapshotFailed_ = true;
        log("host: the snapshot could not be written to " + options_.snapshotPath->string());
    }
    if (options_.exitAfterSnapshot) {
        quit_ = true;
    }
}

}  // namespace ui
