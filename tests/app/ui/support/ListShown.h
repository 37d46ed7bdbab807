#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/_Utils.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/TabBarController.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/popup/ReconnectingIndicator.h"
#include "ui/popup/ReconnectingView.h"

namespace apptest {

// A view's frame in the window's coordinates.
inline ui::Rect windowRect(const std::shared_ptr<ui::View>& v) {
    return v->convertRectTo(v->bounds(), nullptr);
}

// The first and the last message a room's list shows.
struct ListShown {
    long first;
    long last;
    friend bool operator==(const ListShown&, const ListShown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ListShown& s) {
        return out << "rows " << s.first << " to " << s.last;
    }
};

// Something that takes room from a room's list (a grown input, a panel), and gives it back.
template <class Fixture>
struct ListTaker {
    const char* name;
    std::function<void(Fixture&)> take;
    std::function<void(Fixture&)> giveBack;
    friend void PrintTo(const ListTaker& c, std::ostream* out) { *out << c.name; }
};

// Where a room's list stands when its height changes.
enum class ListStart { atEnd, scrolledUp };

// What the list keeps afterwards: its last message whole in view; the messages at its top where
// they were (the offset kept); or the messages at its foot where they were (the offset plus the
// height kept).
enum class ListKeeps { end, top, foot };

// Something that changes a room's list's height (the window, the input, a panel, a keyboard), from
// where the list stands, and what the list keeps.
template <class Fixture>
struct ListChange {
    const char* name;
    ListStart start;
    std::function<void(Fixture&)> change;
    ListKeeps keeps;
    friend void PrintTo(const ListChange& c, std::ostream* out) { *out << c.name; }
};

// The changes both rooms' lists meet: the window resized, the input grown, the emoticon keypad and a
// keyboard, from the list's end and scrolled up. `Fixture` pastes, resizes the window, toggles the
// keypad and shows a keyboard.
template <class Fixture>
std::vector<ListChange<Fixture>> roomListChanges() {
    return {
        {"end_input_grows", ListStart::atEnd, [](Fixture& t) { t.paste("1\n2\n3"); }, ListKeeps::end},
        {"end_window_shrinks", ListStart::atEnd, [](Fixture& t) { t.resizeWindow(-200); }, ListKeeps::end},
        {"end_window_grows", ListStart::atEnd, [](Fixture& t) { t.resizeWindow(100); }, ListKeeps::end},
        {"up_window_shrinks", ListStart::scrolledUp, [](Fixture& t) { t.resizeWindow(-200); },
         ListKeeps::top},
        {"up_window_grows", ListStart::scrolledUp, [](Fixture& t) { t.resizeWindow(100); }, ListKeeps::top},
        {"up_input_grows", ListStart::scrolledUp, [](Fixture& t) { t.paste("1\n2\n3"); }, ListKeeps::foot},
        {"up_keypad", ListStart::scrolledUp, [](Fixture& t) { t.toggleKeypad(); }, ListKeeps::foot},
        {"up_keyboard", ListStart::scrolledUp, [](Fixture& t) { t.showKeyboard(); }, ListKeeps::foot}};
}

// What a person does to a room's input and window, on either room's harness.
template <class Harness>
void pasteInto(Harness& h, const std::shared_ptr<ui::View>& field, const std::string& text) {
    ASSERT_TRUE(h.tap(field));
    ui::Pasteboard::general().setString(text);
    ASSERT_TRUE(h.pressKey("v", ui::keyModifierControl));
    h.advance(1);
}
// Everything in the field with the keys goes.
template <class Harness>
void clearInput(Harness& h) {
    ASSERT_TRUE(h.pressKey("a", ui::keyModifierControl));
    ASSERT_TRUE(h.backspace());
    h.advance(1);
}
template <class Harness>
void tapAndSettle(Harness& h, const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(h.tap(view));
    h.advance(1);
}
// A phone's keyboard comes up for the field, tapped as a phone's field is: a room opened with a
// desktop's keyboard has given its input the keys already.
template <class Harness>
void showKeyboardFor(Harness& h, const std::shared_ptr<ui::View>& field) {
    h.appWindow()->endEditing(true);
    ui::Keyboard::shared().setHardwareKeyboardAttached(false);
    tapAndSettle(h, field);
}
// The window is made taller or shorter by `by` points.
template <class Harness>
void resizeWindow(Harness& h, double by) {
    const ui::Size size = h.appWindow()->bounds().size;
    h.appWindow()->transitionToSize({size.width, size.height + by});
    h.advance(1);
}

// Scrolls a list at its end half way up, as a person reading older messages.
inline void scrollHalfUp(ui::ScrollView& list) {
    const double end = list.contentSize().height - list.bounds().height();
    ASSERT_GT(end, 200) << "too few messages to scroll up";
    list.setContentOffset({0, std::round(end / 2)});
}

// After a change of a list's height, from offset `y` at `height`: the messages at its top or at its
// foot are where they were (the end is the room's own check).
inline void expectPlaceKept(const ui::ScrollView& list, ListKeeps keeps, double y, double height) {
    if (keeps == ListKeeps::top) {
        EXPECT_NEAR(list.contentOffset().y, y, 0.5) << "the messages at the top moved";
    }
    if (keeps == ListKeeps::foot) {
        EXPECT_NEAR(list.contentOffset().y + list.bounds().height(), y + height, 0.5)
            << "the messages at the foot moved";
    }
}

// The reconnecting pill over a room as the application shows it while the connection is made again:
// over a room opened from the main tabs it floats above where their bar is.
class ReconnectingPill {
  public:
    ReconnectingPill(std::weak_ptr<ui::Window> window, bool fromMainTabs)
        : indicator_(std::move(window), [this] { return up_; }) {
        if (!fromMainTabs)
            return;
        tabs_ = std::make_shared<ui::TabBarController>();
        tabs_->setViewControllers({std::make_shared<ui::ViewController>()});
        tabs_->view();
        _Utils::setMainTabBarController(tabs_);
    }
    ~ReconnectingPill() {
        if (tabs_)
            _Utils::setMainTabBarController(nullptr);
    }
    ReconnectingPill(const ReconnectingPill&) = delete;
    ReconnectingPill& operator=(const ReconnectingPill&) = delete;

