// The screens' own menus, questions, editors and "<" screens on a desktop: each holds the keys while
// it is up, Escape closes it as its cancel or back does, Return presses a sole button, and afterwards
// the field that had the keys has them again (where it stayed in the window meanwhile). A notice
// beside the field (the room's new-message preview) leaves the keys with it and closes on Escape.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeskKeysFixture.h"
#include "chatlist/buddy/ChatBuddyPopupViewController.h"
#include "chatlist/older/ChatRoomNameEditViewController.h"
#include "chatroom/AlbumViewController.h"
#include "chatroom/ChatVC.h"
#include "chatroom/ImotiTextView.h"
#include "chatroom/photo/PhotoBucketViewController.h"
#include "core/ChatData.h"
#include "core/LocalizedMessage.h"
#include "core/MenuBaseViewController.h"
#include "core/MenuProfileLayout.h"
#include "entity/models/ChatRoomModels.h"
#include "notes/DefaultNoteVC.h"
#include "notes/DialogAlertViewController.h"
#include "notes/NoteDetailRightMenuViewController.h"
#include "notes/NoteDetailViewController.h"
#include "notes/NoteRightMenuViewCotroller.h"
#include "notes/NoteSelectTargetViewController.h"
#include "notes/SendNoteViewController.h"
#include "organisation/tree/OrganogramBaseLayout.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/NavigationController.h"
#include "profile/MemberProfileEditCellViewController.h"
#include "profile/MemberProfileViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile/ProfileVC.h"
#include "signin/SelectPositionView.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "ui/views/NewWebViewViewController.h"

namespace screenpopups {
namespace {

using deskkeys::colleague;

// Everything the screens' popups answer, in order.
class Answers : public MemberProfileEditCellVCDelegate,
                public ChatRoomNameEditVCDelegate,
                public PositionLoginScreen {
  public:
    // Records the new name, or an empty one when roomName is unset. In the room name editor row,
    // Return is expected to give "renamed 개발팀q": the editor's starting name plus the "q" typed
    // while it held the keys.
    void onRoomNameChanged(const std::shared_ptr<RP_ChangeRoomName_S>& room) override {
        add("renamed " + room->roomName().value_or(""));
    }
    // The int argument is ignored. The memo editor row expects "memo 팀장님q", its starting text
    // followed by the typed "q".
    void onProfileEdited(int, const std::string& text) override { add("memo " + text); }
    // The position chooser row gives its only position the userId "a". Return on it is therefore
    // expected to record "sign in as a".
    void loginWithPosition(const RP_Login_AdditionalPosition_R& position) override {
        add("sign in as " + position.userId().value_or(""));
    }
    // Joins answers with ", ". If a key sets off two answers, `said` no longer equals the single
    // expected answer, so a duplicate fails the check.
    void add(const std::string& answer) { said += (said.empty() ? "" : ", ") + answer; }
    // Cleared before each popup and key pair, so it holds only what that one key set off.
    std::string said;
};

// Adds a shared answer recorder to the desktop key fixture and clears the shared chat store at
// teardown.
class ScreenPopupKeysTest : public deskkeys::DeskKeysTest {
  protected:
    // ChatData is shared across tests. It is cleared before the base teardown so the room loaded
    // by the preview row does not remain for later tests.
    void TearDown() override {
        ChatData::shared().clear();
        DeskKeysTest::TearDown();
    }

