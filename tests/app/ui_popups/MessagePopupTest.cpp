/*
 * Tests the popup base and four popups built on it: the message popup, the bottom select popup,
 * the edit popup and the presence chooser. PopupTest finds popups by scanning the root view's
 * direct subviews for UIPopup objects, so every on-screen check depends on popups being added
 * there. Popups are built either through static show helpers that take a configuring callback, or
 * by loadFromNib, setting fields and then show. Recording delegates keep a list of calls that is
 * compared at the end. Several tests check the order of events, such as a closure running while
 * its popup is still on screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/LocalizedMessage.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Locale.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/TextField.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/popup/EditPopupView.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/SelectPopup.h"
#include "ui/popup/StatusSelectView.h"

namespace {

using popuptest::ScreenFixture;

class PopupTest : public ScreenFixture {
  protected:
    // Results follow subview order, so back() is the popup added most recently.
    std::vector<std::shared_ptr<UIPopup>> popupsOnScreen() {
        std::vector<std::shared_ptr<UIPopup>> found;
        for (const auto& child : root->view()->subviews()) {
            if (auto popup = std::dynamic_pointer_cast<UIPopup>(child)) {
                found.push_back(popup);
            }
        }
        return found;
    }
};

// --- the popup base and the message popup

TEST_F(PopupTest, TagZeroPopupsStackAndATaggedOneReplacesItsKind) {
    auto a = std::make_shared<UIPopup>();
    auto b = std::make_shared<UIPopup>();
    a->show(nullptr);
    b->show(nullptr);
    // Two untagged popups shown with no view both end up on the root view, one above the other.
    EXPECT_EQ(popupsOnScreen().size(), 2u);

    auto earlier = std::make_shared<UIPopup>();
    earlier->setTag(5);
    earlier->show(nullptr);
    auto later = std::make_shared<UIPopup>();
    later->setTag(5);
    // The later popup with tag 5 takes the place of the earlier one, which leaves its superview;
    // the total is three (a, b and later).
    later->show(root);
    auto shown = popupsOnScreen();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(earlier->superview());
    EXPECT_EQ(shown.back(), later);
    // A popup shown on a given controller fills that controller's view.
    EXPECT_EQ(later->frame(), root->view()->bounds());
}

TEST_F(PopupTest, WithoutAScreenThePopupGetsAZeroFrameAndStaysOff) {
    // With no root controller there is no screen to show on.
    app.harness.appWindow()->setRootViewController(nullptr);
    auto popup = std::make_shared<UIPopup>();
    popup->setFrame({1, 2, 3, 4});
    popup->show(nullptr);
    // show resets the frame set just before to zero instead of keeping it.
    EXPECT_EQ(popup->frame(), ui::Rect{});
    EXPECT_FALSE(popup->superview());
}

struct TitleCase {
    // Title passed to setTwoButtons.
    std::string title;
    // Whether the title label is expected to be hidden.
    bool titleHidden;
    // Expected top of the message, both as the constraint constant and as the laid-out y.
    double messageTop;
};

class MessagePopupTitleTest : public PopupTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(MessagePopupTitleTest, TitleDecidesWhereTheMessageStarts) {
    const auto& c = GetParam();
    MessagePopup::showMessagePopup([&](MessagePopup& popup) {
        // The arguments are title, message, OK text, OK closure, cancel text, a null cancel
        // closure and tag 0.
        popup.setTwoButtons(
            c.title, "방을 나가시겠습니까?", "예", [] {}, "아니오", nullptr, 0);
    });
    app.harness.settle();
    auto shown = popupsOnScreen();
    ASSERT_EQ(shown.size(), 1u);
    auto popup = std::dynamic_pointer_cast<MessagePopup>(shown.front());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->title->isHidden(), c.titleHidden);
    EXPECT_EQ(popup->messageTop->constant, c.messageTop);
    EXPECT_EQ(popup->message->frame().origin.y, c.messageTop);
    // Two-button layout: OK and Cancel, never the single OK.
    EXPECT_TRUE(popup->ok1->isHidden());
    EXPECT_FALSE(popup->ok2->isHidden());
    EXPECT_FALSE(popup->cancel2->isHidden());
    EXPECT_EQ(popup->backgroundColor(), *ui::Color::fromHex("#00000033"));
    EXPECT_EQ(popup->frame(), root->view()->bounds());
    // The box is centred on the screen.
    auto box = popup->box->frame();
    EXPECT_DOUBLE_EQ(box.midX(), popup->bounds().size.width / 2);
    EXPECT_DOUBLE_EQ(box.midY(), popup->bounds().size.height / 2);
}

// An empty title hides the label and the message moves up from 77 to 32.
INSTANTIATE_TEST_SUITE_P(Titles, MessagePopupTitleTest,
                         testing::Values(TitleCase{"", true, 32}, TitleCase{"알림", false, 77}));

TEST_F(PopupTest, OneButtonPopupShowsOnlyItsOkAndBaseDimIsReplaced) {
    // Loaded from the nib alone, the popup has the base dim colour (alpha 0x4C) and the one-button
    // layout.
    auto popup = MessagePopup::loadFromNib();
    EXPECT_EQ(popup->backgroundColor(), *ui::Color::fromHex("#0000004C"));
    popup->updateAppearance();
    EXPECT_FALSE(popup->ok1->isHidden());
    EXPECT_TRUE(popup->ok2->isHidden());
    EXPECT_TRUE(popup->cancel2->isHidden());
    // updateAppearance with the default isLightDim gives 0x33 / 255 = 0.2 alpha; turning
    // isLightDim off gives 0x66 / 255 = 0.4.
    EXPECT_EQ(popup->backgroundColor().alpha(), 0x33 / 255.0);
    popup->isLightDim = false;
    popup->updateAppearance();
    EXPECT_EQ(popup->backgroundColor().alpha(), 0x66 / 255.0);
}

TEST_F(PopupTest, TappingOkRunsTheClosureThenCloses) {
    int oks = 0;
    bool onScreenDuringClosure = false;
    std::shared_ptr<MessagePopup> shown;
    MessagePopup::showMessagePopup([&](MessagePopup& popup) {
        popup.setTwoButtons(
            "", "삭제할까요?", "삭제",
            [&] {
                ++oks;
                // The popup is still attached while the OK closure runs, so it closes only after
                // the closure returns.
                onScreenDuringClosure = shown && shown->superview() != nullptr;
            },
            "취소", nullptr, 7);
    });
    app.harness.settle();
    // shown is filled in after the popup appears but before the tap; the closure captures it by
    // reference, so it sees this value.
    shown = std::dynamic_pointer_cast<MessagePopup>(popupsOnScreen().front());
    ASSERT_TRUE(app.harness.tapText("삭제"));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(onScreenDuringClosure);
    EXPECT_TRUE(popupsOnScreen().empty());
}

TEST_F(PopupTest, CancelWithoutClosureOnlyCloses) {
    int oks = 0;
    MessagePopup::showMessagePopup([&](MessagePopup& popup) {
        popup.setTwoButtons(
            "", "삭제할까요?", "삭제", [&] { ++oks; }, "취소", nullptr, 0);
    });
    app.harness.settle();
    ASSERT_TRUE(app.harness.tapText("취소"));
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(popupsOnScreen().empty());
}

// --- the select popup

class SelectPopupTest : public PopupTest {
  protected:
    // Fills a select popup with one row per text, each with an icon name that loads no picture,
    // then waits out the slide-up so the popup's final frame can be checked.
    void showRows(std::vector<std::string> texts) {
        // texts is captured by value, so the callback does not depend on the caller's vector.
        SelectPopup::show([this, texts](SelectPopup& popup) {
            std::vector<std::shared_ptr<SelectPopup::Data>> rows;
            for (const auto& text : texts) {
                rows.push_back(std::make_shared<SelectPopup::Data>("no-such-icon", text));
            }
            popup.setDatas(rows, [this](int index) {
                chosen.push_back(index);
                // Records whether the popup is still on screen when the choice callback runs.
                stillShownWhenChosen = !popupsOnScreen().empty();
            });
        });
        app.harness.advance(SelectPopup::slideSeconds);
        popup = std::dynamic_pointer_cast<SelectPopup>(popupsOnScreen().front());
    }
    std::vector<int> chosen;
    bool stillShownWhenChosen = false;
    std::shared_ptr<SelectPopup> popup;
};

TEST_F(SelectPopupTest, TappingTheThirdRowReportsTwoBeforeClosing) {
    showRows({"편집", "나가기", "알림 끄기"});
    ASSERT_TRUE(popup);
    // Slid up: the box rests on the bottom edge, base dimming.
    EXPECT_EQ(popup->stackViewBottom->constant, 0);
    EXPECT_DOUBLE_EQ(popup->mainView->frame().maxY(), popup->bounds().size.height);
    EXPECT_EQ(popup->backgroundColor(), *ui::Color::fromHex("#0000004C"));
    // A row whose icon names no picture shows its text with an empty image.
    auto third = std::dynamic_pointer_cast<SelectItem>(popup->stackView->arrangedSubviews()[2]);
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->icon->image());

    EXPECT_EQ(third->text->text(), "알림 끄기");
    app.harness.tap(third->target);
    // The callback gets the zero-based row index, and the popup has closed by the time the tap
    // returns.
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_TRUE(stillShownWhenChosen);
    EXPECT_TRUE(popupsOnScreen().empty());
}

TEST_F(SelectPopupTest, CloseControlClosesWithoutAChoiceAndAnEmptyBoxStillSlidesUp) {
    // With no rows the box still slides all the way to the bottom edge.
    showRows({});
    ASSERT_TRUE(popup);
    EXPECT_DOUBLE_EQ(popup->mainView->frame().maxY(), popup->bounds().size.height);
    ASSERT_TRUE(app.harness.tap(popup->closeButton));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(popupsOnScreen().empty());
}

// On a desktop the menu has the keys while it is up, so that Escape reaches it: Escape closes it
// as its close control does, and the field being typed into has the keys back. On a phone the
// field keeps its keyboard.
TEST_F(SelectPopupTest, OnADesktopEscapeClosesTheMenuAndTheKeysGoBack) {
    struct Case {
        const char* name;
        bool desktop;
        std::string typed;
    };
    // On the desktop the typed "x" goes to the menu and is lost, so the field ends with "ab"; on
    // the phone it reaches the field, giving "axb".
    for (const auto& c : {Case{"desktop", true, "ab"}, Case{"phone", false, "axb"}}) {
        SCOPED_TRACE(c.name);
        ui::Keyboard::shared().setHardwareKeyboardAttached(c.desktop);
        auto field = std::make_shared<ui::TextField>(ui::Rect{20, 120, 200, 32});
        root->view()->addSubview(field);
        ASSERT_TRUE(app.harness.tap(field));
        ASSERT_TRUE(app.harness.type("a"));
        showRows({"편집", "나가기"});
        ASSERT_TRUE(popup);
        EXPECT_EQ(app.harness.firstResponder() == popup, c.desktop);
        ASSERT_TRUE(app.harness.type("x"));
        // As the desktop host hands the key on.
        EXPECT_EQ(ui::Responder::pressKey(ui::keyInputEscape), c.desktop);
        app.harness.settle();
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(popupsOnScreen().empty(), c.desktop);
        EXPECT_EQ(app.harness.firstResponder(), field);
        ASSERT_TRUE(app.harness.type("b"));
        EXPECT_EQ(field->text(), c.typed);
        // The phone's popup is still up, so it is closed here to start the next case with no popup
        // on screen.
        if (!popupsOnScreen().empty()) {
            ASSERT_TRUE(app.harness.tap(popup->closeButton));
        }
        field->removeFromSuperview();
    }
    // The keyboard setting lives in a shared object, so it is put back to keep later tests from
    // seeing a hardware keyboard.
    ui::Keyboard::shared().setHardwareKeyboardAttached(false);
}

// --- the edit popup

class RecordingEditDelegate : public editPopupDelegate, public HotlistDelegate {
  public:
    void requestPersonalNoti(const std::string& text) override { calls.push_back("noti:" + text); }
    void requestSetUserMemo(const std::string& text) override { calls.push_back("memo:" + text); }
    void requestGroupModify(const std::shared_ptr<RP_DptGrp_R>& group, const std::string& name) override {
        calls.push_back("group:" + name);
        lastGroup = group;
    }
    std::vector<std::string> calls;
    std::shared_ptr<RP_DptGrp_R> lastGroup;
};

struct EditCase {
    // Edit kind set on the popup before it is shown.
    int editType;
    // Text placed in the field before confirming.
    std::string typed;
    // Calls the delegate is expected to have received; empty means none.
    std::vector<std::string> expected;
};

class EditPopupConfirmTest : public PopupTest, public testing::WithParamInterface<EditCase> {};

// Both delegate members point at the same recorder, and grp is set, so any kind of request can be
// recorded.
TEST_P(EditPopupConfirmTest, ConfirmHandsTheTextOnAsTypedAndCloses) {
    const auto& c = GetParam();
    auto delegate = std::make_shared<RecordingEditDelegate>();
    auto popup = EditPopupView::loadFromNib();
    popup->editType = c.editType;
    popup->previousString = "이전 값";
    popup->delegate = delegate;
    popup->delegate2 = delegate;
    popup->grp = std::make_shared<RP_DptGrp_R>();
    popup->show();
    app.harness.settle();
    // show puts previousString into the field.
    EXPECT_EQ(popup->editTextField->text(), "이전 값");
    popup->editTextField->setText(c.typed);
    ASSERT_TRUE(app.harness.tap(popup->confirmButton));
    EXPECT_EQ(delegate->calls, c.expected);
    EXPECT_FALSE(popup->superview());
}

// Kind 0 sends a group rename and skips text that is all whitespace, but sends other text
// untrimmed. Kind 1 sends a notice. Kind 2 sends a memo even when empty. Kind 7 sends nothing. The
// popup closes in every case.
INSTANTIATE_TEST_SUITE_P(Types, EditPopupConfirmTest,
                         testing::Values(EditCase{0, "  \t ", {}},
                                         // ideographic and no-break spaces and a line end are blank too
                                         EditCase{0, "\u3000\u00A0\n", {}},
                                         EditCase{0, "  팀원  ", {"group:  팀원  "}},
                                         EditCase{1, "휴가 중입니다", {"noti:휴가 중입니다"}},
                                         EditCase{2, "", {"memo:"}}, EditCase{7, "무엇", {}}));

TEST_F(PopupTest, EditPopupPlaceholdersReturnKeyAndTapsOutside) {
    auto popup = EditPopupView::loadFromNib();
    popup->editType = EditPopupView::editMemo;
    popup->show();
    app.harness.settle();
    // The memo kind sets this placeholder and, with no previous string, starts the field empty.
    EXPECT_EQ(popup->editTextField->placeholder(), "메모를 입력하세요");
    EXPECT_EQ(popup->editTextField->text(), "");

    ASSERT_TRUE(app.harness.tap(popup->editTextField));
    EXPECT_EQ(app.harness.firstResponder(), popup->editTextField);
    // Return only dismisses the keyboard; the popup stays up.
    ASSERT_TRUE(app.harness.pressReturn());
    EXPECT_FALSE(app.harness.firstResponder());
    EXPECT_TRUE(popup->superview());

    // The edit box is converted into window coordinates so the two taps can be placed just inside
    // it and 40 points above it.
    auto box = popup->editView->convertRectTo(popup->editView->bounds(), nullptr);
    app.harness.tap(ui::Point{box.origin.x + 5, box.origin.y + 5});
    EXPECT_TRUE(popup->superview());
    app.harness.tap(ui::Point{box.origin.x + 5, box.origin.y - 40});
    // Only a tap outside the edit box closes the popup.
    EXPECT_FALSE(popup->superview());
}

// --- the presence chooser

class RecordingStatusDelegate : public SelectStatusDelegate {
  public:
    // Records each status code in the order it is requested.
    void requestSetMyStatus(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST_F(PopupTest, PresenceChooserReportsCodesByTagOrder) {
    auto panel = StatusSelectView::loadFromNib();
    auto delegate = std::make_shared<RecordingStatusDelegate>();
    panel->delegate = delegate;
    panel->updateCurrentStatus();
    // Given a frame of the panel's own size, so every button can receive a tap.
    panel->setFrame({200, 100, StatusSelectView::panelWidth, StatusSelectView::panelHeight});
    root->view()->addSubview(panel);
    app.harness.settle();
    for (const auto& button : panel->buttons) {
        ASSERT_TRUE(app.harness.tap(button));
    }
    // Buttons are tapped in the order of the buttons list, which reports these codes.
    EXPECT_EQ(delegate->codes, (std::vector<int>{1, 2, 4, 6, 3, 20, 8}));
    ui::Button stray;
    stray.setTag(8);
    // A button that is not one of the panel's, even with a tag a panel button also has, reports
    // nothing.
    panel->selectStatus(stray);
    EXPECT_EQ(delegate->codes.size(), 7u);
}

TEST_F(PopupTest, PresenceChooserMarksOnlyTheCurrentCode) {
    auto panel = StatusSelectView::loadFromNib();
    // The font of a label that is not marked, for comparing later.
    const auto plain = panel->lblOnline->font();
    panel->currentStatus = 4;
    panel->updateCurrentStatus();
    // Status 4 marks the busy label with a bold face at 14 points in black, and the online label
    // keeps the unmarked font.
    EXPECT_EQ(panel->lblBusy->font().name(), "SUIT-Bold");
    EXPECT_EQ(panel->lblBusy->font().pointSize(), 14);
    EXPECT_EQ(panel->lblBusy->textColor(), ui::Color::blackColor());
    EXPECT_EQ(panel->lblOnline->font(), plain);

    auto other = StatusSelectView::loadFromNib();
    // 5 is not among the codes the buttons report, and no label is marked for it.
    other->currentStatus = 5;
    other->updateCurrentStatus();
    for (const auto& label : {other->lblOnline, other->lblOut, other->lblBusy, other->lblMeeting,
                              other->lblLunch, other->lblRemote, other->lblVacation}) {
        EXPECT_EQ(label->font(), plain);
    }
}

class PresenceChooserLanguageTest : public PopupTest {
  protected:
    // The locale is cleared before the base teardown, so later tests do not inherit the last
    // language set here.
    void TearDown() override {
        ui::Locale::setCurrent(std::nullopt);
        PopupTest::TearDown();
    }
};

TEST_F(PresenceChooserLanguageTest, LabelsFollowTheDevicesLanguage) {
    struct Case {
        const char* locale;
        const char* online;
        const char* remote;
    };
    // Online and remote texts are checked as fixed strings in three languages, while vacation and
    // lunch are compared against localizedMessage.
    for (const Case& c : {Case{"en_US", "Online", "Remote work"}, Case{"ko_KR", "온라인", "재택근무"},
                          Case{"ja_JP", "オンライン", "在宅勤務"}}) {
        SCOPED_TRACE(c.locale);
        ui::Locale::setCurrent(c.locale);
        auto panel = StatusSelectView::loadFromNib();
        EXPECT_EQ(panel->lblOnline->text(), c.online);
        EXPECT_EQ(panel->lblRemote->text(), c.remote);
        EXPECT_EQ(panel->lblVacation->text(), localizedMessage("PRESENCEVACATION"));
        EXPECT_EQ(panel->lblLunch->text(), localizedMessage("PRESENCELUNCH"));
        // Only the English panel is laid out and saved as a screen picture, then removed so the
        // root is left as it was.
        if (std::string(c.locale) == "en_US") {
            panel->setFrame({200, 100, StatusSelectView::panelWidth, StatusSelectView::panelHeight});
            root->view()->addSubview(panel);
            app.harness.settle();
            ASSERT_NO_FATAL_FAILURE(popuptest::writeScreen(app.harness, "ui_popups_presence_chooser_en"));
            panel->removeFromSuperview();
        }
    }
}

}  // namespace
