#pragma once

#include <memory>
#include <string>

#include "frameworks/communication/Checkbox.h"
#include "organisation/tree/DptRowBase.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

class BuddyListBaseLayout;
class RP_DptGrp_R;

// The group row of the older tree lists: check box, folder image and the group's name. A tap on
// the name goes one level down into the group.
class DptGroupView : public DptRowBase {
  public:
    DptGroupView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void changeCheck(ui::GestureRecognizer& sender) override;
    void openGroup();
    void openCaption() override { openGroup(); }
    void setData(const std::shared_ptr<RP_DptGrp_R>& group);

    std::shared_ptr<RP_DptGrp_R> __data;
    std::weak_ptr<BuddyListBaseLayout> parentLayout;
    std::shared_ptr<Checkbox> checkBoxButton;
    std::shared_ptr<ui::ImageView> groupImageView;
    std::shared_ptr<ui::Label> groupNameTextView;

  private:
    bool canSelect() const;
};
