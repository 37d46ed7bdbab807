#include "chatlist/ChatSettingV.h"
#include "chatroom/ChatVC.h"
#include "chatroom/EmoticonCollectionViewCell.h"
#include "chatroom/EmoticonPreviewView.h"
#include "chatroom/EmoticonView.h"
#include "chatroom/ImotiTextView.h"
#include "core/_Utils.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/TextIndex.h"
#include "platform/services/ImagePickerController.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Painter.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/app/chatroom/ChatRoomFixture.h"
#include "tests/app/ui/support/AppFixture.h"

namespace {

using chatroomtest::ChatRoomTest;
using entity::Json;

bool samePicture(const std::shared_ptr<ui::Image>& a, const std::shared_ptr<ui::Image>& b) {
    return a && b && ui::ImageCodec::encodePng(*a) == ui::ImageCodec::encodePng(*b);
}

// A hardware keyboard attached for the life of a test, as on the desktop.
struct DesktopKeyboard {
    DesktopKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(true); }
    ~DesktopKeyboard() { ui::Keyboard::shared().setHardwareKeyboardAttached(false); }
};

class ChatInputTest : public ChatRoomTest {
  protected:
    void TearDown() override {
        ui::ImagePickerController::setCameraAvailable(std::nullopt);
        ChatRoomTest::TearDown();
    }
    std::vector<Json> sentChats() const {
        std::vector<Json> out;
        for (const auto& s : channel->sent)
            if (s.key == "sendChat")
                out.push_back(s.body());
        return out;
    }
    std::shared_ptr<EmoticonCollectionViewCell> cell(long item) {
        auto& cv = *vc->emoticonView->cv;
        cv.scrollToItemAtIndexPath(ui::IndexPath::forItem(item, 0), ui::CollectionViewScrollPosition::top,
                                   false);
        harness->settle();
        return std::dynamic_pointer_cast<EmoticonCollectionViewCell>(
            cv.cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
    }
    void pickMenu(int menu) {
        ASSERT_TRUE(harness->tap(
            vc->emoticonView->menuStackV->arrangedSubviews().at(static_cast<std::size_t>(menu - 1))));
    }
};

TEST_F(ChatInputTest, KeypadMenusCountsAndCellWidthsAt375Points) {
    auto keypad = EmoticonView::loadFromNib();
    keypad->setFrame({0, 0, 375, 300});
    keypad->layoutIfNeeded();
    keypad->setupMenus();
    struct Case {
        int menu;
        std::size_t count;
        int columns;
        double side;
        double last;
    };
    const auto marked = ui::Color::fromRGB255(0xD7, 0xE0, 0xEB);
    for (const Case c : {Case{1, 93, 5, 56, 59}, Case{2, 13, 4, 74, 77}, Case{3, 32, 4, 74, 77}}) {
        auto button = std::dynamic_pointer_cast<ui::Button>(
            keypad->menuStackV->arrangedSubviews().at(static_cast<std::size_t>(c.menu - 1)));
        if (c.menu != 1)
            keypad->loadEmoticons(button.get());
        EXPECT_EQ(keypad->datas.size(), c.count);
        EXPECT_EQ(keypad->cv->numberOfItemsInSection(0), static_cast<long>(c.count));
        for (long item : {0L, static_cast<long>(c.columns) - 1, static_cast<long>(c.columns)}) {
            auto frame =
                keypad->cv->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(item, 0))->frame;
            EXPECT_EQ(frame.height(), c.side) << c.menu;
            EXPECT_EQ(frame.width(), item == c.columns - 1 ? c.last : c.side) << c.menu << " " << item;
        }
        // One row per `columns` items.
        auto second =
            keypad->cv->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(c.columns, 0))->frame;
        auto first = keypad->cv->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(0, 0))->frame;
        EXPECT_EQ(second.origin.x, first.origin.x);
        EXPECT_EQ(second.origin.y, first.origin.y + c.side + 14);
        for (const auto& v : keypad->menuStackV->arrangedSubviews())
            EXPECT_EQ(v->backgroundColor() == marked, v->tag() == c.menu) << c.menu;
    }
    EXPECT_EQ(keypad->datas.front(), "WB01");
    EXPECT_EQ(EmoticonView::basicNames().front(), "ㅋㅋ");
    EXPECT_EQ(EmoticonView::basicNames().back(), "피자");
    EXPECT_EQ(EmoticonView::gifNames().back(), "ani_뿅");
}

