#include "platform/host/DBusInputMethod.h"

// Before Xlib, whose None macro is a name of GoogleTest's.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/FcitxInputMethod.h"
#include "platform/host/IBusInputMethod.h"
#include "platform/host/InputMethodKeys.h"
#include "tests/support/InputMethodDesktop.h"

namespace ui::test {
namespace {

using testsupport::InputMethodDesktop;

// A field as the window's is: what is committed, what is composing, and Return sends the line.
class Field : public InputMethodKeys::Target {
  public:
    void commit(const std::string& text) override {
        composition.clear();
        line += text;
    }
    void compose(const std::string& text) override { composition = text; }
    void commitComposition() override { line += std::exchange(composition, {}); }
    void type(const KeyStroke& key) override {
        if (key.keysym == XK_Return) {
            sent.push_back(std::exchange(line, {}));
        } else if (key.keysym >= 0x20 && key.keysym < 0x7f) {
            line += static_cast<char>(key.keysym);
        }
    }
    std::string line;
    std::string composition;
    std::vector<std::string> sent;
};

// A daemon with its Hangul engine, and the D-Bus interface a program speaks to it through.
struct Daemon {
    const char* name;
    InputMethodDesktop::Engine engine;
    bool asIBus;                  // its IBus interface, else fcitx's own
    KeySym koreanOn;              // the key that turns Korean on
    std::uint32_t koreanOnState;  // with these modifiers
};

std::ostream& operator<<(std::ostream& out, const Daemon& daemon) {
    return out << daemon.name;
}

// The daemon on a desktop of its own, and a field of this test's that types through it over
// D-Bus, key after key as fast as the daemon answers.
class DBusInputMethodTest : public ::testing::TestWithParam<Daemon> {
  protected:
    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() / ("kavro-dbus-im-" + std::to_string(::getpid()) +
                                                          "-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(desktop_.start(GetParam().engine, home_)) << desktop_.error();
        for (const auto& [name, value] : desktop_.environment()) {
            if (name == "DISPLAY") {
                display_ = XOpenDisplay(value.c_str());
            }
        }
        ASSERT_NE(display_, nullptr);
        std::unique_ptr<DBusInputMethod> method;
        ASSERT_TRUE(until([&] {
            const auto address = GetParam().asIBus ? ibusAddress() : desktop_.bus.address();
            if (!address.empty()) {
                method = GetParam().asIBus ? IBusInputMethod::connect("kavro6-test", address, nullptr)
                                           : FcitxInputMethod::connect("kavro6-test", address, nullptr);
            }
            return method != nullptr;
        })) << "no input context";
        keys_ = std::make_unique<InputMethodKeys>(std::move(method), field_);
        keys_->windowFocused();
        keys_->setActive(true);
    }
    void TearDown() override {
        keys_.reset();
        if (display_) {
            XCloseDisplay(display_);
        }
        desktop_.bus.stop();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // The bus IBus (or what answers as it) serves on, as its address file names it.
    std::string ibusAddress() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(home_ / "config" / "ibus" / "bus", ec)) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("IBUS_ADDRESS=", 0) == 0) {
                    return line.substr(13);
                }
            }
        }
        return "";
    }
    // Pumps the keys until `done`; false after ten seconds.
    bool until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            clock_ += 0.001;
            if (keys_) {
                keys_->pump(clock_);
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A key pressed and let go, without waiting for the input method.
    void press(KeySym symbol, std::uint32_t state = 0) {
        KeyStroke key;
        key.keysym = static_cast<std::uint32_t>(symbol);
        key.keycode = XKeysymToKeycode(display_, symbol);
        key.state = state;
        keys_->press(key);
        key.release = true;
        keys_->press(key);
    }
    void type(const std::string& letters) {
        for (char letter : letters) {
            press(static_cast<KeySym>(letter));
        }
    }
    void switchToKorean() {
        press(GetParam().koreanOn, GetParam().koreanOnState);
        type("g");
        ASSERT_TRUE(until([&] { return keys_->isIdle() && field_.composition == "ㅎ"; }))
            << "Korean did not come on: \"" << field_.line << "\"";
        press(XK_BackSpace);
        ASSERT_TRUE(until([&] { return keys_->isIdle() && field_.composition.empty(); }));
    }

    InputMethodDesktop desktop_;
    std::filesystem::path home_;
    Display* display_ = nullptr;
    Field field_;
    std::unique_ptr<InputMethodKeys> keys_;
    double clock_ = 0;
};

// Return ends the syllable it follows: that syllable's commit comes before the Return's own effect,
// whichever daemon answers and whatever order it sends them in.
TEST_P(DBusInputMethodTest, ReturnSendsTheSyllableItEnds) {
    ASSERT_NO_FATAL_FAILURE(switchToKorean());
    type("gksrmf");
    press(XK_Return);
    type("rk1");
    press(XK_Return);
    ASSERT_TRUE(until([&] { return keys_->isIdle() && field_.sent.size() == 2; }))
        << "sent " << testing::PrintToString(field_.sent) << ", left \"" << field_.line << "\"";
    EXPECT_EQ(field_.sent, (std::vector<std::string>{"한글", "가1"}));
    EXPECT_EQ(field_.line, "");
    EXPECT_EQ(field_.composition, "");
}

INSTANTIATE_TEST_SUITE_P(
    Daemons, DBusInputMethodTest,
    testing::Values(Daemon{"Fcitx5AsIBus", InputMethodDesktop::Engine::fcitx, true, XK_space, ControlMask},
                    Daemon{"IBus", InputMethodDesktop::Engine::ibus, true, XK_space, ShiftMask},
                    Daemon{"Fcitx5", InputMethodDesktop::Engine::fcitx, false, XK_space, ControlMask}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui::test
