#include "platform/uikit/ModalKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/AlertController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Composer.h"
#include "platform/uikit/Keyboard.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextField.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;

namespace {

// A hardware keyboard for as long as it lives: a test that stops early leaves none behind.
struct HardwareKeyboard {
    HardwareKeyboard() { Keyboard::shared().setHardwareKeyboardAttached(true); }
    ~HardwareKeyboard() { Keyboard::shared().setHardwareKeyboardAttached(false); }
    HardwareKeyboard(const HardwareKeyboard&) = delete;
    HardwareKeyboard& operator=(const HardwareKeyboard&) = delete;
};

// A screen on a desktop with two fields; the first has the keys and holds a draft.
struct Desk {
    Desk() {
        screen = std::make_shared<ViewController>();
        h.show(screen);
        for (double y : {100.0, 160.0}) {
            auto field = std::make_shared<TextField>(Rect{20, y, 250, 32});
            screen->view()->addSubview(field);
            fields.push_back(field);
        }
        EXPECT_TRUE(h.tap(fields[0]));
        EXPECT_TRUE(h.type("draft"));
    }

    // A notice whose button runs `then` once the notice has gone.
    std::shared_ptr<AlertController> presentNotice(std::function<void()> then = {}) {
        auto notice =
            std::make_shared<AlertController>(std::nullopt, "저장했습니다", AlertControllerStyle::alert);
        notice->addAction(
            std::make_shared<AlertAction>("확인", AlertActionStyle::defaultStyle, [then](AlertAction&) {
                if (then)
                    then();
            }));
        screen->present(notice, true);
        h.finishTransitions();
        return notice;
    }
    // A drop-down laid over the screen that Escape closes.
    std::shared_ptr<View> showPanel() {
        auto panel = std::make_shared<View>(Rect{0, 60, 390, 300});
        screen->view()->addSubview(panel);
        std::weak_ptr<View> weak = panel;
        ModalKeys::layerDidAppear(panel, [weak] {
            if (auto p = weak.lock()) {
                p->removeFromSuperview();
                ModalKeys::layerDidDisappear(*p);
            }
        });
        return panel;
    }

    HardwareKeyboard keyboard;
    ControllerHarness h;
    std::shared_ptr<ViewController> screen;
    std::vector<std::shared_ptr<TextField>> fields;
};

// A "<" screen that counts its Escapes.
class BackScreen : public ViewController {
  public:
    std::vector<KeyCommand> keyCommands() override {
        return {
            {keyInputEscape, keyModifierNone, [](Responder& r) { ++static_cast<BackScreen&>(r).escapes; }}};
    }
    int escapes = 0;
};

}  // namespace

// A screen pushed in a navigation that sits in a screen with a search field of its own: while
// nobody has the keys, the pushed screen answers them, as it would if a field of its own had them;
// while the search field has them, its Escape is left to the host, which ends editing.
TEST(ModalKeys, WhileNobodyHasTheKeysTheScreenShownInAContainerAnswersThem) {
    HardwareKeyboard keyboard;
    ControllerHarness h;
    auto outer = std::make_shared<ViewController>();
    h.show(outer);
    auto search = std::make_shared<TextField>(Rect{20, 40, 250, 32});
    outer->view()->addSubview(search);
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    outer->addChild(navigation);
    navigation->view()->setFrame({0, 100, 390, 600});
    outer->view()->addSubview(navigation->view());
    navigation->didMoveToParent(outer.get());
    auto pushed = std::make_shared<BackScreen>();
    h.push(*navigation, pushed);
    h.settle();

    ASSERT_TRUE(h.tap(search));
    EXPECT_FALSE(Responder::pressKey(keyInputEscape));
    EXPECT_EQ(pushed->escapes, 0);

    search->resignFirstResponder();
    EXPECT_TRUE(Responder::pressKey(keyInputEscape));
    EXPECT_EQ(pushed->escapes, 1);

    // Once it is popped, the screen below is shown and the pushed one hears no more.
    h.pop(*navigation);
    EXPECT_FALSE(Responder::pressKey(keyInputEscape));
    EXPECT_EQ(pushed->escapes, 1);
}

