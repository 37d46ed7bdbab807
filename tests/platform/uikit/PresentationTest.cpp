#include <gtest/gtest.h>

#include "platform/uikit/AlertController.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "tests/support/ControllerHarness.h"

using namespace ui;
using ui::test::ControllerHarness;
using ui::test::ViewQuery;

namespace {

// A screen showing one label, so a test can ask whether a person sees it.
class Screen : public ViewController {
  public:
    explicit Screen(std::string text) : text_(std::move(text)) {}
    void viewDidLoad() override {
        auto label = std::make_shared<Label>(Rect{20, 100, 200, 30});
        label->setText(text_);
        view()->addSubview(label);
    }
    int disappearCalls = 0;
    void viewWillDisappear(bool) override { ++disappearCalls; }

  private:
    std::string text_;
};

}  // namespace

TEST(Presentation, OverFullScreenKeepsThePresenterOnScreenWhileFullScreenTakesItOff) {
    struct Case {
        ModalPresentationStyle style;
        bool presenterStaysVisible;
    };
    for (auto c :
         {Case{ModalPresentationStyle::overFullScreen, true}, Case{ModalPresentationStyle::fullScreen, false},
          Case{ModalPresentationStyle::overCurrentContext, true}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        ControllerHarness h;
        auto a = std::make_shared<Screen>("below");
        auto b = std::make_shared<Screen>("above");
        b->setModalPresentationStyle(c.style);
        h.show(a);
        a->present(b, true);
        h.finishTransitions();

        EXPECT_NE(h.findByText("above"), nullptr);
        EXPECT_EQ(h.findByText("below") != nullptr, c.presenterStaysVisible);
        EXPECT_EQ(a->disappearCalls, c.presenterStaysVisible ? 0 : 1);
        EXPECT_EQ(a->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), a);

        b->dismiss(false);
        h.settle();
        EXPECT_NE(h.findByText("below"), nullptr);
        EXPECT_EQ(h.findByText("above"), nullptr);
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(b->presentingViewController(), nullptr);
    }
}

TEST(Presentation, ControllersLeftInAnUnfinishedTransitionAreFreed) {
    for (bool dismissing : {false, true}) {
        SCOPED_TRACE(dismissing);
        std::weak_ptr<ViewController> presenter;
        std::weak_ptr<ViewController> presented;
        {
            ControllerHarness h;
            auto a = std::make_shared<Screen>("below");
            auto b = std::make_shared<Screen>("above");
            h.show(a);
            a->present(b, !dismissing);
            if (dismissing) {
                b->dismiss(true);
            }
            presenter = a;
            presented = b;
        }
        EXPECT_TRUE(presenter.expired());
        EXPECT_TRUE(presented.expired());
    }
}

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
    nav->present(second, false, [&] { completed = true; });
    h.settle();
    EXPECT_FALSE(completed);
    EXPECT_EQ(h.findByText("second"), nullptr);
}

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
    a->dismiss(true, [&] { ++completions; });
    h.finishTransitions();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_NE(h.findByText("a"), nullptr);
    EXPECT_EQ(h.findByText("b"), nullptr);
    EXPECT_EQ(h.findByText("c"), nullptr);
    EXPECT_EQ(c->appearanceState(), AppearanceState::disappeared);
}

