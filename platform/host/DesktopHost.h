#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/EventTranslator.h"
#include "platform/host/HostAutomation.h"
#include "platform/host/HostOptions.h"
#include "platform/host/QuitSignals.h"
#include "platform/host/WindowFit.h"
#include "platform/render/Geometry.h"

struct SDL_Window;
union SDL_Event;

namespace ui {

class Image;
class Responder;

// A desktop window (SDL2) that shows the shared application's key window at its point size and
// feeds it the mouse as touches, the wheel as scrolling, and keys and text (with an input method)
// to the first responder. It paints only when the views marked the display dirty.
//
// Use: install the application object, make the host (it sets the device idiom the window's size
// follows on that object), launch the application so that it makes its key window, then `run()`:
//
//     ui::Application::setShared(std::make_shared<MyApplication>());
//     ui::DesktopHost host(ui::HostOptions::fromEnvironment());
//     ui::Application::shared()->launch();
//     return host.run();
//
// The window's states are the application's: focus lost, minimised or hidden make it inactive
// (it stays connected), focus back or restored (or a press on the window) make it active again; an
// application that sends itself to the background minimises the window. Closing the window sends
// the application to the background and then terminates it. F12 writes a snapshot into the
// documents folder. With an automation socket in the options a test drives it (HostAutomation).
// Main thread only.
class DesktopHost {
  public:
    explicit DesktopHost(HostOptions options = HostOptions::fromEnvironment());
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    const HostOptions& options() const { return options_; }
    // The device's screen in points.
    Size screenSize() const { return screenSize_; }
    // Window pixels per point: the options' scale, or less where the window would not fit the
    // display otherwise.
    double windowScale() const { return windowScale_; }

    // Opens the window at the key window's size (else the screen's); false with `error()` when SDL
    // has no display. `run` opens it when needed.
    bool open();
    bool isOpen() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }

