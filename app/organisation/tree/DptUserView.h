#pragma once

#include <memory>
#include <string>

#include "frameworks/communication/Checkbox.h"
#include "organisation/tree/DptRowBase.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/views/ProfileImageView.h"

class BuddyListBaseLayout;
class RP_DptUser_R;
class SearchViewController;

// The member row of the older tree lists and of the member search: check box, photo with the
// presence icon over its corner, name with position, group with duty. It reports to the tree list
// (`parentLayout`) or to the member search (`parentVC`), whichever shows it.
class DptUserView : public DptRowBase {
  public:
    DptUserView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void changeCheck(ui::GestureRecognizer& sender) override;
    void openProfile();
    void openCaption() override { openProfile(); }
    void setData(const std::shared_ptr<RP_DptUser_R>& user, bool showPresence);

    std::shared_ptr<RP_DptUser_R> __data;
    std::weak_ptr<SearchViewController> parentVC;
    std::weak_ptr<BuddyListBaseLayout> parentLayout;
    std::shared_ptr<Checkbox> checkBoxButton;
    std::shared_ptr<ProfileImageView> userImageView;
    std::shared_ptr<ui::Label> userNameTextView;
    std::shared_ptr<ui::Label> groupNameTextView;
    std::shared_ptr<ui::ImageView> presenceImageView;
};
