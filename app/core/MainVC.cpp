/*
 * Hosts the newer main screen as a container that swaps one child controller into its full bounds:
 * a tab controller, or on a tablet a split screen for two of the tabs. When its view loads, it
 * records itself as the current main screen and listens for app activation and three note
 * requests, which it passes to the ScreenFactory makers. Sign-in is checked on each appearance and
 * each activation and, when needed, presented asynchronously. Listening stops when the screen
 * leaves its parent or is destroyed, and a presentation already queued then does nothing.
 */
#include "core/MainVC.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "core/_App.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"

namespace {

std::weak_ptr<MainVC>& currentMain() {
    // The slot is heap-allocated and never freed, so it survives static destruction at exit.
    static auto* main = new std::weak_ptr<MainVC>;
    return *main;
}

bool isPad() {
    auto app = ui::Application::shared();
    return app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}

// The drawers and the detail cover the main screen over its own context.
void applyOverlaySettings(ui::ViewController& screen) {
    screen.setProvidesPresentationContextTransitionStyle(true);
    screen.setDefinesPresentationContext(true);
    screen.view()->setBackgroundColor(ui::Color::clearColor());
    screen.setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    screen.setHidesBottomBarWhenPushed(true);
}

}  // namespace

std::shared_ptr<MainVC> MainVC::current() {
    return currentMain().lock();
}

MainVC::~MainVC() {
    stopObserving();
}

void MainVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    currentMain() = std::static_pointer_cast<MainVC>(shared_from_this());
    showChild(std::make_shared<BaseMainVC>());

    std::weak_ptr<MainVC> weak = currentMain();
    auto& center = ui::NotificationCenter::defaultCenter();
    // The flag is set before the observers are added, and stopObserving relies on it to remove
    // them.
    observing_ = true;
    center.addObserver(this, "AppDidBecomeActive", [weak](const ui::Notification& notification) {
        if (auto self = weak.lock())
            self->appDidBecomeActive(notification);
    });
    // The three note requests always carry their values; one without them, or with a value of
    // another type, opens nothing.
    center.addObserver(this, "TO_OPEN_MENU", [weak](const ui::Notification& notification) {
        auto self = weak.lock();
        const ui::Value* catalog = notification.value("catalogData");
        if (self && catalog && catalog->asList())
            self->openNoteMenu(*catalog->asList());
    });
    center.addObserver(this, "TO_OPEN_NOTE_DETAIL_MENU", [weak](const ui::Notification& notification) {
        auto self = weak.lock();
        if (self && !notification.userInfo.empty())
            self->openNoteDetailMenu(notification.userInfo);
    });
    center.addObserver(this, "TO_NOTE_DETAIL_BY_NOTI", [weak](const ui::Notification& notification) {
        auto self = weak.lock();
        const ui::Value* msgId = notification.value("msgId");
        if (self && msgId && msgId->asInt64())
            self->openNoteDetail(*msgId->asInt64());
    });
}

void MainVC::showChild(std::shared_ptr<ui::ViewController> child) {
    // The previous child is detached from both the controller and view hierarchies before the new
    // one is added, so one child is shown at a time.
    if (currentVC) {
        currentVC->removeFromParent();
        currentVC->view()->removeFromSuperview();
    }
    currentVC = std::move(child);
    addChild(currentVC);
    currentVC->view()->setFrame(view()->bounds());
    view()->addSubview(currentVC->view());
}

void MainVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    if (currentVC)
        currentVC->view()->setFrame(view()->bounds());
}

void MainVC::willMoveToParent(ui::ViewController* parent) {
    BaseVC::willMoveToParent(parent);
    // A main screen taken out of the start navigation is replaced for good: it must no longer
    // present sign-in or note screens when something is posted.
    if (!parent)
        stopObserving();
}

void MainVC::stopObserving() {
    if (!observing_)
        return;
    observing_ = false;
    // Drops the registrations made under this object in viewDidLoad. The flag makes repeated
    // calls, from willMoveToParent and from the destructor, harmless.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    checkSignIn();
}

