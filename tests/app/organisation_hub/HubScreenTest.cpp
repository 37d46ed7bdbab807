// The hub's paging, title bars, action codes, sign-in and short message.

#include <gtest/gtest.h>

#include "HubFixture.h"
#include "core/AppFunc.h"
#include "core/ScreenFactory.h"
#include "frameworks/quenbylib/SecretStore.h"
#include "frameworks/quenbylib/StoreFolder.h"
#include "messagebox/SendMessageViewController.h"
#include "messagebox/shortmessage/SendIPTMsgViewController.h"
#include "organisation/SearchViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/uikit/Keyboard.h"
#include "profile/MemberProfileViewController.h"
#include "profile/MyProfileEditViewController.h"
#include "signin/LoginViewController.h"
#include "tests/support/FakeKeyring.h"

namespace hubtest {
namespace {

// Where one tab starts after the one before: a tab and its separator.
constexpr double tabPitch = CommunicationViewController::CommnicationTabBar::tabWidth +
                            CommunicationViewController::CommnicationTabBar::separatorWidth;

// Tabs and drags move the pager, bold the tab, place the mark, load the neighbouring pages, and
// end checks and search on the page being left.
TEST_F(HubTest, TabsAndDragsChangePageLoadNeighboursAndClearChecksAndSearch) {
    showHub();
    EXPECT_EQ(boldTab(), 1);
    EXPECT_EQ(visibleBar(), "main");
    EXPECT_TRUE(hub->titleBar->searchButton->isHidden());
    EXPECT_EQ(roomPage->count("queryData"), 1);  // page 1 shown: page 2 loaded ahead

    // Tab 3: the organisation page and both neighbours load; the search button comes.
    tapTab(3);
    // Page n starts at (n - 1) page widths, so tab 3 sits at 2 widths.
    EXPECT_DOUBLE_EQ(hub->pageLayout->contentOffset().x, 2 * pageWidth());
    EXPECT_EQ(boldTab(), 3);
    auto markParams = findLayoutParams(hub->tabBar.get(), hub->tabBar->backButtonView.get());
    ASSERT_TRUE(markParams);
    EXPECT_DOUBLE_EQ(markParams->leftMargin, 2 * tabPitch);
    // The room page loads again because page 2 neighbours page 3.
    EXPECT_EQ(roomPage->count("queryData"), 2);
    organisationLoaded();
    EXPECT_FALSE(hub->titleBar->searchButton->isHidden());

    // Search mode and a check on the organisation page, then a drag to page 4 ends both.
    ASSERT_TRUE(app->harness.tap(hub->titleBar->searchButton));
    EXPECT_EQ(visibleBar(), "search");
    EXPECT_TRUE(hub->organogramListLayout->isSearchMode);
    // Code 50 ends search mode. The table test below uses it too, to reset between cases.
    hub->selectSubMenu(50);
    ASSERT_FALSE(hub->organogramListLayout->isSearchMode);
    checkRow(*hub->organogramListLayout, "개발본부");
    // A checked row switches to the organisation selection bar.
    EXPECT_EQ(visibleBar(), "organisation");
    hub->startSearch();
    tapTab(4);
    EXPECT_EQ(boldTab(), 4);
    EXPECT_EQ(visibleBar(), "main");
    EXPECT_TRUE(hub->titleBar->searchButton->isHidden());
    EXPECT_EQ(hub->organogramListLayout->checkedCounts().groups(), 0);
    EXPECT_FALSE(hub->organogramListLayout->isSearchMode);

    // Scrolling by hand: the page under the offset counts; within a page only the mark moves.
    hub->pageLayout->setContentOffset({2.6 * pageWidth(), 0});
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boldTab(), 4);
    hub->pageLayout->setContentOffset({2.4 * pageWidth(), 0});
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(boldTab(), 3);
    EXPECT_DOUBLE_EQ(findLayoutParams(hub->tabBar.get(), hub->tabBar->backButtonView.get())->leftMargin,
                     2.4 * tabPitch);
    EXPECT_FALSE(hub->titleBar->searchButton->isHidden());
    // The pager is snapped back to whole page 3 before the next step.
    hub->moveToPage(3);
    app->harness.settle();