TEST_F(ChatInputTest, KeypadCellsShowStillsAndReportTheirNames) {
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    ASSERT_TRUE(vc->emoticonView);
    EXPECT_FALSE(vc->emoticonAreaV->isHidden());
    EXPECT_EQ(vc->emoticonView->menu, 1);
    pickMenu(2);
    auto first = cell(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->iv->isHidden());
    EXPECT_TRUE(first->gifIV->isHidden());
    EXPECT_EQ(first->iv->contentMode(), ui::ContentMode::aspectFill);
    EXPECT_TRUE(samePicture(first->iv->image(), ui::Image::named("Ani_01_img")));
    // The animated emoticon goes to the preview, playing.
    ASSERT_TRUE(harness->tap(first));
    ASSERT_TRUE(vc->emoticonPreviewView);
    EXPECT_FALSE(vc->emoticonPreviewAreaV->isHidden());
    EXPECT_EQ(vc->emoticonPreviewView->name, "ani_ㅋㅋ");
    EXPECT_TRUE(vc->emoticonPreviewView->isGif);
    EXPECT_FALSE(vc->emoticonPreviewView->gifIV->isHidden());
    EXPECT_TRUE(vc->emoticonPreviewView->gifIV->image());
    EXPECT_TRUE(vc->emoticonPreviewView->iv->isHidden());
    EXPECT_TRUE(vc->send->isEnabled());
    // "WB" emoticons show their still in the preview.
    pickMenu(3);
    auto wb = cell(0);
    EXPECT_TRUE(samePicture(wb->iv->image(), ui::Image::named("WB-1")));
    ASSERT_TRUE(harness->tap(cell(9)));
    EXPECT_EQ(vc->emoticonPreviewView->name, "WB10");
    EXPECT_FALSE(vc->emoticonPreviewView->isGif);
    EXPECT_TRUE(samePicture(vc->emoticonPreviewView->iv->image(), ui::Image::named("WB-10")));
    // The preview's close button hides it; the keypad stays.
    ASSERT_TRUE(harness->tap(vc->emoticonPreviewView->closeBtn));
    EXPECT_TRUE(vc->emoticonPreviewAreaV->isHidden());
    EXPECT_FALSE(vc->emoticonAreaV->isHidden());
    // The cover over the messages closes everything.
    ASSERT_TRUE(harness->tap(vc->hideEmoticonViewBtn));
    EXPECT_TRUE(vc->emoticonAreaV->isHidden());
}

TEST_F(ChatInputTest, TextIsTrimmedAndBlankInputIsKept) {
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("  회의  "));
    EXPECT_TRUE(vc->send->isEnabled());
    ASSERT_TRUE(harness->pressKey("\r", ui::keyModifierShift));
    ASSERT_TRUE(harness->tap(vc->send));
    auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["chatType"], 1);
    EXPECT_EQ(sent[0]["chatContent"], "회의");
    EXPECT_EQ(sent[0]["roomId"], "R1");
    EXPECT_EQ(vc->tv->imotiText(), "");
    EXPECT_FALSE(vc->send->isEnabled());
    // Only blanks and line breaks: nothing goes out and the input keeps them.
    vc->tv->setImotiText("  \n ");
    vc->sendMessage();
    EXPECT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(vc->tv->imotiText(), "  \n ");
}

