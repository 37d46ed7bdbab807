/*
 * Builds and drives the older generation's slide-out menu over this controller's view: a dimming
 * backdrop and a left panel that holds a profile header and eleven tappable rows. The panel starts
 * hidden just off the left edge. openMenu refreshes the profile and badges, slides the panel in
 * and fades the backdrop up; closeMenu reverses that. While either animation runs, isOpening and
 * isClosing cause any further open or close request to be dropped. Each row tap calls a member
 * action that closes the menu and opens a screen from ScreenFactory, either presented from here or
 * pushed onto the root navigation after returnToRoot clears it.
 */
#include "core/MenuBaseViewController.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/DataManager.h"
#include "core/LocalizedMessage.h"
#include "core/MenuProfileLayout.h"
#include "core/ScreenFactory.h"
#include "core/StartViewController.h"
#include "core/_Server.h"
#include "entity/models/ChatRoomModels.h"
#include "frameworks/communication/LoginManager.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/uikit/ModalKeys.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/ControlHelper.h"

namespace {

const ui::Font captionFont = ui::Font::named("Helvetica", 14);

// Gives an empty result when there is no app delegate, so callers skip their work.
std::shared_ptr<LoginManager> loginManager() {
    auto app = AppDelegate::shared();
    return app ? app->loginManager : nullptr;
}

void removeAll(std::string& text, const std::string& part) {
    // An empty part would be found at every position and never erased, so the function returns at
    // once. Example: removing "ab" from "xabyab" leaves "xy". The search resumes at the erase
    // point because the text after it has shifted there.
    if (part.empty())
        return;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

}  // namespace

// --- rows

MenuBaseViewController::MenuCellBaseLayout::MenuCellBaseLayout() {
    iconImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addParams(*this, false, false, false, false, 27, 27, 6.5, 6.5, 0, 0)->baseView =
        iconImageView;
    captionTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::blackColor(),
                                   std::nullopt, matchParentSize, 20, 10, 50, 0, 0, 14);
    newImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_new_msg.png"));
    // The new-message badge starts hidden; updateBadges shows it on the rows that have one.
    newImageView->setHidden(true);
    ControlHelper::addParams(*this, false, false, false, false, 16, 16, 12, 0, 0, 0)->baseView = newImageView;
    bottomLineView = std::make_shared<ui::View>();
    bottomLineView->setBackgroundColor(ui::Color::fromRGB255(221, 221, 223));
    ControlHelper::addParams(*this, false, false, true, false, matchParentSize, 1, 0, 0, 0, 0)->baseView =
        bottomLineView;
    addSubview(iconImageView);
    addSubview(captionTextView);
    addSubview(newImageView);
    addSubview(bottomLineView);
}

void MenuBaseViewController::MenuCellBaseLayout::setUp(const std::string& iconName,
                                                       const std::string& messageKey, bool placesBadge,
                                                       const std::string& fixedCaption) {
    iconImageView->setImage(AppFunc::loadBundleImage(iconName));
    // An empty messageKey selects fixedCaption. A key the language's table cannot supply shows an
    // empty caption.
    captionTextView->setText(messageKey.empty()
                                 ? fixedCaption
                                 : localizedMessage(messageKey, CommonFunc::getLanguage()).value_or(""));
    if (!placesBadge)
        return;
    // Only rows built with placesBadge move the badge. Its left margin becomes the caption's width
    // in 14-point Helvetica plus 60, so a 40-point caption puts the badge at 100.
    for (const auto& p : params)
        if (p->baseView == newImageView)
            p->leftMargin = CommonFunc::getSize(captionTextView->text(), captionFont).width + 60;
}

