/*
 * Tests the common action sheet and the presence sheet built on it, then saves pictures of the
 * sheet, the presence popup and a message popup. ActionSheetTest::present builds a sheet with
 * numbered rows whose codes start at 10, shows it and waits out the slide-in, so geometry checks
 * see the panel at rest. LongTitleSheetTest checks, per language and idiom, that a wrapping title
 * grows the title bar and pushes the rows down. PresencePopupTest logs a user in with status 1,
 * presents the presence sheet and hands responseTcpData answers to it directly. It then checks
 * what is stored, what is reported to the delegate and what text appears; TearDown drops any TCP
 * request still held for the sheet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/AppDelegate.h"
#include "core/LocalizedMessage.h"
#include "entity/EntityHandler.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/render/TextLayout.h"
#include "platform/uikit/Window.h"
#include "tests/app/ui_popups/PopupFixture.h"
#include "ui/popup/CommonActionSheetViewController.h"
#include "ui/popup/CommonDialog.h"
#include "ui/popup/LoadingView.h"
#include "ui/popup/MessagePopup.h"
#include "ui/popup/PresencePopupViewController.h"

namespace {

using popuptest::ScreenFixture;

// Keeps every code the sheet reports, in order, so a test can see both when a report arrives and
// what it is.
class RecordingSheetDelegate : public CommonActionSheetViewControllerDelegate {
  public:
    void onSelectAction(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class ActionSheetTest : public ScreenFixture {
  protected:
    // Row i gets the title "항목 i+1" and code 10 + i, so the second row reports 11; withImage gives
    // each row a 32 by 32 red image. Waiting slideSeconds lets the slide-in finish.
    std::shared_ptr<CommonActionSheetViewController> present(int rows, bool withImage = false) {
        auto sheet = std::make_shared<CommonActionSheetViewController>();
        sheet->actionSheetDelegate = delegate;
        sheet->titleStr = "방 나가기";
        for (int i = 0; i < rows; ++i) {
            sheet->addActionButton(withImage ? ui::Image::filled(ui::Color::redColor(), {32, 32}) : nullptr,
                                   "항목 " + std::to_string(i + 1), 10 + i);
        }
        // With a null presenter the sheet still ends up presented by the root, as the first test
        // asserts.
        CommonActionSheetViewController::show(nullptr, sheet);
        app.harness.advance(CommonActionSheetViewController::slideSeconds);
        return sheet;
    }
    std::shared_ptr<RecordingSheetDelegate> delegate = std::make_shared<RecordingSheetDelegate>();
};

TEST_F(ActionSheetTest, TwoRowsWithoutImagesGeometry) {
    auto sheet = present(2);
    ASSERT_EQ(root->presentedViewController(), sheet);
    const auto window = app.harness.appWindow()->bounds().size;
    // A window that reports a zero status bar height is treated as having 20. The panel is inset
    // 10 points at the left, right and top, and is as tall as the window less the status bar.
    const double statusBar =
        app.harness.appWindow()->statusBarHeight() == 0 ? 20 : app.harness.appWindow()->statusBarHeight();
    const ui::Rect shown{10, 10, window.width - 20, window.height - statusBar};
    EXPECT_EQ(sheet->baseLayout->frame(), shown);
    // The sheet's own view dims the screen with black at alpha 127/255.
    EXPECT_EQ(sheet->view()->backgroundColor(), ui::Color::fromRGBA(0, 0, 0, 127.0 / 255));

    auto body = sheet->bodyLayout->frame();
    auto cancel = sheet->cancelButton->frame();
    // With two rows the body is 150 high: a 50-point title bar plus two 50-point rows, matching
    // the 100-point scroll content. The 50-point cancel button sits at the panel's bottom, 10
    // points below the body.
    EXPECT_EQ(body.size.height, 150);
    EXPECT_EQ(cancel.size.height, 50);
    EXPECT_DOUBLE_EQ(cancel.maxY(), shown.size.height);
    EXPECT_DOUBLE_EQ(cancel.origin.y - body.maxY(), 10);
    EXPECT_EQ(sheet->titleBackView->backgroundColor(), ui::Color::fromRGB255(59, 89, 152));
    EXPECT_EQ(sheet->titleTextView->text(), "방 나가기");
    EXPECT_EQ(sheet->scrollLayout->contentSize(), (ui::Size{window.width - 20, 100}));
    // Rows without an image hide the icon view and centre their text, which starts 15 points in.
    for (std::size_t i = 0; i < 2; ++i) {
        auto& row = (*sheet->actionButtons)[i];
        EXPECT_EQ(row->frame(), (ui::Rect{0, 50.0 * static_cast<double>(i), window.width - 20, 50}));
        EXPECT_TRUE(row->titleImageView->isHidden());
        EXPECT_EQ(row->titleTextView->textAlignment(), ui::TextAlignment::center);
        EXPECT_EQ(row->titleTextView->frame().origin.x, 15);
    }
}

// Thirty rows make 1500 points of content (30 × 50). The body is capped at the panel height less
// 60 (the 50-point cancel button and the 10-point gap). The scroll view gets the body less the
// 50-point title bar, so the rows scroll.
TEST_F(ActionSheetTest, ManyRowsScrollInABodyCappedByThePanel) {
    auto sheet = present(30);
    const double panelHeight = sheet->baseLayout->frame().size.height;
    EXPECT_EQ(sheet->bodyLayout->frame().size.height, panelHeight - 60);
    EXPECT_EQ(sheet->scrollLayout->frame().size.height, panelHeight - 60 - 50);
    EXPECT_EQ(sheet->scrollLayout->contentSize().height, 1500);
}

TEST_F(ActionSheetTest, RowWithAnImageShowsItsIconAndLeftAlignedText) {
    auto sheet = present(1, true);
    auto& row = sheet->actionButtons->front();
    EXPECT_FALSE(row->titleImageView->isHidden());
    // A 32-point icon in a 50-point row sits at (50 - 32) / 2 = 9 from the top and left; the text
    // moves to x 50 and aligns left.
    EXPECT_EQ(row->titleImageView->frame(), (ui::Rect{9, 9, 32, 32}));
    EXPECT_EQ(row->titleTextView->frame().origin.x, 50);
    EXPECT_EQ(row->titleTextView->textAlignment(), ui::TextAlignment::left);
    // The row's button tag is its code, 10 for the first row.
    EXPECT_EQ(row->backButton->tag(), 10);
}

// A tap first slides the panel to hiddenFrame; the delegate hears the code only when the slide-out
// ends. That is 11 for the second row, and -1 for cancel, which is still unreported 0.1 seconds
// after the tap.
TEST_F(ActionSheetTest, ARowReportsItsCodeAndCancelMinusOneOnlyAfterSlidingOut) {
    auto sheet = present(2);
    app.harness.tap((*sheet->actionButtons)[1]->backButton);
    EXPECT_TRUE(delegate->codes.empty());
    EXPECT_EQ(sheet->baseLayout->frame(), CommonActionSheetViewController::hiddenFrame());
    app.harness.advance(CommonActionSheetViewController::slideSeconds);
    EXPECT_EQ(delegate->codes, std::vector<int>{11});
    EXPECT_FALSE(root->presentedViewController());

    // The delegate is shared, so the second sheet's -1 is added after the first sheet's 11.
    auto second = present(2);
    EXPECT_EQ(second->cancelButton->titleTextView->text(), localizedMessage("COMMON_CANCEL"));
    app.harness.tap(second->cancelButton->backButton);
    app.harness.advance(0.1);
    EXPECT_EQ(delegate->codes.size(), 1u);
    app.harness.advance(CommonActionSheetViewController::slideSeconds);
    EXPECT_EQ(delegate->codes, (std::vector<int>{11, -1}));
}

TEST_F(ActionSheetTest, TapsOnTheDimmedAreaDoNothing) {
    auto sheet = present(2);
    // The point (5, 5) lies outside the panel, which starts 10 points in, so it hits only the
    // dimmed area.
    app.harness.tap(ui::Point{5, 5});
    app.harness.advance(1);
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_TRUE(delegate->codes.empty());
}

// A title longer than the bar's width wraps: every line is drawn, the bar grows to hold them and the
// rows start below it. How many lines it takes depends on the faces installed.
struct LongTitleCase {
    const char* name;
    std::vector<const char*> languages;  // the title is the leave-room question in each, joined
    ui::UserInterfaceIdiom idiom;
};

// The idiom goes to the fixture's constructor, where GetParam is already available.
class LongTitleSheetTest : public ScreenFixture, public testing::WithParamInterface<LongTitleCase> {
  protected:
    LongTitleSheetTest() : ScreenFixture(GetParam().idiom) {}
};

TEST_P(LongTitleSheetTest, EveryLineOfTheTitleShowsAboveTheRows) {
    const auto& c = GetParam();
    std::string title;
    // The title is the leave-room text in each language of the case, joined with single spaces.
    for (const auto* language : c.languages)
        title += (title.empty() ? "" : " ") + localizedMessage("DIALOGTEXTCHATROOMEXIT", language).value();
    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->titleStr = title;
    sheet->addActionButton(nullptr, localizedMessage("COMMON_YES"), 1);
    sheet->addActionButton(nullptr, localizedMessage("COMMON_NO"), 0);
    CommonActionSheetViewController::show(nullptr, sheet);
    app.harness.advance(CommonActionSheetViewController::slideSeconds);
    popuptest::writeScreen(
        app.harness, std::string("ui_popups_action_sheet_") + c.name + "_" + popuptest::idiomName(c.idiom));

    const auto& label = *sheet->titleTextView;
    const auto drawn = label.layoutForBounds(label.bounds());
    EXPECT_EQ(label.text(), title);
    // Stops the test if the title fits on one line in this font, since the wrapping checks would
    // then prove nothing.
    ASSERT_GT(ui::TextLayout::measure(title, label.font()).width, label.bounds().width())
        << "one line holds it";
    EXPECT_FALSE(label.isTruncated());
    EXPECT_GE(drawn.lineCount(), 2);
    // The label is 30 points narrower than the body.
    EXPECT_EQ(label.frame().size.width, sheet->bodyLayout->frame().size.width - 30);

    // The label fills the bar from top to bottom, and the bar is at least as tall as the drawn
    // lines; a title of more than two lines makes the bar taller than one row.
    const auto bar = sheet->titleBackView->frame();
    EXPECT_EQ(label.frame().minY(), bar.minY());
    EXPECT_EQ(label.frame().size.height, bar.size.height);
    EXPECT_GE(bar.size.height, drawn.size().height);
    if (drawn.lineCount() > 2) {
        EXPECT_GT(bar.size.height, CommonActionSheetViewController::rowHeight);
    }
    // The rows start just under the bar, the body is the bar plus two rows, and the 10-point gap
    // to cancel is kept.
    EXPECT_EQ(sheet->scrollLayout->frame().minY(), bar.maxY());
    EXPECT_EQ(sheet->bodyLayout->frame().size.height,
              bar.size.height + 2 * CommonActionSheetViewController::rowHeight);
    EXPECT_DOUBLE_EQ(sheet->cancelButton->frame().minY() - sheet->bodyLayout->frame().maxY(), 10);
    // Each row, measured in the body's coordinates, starts at or below the bar's bottom edge.
    for (const auto& row : *sheet->actionButtons)
        EXPECT_GE(row->convertRectTo(row->bounds(), sheet->bodyLayout.get()).minY(), bar.maxY());
}

// Two cases share the name long_title_ko_en; the name function adds the idiom, so test names stay
// distinct.
INSTANTIATE_TEST_SUITE_P(
    Titles, LongTitleSheetTest,
    testing::Values(LongTitleCase{"long_title_ko", {"ko"}, ui::UserInterfaceIdiom::phone},
                    LongTitleCase{"long_title_en", {"en"}, ui::UserInterfaceIdiom::phone},
                    LongTitleCase{"long_title_ko_en", {"ko", "en"}, ui::UserInterfaceIdiom::phone},
                    LongTitleCase{"long_title_ko_en", {"ko", "en"}, ui::UserInterfaceIdiom::pad}),
    [](const testing::TestParamInfo<LongTitleCase>& info) {
        return std::string(info.param.name) + "_" + popuptest::idiomName(info.param.idiom);
    });

// --- the presence sheet

class RecordingPresenceDelegate : public PresencePopupVCDelegate {
  public:
    // Counts how many times the sheet reports a presence change.
    void onPresenceChanged() override { ++changes; }
    int changes = 0;
};

class PresencePopupTest : public ScreenFixture {
  protected:
    // The user starts with status 1, so the refusal tests can check that the stored status has not
    // changed. The sheet is presented without animation and time is moved past the slide-in.
    void SetUp() override {
        auto login = std::make_shared<RP_Login_R>();
        login->setUserId("minsu.kim");
        login->setStatus(1);
        app.delegate->loginManager = std::make_shared<LoginManager>();
        app.delegate->loginManager->setLoginData(login);
        sheet = std::make_shared<PresencePopupViewController>();
        sheet->presenceDelegate = presence;
        root->present(sheet, false);
        app.harness.advance(CommonActionSheetViewController::slideSeconds);
    }
    // Drops any TCP request still registered with the sheet as its receiver, such as one sent by a
    // tapped row.
    void TearDown() override { CommHandler::resetTcpRequestWithReceiver(sheet.get()); }

    // Returns the JSON of a status answer for the logged-in user with the given status; the result
    // of convertToJson is dereferenced without a check.
    static std::string answer(int sta) {
        RP_MyStatus_S model;
        model.setUID("minsu.kim");
        model.setSta(sta);
        return *EntityHandler::forClass<RP_MyStatus_S>().convertToJson(model);
    }
    // Gathers the text of every visible label whose text is not empty.
    std::vector<std::string> dialogTexts() {
        std::vector<std::string> texts;
        for (const auto& label : app.harness.findAll<ui::Label>()) {
            if (!label->isHidden() && !label->text().empty()) {
                texts.push_back(label->text());
            }
        }
        return texts;
    }
    bool showsText(const std::string& text) { return app.harness.findByText(text) != nullptr; }

    std::shared_ptr<RecordingPresenceDelegate> presence = std::make_shared<RecordingPresenceDelegate>();
    std::shared_ptr<PresencePopupViewController> sheet;
};

// The four rows carry tags 1, 2, 4 and 6, each with an icon. requestBody(4) reads back as a status
// model holding the logged-in id and status 4.
TEST_F(PresencePopupTest, RowsAndTheRequestBody) {
    ASSERT_EQ(sheet->actionButtons->size(), 4u);
    std::vector<int> tags;
    for (const auto& row : *sheet->actionButtons) {
        tags.push_back(row->backButton->tag());
        EXPECT_FALSE(row->titleImageView->isHidden());
    }
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(sheet->titleTextView->text(), localizedMessage("DIALOGTITLECHANGEPRESENCE"));

    auto body = EntityHandler::forClass<RP_MyStatus_S>().convert<RP_MyStatus_S>(
        *PresencePopupViewController::requestBody(4));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->uID(), "minsu.kim");
    EXPECT_EQ(body->sta(), 4);
}

TEST_F(PresencePopupTest, ARowSendsAtOnceAndWithoutASessionTheNoConnectionTextShows) {
    // The third row, tag 4, is the busy row.
    EXPECT_EQ((*sheet->actionButtons)[2]->titleTextView->text(), localizedMessage("PRESENCEBUSY"));
    app.harness.tap((*sheet->actionButtons)[2]->backButton);
    app.harness.advance(1);
    // No session: the framework answers 999 and the sheet stays for another choice.
    EXPECT_TRUE(showsText(localizedMessage("ALERT_INTERNET_CONNECTION_ERROR")));
    EXPECT_TRUE(sheet->view()->window());
    // The loading overlay's count is back to 0 and the delegate has not been told of a change.
    EXPECT_EQ(app.delegate->loadingView->refCnt, 0);
    EXPECT_EQ(presence->changes, 0);
}

// showLoading raises the overlay count. An svok answer under setMyStatus with status 4 stores 4,
// reports once, slides the sheet out and releases the overlay.
TEST_F(PresencePopupTest, AcceptedBusyIsStoredReportedOnceAndTheSheetSlidesOut) {
    showLoading();
    sheet->responseTcpData(0, 0, "svok", answer(4), false, std::nullopt, RequestKey("setMyStatus"));
    app.harness.advance(CommonActionSheetViewController::slideSeconds + 0.3);
    EXPECT_EQ(app.delegate->loginManager->getStatus(), 4);
    EXPECT_EQ(presence->changes, 1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(app.delegate->loadingView->refCnt, 0);
}

// status is the transport status, code the server's result code, data the body, or "model" to
// stand for a valid status-2 answer, and key the message expected on screen.
struct RefusalCase {
    int status;
    std::optional<std::string> code;
    std::optional<std::string> data;
    std::string key;
};

class PresenceRefusalTest : public PresencePopupTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PresenceRefusalTest, RefusalsShowTheStatusTextAndKeepTheSheet) {
    const auto& c = GetParam();
    // "model" is replaced by a well-formed answer for status 2; any other data is passed as it is.
    const std::optional<std::string> data = c.data == "model" ? std::optional(answer(2)) : c.data;
    sheet->responseTcpData(c.status, 0, c.code, data, false, std::nullopt, RequestKey("setMyStatus"));
    app.harness.advance(1);
    EXPECT_TRUE(showsText(localizedMessage(c.key)));
    EXPECT_EQ(presence->changes, 0);
    EXPECT_EQ(app.delegate->loginManager->getStatus(), 1);
    EXPECT_TRUE(sheet->isViewLoaded() && sheet->view()->window());
}

// svok with no body, sve0 with a valid body and svok with unparsable JSON all show the server
// communication error. Statuses 994, 995 and 999 map to file-not-found, timeout and no-connection
// texts. In every case status 1 is kept and the sheet stays.
INSTANTIATE_TEST_SUITE_P(
    Answers, PresenceRefusalTest,
    testing::Values(RefusalCase{0, "svok", std::nullopt, "ALERT_SERVER_COMMUNICATION_ERROR"},
                    RefusalCase{0, "sve0", "model", "ALERT_SERVER_COMMUNICATION_ERROR"},
                    RefusalCase{0, "svok", "not json {", "ALERT_SERVER_COMMUNICATION_ERROR"},
                    RefusalCase{994, std::nullopt, std::nullopt, "ALERT_FILENOTFOUND_ERROR"},
                    RefusalCase{995, std::nullopt, std::nullopt, "ALERT_TIMEOUT_ERROR"},
                    RefusalCase{999, std::nullopt, std::nullopt, "ALERT_INTERNET_CONNECTION_ERROR"}));

// An answer under any key other than setMyStatus only releases the loading overlay: no store, no
// report and the sheet stays.
TEST_F(PresencePopupTest, AnAnswerUnderAnotherKeyOnlyHidesTheOverlay) {
    showLoading();
    sheet->responseTcpData(0, 0, "svok", answer(6), false, std::nullopt, RequestKey("myinfo"));
    app.harness.advance(1);
    EXPECT_EQ(app.delegate->loadingView->refCnt, 0);
    EXPECT_EQ(presence->changes, 0);
    EXPECT_EQ(app.delegate->loginManager->getStatus(), 1);
    EXPECT_EQ(root->presentedViewController(), sheet);
}

// --- pictures

class SheetPictures : public testing::TestWithParam<ui::UserInterfaceIdiom> {};

// For each idiom it presents the action sheet, the presence popup and a two-button message popup
// in turn, saving a picture of each. Each sheet is dismissed without animation, and time is moved
// on before the next is presented.
TEST_P(SheetPictures, ActionSheetPresencePopupAndMessagePopup) {
    popuptest::TempDocuments documents;
    uitest::AppFixture app(GetParam());
    auto root = std::make_shared<ui::ViewController>();
    root->view()->setBackgroundColor(ui::Color::fromRGB255(236, 240, 245));
    app.harness.show(root);
    const auto idiom = popuptest::idiomName(GetParam());

    auto sheet = std::make_shared<CommonActionSheetViewController>();
    sheet->titleStr = "채팅방 나가기";
    sheet->addActionButton(nullptr, "예", 1);
    sheet->addActionButton(nullptr, "아니오", 0);
    root->present(sheet, false);
    app.harness.advance(1);
    popuptest::writeScreen(app.harness, "ui_popups_action_sheet_" + idiom);
    sheet->dismiss(false);
    app.harness.advance(1);

    auto presence = std::make_shared<PresencePopupViewController>();
    root->present(presence, false);
    app.harness.advance(1);
    popuptest::writeScreen(app.harness, "ui_popups_presence_popup_" + idiom);
    EXPECT_TRUE(app.harness.findByText(localizedMessage("PRESENCEMEETING")));
    presence->dismiss(false);
    app.harness.advance(1);

    MessagePopup::showMessagePopup([](MessagePopup& popup) {
        popup.setTwoButtons(
            "알림", "선택한 대화방에서 나가시겠습니까? 나가면 대화 내용이 모두 삭제됩니다.", "나가기", [] {},
            "취소", nullptr, 0);
    });
    // settle lets the message popup finish appearing before the picture is taken.
    app.harness.settle();
    popuptest::writeScreen(app.harness, "ui_popups_message_popup_" + idiom);
    EXPECT_TRUE(app.harness.findByText("나가기"));
}

INSTANTIATE_TEST_SUITE_P(Idioms, SheetPictures,
                         testing::Values(ui::UserInterfaceIdiom::phone, ui::UserInterfaceIdiom::pad));

}  // namespace
