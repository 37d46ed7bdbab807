// Pictures of the buddy page, the picker, the group chooser and the group editor, phone and tablet,
// for a person to look at.

#include <gtest/gtest.h>

#include "BuddyFixture.h"
#include "chatlist/buddy/ChatBuddyGroupSelPopupViewController.h"
#include "chatlist/buddy/ChatBuddyGrpEditViewController.h"
#include "chatlist/buddy/ChatBuddyListLayout.h"
#include "chatlist/buddy/ChatBuddyPopupViewController.h"

namespace buddytest {
namespace {

// Each TEST_P below runs once per idiom listed at the instantiation at the end, and every picture
// name gets that idiom's size suffix.
class ChatBuddyPicturesTest : public BuddyServerTest,
                              public ::testing::WithParamInterface<ui::UserInterfaceIdiom> {
  protected:
    void SetUp() override { startWith(GetParam()); }
    // A pad idiom gives "tablet" and any other idiom gives "phone", so write("editor") on a pad
    // yields "chatlist_buddy_editor_tablet.png" in the screens folder.
    std::string size() const { return GetParam() == ui::UserInterfaceIdiom::pad ? "tablet" : "phone"; }
    void write(const std::string& name) {
        app->harness.advance(3);  // toasts gone
        // The harness settles after the clock is advanced, so that the snapshot is taken only once
        // layout is finished.
        app->harness.settle();
        // If the write fails, this ASSERT returns only from write(), but the failure is still
        // recorded for the test.
        ASSERT_TRUE(app->harness.snapshot()->writePng(uitest::screensFolder() /
                                                      ("chatlist_buddy_" + name + "_" + size() + ".png")));
    }
};

// The first picture shows the root level with two groups checked. clearAllChecks runs before the
// group is opened, so the second picture shows only the two people checked inside 플랫폼 동료.
TEST_P(ChatBuddyPicturesTest, BuddyPageWithChecks) {
    auto page = showList<ChatBuddyListLayout>();
    page->queryData();
    ASSERT_TRUE(firstRows(*page));
    checkRow(*page, "자주 연락");
    checkRow(*page, "모바일팀");
    write("page_root");
    page->clearAllChecks();
    openRow(*page, "플랫폼 동료");
    checkRow(*page, "오서준");
    checkRow(*page, "김민수");
    write("page_group");
}

// The picker starts with one earlier choice (정유나), and two more are checked in 플랫폼 동료. Both pages
// must have their first rows before any picture is taken.
TEST_P(ChatBuddyPicturesTest, PickerWithChips) {
    host = std::make_shared<BuddyHost>();
    app->harness.show(host);
    auto picker = std::make_shared<ChatBuddyPopupViewController>();
    picker->titleBase = localizedMessage("TITLETEXTSENDMESSAGETO");
    picker->canGroupSelect = true;
    auto yuna = std::make_shared<RP_DptUser_R>();
    yuna->setUID("yuna.jung");
    yuna->setUNM("정유나");
    picker->prevSelectedUsers = entity::ModelList<RP_DptUser_R>{yuna};
    host->present(picker, true);
    app->harness.finishTransitions();
    ASSERT_TRUE(firstRows(*picker->chatBuddyPopupLayout));
    ASSERT_TRUE(firstRows(*picker->organogramPopupLayout));
    openRow(*picker->chatBuddyPopupLayout, "플랫폼 동료");
    checkRow(*picker->chatBuddyPopupLayout, "서하은");
    checkRow(*picker->chatBuddyPopupLayout, "신재현");
    app->harness.advance(1);
    write("picker_buddies");
    // Page 2 is the organisation page, so the second picture keeps the same chips over the other
    // tree.
    picker->moveToPage(2);
    app->harness.advance(1);
    write("picker_organisation");
}

TEST_P(ChatBuddyPicturesTest, GroupChooser) {
    host = std::make_shared<BuddyHost>();
    app->harness.show(host);
    auto chooser = std::make_shared<ChatBuddyGroupSelPopupViewController>();
    // The chooser is given the ids it will act for and is then presented modally on the bare host.
    chooser->userIds = "ara.nam";
    host->present(chooser, true);
    app->harness.finishTransitions();
    ASSERT_TRUE(firstRows(*chooser->chatBuddyPopupLayout));
    checkRow(*chooser->chatBuddyPopupLayout, "자주 연락");
    write("chooser");
}

TEST_P(ChatBuddyPicturesTest, GroupEditor) {
    auto page = showList<ChatBuddyListLayout>();
    page->queryData();
    ASSERT_TRUE(firstRows(*page));
    checkRow(*page, "자주 연락");
    // The group editor opens over the page with 자주 연락 checked, and transitions finish before the
    // picture is taken.
    page->openGroupEdit();
    app->harness.finishTransitions();
    write("editor");
}

// These two values make every picture twice, once for phone and once for tablet.
INSTANTIATE_TEST_SUITE_P(Sizes, ChatBuddyPicturesTest,
                         ::testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
}  // namespace buddytest