  public:
    // One recorder per test. Editors receive it as their delegate and the position chooser as its
    // parentVC, so every answer lands in `said`.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

using Fixture = ScreenPopupKeysTest;

// One row of the popup table: how to open the popup, what Escape and Return should answer, and how
// the keys behave around it.
struct PopupKind {
    const char* name;
    // Opens the popup over a screen whose field holds a draft; returns whether it is still up.
    std::function<std::function<bool()>(Fixture&)> open;
    // What it answers to the key ("" for nothing). Escape always closes it; Return closes it where
    // it answers and leaves it up where it does not.
    std::string onEscape;
    // A non-empty value means that Return answers and closes the popup. An empty one means that
    // Return leaves the popup up.
    std::string onReturn;
    // A screen pushed over the field's takes it out of the window: nothing gives it the keys back.
    bool keysComeBack = true;
    // It holds the keys while it is up. A notice beside the field leaves them with it instead: what
    // is typed goes on into the field, and Return is the field's.
    bool holdsKeys = true;
};

// True while `presenter` still presents `screen`. After a dismissal it presents nothing, and the
// probe turns false.
std::function<bool()> presentedBy(const std::shared_ptr<ui::ViewController>& presenter,
                                  const std::shared_ptr<ui::ViewController>& screen) {
    return [presenter, screen] { return presenter->presentedViewController() == screen; };
}

// The older hub's drawer over a field holding a draft, opened as its button opens it.
std::shared_ptr<MenuBaseViewController> openDrawer(Fixture& f) {
    // deskScreen shows the hub and gives a draft field the keys before the drawer opens over it.
    auto hub = f.deskScreen<MenuBaseViewController>();
    hub->openMenu(true);
    f.harness->advance(1);
    // The drawer counts as open only when its menu list is visible. The "older drawer" row's probe
    // reads the same view.
    EXPECT_FALSE(hub->menuListLayout->isHidden());
    return hub;
}

// `screen` pushed over a screen whose field holds a draft, as a list pushes what it opens.
std::shared_ptr<ui::NavigationController> pushOverDraft(Fixture& f,
                                                        const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    f.harness->show(navigation);
    // The draft is put on the root's view before the push, so the pushed screen takes the field
    // out of the window. This is why the note rows set keysComeBack to false.
    f.holdDraft(*navigation->topViewController()->view());
    f.harness->push(*navigation, screen, true);
    f.harness->settle();
    return navigation;
}

struct PushedNote {
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<NoteDetailViewController> note;
};

// A note pushed over a screen whose field holds a draft, as the notes tab opens it.
PushedNote pushNote(Fixture& f) {
    auto note = std::make_shared<NoteDetailViewController>();
    // The note gets a message ID of 7 and a receive type of 1 before it is pushed.
    note->messageItem = {{"messageId", ui::Value(std::int64_t{7})}, {"recvType", ui::Value(1)}};
    return {pushOverDraft(f, note), note};
}

// The server answers the last request under `key` with `body`.
void answer(Fixture& f, const std::string& key, const entity::Json& body) {
    // Walks the sent requests from newest to oldest and answers only the latest under `key`,
    // delivering to the receiver that sent it.
    for (auto it = f.channel->sent.rbegin(); it != f.channel->sent.rend(); ++it)
        if (it->key == key) {
            coretest::deliver(*it->receiver, key, body);
            f.harness->advance(1);
            return;
        }
    // Reached only when no request under `key` was sent. The test records a failure and keeps
    // going.
    ADD_FAILURE() << "no " << key << " was asked";
}

// The server takes the read marks sent since `from`.
void acceptReads(Fixture& f, std::size_t from) {
    // Answers only the readChat requests from index `from` onward and leaves every other request
    // unanswered.
    for (auto i = from; i < f.channel->sent.size(); ++i)
        if (const auto& sent = f.channel->sent[i]; sent.key == "readChat")
            coretest::deliver(*sent.receiver, sent.key, sent.body());
    f.harness->advance(1);
}

// The newer room with "draft" in its input, scrolled up to its older messages when a colleague's
// message comes: the preview shows above the input.
std::shared_ptr<ChatVC> openRoomWithPreview(Fixture& f) {
    // Each case's room loads its messages from the server.
    ChatData::shared().clear();
    // The preview names the sender from the colleagues known.
    auto& people = *f.manager().userDataList;
    // The user list is shared, so the colleague is added only if missing, which keeps repeated
    // cases from adding the same user twice.
    if (std::none_of(people.begin(), people.end(),
                     [](const auto& user) { return user->uID() == "minsu.kim"; }))
        people.push_back(colleague());
    // Marks where this room's requests begin, so the read marks it sends while loading can be told
    // apart and accepted.
    const auto sentBefore = f.channel->sent.size();
    auto room = std::make_shared<ChatVC>();
    room->roomId = "R1";
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    f.harness->show(navigation);
    f.harness->push(*navigation, room, false);
    f.harness->settle();
    // The read mark is 81 and the room holds 150 messages. The chat list answered below therefore
    // carries sequences 81 to 150.
    answer(f, "roomInfo",
           {{"roomId", "R1"},
            {"roomName", "개발팀"},
            {"readSequence", 81},
            {"enteredSquence", 1},
            {"totalChatCount", 150},
            {"chatterIdList",
             {{{"chatterId", coretest::ChannelTest::me}, {"readSequence", 81}, {"isExited", 0}},
              {{"chatterId", "minsu.kim"}, {"readSequence", 150}, {"isExited", 0}}}}});
    answer(f, "tinyUserInfoList", {{"users", entity::Json::array()}});
    entity::Json page = entity::Json::array();
    // 70 messages, from sequence 81 to 150 inclusive.
    for (int sequence = 81; sequence <= 150; ++sequence)
        page.push_back(chatroomtest::message(sequence));
    answer(f, "chatList", {{"chatList", page}});
    acceptReads(f, sentBefore);
    // Gives the room's input the keys with "draft" typed in it, after the room has loaded.
    f.holdDraft(room->tv);
    // Scrolls the list to its top, away from the newest messages, so message 151 arrives while the
    // older ones are in view.
    room->tableView->setContentOffset({0, 0});
    const auto sentBeforeMessage = f.channel->sent.size();
    // Message 151 from the colleague arrives as a push notification, after the 150 already loaded.
    coretest::deliver(*room, "notiChat", chatroomtest::message(151, "minsu.kim", 1, "새 메시지"));
    f.harness->settle();
    // Accepts only the read marks that the new message set off; earlier requests were already
    // handled.
    acceptReads(f, sentBeforeMessage);
    return room;
}

// `type` picks the notes' type filter with its button, otherwise the date filter with its button.
// The probe is true while the chosen filter view is visible.
std::function<bool()> openFilter(Fixture& f, bool type) {
    auto notes = f.notesScreen();
    auto filter = type ? notes->views.typeFilterV : notes->views.dateFilterV;
    EXPECT_TRUE(f.harness->tap(type ? notes->views.typeBtn : notes->views.dateBtn));
    return [notes, filter] { return !filter->isHidden(); };
}

const std::vector<PopupKind>& popupKinds() {
    // Rows whose answers are both "" answer no key: Escape closes them, and Return leaves them up.
    // Rows without the trailing flags keep the defaults, true and true.
    static const std::vector<PopupKind> kinds{
        {"the notes' type drop-down", [](Fixture& f) { return openFilter(f, true); }, "", ""},
        {"the notes' period drop-down", [](Fixture& f) { return openFilter(f, false); }, "", ""},
        {"the notes' category menu",
         [](Fixture& f) {
             auto notes = f.notesScreen();
             auto menu = std::make_shared<NoteRightMenuViewCotroller>();
             // Presented "over": the style is overCurrentContext with a clear background, so the
             // notes screen and its field stay in the window behind the menu.
             f.present(notes, menu);
             return presentedBy(notes, menu);
         },
         "", ""},
        {"the note's side menu",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto menu = std::make_shared<NoteDetailRightMenuViewController>();
             f.present(desk, menu);
             return presentedBy(desk, menu);
         },
         "", ""},
        {"the note's delete question",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto menu = std::make_shared<NoteDetailRightMenuViewController>();
             f.present(desk, menu);
             // Opens the delete question over the side menu, so that two screens are stacked over
             // the desk.
             menu->showDeleteDialog();
             f.harness->finishTransitions();
             auto question =
                 std::dynamic_pointer_cast<DialogAlertViewController>(menu->presentedViewController());
             EXPECT_TRUE(question);
             return [desk, menu, question] {
                 // The probe also counts as "shown" a desk that presents nothing. It turns false
                 // only when the question is gone but the menu stays, so Escape must close just
                 // the question.
                 return menu->presentedViewController() == question || !desk->presentedViewController();
             };
         },
         "", ""},
        {"the note composer",
         [](Fixture& f) {
             auto notes = f.notesScreen();
             notes->toSendNote();
             f.harness->advance(1);
             // True while the notes screen presents anything, which here is the composer's sheet.
             return [notes] { return notes->presentedViewController() != nullptr; };
         },
         "", ""},
        {"the composer's receiver picker",
         [](Fixture& f) {
             auto notes = f.notesScreen();
             notes->toSendNote();
             f.harness->advance(1);
             auto composer = std::dynamic_pointer_cast<SendNoteViewController>(
                 notes->sheetPanel->contentViewController());
             // Opens the receiver picker from the composer, so the picker stacks over the
             // composer's sheet.
             composer->toAddTarget();
             f.harness->advance(1);
             auto picker = std::dynamic_pointer_cast<NoteSelectTargetViewController>(
                 composer->presentedViewController());
             EXPECT_TRUE(picker);
             return [notes, composer, picker] {
                 // As with the delete question, the probe is false only if the picker closes while
                 // the composer remains. Losing the whole sheet counts as still shown.
                 return composer->presentedViewController() == picker || !notes->presentedViewController();
             };
         },
         "", ""},
        {"the room name editor",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto editor = std::make_shared<ChatRoomNameEditViewController>();
             editor->roomId = "R1";
             editor->roomName = "개발팀";
             // Rename answers go to the shared recorder. The editor is presented with the default
             // style, not over the desk.
             editor->delegate = f.answers;
             f.present(desk, editor, false);
             return presentedBy(desk, editor);
         },
         "", "renamed 개발팀q"},
        {"the memo editor",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto editor = std::make_shared<MemberProfileEditCellViewController>();
             editor->delegate = f.answers;
             // The editor's starting text. Return is expected to report it with the typed "q"
             // appended.
             editor->currentContent = "팀장님";
             f.present(desk, editor, false);
             return presentedBy(desk, editor);
         },
         "", "memo 팀장님q"},
        {"the position chooser",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto chooser = SelectPositionView::make();
             // The recorder is passed as its PositionLoginScreen base, which is the type parentVC
             // takes.
             chooser->parentVC = std::static_pointer_cast<PositionLoginScreen>(f.answers);
             auto post = std::make_shared<RP_Login_AdditionalPosition_R>();
             post->setUserId(std::string("a"));
             post->setUserName(std::string("김민수"));
             chooser->setPositions({post});
             // The chooser is a subview that covers the desk's view rather than a presented
             // screen. Its probe checks only whether it still has a superview.
             chooser->setFrame(desk->view()->bounds());
             desk->view()->addSubview(chooser);
             f.harness->settle();
             return [chooser] { return chooser->superview() != nullptr; };
         },
         "", "sign in as a"},
        {"a document's page",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto page = std::make_shared<NewWebViewViewController>();
             page->titleStr = "회의록.pdf";
             f.present(desk, page, false);
             return presentedBy(desk, page);
         },
         "", ""},
        {"the album",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto album = std::make_shared<AlbumViewController>();
             // An empty image list; the album only has to open and close.
             album->files = entity::ModelList<RP_ChatType_Image_R>{};
             f.present(desk, album, false);
             return presentedBy(desk, album);
         },
         "", ""},
        {"the photo albums",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto albums = std::make_shared<PhotoBucketViewController>();
             f.present(desk, albums, false);
             return presentedBy(desk, albums);
         },
         "", ""},
        {"a colleague's profile",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto profile = std::make_shared<MemberProfileViewController>();
             profile->uID = "minsu.kim";
             profile->uTY = 1;
             f.present(desk, profile, false);
             return presentedBy(desk, profile);
         },
         "", ""},
        {"the older 대화상대 초대",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto picker = std::make_shared<ChatBuddyPopupViewController>();
             picker->canGroupSelect = false;
             picker->titleBase = localizedMessage("TEXTINVITECHATROOM");
             f.present(desk, picker, false);
             return presentedBy(desk, picker);
         },
         "", ""},
        {"the older drawer",
         [](Fixture& f) {
             auto hub = openDrawer(f);
             return [hub] { return !hub->menuListLayout->isHidden(); };
         },
         "", ""},
        {"the own profile from the drawer",
         [](Fixture& f) {
             // Registered before the drawer tap. The test then expects the hub to present a
             // MyProfileViewController and fails if the cast gives null.
             MyProfileViewController::registerFactory();
             auto hub = openDrawer(f);
             // The name is part of the profile block the tap opens.
             f.harness->tap(hub->profileLayout->userNameTextView);
             f.harness->finishTransitions();
             f.harness->advance(1);
             auto profile =
                 std::dynamic_pointer_cast<MyProfileViewController>(hub->presentedViewController());
             EXPECT_TRUE(profile);
             return presentedBy(hub, profile);
         },
         "", ""},
        {"a colleague's profile from the older 조직도",
         [](Fixture& f) {
             auto desk = f.deskScreen<BaseViewController>();
             // A tree with an empty frame that is never added to a view. It is used only to open a
             // profile on `desk` through openProfile.
             auto tree = std::make_shared<OrganogramBaseLayout>(ui::Rect{});
             tree->parentVC = desk;
             tree->openProfile(colleague());
             f.harness->finishTransitions();
             f.harness->settle();
             auto profile = std::dynamic_pointer_cast<ProfileVC>(desk->presentedViewController());
             EXPECT_TRUE(profile);
             // The probe captures `tree` so the layout stays alive as long as the case's probe.
             return [desk, profile, tree] { return desk->presentedViewController() == profile; };
         },
         "", ""},
        {"the own newer profile",
         [](Fixture& f) {
             auto desk = f.deskScreen();
             auto profile = std::make_shared<ProfileVC>();
             // A full-screen style is set before the profile is presented without the "over"
             // style.
             profile->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
             profile->uID = std::string(coretest::ChannelTest::me);
             profile->uTY = 1;
             profile->isMyProfile = true;
             f.present(desk, profile, false);
             return presentedBy(desk, profile);
         },
         "", ""},
        {"the newer note screen",
         [](Fixture& f) {
             auto pushed = pushNote(f);
             // keysComeBack is false because the field lies under the pushed note, outside the
             // window, while the note is up.
             return [pushed] { return pushed.navigation->topViewController() == pushed.note; };
         },
         "", "", false},
        {"the newer note screen's capture",
         [](Fixture& f) {
             auto pushed = pushNote(f);
             // The capture mode is started by a notification, not a tap. The probe is true while
             // the capture buttons show.
             ui::NotificationCenter::defaultCenter().post("START_NOTE_CAPTURE");
             f.harness->settle();
             return [pushed] { return !pushed.note->captureButtonV->isHidden(); };
         },
         "", "", false},
        {"the newer room's new-message preview",
         [](Fixture& f) {
             // The preview shows beside the room's input. holdsKeys is false, so typed keys and
             // Return stay with the input.
             auto room = openRoomWithPreview(f);
             return [room] { return !room->notiV->isHidden(); };
         },
         // Return sends what the input holds; the preview stays.
         "", "", true, false},
    };
    return kinds;
}

