// The note detail, its side menu and delete sheet against the development server.

#include "NotesFixture.h"

#include <filesystem>

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "notes/DialogAlertViewController.h"
#include "notes/NoteDetailRightMenuViewController.h"
#include "notes/NoteDetailViewController.h"
#include "notes/RightMenuMemberTableViewCell.h"
#include "notes/SendNoteViewController.h"
#include "platform/services/PhotoLibrary.h"
#include "tests/app/ui/support/AppFixture.h"

namespace notestest {
namespace {

using Members = entity::ModelList<RP_DptUser_R>;

// Takes each member's uID in list order, using an empty string for a member without one. A missing
// id therefore keeps its slot, and the lists can be compared by position or counted.
std::vector<std::string> uids(const Members& list) {
    std::vector<std::string> out;
    for (const auto& m : list)
        out.push_back(m->uID().value_or(""));
    return out;
}

// Builds the markup expected for one quoted line: a div around a span with a fixed font family,
// extra-small size and black colour. The text goes inside exactly as given, with no escaping.
std::string line(const std::string& text) {
    return "<div><span style=\"font-family:'굴림'; font-size:x-small; color:#000000;\">" + text +
           "</span></div>";
}

// Helpers that drive the detail the same way on phone and tablet. A non-null pad means the tablet
// layout: the detail is pushed on pad->rightNVC and the menu is presented by the pad.
class NoteDetailTest : public NotesTest {
  protected:
    // Opens the listed note of that title as its row would and waits for its receivers.
    std::shared_ptr<NoteDetailViewController> openDetail(const std::string& title,
                                                         bool waitForMembers = true) {
        waitForAnswers();  // the list may be reloading after a detail closed
        std::shared_ptr<RP_GetMessageListItem_R> item;
        // If two rows share the title, the last one wins. A title missing from box->data fails the
        // expectation and returns nullptr, so the caller's ASSERT_TRUE stops the test.
        for (const auto& i : box->data)
            if (i->title() == title)
                item = i;
        EXPECT_TRUE(item) << title << " among " << box->data.size();
        if (!item)
            return nullptr;
        // Posts what a row tap would post. settle and waitForAnswers let the read requests answer
        // before the top controller is read.
        NoteListSupport::postOpenDetail(*item);
        app->harness.settle();
        waitForAnswers();
        // On a tablet the detail lands in the pad's right-hand navigation; on a phone it lands in
        // the notes screen's own navigation.
        std::shared_ptr<ui::NavigationController> navigation =
            pad ? pad->rightNVC : notes->navigationController();
        auto detail = std::dynamic_pointer_cast<NoteDetailViewController>(navigation->topViewController());
        EXPECT_TRUE(detail);
        // receiveMembersInfo fills only after the receiver and user-info answers, so the helper
        // waits for it and then for any later answer. Passing false returns before that.
        if (detail && waitForMembers) {
            EXPECT_TRUE(pumpUntil([&] { return !detail->receiveMembersInfo.empty(); }));
            waitForAnswers();
        }
        return detail;
    }
    // Both helpers give an empty string when the login manager has no name or no login data, so
    // the expected strings can still be built.
    std::string myName() const { return delegate->loginManager->getUserName().value_or(""); }
    std::string myPosition() const {
        return delegate->loginManager->loginData()
                   ? delegate->loginManager->loginData()->position().value_or("")
                   : "";
    }
    // Lays the screen out and then writes notes_<name>_<phone|tablet>.png into the screens folder;
    // picture("detail") on a tablet writes notes_detail_tablet.png. A failed write fails the test.
    void picture(const std::string& name) {
        const auto size = pad ? std::string("tablet") : std::string("phone");
        app->harness.layout();
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("notes_" + name + "_" + size + ".png")));
    }
    // On a tablet the tap only posts "TO_OPEN_NOTE_DETAIL_MENU", so the test plays the main
    // screen's part: it builds the menu from the notification's userInfo and presents it on the
    // pad over a clear background. On a phone the detail presents the menu itself. In both cases
    // half a second lets it slide in, and the result is null if the presented controller is not
    // the menu.
    std::shared_ptr<NoteDetailRightMenuViewController> openMenu(
        const std::shared_ptr<NoteDetailViewController>& d) {
        if (pad) {
            auto& asked = observe("TO_OPEN_NOTE_DETAIL_MENU");
            app->harness.tap(d->menuBtn);
            // Each tap must post exactly one notification. With none, nullptr is returned.
            EXPECT_EQ(asked.size(), 1u);
            if (asked.empty())
                return nullptr;
            auto screen = ScreenFactory::shared().noteDetailMenu(asked.back().userInfo);
            EXPECT_TRUE(screen);
            if (!screen)
                return nullptr;
            screen->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
            screen->view()->setBackgroundColor(ui::Color::clearColor());
            pad->present(screen, false);
        } else {
            app->harness.tap(d->menuBtn);
        }
        app->harness.settle();
        app->harness.advance(0.5);  // slid in
        return std::dynamic_pointer_cast<NoteDetailRightMenuViewController>(
            pad ? pad->presentedViewController() : d->presentedViewController());
    }
};

