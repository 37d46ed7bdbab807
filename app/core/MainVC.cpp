#include "core/MainVC.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "core/ScreenFactory.h"
#include "core/_App.h"
#include "frameworks/communication/LoginManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"

namespace {

std::weak_ptr<MainVC>& currentMain() {
    static auto* main = new std::weak_ptr<MainVC>;
    return *main;
}

const ui::Color barColor = ui::Color::fromRGB255(0, 92, 175);

}  // namespace

std::shared_ptr<MainVC> MainVC::current() {
    return currentMain().lock();
}

MainVC::~MainVC() {
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    currentMain() = std::static_pointer_cast<MainVC>(shared_from_this());
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(localizedMessage("APPNAME"));
    titleLabel->setFont(ui::Font::named("Helvetica-Bold", 18));
    titleLabel->setTextColor(ui::Color::whiteColor());
    titleLabel->setTextAlignment(ui::TextAlignment::center);
    titleLabel->setBackgroundColor(barColor);
    root->addSubview(titleLabel);

    userLabel = std::make_shared<ui::Label>();
    userLabel->setFont(ui::Font::named("Helvetica", 16));
    userLabel->setTextColor(ui::Color::fromWhite(0.2));
    userLabel->setTextAlignment(ui::TextAlignment::center);
    userLabel->setNumberOfLines(0);
    root->addSubview(userLabel);

    std::weak_ptr<MainVC> weak = std::static_pointer_cast<MainVC>(shared_from_this());
    ui::NotificationCenter::defaultCenter().addObserver(this, "AppDidBecomeActive",
                                                        [weak](const ui::Notification&) {
                                                            if (auto self = weak.lock()) {
                                                                self->refresh();
                                                                self->checkSignIn();
                                                            }
                                                        });
    refresh();
}

void MainVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    const ui::Rect& b = view()->bounds();
    double top = 0;
    if (auto app = AppDelegate::shared(); app && app->window)
        top = app->window->statusBarHeight();
    titleLabel->setFrame({0, 0, b.width(), top + 50});
    userLabel->setFrame({20, top + 80, b.width() - 40, 80});
}

void MainVC::viewWillAppear(bool animated) {
    BaseVC::viewWillAppear(animated);
    refresh();
    checkSignIn();
}

void MainVC::refresh() {
    if (!userLabel)
        return;
    auto app = AppDelegate::shared();
    std::string text;
    if (app && app->loginManager && app->loginManager->isLogined()) {
        auto& login = app->loginManager;
        text = login->getUserName().value_or("") + "\n" + login->getGroupName().value_or("") + " " +
               login->getPosition().value_or("");
    }
    userLabel->setText(text);
}

void MainVC::selectTab(int tab) {
    if (tab < hotlistTab || tab > settingsTab)
        return;
    selectedTab = tab;
    refresh();
}

void MainVC::checkSignIn() {
    if (_App::shared().isBackground)
        return;
    auto app = AppDelegate::shared();
    if (!app)
        return;
    if (app->pwdCheck == 1) {
        presentLoginScreen();
        return;
    }
    if (app->loginManager && app->loginManager->isReLoginPossible() && AppFunc::isPinActive())
        return;
    if (app->loginManager && app->loginManager->isLogined())
        return;
    ui::log("app.loginManager.isReLoginPossible() == false || AppFunc.isPinActive() == false");
    presentLoginScreen();
}

void MainVC::presentLoginScreen() {
    if (presentedViewController())
        return;
    std::weak_ptr<MainVC> weak = std::static_pointer_cast<MainVC>(shared_from_this());
    ui::RunLoop::main().async([weak] {
        auto self = weak.lock();
        auto& maker = ScreenFactory::shared().signInScreen;
        if (!self || !maker || self->presentedViewController())
            return;
        auto screen = maker(std::static_pointer_cast<LoginViewDelegate>(self));
        if (!screen)
            return;
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        self->present(screen, false);
    });
}

void MainVC::onLoginFinished() {
    refresh();
}

void MainVC::onChangeScreenGeneration() {
    if (auto delegate = loginDelegate.lock())
        delegate->onChangeScreenGeneration();
}
