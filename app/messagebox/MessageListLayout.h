#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "frameworks/communication/Checkbox.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "messagebox/MessageDetailViewController.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LongPressGestureRecognizer.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/base/SearchTableViewBaseLayout.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"
#include "ui/popup/CommonDialog.h"

class MessageListLayout;
class UnifiedBoxViewController;

// The bar over an open box: its folder and name, and the way back to the box list.
class MsgGroupTitleBar : public UIRelativeLayout {
  public:
    MsgGroupTitleBar();
    std::weak_ptr<MessageListLayout> parentLayout;
    std::shared_ptr<ui::ImageView> groupImageView;
    std::shared_ptr<ui::Label> groupNameTextView;
    std::shared_ptr<ui::Button> prevButton;
};

// One box of the box list.
class MsgCatView : public UIRelativeTableViewCell {
  public:
    MsgCatView(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::shared_ptr<RP_MsgCatItem_R> __data;
    std::weak_ptr<MessageListLayout> parentLayout;
    std::shared_ptr<ui::ImageView> groupImageView;
    std::shared_ptr<ui::Label> groupNameTextView;
    std::shared_ptr<ui::TapGestureRecognizer> captionTap;
    void setData(const std::shared_ptr<RP_MsgCatItem_R>& box);

  private:
    std::shared_ptr<ui::GestureRecognizerDelegate> outsideImage_;
};

// One message of an open box. A tap in the check column (the row's first 40 points) or a long
// press checks it; a tap elsewhere opens it.
class MessageView : public UIRelativeTableViewCell {
  public:
    static constexpr double checkColumnWidth = 40;
    MessageView(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::shared_ptr<RP_GetMessageListItem_R> __data;
    std::weak_ptr<MessageListLayout> parentLayout;
    std::shared_ptr<Checkbox> checkBoxButton;
    std::shared_ptr<ui::Label> userNameTextView;
    std::shared_ptr<ui::ImageView> sendRecvImageView;
    std::shared_ptr<ui::Label> messageTextView;
    std::shared_ptr<ui::Label> messageDateTextView;
    std::shared_ptr<ui::ImageView> attachFileImageView;
    std::shared_ptr<ui::TapGestureRecognizer> imageTap;
    std::shared_ptr<ui::TapGestureRecognizer> captionTap;
    std::shared_ptr<ui::LongPressGestureRecognizer> captionLongPress;
    void changeCheck();
    void setData(const std::shared_ptr<RP_GetMessageListItem_R>& message);

  private:
    // Each tap goes to the recogniser of its side of the check column.
    std::shared_ptr<ui::GestureRecognizerDelegate> insideColumn_;
    std::shared_ptr<ui::GestureRecognizerDelegate> outsideColumn_;
};

// Page 1 of the storage box: the box list (five fixed boxes and the user's own), or the messages of
// one open box, newest first, 15 a page; checked messages are deleted after a confirmation, and a
// message pushed by the server joins the open box that holds it.
class MessageListLayout : public SearchTableViewBaseLayout,
                          public MessageDetailVCDelegate,
                          public CommonDialogDelegate {
  public:
    static constexpr const char* DEF_MESSAGEVIEW_NAME = "messageView";
    static constexpr const char* DEF_MSGCATVIEW_NAME = "msgcatView";
    static constexpr double groupBarHeight = 60;
    // The fixed boxes by id.
    static constexpr std::int32_t allBox = 100;
    static constexpr std::int32_t noCategoryBox = 1;

    MessageListLayout() : MessageListLayout(ui::Rect{}) {}
    explicit MessageListLayout(const ui::Rect& frame);
    ~MessageListLayout() override;

    std::shared_ptr<MsgGroupTitleBar> groupTitleBar;
    std::optional<std::int32_t> currentGroupId = 0;
    std::optional<std::string> currentGroupName = std::string();

    // The request fields of a box by its id: the message class, and the category id when one is sent.
    struct BoxQuery {
        std::int32_t messageClass = 1;
        std::optional<std::int64_t> catId;
    };
    static BoxQuery boxQuery(std::int32_t boxId);
    // The five fixed boxes, in the language on screen.
    static entity::ModelList<RP_MsgCatItem_R> fixedBoxes();
    // Later first; a missing or unreadable date counts as the oldest.
    static bool compareByDate(const RP_GetMessageListItem_R& a, const RP_GetMessageListItem_R& b);

    virtual void onNewMessage(const ui::Notification& notification);
    virtual void requestCategoryList();
    virtual void requestMessageList();
    virtual void goToBoxList();
    virtual std::optional<ui::IndexPath> indexPathOfMessage(const RP_GetMessageListItem_R& message);
    virtual void openDetail(const std::shared_ptr<RP_GetMessageListItem_R>& message);
    virtual void markRead(std::int64_t messageId);
    virtual void mergeMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                               const std::string& requestKey);
    virtual void mergeSearchMessages(const entity::ModelList<RP_GetMessageListItem_R>& records,
                                     const std::string& requestKey);
    virtual void buildMessageBoxes(const entity::ModelList<RP_MsgCatItem_R>& serverBoxes);
    virtual void openBox(const RP_MsgCatItem_R& box);
    virtual void confirmDeleteChecked();
    virtual void deleteMessages(int button);

    void queryData() override;
    bool queryMoreData(long currentCount) override { return requestMessageListMore(currentCount); }
    virtual bool requestMessageListMore(long count);
    void updateCheckedCount() override;
    void checkAll(bool checked) override;
    void checkAllSearchResults(bool checked) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;

    void didReadMessage(std::int64_t messageId) override;
    void onDialogResult(int buttonIndex, int tag) override;

    // The answer of one of the list's requests.
    void handleAnswer(std::int32_t status, const std::optional<std::string>& responseCode,
                      const std::optional<std::string>& data, const std::string& key,
                      const std::vector<std::int64_t>& deletedIds);

    // Whether the list on screen holds records of the kind the mode shows (boxes for the box list,
    // messages in a box). Between a change of mode and its answer it does not, and no row is drawn.
    bool rowsMatchMode();

  private:
    std::shared_ptr<UnifiedBoxViewController> parent() const;
    std::shared_ptr<MessageListLayout> self();
    ListRowsPtr& listOnScreen() { return isSearchMode ? searchList : dataList; }
    bool send(const std::string& key, const std::optional<std::string>& body,
              std::vector<std::int64_t> deletedIds = {});
    std::string listBody(long currentCount) const;
    void showGroupBar(bool show);
    void clearChecks(ListRowsPtr& rows, bool checked);
};
