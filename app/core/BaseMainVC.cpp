/*
 * Builds the newer generation's five-tab controller and records it as the current one once its
 * view loads. On load it registers itself for toasts, lays a gradient under the tab bar, wraps
 * each factory screen in its own hidden-bar navigation controller, then puts the image pair from
 * the table below on each tab. Taps on the bar are passed on to MainVC::current and posted as
 * "BaseMainVC.selectTab"; changeTab selects by index and first posts "CHANGE_NOTE_TAB" when the
 * notes tab is being entered from another tab.
 */
#include "core/BaseMainVC.h"

#include <array>
#include <string>

#include "core/MainVC.h"
#include "core/ScreenFactory.h"
#include "core/_Utils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/render/Image.h"
#include "platform/uikit/NavigationController.h"

namespace {

// Allocated once and never deleted, so the weak reference can still be read while static objects
// are being torn down; it only observes and never keeps a controller alive.
std::weak_ptr<BaseMainVC>& currentTabs() {
    static auto* tabs = new std::weak_ptr<BaseMainVC>;
    return *tabs;
}

struct TabImages {
    const char* image;
    const char* selected;
};
// One image pair per tab in Tab's raw order, for example index 2 (note) gets "note" and
// "note_sel".
constexpr std::array<TabImages, BaseMainVC::tabCount> tabImages{{
    {"home", "home_sel"},
    {"chatlist", "chatlist_sel"},
    {"note", "note_sel"},
    {"memo", "memo_sel"},
    {"setting", "setting_sel"},
}};

// Top 10 with bottom -10 moves each image down rather than shrinking it, which fills the space of
// the removed titles.
const ui::EdgeInsets tabImageInsets{10, 0, -10, 0};

}  // namespace

// For example 2 gives note, while -1 or 5 give none.
std::optional<BaseMainVC::Tab> BaseMainVC::tabFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= tabCount)
        return std::nullopt;
    return static_cast<Tab>(rawValue);
}

std::shared_ptr<BaseMainVC> BaseMainVC::current() {
    return currentTabs().lock();
}

BaseMainVC::BaseMainVC() : layer(std::make_shared<ui::GradientLayer>()) {}

void BaseMainVC::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    // Any tab controller loaded later replaces this one as current.
    currentTabs() = std::static_pointer_cast<BaseMainVC>(shared_from_this());
    // Toasts float above this tab bar on every screen from now on.
    _Utils::setMainTabBarController(currentTabs().lock());
    // The tabs must exist before setupTabImages, which reads the bar's items.
    setupGradient();
    setupTabs();
    setupTabImages();
}

void BaseMainVC::viewDidLayoutSubviews() {
    ui::TabBarController::viewDidLayoutSubviews();
    // The gradient follows the bar's bounds after every layout, since they are not final at load
    // time.
    layer->frame = tabBar()->bounds();
}

void BaseMainVC::setupGradient() {
    // "009FDF", "0083D4", "0077CF"
    layer->colors = {ui::Color::fromRGB255(0x00, 0x9F, 0xDF), ui::Color::fromRGB255(0x00, 0x83, 0xD4),
                     ui::Color::fromRGB255(0x00, 0x77, 0xCF)};
    layer->locations = {0, 0.51, 1};
    layer->startPoint = {0.5, 0};
    layer->endPoint = {0.5, 1};
    // Index 0 places the gradient beneath the bar's other content.
    tabBar()->layer().insertSublayer(layer, 0);
}

void BaseMainVC::setupTabs() {
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    for (const auto& maker : ScreenFactory::shared().tabScreens) {
        // An empty maker or one that returns null still yields a plain screen, so each tab keeps
        // its place and its images.
        std::shared_ptr<ui::ViewController> screen = maker ? maker() : nullptr;
        if (!screen)
            screen = std::make_shared<ui::ViewController>();
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        tabs.push_back(navigation);
    }
    setViewControllers(std::move(tabs), false);
}

void BaseMainVC::setupTabImages() {
    const auto& items = tabBar()->items();
    // Stops at the shorter of the bar's items and the table, while the loop below clears the title
    // and sets the insets on every item.
    for (std::size_t i = 0; i < items.size() && i < tabImages.size(); ++i) {
        items[i]->setImage(ui::Image::named(tabImages[i].image));
        items[i]->setSelectedImage(ui::Image::named(tabImages[i].selected));
    }
    for (const auto& item : items) {
        item->setTitle(std::nullopt);
        item->setImageInsets(tabImageInsets);
    }
}

void BaseMainVC::changeTab(int index) {
    // The inner-tab reset is posted before the switch, and only when the notes tab is not already
    // selected.
    if (index == static_cast<int>(Tab::note) && selectedIndex() != static_cast<std::size_t>(Tab::note))
        ui::NotificationCenter::defaultCenter().post("CHANGE_NOTE_TAB", nullptr, {{"tabType", ui::Value(0)}});
    setSelectedIndex(static_cast<std::size_t>(index));
    ui::log("selectTab " + std::to_string(selectedIndex()));
}

void BaseMainVC::didSelectItem(ui::TabBar& bar, ui::TabBarItem& item) {
    // On a tablet the selection rebuilds the main screen, which lets go of this controller.
    auto keep = shared_from_this();
    const auto& items = bar.items();
    std::size_t index = 0;
    // The item is matched by identity; a tap on an item not in the bar's list does nothing.
    while (index < items.size() && items[index].get() != &item)
        ++index;
    auto tab = index < items.size() ? tabFromRawValue(static_cast<int>(index)) : std::nullopt;
    if (!tab)
        return;
    if (auto main = MainVC::current())
        main->selectTab(*tab);
    ui::NotificationCenter::defaultCenter().post("BaseMainVC.selectTab", std::make_shared<Tab>(*tab));
}