TEST_F(ChatInputTest, SendButtonFollowsTheTokenTextOfEachChange) {
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("a"));
    EXPECT_TRUE(vc->send->isEnabled());
    ASSERT_TRUE(harness->backspace());
    EXPECT_FALSE(vc->send->isEnabled());
    // A picture is one shown character: deleting it empties the token text.
    vc->onSelectEmoticon(1, "ㅋㅋ");
    EXPECT_TRUE(vc->send->isEnabled());
    EXPECT_TRUE(vc->shouldChangeTextInRange(*vc->tv, {0, 1}, ""));
    EXPECT_FALSE(vc->send->isEnabled());
    // A range outside the shown text changes nothing.
    vc->send->setEnabled(true);
    EXPECT_TRUE(vc->shouldChangeTextInRange(*vc->tv, {5, 3}, ""));
    EXPECT_TRUE(vc->send->isEnabled());
}

TEST_F(ChatInputTest, EmoticonAtTheCaretThenEmoticonAndTextInOneTap) {
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("ab"));
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    ASSERT_TRUE(harness->tap(cell(0)));  // ㅋㅋ
    EXPECT_EQ(vc->tv->imotiText(), "ab/ㅋㅋ/");
    EXPECT_EQ(vc->tv->selectedRange(), (ui::TextRange{3, 0}));
    vc->onSelectEmoticon(2, "ani_헐");
    ASSERT_TRUE(harness->tap(vc->send));
    auto sent = sentChats();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["chatType"], 6);
    EXPECT_EQ(sent[0]["chatContent"], "/ani_헐/");
    EXPECT_EQ(sent[1]["chatType"], 1);
    EXPECT_EQ(sent[1]["chatContent"], "ab/ㅋㅋ/");
    EXPECT_TRUE(vc->emoticonPreviewAreaV->isHidden());
}

TEST_F(ChatInputTest, AFailedSendGivesTheTextBack) {
    openLoaded(10, 20, 1, 20);
    vc->tv->setImotiText(" 보고서 ");
    vc->sendMessage();
    EXPECT_EQ(vc->tv->imotiText(), "");
    answer("sendChat", Json::object(), "svok", 995);
    EXPECT_EQ(vc->tv->imotiText(), "보고서");
    EXPECT_TRUE(vc->send->isEnabled());
    // Something typed meanwhile is not overwritten.
    vc->sendMessage();
    vc->tv->setImotiText("새 글");
    answer("sendChat", Json::object(), "svok", 995);
    EXPECT_EQ(vc->tv->imotiText(), "새 글");
}

TEST_F(ChatInputTest, OnADesktopKeyboardTheBarStaysAndASendEmptiesTheInputOnce) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    const ui::Rect bar = vc->bottomView->frame();
    const ui::Rect input = vc->tv->frame();
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(vc->tv->isFirstResponder());
    ASSERT_TRUE(harness->type("abc"));
    harness->advance(1);
    // No on-screen keyboard takes room below the bar.
    EXPECT_EQ(vc->inputViewBottom, 0);
    EXPECT_EQ(vc->bottomView->frame(), bar);
    // The caret keys edit where the caret is.
    harness->pressKey(ui::keyInputLeftArrow);
    harness->type("X");
    harness->pressKey(ui::keyInputHome);
    harness->type("Y");
    EXPECT_EQ(vc->tv->imotiText(), "YabXc");
    const ui::Font typedIn = vc->tv->font();
    EXPECT_EQ(typedIn, ui::Font::named("Helvetica", 16));

    ASSERT_TRUE(harness->pressReturn());
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(sentChats()[0]["chatContent"], "YabXc");
    answer("sendChat", Json::object());  // the server took it
    EXPECT_EQ(vc->tv->imotiText(), "");
    EXPECT_FALSE(vc->send->isEnabled());
    EXPECT_TRUE(vc->tv->isFirstResponder());
    // Return on the empty input sends nothing more.
    ASSERT_TRUE(harness->pressReturn());
    EXPECT_EQ(sentChats().size(), 1u);
    // The next message is typed in the same font and the input keeps its place and size.
    harness->type("next");
    EXPECT_EQ(vc->tv->font(), typedIn);
    EXPECT_EQ(vc->tv->frame(), input);
    EXPECT_EQ(vc->bottomView->frame(), bar);
    // Control+A and one Backspace clear it.
    harness->pressKey("a", ui::keyModifierControl);
    harness->backspace();
    EXPECT_EQ(vc->tv->imotiText(), "");
    EXPECT_FALSE(vc->send->isEnabled());

    // A picture of the input mid-edit: a word selected, then a syllable being composed.
    harness->type("회의 자료 공유합니다");
    harness->pressKey(ui::keyInputLeftArrow, ui::keyModifierControl | ui::keyModifierShift);
    harness->settle();
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_input_selection_phone.png"));
    harness->pressKey(ui::keyInputEnd);
    harness->type(" ");
    vc->tv->setMarkedText("하");
    harness->settle();
    ASSERT_TRUE(
        harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_input_composing_phone.png"));
}

