#include "platform/host/HostAutomation.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/host/DesktopHost.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "tests/platform/host/HostTestWindow.h"

namespace ui::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An input method that takes every key and never answers, as a hung one does.
class SilentInputMethod : public InputMethod {
  public:
    std::string name() const override { return "silent"; }
    bool isConnected() const override { return true; }
    void focusIn() override {}
    void focusOut() override {}
    void reset() override {}
    void setCursorRect(int, int, int, int) override {}
    std::uint64_t processKey(const KeyStroke&) override { return ++asked_; }
    std::vector<InputMethodMessage> takeMessages() override { return {}; }

  private:
    std::uint64_t asked_ = 0;
};

// A host with an automation socket on the dummy video driver, and a test client of it. The host
// turns its loop while the client waits for an answer, as the program does between commands.
class HostAutomationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        fs::create_directories(folder);
        label = std::make_shared<Label>(Rect{20, 100, 300, 40});
        label->setText("Hello");
        button = std::make_shared<Button>(Rect{20, 200, 200, 44});
        button->setTitle("Send", ControlState::normal);
        button->addAction([this](Control&, const Event*) { ++sent; }, ControlEvent::touchUpInside);
        field = std::make_shared<TextField>(Rect{20, 300, 300, 36});
        field->setPlaceholder("Message");
        cover = std::make_shared<View>(Rect{0, 380, 390, 100});
        cover->setBackgroundColor(Color::whiteColor());
        covered = std::make_shared<Label>(Rect{20, 400, 300, 40});
        covered->setText("Underneath");
        for (auto view : std::vector<std::shared_ptr<View>>{label, button, field, covered, cover})
            app.harness.show(view);
    }
    void TearDown() override {
        if (client >= 0)
            ::close(client);
        host.reset();
        fs::remove_all(folder);
        ::unsetenv("SDL_VIDEODRIVER");
    }

    void open(bool clockCanSkip = false) {
        HostOptions options;
        options.automationSocket = folder / "host.sock";
        options.clockCanSkip = clockCanSkip;
        host = std::make_unique<DesktopHost>(options);
        ASSERT_TRUE(host->open()) << host->error();
        client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, options.automationSocket->c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    json ask(const json& command) {
        const std::string line = command.dump() + "\n";
        EXPECT_EQ(::write(client, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string answer;
        // A generous deadline: the clock moves on in real time, and the answer waits for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            host->step(0.005);
            pollfd ready{client, POLLIN, 0};
            while (::poll(&ready, 1, 0) > 0) {
                char c;
                if (::read(client, &c, 1) != 1)
                    return {};
                if (c == '\n')
                    return json::parse(answer);
                answer += c;
            }
        }
        ADD_FAILURE() << "no answer to " << command.dump();
        return {};
    }
    bool ok(const json& command) { return ask(command).value("ok", false); }
    // Turns the loop, each turn waking at the latest after a tenth of a second (the last turn, the
    // answer sent, has nothing to wake it), until the client has an answer to read; false when none
    // came within a generous deadline.
    bool stepUntilAnswered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        pollfd answered{client, POLLIN, 0};
        while (::poll(&answered, 1, 0) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            host->step(0.1);
        }
        return true;
    }

    fs::path folder = fs::path(::testing::TempDir()) / ("automation-" + std::to_string(::getpid()));
    HostTestWindow app;
    std::unique_ptr<DesktopHost> host;
    int client = -1;
    int sent = 0;
    std::shared_ptr<Label> label, covered;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    std::shared_ptr<View> cover;
};