// For each popup, both Escape and Return: a typed "q" shows where the keys are, the key is
// answered, and then a "!" checks that the field has the keys back.
TEST_F(ScreenPopupKeysTest, EscapeAndReturnAnswerThePopupAndTheKeysComeBackAfterIt) {
    for (const auto& kind : popupKinds()) {
        for (const char* key : {ui::keyInputEscape, ui::keyInputReturn}) {
            // Each key is compared as a string to tell whether this pass is the Escape or the
            // Return one.
            const bool escape = std::string(key) == ui::keyInputEscape;
            SCOPED_TRACE(std::string(kind.name) + (escape ? " / Escape" : " / Return"));
            // Cleared per pass, so an answer from the Escape pass is not counted in the Return
            // pass.
            answers->said.clear();
            auto shown = kind.open(*this);
            // Lets the opened popup lay out and any delayed work run before the probe is read.
            harness->settle();
            ASSERT_TRUE(shown());
            // Every opener goes through deskScreen, notesScreen or holdDraft, so a field and its
            // text reader are always set here.
            ASSERT_TRUE(field);

            std::string draft = "draft";
            // While a popup holds the keys, "q" goes to the popup, and the draft stays "draft".
            // With the preview, it goes into the input, giving "draftq".
            hostKey("q");
            if (!kind.holdsKeys)
                draft += "q";
            EXPECT_EQ(fieldText(), draft);
            EXPECT_EQ(field->isFirstResponder(), !kind.holdsKeys);

            // Requests that the key sets off, such as a rename, are answered before the probe and
            // the recorder are read.
            const auto sentBefore = channel->sent.size();
            hostKey(key);
            acceptSince(sentBefore);
            const bool stillShown = shown();
            const std::string& expected = escape ? kind.onEscape : kind.onReturn;
            EXPECT_EQ(answers->said, expected);
            // Escape always closes. Return closes only when it has an answer: for the memo editor,
            // "memo 팀장님q" closes it, while a drop-down's "" leaves it up.
            const bool closes = escape || !expected.empty();
            EXPECT_EQ(stillShown, !closes);
            // When the popup closed and the field stayed in the window, "!" must land after the
            // draft, for example "draftq!" for the preview's Escape.
            if (closes && kind.keysComeBack) {
                EXPECT_TRUE(field->isFirstResponder());
                hostKey("!");
                EXPECT_EQ(fieldText(), draft + "!");
            }
            // Hides loading and swaps in a plain screen. It also clears `field`, so the next
            // pass's opener must set it again.
            startAfresh();
        }
    }
}

