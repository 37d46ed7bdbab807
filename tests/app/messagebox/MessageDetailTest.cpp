/*
 * Tests the detail screen of one message, opened by open() over a host controller with a fixed
 * list item of id 41 and a ReadProbe as delegate. Each test answers the screen's readMessage
 * request through the fixture's channel, usually with readAnswer, and then checks the bar
 * stacking, title colours, buttons, the composer built for reply, reply-all and forward, and the
 * receivers screen. Tests that loop over cases dismiss the host after each case, so every case
 * starts from a fresh screen and a fresh probe. Pending requests stay unanswered until the test
 * answers them, so the order of answers drives the screen step by step.
 */
#include <algorithm>
#include <cmath>

#include "messagebox/MessageDetailViewController.h"
#include "messagebox/ReceiversViewController.h"
#include "messagebox/SendMessageViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/render/TextLayout.h"
#include "tests/app/messagebox/MessageBoxFixture.h"

namespace msgboxtest {
namespace {

// The detail of one message, presented by a list that hears when it has been read.
class MessageDetailTest : public MessageBoxTest {
  protected:
    // Keeps the ids passed to didReadMessage in call order.
    class ReadProbe : public MessageDetailVCDelegate {
      public:
        void didReadMessage(std::int64_t messageId) override { read.push_back(messageId); }
        std::vector<std::int64_t> read;
    };

    // Each call replaces host, item, detail and probe, so a loop can reopen the screen; settle
    // lets the readMessage request go out before the test answers it.
    std::shared_ptr<MessageDetailViewController> open(int type, int messageClass, int recvType = 0) {
        host = std::make_shared<BaseViewController>();
        harness().show(host);
        item = std::make_shared<RP_GetMessageListItem_R>();
        item->setMessageId(41);
        item->setMessageType(type);
        item->setMessageClass(messageClass);
        item->setRecvType(recvType);
        detail = std::make_shared<MessageDetailViewController>();
        detail->msgItem = item;
        probe = std::make_shared<ReadProbe>();
        detail->delegate = probe;
        host->present(detail, false);
        harness().settle();
        return detail;
    }
    // An empty to or cc string stands for no receivers of that kind.
    static Json readAnswer(const std::string& to, const std::string& cc) {
        return Json{{"msgID", 41},
                    {"sndID", "minsu.kim"},
                    {"sndNM", "김민수"},
                    {"sndPoz", "책임"},
                    {"sndGrp", "플랫폼팀"},
                    {"msg", "첫 줄\n둘째 줄"},
                    {"date", "2026-12-10 10:30:00"},
                    {"reciverTONames", to},
                    {"reciverCCNames", cc}};
    }
    // Reads the top margin the screen layout assigns to the view, not its frame.
    double topOf(const std::shared_ptr<ui::View>& view) {
        return findLayoutParams(detail->screenLayout.get(), view.get())->topMargin;
    }
    // userType is sent as a string; the default is "1".
    Json user(const std::string& id, const std::string& name, const std::string& type = "1") {
        return Json{{"userId", id}, {"userName", name}, {"position", "선임"}, {"userType", type}};
    }
    // Transitions are finished first so the composer is already presented; a null result means no
    // composer was shown.
    std::shared_ptr<SendMessageViewController> composer() {
        harness().finishTransitions();
        return std::dynamic_pointer_cast<SendMessageViewController>(detail->presentedViewController());
    }

