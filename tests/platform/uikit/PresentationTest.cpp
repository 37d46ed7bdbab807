/*
 * Drives modal presentation and alerts through a ControllerHarness that shows a root controller,
 * runs pending transitions and finds on-screen text. Screen is a controller with one label, so
 * findByText tells whether its view is visible, and it counts viewWillDisappear calls. The
 * presentation tests check which styles keep the presenter's view, how the presenting and
 * presented links are set and cleared, that nothing outlives the harness, and dismissal of a whole
 * chain. The alert tests check action order, handlers that run only after dismissal, attributed
 * titles, text fields, Escape and Return handling, and where an action sheet sits. Each test calls
 * finishTransitions or settle before it checks anything.
 */
#include <gtest/gtest.h>

#include "platform/uikit/AlertController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextField.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;
using ui::test::ViewQuery;

namespace {

// A screen showing one label, so a test can ask whether a person sees it.
class Screen : public ViewController {
  public:
    // The text is kept until viewDidLoad, where the label that findByText looks for is built.
    explicit Screen(std::string text) : text_(std::move(text)) {}
    void viewDidLoad() override {
        // The frame is fixed; the tests only look the label up by its text.
        auto label = std::make_shared<Label>(Rect{20, 100, 200, 30});
        label->setText(text_);
        view()->addSubview(label);
    }
    // Counts viewWillDisappear, so the first test can tell whether presenting took the presenter
    // off screen.
    int disappearCalls = 0;
    void viewWillDisappear(bool) override { ++disappearCalls; }

  private:
    std::string text_;
};

}  // namespace

// Each case pairs a presentation style with whether "below" stays findable and whether the
// presenter gets no viewWillDisappear.
TEST(Presentation, OverFullScreenKeepsThePresenterOnScreenWhileFullScreenTakesItOff) {
    struct Case {
        ModalPresentationStyle style;
        bool presenterStaysVisible;
    };
    // Of the three styles, fullScreen is the only one expected to take the presenter off screen.
    for (auto c :
         {Case{ModalPresentationStyle::overFullScreen, true}, Case{ModalPresentationStyle::fullScreen, false},
          Case{ModalPresentationStyle::overCurrentContext, true}}) {
        // The style's integer value labels a failing iteration.
        SCOPED_TRACE(static_cast<int>(c.style));
        // A fresh harness per case keeps one style's state out of the next.
        ControllerHarness h;
        auto a = std::make_shared<Screen>("below");
        auto b = std::make_shared<Screen>("above");
        b->setModalPresentationStyle(c.style);
        h.show(a);
        // The presentation is animated, so finishTransitions runs it to its end before the checks.
        a->present(b, true);
        h.finishTransitions();

        EXPECT_NE(h.findByText("above"), nullptr);
        EXPECT_EQ(h.findByText("below") != nullptr, c.presenterStaysVisible);
        // With fullScreen the presenter must get exactly one viewWillDisappear, not one per
        // transition step.
        EXPECT_EQ(a->disappearCalls, c.presenterStaysVisible ? 0 : 1);
        EXPECT_EQ(a->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), a);

        // An unanimated dismissal needs only settle; afterwards both links must be cleared in both
        // directions.
        b->dismiss(false);
        h.settle();
        EXPECT_NE(h.findByText("below"), nullptr);
        EXPECT_EQ(h.findByText("above"), nullptr);
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(b->presentingViewController(), nullptr);
    }
}