    // The tab of the current page changes nothing.
    const auto before = roomPage->calls.size();
    tapTab(3);
    EXPECT_EQ(roomPage->calls.size(), before);
    EXPECT_EQ(boldTab(), 3);
}

// moveSelectionMark puts the mark at offset / pageWidth tab pitches, capped at three. The cases
// imply a pitch of 80.25: 480/320 is 1.5 pitches, 120.375, while 1125/320 is 3.5 pitches, capped
// at 240.75. A page width of 0 gives 0 instead of dividing.
TEST_F(HubTest, SelectionMarkFollowsTheOffsetUpToTheFourthTab) {
    showHub();
    struct Case {
        double offset;
        double pageWidth;
        double mark;
    };
    const Case cases[] = {{320, 320, 80.25},  {480, 320, 120.375}, {960, 320, 240.75},  {1125, 320, 240.75},
                          {780, 390, 160.5},  {585, 390, 120.375}, {1170, 390, 240.75}, {1500, 390, 240.75},
                          {1536, 768, 160.5}, {0, 390, 0},         {100, 0, 0}};
    for (const Case& c : cases) {
        hub->tabBar->moveSelectionMark(c.offset, c.pageWidth);
        // The dark mark and its white line get the same left margin.
        for (const auto& view : {hub->tabBar->backButtonView, hub->tabBar->backButtonLineView})
            EXPECT_DOUBLE_EQ(findLayoutParams(hub->tabBar.get(), view.get())->leftMargin, c.mark)
                << c.offset << " of pages " << c.pageWidth;
    }
    // Tab 5 does not exist, so no tab is bold and the unknown index is logged as "default".
    hub->tabBar->selectTab(5);
    EXPECT_EQ(boldTab(), 0);
    EXPECT_TRUE(logged("default"));
}

// On each page the dark mark and its white underline stand under the bold tab's label, in Korean
// and Japanese, on a phone wider than the 320 points the tabs take.
TEST_F(HubTest, TheSelectionMarkStandsUnderTheCurrentTabsLabel) {
    // LocaleBack restores the default locale on every exit, a failed ASSERT included.
    struct LocaleBack {
        ~LocaleBack() { ui::Locale::setCurrent(std::nullopt); }
    } back;
    for (const char* locale : {"ko_KR", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ui::Locale::setCurrent(locale);
        // The hub is shown afresh for each locale so the labels are laid out in that language.
        showHub();
        const std::shared_ptr<ui::Button> buttons[] = {hub->tabBar->button1, hub->tabBar->button2,
                                                       hub->tabBar->button3, hub->tabBar->button4};
        for (int tab : {2, 4, 1, 3}) {  // 조직도 last, for the picture
            SCOPED_TRACE(tab);
            tapTab(tab);
            app->harness.settle();
            // The button for a tab is at index tab - 1.
            const auto& label = *buttons[tab - 1]->titleLabel();
            // Passing nullptr converts to window coordinates, so the label and the mark are
            // compared in one space.
            const ui::Rect text = label.convertRectTo(label.bounds(), nullptr);
            for (const auto& mark : {hub->tabBar->backButtonView, hub->tabBar->backButtonLineView}) {
                const ui::Rect frame = mark->convertRectTo(mark->bounds(), nullptr);
                // The mark must cover the whole label and be centred on it within one point.
                EXPECT_LE(frame.minX(), text.minX());
                EXPECT_GE(frame.maxX(), text.maxX());
                EXPECT_NEAR(frame.midX(), text.midX(), 1);
            }
        }
        app->harness.settle();
        ASSERT_TRUE(app->harness.snapshot()->writePng(
            uitest::screensFolder() / ("organisation_hub_mark_" + std::string(locale) + "_phone.png")));
    }
}

// The title bar is chosen from the page, search mode and the selection count. A count of 0 shows
// the main bar, or the search bar in search mode. A count above 0 on pages 1 to 3 shows that
// page's selection bar, even in search.
TEST_F(HubTest, TheBarFollowsPageSearchModeAndCounts) {
    showHub();
    struct Case {
        int page;
        bool search;
        int groups;
        int users;
        std::string bar;
    };
    const Case cases[] = {
        {1, false, 0, 0, "main"},        {1, false, 1, 2, "buddy"},        {2, false, 0, 0, "main"},
        {2, false, 0, 3, "room"},        {2, true, 0, 0, "search"},        {2, true, 0, 1, "room"},
        {3, false, 0, 0, "main"},        {3, false, 0, 3, "organisation"}, {3, true, 0, 0, "search"},
        {3, true, 2, 0, "organisation"}, {4, false, 0, 0, "main"},
    };
    for (const auto& c : cases) {
        hub->moveToPage(c.page);
        app->harness.settle();
        if (c.search)
            hub->startSearch();
        switch (c.page) {
            case 1:
                // The buddy bar takes four counts. The table fills the first and third, and the
                // other two are zero.
                hub->updateChatBuddyTitleBar(c.groups, 0, c.users, 0);
                break;
            case 2:
                // The room bar takes one count, the sum.
                hub->updateChatRoomTitleBar(c.groups + c.users);
                break;
            case 3:
                hub->updateOrganogramTitleBar(c.groups, c.users);
                break;
            default:
                hub->showMainTitleBar();
        }
        EXPECT_EQ(visibleBar(), c.bar)
            << "page " << c.page << " search " << c.search << " count " << c.groups + c.users;
        hub->selectSubMenu(50);
        hub->moveToPage(4 - (c.page % 2));  // leave the page so the next case arrives fresh
        app->harness.settle();
    }
    // A selection bar shows the sum and its buttons as the counts ask.
    hub->updateChatBuddyTitleBar(0, 0, 0, 2);
    EXPECT_TRUE(hub->chatBuddyTitleBar->subMenuButton->isHidden());
    EXPECT_EQ(hub->chatBuddyTitleBar->selCntTextView->text(), "2");
    // The edit-room button shows for one checked room and hides for two.
    hub->updateChatRoomTitleBar(2);
    EXPECT_TRUE(hub->chatRoomTitleBar->editRoomButton->isHidden());
    hub->updateChatRoomTitleBar(1);
    EXPECT_FALSE(hub->chatRoomTitleBar->editRoomButton->isHidden());
}

// Bar buttons map to action codes: 30 clears the checks and brings back the main bar, and 32 opens
// a message to the checked rows. Codes the hub does not handle only log "default".
TEST_F(HubTest, ActionCodesRouteToThePagesAndUnknownCodesOnlyLog) {
    showHub();
    tapTab(3);
    organisationLoaded();
    checkRow(*hub->organogramListLayout, "개발본부");
    ASSERT_EQ(visibleBar(), "organisation");
    // Code 30 (the bar's back button): checks cleared, the main bar back.
    ASSERT_TRUE(app->harness.tap(hub->organogramTitleBar->backButton));
    EXPECT_EQ(hub->organogramListLayout->checkedCounts().groups(), 0);
    EXPECT_EQ(visibleBar(), "main");

    // Code 32: a message to the checked rows, then the checks go.
    checkRow(*hub->organogramListLayout, "개발본부");
    ASSERT_TRUE(app->harness.tap(hub->organogramTitleBar->newMessageButton));
    app->harness.finishTransitions();
    auto composer = std::dynamic_pointer_cast<SendMessageViewController>(hub->presentedViewController());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->__groups);
    ASSERT_EQ(composer->__groups->size(), 1U);
    // The composer gets one group, gID 20, and the checks are cleared.
    EXPECT_EQ(composer->__groups->front()->gID(), 20);
    EXPECT_EQ(visibleBar(), "main");
    composer->dismiss(false);
    app->harness.finishTransitions();

    // The chat-room bar's buttons go to the room page by its own names.
    hub->chatRoomTitleBar->onEdit();
    hub->chatRoomTitleBar->onExit();
    hub->chatRoomTitleBar->onBackClick();
    EXPECT_EQ(roomPage->count("openRoomNameEdit"), 1);
    EXPECT_EQ(roomPage->count("confirmExitChecked"), 1);
    EXPECT_GE(roomPage->count("clearChecks"), 1);

    const auto sent = channel->sent.size();
    // The log is emptied so that only the five codes below are counted.
    logLines.clear();
    for (int code : {40, 41, 42, 43, 99})
        hub->selectSubMenu(code);
    // Each of the five codes logs "default" once, sends nothing and presents nothing.
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "default"), 5);
    EXPECT_EQ(channel->sent.size(), sent);
    EXPECT_FALSE(hub->presentedViewController());
}