    std::shared_ptr<BaseViewController> host;
    std::shared_ptr<RP_GetMessageListItem_R> item;
    std::shared_ptr<MessageDetailViewController> detail;
    std::shared_ptr<ReadProbe> probe;
};

TEST_F(MessageDetailTest, ReadingStacksTheBarsByTheirNames) {
    struct Case {
        const char* name;
        std::string to, cc;
        bool files;
        bool toShown, ccShown, filesShown;
        double ccTop, filesTop, pageTop;
    };
    // Bars are stacked from 81 in 31-point steps and hidden bars take no space: with To and CC, CC
    // sits at 112; files add one step to 143; and the page starts one step after the last bar, at
    // 174.
    const Case cases[] = {
        {"none", "", "", false, false, false, false, 81, 81, 81},
        {"cc only", "", "이아라", false, false, true, false, 81, 81, 112},
        {"both", "한지우", "이아라", false, true, true, false, 112, 81, 143},
        {"both and files", "한지우", "이아라", true, true, true, true, 112, 143, 174},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(2, 1);
        auto answer = readAnswer(c.to, c.cc);
        if (c.files)
            answer["files"] = Json::array({{{"name", "a.pdf"}, {"isMobile", true}}});
        ASSERT_TRUE(channel->answer("readMessage", answer));
        harness().settle();
        EXPECT_EQ(detail->receiverTabBar->isHidden(), !c.toShown);
        EXPECT_EQ(detail->ccReceiverTabBar->isHidden(), !c.ccShown);
        EXPECT_EQ(detail->imgBar->isHidden(), !c.filesShown);
        if (c.ccShown) {
            EXPECT_DOUBLE_EQ(topOf(detail->ccReceiverTabBar), c.ccTop);
        }
        if (c.filesShown) {
            EXPECT_DOUBLE_EQ(topOf(detail->imgBar), c.filesTop);
        }
        // Both the layout margin and the laid-out frame must agree on where the page starts.
        EXPECT_DOUBLE_EQ(topOf(detail->messageEditText), c.pageTop);
        EXPECT_DOUBLE_EQ(detail->messageEditText->frame().origin.y, c.pageTop);
        host->dismiss(false);
        harness().settle();
    }
}

// In Korean each caption is drawn whole from the bar's left edge and ends clear of the names.
TEST_F(MessageDetailTest, KoreanCaptionsEndBeforeTheNames) {
    // The screen is built under ko_KR, so its captions are Korean; the locale is restored right
    // after so it cannot leak into later tests.
    ui::Locale::setCurrent("ko_KR");
    open(2, 1);
    ui::Locale::setCurrent(std::nullopt);
    ASSERT_TRUE(channel->answer("readMessage", readAnswer("한지우, 이아라", "박소연")));
    harness().settle();
    // The sender text is set to a fixed string so the check measures a known name.
    detail->senderTabBar->senderTextView->setText("김민수 책임");
    const CaptionBar bars[] = {
        {"TEXTMESSAGELOGDETAILSENDER", detail->senderTabBar, detail->senderTabBar->sendTitleTextView,
         detail->senderTabBar->senderTextView},
        {"TEXTMESSAGELOGDETAILRECEIVER", detail->receiverTabBar, detail->receiverTabBar->recvTitleTextView,
         detail->receiverTabBar->receiversTextView},
        {"TEXTMESSAGELOGDETAILCCRECEIVER", detail->ccReceiverTabBar,
         detail->ccReceiverTabBar->recvTitleTextView, detail->ccReceiverTabBar->receiversTextView},
    };
    for (const auto& b : bars)
        expectCaptionClearOfNames(harness(), b);
}

// The date in the sender's bar shows whole at the bar's right in every language: in its 100 points
// where the face draws it that narrow, wider where it draws it wider, the sender's name ending where
// its text begins.
TEST_F(MessageDetailTest, TheSendersDateShowsWholeInKoreanAndJapanese) {
    // The guard restores the locale at scope exit, even when an ASSERT leaves the test early.
    struct LocaleBack {
        ~LocaleBack() { ui::Locale::setCurrent(std::nullopt); }
    } back;
    for (const char* locale : {"ko_KR", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        open(2, 1);
        auto answer = readAnswer("한지우", "");
        // A long position makes the sender's name wide enough to press against the date.
        answer["sndPoz"] = "수석연구원 겸 플랫폼팀 서버파트장";
        answer["date"] = "2026-12-17 09:30:00";
        ASSERT_TRUE(channel->answer("readMessage", answer));
        settle();
        harness().layout();
        const auto& bar = *detail->senderTabBar;
        const auto& date = *bar.datetimeTextView;
        SCOPED_TRACE(date.text());
        // rfind at position 0 is a starts-with check on the date text.
        ASSERT_EQ(date.text().rfind("2026-12-17 ", 0), 0u);
        // Expected width is max(100, ceil(measured)): 87.2 gives a width of 100 and 123.4 gives
        // 124; the frame must end 10 points inside the bar.
        const double textWidth = std::ceil(ui::TextLayout::measure(date.text(), date.font()).width);
        EXPECT_FALSE(date.isTruncated());
        EXPECT_DOUBLE_EQ(date.frame().width(), std::max(100.0, textWidth));
        EXPECT_DOUBLE_EQ(date.frame().maxX(), bar.bounds().width() - 10);
        // The date is drawn right-aligned, so its text begins at maxX minus textWidth; the name
        // may end up to half a point past that.
        EXPECT_LE(bar.senderTextView->frame().maxX(), date.frame().maxX() - textWidth + 0.5)
            << "the name runs into the date";
        ASSERT_TRUE(
            harness().snapshot()->writePng(uitest::screensFolder() / ("messagebox_detail_sender_date_" +
                                                                      std::string(locale) + "_phone.png")));
        host->dismiss(false);
        harness().settle();
    }
}

TEST_F(MessageDetailTest, ReadingShowsTheMessageAndMarksItRead) {
    open(2, 1);
    // Opening sends exactly one readMessage with the item's id and isFull 1, and keeps the loading
    // overlay up until it is answered.
    const auto request = channel->withKey("readMessage");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].body()["msgID"], 41);
    EXPECT_EQ(request[0].body()["isFull"], 1);
    EXPECT_TRUE(loadingShown());
    ASSERT_TRUE(channel->answer("readMessage", readAnswer("한지우", "")));
    harness().settle();
    EXPECT_EQ(detail->senderTabBar->senderTextView->text(), "김민수 책임");
    EXPECT_FALSE(detail->senderTabBar->datetimeTextView->text().empty());
    EXPECT_EQ(detail->receiverTabBar->receiversTextView->text(), "한지우");
    EXPECT_TRUE(logged("receiverTONames : 한지우"));
    EXPECT_EQ(detail->messageEditText->textView()->text(), "첫 줄\n둘째 줄");
    // The body style a script would have set.
    const auto& style = detail->messageEditText->textView()->attributedText().attributesAt(0);
    ASSERT_TRUE(style.font);
    EXPECT_EQ(style.font->name(), MessageDetailViewController::bodyFontFamily);
    EXPECT_EQ(style.foregroundColor, ui::Color::blackColor());