TEST_F(NoteDetailTest, ReadChainFillsTheNoteAndItsMemberLists) {
    openNotes();
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    const auto id = detail->messageId;
    // Opening a note sends three requests keyed by its id: readMessage asking for the full note,
    // setReadMessage and GetMessageReceivers.
    EXPECT_EQ(last("readMessage")->body(), (Json{{"msgID", id}, {"isFull", 1}}));
    EXPECT_EQ(last("setReadMessage")->body(), (Json{{"msgID", id}}));
    EXPECT_EQ(last("GetMessageReceivers")->body(), (Json{{"msgID", id}}));
    // Two to and two cc receivers (one in both), then the sender once.
    const auto ids = last("tinyUserInfoList")->body()["userIds"];
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0], "jiwoo.han");
    // The receiver who is in both lists appears twice in the request, at index 1 and index 3. The
    // sender is appended last.
    EXPECT_EQ(ids[1], ids[3]);
    EXPECT_EQ(ids[4], detail->sndId);

    EXPECT_EQ(detail->noteTitle->text(), "받은 쪽지");
    EXPECT_EQ(detail->sendMember->text(),
              detail->readMsg->sndNM().value_or("") + " " + detail->readMsg->sndPoz().value_or(""));
    EXPECT_EQ(detail->fileNames->text(), "실적보고서.pdf\n매출표.xlsx\n");
    EXPECT_FALSE(detail->ccMemebers->text().empty());
    EXPECT_FALSE(detail->sendNoteDate->text().empty());
    EXPECT_NE(detail->webView->page().text.text().find("분기 실적 보고서를 공유합니다."), std::string::npos)
        << detail->webView->page().text.text();
    EXPECT_TRUE(shownScaled(*detail->webView, 1.5));  // no script runs: the body style scales it
    EXPECT_TRUE(detail->padDefaultV->isHidden());
    EXPECT_TRUE(detail->resendBtn->isHidden());

    // The detail keeps to and cc apart, and receiveMembersInfo holds all four records, the shared
    // member once for each list.
    ASSERT_EQ(detail->toMemberList.size(), 2u);
    ASSERT_EQ(detail->ccMemberList.size(), 2u);
    EXPECT_EQ(uids(detail->receiveMembersInfo).size(), 4u);
    // The member in both lists has a record in each.
    const auto both = detail->toMemberList[1];
    const auto bothCc = detail->ccMemberList[0];
    EXPECT_EQ(both->uID(), bothCc->uID());
    // Same uid but different pointers: each list has its own record, marked with msgRecvType 0 for
    // to and 1 for cc.
    EXPECT_NE(both, bothCc);
    EXPECT_EQ(both->msgRecvType(), 0);
    EXPECT_EQ(bothCc->msgRecvType(), 1);
    EXPECT_EQ(both->uTY(), 1);
    EXPECT_FALSE(both->dept().value_or("").empty());
    ASSERT_TRUE(detail->sendMemberInfo);
    EXPECT_EQ(detail->sendMemberInfo->uID(), detail->sndId);
    picture("detail");
}