TEST(Presentation, ARootThatComesBackBringsItsPresentationBack) {
    ControllerHarness h;
    auto a = std::make_shared<Screen>("a");
    auto b = std::make_shared<Screen>("b");
    auto cover = std::make_shared<Screen>("cover");
    b->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    h.show(a);
    a->present(b, false);
    h.settle();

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

TEST(Alert, ActionsRunTheirHandlerAfterTheAlertHasGone) {
    ControllerHarness h;
    auto screen = std::make_shared<Screen>("screen");
    h.show(screen);
    auto alert = std::make_shared<AlertController>("Title", "Message", AlertControllerStyle::alert);
    std::vector<std::string> pressed;
    bool alertGoneWhenHandled = false;
    alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel,
                                                   [&](AlertAction& a) { pressed.push_back(a.title()); }));
    alert->addAction(std::make_shared<AlertAction>("OK", AlertActionStyle::defaultStyle, [&](AlertAction& a) {
        pressed.push_back(a.title());
        alertGoneWhenHandled = screen->presentedViewController() == nullptr;
    }));
    alert->addAction(std::make_shared<AlertAction>("Delete", AlertActionStyle::destructive));
    screen->present(alert, true);
    h.finishTransitions();

    // The cancel action is shown last; the screen below stays and hears nothing.
    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Title", "Message", "OK", "Delete", "Cancel"}));
    EXPECT_NE(h.findByText("screen"), nullptr);
    EXPECT_EQ(screen->disappearCalls, 0);

    EXPECT_TRUE(h.tapAlertAction("OK"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE(alertGoneWhenHandled);
    EXPECT_TRUE(h.alertTexts().empty());
}

TEST(Alert, AttributedTitleReplacesThePlainOneAndTextFieldsTakeInput) {
    ControllerHarness h;
    auto screen = std::make_shared<Screen>("screen");
    h.show(screen);
    auto alert = std::make_shared<AlertController>("Plain", "", AlertControllerStyle::alert);
    alert->setAttributedTitle(AttributedString("Small print"));
    alert->addTextField([](TextField& f) { f.setPlaceholder("Name"); });
    std::string typed;
    alert->addAction(std::make_shared<AlertAction>("Save", AlertActionStyle::defaultStyle, [&](AlertAction&) {
        typed = alert->textFields()[0]->text();
    }));
    screen->present(alert, false);
    h.settle();

    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Small print", "Save"}));
    ASSERT_TRUE(h.tap(alert->textFields()[0]));
    h.type("Kim");
    EXPECT_TRUE(h.tapAlertAction("Save"));
    EXPECT_EQ(typed, "Kim");
}

// Escape is a tap on the cancel action's button, whether or not a field of the alert is being
// typed into; an alert without a cancel action stays and runs nothing.
TEST(Alert, EscapeRunsTheCancelActionOrNothing) {
    struct Case {
        const char* name;
        AlertControllerStyle style;
        bool withCancel;
        bool editing;  // the alert's field is being typed into
    };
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
        auto alert = std::make_shared<AlertController>("Lock", std::nullopt, c.style);
        std::vector<std::string> pressed;
        bool alertGoneWhenHandled = false;
        auto record = [&](AlertAction& a) {
            pressed.push_back(a.title());
            alertGoneWhenHandled = screen->presentedViewController() == nullptr;
        };
        alert->addAction(std::make_shared<AlertAction>("PIN", AlertActionStyle::defaultStyle, record));
        if (c.withCancel)
            alert->addAction(std::make_shared<AlertAction>("Cancel", AlertActionStyle::cancel, record));
        alert->addAction(std::make_shared<AlertAction>("Pattern", AlertActionStyle::destructive, record));
        if (c.editing)
            alert->addTextField();
        screen->present(alert, true);
        h.finishTransitions();
        if (c.editing) {
            ASSERT_TRUE(h.tap(alert->textFields()[0]));
        }
        ASSERT_EQ(h.firstResponder() != nullptr, c.editing);
        // As the desktop host hands the key on.
        EXPECT_EQ(Responder::pressKey(keyInputEscape), c.withCancel);
        h.finishTransitions();
        EXPECT_EQ(pressed, c.withCancel ? std::vector<std::string>{"Cancel"} : std::vector<std::string>{});
        EXPECT_EQ(alertGoneWhenHandled, c.withCancel);
        EXPECT_EQ(screen->presentedViewController() == alert, !c.withCancel);
    }
}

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
    Rect frame = button->convertRectTo(button->bounds(), h.window().get());
    EXPECT_GT(frame.minY(), h.window()->bounds().height() / 2);
    EXPECT_EQ(h.alertTexts(), (std::vector<std::string>{"Camera"}));
}
