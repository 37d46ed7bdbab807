#pragma once

#include <map>
#include <memory>
#include <string>

#include "entity/CommonAPIModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "ui/popup/UIPopup.h"

class ChatVC;
class RP_CreateChatRoom_R;
class RP_DptUser_R;

// The room settings panel of the chat room: the members sorted by name or rank, the favourite star
// and the alarm, the album, invite and leave. It slides in from the right over a dimmed screen.
class ChatSettingV : public UIPopup, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr double slideSeconds = 0.2;
    static constexpr double rowHeight = 56;
    static constexpr double headerHeight = 56;
    static constexpr double footerHeight = 64;

    ChatSettingV();

    // A new panel, kept as the current one.
    static std::shared_ptr<ChatSettingV> loadFromNib();
    // The panel loaded last; none before the first. It stays alive until the next one loads.
    static std::shared_ptr<ChatSettingV> current();
    static std::shared_ptr<ChatSettingV> latest() { return current(); }

    // --- views
    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> sortBtn;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::Button> alarmBtn;
    std::shared_ptr<ui::Button> starBtn;
    std::shared_ptr<ui::Button> imageBtn;
    std::shared_ptr<ui::Button> inviteBtn;
    std::shared_ptr<ui::Button> outBtn;
    std::shared_ptr<ui::Button> closeBtn;
    // Names of the images the three buttons show.
    std::string sortImage;
    std::string starImage;
    std::string alarmImage;

    // --- state
    std::weak_ptr<ChatVC> parent;
    const std::string identifier = "ChatSettingUserCell";
    std::shared_ptr<RP_CreateChatRoom_R> data;
    std::map<std::string, std::shared_ptr<RP_DptUser_R>> joinDict;
    entity::ModelList<RP_DptUser_R> joinUser;
    bool isNameSort = true;
    bool isAscSort = true;

    void awakeFromNib() override;
    virtual void updateMembers();
    virtual void sortMembers();
    virtual void updateSortButton();
    virtual void updateStarButton();
    virtual void updateAlarmButton();
    virtual void openInvite();
    virtual void toggleSortOrder();
    virtual void confirmExit();
    virtual void toggleAlarm();
    virtual void toggleFavorite();
    virtual void show();
    virtual void hide();
    using UIPopup::show;
    void onClickImage();
    void exitRoom();
    void closeAfterExit();

    // The order of the rows: by name (then rank, position) or by rank (then position, name).
    static bool precedes(const RP_DptUser_R& a, const RP_DptUser_R& b, bool byName, bool ascending);

    void layoutSubviews() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ChatSettingV> self() { return std::static_pointer_cast<ChatSettingV>(sharedView()); }
    double panelWidth() const;
    bool hiding_ = false;
};
