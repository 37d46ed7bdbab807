#include "platform/host/FallbackInputMethod.h"

#include <gtest/gtest.h>

#include <utility>

namespace ui::test {
namespace {

namespace Sent = InputMethodEvent;

// An input method that takes every key and commits its name for it.
class Recording : public InputMethod {
  public:
    explicit Recording(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(calls) {}
    bool connected = false;
    std::string name() const override { return name_; }
    bool isConnected() const override { return connected; }
    void focusIn() override { calls_.push_back(name_ + " focus in"); }
    void focusOut() override { calls_.push_back(name_ + " focus out"); }
    void reset() override { calls_.push_back(name_ + " reset"); }
    void setCursorRect(int, int, int, int) override {}
    std::uint64_t processKey(const KeyStroke&) override {
        calls_.push_back(name_ + " key");
        outbox.push_back(Sent::Commit{name_});
        outbox.push_back(Sent::Answer{++keys_, true});
        return keys_;
    }
    std::vector<InputMethodMessage> takeMessages() override { return std::exchange(outbox, {}); }
    std::vector<InputMethodMessage> outbox;

  private:
    std::string name_;
    std::vector<std::string>& calls_;
    std::uint64_t keys_ = 0;
};

// What the messages say, in their order.
std::vector<std::string> said(const std::vector<InputMethodMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& message : messages) {
        if (const auto* commit = std::get_if<Sent::Commit>(&message)) {
            out.push_back("commit " + commit->text);
        } else if (std::holds_alternative<Sent::Answer>(message)) {
            out.push_back("answer");
        } else if (std::holds_alternative<Sent::Connected>(message)) {
            out.push_back("connected");
        } else if (std::holds_alternative<Sent::Lost>(message)) {
            out.push_back("lost");
        }
    }
    return out;
}

class FallbackInputMethodTest : public ::testing::Test {
  protected:
    std::vector<std::string> calls;
    Recording* bus = new Recording("bus", calls);
    Recording* xim = new Recording("xim", calls);
    FallbackInputMethod method{std::unique_ptr<InputMethod>(bus), std::unique_ptr<InputMethod>(xim)};

    std::vector<std::string> typeOneKey() {
        method.focusIn();
        method.processKey({});
        return said(method.takeMessages());
    }
};

// Only the XIM server answers: the keys go to it.
TEST_F(FallbackInputMethodTest, WithNoInputMethodOnTheBusTheFallbackTypes) {
    EXPECT_FALSE(method.isConnected());
    xim->connected = true;
    EXPECT_EQ(said(method.takeMessages()), std::vector<std::string>{"connected"});
    EXPECT_EQ(typeOneKey(), (std::vector<std::string>{"commit xim", "answer"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"xim focus in", "xim key"}));
}

// Both answer (IBus with its own XIM server beside it): only the bus gets keys, focus and resets;
// what the other sends is dropped, so nothing types twice.
TEST_F(FallbackInputMethodTest, WhereBothAnswerOnlyTheBusGetsTheKeys) {
    bus->connected = xim->connected = true;
    xim->outbox.push_back(Sent::Commit{"twice"});
    EXPECT_EQ(said(method.takeMessages()), std::vector<std::string>{"connected"});
    EXPECT_EQ(method.name(), "bus");
    EXPECT_EQ(typeOneKey(), (std::vector<std::string>{"commit bus", "answer"}));
    method.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"bus focus in", "bus key", "bus reset"}));
}

// The bus's input method comes while the fallback types: the fallback lets the field go, and the
// next keys go to the bus; when the bus goes, the fallback takes them again.
TEST_F(FallbackInputMethodTest, TheBusTakesOverWhenItComesAndGivesBackWhenItGoes) {
    xim->connected = true;
    method.takeMessages();
    bus->connected = true;
    EXPECT_EQ(said(method.takeMessages()), (std::vector<std::string>{"lost", "connected"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"xim reset", "xim focus out"}));
    calls.clear();
    EXPECT_EQ(typeOneKey(), (std::vector<std::string>{"commit bus", "answer"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"bus focus in", "bus key"}));

    bus->connected = false;
    bus->outbox.push_back(Sent::Lost{});
    EXPECT_EQ(said(method.takeMessages()), (std::vector<std::string>{"lost", "connected"}));
    EXPECT_EQ(method.name(), "xim");
}

}  // namespace
}  // namespace ui::test