// Checks that no reference cycle or pending transition keeps either controller alive once the
// harness is gone. With dismissing false, an animated presentation is left unfinished. With true,
// an unanimated presentation is followed by an animated dismissal that is left unfinished.
TEST(Presentation, ControllersLeftInAnUnfinishedTransitionAreFreed) {
    for (bool dismissing : {false, true}) {
        SCOPED_TRACE(dismissing);
        // Weak pointers are taken inside the inner scope and tested after it ends, when a, b and h
        // are destroyed.
        std::weak_ptr<ViewController> presenter;
        std::weak_ptr<ViewController> presented;
        {
            ControllerHarness h;
            auto a = std::make_shared<Screen>("below");
            auto b = std::make_shared<Screen>("above");
            h.show(a);
            // The presentation is animated only when no dismissal follows, so each case leaves
            // exactly one transition running.
            a->present(b, !dismissing);
            if (dismissing) {
                b->dismiss(true);
            }
            presenter = a;
            presented = b;
        }
        // Expired means the harness, the unfinished transition and the other controller all let
        // go.
        EXPECT_TRUE(presenter.expired());
        EXPECT_TRUE(presented.expired());
    }
}

// A child inside a NavigationController presents. The presenting controller recorded on the sheet
// is nav, while inner still reports the sheet as its presented controller.
TEST(Presentation, AChildPresentsThroughItsTopAncestorAndSeesThePresentation) {
    ControllerHarness h;
    auto inner = std::make_shared<Screen>("inner");
    auto nav = std::make_shared<NavigationController>(inner);
    h.show(nav);
    auto sheet = std::make_shared<Screen>("sheet");
    inner->present(sheet, false);
    h.settle();

    EXPECT_EQ(sheet->presentingViewController(), nav);
    EXPECT_EQ(inner->presentedViewController(), sheet);
    // A second presentation from the same family is refused while one stands.
    auto second = std::make_shared<Screen>("second");
    bool completed = false;
    // The completion is captured by reference; it stays false because a refused presentation never
    // calls it.
    nav->present(second, false, [&] { completed = true; });
    h.settle();
    EXPECT_FALSE(completed);
    // The refused controller must never reach the screen.
    EXPECT_EQ(h.findByText("second"), nullptr);
}

// a presents b, b presents c over full screen. One animated dismissal sent to a removes both b and
// c.
TEST(Presentation, DismissingFromTheBottomTakesTheWholeChainAway) {
    ControllerHarness h;
    auto a = std::make_shared<Screen>("a");
    auto b = std::make_shared<Screen>("b");
    auto c = std::make_shared<Screen>("c");
    c->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    h.show(a);
    a->present(b, false);
    b->present(c, false);
    h.settle();
    ASSERT_EQ(b->presentedViewController(), c);
    EXPECT_EQ(c->presentingViewController(), b);

    int completions = 0;
    // The dismissal is sent to the bottom of the chain, not to b or c.
    a->dismiss(true, [&] { ++completions; });
    h.finishTransitions();
    // The completion runs once for the whole chain, not once per dismissed controller.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_NE(h.findByText("a"), nullptr);
    EXPECT_EQ(h.findByText("b"), nullptr);
    EXPECT_EQ(h.findByText("c"), nullptr);
    // c is deepest and over full screen, yet it still ends disappeared.
    EXPECT_EQ(c->appearanceState(), AppearanceState::disappeared);
}

