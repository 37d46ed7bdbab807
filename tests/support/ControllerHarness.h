#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/support/Harness.h"

namespace ui::test {

// The harness with the application's own window and a fresh application object: controllers as
// the window's root, transitions finished by moving the virtual clock, alerts read and tapped,
// bar buttons, back buttons and tabs tapped, long presses held.
class ControllerHarness : public Harness {
  public:
    // The application object (a fresh default one when none is given) gets the idiom, then the
    // window of that idiom's screen is made key.
    explicit ControllerHarness(UserInterfaceIdiom idiom = UserInterfaceIdiom::phone,
                               std::shared_ptr<Application> application = nullptr);
    ~ControllerHarness();

    std::shared_ptr<Window> appWindow() const { return std::static_pointer_cast<Window>(window()); }
    const std::shared_ptr<Application>& application() const { return Application::shared(); }

    using Harness::show;
    // Makes the controller the window's root and settles.
    void show(const std::shared_ptr<ViewController>& root);
    // Moves the clock past an animated transition.
    void finishTransitions();
    void push(NavigationController& navigation, std::shared_ptr<ViewController> controller,
              bool animated = false);
    void pop(NavigationController& navigation, bool animated = false);

    // The alert in front (the frontmost of the window's views that belongs to an alert).
    std::shared_ptr<AlertController> topAlert() const;
    // Title, message and action titles of the alert in front; empty without one.
    std::vector<std::string> alertTexts() const;
    // Taps the action's button and waits for the dismissal, so the handler has run.
    bool tapAlertAction(const std::string& title);

    // In the frontmost visible navigation bar.
    bool tapBarButton(const std::string& title);
    bool tapBack();
    // In the frontmost visible tab bar.
    bool tapTab(std::size_t index);

    // Down, hold on the virtual clock, up. True when a view other than the window took the touch.
    bool longPress(Point point, double seconds);
    bool longPress(const std::shared_ptr<View>& view, double seconds);
};

}  // namespace ui::test
