#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "entity/CommonAPIModel.h"
#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "ui/layout/UIRelativeLayout.h"

class ChatRoomViewController;

// The older room's side panel: the members, and buttons for the favourite star, the album, inviting
// and leaving, each handed back to the room. (The least the room needs until the chat list's own
// panel lands.)
class ChatRoomSetupLayout : public UIRelativeLayout, public ui::TableViewDataSource {
  public:
    static constexpr double buttonHeight = 50;

    ChatRoomSetupLayout();

    std::weak_ptr<ChatRoomViewController> parentVC;
    std::optional<entity::ModelList<RP_TinyUserInfoItem_R>> dataList;
    std::shared_ptr<ui::TableView> overScrollTableView;
    std::shared_ptr<ui::Button> favoriteButton;
    std::shared_ptr<ui::Button> albumButton;
    std::shared_ptr<ui::Button> inviteButton;
    std::shared_ptr<ui::Button> exitButton;

    // 1 selects the star, anything else clears it.
    void setFavoriteSelected(std::int32_t value);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
