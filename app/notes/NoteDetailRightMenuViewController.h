#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/Fields.h"
#include "entity/models/OrganisationModels.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/base/BaseVC.h"

// The note detail's side menu: slides in from the right with the note's receivers sorted by name or
// rank, starts the capture, and deletes the note through a confirm sheet.
class NoteDetailRightMenuViewController : public BaseVC,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
  public:
    static constexpr double slideDelay = 0.1;
    static constexpr double slideDuration = 0.35;
    static constexpr double dismissDelay = 0.45;

    // The tablet's main screen makes the menu from "TO_OPEN_NOTE_DETAIL_MENU"'s values.
    static std::shared_ptr<NoteDetailRightMenuViewController> fromUserInfo(const ui::Dictionary& userInfo);

    entity::ModelList<RP_DptUser_R> receiveMembers;
    bool isNameSort = true;
    bool isAscSort = true;
    std::string msgId;
    std::int32_t msgType = 0;
    entity::ModelList<RP_DptUser_R> toMemberList;
    entity::ModelList<RP_DptUser_R> ccMemberList;

    std::shared_ptr<ui::Button> dimV;  // a tap beside the panel closes the menu
    std::shared_ptr<ui::View> layoutV;
    std::shared_ptr<ui::View> detailMemberView;
    std::shared_ptr<ui::TableView> detailMemberListTv;
    std::shared_ptr<ui::Button> sortBtn;
    std::shared_ptr<ui::Button> captureBtn;
    std::shared_ptr<ui::ImageView> captureIV;
    std::shared_ptr<ui::Button> deleteBtn;
    std::shared_ptr<ui::Button> closeBtn;

    ~NoteDetailRightMenuViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void startCaptureNote();
    virtual void closeDrawer();
    // Escape closes the menu as its close button does.
    std::vector<ui::KeyCommand> keyCommands() override;
    virtual void updateSortButton();
    virtual void toggleSortOrder();
    virtual void sortMembers();
    virtual void showDeleteDialog();

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    double panelWidth() const;
    std::shared_ptr<NoteDetailRightMenuViewController> self();
};