MenuBaseViewController::CommunicationLayout::CommunicationLayout() {
    setUp("list_color_icon_chat.png", "MENU_CHAT", true);
}
MenuBaseViewController::NewMessageiLayout::NewMessageiLayout() {
    setUp("list_color_icon_message.png", "TEXTEXPANSIONMENUSENDMESSAGE", true);
}
MenuBaseViewController::UnifiedBoxLayout::UnifiedBoxLayout() {
    setUp("list_color_icon_history.png", "MENU_STORAGE", true);
}
MenuBaseViewController::SearchLayout::SearchLayout() {
    setUp("list_color_icon_search.png", "MENU_SEARCH", false);
}
MenuBaseViewController::NewVisualConfLayout::NewVisualConfLayout() {
    // This row has no message key, so it shows the fixed caption given here whatever the language.
    setUp("list_icon_video_conference.png", "", false, "화상회의");
}
MenuBaseViewController::TrelmoLayout::TrelmoLayout() {
    setUp("list_icon_trelmo.png", "MENU_TRELMO", false);
}
MenuBaseViewController::SetupLayout::SetupLayout() {
    setUp("list_color_icon_setting.png", "MENU_SETTINGS", false);
}
// The rows of the second group differ only in icon and key, so one class takes both as arguments.
MenuBaseViewController::WayInLayout::WayInLayout(const std::string& iconName, const std::string& messageKey) {
    setUp(iconName, messageKey, false);
}

// --- the screen

void MenuBaseViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // The whole menu is built once here; openMenu forces the view to load so the menu exists
    // before use.
    buildMenu();
}

void MenuBaseViewController::buildMenu() {
    const ui::Rect bounds = view()->bounds();
    std::weak_ptr<MenuBaseViewController> weak =
        std::static_pointer_cast<MenuBaseViewController>(shared_from_this());

    // The panel starts one panel width left of the view, so sliding its x to 0 brings it in.
    menuListLayout =
        std::make_shared<ScrollViewBaseLayout>(ui::Rect{-panelWidth, 0, panelWidth, bounds.height()});
    menuListLayout->setBackgroundColor(ui::Color::whiteColor());
    menuListLayout->scrollHeight = bounds.height();
    menuListLayout->setHidden(true);
    auto& base = *menuListLayout->baseLayout;

    profileLayout = std::make_shared<MenuProfileLayout>();
    base.addParamsWithHeight(profileHeight)->baseView = profileLayout;
    // This reference is weak, so the profile header does not keep this controller alive.
    profileLayout->parentVC = weak;

    commnucationLayout = std::make_shared<CommunicationLayout>();
    newMessageLayout = std::make_shared<NewMessageiLayout>();
    unifiedBoxLayout = std::make_shared<UnifiedBoxLayout>();
    searchLayout = std::make_shared<SearchLayout>();
    newVisualConfLayout = std::make_shared<NewVisualConfLayout>();
    trelmoLayout = std::make_shared<TrelmoLayout>();
    setupLayout = std::make_shared<SetupLayout>();
    ipPhoneLayout = std::make_shared<WayInLayout>("list_color_icon_ip_phone.png", "MENU_IPPHONE");
    callHistoryLayout = std::make_shared<WayInLayout>("list_color_icon_calltime.png", "TITLETEXTCALLHISTORY");
    bookmarkLayout = std::make_shared<WayInLayout>("list_color_icon_fav.png", "TITLETEXTBOOKMARK");
    notiSetupLayout = std::make_shared<WayInLayout>("list_color_icon_notice.png", "TEXTAPPALARMTITLE");
    using Action = void (MenuBaseViewController::*)();
    // Order matters: it sets each row's vertical position and the order in which the rows are
    // added as sub-views.
    const std::vector<std::pair<std::shared_ptr<MenuCellBaseLayout>, Action>> rows{
        {commnucationLayout, &MenuBaseViewController::openCommunication},
        {newMessageLayout, &MenuBaseViewController::openNewMessage},
        {unifiedBoxLayout, &MenuBaseViewController::openUnifiedBox},
        {searchLayout, &MenuBaseViewController::openSearch},
        {newVisualConfLayout, &MenuBaseViewController::openNewVisualConf},
        {trelmoLayout, &MenuBaseViewController::openTrelmo},
        {setupLayout, &MenuBaseViewController::openSetup},
        {ipPhoneLayout, &MenuBaseViewController::openIPPhone},
        {callHistoryLayout, &MenuBaseViewController::openCallHistory},
        {bookmarkLayout, &MenuBaseViewController::openBookmarks},
        {notiSetupLayout, &MenuBaseViewController::openNotiSetup},
    };
    // Rows stack below the profile header: row n (counting from 0) gets topMargin profileHeight +
    // n × rowHeight.
    double top = profileHeight;
    for (const auto& [row, action] : rows) {
        auto params = base.addParamsWithHeight(rowHeight);
        params->topMargin = top;
        params->baseView = row;
        top += rowHeight;
        row->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>(weak, [weak, action = action](ui::GestureRecognizer&) {
                if (auto self = weak.lock())
                    ((*self).*action)();
            }));
    }

    menuBackView = std::make_shared<ui::View>();
    // The backdrop covers the whole view. It stays transparent and hidden until openMenu, and a
    // tap on it closes the menu.
    menuBackView->setFrame({0, 0, bounds.width(), bounds.height()});
    menuBackView->setBackgroundColor(ui::Color::blackColor());
    menuBackView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(weak, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->closeMenu();
        }));
    menuBackView->setAlpha(0);
    menuBackView->setHidden(true);

    // A leftward swipe on either the panel or the backdrop closes the menu.
    for (const auto& target : {std::static_pointer_cast<ui::View>(menuListLayout), menuBackView}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(weak, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->closeMenu();
        });
        swipe->setDirection(ui::swipeDirectionLeft);
        target->addGestureRecognizer(swipe);
    }

    // The backdrop is added first so the panel sits above it.
    view()->addSubview(menuBackView);
    view()->addSubview(menuListLayout);
    base.addSubview(profileLayout);
    for (const auto& row : rows)
        base.addSubview(row.first);

    profileLayout->profileButton->addAction(
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock())
                self->openPresencePopup();
        },
        ui::ControlEvent::touchUpInside);

    // The panel gets the red notice line only when the server is marked as a test server.
    if (_Server::shared().isTest) {
        testLabel = std::make_shared<ui::Label>();
        // A line above the profile picture, not over it.
        testLabel->setFrame({0, 4, panelWidth, 22});
        testLabel->setText("Test Release");
        testLabel->setFont(ui::Font::named("Helvetica", 14));
        testLabel->setTextColor(ui::Color::fromRGB255(255, 0, 0));
        testLabel->setTextAlignment(ui::TextAlignment::center);
        testLabel->setUserInteractionEnabled(false);
        base.addSubview(testLabel);
    }
}