TEST_F(NoteDetailTest, ASenderAmongTheReceiversIsAskedForOnceAndIsTheSameRecord) {
    openNotes();
    auto detail = openDetail("본인 포함 공지");
    ASSERT_TRUE(detail);
    const auto ids = last("tinyUserInfoList")->body()["userIds"];
    ASSERT_EQ(ids.size(), 2u);
    // The sender is also a to receiver here, yet it is asked for only once, and first.
    EXPECT_EQ(ids[0], detail->sndId);
    ASSERT_EQ(detail->toMemberList.size(), 2u);
    // sendMemberInfo is the very pointer held in toMemberList, not a separate record.
    EXPECT_EQ(detail->sendMemberInfo, detail->toMemberList[0]);
    EXPECT_TRUE(detail->ccMemberList.empty());
}

TEST_F(NoteDetailTest, ViewsFollowTheTypeAndTheNoticeClass) {
    openNotes();
    auto notice = openDetail("전사 공지사항");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->noteTitle->text(), "받은 쪽지");
    EXPECT_TRUE(notice->receiveView->isHidden());
    EXPECT_TRUE(notice->fileV->isHidden());
    EXPECT_TRUE(notice->ccMemberV->isHidden());
    EXPECT_TRUE(notice->menuBtn->isHidden());
    // A notice hides the receiver, file and cc views and collapses the menu button to zero width.
    // The receiver line shows the login user's own name.
    EXPECT_EQ(notice->menuBtnWidth, 0);
    EXPECT_EQ(notice->receiveMembers->text(), myName());
    // The side menu never opens for a notice.
    notice->openDetailMenu(3);
    app->harness.settle();
    EXPECT_FALSE(notice->presentedViewController());
    // close plus one second lets the pop finish before the next note is opened from the list.
    notice->close();
    app->harness.advance(1);

    auto sent = openDetail("나에게 쓴 메모");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->noteTitle->text(), "보낸 쪽지");
    EXPECT_TRUE(sent->receiveView->isHidden());
    EXPECT_FALSE(sent->menuBtn->isHidden());
    // A sent note keeps the menu button, at 41.67 points wide within 1e-9.
    EXPECT_NEAR(sent->menuBtnWidth, 41.67, 1e-9);
}

TEST_F(NoteDetailTest, RepliesAndForwardHandTheComposerItsReceivers) {
    openNotes();
    auto& asked = observe("TO_SEND_NOTE");
    // tag 0 taps replyBtn and tag 1 taps replyAllBtn. to and cc are the member counts the composer
    // should receive.
    struct Expect {
        const char* title;
        int tag;
        bool refused;
        std::size_t to;
        std::size_t cc;
    };
    const Expect cases[] = {
        {"분기 실적 보고", 0, false, 1, 0},  // the sender alone
        {"분기 실적 보고", 1, false, 2, 2},  // the other to member and the sender; both cc
        {"본인 포함 공지", 1, false, 1, 0},  // the sender once, though already a to receiver
        {"나에게 쓴 메모", 1, true, 0, 0},   // to oneself alone: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.tag));
        auto detail = openDetail(c.title);
        ASSERT_TRUE(detail);
        // asked accumulates across all cases, so each case counts from its own starting size and
        // expects exactly one new notification.
        const auto before = asked.size();
        app->harness.tap(c.tag == 0 ? detail->replyBtn : detail->replyAllBtn);
        app->harness.settle();
        // A refused reply posts no notification and shows only the TEXTREPLYALLERROR toast.
        if (c.refused) {
            EXPECT_EQ(asked.size(), before);
            EXPECT_TRUE(toastShown(localizedMessage("TEXTREPLYALLERROR")));
        } else {
            ASSERT_EQ(asked.size(), before + 1);
            const auto& n = asked.back();
            const auto* to = n.value("toMemberList")->asList();
            const auto* cc = n.value("ccMemberList")->asList();
            ASSERT_EQ(to->size(), c.to);
            EXPECT_EQ(cc->size(), c.cc);
            // The sender is last, and never twice.
            EXPECT_EQ(to->back().asObject<RP_DptUser_R>()->uID(), detail->sndId);
            for (const auto& v : *to)
                EXPECT_NE(v.asObject<RP_DptUser_R>()->uID(), "jiwoo.han");
            // The notification carries quotedNoteContent as noteContent. The box list's sheet
            // panel then shows a SendNoteViewController holding those members and that content.
            EXPECT_EQ(*n.value("noteContent")->asString(), detail->quotedNoteContent());
            // The box list opened the composer with them.
            auto composer =
                std::dynamic_pointer_cast<SendNoteViewController>(box->sheetPanel->contentViewController());
            ASSERT_TRUE(composer);
            EXPECT_EQ(composer->toMemberList.size(), c.to);
            EXPECT_EQ(composer->content, detail->quotedNoteContent());
            // Closing the sheet, then waiting three seconds, clears the composer and any toast
            // before the detail closes and the next case opens.
            box->dismissSheetPanel();
        }
        app->harness.advance(3);
        detail->close();
        app->harness.advance(1);
    }

    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    // Forwarding sends no receivers. It carries the original note's id and its two files, and the
    // composer is marked isReply and shows both file rows.
    app->harness.tap(detail->relayBtn);
    app->harness.settle();
    const auto& n = asked.back();
    EXPECT_FALSE(n.value("toMemberList"));
    EXPECT_EQ(*n.value("originMsgID")->asInt64(), detail->messageId);
    ASSERT_EQ(n.value("originFiles")->asList()->size(), 2u);
    auto composer =
        std::dynamic_pointer_cast<SendNoteViewController>(box->sheetPanel->contentViewController());
    ASSERT_TRUE(composer);
    EXPECT_TRUE(composer->isReply);
    EXPECT_EQ(composer->filesStackV->arrangedSubviews().size(), 2u);
}

