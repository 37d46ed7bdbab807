#pragma once

#include <memory>

#include "core/ProfileData.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/base/ListRows.h"
#include "ui/layout/UIRelativeTableViewCell.h"

class BaseViewController;

// A read-only row of the older profile tables: bold title, grey content, an optional call-status
// icon and up to two action buttons that run the row's actions on the owning screen.
class ProfileCellBaseView : public UIRelativeTableViewCell {
  public:
    ProfileCellBaseView();

    std::weak_ptr<BaseViewController> parentVC;
    std::shared_ptr<ProfileData> __data;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Label> contentTextView;
    std::shared_ptr<ui::ImageView> telStatusImageView;
    std::shared_ptr<ui::Button> button1;
    std::shared_ptr<ui::Button> button2;

    virtual void setData(const std::shared_ptr<ProfileData>& data);
    // Widens the title column (60 points at least) to the widest title of the table's rows; the
    // status icon and the content move right by as much.
    void fitTitleColumn(const ListRowsPtr& rows);
    void onButton1Click();
    void onButton2Click();

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
