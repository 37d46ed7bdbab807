#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

class ProfileImageView;
class RP_DptGrp_R;
class RP_DptUser_R;

// The base of the older full-screen member pickers: it keeps the running choice of groups and users
// and shows it as a strip of chips under the title area; tapping a chip takes that choice back.
// Subclasses build the body and hear of changes through the three hooks.
class AddingLayoutPopupBaseViewController : public BaseViewController {
  public:
    static constexpr double chipWidth = 50;
    static constexpr double chipHeight = 70;

    using Choice = std::variant<std::shared_ptr<RP_DptGrp_R>, std::shared_ptr<RP_DptUser_R>>;

    // One chip: the group's folder or the user's photo, the remove mark over it and the name.
    class AddingIcon : public UIRelativeLayout {
      public:
        explicit AddingIcon(const ui::Rect& frame);
        virtual void setGroup(const std::shared_ptr<RP_DptGrp_R>& group);
        virtual void setUser(const std::shared_ptr<RP_DptUser_R>& user);
        void removeThis();

        std::weak_ptr<AddingLayoutPopupBaseViewController> parentVC;
        std::shared_ptr<RP_DptGrp_R> __group;
        std::shared_ptr<RP_DptUser_R> __user;
        std::shared_ptr<ui::ImageView> removeImageView;
        std::shared_ptr<ui::ImageView> groupImageView;
        std::shared_ptr<ProfileImageView> userImageView;
        std::shared_ptr<ui::Label> nameTextView;
    };

    AddingLayoutPopupBaseViewController();

    virtual void addGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group);
    virtual void removeGroupIcon(const std::shared_ptr<RP_DptGrp_R>& group);
    virtual void groupIconRemoved(const std::shared_ptr<RP_DptGrp_R>& group) {}
    virtual void userIconRemoved(const std::shared_ptr<RP_DptUser_R>& user) {}
    virtual void addUserIcon(const std::shared_ptr<RP_DptUser_R>& user);
    virtual void removeUserIcon(const std::shared_ptr<RP_DptUser_R>& user);
    virtual void selectionChanged() {}

    // The folder picture of a group: green for the organisation's, grey for an empty address-book
    // group, yellow for any other.
    static const char* folderImageName(const RP_DptGrp_R& group);

    std::shared_ptr<ui::ScrollView> addingLayout;
    std::vector<Choice> selectedGroupOrUsers;
    std::vector<std::shared_ptr<AddingIcon>> arrIcons;

  private:
    void appendChip(const std::shared_ptr<AddingIcon>& chip);
    // Takes out the first chip the test picks, re-packs the strip and sizes its content to the chips.
    template <class Matches>
    void removeFirstChip(Matches matches);
};