TEST_F(HubTest, SearchGoesToTheCurrentPageOnly) {
    showHub();
    // Page 1 has no search, so startSearch and search are ignored there.
    hub->startSearch();  // page 1: nothing
    EXPECT_EQ(visibleBar(), "main");
    hub->search("김");
    EXPECT_EQ(roomPage->count("search 김"), 0);
    tapTab(2);
    ASSERT_TRUE(app->harness.tap(hub->titleBar->searchButton));
    EXPECT_EQ(visibleBar(), "search");
    EXPECT_TRUE(roomPage->searchMode);
    EXPECT_EQ(hub->searchTitleBar->searchTextView->text(), "");
    // The clear button follows the typed text; the clear button empties the field and stays.
    auto& field = *hub->searchTitleBar->searchTextView;
    // Typing is allowed, and the clear button shows once the field holds text.
    EXPECT_TRUE(hub->searchTitleBar->shouldChangeCharactersInRange(field, {0, 0}, "김"));
    field.setText("김");
    EXPECT_FALSE(hub->searchTitleBar->clearButton->isHidden());
    // Deleting the one character hides the clear button again.
    hub->searchTitleBar->shouldChangeCharactersInRange(field, {0, 1}, "");
    EXPECT_TRUE(hub->searchTitleBar->clearButton->isHidden());
    // Return sends the field's text to the room page's search.
    hub->searchTitleBar->textFieldShouldReturn(field);
    EXPECT_EQ(roomPage->count("search 김"), 1);
    // The bar's back button leaves search, both in the bar and on the room page.
    ASSERT_TRUE(app->harness.tap(hub->searchTitleBar->backButton));
    EXPECT_EQ(visibleBar(), "main");
    EXPECT_FALSE(roomPage->searchMode);
}

