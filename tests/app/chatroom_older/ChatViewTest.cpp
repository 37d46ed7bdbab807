/*
 * Tests ChatView, the room's message row. picture builds a picture message whose thumbnail is a
 * PNG that has been compressed and then Base64 encoded. decode turns that JSON into
 * RP_ChatMessageItem_R through EntityHandler. row sizes a view by heightForMessage before binding
 * and laying it out. Rows are 390 wide, and the frame checks measure against that edge. The file
 * also tests LinkFinder directly and checks that the row's click handlers reach
 * ChatRoomViewControllerDelegate.
 */
#include "chatroom/ImotiLabel.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/older/LinkFinder.h"
#include "entity/EntityHandler.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Base64.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "tests/app/chatroom_older/OlderRoomFixture.h"
#include "ui/views/ProfileImageView.h"

namespace {

using namespace olderroomtest;

// w and h are the PNG's pixel size; mobile fills isMobile, which decides whether the thumbnail is
// shown at all.
Json picture(int seq, const std::string& sender, double w, double h, bool mobile = true) {
    auto png = ui::ImageCodec::encodePng(*ui::Image::filled(ui::Color::fromRGB255(90, 140, 200), {w, h}));
    Json m = message(seq, sender, 5);
    m["chatContent"] = {
        {"fileName", "a.jpg"},
        {"fileId", "f"},
        {"uniqueFileName", "u"},
        {"fileSize", 1000},
        {"isMobile", mobile},
        {"thumbnaill", ui::Base64::encode(*CommonFunc::compressData(std::string(png->begin(), png->end())))}};
    return m;
}

std::shared_ptr<RP_ChatMessageItem_R> decode(const Json& json) {
    // Goes through the JSON text and the entity handler, the same route a received message takes.
    return EntityHandler::forClass<RP_ChatMessageItem_R>().convert<RP_ChatMessageItem_R>(json.dump());
}

class ChatViewTest : public OlderRoomTest {
  protected:
    // A row as the room hands it out: its height first, then the message.
    std::shared_ptr<ChatView> row(const std::shared_ptr<RP_ChatMessageItem_R>& m) {
        auto view = std::make_shared<ChatView>(ui::TableViewCellStyle::defaultStyle, "chatView");
        // The height is set before setData, so the layout runs inside the height the room would
        // give the row.
        view->setFrame({0, 0, 390, ChatView::heightForMessage(*m)});
        view->setData(m);
        view->layoutIfNeeded();
        return view;
    }
};

TEST_F(ChatViewTest, TextRowsAreTheBubblePlusTheirMargins) {
    const auto h = ChatView::bubbleTextSize("네, 알겠습니다").height;
    ASSERT_GT(h, 0);
    // Own rows are the bubble text plus 24, and other members' rows are the text plus 44 but at
    // least 50. With a text height of 17, that gives 41 and 61.
    EXPECT_EQ(ChatView::heightForMessage(*decode(message(1, "jiwoo.han", 1, "네, 알겠습니다"))), h + 24);
    EXPECT_EQ(ChatView::heightForMessage(*decode(message(1, "minsu.kim", 1, "네, 알겠습니다"))),
              std::max(h + 44, 50.0));
    // A one-line message from another member never gets less than 50.
    EXPECT_GE(ChatView::heightForMessage(*decode(message(1, "minsu.kim", 1, "."))), 50);
    const std::string longText(400, 'w');
    // Long text wraps onto more than three lines but never grows wider than bubbleWidth.
    EXPECT_GT(ChatView::bubbleTextSize(longText).height, 3 * h);
    EXPECT_LE(ChatView::bubbleTextSize(longText).width, ChatView::bubbleWidth);

    auto own = row(decode(message(1, "jiwoo.han", 1, "네, 알겠습니다")));
    const auto size = ChatView::bubbleTextSize("네, 알겠습니다");
    EXPECT_FALSE(own->myChatBackView->isHidden());
    EXPECT_TRUE(own->otherChatBackView->isHidden());
    EXPECT_TRUE(own->profileImageView->isHidden());
    // The bubble is the text plus 21 across and 14 down, and its right edge sits 10 in from the
    // 390 edge.
    EXPECT_EQ(own->myChatBackView->frame().size, (ui::Size{size.width + 21, size.height + 14}));
    EXPECT_EQ(own->myChatBackView->frame().maxX(), 390 - 10);
    auto other = row(decode(message(1, "minsu.kim", 1, "네, 알겠습니다")));
    EXPECT_FALSE(other->otherChatBackView->isHidden());
    EXPECT_FALSE(other->profileImageView->isHidden());
    // Rows from other members show the sender's display name, not the account id.
    EXPECT_EQ(other->userNameTextView->text(), "김민수");
}

// Source size, expected thumbnail size and expected row heights for another member's row and the
// user's own.
struct PictureCase {
    double w, h;
    ui::Size shown;
    double otherRow, ownRow;
};

TEST_F(ChatViewTest, PicturesAreScaledToAtMost120) {
    // Thumbnails shrink so that neither side exceeds 120, but they never grow. For example,
    // 240x120 halves to 120x60, and 100x300 shrinks to 40x120. Other members' rows are the
    // thumbnail height plus 32 and own rows plus 10: 60 + 32 = 92 and 60 + 10 = 70.
    const std::vector<PictureCase> cases{{240, 120, {120, 60}, 92, 70},
                                         {100, 300, {40, 120}, 152, 130},
                                         {80, 60, {80, 60}, 92, 70},
                                         {120, 120, {120, 120}, 152, 130}};
    for (const auto& c : cases) {
        auto other = decode(picture(1, "minsu.kim", c.w, c.h));
        EXPECT_EQ(ChatView::heightForMessage(*other), c.otherRow) << c.w << "x" << c.h;
        EXPECT_EQ(row(other)->thumbnailImageView->frame().size, c.shown);
        auto own = decode(picture(1, "jiwoo.han", c.w, c.h));
        EXPECT_EQ(ChatView::heightForMessage(*own), c.ownRow);
        auto ownRow = row(own);
        EXPECT_EQ(ownRow->thumbnailImageView->frame().size, c.shown);
        // Own thumbnails end 15 in from the right edge.
        EXPECT_EQ(ownRow->thumbnailImageView->frame().maxX(), 390 - 15);
    }
}

TEST_F(ChatViewTest, APictureNotSentFromTheApplicationShowsThePlaceholder) {
    auto m = decode(picture(1, "minsu.kim", 300, 300, false));
    // A 64x64 placeholder plus the same 32 as other picture rows gives 96, whatever the source
    // size.
    EXPECT_EQ(ChatView::heightForMessage(*m), 64 + 32);
    EXPECT_EQ(row(m)->thumbnailImageView->frame().size, (ui::Size{64, 64}));
    // Text that is no picture leaves none.
    auto broken = decode(picture(2, "minsu.kim", 10, 10));
    broken->chatContent_TypeImage()->setThumbnaill(std::string("!!!!"));
    // Only the margin of 32 is left, with no room for an image.
    EXPECT_EQ(ChatView::heightForMessage(*broken), 32);
}

TEST_F(ChatViewTest, FailedRowsMakeRoomForTheirButtons) {
    auto m = decode(message(1, "jiwoo.han", 1, "보내지 못함"));
    const double sent = ChatView::heightForMessage(*m);
    m->setIsFailed(true);
    // Failure adds 30 for the buttons and nothing else.
    EXPECT_EQ(ChatView::heightForMessage(*m), sent + 30);
    auto failed = row(m);
    EXPECT_FALSE(failed->buttonsLayout->isHidden());
    // 60x30 buttons sit right below the sent row's content, at x = 390 - 15 - 60 = 315 and y equal
    // to the unfailed height.
    EXPECT_EQ(failed->buttonsLayout->frame(), (ui::Rect{390 - 15 - 60, sent, 60, 30}));
    m->setIsFailed(false);
    EXPECT_TRUE(row(m)->buttonsLayout->isHidden());
}

TEST_F(ChatViewTest, FileRowsShowAndMeasureTheirLine) {
    auto m = decode(message(1, "minsu.kim", 3, "분기 보고서 최종본 수정 반영.pdf"));
    auto view = row(m);
    const std::string line = "[Received file] 분기 보고서 최종본 수정 반영.pdf";
    // File rows get a prefix: "[Received file]" from others and "[Files]" for the user's own.
    EXPECT_EQ(view->otherChatTextView->imotiText(), line);
    // The height comes from the whole prefixed line, by the same formula as a text row from
    // another member.
    EXPECT_EQ(ChatView::heightForMessage(*m), std::max(ChatView::bubbleTextSize(line).height + 44, 50.0));
    auto own = row(decode(message(2, "jiwoo.han", 3, "a.pdf")));
    EXPECT_EQ(own->myChatTextView->imotiText(), "[Files] a.pdf");
}

TEST_F(ChatViewTest, SystemAndNoticeLines) {
    auto date = decode(message(1, "system", 4, "2024년 3월 5일 화요일"));
    EXPECT_EQ(ChatView::heightForMessage(*date), 21);
    auto line = row(date);
    EXPECT_FALSE(line->dateLineTextView->isHidden());
    EXPECT_TRUE(line->buttonsLayout->isHidden());
    const double w = CommonFunc::getSize("2024년 3월 5일 화요일", ui::Font::named("Helvetica", 12)).width;
    // The two side lines share what the text and 10 points leave over. A 110-wide date would give
    // (390 - 120) / 2 = 135 each.
    EXPECT_DOUBLE_EQ(line->dateLeftView->frame().size.width, (390 - (w + 10)) * 0.5);
    EXPECT_EQ(line->dateRightView->frame().maxX(), 390);

    auto notice = decode(message(2, "system", 2, "김민수님이 입장했습니다."));
    const double h = ChatView::noticeTextHeight("김민수님이 입장했습니다.");
    // The row is the notice text plus 14 and the band plus 10.
    EXPECT_EQ(ChatView::heightForMessage(*notice), h + 14);
    auto band = row(notice);
    EXPECT_FALSE(band->notiLineBackView->isHidden());
    EXPECT_EQ(band->notiLineBackView->frame().size.height, h + 10);
}

TEST_F(ChatViewTest, UnreadFigureOnlyFromOne) {
    auto m = decode(message(1));
    m->setUnreadCount(0);
    // A count of 0 hides the figure.
    EXPECT_TRUE(row(m)->unreadTextView->isHidden());
    m->setUnreadCount(12);
    auto view = row(m);
    EXPECT_FALSE(view->unreadTextView->isHidden());
    EXPECT_EQ(view->unreadTextView->text(), "12");
    // The date label ends before the unread figure begins.
    EXPECT_LT(view->chatDateTextView->frame().maxX(), view->unreadTextView->frame().minX());
}

TEST_F(ChatViewTest, WebAddressesBecomeLinks) {
    auto view =
        row(decode(message(1, "minsu.kim", 1, "자료: https://intra.example.com/a?b=1 와 www.example.org")));
    const auto& text = view->otherChatTextView->attributedText();
    std::vector<std::string> links;
    text.enumerateAttributes({0, text.length()}, [&](const ui::TextAttributes& a, ui::TextRange, bool&) {
        if (a.link)
            links.push_back(*a.link);
    });
    EXPECT_EQ(links, (std::vector<std::string>{"https://intra.example.com/a?b=1", "http://www.example.org"}));
    EXPECT_EQ(view->otherChatTextView->linkTextAttributes().foregroundColor,
              ui::Color::fromRGB255(38, 137, 232));
}

TEST_F(ChatViewTest, AddressesEndAtWhiteSpaceAndMarkup) {
    using Links = std::vector<LinkFinder::Link>;
    const std::vector<std::pair<std::string, Links>> cases{
        {"http://a", {{0, 8, "http://a"}}},
        {"HTTPS://A.b/c d", {{0, 13, "HTTPS://A.b/c"}}},
        {"see <http://a.b> \"www.x.kr\"", {{5, 15, "http://a.b"}, {18, 26, "http://www.x.kr"}}},
        {"xhttp://a/경로\tb", {{1, 16, "http://a/경로"}}},
        {"http:// a www. https:/x", {}},
        {"", {}},
    };
    for (const auto& [text, links] : cases)
        EXPECT_EQ(LinkFinder::find(text), links) << text;
}

TEST_F(ChatViewTest, LongAndManyAddressesAreAllLinked) {
    auto linksOf = [](const ChatView& view) {
        std::vector<std::string> links;
        const auto& text = view.otherChatTextView->attributedText();
        text.enumerateAttributes({0, text.length()}, [&](const ui::TextAttributes& a, ui::TextRange, bool&) {
            if (a.link)
                links.push_back(*a.link);
        });
        return links;
    };
    // An address longer than a recursive expression could follow, and thousands of short ones.
    const std::string longRun = "http://" + std::string(64 * 1024, 'a');
    EXPECT_EQ(linksOf(*row(decode(message(1, "minsu.kim", 1, longRun)))), std::vector<std::string>{longRun});
    std::string many;
    for (int i = 0; i < 4000; ++i)
        many += "www.x" + std::to_string(i) + ".kr ";
    const auto links = linksOf(*row(decode(message(2, "minsu.kim", 1, many))));
    ASSERT_EQ(links.size(), 4000u);
    EXPECT_EQ(links.back(), "http://www.x3999.kr");
}

TEST_F(ChatViewTest, RowTellsTheScreen) {
    openLoaded(20, 0, 1, 20);
    struct Spy : ChatRoomViewControllerDelegate {
        void openAlbum(const Message&) override { calls.push_back("album"); }
        void openFile(const Message&) override { calls.push_back("file"); }
        void cancelFailedChat(const Message&) override { calls.push_back("cancel"); }
        void retryFailedChat(const Message&) override { calls.push_back("retry"); }
        void showChatterProfile(const Message&) override { calls.push_back("profile"); }
        std::vector<std::string> calls;
    };
    auto spy = std::make_shared<Spy>();
    auto view = row(decode(picture(1, "minsu.kim", 50, 50)));
    // The delegate is attached after the row is built, and each click reaches it at once in the
    // order it was made.
    view->parentVC = spy;
    view->onMemberClick();
    view->onThumbnailClick();
    view->onCancel();
    view->onRetry();
    // A member click opens the profile and a thumbnail click opens the album; cancel and retry
    // pass through under their own names.
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"profile", "album", "cancel", "retry"}));
}

}  // namespace