// The 대화상대 picker's search bar has a "<" of its own: Escape leaves the search first, with the
// picker still up, and then closes the picker; the field below has the keys again.
TEST_F(ScreenPopupKeysTest, EscapeLeavesTheBuddyPickersSearchBeforeThePicker) {
    auto desk = deskScreen();
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->canGroupSelect = false;
    picker->titleBase = localizedMessage("TEXTINVITECHATROOM");
    // Answers the requests the picker sends as it opens, so its pages load before the taps.
    const auto sentBefore = channel->sent.size();
    present(desk, picker, false);
    acceptSince(sentBefore);
    // The search is the organisation page's.
    ASSERT_TRUE(harness->tap(picker->tabBar->button2));
    harness->advance(1);
    ASSERT_TRUE(harness->tap(picker->titleBar->searchButton));
    ASSERT_FALSE(picker->searchTitleBar->isHidden());
    // The query goes into the search bar, not the draft field. The draft therefore still reads
    // "draft" at the end.
    ASSERT_TRUE(harness->type("김"));

    // The first Escape only closes the search: the plain title bar returns, and the picker stays
    // presented.
    hostKey(ui::keyInputEscape);
    EXPECT_TRUE(picker->searchTitleBar->isHidden());
    EXPECT_FALSE(picker->titleBar->isHidden());
    EXPECT_EQ(desk->presentedViewController(), picker);

    // The second Escape dismisses the picker. finishTransitions completes the dismissal before the
    // desk and field are checked.
    hostKey(ui::keyInputEscape);
    harness->finishTransitions();
    EXPECT_FALSE(desk->presentedViewController());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(fieldText(), "draft");
}

}  // namespace
}  // namespace screenpopups