TEST_F(NoteDetailTest, TheQuoteIsTheEscapedHeaderFollowedByTheBody) {
    openNotes();
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    const auto& m = *detail->readMsg;
    // The header is four line() rows: the separator; the sender with the group in brackets and the
    // position; the login user's name and position as receiver; and the date. The note's body
    // follows, unescaped and unwrapped.
    const std::string expected =
        line("-------------------- 원본 메시지 --------------------") +
        line(localizedMessage("TEXTREFMESSAGESIGNSENDER") + m.sndNM().value_or("") + " [" +
             m.sndGrp().value_or("") + "] " + m.sndPoz().value_or("")) +
        line(localizedMessage("TEXTREFMESSAGESIGNRECEIVER") + myName() + " " + myPosition()) +
        line(localizedMessage("TEXTREFMESSAGESIGNDATETIME") + m.date().value_or("")) +
        m.contentMsg().value_or("");
    EXPECT_EQ(detail->quotedNoteContent(), expected);

    // Typed text is escaped; HTML kept as HTML only when asked.
    EXPECT_EQ(htmlLines(""), "");
    // The text splits at newlines. The empty piece between the two newlines becomes a bare <br>,
    // and each non-empty piece becomes line() with <, >, &, " and ' escaped.
    EXPECT_EQ(htmlLines("a<b>\n\nc&\"d'"), line("a&lt;b&gt;") + "<br>" + line("c&amp;&quot;d&#39;"));
    // With false, the markup is wrapped but not escaped.
    EXPECT_EQ(htmlLines("<i>x</i>", false), line("<i>x</i>"));
    // A trailing newline leaves an empty last piece, hence a trailing <br>. An empty input yields
    // nothing at all.
    EXPECT_EQ(htmlLines("x\n"), line("x") + "<br>");
}

TEST_F(NoteDetailTest, CaptureSavesTheNoteToTheAlbum) {
    // The photo library is pointed at a folder unique to this process, so the saved pictures can
    // be counted. It is set back to nullopt at the end.
    const auto album = root() / ("album-" + std::to_string(::getpid()));
    std::filesystem::create_directories(album);
    ui::PhotoLibrary::shared().setFolder(album);
    openNotes();
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->captureTopV->isHidden());
    auto menu = openMenu(detail);
    ASSERT_TRUE(menu);
    app->harness.tap(menu->captureBtn);
    app->harness.advance(1);
    // The capture button closes the menu and shows the capture bar and its buttons.
    EXPECT_FALSE(detail->presentedViewController());
    EXPECT_FALSE(detail->captureTopV->isHidden());
    EXPECT_FALSE(detail->captureButtonV->isHidden());
    // OK saves the picture, shows the TEXTCAPTURECOMPLETE toast and hides the bar again.
    app->harness.tap(detail->captureOkBtn);
    app->harness.advance(0.5);
    EXPECT_TRUE(toastShown(localizedMessage("TEXTCAPTURECOMPLETE")));
    EXPECT_TRUE(detail->captureTopV->isHidden());
    std::size_t pictures = 0;
    // Counts .png files at any depth; exactly one must have been saved.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(album))
        pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, 1u);
    ui::PhotoLibrary::shared().setFolder(std::nullopt);
}