// On a desktop Escape closes the open panel and the input keeps its keys; with none open the input
// keeps them too, so what is typed next is sent.
TEST_F(ChatInputTest, OnADesktopEscapeNeverLeavesThePersonTypingIntoNothing) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    // As the desktop host hands Escape on: a key nobody takes ends editing.
    auto escape = [&] {
        if (!ui::Responder::pressKey(ui::keyInputEscape))
            harness->appWindow()->endEditing(true);
        harness->settle();
    };
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("draft"));
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    ASSERT_FALSE(vc->emoticonAreaV->isHidden());
    escape();
    EXPECT_TRUE(vc->emoticonAreaV->isHidden());
    EXPECT_TRUE(vc->tv->isFirstResponder());
    escape();
    EXPECT_TRUE(vc->tv->isFirstResponder());
    ASSERT_TRUE(harness->type("K"));
    ASSERT_TRUE(harness->pressReturn());
    ASSERT_EQ(sentChats().size(), 1u);
    EXPECT_EQ(sentChats()[0]["chatContent"], "draftK");
}

// The side menu holds the keys: its leave question answered 아니오 by Escape gives them back to the
// menu, not to the input beneath it; Escape then closes the menu and the input has them again.
TEST_F(ChatInputTest, OnADesktopTheSideMenuKeepsTheKeysAfterItsLeaveQuestion) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("draft"));
    ASSERT_TRUE(harness->tap(vc->menuBtn));
    harness->advance(1);
    auto menu = harness->findFirst<ChatSettingV>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(harness->tap(menu->outBtn));
    harness->advance(1);
    ASSERT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    harness->advance(1);
    EXPECT_TRUE(menu->superview());
    EXPECT_FALSE(vc->tv->isFirstResponder());
    ui::Responder::pressKey("K");
    ui::Responder::pressKey(ui::keyInputReturn);
    harness->settle();
    EXPECT_TRUE(sentChats().empty());
    EXPECT_EQ(vc->tv->imotiText(), "draft");
    ASSERT_TRUE(ui::Responder::pressKey(ui::keyInputEscape));
    harness->advance(1);
    EXPECT_FALSE(menu->superview());
    EXPECT_TRUE(vc->tv->isFirstResponder());
}

