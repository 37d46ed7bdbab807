/*
 * Wires the notes tab into core's screen factory and runs it as a page switcher without a visible
 * tab bar. registerFactory must run before core asks the factory for the notes tab or note
 * screens. viewDidLoad registers two notification observers, both holding only weak pointers to
 * this screen, then builds the three pages, each inside its own navigation controller. A note's
 * detail is pushed on the phone and replaces the right side's stack on the tablet.
 */
#include "notes/NoteVC.h"

#include "core/PadMainVC.h"
#include "core/ScreenFactory.h"
#include "notes/DefaultNoteVC.h"
#include "notes/DeletedNoteVC.h"
#include "notes/FavoriteNoteVC.h"
#include "notes/NoteDetailRightMenuViewController.h"
#include "notes/NoteDetailViewController.h"
#include "notes/NoteRightMenuViewCotroller.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBar.h"

namespace {

// False when there is no shared application as well as on a phone.
bool isPad() {
    auto app = ui::Application::shared();
    return app && app->userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}

}  // namespace

void NoteVC::registerFactory() {
    auto& factory = ScreenFactory::shared();
    // Slot 2 of core's tab screens is the notes tab.
    factory.tabScreens[2] = [] { return std::make_shared<NoteVC>(); };
    factory.noteMenu = [](const ui::Value::List& catalogData) {
        auto drawer = std::make_shared<NoteRightMenuViewCotroller>();
        // Catalog values that do not hold an RP_MsgCatItem_R are skipped, so the drawer may get
        // fewer items than it was given.
        for (const auto& value : catalogData)
            if (auto item = value.asObject<RP_MsgCatItem_R>())
                drawer->catalogData.push_back(item);
        return drawer;
    };
    factory.noteDetailMenu = [](const ui::Dictionary& userInfo) -> std::shared_ptr<ui::ViewController> {
        return NoteDetailRightMenuViewController::fromUserInfo(userInfo);
    };
    // A detail opened by id alone gets fixed class and type values instead of those of a list
    // item.
    factory.noteDetail = [](std::int64_t msgId) {
        auto detail = std::make_shared<NoteDetailViewController>();
        detail->messageId = msgId;
        detail->messageClass = 0;
        detail->msgType = 2;
        return detail;
    };
}

NoteVC::~NoteVC() {
    // Removes the two observers registered in viewDidLoad so the center stops calling blocks tied
    // to this pointer.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

void NoteVC::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    std::weak_ptr<NoteVC> weak = std::static_pointer_cast<NoteVC>(shared_from_this());
    auto& center = ui::NotificationCenter::defaultCenter();
    center.addObserver(this, "CHANGE_NOTE_TAB", [weak](const ui::Notification& n) {
        auto self = weak.lock();
        const auto* tab = n.value("tabType");
        // A missing or non-32-bit "tabType" is ignored rather than defaulting to a page.
        if (!self || !tab || !tab->asInt32())
            return;
        const int index = *tab->asInt32();
        // Out-of-range indexes are dropped: with three pages, tabType 3 or -1 changes nothing.
        if (index < 0 || index >= static_cast<int>(self->viewControllers().size()))
            return;
        if (static_cast<std::size_t>(index) != self->selectedIndex())
            self->setSelectedIndex(static_cast<std::size_t>(index));
    });
    // NoteSplitViewController listens for this same name and loads the note into its own detail.
    center.addObserver(this, "TO_OPEN_NOTE_DETAIL", [weak](const ui::Notification& n) {
        auto self = weak.lock();
        if (self && !n.userInfo.empty())
            self->openNoteDetail(n.userInfo);
    });
    setUpTabs();
    // Pages are switched only by "CHANGE_NOTE_TAB", so the tab bar stays hidden.
    tabBar()->setHidden(true);
}

void NoteVC::setUpTabs() {
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    // The order here is the Page numbering that "CHANGE_NOTE_TAB" indexes: box list 0, deleted 1,
    // favourites 2.
    for (std::shared_ptr<ui::ViewController> page :
         {std::static_pointer_cast<ui::ViewController>(std::make_shared<DefaultNoteVC>()),
          std::static_pointer_cast<ui::ViewController>(std::make_shared<DeletedNoteVC>()),
          std::static_pointer_cast<ui::ViewController>(std::make_shared<FavoriteNoteVC>())}) {
        auto navigation = std::make_shared<ui::NavigationController>(page);
        navigation->setNavigationBarHidden(true);
        pages.push_back(navigation);
    }
    setViewControllers(std::move(pages), false);
}

void NoteVC::openNoteDetail(const ui::Dictionary& userInfo) {
    auto detail = std::make_shared<NoteDetailViewController>();
    detail->messageItem = userInfo;
    // The detail is set up to be presented over the current context with a clear background; the
    // code below pushes it.
    detail->setProvidesPresentationContextTransitionStyle(true);
    detail->setDefinesPresentationContext(true);
    detail->view()->setBackgroundColor(ui::Color::clearColor());
    detail->setModalPresentationStyle(ui::ModalPresentationStyle::overCurrentContext);
    detail->setHidesBottomBarWhenPushed(true);
    if (isPad()) {
        auto pad = PadMainVC::current();
        // With no current tablet main screen or no right navigation, the detail is made but not
        // shown.
        if (!pad || !pad->rightNVC)
            return;
        // The right side is cut back to its root first, so only one detail is stacked on it at a
        // time.
        pad->rightNVC->popToRootViewController(false);
        pad->rightNVC->pushViewController(detail, false);
        return;
    }
    // On a phone, a notes tab outside any navigation controller shows nothing.
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}
