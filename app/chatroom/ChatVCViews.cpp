// The room's search bar, capture overlay and input-bar extras: made, wired and placed.
#include "chatroom/ChatVC.h"
#include "chatroom/EmoticonPreviewView.h"
#include "chatroom/EmoticonView.h"
#include "chatroom/ImotiTextView.h"
#include "core/AppFunc.h"
#include "ui/layout/PassThroughView.h"
#include "ui/layout/ViewExtensions.h"

namespace {

// Height of the search bar below the top inset; the search field sits 8 in from its top and
// bottom.
constexpr double barHeight = 50;
constexpr double searchBottomHeight = 44;
constexpr double previewHeight = 130;

// Makes a plain text button whose title turns light gray while disabled.
std::shared_ptr<ui::Button> dimmableTextButton(const std::string& title, const ui::Color& color) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(color, ui::ControlState::normal);
    button->setTitleColor(ui::Color::lightGrayColor(), ui::ControlState::disabled);
    return button;
}

}  // namespace

// Creates the keypad and preview areas hidden but does not add them to the view.
// buildSearchAndCapture does that, so it must run after this.
void ChatVC::buildInputExtras() {
    emojiBtn = dimmableTextButton("☺", ui::Color::darkGrayColor());
    addBtn = dimmableTextButton("+", ui::Color::darkGrayColor());
    bottomView->addSubview(addBtn);
    bottomView->addSubview(emojiBtn);
    emoticonAreaV = std::make_shared<ui::View>();
    emoticonAreaV->setBackgroundColor(ui::Color::whiteColor());
    emoticonAreaV->setHidden(true);
    emoticonPreviewAreaV = std::make_shared<ui::View>();
    emoticonPreviewAreaV->setHidden(true);
    captureBtn = dimmableTextButton("캡처", ui::Color::darkGrayColor());
    topView->addSubview(captureBtn);
}

// Builds the search bar, the search footer, the period chooser and the capture overlay, all
// hidden, then adds them and the emoticon areas to the root view.
void ChatVC::buildSearchAndCapture() {
    searchView = std::make_shared<ui::View>();
    searchView->setBackgroundColor(ui::Color::whiteColor());
    searchField = std::make_shared<ui::TextField>();
    searchField->setPlaceholder(std::string("대화 내용 검색"));
    searchField->setBackgroundColor(ui::Color::fromRGB255(240, 242, 245));
    searchGoBtn = dimmableTextButton("검색", ui::Color::blackColor());
    searchClearBtn = dimmableTextButton("닫기", ui::Color::darkGrayColor());
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{searchField, searchGoBtn, searchClearBtn})
        searchView->addSubview(v);
    searchView->setHidden(true);

    searchBottomV = std::make_shared<ui::View>();
    searchBottomV->setBackgroundColor(ui::Color::fromRGB255(246, 247, 249));
    searchUpBtn = dimmableTextButton("▲", ui::Color::darkGrayColor());
    searchDownBtn = dimmableTextButton("▼", ui::Color::darkGrayColor());
    dateBtn = dimmableTextButton("", ui::Color::darkGrayColor());
    dateL = std::make_shared<ui::Label>();
    dateL->setText("1년");
    dateL->setFont(ui::Font::named("Helvetica", 15));
    for (const auto& v :
         std::initializer_list<std::shared_ptr<ui::View>>{dateL, dateBtn, searchUpBtn, searchDownBtn})
        searchBottomV->addSubview(v);
    searchBottomV->setHidden(true);

    selectV = std::make_shared<ui::View>();
    selectV->setBackgroundColor(ui::Color::whiteColor());
    setBorderWidth(*selectV, 1);
    setBorderColor(*selectV, ui::Color::lightGrayColor());
    // Tags 4 and 5 are the values selectSearchPeriod receives when these buttons are tapped.
    for (int tag : {4, 5}) {
        auto button = dimmableTextButton(tag == 4 ? "1년" : "전체", ui::Color::blackColor());
        button->setTag(tag);
        selectV->addSubview(button);
    }
    selectV->setHidden(true);

    captureV = std::make_shared<PassThroughView>();
    captureMaskV = std::make_shared<PassThroughView>();
    captureMaskV->setBackgroundColor(ui::Color::fromWhite(0, 0.45));
    captureLB = std::make_shared<ui::Label>();
    captureLB->setTextColor(ui::Color::whiteColor());
    captureLB->setFont(ui::Font::named("Helvetica-Bold", 14));
    captureLB->setTextAlignment(ui::TextAlignment::center);
    // The instructions take the title bar's place, clear of the messages' sender names.
    captureLB->setBackgroundColor(ui::Color::fromWhite(0.2, 1));
    captureRoomSelect = dimmableTextButton("전달 대상 선택", ui::Color::whiteColor());
    captureRoomSelect->setBackgroundColor(ui::Color::fromRGB255(60, 110, 200));
    captureUnselectBtn = dimmableTextButton("선택 해제", ui::Color::whiteColor());
    captureCancelBtn = dimmableTextButton("취소", ui::Color::whiteColor());
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             captureMaskV, captureLB, captureRoomSelect, captureUnselectBtn, captureCancelBtn})
        captureV->addSubview(v);
    captureV->setHidden(true);

    // Added last, the capture overlay sits above the other panels.
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             searchView, searchBottomV, selectV, emoticonAreaV, emoticonPreviewAreaV, captureV})
        view()->addSubview(v);
}

