#include "ui/popup/ReconnectingIndicator.h"

#include <algorithm>

#include "core/LocalizedMessage.h"
#include "core/_Utils.h"
#include "frameworks/communication/CommHandler.h"
#include "platform/uikit/Window.h"
#include "ui/popup/ReconnectingView.h"

ReconnectingIndicator::ReconnectingIndicator(std::weak_ptr<ui::Window> window,
                                             std::function<bool()> isReconnecting)
    : window_(std::move(window)), isReconnecting_(isReconnecting ? std::move(isReconnecting) : [] {
          return CommHandler::isReconnecting();
      }) {
    // The framework posts on the main thread; the pill changes at once.
    token_ = ui::NotificationCenter::defaultCenter().addObserverForName(
        CommHandler::reconnectingNotification, nullptr, false, [this](const ui::Notification&) { update(); });
}

ReconnectingIndicator::~ReconnectingIndicator() {
    ui::NotificationCenter::defaultCenter().removeObserver(token_);
    if (view_)
        view_->removeFromSuperview();
}

void ReconnectingIndicator::update() {
    auto window = window_.lock();
    if (!window || !isReconnecting_()) {
        if (!view_)
            return;
        view_->removeFromSuperview();
        view_.reset();
        ui::NotificationCenter::defaultCenter().post(placedNotification);
        return;
    }
    if (!view_) {
        view_ = std::make_shared<ReconnectingView>(localizedMessage("TOASTRECONNECTING"));
        view_->spinner->startAnimating();
    }
    // Where toasts float, so it covers no title, name or tab of the screen below; without the main
    // screen's tab bar, above the home-indicator area, clear of a bar at the foot of the screen.
    const ui::Rect bounds = window->bounds();
    const double below = std::max(_Utils::mainTabBarHeight(), window->safeAreaInsets().bottom);
    view_->placeIn(bounds, bounds.maxY() - aboveBottom - below - ReconnectingView::height);
    if (view_->superviewPointer() != window.get())
        window->addSubview(view_);
    window->bringSubviewToFront(view_);
    ui::NotificationCenter::defaultCenter().post(placedNotification);
}

std::shared_ptr<ReconnectingView> ReconnectingIndicator::shownOver(const ui::View& view) {
    const ui::View* root = &view;
    while (const ui::View* up = root->superviewPointer())
        root = up;
    for (const auto& child : root->subviews())
        if (auto pill = std::dynamic_pointer_cast<ReconnectingView>(child))
            return pill;
    return nullptr;
}

std::shared_ptr<ReconnectingView> ReconnectingIndicator::shownView() const {
    return view_;
}
