#pragma once

#include <memory>
#include <string>

#include "entity/Fields.h"
#include "entity/models/NoteMessageModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/base/BaseVC.h"

// The notes drawer: slides in from the right over the notes tab with the box table the box list
// built; a row closes it and tells the notes tab which page and which box to show.
class NoteRightMenuViewCotroller : public BaseVC,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr double slideDelay = 0.1;
    static constexpr double slideDuration = 0.35;
    static constexpr double dismissDelay = 0.45;

    std::shared_ptr<ui::Button> dimV;  // a tap beside the panel closes the drawer
    std::shared_ptr<ui::View> layoutV;
    std::shared_ptr<ui::TableView> rightMenuTV;
    entity::ModelList<RP_MsgCatItem_R> catalogData;
    int currentGroupId = 0;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void closeDrawer();
    // Escape closes the menu as a tap beside it does.
    std::vector<ui::KeyCommand> keyCommands() override;
    void selectNoteType(int row);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    double panelWidth() const;
};