// Must run after both builders, since it reads the buttons they create and walks selectV's
// subviews.
void ChatVC::wireSearchAndCapture() {
    auto weak = weakSelf();
    // Wraps an action so each button holds the controller only weakly. A tap after the controller
    // is gone does nothing, and no button keeps it alive.
    auto on = [weak](auto action) {
        return [weak, action](ui::Control& sender, const ui::Event*) {
            if (auto s = weak.lock())
                action(*s, sender);
        };
    };
    const auto touch = ui::ControlEvent::touchUpInside;
    emojiBtn->addAction(on([](ChatVC& s, ui::Control&) { s.toggleEmoticonView(); }), touch);
    addBtn->addAction(on([](ChatVC& s, ui::Control&) { s.openCamera(); }), touch);
    searchBtn->addAction(on([](ChatVC& s, ui::Control&) { s.openSearch(); }), touch);
    searchClearBtn->addAction(on([](ChatVC& s, ui::Control&) { s.closeSearch(); }), touch);
    // The go button and the up button both call search(true); only the down button searches with
    // false.
    searchGoBtn->addAction(on([](ChatVC& s, ui::Control&) { s.search(true); }), touch);
    searchUpBtn->addAction(on([](ChatVC& s, ui::Control&) { s.search(true); }), touch);
    searchDownBtn->addAction(on([](ChatVC& s, ui::Control&) { s.search(false); }), touch);
    dateBtn->addAction(on([](ChatVC& s, ui::Control&) { s.showPeriodChooser(); }), touch);
    // Every button in selectV passes its own tag, 4 or 5, at tap time.
    for (const auto& v : selectV->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(v))
            button->addAction(on([](ChatVC& s, ui::Control& sender) { s.selectSearchPeriod(sender.tag()); }),
                              touch);
    captureBtn->addAction(on([](ChatVC& s, ui::Control&) { s.startCapture(); }), touch);
    captureUnselectBtn->addAction(on([](ChatVC& s, ui::Control&) { s.clearCaptureChoice(); }), touch);
    captureCancelBtn->addAction(on([](ChatVC& s, ui::Control&) { s.cancelCapture(); }), touch);
    captureRoomSelect->addAction(on([](ChatVC& s, ui::Control&) { s.captureAndChooseRoom(); }), touch);
    searchField->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(self()));
    tv->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(self()));
    // The capture area is placed inside tableView rather than the root view, so it uses the
    // table's coordinates.
    captureArea = std::make_shared<PassThroughView>();
    tableView->addSubview(captureArea);
    // An exited room offers no capture.
    if (isExited)
        captureBtn->setHidden(true);
}

// w is the width and top is the top inset. For w 375 and top 44, the search bar is 0,0,375,94; its
// field is at x 10, y 52, 245 wide and 34 high; go is at x 259 and close at x 315.
void ChatVC::layoutSearchAndCapture(double w, double top) {
    searchView->setFrame({0, 0, w, top + barHeight});
    searchField->setFrame({10, top + 8, w - 130, barHeight - 16});
    searchGoBtn->setFrame({w - 116, top, 54, barHeight});
    searchClearBtn->setFrame({w - 60, top, 54, barHeight});
    // The input bar's frame is read here, so the bar must already be laid out when this runs.
    const ui::Rect bar = bottomView->frame();
    // The footer sits directly on top of the input bar, so it moves with the bar.
    searchBottomV->setFrame({0, bar.origin.y - searchBottomHeight, w, searchBottomHeight});
    dateL->setFrame({14, 0, 60, searchBottomHeight});
    // dateBtn has no title and covers dateL (x 14 to 74), so a tap on the period label opens the
    // chooser.
    dateBtn->setFrame({0, 0, 90, searchBottomHeight});
    searchUpBtn->setFrame({w - 100, 0, 44, searchBottomHeight});
    searchDownBtn->setFrame({w - 52, 0, 44, searchBottomHeight});
    // The chooser ends 2 above the footer; at 88 high it holds the two 44-high buttons, stacked at
    // y 0 and 44.
    selectV->setFrame({10, searchBottomV->frame().origin.y - 90, 100, 88});
    long i = 0;
    for (const auto& v : selectV->subviews())
        v->setFrame({0, 44.0 * static_cast<double>(i++), 100, 44});
    const ui::Rect table = tableView->frame();
    captureV->setFrame(view()->bounds());
    captureMaskV->setFrame(view()->bounds());
    // The label spans from the top inset down to the table's top.
    captureLB->setFrame({0, top, w, table.origin.y - top});
    // In the strip of the lock and down buttons, which capture mode hides.
    captureRoomSelect->setFrame({w / 2 - 70, bar.origin.y - 52, 140, 40});
    captureUnselectBtn->setFrame({10, bar.origin.y - 52, 90, 40});
    captureCancelBtn->setFrame({w - 100, bar.origin.y - 52, 90, 40});
    // The keypad takes the keyboard's place below the input bar; the preview sits on the bar.
    emoticonAreaV->setFrame({0, bar.maxY(), w, keypadHeight});
    emoticonPreviewAreaV->setFrame({0, bar.origin.y - previewHeight, w, previewHeight});
    // The keypad and preview views are made lazily, so they are resized only once they exist.
    if (emoticonView)
        emoticonView->setFrame(emoticonAreaV->bounds());
    if (emoticonPreviewView)
        emoticonPreviewView->setFrame(emoticonPreviewAreaV->bounds());
}
