/*
 * Runs DesktopHost on SDL's dummy video driver against a red block and a bold "Hello" label shown
 * through HostTestWindow's harness. The tests check when the host paints, what its frames hold at
 * each scale, where text input and held keys go, and what it writes and returns when a run ends.
 * Each fixture test first empties and creates a per-process folder under GoogleTest's temporary
 * directory. Pixels are compared with near, which allows a small per-channel tolerance. The last
 * two suites need no fixture: they check how the device option sets the shared application's idiom
 * and screen, and how HostOptions reads KAVRO_ variables over given defaults.
 */
#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/render/Image.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

namespace fs = std::filesystem;

// True when each colour channel is within tolerance of the wanted one and the pixel is fully
// opaque. At the default 8, (250, 3, 0, 255) is near red and (240, 0, 0, 255) is not; a pixel with
// alpha below 255 never is.
bool near(Pixel p, int r, int g, int b, int tolerance = 8) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance && p.a == 255;
}

// Sets an environment variable for one test; unset (or absent) again afterwards.
class ScopedEnv {
  public:
    // A null value unsets the variable, so a case can stand for "not set at all"; setenv's last
    // argument 1 overwrites a value already there.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Unsets rather than restoring, so whatever the variable held before the scope is gone
    // afterwards.
    ~ScopedEnv() { unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive this object; every use here passes a
    // string literal.
    const char* name_;
};

// Notes the application delegate calls in the order the host makes them, so a test can check that
// a run ends with background before terminate.
struct LifeCycle : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
};

// A host on SDL's dummy video driver: a window without a display, so the whole loop runs in any
// test environment.
class DesktopHostTest : public ::testing::Test {
  protected:
    // Declared first, so the variable is already set while the members below are built; destroyed
    // last, it is unset only after they are gone.
    ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    HostTestWindow app;
    // The process id keeps parallel test processes apart; SetUp still empties the folder because
    // an id can be reused.
    fs::path folder = fs::path(::testing::TempDir()) / ("host-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(folder);  // a reused process id must not find an earlier run's pictures
        fs::create_directories(folder);
        // A red block and a label: the content the pictures are checked for.
        auto block = std::make_shared<View>(Rect{0, 0, 390, 60});
        block->setBackgroundColor(Color::redColor());
        label = std::make_shared<Label>(Rect{20, 100, 300, 40});
        label->setText("Hello");
        label->setFont(Font::boldSystemFont(30));
        // The block spans 0 to 60 points down and the label starts at 100, so sample points for
        // each never overlap.
        app.harness.show(block);
        app.harness.show(label);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Plain defaults, which the frame test shows to be 390 by 844 at scale 1.
    static HostOptions options() { return HostOptions{}; }
    std::shared_ptr<Label> label;
};

// step(0) runs one pass of the host loop with no time passing. The count is expected to rise on
// the first step, after the label's text changes and after an exposed window event, and to hold on
// steps that bring nothing new.
TEST_F(DesktopHostTest, PaintsOnlyWhenSomethingChanged) {
    DesktopHost host(options());
    ASSERT_TRUE(host.open()) << host.error();
    host.step(0);
    EXPECT_EQ(host.paintCount(), 1u);
    host.step(0);
    host.step(0);
    EXPECT_EQ(host.paintCount(), 1u);

    label->setText("Changed");
    host.step(0);
    EXPECT_EQ(host.paintCount(), 2u);

    // The window lost its pixels: painted again though no view changed.
    SDL_Event exposed{};
    // No window id is set on this event, and the host is still expected to repaint for it.
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    host.step(0);
    EXPECT_EQ(host.paintCount(), 3u);
}

// renderFrame is used without open(). At scale 2 the frame is 780 by 1688 pixels and the sample
// points double: (400, 60) is 30 points down, inside the red block, and (400, 1000) is 500 points
// down, in empty white space.
TEST_F(DesktopHostTest, FramesShowTheKeyWindowAtTheScale) {
    for (double scale : {1.0, 2.0}) {
        HostOptions o;
        o.scale = scale;
        DesktopHost host(o);
        auto frame = host.renderFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->pixelWidth(), 390 * scale);
        EXPECT_EQ(frame->pixelHeight(), 844 * scale);
        EXPECT_TRUE(near(frame->pixel(int(200 * scale), int(30 * scale)), 255, 0, 0));
        EXPECT_TRUE(near(frame->pixel(int(200 * scale), int(500 * scale)), 255, 255, 255));
        // Counts dark pixels in the first 100 by 40 points of the label, where "Hello" is drawn;
        // the threshold grows with pixel area, 50 at scale 1 and 200 at scale 2.
        int dark = 0;
        for (int y = int(100 * scale); y < int(140 * scale); ++y) {
            for (int x = int(20 * scale); x < int(120 * scale); ++x) {
                Pixel p = frame->pixel(x, y);
                dark += p.r < 80 && p.g < 80 && p.b < 80;
            }
        }
        EXPECT_GT(dark, 50 * scale * scale) << scale;
    }
}