    // Runs until the window closes, the program asks to quit or the requested snapshot is written
    // with exit-after-snapshot; then the application enters the background and terminates.
    // Answers the exit status: 0, or 1 when the window did not open or the snapshot failed.
    int run();
    // One turn of the loop: the waiting SDL events, the run loop, a paint when something changed.
    // With nothing to do it sleeps until there is something (input from the display or the
    // automation socket, a due timer, queued work, a signal), at most `maxWait` seconds (none: no
    // limit). False once a quit was asked for.
    bool step(std::optional<double> maxWait);
    // Turns of the loop so far.
    std::uint64_t stepCount() const { return stepCount_; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // The key window as it is shown: over white, with the text an input method is composing; at
    // the options' scale (what the window shows may be smaller).
    std::shared_ptr<Image> renderFrame() const { return renderFrame(options_.scale); }
    std::shared_ptr<Image> renderFrame(double scale) const;
    bool writeSnapshot(const std::filesystem::path& path) const;
    // A new file in the documents folder, named after the time; none when writing failed.
    std::optional<std::filesystem::path> writeSnapshotToDocuments() const;

    EventTranslator& translator() { return translator_; }
    const EventTranslator& translator() const { return translator_; }
    // SDL's id of the window (0 while closed), for events made up for it.
    std::uint32_t windowId() const;
    // Moves the run loop's clock `seconds` on, at `clockSkipRate` times real time over the coming
    // turns of the loop: the timers due on the way fire in order, and the connection still gets
    // the real time its answers take (a keep-alive of 15 s has 125 ms to come back).
    static constexpr double clockSkipRate = 120;
    void skipClock(double seconds);
    bool isSkippingClock() const { return skipTarget_.has_value(); }
    // While `standingIn` answers true the window shows a screen that only stands in for the one to
    // come (a launch cover): the keys typed meanwhile wait for that screen, in their order, while
    // clicks act on what is shown.
    void holdKeysWhile(std::function<bool()> standingIn) { holdKeys_ = std::move(standingIn); }
    // The screen to come is not the one the keys held so far were typed for: they are let go.
    void dropHeldKeys();
    // Minimised by the person or by the application going to the background, not yet restored.
    bool isMinimized() const { return minimized_; }
    // Frames painted so far.
    std::uint64_t paintCount() const { return paintCount_; }
    // A field has the keys: the keyboard types into it (through the input method where there is one).
    bool isTextInputOn() const { return textInputOn_; }
    // The keys' way through the desktop's input method (X only, connected or not); null off X, where
    // SDL's own text input is used.
    InputMethodKeys* inputMethod() { return inputMethod_.get(); }
    // The keys' way through `method` from now on, in place of the desktop's, on any driver (a test's
    // input method).
    void useInputMethod(std::unique_ptr<InputMethod> method);

  private:
    void close();
    // Fits the new window into the display's usable area and centres it there.
    void fitToDisplay(Size points);
    // Fits again once the window manager's frame is known (WindowRefit).
    void followWindowFrame(const SDL_Event& event);
    void handle(HostRequest request);
    // The application's state follows the window's.
    void followWindowState(const SDL_Event& event);
    void enterBackground();
    void becomeActive();
    void paint();
    void updateTextInput();
    void showCarets(bool shown);
    // Handles SDL's waiting events in their order; true when none is left waiting.
    bool takeEvents();
    bool nextEvent(SDL_Event& event);
    // An X key the host took from SDL: through the input method's queue (to the input method while a
    // field has the keys).
    void takeSystemEvent(const SDL_Event& event);
    bool keysWaitForInputMethod() const;
    // Keys typed are not all handled yet: held for the screen to come, or waiting for the input
    // method.
    bool keysWait() const;
    // The window shows a stand-in for the screen to come (holdKeysWhile).
    bool showsStandIn() const;
    // A key typed now waits: the window shows a stand-in, or keys typed before still wait for the
    // screen to come.
    bool holdsKeys() const;
    // A key handled: into the input method's queue (every X key), or SDL's own key and text events.
    void pressKey(const KeyStroke& key);
    void takeKey(const SDL_Event& event);
    // Once the screen to come is there, the keys held for it, in their order.
    void releaseHeldKeys();
    bool usingInputMethod() const { return inputMethod_ != nullptr; }
    // Tells the input method, or SDL's, where the field is, when it moved.
    void placeTextInput();
    void takeRequestedSnapshot();
    void continueClockSkip();
    // How long the next wait may last at most, and what ends it early.
    std::optional<double> waitLimit(std::optional<double> maxWait);
    std::vector<int> wakingDescriptors() const;

    HostOptions options_;
    Size screenSize_;
    double windowScale_ = 1;
    Size fittedPoints_;
    WindowRefit refit_;
    EventTranslator translator_;
    InputMethodTarget inputMethodTarget_{translator_, [this](HostRequest request) { handle(request); }};
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool needsPaint_ = true;
    bool textInputOn_ = false;
    bool quit_ = false;
    bool snapshotFailed_ = false;
    bool minimized_ = false;
    bool changingState_ = false;  // the host itself moves the application's state
    std::unique_ptr<HostAutomation> automation_;
    std::unique_ptr<QuitSignals> quitSignals_;
    int displayConnection_ = -1;  // the X server's, where SDL has one
    std::unique_ptr<InputMethodKeys> inputMethod_;
    std::function<bool()> holdKeys_;
    struct HeldKey;
    std::vector<HeldKey> heldKeys_;
    std::optional<Rect> textInputRect_;  // in window pixels, as last told
    std::optional<double> skipTarget_;   // on the run loop's clock
    double skipStartedAt_ = 0;           // real seconds
    double skipStartedFrom_ = 0;         // the run loop's clock then
    std::optional<double> snapshotDue_;
    std::uint64_t paintCount_ = 0;
    std::uint64_t stepCount_ = 0;
    std::string error_;
};

}  // namespace ui