// On a desktop the search bar's first Escape ends the editing of a typed query; the second leaves
// the search, as its "<" does.
TEST_F(HubTest, OnADesktopEscapeLeavesTheSearchAfterItsQuery) {
    // Desktop attaches a hardware keyboard for this test only and detaches it in its destructor,
    // even on failure.
    struct Desktop {
        Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
        ~Desktop() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
    } desktop;
    showHub();
    tapTab(2);
    ASSERT_TRUE(app->harness.tap(hub->titleBar->searchButton));
    ASSERT_EQ(visibleBar(), "search");
    auto& field = *hub->searchTitleBar->searchTextView;
    ASSERT_TRUE(app->harness.tap(hub->searchTitleBar->searchTextView));
    ASSERT_TRUE(app->harness.type("김"));

    // As the desktop host hands the key on: one nobody takes ends the editing.
    EXPECT_FALSE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.appWindow()->endEditing(true);
    EXPECT_EQ(visibleBar(), "search");
    EXPECT_EQ(field.text(), "김");
    // With editing ended, the second Escape is taken and leaves the search.
    EXPECT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    app->harness.settle();
    EXPECT_EQ(visibleBar(), "main");
    EXPECT_FALSE(roomPage->searchMode);
}

// With pwdCheck set to 1, showing the root signs in: loadSignIn() is logged, the login screen is
// presented, and the cover is hidden.
TEST_F(HubTest, PasswordCheckAlwaysSignsInAndTheCoverGoesWithThePresentation) {
    delegate->pwdCheck = 1;
    showAtRoot();
    EXPECT_TRUE(logged("loadSignIn()"));
    app->harness.finishTransitions();
    app->harness.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(hub->presentedViewController()));
    EXPECT_TRUE(hub->noBlinkScreen->isHidden());
}