TEST_F(HostAutomationTest, OnlyTheOwnerMayConnect) {
    open();
    struct stat info {};
    ASSERT_EQ(::stat((folder / "host.sock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HostAutomationTest, ReadsTheTextsAPersonSees) {
    open();
    json answer = ask({{"do", "texts"}});
    ASSERT_TRUE(answer.value("ok", false)) << answer;
    std::map<std::string, json> byText;
    for (const auto& shown : answer["texts"])
        byText[shown["text"]] = shown;
    ASSERT_TRUE(byText.count("Hello")) << answer;
    EXPECT_EQ(byText["Hello"]["x"], 20);
    EXPECT_EQ(byText["Hello"]["y"], 100);
    EXPECT_EQ(byText["Hello"]["width"], 300);
    EXPECT_TRUE(byText["Hello"]["reachable"]);
    EXPECT_TRUE(byText["Send"]["reachable"]);  // the button, read once for its title
    EXPECT_EQ(answer["texts"].size(), 4u) << answer;
    EXPECT_TRUE(byText.count("Message")) << "an empty field shows its placeholder";
    EXPECT_FALSE(byText["Underneath"]["reachable"]) << "under the cover";

    field->setSecureTextEntry(true);
    field->setText("secret");
    label->setHidden(true);
    answer = ask({{"do", "texts"}});
    byText.clear();
    for (const auto& shown : answer["texts"])
        byText[shown["text"]] = shown;
    EXPECT_FALSE(byText.count("Hello"));
    EXPECT_FALSE(byText.count("secret"));
    EXPECT_TRUE(byText.count("●●●●●●")) << answer;
}

TEST_F(HostAutomationTest, InputTakesSdlsQueueAndIsAnsweredOnceHandled) {
    open();
    ASSERT_TRUE(ok({{"do", "pointer"}, {"phase", "down"}, {"x", 60}, {"y", 220}}));
    EXPECT_EQ(sent, 0);
    ASSERT_TRUE(ok({{"do", "pointer"}, {"phase", "up"}, {"x", 60}, {"y", 220}}));
    EXPECT_EQ(sent, 1);

    ASSERT_TRUE(field->becomeFirstResponder());
    host->step(0);
    json state = ask({{"do", "state"}});
    EXPECT_EQ(state["state"], "active");
    EXPECT_EQ(state["idiom"], "phone");
    EXPECT_EQ(state["width"], 390);
    EXPECT_TRUE(state["textInput"]);
    ASSERT_TRUE(ok({{"do", "type"}, {"text", "Hi 한"}}));
    EXPECT_EQ(field->text(), "Hi 한");
    ASSERT_TRUE(ok({{"do", "compose"}, {"text", "글"}}));
    EXPECT_EQ(ask({{"do", "state"}})["composition"], "글");
    ASSERT_TRUE(ok({{"do", "text"}, {"text", "글"}}));
    EXPECT_EQ(field->text(), "Hi 한글");

    ASSERT_TRUE(ok({{"do", "window"}, {"event", "minimized"}}));
    state = ask({{"do", "state"}});
    EXPECT_EQ(state["state"], "inactive");
    EXPECT_TRUE(state["minimized"]);

    const fs::path picture = folder / "window.png";
    ASSERT_TRUE(ok({{"do", "picture"}, {"path", picture.string()}}));
    EXPECT_TRUE(fs::exists(picture));
}

TEST_F(HostAutomationTest, BadCommandsAreRefusedWithAReason) {
    open();
    for (const char* line :
         {"not json", R"({"do":"fly"})", R"({"do":"pointer","phase":"sideways","x":1,"y":1})",
          R"({"do":"key","key":"NoSuchKey"})", R"({"do":"window","event":"explode"})",
          R"({"do":"clock","forward":60})", R"({"x":1})"}) {
        SCOPED_TRACE(line);
        const std::string text = std::string(line) + "\n";
        ASSERT_EQ(::write(client, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        std::string answer;
        for (int turn = 0; turn < 200 && answer.find('\n') == std::string::npos; ++turn) {
            host->step(0.005);
            char buffer[512];
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 0) > 0) {
                auto n = ::read(client, buffer, sizeof buffer);
                if (n > 0)
                    answer.append(buffer, static_cast<std::size_t>(n));
            }
        }
        json reply = json::parse(answer);
        EXPECT_FALSE(reply["ok"]);
        EXPECT_FALSE(reply.value("error", "").empty());
    }
    // Still answering.
    EXPECT_TRUE(ok({{"do", "state"}}));
}

TEST_F(HostAutomationTest, TheClockMovesOnWhenAllowedFiringTimersOnTheWay) {
    open(true);
    std::vector<double> fired;
    RunLoop::main().asyncAfter(5, [&] { fired.push_back(RunLoop::main().now()); });
    RunLoop::main().asyncAfter(30, [&] { fired.push_back(RunLoop::main().now()); });
    const double start = RunLoop::main().now();
    ASSERT_TRUE(ok({{"do", "clock"}, {"forward", 12}}));
    EXPECT_GE(RunLoop::main().now() - start, 12);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0] - start, 5);
}

// An answer that waits for the clock to get there keeps no turn of the loop busy: the loop sleeps
// between the clock's moves.
TEST_F(HostAutomationTest, WhileAnAnswerWaitsForTheClockTheLoopSleepsBetweenMoves) {
    RunLoop::main().useRealClock();  // the virtual one never sleeps
    open(true);
    const double start = RunLoop::main().now();
    const std::string line = json{{"do", "clock"}, {"forward", 60}}.dump() + "\n";
    ASSERT_EQ(::write(client, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    const std::uint64_t from = host->stepCount();
    ASSERT_TRUE(stepUntilAnswered());
    // Half a second at the skipping rate, the clock moving every hundredth of a second.
    EXPECT_LE(host->stepCount() - from, 100u);
    EXPECT_GE(RunLoop::main().now() - start, 60);
}

// Input typed after a key the input method holds unanswered waits for it, and so does the
// automation's answer to that input: the loop sleeps meanwhile, until the input method's patience
// ends and the key is typed as it is, then the input after it.
TEST_F(HostAutomationTest, WhileAnAnswerWaitsBehindAKeyTheInputMethodHoldsTheLoopSleeps) {
    RunLoop::main().useRealClock();  // the input method's patience is real time
    open();
    host->useInputMethod(std::make_unique<SilentInputMethod>());
    ASSERT_TRUE(field->becomeFirstResponder());
    host->step(0);
    // "a" typed on the display: the input method takes it and says nothing.
    host->inputMethod()->press(KeyStroke{'a', 38, 0, false, 0});
    host->step(0);
    ASSERT_FALSE(host->inputMethod()->isIdle());

    const std::string line = json{{"do", "type"}, {"text", "b"}}.dump() + "\n";
    ASSERT_EQ(::write(client, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    const std::uint64_t from = host->stepCount();
    ASSERT_TRUE(stepUntilAnswered());
    // The input method's patience (a second and a half), the loop waking every tenth of a second:
    // fifteen turns, and room for a slow machine's.
    EXPECT_LE(host->stepCount() - from, 30u);
    EXPECT_EQ(field->text(), "ab");
}

}  // namespace
}  // namespace ui::test
