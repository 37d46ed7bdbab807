#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/base/BaseVC.h"

// The least chooser of one chat room: the rooms of the room list by name; a tap closes it and hands
// the room's id to `onSelect`. The chat list's own chooser takes its place where it is built.
class ChatRoomChooser : public BaseVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::function<void(const std::string& roomId)> onSelect;

    std::shared_ptr<ui::Button> closeBtn;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TableView> tableView;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
};
