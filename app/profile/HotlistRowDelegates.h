#pragma once

#include <memory>

#include "ui/popup/HotlistDelegate.h"

class RP_DptGrp_R;
class RP_DptUser_R;

namespace ui {
class ViewController;
}

// What the own row of the favourites tab hands back to the screen.
class MyCellDelegate {
  public:
    virtual ~MyCellDelegate() = default;
    virtual void toggleStatusChooser() = 0;
    virtual void openMyProfile() = 0;
};

// The link row presents the screens it makes through its host.
class MyLinkCellDelegate {
  public:
    virtual ~MyLinkCellDelegate() = default;
    virtual void presentViewController(const std::shared_ptr<ui::ViewController>& controller,
                                       bool animated) = 0;
};

// What a favourites row hands back: the group rename of the edit popup plus the row's own taps.
class HotlistItemDelegate : public HotlistDelegate {
  public:
    virtual void enterGroup(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
    virtual void openMemberProfile(const std::shared_ptr<RP_DptUser_R>& member) = 0;
    virtual void requestGroupDelete(const std::shared_ptr<RP_DptGrp_R>& group) = 0;
};

// The buttons of a section header.
class HolistSectionViewDelegate {
  public:
    virtual ~HolistSectionViewDelegate() = default;
    virtual void prevDepth() = 0;
    virtual void toggleSection(long section) = 0;
};