// Checks how the side menu orders members by name or by rank, in either direction.
TEST(NoteDetailMenuSort, NameOrRankInEitherDirectionKeepsTiesInOrder) {
    auto member = [](const char* id, const char* name, int rank) {
        auto m = std::make_shared<RP_DptUser_R>();
        m->setUID(std::string(id));
        m->setUNM(std::string(name));
        m->setYNo(rank);
        return m;
    };
    // b and c share a name, c and d a rank; e equals a in both keys and follows it.
    const Members to = {member("a", "가", 3), member("b", "나", 5), member("c", "나", 2),
                        member("d", "다", 2), member("e", "가", 3)};
    struct Case {
        bool byName;
        bool ascending;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {true, true, {"a", "e", "c", "b", "d"}},
        {true, false, {"d", "b", "c", "a", "e"}},
        {false, true, {"c", "d", "a", "e", "b"}},
        {false, false, {"b", "a", "e", "d", "c"}},
    };
    for (const auto& c : cases) {
        // A new menu for each case, so the previous sort cannot change the input order.
        auto menu = std::make_shared<NoteDetailRightMenuViewController>();
        menu->toMemberList = to;
        // The one cc member would sort first by either key, yet it always ends up last. to and cc
        // are therefore sorted separately, with cc after to.
        menu->ccMemberList = {member("z", "가", 1)};
        menu->isNameSort = c.byName;
        menu->isAscSort = c.ascending;
        menu->sortMembers();
        auto expected = c.order;
        expected.push_back("z");
        EXPECT_EQ(uids(menu->receiveMembers), expected) << c.byName << c.ascending;
    }
}

TEST_F(NoteDetailTest, SideMenuListsToThenCcSortedWithTheirMarks) {
    // Setting the stored alignment to "NAME" makes the menu open sorted by name, with the
    // ascending name icon.
    CommonFunc::setData("NAME", "UserAlignment");
    openNotes();
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    auto menu = openMenu(detail);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isNameSort);
    EXPECT_EQ(menu->sortBtn->image(ui::ControlState::normal)->pngData(),
              AppFunc::loadBundleImage("chat_name_asc.png")->pngData());
    ASSERT_EQ(menu->detailMemberListTv->numberOfRowsInSection(0), 4);
    std::vector<std::string> marks;
    for (long row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<RightMenuMemberTableViewCell>(
            menu->detailMemberListTv->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        marks.push_back(cell->receiveTypeL->text());
    }
    // Four rows for the two to and two cc members, each row marked by its receive type.
    EXPECT_EQ(marks, (std::vector<std::string>{"TO", "TO", "CC", "CC"}));
    const auto first = uids(menu->receiveMembers);
    picture("detail_menu");
    // Each tap flips the direction and swaps the icon; two taps give back the first order.
    app->harness.tap(menu->sortBtn);
    EXPECT_FALSE(menu->isAscSort);
    EXPECT_EQ(menu->sortBtn->image(ui::ControlState::normal)->pngData(),
              AppFunc::loadBundleImage("chat_name_desc.png")->pngData());
    app->harness.tap(menu->sortBtn);
    EXPECT_EQ(uids(menu->receiveMembers), first);
    // Closing the drawer and waiting a second leaves nothing presented on the detail.
    menu->closeDrawer();
    app->harness.advance(1);
    EXPECT_FALSE(detail->presentedViewController());

    // Opened from the cc names: cc members only; any other alignment sorts by rank.
    CommonFunc::setData("RANK", "UserAlignment");
    app->harness.tap(detail->ccMemberBtn);
    app->harness.settle();
    app->harness.advance(0.5);
    auto ccOnly =
        std::dynamic_pointer_cast<NoteDetailRightMenuViewController>(detail->presentedViewController());
    ASSERT_TRUE(ccOnly);
    // The cc button builds the menu with cc members only, and the "RANK" alignment turns name
    // sorting off.
    EXPECT_FALSE(ccOnly->isNameSort);
    EXPECT_EQ(ccOnly->receiveMembers.size(), 2u);
    for (const auto& m : ccOnly->receiveMembers)
        EXPECT_EQ(m->msgRecvType(), 1);
}