// On a desktop the keypad stands where a phone's keyboard would be, but the person types on the
// desktop's keyboard: keys, an input method's Korean and Backspace go on into the input, at its caret.
TEST_F(ChatInputTest, OnADesktopWhatIsTypedWhileTheKeypadIsUpGoesIntoTheInput) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("입니다"));
    ASSERT_TRUE(harness->pressKey(ui::keyInputHome));
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    ASSERT_TRUE(harness->tap(cell(0)));  // ㅋㅋ
    ASSERT_TRUE(harness->tap(cell(1)));  // 헐
    EXPECT_FALSE(vc->emoticonAreaV->isHidden());
    // As the host hands them over: keys and text to whoever has the keys, an input method's letters
    // as marked text until it commits the syllable.
    auto keys = ui::Responder::currentFirstResponder();
    ASSERT_EQ(keys, vc->tv);
    ASSERT_TRUE(harness->type(" text x"));
    ASSERT_TRUE(harness->backspace());
    struct Syllable {
        std::vector<std::string> letters;
        std::string committed;
    };
    for (const auto& syllable : {Syllable{{"ㅎ", "하", "한"}, "한"}, Syllable{{"ㄱ", "그", "글"}, "글"}}) {
        for (const auto& letters : syllable.letters)
            keys->setMarkedText(letters);
        keys->setMarkedText("");
        keys->insertText(syllable.committed);
        harness->settle();
    }
    EXPECT_EQ(vc->tv->imotiText(), "/ㅋㅋ//헐/ text 한글입니다");
    // The keypad stays up, and an emoticon chosen now goes in behind what was typed.
    EXPECT_FALSE(vc->emoticonAreaV->isHidden());
    ASSERT_TRUE(harness->tap(cell(2)));  // ㅠㅠ
    ASSERT_TRUE(harness->snapshot()->writePng(uitest::screensFolder() / "chatroom_keypad_typed_phone.png"));
    // The keypad's button takes it down; the keys stay with the input.
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    EXPECT_TRUE(vc->emoticonAreaV->isHidden());
    ASSERT_TRUE(harness->type("!"));
    ASSERT_TRUE(harness->pressReturn());
    auto sent = sentChats();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["chatType"], 1);
    EXPECT_EQ(sent[0]["chatContent"], "/ㅋㅋ//헐/ text 한글/ㅠㅠ/!입니다");
}

// On a phone the keypad takes the keyboard's place: editing ends and no keyboard comes up.
TEST_F(ChatInputTest, OnAPhoneTheKeypadEndsEditing) {
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("ab"));
    ASSERT_TRUE(vc->tv->isFirstResponder());
    ASSERT_TRUE(harness->tap(vc->emojiBtn));
    harness->advance(1);
    EXPECT_FALSE(vc->emoticonAreaV->isHidden());
    EXPECT_FALSE(ui::Responder::currentFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(vc->inputViewBottom, 0);
}