void MenuBaseViewController::viewDidLayoutSubviews() {
    BaseViewController::viewDidLayoutSubviews();
    if (!menuListLayout)
        return;
    const ui::Rect bounds = view()->bounds();
    // Both views are brought to the front on every pass, so views added after buildMenu stay
    // beneath the menu.
    view()->bringSubviewToFront(menuBackView);
    view()->bringSubviewToFront(menuListLayout);
    // Frames are refreshed only while the menu is shown; a hidden panel keeps its off-screen frame
    // for the next opening.
    if (!menuBackView->isHidden())
        menuBackView->setFrame({0, 0, bounds.width(), bounds.height()});
    if (!menuListLayout->isHidden())
        menuListLayout->setFrame({0, 0, panelWidth, bounds.height()});
}

void MenuBaseViewController::openMenu(bool animated) {
    view();  // the menu is built with the view
    // Requests are ignored while either animation runs, and before the menu exists.
    if (!menuListLayout || isOpening || isClosing)
        return;
    isOpening = true;
    // Profile and badges are re-read at each opening, so they reflect the session as it is now.
    fillProfile();
    updateBadges();

    const double height = view()->bounds().height();
    // The backdrop and panel are first put in their closed state, so the animation always starts
    // from it.
    menuBackView->setHidden(false);
    menuBackView->setAlpha(0);
    menuListLayout->setHidden(false);
    menuListLayout->setFrame({-panelWidth, 0, panelWidth, height});
    // The open panel holds the keys; Escape closes it, as a tap beside it does.
    std::weak_ptr<MenuBaseViewController> weak =
        std::static_pointer_cast<MenuBaseViewController>(shared_from_this());
    // Registers the panel as the top key layer; the completion in closeMenu releases it with
    // layerDidDisappear.
    ui::ModalKeys::layerDidAppear(menuListLayout, [weak] {
        if (auto self = weak.lock())
            self->closeMenu();
    });
    auto open = [this, height] {
        menuBackView->setAlpha(backAlphaOpen);
        menuListLayout->setFrame({0, 0, panelWidth, height});
    };
    // Without animation, the final state is set at once and the flag cleared in the same call.
    // With animation, the flag clears only in the completion, so calls made meanwhile are ignored.
    if (!animated) {
        open();
        isOpening = false;
        return;
    }
    ui::View::animate(animationDuration, open, [weak](bool) {
        if (auto self = weak.lock())
            self->isOpening = false;
    });
}

