/*
 * Sets up an application and window for controller tests, and drives alerts, bars, tabs and long
 * presses through the base Harness's layout, tap, touch and clock calls. The constructor installs
 * a shared Application before the base Harness gets its window, resets the shared keyboard and
 * makes the window key. The destructor resets the keyboard again and clears the shared
 * application. Actions that start transitions move the clock by
 * ViewController::transitionDuration.
 */
#include "tests/support/ControllerHarness.h"

#include "platform/uikit/Keyboard.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/TabBar.h"

namespace ui::test {

namespace {

// Runs inside the base-class initializer, so the shared application and its idiom are in place
// before the Window is built.
std::shared_ptr<WindowBase> prepareWindow(UserInterfaceIdiom idiom,
                                          std::shared_ptr<Application> application) {
    Application::setShared(application ? std::move(application) : std::make_shared<Application>());
    Application::shared()->setUserInterfaceIdiom(idiom);
    return std::make_shared<Window>();
}

template <class T>
std::shared_ptr<T> frontmostVisible(const std::shared_ptr<View>& root) {
    std::shared_ptr<T> found;
    ViewQuery::forEach(root, [&](const std::shared_ptr<View>& v) {
        if (auto t = std::dynamic_pointer_cast<T>(v); t && ViewQuery::isVisible(*t)) {
            found = t;  // depth first, front to back within a parent: the last one is in front
        }
    });
    return found;
}

}  // namespace

ControllerHarness::ControllerHarness(UserInterfaceIdiom idiom, std::shared_ptr<Application> application)
    : Harness(prepareWindow(idiom, std::move(application))) {
    // Starts each harness from a reset keyboard, so one test's keyboard state does not carry into
    // the next.
    Keyboard::shared().reset();
    appWindow()->makeKeyAndVisible();
}

ControllerHarness::~ControllerHarness() {
    Keyboard::shared().reset();
    // Clears the shared application, so no later test finds this harness's application.
    Application::setShared(nullptr);
}

void ControllerHarness::show(const std::shared_ptr<ViewController>& root) {
    appWindow()->setRootViewController(root);
    settle();
}

void ControllerHarness::finishTransitions() {
    // One transition's length on the clock finishes any animated push, pop, present or dismiss
    // started before it.
    advance(ViewController::transitionDuration);
}

void ControllerHarness::push(NavigationController& navigation, std::shared_ptr<ViewController> controller,
                             bool animated) {
    navigation.pushViewController(std::move(controller), animated);
    finishTransitions();
}

void ControllerHarness::pop(NavigationController& navigation, bool animated) {
    navigation.popViewController(animated);
    finishTransitions();
}

std::shared_ptr<AlertController> ControllerHarness::topAlert() const {
    auto& subviews = window()->subviews();
    // Walks from the last subview, the frontmost, back to the first, and returns the first one
    // owned by an alert.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto alert = std::dynamic_pointer_cast<AlertController>((*it)->owningResponder())) {
            return alert;
        }
    }
    return nullptr;
}

std::vector<std::string> ControllerHarness::alertTexts() const {
    auto alert = topAlert();
    return alert ? alert->visibleTexts() : std::vector<std::string>{};
}

bool ControllerHarness::tapAlertAction(const std::string& title) {
    auto alert = topAlert();
    if (!alert) {
        return false;
    }
    // Lays out first so the button has a frame and the tap lands on it.
    layout();
    auto button = ViewQuery::findByText(alert->view(), title);
    bool tapped = button && tap(button);
    // Moves the clock even when no button was tapped, then reports whether the tap happened.
    finishTransitions();
    return tapped;
}

bool ControllerHarness::tapBarButton(const std::string& title) {
    layout();
    auto bar = frontmostVisible<NavigationBar>(window());
    if (!bar) {
        return false;
    }
    auto target = ViewQuery::findByText(bar, title);
    // The bar's title label is excluded, so a title equal to the bar's own title is not taken for
    // a button.
    return target && target != bar->titleLabel() && tap(target);
}

bool ControllerHarness::tapBack() {
    layout();
    auto bar = frontmostVisible<NavigationBar>(window());
    return bar && bar->backButton() && tap(bar->backButton());
}

bool ControllerHarness::tapTab(std::size_t index) {
    layout();
    auto bar = frontmostVisible<TabBar>(window());
    // A missing bar or a missing button at that index gives false.
    auto button = bar ? bar->buttonAt(index) : nullptr;
    return button && tap(button);
}

bool ControllerHarness::longPress(Point point, double seconds) {
    auto touch = touchDown(point);
    // The view that took the touch is read before the hold, because that is what the result
    // reports.
    auto target = touch->view();
    advance(seconds);
    touchUp(touch);
    return target && target != window();
}

bool ControllerHarness::longPress(const std::shared_ptr<View>& view, double seconds) {
    layout();
    if (!view || !view->window()) {
        return false;
    }
    // The press goes to the centre of the part of the view inside the window. For a view half off
    // screen, that is the centre of its visible half.
    Rect area = view->convertRectTo(view->bounds(), window().get()).intersection(window()->bounds());
    return longPress(area.center(), seconds);
}

}  // namespace ui::test
