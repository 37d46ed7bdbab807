#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "profile/HotlistRowDelegates.h"
#include "ui/base/CommonCell.h"

// The row of two business links: the office application and the video conference.
class HotlistLinkCell : public CommonCell {
  public:
    static constexpr double rowHeight = 90;

    HotlistLinkCell();

    // A new conference screen, full screen, presented by the delegate.
    virtual void openVisualConference();
    void onClickTrelmo();
    void layoutSubviews() override;

    std::weak_ptr<MyLinkCellDelegate> delegate;
    std::shared_ptr<ui::Button> trelmoButton;
    std::shared_ptr<ui::Button> visualConfButton;
};