    // As the framework tells that the connection is lost or back.
    void set(bool up) {
        up_ = up;
        ui::NotificationCenter::defaultCenter().post(CommHandler::reconnectingNotification);
    }
    std::shared_ptr<ReconnectingView> view() const { return indicator_.shownView(); }

  private:
    bool up_ = false;
    std::shared_ptr<ui::TabBarController> tabs_;
    ReconnectingIndicator indicator_;
};

// Where a room's list stands when the reconnecting pill comes, and whether the room was opened from
// the main tabs.
struct PillCase {
    const char* name;
    ListStart start;
    bool fromMainTabs;
    friend void PrintTo(const PillCase& c, std::ostream* out) { *out << c.name; }
};
inline std::vector<PillCase> pillCases() {
    return {{"end", ListStart::atEnd, false},
            {"end_from_tabs", ListStart::atEnd, true},
            {"up_from_tabs", ListStart::scrolledUp, true}};
}

// The reconnecting pill over either room, for each of pillCases(). `Room` is the room's list
// fixture with the room open: its list(), shown(), lastRowInWindow() and expectTheEndInView(when),
// and pillOverTheList, whether the pill lies over the list (a room with a strip below its list may
// hold the pill there instead).
template <class Room>
class RoomPillTest : public Room, public ::testing::WithParamInterface<PillCase> {
  protected:
    // While the pill floats over the room, the last message (its time with it) shows above the pill;
    // a list scrolled up to older messages stays where it is. Once the pill goes, the list shows what
    // it showed before. The picture is named `picture` and the case.
    void expectTheLastMessageClearOfThePill(const std::string& picture) {
        const PillCase& c = this->GetParam();
        const std::shared_ptr<ui::ScrollView> list = this->list();
        if (c.start == ListStart::scrolledUp) {
            ASSERT_NO_FATAL_FAILURE(scrollHalfUp(*list));
            this->harness->settle();
        }
        const ListShown before = this->shown();
        const double y = list->contentOffset().y;
        ReconnectingPill pill(this->harness->appWindow(), c.fromMainTabs);
        pill.set(true);
        this->harness->settle();
        ASSERT_TRUE(pill.view());
        const ui::Rect covered = windowRect(pill.view());
        if (Room::pillOverTheList) {
            ASSERT_TRUE(covered.intersects(windowRect(list))) << "the pill is not over the list";
        }
        if (c.start == ListStart::atEnd) {
            this->expectTheEndInView("with the pill");
            EXPECT_LE(this->lastRowInWindow().maxY(), covered.minY()) << "the pill covers the last message";
        } else {
            EXPECT_NEAR(list->contentOffset().y, y, 0.5) << "the list scrolled up moved";
        }
        ASSERT_TRUE(
            this->harness->snapshot()->writePng(uitest::screensFolder() / (picture + c.name + "_phone.png")));
        pill.set(false);
        this->harness->settle();
        EXPECT_FALSE(pill.view());
        EXPECT_EQ(this->shown(), before);
        if (c.start == ListStart::atEnd)
            this->expectTheEndInView("the pill gone");
        else
            EXPECT_NEAR(list->contentOffset().y, y, 0.5) << "the list scrolled up moved";
    }
};

}  // namespace apptest