// A picture in the input is drawn twice the text's size; the input shows it whole.
TEST_F(ChatInputTest, AnEmoticonInTheInputIsNotClipped) {
    openLoaded(10, 20, 1, 20);
    vc->tv->setImotiText("/ㅋㅋ/");
    harness->settle();
    constexpr double scale = 2;
    // The rows of a picture that hold anything but the white of the input.
    auto inkedRows = [](const ui::Image& image, const ui::Rect& area) {
        int first = -1, last = -1;
        for (int y = static_cast<int>(area.minY() * scale); y < static_cast<int>(area.maxY() * scale); ++y)
            for (int x = static_cast<int>(area.minX() * scale); x < static_cast<int>(area.maxX() * scale);
                 ++x)
                if (const auto p = image.pixel(x, y); p.a != 0 && (p.r != 255 || p.g != 255 || p.b != 255)) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    // The same text in an input with room to spare.
    auto roomy = std::make_shared<ImotiTextView>(ui::Rect{0, 0, 200, 120});
    roomy->setBackgroundColor(ui::Color::whiteColor());
    roomy->imotiFont = vc->tv->imotiFont;
    roomy->setImotiText("/ㅋㅋ/");
    const int whole = inkedRows(*ui::renderImage(*roomy, scale), roomy->bounds());
    ASSERT_GE(whole, 2 * 16 * scale * 0.9) << "the picture is drawn twice the font's size";
    const ui::Rect field = vc->tv->convertRectTo(vc->tv->bounds(), nullptr);
    auto shot = harness->snapshot(scale);
    EXPECT_EQ(inkedRows(*shot, field), whole) << "field " << field.minY() << " to " << field.maxY();
    ASSERT_TRUE(shot->writePng(uitest::screensFolder() / "chatroom_input_emoticon_phone.png"));
}

// What is drawn in an area of a picture at `scale`, in points: the box of the pixels neither white
// nor the caret's blue, and each run of such rows (a line of text) by its top and bottom.
struct Ink {
    ui::Rect box;
    std::vector<std::pair<double, double>> lines;
};
Ink inkIn(const ui::Image& image, const ui::Rect& area, double scale) {
    Ink ink;
    double minX = area.maxX(), maxX = area.minX();
    bool inLine = false;
    for (int y = static_cast<int>(area.minY() * scale); y < static_cast<int>(area.maxY() * scale); ++y) {
        bool inked = false;
        for (int x = static_cast<int>(area.minX() * scale); x < static_cast<int>(area.maxX() * scale); ++x) {
            const auto p = image.pixel(x, y);
            const bool white = p.r == 255 && p.g == 255 && p.b == 255;
            // The caret is blue, alone or blended into the white; the text is grey.
            const bool caretBlue = p.b >= p.r + 40;
            if (p.a == 0 || white || caretBlue)
                continue;
            inked = true;
            minX = std::min(minX, x / scale);
            maxX = std::max(maxX, (x + 1) / scale);
        }
        if (inked && !inLine)
            ink.lines.push_back({y / scale, (y + 1) / scale});
        else if (inked)
            ink.lines.back().second = (y + 1) / scale;
        inLine = inked;
    }
    if (!ink.lines.empty())
        ink.box = {minX, ink.lines.front().first, maxX - minX,
                   ink.lines.back().second - ink.lines.front().first};
    return ink;
}

// One line of text sits in the middle of the input bar. A pasted text of three lines shows each
// line whole: the input grows for them rather than cut the first at its top; a send brings the
// bar back to one line.
TEST_F(ChatInputTest, TheInputCentresOneLineAndCutsNoLineOfAPaste) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    constexpr double scale = 2;
    auto inWindow = [](const std::shared_ptr<ui::View>& v) { return v->convertRectTo(v->bounds(), nullptr); };
    const ui::Rect oneLineBar = inWindow(vc->bottomView);
    ASSERT_TRUE(harness->tap(vc->tv));
    ASSERT_TRUE(harness->type("회의 자료 공유합니다"));
    auto shot = harness->snapshot(scale);
    ASSERT_TRUE(shot->writePng(uitest::screensFolder() / "chatroom_input_one_line_phone.png"));
    const Ink line = inkIn(*shot, inWindow(vc->tv), scale);
    ASSERT_EQ(line.lines.size(), 1u);
    EXPECT_NEAR(line.box.center().y, oneLineBar.center().y, 1.5)
        << "text " << line.box.minY() << " to " << line.box.maxY() << " in a bar of " << oneLineBar.minY()
        << " to " << oneLineBar.maxY();

    ui::Pasteboard::general().setString("첫째 줄입니다\n둘째 줄입니다\n셋째 줄입니다");
    ASSERT_TRUE(harness->pressKey("a", ui::keyModifierControl));
    ASSERT_TRUE(harness->pressKey("v", ui::keyModifierControl));
    ASSERT_EQ(vc->tv->imotiText(), "첫째 줄입니다\n둘째 줄입니다\n셋째 줄입니다");
    shot = harness->snapshot(scale);
    ASSERT_TRUE(shot->writePng(uitest::screensFolder() / "chatroom_input_three_lines_phone.png"));
    const ui::Rect field = inWindow(vc->tv);
    const ui::Rect bar = inWindow(vc->bottomView);
    // Each line's box lies inside what the field shows.
    const auto layout =
        vc->tv->layoutForWidth(vc->tv->bounds().width() - vc->tv->textContainerInset().left -
                               vc->tv->textContainerInset().right - 2 * vc->tv->lineFragmentPadding());
    const ui::Point origin = vc->tv->textOrigin();
    for (std::size_t start : {0u, 8u, 16u}) {
        const ui::Rect shown =
            vc->tv->convertRectTo(layout.caretRect(start).offset(origin.x, origin.y), nullptr);
        EXPECT_GE(shown.minY(), field.minY()) << "the line at " << start;
        EXPECT_LE(shown.maxY(), field.maxY()) << "the line at " << start;
    }
    // As drawn: three lines, none touching the field's edges.
    const Ink lines = inkIn(*shot, field, scale);
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_GT(lines.box.minY(), field.minY());
    EXPECT_LT(lines.box.maxY(), field.maxY());
    // The bar grew upwards, over the messages' end rather than under it.
    EXPECT_GT(bar.height(), oneLineBar.height());
    EXPECT_EQ(bar.maxY(), oneLineBar.maxY());
    EXPECT_LE(inWindow(vc->tableView).maxY(), bar.minY());

    ASSERT_TRUE(harness->pressReturn());
    EXPECT_EQ(vc->tv->imotiText(), "");
    EXPECT_EQ(inWindow(vc->bottomView), oneLineBar);
}

