/*
 * Sets up the tablet split screen when its view loads and records it in a process-wide weak slot,
 * where other screens find it through current().
 */
#include "core/PadMainVC.h"

#include "core/BaseMainVC.h"
#include "core/EmptyVC.h"

namespace {

std::weak_ptr<PadMainVC>& currentPad() {
    // Allocated once and never freed, so the slot survives static destruction; being weak, it
    // never keeps a split screen alive.
    static auto* pad = new std::weak_ptr<PadMainVC>;
    return *pad;
}

}  // namespace

std::shared_ptr<PadMainVC> PadMainVC::current() {
    return currentPad().lock();
}

void PadMainVC::viewDidLoad() {
    ui::SplitViewController::viewDidLoad();
    // Each load overwrites the slot, so the split screen loaded last wins.
    currentPad() = std::static_pointer_cast<PadMainVC>(shared_from_this());
    setPreferredDisplayMode(ui::SplitDisplayMode::oneBesideSecondary);
    auto left = std::make_shared<ui::NavigationController>(std::make_shared<BaseMainVC>());
    left->setNavigationBarHidden(true);
    rightNVC = std::make_shared<ui::NavigationController>(std::make_shared<EmptyVC>());
    rightNVC->setNavigationBarHidden(true);
    setViewControllers({left, rightNVC});
}