// Replacing the shown root hides a along with what it presents. Showing a again brings b back,
// appeared again, with the link kept.
TEST(Presentation, ARootThatComesBackBringsItsPresentationBack) {
    ControllerHarness h;
    auto a = std::make_shared<Screen>("a");
    auto b = std::make_shared<Screen>("b");
    auto cover = std::make_shared<Screen>("cover");
    b->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    h.show(a);
    a->present(b, false);
    h.settle();

    // With cover shown, neither a nor its presented b is findable, and b reports disappeared.
    h.show(cover);
    EXPECT_EQ(h.findByText("a"), nullptr);
    EXPECT_EQ(h.findByText("b"), nullptr);
    EXPECT_EQ(b->appearanceState(), AppearanceState::disappeared);

    h.show(a);
    EXPECT_NE(h.findByText("a"), nullptr);
    EXPECT_NE(h.findByText("b"), nullptr);
    EXPECT_EQ(b->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(a->presentedViewController(), b);
}

// An alert with cancel, default and destructive actions is presented over a screen. Its texts list
// the cancel action last, and tapping OK dismisses it before the handler runs.
TEST(Alert, ActionsRunTheirHandlerAfterTheAlertHasGone) {
    ControllerHarness h;
    auto screen = std::make_shared<Screen>("screen");
    h.show(screen);
    auto alert = std::make_shared<AlertController>("Title", "Message", AlertControllerStyle::alert);
    std::vector<std::string> pressed;
    bool alertGoneWhenHandled = false;
    // Each handler records the title it belongs to; "Delete" is added without one.
    alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel,
                                                   [&](AlertAction& a) { pressed.push_back(a.title()); }));
    alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::defaultStyle, [&](AlertAction& a) {
        pressed.push_back(a.title());
        // Read at the moment the handler runs, this is true only if the dismissal has already
        // finished.
        alertGoneWhenHandled = screen->presentedViewController() == nullptr;
    }));
    alert->addAction(std::make_shared<AlertAction>("Delete", AlertActionStyle::destructive));
    screen->present(alert, true);
    h.finishTransitions();

    // The cancel action is shown last; the screen below stays and hears nothing.
    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Title", "Message", "OK", "Delete", "Cancel"}));
    // The alert covers the screen without taking it off screen.
    EXPECT_NE(h.findByText("screen"), nullptr);
    // Presenting an alert sends no viewWillDisappear to the screen below.
    EXPECT_EQ(screen->disappearCalls, 0);

    // The OK button is found by its title and tapped; only its own handler runs.
    EXPECT_TRUE(h.tapAlertAction("OK"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(alertGoneWhenHandled);
    // Nothing of the alert is left among the shown texts.
    EXPECT_TRUE(h.alertTexts().empty());
}

// The attributed title replaces "Plain" in the shown texts. The field's placeholder is not among
// them. Typing into the field is what the Save handler reads.
TEST(Alert, AttributedTitleReplacesThePlainOneAndTextFieldsTakeInput) {
    ControllerHarness h;
    auto screen = std::make_shared<Screen>("screen");
    h.show(screen);
    auto alert = std::make_shared<AlertController>("Plain", "", AlertControllerStyle::alert);
    alert->setAttributedTitle(AttributedString("Small print"));
    // The configuration callback gets the new field before the alert is shown.
    alert->addTextField([](TextField& f) { f.setPlaceholder("Name"); });
    std::string typed;
    alert->addAction(std::make_shared<AlertAction>("Save", AlertActionStyle::defaultStyle, [&](AlertAction&) {
        // The field's text is read when Save is pressed, after the typing, not when the action is
        // added.
        typed = alert->textFields()[0]->text();
    }));
    screen->present(alert, false);
    h.settle();

    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Small print", "Save"}));
    // Tapping the field makes it take the typed keys that follow.
    ASSERT_TRUE(h.tap(alert->textFields()[0]));
    h.type("Kim");
    EXPECT_TRUE(h.tapAlertAction("Save"));
    EXPECT_EQ(typed, "Kim");
}

// Escape is a tap on the cancel action's button, whether or not a field of the alert is being
// typed into; an alert without a cancel action stays and runs nothing.
TEST(Alert, EscapeRunsTheCancelActionOrNothing) {
    // Each case pairs a style with whether a cancel action exists and whether the alert's field is
    // focused when Escape comes.
    struct Case {
        const char* name;
        AlertControllerStyle style;
        bool withCancel;
        bool editing;  // the alert's field is being typed into
    };
    // Both styles are tried with and without Cancel. Only alert-style cases add and focus a text
    // field.
    const std::vector<Case> cases{
        {"sheet with Cancel", AlertControllerStyle::actionSheet, true, false},
        {"alert with Cancel", AlertControllerStyle::alert, true, true},
        {"sheet without Cancel", AlertControllerStyle::actionSheet, false, false},
        {"alert without Cancel", AlertControllerStyle::alert, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerHarness h;
        auto screen = std::make_shared<Screen>("screen");
        h.show(screen);
        // No message is given, so only the title and the buttons are shown.
        auto alert = std::make_shared<AlertController>("Lock", std::nullopt, c.style);
        std::vector<std::string> pressed;
        bool alertGoneWhenHandled = false;
        // One recorder serves every action, so pressed shows which one ran, and
        // alertGoneWhenHandled shows whether the alert was already gone when it ran.
        auto record = [&](AlertAction& a) {
            pressed.push_back(a.title());
            alertGoneWhenHandled = screen->presentedViewController() == nullptr;
        };
        alert->addAction(std::make_shared<AlertAction>("PIN", AlertActionStyle::defaultStyle, record));
        if (c.withCancel)
            alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel, record));
        alert->addAction(std::make_shared<AlertAction>("Pattern", AlertActionStyle::destructive, record));
        // The field is added with no configuration callback.
        if (c.editing)
            alert->addTextField();
        screen->present(alert, true);
        h.finishTransitions();
        if (c.editing) {
            // The tap makes the alert's field first responder, and the next line confirms it.
            ASSERT_TRUE(h.tap(alert->textFields()[0]));
        }
        // Confirms the focus matches the case before the key is sent.
        ASSERT_EQ(h.firstResponder() != nullptr, c.editing);
        // As the desktop host hands the key on.
        EXPECT_EQ(Responder::pressKey(keyInputEscape), c.withCancel);
        // Runs the dismissal that the key press started.
        h.finishTransitions();
        EXPECT_EQ(pressed, c.withCancel ? std::vector<std::string>{"Cancel"} : std::vector<std::string>{});
        EXPECT_EQ(alertGoneWhenHandled, c.withCancel);
        // Without a cancel action the alert stays presented after Escape.
        EXPECT_EQ(screen->presentedViewController() == alert, !c.withCancel);
    }
}

