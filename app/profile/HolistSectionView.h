#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "profile/HotlistRowDelegates.h"

// A collapsible section header of the favourites tab; its tag is the section it heads.
class HolistSectionView : public ui::View {
  public:
    static constexpr double headerHeight = 35;

    HolistSectionView();
    static std::shared_ptr<HolistSectionView> loadFromNib();

    virtual void onClickPrevDepth();
    virtual void onClickHideBtn();
    // Open: the up arrow, no line; closed: the down arrow and the line.
    virtual void updateArrow(bool open);
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> sectionTitle;
    std::shared_ptr<ui::ImageView> arrowImage;
    std::shared_ptr<ui::View> sectionLine;
    std::shared_ptr<ui::Button> prevDepthBtn;
    std::optional<std::string> stringTitle;
    std::optional<bool> isShow;
    std::weak_ptr<HolistSectionViewDelegate> delegate;

    // The open/close control over the arrow side.
    std::shared_ptr<ui::Button> hideButton;
};