TEST_F(NoteDetailTest, DeleteFromThePhoneMenuAndItsFailure) {
    openNotes();
    auto& reloads = observe("RELOAD_MAIN");
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    auto menu = openMenu(detail);
    ASSERT_TRUE(menu);
    app->harness.tap(menu->deleteBtn);
    app->harness.settle();
    auto sheet = std::dynamic_pointer_cast<DialogAlertViewController>(menu->presentedViewController());
    ASSERT_TRUE(sheet);

    // A note the server does not know: the error alert, the sheet stays, nothing reloads.
    sheet->msgId = "1";
    // Sets an id the server does not know.
    app->harness.tap(sheet->deleteBtn);
    waitForAnswers();
    EXPECT_TRUE(reloads.empty());
    // The sheet stays presented both before and after the error alert is dismissed with OK.
    EXPECT_EQ(menu->presentedViewController(), sheet);
    EXPECT_TRUE(app->harness.findByText(localizedMessage("ALERT_SERVER_COMMUNICATION_ERROR")));
    EXPECT_TRUE(app->harness.tapText(localizedMessage("COMMON_OK")));
    app->harness.advance(1);
    EXPECT_EQ(menu->presentedViewController(), sheet);

    // Restores the shown note's id so the delete succeeds.
    sheet->msgId = std::to_string(detail->messageId);
    EXPECT_TRUE(app->harness.tap(sheet->deleteBtn));
    waitForAnswers();
    const auto today = AppFunc::todayDateString();
    // The request sends the id as a string and today's date as both the start and the end date,
    // with the fixed class and type values shown.
    EXPECT_EQ(last("deleteMessage")->body(), (Json{{"msgCls", 1},
                                                   {"msgType", 2},
                                                   {"delType", 1},
                                                   {"sDate", today},
                                                   {"eDate", today},
                                                   {"msgID", std::to_string(detail->messageId)}}));
    EXPECT_EQ(reloads.size(), 1u);
    // One second lets the sheet, the menu and the detail's pop finish animating.
    app->harness.advance(1);
    // The menu went with its sheet and the detail popped itself.
    EXPECT_FALSE(detail->presentedViewController());
    EXPECT_NE(notes->navigationController()->topViewController(), detail);
    // Waits for the reload that RELOAD_MAIN starts, after which the deleted note is absent from
    // the box list.
    waitForAnswers();
    EXPECT_EQ(NoteListSupport::indexOf(box->data, detail->messageId), -1);
}

TEST_F(NoteDetailTest, TheTabletDetailIsReusedAndDeletesBackToItsPlaceholder) {
    useTablet();
    openNotes();
    auto first = openDetail("본인 포함 공지");
    ASSERT_TRUE(first);
    auto detail = openDetail("분기 실적 보고");
    ASSERT_TRUE(detail);
    // The second note shows its own two to members; those of the first note were cleared.
    EXPECT_EQ(detail->toMemberList.size(), 2u);  // the lists of the note before were cleared
    // An answer asked for the note before is dropped.
    detail->handleResponse(0, std::string("svok"), std::string("{\"users\":[]}"), "tinyUserInfoList",
                           first->messageId);
    // The answer is tagged with the first note's id, so the detail ignores it and keeps its
    // members.
    EXPECT_EQ(detail->toMemberList.size(), 2u);
    picture("detail");
    auto menu = openMenu(detail);
    ASSERT_TRUE(menu);
    picture("detail_menu");
    // Observed only now, so only the reload posted by the delete is counted.
    auto& reloads = observe("RELOAD_MAIN");
    app->harness.tap(menu->deleteBtn);
    app->harness.settle();
    auto sheet = std::dynamic_pointer_cast<DialogAlertViewController>(menu->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(app->harness.tap(sheet->deleteBtn)) << app->harness.dump();
    waitForAnswers();
    // Exactly one deleteMessage is sent.
    EXPECT_EQ(count("deleteMessage"), 1u);
    EXPECT_EQ(reloads.size(), 1u);
    app->harness.advance(1);
    // On a tablet the delete dismisses the pad's menu and shows the placeholder view in the
    // detail's place instead of popping.
    EXPECT_FALSE(pad->presentedViewController());
    EXPECT_FALSE(detail->padDefaultV->isHidden());
}

}  // namespace
}  // namespace notestest
