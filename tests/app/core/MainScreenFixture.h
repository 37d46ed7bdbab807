/*
 * Provides MainScreenTest, which saves the shared ScreenFactory, replaces it with closures that
 * build the small screens declared here, and puts the saved copy back in TearDown. makeApp builds
 * a uitest::AppFixture with its own LoginManager, and showStart then installs a
 * StartViewController as the root and settles the harness, so tests call makeApp first. observe
 * and logged let tests inspect the notifications posted and the log lines written during a test. A
 * test may reset app and call makeApp again to start from a fresh delegate.
 */
#pragma once

// The application's delegate and window on the virtual clock, with test screens registered in place
// of the screens' library: numbered tab screens, a recording sign-in screen, a hub and storage box
// that are real menu screens, and note screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "core/AppDelegate.h"
#include "core/MenuBaseViewController.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/_App.h"
#include "core/_Server.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Label.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/base/BaseVC.h"

namespace mainscreentest {

// A tab screen that shows its name.
class TabScreen : public BaseVC {
  public:
    // index selects one of five names in viewDidLoad, so only 0 through 4 are valid.
    explicit TabScreen(int index) : index(index) {}
    void viewDidLoad() override {
        BaseVC::viewDidLoad();
        static const char* names[] = {"Hotlist", "Chat list", "Notes", "Memo", "Settings"};
        view()->setBackgroundColor(ui::Color::fromRGB255(244, 246, 250));
        label = std::make_shared<ui::Label>();
        label->setText(names[index]);
        label->setFont(ui::Font::named("Helvetica-Bold", 24));
        label->setTextAlignment(ui::TextAlignment::center);
        view()->addSubview(label);
    }
    void viewDidLayoutSubviews() override {
        BaseVC::viewDidLayoutSubviews();
        // Set during layout because the view's width is only known then; the label spans the full
        // width, 40 points high, 120 from the top.
        label->setFrame({0, 120, view()->bounds().width(), 40});
    }
    int index;
    std::shared_ptr<ui::Label> label;
};

class SignInScreen : public BaseVC {
  public:
    // Keeps the delegate passed to the factory so tests can check which screen asked for sign-in;
    // being weak, it does not keep that screen alive.
    std::weak_ptr<LoginViewDelegate> delegate;
};

// A menu screen of the older generation: the hub (reporting to the start navigation) or the box.
class OlderScreen : public MenuBaseViewController, public LoginViewDelegate {
  public:
    // opensMenuAfterUnlock belongs to MenuBaseViewController; every factory closure in these tests
    // passes true.
    explicit OlderScreen(bool opensMenu) { opensMenuAfterUnlock = opensMenu; }
    void onLoginFinished() override {}
    // Passes a screen-generation change on to the delegate the factory gave, and does nothing if
    // that delegate no longer exists.
    void onChangeScreenGeneration() override {
        if (auto d = loginDelegate.lock())
            d->onChangeScreenGeneration();
    }
    std::weak_ptr<LoginViewDelegate> loginDelegate;
};

class NoteScreen : public ui::ViewController {
  public:
    // Filled by the factory closures, for example "detail 77" or "menu 2", so tests can tell which
    // request built the screen.
    std::string what;
};

class MainScreenTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Copied before the reset below so TearDown can restore the application's own factory.
        saved = ScreenFactory::shared();
        auto& factory = ScreenFactory::shared();
        // Starting from an empty factory means any entry not assigned here, or by a subclass or
        // test, is unset.
        factory = ScreenFactory{};
        for (int i = 0; i < 5; ++i)
            factory.tabScreens[i] = [i] { return std::make_shared<TabScreen>(i); };
        // Captures this so each sign-in screen is kept in signIns, in the order the screens are
        // made.
        factory.signInScreen = [this](const std::weak_ptr<LoginViewDelegate>& delegate) {
            auto screen = std::make_shared<SignInScreen>();
            screen->delegate = delegate;
            signIns.push_back(screen);
            return screen;
        };
        factory.olderHub = [](const std::weak_ptr<LoginViewDelegate>& delegate) {
            auto hub = std::make_shared<OlderScreen>(true);
            hub->loginDelegate = delegate;
            return hub;
        };
        // Only the list's size is recorded, which is enough for tests to tell one menu request
        // from another.
        factory.noteMenu = [](const ui::Value::List& list) {
            auto screen = std::make_shared<NoteScreen>();
            screen->what = "menu " + std::to_string(list.size());
            return screen;
        };
        factory.noteDetail = [](std::int64_t id) {
            auto screen = std::make_shared<NoteScreen>();
            screen->what = "detail " + std::to_string(id);
            return screen;
        };
        // Flags every test starts from; the menu fixture and single tests change them after this
        // SetUp.
        _Server::shared().isNew = true;
        _Server::shared().isTest = false;
        _App::shared().isBackground = false;
        // Every log line written during the test is kept for logged to search.
        ui::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // Cleared first because the sink's lambda captures this.
        ui::Log::setSink({});
        // Removes the observers added by observe, whose lambdas hold references into posts.
        for (const auto& name : observed)
            ui::NotificationCenter::defaultCenter().removeObserver(this, name);
        // The fixture is destroyed before the factory is restored.
        app.reset();
        ScreenFactory::shared() = saved;
        CoreTest::TearDown();
    }

    // The delegate with a login manager that is signed in, so the main screen asks for nothing.
    void makeApp(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::phone, bool signedIn = true) {
        // emplace destroys any fixture left from an earlier makeApp call before building the new
        // one.
        app.emplace(idiom);
        app->delegate->loginManager = std::make_shared<LoginManager>();
        if (signedIn)
            app->delegate->loginManager->beginSession(std::make_shared<RP_Login_R>(), "session", "kim");
    }
    std::shared_ptr<StartViewController> showStart() {
        auto start = StartViewController::make();
        app->delegate->rootVC = start;
        app->harness.show(start);
        // Settling runs pending layout and appearance, so the main screen is built when this
        // returns.
        app->harness.settle();
        return start;
    }
    // Every notification of that name, in order.
    std::vector<ui::Notification>& observe(const std::string& name) {
        observed.push_back(name);
        // Lists live in a std::map, so the reference returned stays valid as lists for other names
        // are added.
        auto& list = posts[name];
        ui::NotificationCenter::defaultCenter().addObserver(
            this, name, [&list](const ui::Notification& n) { list.push_back(n); });
        return list;
    }
    bool logged(const std::string& line) const {
        // Matches whole lines only; a line that merely contains the text does not count.
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }

    ScreenFactory saved;
    std::optional<uitest::AppFixture> app;
    std::vector<std::shared_ptr<SignInScreen>> signIns;
    std::vector<std::string> logLines;
    std::vector<std::string> observed;
    std::map<std::string, std::vector<ui::Notification>> posts;
};

}  // namespace mainscreentest
