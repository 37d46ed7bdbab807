#pragma once

#include <memory>

#include "entity/models/ShortMessageCallModels.h"
#include "platform/uikit/Label.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/TableBaseViewController.h"

// One call of the IP-phone history: the kind of call and the other party in the head, and six rows
// (number with a dial button, time, talk time, forwarding number, who took it, memo). Sends nothing.
class CallHistoryDetailViewController : public TableBaseViewController {
  public:
    static constexpr const char* DEF_PROFILEBASEVIEW_NAME = "profileBaseCellView";

    class CallHistoryDetailProfileTopLayout : public ProfileTopBaseLayout {
      public:
        CallHistoryDetailProfileTopLayout();
        std::shared_ptr<ui::Label> titleTextView;
    };

    // Makes the call-history list open this screen.
    static void registerFactory();

    CallHistoryDetailViewController();

    std::shared_ptr<RP_GetCallListItem_R> callListItem;
    std::shared_ptr<CallHistoryDetailProfileTopLayout> profileLayout;

    virtual void callPhoneNumber();

    double rowHeight(ui::TableView&, const ui::IndexPath&) override { return 60; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