// What Escape and Return do on an alert: Escape answers with the cancel-style action, else with
// the one titled as the platform's Cancel or No; a notice (one action) closes with it on either
// key, even while a field below the alert keeps the keys.
TEST(Alert, EscapeAndReturnAnswerTheWayTheActionsAreNamed) {
    // One action to add: its title, its style, and whether it is enabled. It is enabled and
    // default-style unless a case says otherwise.
    struct Action {
        std::string title;
        AlertActionStyle style = AlertActionStyle::defaultStyle;
        bool enabled = true;
    };
    // An empty expected title means the key runs nothing and the alert stays.
    struct Case {
        const char* name;
        AlertControllerStyle style;
        std::vector<Action> actions;
        std::string escape;  // the action Escape runs; empty: the alert stays
        std::string enter;   // the same for Return
        // True when a text field in the screen below is focused before the alert appears.
        bool fieldBelow = false;
    };
    using enum AlertActionStyle;
    // Short names for the two styles keep the case table readable.
    const auto alert = AlertControllerStyle::alert;
    const auto sheet = AlertControllerStyle::actionSheet;
    // By their names, the cases give titles meaning Cancel or No in several languages, and Escape
    // runs those. A cancel style wins over a title. Disabled actions, a destructive No, and
    // unrecognised titles leave the alert. Return runs something only for a one-action alert-style
    // notice. A one-choice action sheet takes neither key.
    const std::vector<Case> cases{
        {"call confirmation", alert, {{"취소"}, {"확인"}}, "취소", ""},
        {"leaving a room", alert, {{"아니오"}, {"예"}}, "아니오", ""},
        {"cancel style wins over the name", alert, {{"아니오"}, {"닫기", cancel}}, "닫기", ""},
        {"English", alert, {{"Yes"}, {"No"}}, "No", ""},
        {"English Cancel", alert, {{"Cancel"}, {"OK"}}, "Cancel", ""},
        {"Japanese", alert, {{"はい"}, {"いいえ"}}, "いいえ", ""},
        {"Japanese Cancel", alert, {{"キャンセル"}, {"OK"}}, "キャンセル", ""},
        {"Chinese", alert, {{"是"}, {"否"}}, "否", ""},
        {"Chinese Cancel", alert, {{"取消"}, {"确定"}}, "取消", ""},
        {"no answer means no", alert, {{"삭제"}, {"보관"}}, "", ""},
        {"a disabled cancel", alert, {{"취소", defaultStyle, false}, {"확인"}}, "", ""},
        {"a destructive answer titled No", alert, {{"아니오", destructive}, {"예"}}, "", ""},
        {"notice", alert, {{"확인"}}, "확인", "확인"},
        {"notice over a field", alert, {{"OK"}}, "OK", "OK", true},
        {"two answers over a field", alert, {{"취소"}, {"확인"}}, "취소", "", true},
        {"disabled notice", alert, {{"확인", defaultStyle, false}}, "", ""},
        {"sheet with one choice", sheet, {{"Camera"}}, "", ""},
        {"sheet with 취소", sheet, {{"Camera"}, {"취소"}}, "취소", ""},
    };
    // Every case runs once per key, each time with a fresh harness, screen and alert.
    for (const auto& c : cases) {
        for (const char* key : {keyInputEscape, keyInputReturn}) {
            // The key constants are compared as strings, not as pointers.
            const bool escape = std::string(key) == keyInputEscape;
            SCOPED_TRACE(std::string(c.name) + (escape ? " / Escape" : " / Return"));
            const std::string& expected = escape ? c.escape : c.enter;
            ControllerHarness h;
            auto screen = std::make_shared<Screen>("screen");
            h.show(screen);
            // Every case has this field in the screen, but only fieldBelow cases focus it.
            // fieldReturns shows whether Return reached the field through editingDidEndOnExit.
            auto field = std::make_shared<TextField>(Rect{20, 200, 200, 30});
            int fieldReturns = 0;
            field->addAction([&](Control&, const Event*) { ++fieldReturns; },
                             ControlEvent::editingDidEndOnExit);
            screen->view()->addSubview(field);
            if (c.fieldBelow) {
                ASSERT_TRUE(h.tap(field));
                ASSERT_EQ(h.firstResponder(), field);
            }
            auto controller = std::make_shared<AlertController>("Title", "Message", c.style);
            std::vector<std::string> pressed;
            for (const auto& a : c.actions) {
                auto action = std::make_shared<AlertAction>(
                    a.title, a.style, [&](AlertAction& run) { pressed.push_back(run.title()); });
                action->setEnabled(a.enabled);
                controller->addAction(action);
            }
            screen->present(controller, true);
            h.finishTransitions();

            // taken is whether the key was handled by anyone.
            const bool taken = Responder::pressKey(key);
            h.finishTransitions();
            EXPECT_EQ(pressed,
                      expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
            // The alert stays presented exactly when no action was expected to run.
            EXPECT_EQ(screen->presentedViewController() == controller, expected.empty());
            // When an action runs, the key counts as taken and the focused field below never sees
            // a Return.
            if (!expected.empty()) {
                EXPECT_TRUE(taken);
                EXPECT_EQ(fieldReturns, 0);
            } else if (!c.fieldBelow) {
                EXPECT_FALSE(taken);
            }
        }
    }
}

// An action sheet with no title or message is presented. Its only button lies in the window's
// lower half, and its title is the only shown text.
TEST(Alert, AnActionSheetSitsAtTheBottom) {
    ControllerHarness h;
    auto screen = std::make_shared<Screen>("screen");
    h.show(screen);
    auto sheet =
        std::make_shared<AlertController>(std::nullopt, std::nullopt, AlertControllerStyle::actionSheet);
    sheet->addAction(std::make_shared<AlertAction>("Camera", AlertActionStyle::defaultStyle));
    screen->present(sheet, false);
    h.settle();
    auto button = h.findByText("Camera");
    ASSERT_NE(button, nullptr);
    // The button's bounds are converted into window coordinates, so they can be compared with half
    // the window's height.
    Rect frame = button->convertRectTo(button->bounds(), h.window().get());
    EXPECT_GT(frame.minY(), h.window()->bounds().height() / 2);
    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Camera"}));
}