void MainVC::appDidBecomeActive(const ui::Notification&) {
    checkSignIn();
}

void MainVC::checkSignIn() {
    // Nothing is checked while the app is in the background; appDidBecomeActive checks again on
    // return.
    if (_App::shared().isBackground)
        return;
    auto app = AppDelegate::shared();
    if (!app)
        return;
    // A pwdCheck of 1 forces the sign-in screen before any session check.
    if (app->pwdCheck == 1) {
        presentLoginScreen();
        return;
    }
    const auto& login = app->loginManager;
    // A resumable session with the PIN lock active is left to resume without the sign-in screen.
    if (login && login->isReLoginPossible() && AppFunc::isPinActive())
        return;
    // A session that is signed in needs no sign-in screen (the sign-in screen coming down would
    // otherwise put itself up again when the local lock is off).
    if (login && login->isLogined())
        return;
    ui::log("app.loginManager.isReLoginPossible() == false || AppFunc.isPinActive() == false");
    presentLoginScreen();
}

void MainVC::presentLoginScreen() {
    // This is checked both now and when the queued block runs, since a screen may be presented or
    // observing may stop in between.
    if (presentedViewController())
        return;
    std::weak_ptr<MainVC> weak = std::static_pointer_cast<MainVC>(shared_from_this());
    ui::RunLoop::main().async([weak] {
        auto self = weak.lock();
        auto& maker = ScreenFactory::shared().signInScreen;
        if (!self || !maker || !self->observing_ || self->presentedViewController())
            return;
        // This screen acts as the sign-in screen's LoginViewDelegate.
        auto screen = maker(std::static_pointer_cast<LoginViewDelegate>(self));
        if (!screen)
            return;
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        self->present(screen, false);
    });
}

void MainVC::selectTab(Tab tab) {
    selectedTab = tab;
    // On a tablet, chat list and notes get a fresh PadMainVC and the other tabs a fresh
    // BaseMainVC. The child is replaced on every call, even when its type is unchanged, and the
    // tab switch then goes through BaseMainVC::current().
    if (isPad()) {
        if (tab == Tab::chatlist || tab == Tab::note)
            showChild(std::make_shared<PadMainVC>());
        else
            showChild(std::make_shared<BaseMainVC>());
    }
    if (auto tabs = BaseMainVC::current())
        tabs->changeTab(static_cast<int>(tab));
}

void MainVC::openNoteMenu(const ui::Value::List& catalogData) {
    auto& maker = ScreenFactory::shared().noteMenu;
    auto screen = maker ? maker(catalogData) : nullptr;
    if (!screen)
        return;
    applyOverlaySettings(*screen);
    ui::log("catalogData ??? " + std::to_string(catalogData.size()));
    present(screen, false);
}

void MainVC::openNoteDetailMenu(const ui::Dictionary& userInfo) {
    auto& maker = ScreenFactory::shared().noteDetailMenu;
    auto screen = maker ? maker(userInfo) : nullptr;
    if (!screen)
        return;
    applyOverlaySettings(*screen);
    present(screen, false);
}

void MainVC::openNoteDetail(std::int64_t msgId) {
    // On a tablet the notes screen opens the detail in its own right-hand column.
    if (isPad())
        return;
    auto& maker = ScreenFactory::shared().noteDetail;
    auto screen = maker ? maker(msgId) : nullptr;
    auto navigation = navigationController();
    // Pushing needs a navigation controller. Without one, or without a maker or a screen, nothing
    // opens.
    if (!screen || !navigation)
        return;
    applyOverlaySettings(*screen);
    navigation->pushViewController(screen, true);
}

void MainVC::onChangeScreenGeneration() {
    // The call is forwarded to the weak loginDelegate; nothing happens once that delegate is gone.
    if (auto delegate = loginDelegate.lock())
        delegate->onChangeScreenGeneration();
}