// A silent keyring keeps the lock's PIN sealed; the person signed in with the password and the lock
// stays in force. The hub coming up is no reason to ask for the password again, over and over.
TEST_F(HubTest, ASessionSignedInUnderALockWhoseSecretCannotBeReadNeedsNoSignIn) {
    // DesktopKeyringAfter removes the fake keyring from the store on every exit.
    auto keyring = std::make_shared<testsupport::FakeKeyring>();
    struct DesktopKeyringAfter {
        ~DesktopKeyringAfter() { StoreFolder::shared().setKeyring(nullptr); }
    } desktopKeyringAfter;
    // Deleting both secret files makes the store start empty under the fake keyring.
    std::filesystem::remove(documents / SecretStore::keyFileName);
    std::filesystem::remove(documents / SecretStore::storeFileName);
    StoreFolder::shared().setKeyring(keyring);
    CommonFunc::initCommon("com.example.kavro6");
    // initCommon readies the secrets asynchronously, hence the pump.
    ASSERT_TRUE(pumpUntil([] { return CommonFunc::secretsReady(); }));
    // The PIN lock is switched on, with PIN type 0 and a saved PIN.
    CommonFunc::setData("Y", AppFunc::pinActiveKey);
    CommonFunc::setData("0", AppFunc::lastPinTypeKey);
    ASSERT_TRUE(CommonFunc::savePin("135790"));
    // When the keyring stops answering, a second initCommon leaves the secrets unready while the
    // session stays signed in.
    keyring->setMode(testsupport::FakeKeyring::Mode::noAnswer);
    CommonFunc::initCommon("com.example.kavro6");
    ASSERT_FALSE(CommonFunc::secretsReady());
    ASSERT_TRUE(delegate->loginManager->isLogined());

    showAtRoot();
    app->harness.finishTransitions();
    app->harness.settle();
    // No sign-in is asked for and nothing is presented.
    EXPECT_FALSE(logged("loadSignIn()"));
    EXPECT_FALSE(hub->presentedViewController());
}

// A sign-in asked for while another screen is over the hub waits until that screen is dismissed.
TEST_F(HubTest, ASignInAskedForUnderAnotherScreenComesWhenItHasGone) {
    showHub();
    hub->presentSendMessage(CommunicationViewController::GroupList(),
                            CommunicationViewController::UserList());
    app->harness.finishTransitions();
    ASSERT_TRUE(hub->presentedViewController());
    delegate->pwdCheck = 1;
    hub->noBlinkScreen->setHidden(false);
    hub->loadSignIn();
    app->harness.settle();
    // The cover is hidden instead of being left alone over the composer.
    EXPECT_TRUE(hub->noBlinkScreen->isHidden());  // never the cover alone over the other screen
    EXPECT_FALSE(std::dynamic_pointer_cast<LoginViewController>(hub->presentedViewController()));
    // Dismissing the composer lets the deferred login be presented. Transitions are finished again
    // after settling because the login comes only then.
    hub->presentedViewController()->dismiss(false);
    app->harness.finishTransitions();
    app->harness.settle();
    app->harness.finishTransitions();
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(hub->presentedViewController()));
}

TEST_F(HubTest, ShortMessageNamesItsReceiversInOneLine) {
    showHub();
    // Neither a missing nor an empty member list presents anything.
    hub->openShortMessage(std::nullopt);
    hub->openShortMessage(entity::ModelList<RP_DptUser_R>{});
    app->harness.settle();
    EXPECT_FALSE(hub->presentedViewController());

    // person takes an id, an ruID and a name. Its position and phone feed the composer.
    auto first = person("u1", std::nullopt, "김태호");
    first->setPoz("책임");
    first->setTel1("02-1234");
    auto second = person(std::nullopt, std::nullopt, "이아라");
    hub->openShortMessage(entity::ModelList<RP_DptUser_R>{first, second});
    app->harness.finishTransitions();
    auto composer = std::dynamic_pointer_cast<SendIPTMsgViewController>(hub->presentedViewController());
    ASSERT_TRUE(composer);
    // A receiver reads as name plus position when a position is set, joined by ", ": "김태호 책임,
    // 이아라".
    EXPECT_EQ(composer->dispUserNames, "김태호 책임, 이아라");
    ASSERT_TRUE(composer->sendTo);
    ASSERT_EQ(composer->sendTo->size(), 2U);
    // Each receiver's number is its tel1. The second has none, and its missing id shows as "".
    EXPECT_EQ((*composer->sendTo)[0]->no(), "02-1234");
    EXPECT_FALSE((*composer->sendTo)[1]->no());
    EXPECT_EQ(composer->userIds, (std::vector<std::string>{"u1", ""}));
}