// SDL text input follows the first responder only once a step has run, so each change is checked
// after host.step.
TEST_F(DesktopHostTest, TextInputFollowsTheFirstResponderAndCompositionIsShown) {
    auto field = std::make_shared<TextField>(Rect{20, 200, 300, 36});
    app.harness.show(field);
    DesktopHost host(options());
    ASSERT_TRUE(host.open()) << host.error();
    host.step(0);
    EXPECT_FALSE(SDL_IsTextInputActive());

    ASSERT_TRUE(field->becomeFirstResponder());
    host.step(0);
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    // snprintf keeps the copy within SDL's fixed text buffer and terminates it.
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "한");
    SDL_PushEvent(&editing);
    host.step(0);
    // The field shows what is being composed at its caret: no strip under it.
    EXPECT_TRUE(host.translator().isComposing());
    EXPECT_EQ(field->editor().markedText(), "한");
    EXPECT_EQ(host.translator().composition(), "");
    auto frame = host.renderFrame();
    // (24, 245) lies 9 points below the field, whose frame ends at 236.
    EXPECT_FALSE(near(frame->pixel(24, 245), 255, 249, 214));

    // Resigning drops the composition too: after one step neither the translator nor the field
    // holds marked text, and text input is off.
    field->resignFirstResponder();
    host.step(0);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(host.translator().isComposing());
    EXPECT_EQ(field->editor().markedText(), "");
}

// As in the desktop's other programs, the field with the keys shows no caret while another window
// has the keyboard.
TEST_F(DesktopHostTest, TheCaretShowsOnlyWhileTheWindowHasTheKeyboard) {
    auto field = std::make_shared<TextField>(Rect{20, 200, 300, 36});
    app.harness.show(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    DesktopHost host(options());
    ASSERT_TRUE(host.open()) << host.error();
    // Counts pixels within 30 of the caret colour per channel in a strip from x 18 to 40 over the
    // field's 36-point height, where the caret of the empty field is expected.
    const auto caretPixels = [&] {
        auto frame = host.renderFrame();
        int count = 0;
        for (int y = 200; y < 236; ++y) {
            for (int x = 18; x < 40; ++x) {
                count += near(frame->pixel(x, y), 0, 122, 255, 30);
            }
        }
        return count;
    };
    // Each event carries the host's window id and is followed by one step, so it is handled before
    // the next frame is checked.
    const auto windowEvent = [&](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = host.windowId();
        event.window.event = what;
        SDL_PushEvent(&event);
        host.step(0);
    };
    host.step(0);
    EXPECT_GT(caretPixels(), 0);
    // Kept so the test can tell that losing focus made the host paint again, not only that a fresh
    // renderFrame leaves the caret out.
    const auto painted = host.paintCount();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(caretPixels(), 0);
    EXPECT_GT(host.paintCount(), painted) << "the window still shows the caret";
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_GT(caretPixels(), 0);
}

// While the window shows a stand-in for the screen to come (a launch cover), keys and text typed
// wait for that screen, in their order; a click acts at once on what is shown.
TEST_F(DesktopHostTest, WhileAStandInShowsKeysWaitForTheScreenThatFollowsAndClicksActAtOnce) {
    auto field = std::make_shared<TextField>(Rect{20, 200, 300, 36});
    auto button = std::make_shared<Control>(Rect{20, 300, 300, 44});
    int pressed = 0;
    button->addAction([&](Control&, const Event*) { ++pressed; }, ControlEvent::touchUpInside);
    app.harness.show(field);
    app.harness.show(button);
    bool standingIn = true;
    DesktopHost host(options());
    // The host reads this predicate as it runs: while it returns true, keys and text are kept
    // back, and clicks still act.
    host.holdKeysWhile([&] { return standingIn; });
    ASSERT_TRUE(host.open()) << host.error();
    // One letter as SDL delivers it: key down, the text it produced, then key up, all addressed to
    // the host's window.
    const auto type = [&](char letter) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = host.windowId();
        key.key.keysym.sym = letter;
        SDL_PushEvent(&key);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = host.windowId();
        text.text.text[0] = letter;
        SDL_PushEvent(&text);
        key.type = SDL_KEYUP;
        SDL_PushEvent(&key);
    };
    const auto click = [&](int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = host.windowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
    };
    // j before the click and i after it must still reach the field as "ji", while the click in
    // between fires the button at once.
    type('j');
    click(100, 320);
    type('i');
    // At most ten steps, stopping as soon as the button has fired.
    for (int i = 0; i < 10 && pressed == 0; ++i) {
        host.step(0);
    }
    EXPECT_EQ(pressed, 1);
    // The field is not first responder yet and its keys are held, so nothing is typed.
    EXPECT_EQ(field->text(), "");

    // The screen that follows: its field takes the keys.
    standingIn = false;
    ASSERT_TRUE(field->becomeFirstResponder());
    host.step(0);
    EXPECT_EQ(field->text(), "ji");

    // A stand-in that gives way to a screen the keys were not typed for: they are let go.
    standingIn = true;
    type('1');
    type('2');
    host.step(0);
    host.dropHeldKeys();
    standingIn = false;
    host.step(0);
    EXPECT_EQ(field->text(), "ji");
    type('n');
    host.step(0);
    EXPECT_EQ(field->text(), "jin") << "keys typed after it go to the field";
}