// At its tallest the input shows whole lines, whatever their script: Korean lines, drawn in the
// fallback face, are taller than Latin ones, and none shows cut at the top of the field.
TEST_F(ChatInputTest, AtItsTallestTheInputShowsOnlyWholeLines) {
    DesktopKeyboard desktop;
    openLoaded(10, 20, 1, 20);
    constexpr double scale = 2;
    struct Case {
        const char* name;
        const char* line;  // followed by its number
    };
    for (const Case& c : {Case{"ko", "열 줄 붙여넣기 "}, Case{"en", "Ten lines pasted, line "}}) {
        SCOPED_TRACE(c.name);
        std::string pasted;
        std::vector<std::size_t> starts;
        for (int i = 1; i <= 10; ++i) {
            if (i > 1)
                pasted += "\n";
            starts.push_back(ui::utf16Length(pasted));
            pasted += c.line + std::to_string(i) + (c.name == std::string("ko") ? "행" : "");
        }
        ui::Pasteboard::general().setString(pasted);
        ASSERT_TRUE(harness->tap(vc->tv));
        ASSERT_TRUE(harness->pressKey("v", ui::keyModifierControl));
        ASSERT_EQ(vc->tv->imotiText(), pasted);
        auto shot = harness->snapshot(scale);
        ASSERT_TRUE(shot->writePng(uitest::screensFolder() /
                                   (std::string("chatroom_input_ten_lines_") + c.name + "_phone.png")));
        // The field's text area, inside the insets it keeps clear.
        const ui::EdgeInsets inset = vc->tv->textContainerInset();
        const ui::Rect field = vc->tv->convertRectTo(vc->tv->bounds(), nullptr);
        const ui::Rect area{field.minX(), field.minY() + inset.top, field.width(),
                            field.height() - inset.top - inset.bottom};
        const auto layout = vc->tv->layoutForWidth(vc->tv->bounds().width() - inset.left - inset.right -
                                                   2 * vc->tv->lineFragmentPadding());
        const ui::Point origin = vc->tv->textOrigin();
        std::size_t inside = 0;
        for (std::size_t start : starts) {
            const ui::Rect line =
                vc->tv->convertRectTo(layout.caretRect(start).offset(origin.x, origin.y), nullptr);
            const bool above = line.maxY() <= area.minY() + 0.5;
            const bool below = line.minY() >= area.maxY() - 0.5;
            const bool whole = line.minY() >= area.minY() - 0.5 && line.maxY() <= area.maxY() + 0.5;
            EXPECT_TRUE(above || below || whole) << "line " << line.minY() << " to " << line.maxY() << " in "
                                                 << area.minY() << " to " << area.maxY();
            inside += whole ? 1 : 0;
        }
        EXPECT_GE(inside, 3u);
        // As drawn: as many lines of ink as whole lines, none cut at the field's top.
        EXPECT_EQ(inkIn(*shot, field, scale).lines.size(), inside);
        ASSERT_TRUE(harness->pressKey("a", ui::keyModifierControl));
        ASSERT_TRUE(harness->backspace());
    }
}

TEST_F(ChatInputTest, NoCameraShowsTheDialogAndNoPicker) {
    ui::ImagePickerController::setCameraAvailable(false);
    openLoaded(10, 20, 1, 20);
    ASSERT_TRUE(harness->tap(vc->addBtn));
    harness->settle();
    const auto texts = harness->alertTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "카메라를 지원하지 않는 기기입니다."), texts.end());
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::ImagePickerController>(vc->presentedViewController()));
}

}  // namespace