void MenuBaseViewController::closeMenu() {
    if (!menuListLayout || isOpening || isClosing)
        return;
    isClosing = true;
    const double height = view()->bounds().height();
    // The views start from the fully open state before animating out.
    menuBackView->setHidden(false);
    menuBackView->setAlpha(backAlphaOpen);
    menuListLayout->setHidden(false);
    menuListLayout->setFrame({0, 0, panelWidth, height});
    std::weak_ptr<MenuBaseViewController> weak =
        std::static_pointer_cast<MenuBaseViewController>(shared_from_this());
    ui::View::animate(
        animationDuration,
        [this, height] {
            menuBackView->setAlpha(0);
            menuListLayout->setFrame({-panelWidth, 0, panelWidth, height});
        },
        [weak](bool) {
            // Both views are hidden and isClosing cleared only when the animation finishes; a
            // controller gone by then is left untouched.
            auto self = weak.lock();
            if (!self)
                return;
            self->menuBackView->setHidden(true);
            self->menuListLayout->setHidden(true);
            self->isClosing = false;
            ui::ModalKeys::layerDidDisappear(*self->menuListLayout);
        });
}

void MenuBaseViewController::fillProfile() {
    auto login = loginManager();
    if (!login)
        return;
    profileLayout->userNameTextView->setText(login->getUserName().value_or(""));
    // Every occurrence of the localized REPLACEMENTFORGROUP text is stripped from the group path
    // before display; a missing path gives an empty line.
    std::string path = login->getFullGroupPath().value_or("");
    removeAll(path, localizedMessage("REPLACEMENTFORGROUP"));
    profileLayout->deptNameTextView->setText(path);
    profileLayout->lastStatusTextView->setText(login->getPersonalNotice().value_or(""));
    updatePresenceImage();
    profileLayout->profileButton->setProfileImage(login->getPicturePath());
}

void MenuBaseViewController::updateBadges() {
    auto app = AppDelegate::shared();
    auto data = app ? app->dataManager : nullptr;
    // Both badges are hidden first, so a badge from an earlier opening does not linger when
    // nothing is unread.
    commnucationLayout->newImageView->setHidden(true);
    unifiedBoxLayout->newImageView->setHidden(true);
    if (!data)
        return;
    if (data->chatRoomList) {
        for (const auto& room : *data->chatRoomList) {
            // The chat badge shows as soon as one room's read sequence is behind its last chat
            // sequence, for example read 41 against last 42. Null rooms are skipped.
            if (room && room->readSequence() < room->lastChatSequence()) {
                commnucationLayout->newImageView->setHidden(false);
                break;
            }
        }
    }
    // The storage badge shows when there is at least one unread message.
    if (data->unreadMessages && !data->unreadMessages->empty())
        unifiedBoxLayout->newImageView->setHidden(false);
}