// With a snapshot path and exitAfterSnapshot, run() writes the PNG and returns 0 with no event
// queued. launch() comes first, and the delegate is expected to see background then terminate.
TEST_F(DesktopHostTest, RequestedSnapshotIsWrittenThenTheApplicationEnds) {
    auto life = std::make_shared<LifeCycle>();
    Application::shared()->setDelegate(life);
    Application::shared()->launch();
    HostOptions o;
    o.snapshotPath = folder / "shot.png";
    o.exitAfterSnapshot = true;
    DesktopHost host(o);
    EXPECT_EQ(host.run(), 0);
    auto image = Image::fromFile(folder / "shot.png");
    ASSERT_NE(image, nullptr);
    // (200, 30) lies inside the red block at scale 1, so the file holds the same picture a
    // rendered frame does.
    EXPECT_TRUE(near(image->pixel(200, 30), 255, 0, 0));
    EXPECT_EQ(life->calls, (std::vector<std::string>{"background", "terminate"}));

    // A snapshot that cannot be written fails the run.
    o.snapshotPath = folder / "missing" / "shot.png";
    DesktopHost failing(o);
    EXPECT_EQ(failing.run(), 1);
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheRunAndF12WritesIntoTheDocuments) {
    // F12 snapshots go to the documents directory, pointed at the test folder here and reset after
    // the run so later tests see the default.
    FileManager::setDocumentsDirectory(folder);
    DesktopHost host(options());
    ASSERT_TRUE(host.open()) << host.error();
    SDL_Event f12{};
    f12.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&f12);
    // The same event pushed twice is two separate presses, neither a repeat, so each asks for a
    // snapshot.
    SDL_PushEvent(&f12);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The close request is queued behind both F12 presses, so both are handled before run() ends
    // with 0.
    SDL_PushEvent(&close);
    EXPECT_EQ(host.run(), 0);
    EXPECT_TRUE(host.quitRequested());
    FileManager::setDocumentsDirectory(std::nullopt);

    std::vector<fs::path> written;
    for (auto& entry : fs::directory_iterator(folder)) {
        written.push_back(entry.path());
    }
    ASSERT_EQ(written.size(), 2u);  // two presses in one second: two files
    for (auto& path : written) {
        EXPECT_EQ(path.extension(), ".png");
        // rfind at position 0 checks only that the file name starts with this prefix.
        EXPECT_EQ(path.filename().string().rfind("kavro-snapshot-", 0), 0u) << path;
        EXPECT_NE(Image::fromFile(path), nullptr);
    }
}