// The keys go back to the field that had them when the notice goes, unless it can no longer take
// them or someone took them meanwhile.
TEST(ModalKeys, TheKeysGoBackOnlyToAFieldThatCanTakeThem) {
    struct Case {
        const char* name;
        std::function<void(Desk&)> whileUp;  // what happens while the notice is up
        std::function<void(Desk&)> then;     // what the notice's button does
        int keys;                            // the field that has the keys after it: -1 none
    };
    const std::vector<Case> cases{
        {"nothing else", {}, {}, 0},
        {"the field left the screen", [](Desk& d) { d.fields[0]->removeFromSuperview(); }, {}, -1},
        {"the field was hidden", [](Desk& d) { d.fields[0]->setHidden(true); }, {}, -1},
        {"the field was turned off", [](Desk& d) { d.fields[0]->setEnabled(false); }, {}, -1},
        {"the button moved the keys on", {}, [](Desk& d) { d.fields[1]->becomeFirstResponder(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        desk.presentNotice([&] {
            if (c.then)
                c.then(desk);
        });
        EXPECT_FALSE(Responder::currentFirstResponder());
        if (c.whileUp)
            c.whileUp(desk);
        // As the desktop host hands the key on.
        EXPECT_TRUE(Responder::pressKey(keyInputReturn));
        desk.h.finishTransitions();
        ASSERT_FALSE(desk.screen->presentedViewController());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(desk.fields[i]->isFirstResponder(), i == c.keys) << "field " << i;
        EXPECT_EQ(desk.fields[0]->text(), "draft");
    }
}

// Layers over layers: each gives the keys back to the one below it, and one that goes from under
// another hands what it would give back to the one above.
TEST(ModalKeys, StackedLayersGiveTheKeysBackInTurn) {
    {
        SCOPED_TRACE("closed from the top");
        Desk desk;
        auto panel = desk.showPanel();
        auto notice = desk.presentNotice();
        EXPECT_TRUE(Responder::pressKey(keyInputEscape));
        desk.h.finishTransitions();
        ASSERT_FALSE(desk.screen->presentedViewController());
        // The panel has the keys again: Escape now closes it, and typing reaches no field.
        EXPECT_FALSE(desk.fields[0]->isFirstResponder());
        desk.h.type("x");
        EXPECT_EQ(desk.fields[0]->text(), "draft");
        EXPECT_TRUE(Responder::pressKey(keyInputEscape));
        EXPECT_FALSE(panel->superview());
        EXPECT_TRUE(desk.fields[0]->isFirstResponder());
    }
    {
        SCOPED_TRACE("the lower one closed first");
        Desk desk;
        auto panel = desk.showPanel();
        auto notice = desk.presentNotice();
        panel->removeFromSuperview();
        ModalKeys::layerDidDisappear(*panel);
        EXPECT_FALSE(Responder::currentFirstResponder()) << "the notice is still up";
        EXPECT_TRUE(desk.h.tapAlertAction("확인"));
        EXPECT_TRUE(desk.fields[0]->isFirstResponder());
    }
}

namespace {

// A screen that may hold typed text, as a composer does.
class WritingScreen : public ViewController, public Composer {
  public:
    bool holdsTypedText() const override { return typed; }
    void close() override {}
    bool typed = false;
};

// A screen with a "<" whose presses are counted, and a pushed screen within it with a "<" and a
// search field of its own.
struct BackScreens {
    BackScreens() {
        h.show(outer);
        outerBack = back(*outer, outerBacks);
        auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        outer->addChild(navigation);
        navigation->view()->setFrame({0, 100, 390, 600});
        outer->view()->addSubview(navigation->view());
        navigation->didMoveToParent(outer.get());
        h.push(*navigation, inner);
        h.settle();
        innerBack = back(*inner, innerBacks);
        search = std::make_shared<TextField>(Rect{60, 20, 250, 32});
        inner->view()->addSubview(search);
    }
    std::shared_ptr<Button> back(ViewController& screen, int& presses) {
        auto button = std::make_shared<Button>(Rect{4, 20, 44, 44});
        button->addAction([&presses](Control&, const Event*) { ++presses; }, ControlEvent::touchUpInside);
        screen.view()->addSubview(button);
        ModalKeys::goesBackOnEscape(button);
        return button;
    }

    HardwareKeyboard keyboard;
    ControllerHarness h;
    std::shared_ptr<WritingScreen> outer = std::make_shared<WritingScreen>();
    std::shared_ptr<WritingScreen> inner = std::make_shared<WritingScreen>();
    std::shared_ptr<Button> outerBack, innerBack;
    std::shared_ptr<TextField> search;
    int outerBacks = 0;
    int innerBacks = 0;
};

}  // namespace

// An Escape nobody takes goes back as the "<" of the innermost screen that shows one; a field
// holding text is left first, and a screen holding typed text stays.
TEST(ModalKeys, AnEscapeNobodyTakesGoesBackOnTheInnermostScreenThatShowsABack) {
    struct Case {
        const char* name;
        std::function<void(BackScreens&)> before;
        bool taken;
        int innerBacks;
        int outerBacks;
    };
    const std::vector<Case> cases{
        {"nobody has the keys", [](BackScreens&) {}, true, 1, 0},
        {"an empty field has the keys", [](BackScreens& s) { EXPECT_TRUE(s.h.tap(s.search)); }, true, 1, 0},
        {"a field holding text has the keys",
         [](BackScreens& s) {
             EXPECT_TRUE(s.h.tap(s.search));
             EXPECT_TRUE(s.h.type("김"));
         },
         false, 0, 0},
        {"the inner screen's < is hidden", [](BackScreens& s) { s.innerBack->setHidden(true); }, true, 0, 1},
        {"the inner screen holds typed text", [](BackScreens& s) { s.inner->typed = true; }, false, 0, 0},
        {"the inner screen's < is gone", [](BackScreens& s) { s.innerBack->removeFromSuperview(); }, true, 0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackScreens s;
        c.before(s);
        EXPECT_EQ(Responder::pressKey(keyInputEscape), c.taken);
        EXPECT_EQ(s.innerBacks, c.innerBacks);
        EXPECT_EQ(s.outerBacks, c.outerBacks);
    }
}