// Taps on the extra-functions page: dummy2Layout opens nothing, the profile row opens the editor
// with the page as its cell delegate, and send message opens an empty composer.
TEST_F(HubTest, ExtraFunctionsOpenAMessageAndAnswerThePickerByFlags) {
    showHub();
    tapTab(4);
    auto page = hub->etcFuncLayout;
    ASSERT_TRUE(app->harness.tap(page->dummy2Layout));
    app->harness.settle();
    EXPECT_FALSE(hub->presentedViewController());
    ASSERT_TRUE(app->harness.tap(page->profileLayout));
    app->harness.finishTransitions();
    auto editor = std::dynamic_pointer_cast<MyProfileEditViewController>(hub->presentedViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->cellEditDelegate, std::static_pointer_cast<MyProfileEditCellVCDelegate>(page));
    editor->dismiss(false);
    app->harness.finishTransitions();
    ASSERT_TRUE(waitForAnswer());
    ASSERT_TRUE(app->harness.tap(page->sendMessageLayout));
    app->harness.finishTransitions();
    auto composer = std::dynamic_pointer_cast<SendMessageViewController>(hub->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->__users);
    EXPECT_FALSE(composer->__groups);
    composer->dismiss(false);
    app->harness.finishTransitions();

    struct Case {
        std::optional<bool> isMessage;
        std::optional<bool> isSMS;
        bool withUsers;
        std::string opens;
    };
    // The picker's answer follows the flags. isMessage opens a message even without members. isSMS
    // opens a short message only with members. Neither flag opens nothing.
    const Case cases[] = {{std::nullopt, std::nullopt, true, "nothing"},
                          {true, std::nullopt, false, "message"},
                          {std::nullopt, true, true, "short message"},
                          {std::nullopt, true, false, "nothing"}};
    for (const auto& c : cases) {
        page->isMessage = c.isMessage;
        page->isSMS = c.isSMS;
        ChosenUsers users;
        if (c.withUsers)
            users = entity::ModelList<RP_DptUser_R>{person("u1", std::nullopt, "김태호")};
        page->onChatBuddySelected(entity::ModelList<RP_DptGrp_R>{department(21)}, users);
        app->harness.finishTransitions();
        auto shown = hub->presentedViewController();
        std::string opened = "nothing";
        if (auto message = std::dynamic_pointer_cast<SendMessageViewController>(shown)) {
            opened = "message";
            // The message carries the one picked department.
            EXPECT_EQ(message->__groups->size(), 1U);
        } else if (std::dynamic_pointer_cast<SendIPTMsgViewController>(shown)) {
            opened = "short message";
        }
        EXPECT_EQ(opened, c.opens);
        // Whatever opened is dismissed so the next case starts with nothing presented.
        if (shown) {
            shown->dismiss(false);
            app->harness.finishTransitions();
        }
    }
}

// A member profile opened from the member search over the hub may start a chat or a message
// through the hub; opened over any other screen it may not.
TEST_F(HubTest, TheMemberSearchOverTheHubHandsTheHubToTheProfile) {
    // Both factories are registered so openSearch and openProfile build the real screens.
    SearchViewController::registerFactory();
    MemberProfileViewController::registerFactory();
    showHub();
    hub->openSearch();
    app->harness.finishTransitions();
    auto search = std::dynamic_pointer_cast<SearchViewController>(hub->presentedViewController());
    ASSERT_TRUE(search);
    search->openProfile(person("u1", std::nullopt, "김태호"));
    app->harness.finishTransitions();
    // The profile is presented over the search, not over the hub.
    auto profile = std::dynamic_pointer_cast<MemberProfileViewController>(search->presentedViewController());
    ASSERT_TRUE(profile);
    // The profile's hub delegate is the hub itself, which is what lets it start a chat or message
    // through the hub.
    EXPECT_EQ(profile->communicationVCDelegate.lock(),
              std::static_pointer_cast<CommunicationVCDelegate>(hub));
    EXPECT_EQ(profile->uID, "u1");
    ASSERT_TRUE(waitForAnswer());
    profile->dismiss(false);
    search->dismiss(false);
    app->harness.finishTransitions();
    // Both factories are reset at the end so they are not left set for later tests.
    ScreenFactory::shared().olderSearch = nullptr;
    SearchViewController::memberProfileMaker() = nullptr;
}

}  // namespace
}  // namespace hubtest