// Each case clears the shared application first. The host is then expected to set that
// application's idiom and its own screen size from the device, and a fresh Window takes the screen
// size as its bounds.
TEST(DesktopHostDevice, TheDeviceSetsTheIdiomAndTheScreen) {
    struct Case {
        HostDevice device;
        UserInterfaceIdiom idiom;
        Size screen;
    };
    for (const Case& c : std::vector<Case>{{HostDevice::phone, UserInterfaceIdiom::phone, {390, 844}},
                                           {HostDevice::tablet, UserInterfaceIdiom::pad, {820, 1180}}}) {
        Application::setShared(nullptr);
        HostOptions o;
        o.device = c.device;
        DesktopHost host(o);
        EXPECT_EQ(Application::shared()->userInterfaceIdiom(), c.idiom);
        EXPECT_EQ(host.screenSize(), c.screen);
        EXPECT_EQ(Window().bounds().size, c.screen);
    }
    // Leaves no shared application behind for later tests.
    Application::setShared(nullptr);
}

TEST(HostOptions, FromTheEnvironment) {
    struct Case {
        const char* device;
        const char* snapshot;
        const char* after;
        const char* exit;
        HostDevice expectedDevice;
        std::optional<fs::path> expectedSnapshot;
        double expectedAfter;
        bool expectedExit;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, nullptr, nullptr, nullptr, HostDevice::phone, std::nullopt, 0, false},
             {"tablet", "/tmp/a.png", "2.5", "1", HostDevice::tablet, fs::path("/tmp/a.png"), 2.5, true},
             {"phone", "", "0", "0", HostDevice::phone, std::nullopt, 0, false},
             // Values that do not parse leave the program's own settings.
             {"watch", nullptr, "soon", "yes", HostDevice::phone, std::nullopt, 0, false},
             {nullptr, nullptr, "-3", nullptr, HostDevice::phone, std::nullopt, 0, false},
         }) {
        // All four variables are set or unset for this case's scope only; a null pointer means
        // unset.
        ScopedEnv device("KAVRO_DEVICE", c.device);
        ScopedEnv snapshot("KAVRO_SNAPSHOT", c.snapshot);
        ScopedEnv after("KAVRO_SNAPSHOT_AFTER", c.after);
        ScopedEnv exit("KAVRO_EXIT_AFTER_SNAPSHOT", c.exit);
        // With no argument, fromEnvironment starts from HostOptions' defaults. The cases expect an
        // unknown device, a delay that is not a number or is negative, and a flag other than 1 or
        // 0 to leave those defaults.
        HostOptions o = HostOptions::fromEnvironment();
        EXPECT_EQ(o.device, c.expectedDevice) << c.device;
        EXPECT_EQ(o.snapshotPath, c.expectedSnapshot);
        EXPECT_EQ(o.snapshotAfter, c.expectedAfter);
        EXPECT_EQ(o.exitAfterSnapshot, c.expectedExit);
    }
    // The environment wins over the program's defaults; what it leaves unset stays.
    ScopedEnv device("KAVRO_DEVICE", "phone");
    HostOptions defaults;
    defaults.device = HostDevice::tablet;
    defaults.scale = 2;
    HostOptions o = HostOptions::fromEnvironment(defaults);
    EXPECT_EQ(o.device, HostDevice::phone);
    EXPECT_EQ(o.scale, 2);

    // Automation and a clock that can skip are off unless asked for.
    EXPECT_FALSE(o.automationSocket);
    EXPECT_FALSE(o.clockCanSkip);
    // KAVRO_AUTOMATION gives the socket path as it is; KAVRO_CLOCK turns skipping on for "virtual"
    // only, and another value such as "sometimes" leaves it off.
    for (const char* clock : {"virtual", "sometimes"}) {
        ScopedEnv automation("KAVRO_AUTOMATION", "/tmp/k.sock");
        ScopedEnv skippable("KAVRO_CLOCK", clock);
        HostOptions set = HostOptions::fromEnvironment();
        EXPECT_EQ(set.automationSocket, fs::path("/tmp/k.sock"));
        EXPECT_EQ(set.clockCanSkip, std::string(clock) == "virtual") << clock;
    }
}

}  // namespace
}  // namespace ui::test
