#include <ostream>
#include <string>
#include <vector>

#include "chatroom/ImotiTextView.h"
#include "platform/foundation/SystemText.h"
#include "platform/services/OpeningAlert.h"
#include "platform/services/URLOpener.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Keyboard.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using namespace olderroomtest;

struct LinkTapCase {
    const char* name;
    std::string text;
    // Where in the text the link is tapped, and what it opens.
    std::string tapped;
    std::string opens;
    // A program on the computer takes the link's scheme.
    bool application;
    friend void PrintTo(const LinkTapCase& c, std::ostream* out) { *out << c.name; }
};

// A room whose links go to the program's opener.
class LinkTaps : public OlderRoomTest {
  protected:
    // As the program starts: links go to the opener, which has no desktop here; with `application`
    // a program on the computer takes web addresses.
    void installOpener(bool application) {
        ui::URLOpener::shared().reset();
        ui::URLOpener::shared().installInto(*ui::Application::shared());
        if (application)
            for (const char* scheme : {"http", "https"})
                ui::URLOpener::shared().registerHandler(scheme, [this](const ui::URL& url) {
                    opened.push_back(url.absoluteString());
                    return true;
                });
    }
    void TearDown() override {
        ui::URLOpener::shared().reset();
        ui::TextView::setURLOpener({});
        OlderRoomTest::TearDown();
    }
    // The text of the shown row that says `text`.
    std::shared_ptr<ImotiTextView> textShowing(const std::string& text) {
        for (const auto& row : harness->findAll<ChatView>())
            for (const auto& view : {row->otherChatTextView, row->myChatTextView})
                if (row->window() && !view->isHidden() && view->text() == text)
                    return view;
        return nullptr;
    }
    // The middle of the first character of `part` in the text view, in the window.
    ui::Point pointOf(ImotiTextView& view, const std::string& part) {
        const auto index = view.text().find(part);
        EXPECT_NE(index, std::string::npos);
        const ui::EdgeInsets inset = view.textContainerInset();
        const auto layout = view.layoutForWidth(view.bounds().width() - inset.left - inset.right -
                                                2 * view.lineFragmentPadding());
        const ui::Point origin = view.textOrigin();
        const ui::Rect caret = layout.caretRect(index).offset(origin.x, origin.y);
        return view.convertPointTo({caret.maxX() + 2, caret.center().y}, nullptr);
    }

    std::vector<std::string> opened;
};

class OlderRoomLinkTapTest : public LinkTaps, public ::testing::WithParamInterface<LinkTapCase> {
  protected:
    void SetUp() override {
        LinkTaps::SetUp();
        installOpener(GetParam().application);
    }
};

// A tap on a link in a message opens it with the program the computer has for it; where it has
// none, the person is told so.
TEST_P(OlderRoomLinkTapTest, ATapOnALinkOpensItOrTellsThatNothingDoes) {
    const LinkTapCase& c = GetParam();
    open(12, 12);
    answer("roomInfo", roomJson(12));
    answer("tinyUserInfoList", {{"users", Json::array()}});
    answer("chatList", {{"chatList", {message(11, "minsu.kim"), message(12, "minsu.kim", 1, c.text)}}});
    const auto text = textShowing(c.text);
    ASSERT_TRUE(text);
    ASSERT_TRUE(harness->tap(pointOf(*text, c.tapped)));
    harness->settle();
    ASSERT_TRUE(harness->snapshot()->writePng(
        uitest::screensFolder() / (std::string("chatroom_older_link_tap_") + c.name + "_phone.png")));
    const std::string notice = ui::OpeningAlert::linkMessage(c.opens);
    if (c.application) {
        EXPECT_EQ(opened, std::vector<std::string>{c.opens});
        EXPECT_FALSE(harness->findByText(notice));
        return;
    }
    EXPECT_TRUE(opened.empty());
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(vc->presentedViewController());
    ASSERT_TRUE(alert) << "no notice";
    EXPECT_EQ(alert->message(), notice);
    EXPECT_TRUE(harness->tapAlertAction(ui::systemText("OK")));
    EXPECT_FALSE(vc->presentedViewController());
}

INSTANTIATE_TEST_SUITE_P(Links, OlderRoomLinkTapTest,
                         ::testing::Values(LinkTapCase{"https", "see https://example.com/a/b here", "example",
                                                       "https://example.com/a/b", true},
                                           LinkTapCase{"www", "www.example.com/notes please", "example",
                                                       "http://www.example.com/notes", true},
                                           LinkTapCase{"no_browser", "see https://example.com/a/b here",
                                                       "example", "https://example.com/a/b", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class OlderRoomLinkNoticeKeysTest : public LinkTaps {
  protected:
    void SetUp() override {
        LinkTaps::SetUp();
        installOpener(false);
    }
};

// At a desk, typing in the input, a tap on a link that nothing opens tells so in a notice; once the
// notice is closed (with its button or Escape) the input has the keys again and takes what is typed.
TEST_F(OlderRoomLinkNoticeKeysTest, AfterTheNoticeTheInputHasTheKeysAgain) {
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    const std::string text = "see https://example.com/a/b here";
    open(12, 12);
    answer("roomInfo", roomJson(12));
    answer("tinyUserInfoList", {{"users", Json::array()}});
    answer("chatList", {{"chatList", {message(11, "minsu.kim"), message(12, "minsu.kim", 1, text)}}});
    auto& input = *vc->inputBar->inputEditText;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "its button");
        typeText("x");
        ASSERT_TRUE(input.isFirstResponder());
        const auto link = textShowing(text);
        ASSERT_TRUE(link);
        ASSERT_TRUE(harness->tap(pointOf(*link, "example")));
        harness->settle();
        ASSERT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(vc->presentedViewController()));
        if (escape) {
            // As the desktop host hands the key on.
            ui::Responder::pressKey(ui::keyInputEscape);
        } else {
            ASSERT_TRUE(harness->tapAlertAction(ui::systemText("OK")));
        }
        harness->finishTransitions();
        ASSERT_FALSE(vc->presentedViewController());
        EXPECT_TRUE(input.isFirstResponder());
        harness->type("abc");
        EXPECT_EQ(input.imotiText(), "xabc");
        input.setImotiText("");
    }
}

}  // namespace