void MenuBaseViewController::updatePresenceImage() {
    if (auto login = loginManager(); login && profileLayout)
        profileLayout->presenseImageView->setImage(AppFunc::presenceIconName(login->getStatus()));
}

void MenuBaseViewController::openPresencePopup() {
    auto popup = std::make_shared<PresencePopupViewController>();
    // This controller is set as the popup's presence delegate.
    popup->presenceDelegate = std::static_pointer_cast<MenuBaseViewController>(shared_from_this());
    present(popup, false);
}

// --- the rows' actions

void MenuBaseViewController::returnToRoot() {
    auto app = AppDelegate::shared();
    auto start = app ? app->rootVC : nullptr;
    if (!start)
        return;
    // For each controller in the root navigation stack, counts the chain of screens presented on
    // top of it and calls dismiss that many times without animation, then pops the stack to its
    // root.
    for (const auto& controller : start->viewControllers()) {
        int levels = 0;
        for (auto presented = controller->presentedViewController(); presented;
             presented = presented->presentedViewController())
            ++levels;
        for (int i = 0; i < levels; ++i)
            controller->dismiss(false);
    }
    start->popToRootViewController(false);
}

void MenuBaseViewController::openCommunication() {
    closeMenu();
    // The communication row only clears back to the root screen.
    returnToRoot();
}

void MenuBaseViewController::openNewMessage() {
    closeMenu();
    auto& maker = ScreenFactory::shared().olderSendMessage;
    // Screens opened this way are presented modally, with animation, from the menu's controller,
    // and the stack is not cleared.
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}

void MenuBaseViewController::openUnifiedBox() {
    closeMenu();
    returnToRoot();
    auto app = AppDelegate::shared();
    auto& maker = ScreenFactory::shared().olderStorageBox;
    auto screen = maker ? maker() : nullptr;
    // The screen is pushed without animation onto the root navigation that returnToRoot just
    // cleared. Nothing happens without an app, a root or a screen.
    if (app && app->rootVC && screen)
        app->rootVC->pushViewController(screen, false);
}

void MenuBaseViewController::openSearch() {
    closeMenu();
    auto& maker = ScreenFactory::shared().olderSearch;
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}

void MenuBaseViewController::openNewVisualConf() {
    closeMenu();
    auto& maker = ScreenFactory::shared().newVisualConference;
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}

void MenuBaseViewController::openTrelmo() {
    closeMenu();
    // Nothing opens here; the app delegate's openTrelmoApp handles it.
    if (auto app = AppDelegate::shared())
        app->openTrelmoApp();
}

void MenuBaseViewController::openSetup() {
    closeMenu();
    returnToRoot();
    auto app = AppDelegate::shared();
    auto& maker = ScreenFactory::shared().olderSettings;
    auto screen = maker ? maker() : nullptr;
    // Like the storage box, settings go directly above the root screen.
    if (app && app->rootVC && screen)
        app->rootVC->pushViewController(screen, false);
}

void MenuBaseViewController::openIPPhone() {
    closeMenu();
    returnToRoot();
    auto app = AppDelegate::shared();
    auto& maker = ScreenFactory::shared().olderIPPhone;
    auto screen = maker ? maker() : nullptr;
    // The IP phone screen follows the same clear-then-push path.
    if (app && app->rootVC && screen)
        app->rootVC->pushViewController(screen, false);
}

void MenuBaseViewController::openCallHistory() {
    closeMenu();
    auto& maker = ScreenFactory::shared().callHistory;
    // Call history, like bookmarks and notification settings, is presented over the current screen
    // instead of pushed.
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}

void MenuBaseViewController::openBookmarks() {
    closeMenu();
    auto& maker = ScreenFactory::shared().bookmarks;
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}

void MenuBaseViewController::openNotiSetup() {
    closeMenu();
    auto& maker = ScreenFactory::shared().notificationSettings;
    // A missing maker, or a maker that returns nothing, leaves the menu closed and shows nothing.
    if (auto screen = maker ? maker() : nullptr)
        present(screen, true);
}