    // setReadMessage follows the read answer, but the delegate hears of the read only once
    // setReadMessage itself is answered, even with no data.
    ASSERT_EQ(channel->count("setReadMessage"), 1u);
    EXPECT_EQ(channel->withKey("setReadMessage")[0].body()["msgID"], 41);
    EXPECT_TRUE(probe->read.empty());
    channel->answer("setReadMessage", std::optional<std::string>());
    EXPECT_EQ(probe->read, (std::vector<std::int64_t>{41}));
}

TEST_F(MessageDetailTest, APageIsTheBodyWithBreaksAfterTheViewport) {
    // The page is the viewport element followed by the body with each newline turned into <br>.
    EXPECT_EQ(MessageDetailViewController::pageOf("a\nb"),
              "<meta name=\"viewport\" content=\"width=300, initial-scale=1\">a<br>b");
    // 59 is the length of the meta tag in the expected page above.
    EXPECT_EQ(std::string(MessageDetailViewController::viewportElement).size(), 59u);
}

TEST_F(MessageDetailTest, TitleColoursFollowTheKindOfMessage) {
    struct Case {
        const char* name;
        int messageClass, recvType;
        std::optional<std::string> emerYN;
        ui::Color before, after, text;
    };
    const auto rgb = ui::Color::fromRGB255;
    // before is the title colour at open, chosen from class and recvType; after is the colour once
    // read; only the class 7 case with emerYN "Y" changes colour on reading.
    const Case cases[] = {
        {"urgent", 5, 0, std::nullopt, rgb(255, 133, 60, 1), rgb(255, 133, 60, 1), rgb(204, 46, 0, 1)},
        {"urgent notice", 7, 0, std::string("Y"), rgb(204, 237, 41, 1), rgb(243, 107, 207, 1),
         rgb(212, 40, 166, 1)},
        {"notice", 7, 0, std::string("N"), rgb(204, 237, 41, 1), rgb(204, 237, 41, 1), rgb(146, 134, 0, 1)},
        {"cc", 1, 1, std::nullopt, rgb(252, 196, 0, 1), rgb(252, 196, 0, 1), rgb(197, 134, 0, 1)},
        {"plain", 1, 0, std::nullopt, rgb(59, 89, 152, 1), rgb(59, 89, 152, 1), ui::Color::whiteColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(2, c.messageClass, c.recvType);
        EXPECT_EQ(detail->titleBar->backgroundColor(), c.before);
        auto answer = readAnswer("", "");
        if (c.emerYN)
            answer["investInfo"] = Json{{"emerYN", *c.emerYN}};
        channel->answer("readMessage", answer);
        harness().settle();
        EXPECT_EQ(detail->titleBar->backgroundColor(), c.after);
        EXPECT_EQ(detail->titleBar->titleTextView->textColor(), c.text);
        host->dismiss(false);
        harness().settle();
    }
}

TEST_F(MessageDetailTest, ASentMessageOffersOnlyForward) {
    // A type 1 message hides reply and reply-all; type 2 shows them.
    open(1, 1);
    EXPECT_TRUE(detail->titleBar->replyButton->isHidden());
    EXPECT_TRUE(detail->titleBar->replyAllButton->isHidden());
    EXPECT_FALSE(detail->titleBar->forwardingButton->isHidden());
    host->dismiss(false);
    harness().settle();
    open(2, 1);
    EXPECT_FALSE(detail->titleBar->replyButton->isHidden());
    EXPECT_FALSE(detail->titleBar->replyAllButton->isHidden());
}

TEST_F(MessageDetailTest, ReplyOpensTheComposerToTheSenderWithTheQuote) {
    open(2, 1);
    auto answer = readAnswer("한지우", "");
    answer["files"] = Json::array({{{"name", "a.pdf"}}});
    channel->answer("readMessage", answer);
    settle();
    ASSERT_TRUE(harness().tap(detail->titleBar->replyButton));
    // Reply asks user info for the sender only, then builds the composer from the answer.
    const auto asked = channel->withKey("tinyUserInfoList");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body()["userIds"], Json::array({"minsu.kim"}));
    EXPECT_TRUE(logged("tinyUserInfoList count : 1"));
    channel->answer("tinyUserInfoList", Json{{"users", {user("minsu.kim", "김민수", "x2")}}});
    auto sent = composer();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(sent->__users);
    ASSERT_EQ(sent->__users->size(), 1u);
    EXPECT_EQ((*sent->__users)[0]->uID(), "minsu.kim");
    EXPECT_EQ((*sent->__users)[0]->uNM(), "김민수");
    // The user type "x2" does not parse as a number, so it becomes 0.
    EXPECT_EQ((*sent->__users)[0]->uTY(), 0);  // a user type that is not a number
    EXPECT_EQ(sent->originMsgID, 41);
    ASSERT_TRUE(sent->originFiles);
    EXPECT_EQ(sent->originFiles->size(), 1u);
    EXPECT_FALSE(sent->__ccUsers);
    // The quote is a sender line with the group in brackets and the position, a receiver line, a
    // date line, and then the body.
    EXPECT_EQ(*sent->originMsg, localizedMessage("TEXTREFMESSAGESIGNSENDER") + "김민수 [플랫폼팀] 책임\n" +
                                    localizedMessage("TEXTREFMESSAGESIGNRECEIVER") + "한지우 선임\n" +
                                    localizedMessage("TEXTREFMESSAGESIGNDATETIME") + "2026-12-10 10:30:00\n" +
                                    "첫 줄\n둘째 줄");
}

TEST_F(MessageDetailTest, ReplyAllGathersEveryoneButTheUserAsTo) {
    open(2, 1);
    channel->answer("readMessage", readAnswer("한지우", "이아라"));
    settle();
    ASSERT_TRUE(harness().tap(detail->titleBar->replyAllButton));
    // Reply-all first asks who received the message, then asks user info for those receivers with
    // the sender appended last.
    ASSERT_EQ(channel->count("GetMessageReceivers"), 1u);
    EXPECT_EQ(channel->withKey("GetMessageReceivers")[0].body()["msgID"], 41);
    channel->answer(
        "GetMessageReceivers",
        Json{{"receivers",
              {{{"rcvID", "jiwoo.han"}, {"recvType", 0}}, {{"rcvID", "ara.lee"}, {"recvType", 1}}}}});
    ASSERT_EQ(channel->count("tinyUserInfoList"), 1u);
    EXPECT_EQ(channel->withKey("tinyUserInfoList")[0].body()["userIds"],
              Json::array({"jiwoo.han", "ara.lee", "minsu.kim"}));
    channel->answer(
        "tinyUserInfoList",
        Json{{"users",
              {user("jiwoo.han", "한지우"), user("ara.lee", "이아라", "2"), user("minsu.kim", "김민수")}}});
    auto sent = composer();
    ASSERT_TRUE(sent);
    std::vector<std::string> ids;
    for (const auto& member : *sent->__users)
        ids.push_back(member->uID().value_or(""));
    // The first receiver is left out of the To list, and the CC receiver is moved into it.
    EXPECT_EQ(ids, (std::vector<std::string>{"ara.lee", "minsu.kim"}));
    // The type "2" parses to 2 for the former CC receiver.
    EXPECT_EQ((*sent->__users)[0]->uTY(), 2);
}

TEST_F(MessageDetailTest, ForwardOpensTheComposerWithNoOne) {
    open(1, 1);
    channel->answer("readMessage", readAnswer("이아라", ""));
    settle();
    // Forward must open the composer without sending any request.
    const auto sent = channel->sent.size();
    ASSERT_TRUE(harness().tap(detail->titleBar->forwardingButton));
    auto composerScreen = composer();
    ASSERT_TRUE(composerScreen);
    EXPECT_EQ(channel->sent.size(), sent);
    ASSERT_TRUE(composerScreen->__users);
    EXPECT_TRUE(composerScreen->__users->empty());
    EXPECT_EQ(composerScreen->originMsgID, 41);
}

TEST_F(MessageDetailTest, AFailedOrEmptyReadLeavesTheButtonsIdle) {
    struct Case {
        const char* name;
        std::int32_t status;
        std::optional<std::string> code;
        std::optional<std::string> data;
    };
    // The four ways a read can fail: no connection, a refusing code, "svok" without data, and
    // "svok" with data that is not JSON.
    const Case cases[] = {{"no connection", 999, std::nullopt, std::nullopt},
                          {"refused", 0, std::string("sve0"), std::string("{}")},
                          {"no data", 0, std::string("svok"), std::nullopt},
                          {"not JSON", 0, std::string("svok"), std::string("<html>")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the recording makes the count below hold per case: only the one readMessage
        // request.
        channel->sent.clear();
        open(2, 1);
        channel->answer("readMessage", c.data, c.status, c.code);
        settle();
        EXPECT_FALSE(loadingShown());
        EXPECT_FALSE(detail->readMsg);
        EXPECT_TRUE(harness().alertTexts().empty());
        // With no read message, every button and every bar action must do nothing: no screen
        // presented and no request sent.
        for (const auto& button : {detail->titleBar->replyButton, detail->titleBar->replyAllButton,
                                   detail->titleBar->forwardingButton})
            harness().tap(button);
        detail->showToReceivers();
        detail->showAttachedFiles();
        harness().finishTransitions();
        EXPECT_FALSE(detail->presentedViewController());
        EXPECT_EQ(channel->sent.size(), 1u);
        host->dismiss(false);
        harness().settle();
    }
}

TEST_F(MessageDetailTest, TheNameBarsOpenTheirReceivers) {
    open(2, 1);
    channel->answer("readMessage", readAnswer("한지우", "이아라"));
    settle();
    // Tapping the CC bar opens a read-only receivers screen for recvType 1 with an empty title.
    ASSERT_TRUE(harness().tap(detail->ccReceiverTabBar));
    harness().finishTransitions();
    auto receivers = std::dynamic_pointer_cast<ReceiversViewController>(detail->presentedViewController());
    ASSERT_TRUE(receivers);
    EXPECT_EQ(receivers->msgID, 41);
    EXPECT_EQ(receivers->recvType, 1);
    EXPECT_TRUE(receivers->isShowTO);
    EXPECT_FALSE(receivers->isEditable);
    EXPECT_EQ(receivers->titleBar->titleTextView->text(), "");
}

}  // namespace
}  // namespace msgboxtest
