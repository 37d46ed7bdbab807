#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"
#include "ui/layout/UIRelativeTableViewCell.h"

class ChatRoomViewControllerDelegate;
class ImotiLabel;
class ImotiTextView;
class ProfileImageView;
class RP_ChatMessageItem_R;

// The one row of the older chat room (and of the stored chat-log viewer): every message, whatever
// its type, shown by placing the views its type needs. heightForMessage gives the row's height
// before the row exists; the row's placement relies on it.
class ChatView : public UIRelativeTableViewCell {
  public:
    static constexpr double bubbleWidth = 180;
    static constexpr double failedRoom = 30;
    static constexpr double pictureSide = 120;
    static constexpr double placeholderSide = 64;

    ChatView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<RP_ChatMessageItem_R> __data;
    std::shared_ptr<ProfileImageView> profileImageView;
    std::shared_ptr<ImotiLabel> userNameTextView;
    std::shared_ptr<ui::ImageView> thumbnailImageView;
    std::shared_ptr<ui::Label> chatDateTextView;
    std::shared_ptr<ui::Label> unreadTextView;
    std::shared_ptr<ui::ImageView> myChatBackView;
    std::shared_ptr<ImotiTextView> myChatTextView;
    std::shared_ptr<ui::ImageView> otherChatBackView;
    std::shared_ptr<ImotiTextView> otherChatTextView;
    std::shared_ptr<ui::View> dateLeftView;
    std::shared_ptr<ui::View> dateRightView;
    std::shared_ptr<ui::Label> dateLineTextView;
    std::shared_ptr<ui::View> notiLineBackView;
    std::shared_ptr<ImotiLabel> notiLineTextView;
    std::shared_ptr<UIRelativeLayout> buttonsLayout;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Button> retryButton;
    std::weak_ptr<ChatRoomViewControllerDelegate> parentVC;

    virtual void onCancel();
    virtual void onRetry();
    virtual void setData(const std::shared_ptr<RP_ChatMessageItem_R>& message);
    void onMemberClick();
    void onThumbnailClick();

    static double heightForMessage(const RP_ChatMessageItem_R& message);

    // --- the measures the row and its height share
    // The text a bubble shows: the content, or for a file the attachment line.
    static std::string bubbleText(const RP_ChatMessageItem_R& message, bool own);
    // The size of a bubble's text in the bubble's width.
    static ui::Size bubbleTextSize(const std::string& text);
    // The height a notice line's text needs across the window.
    static double noticeTextHeight(const std::string& text);
    // The picture of a type 5 message, decoded once into its record; none without one.
    static std::shared_ptr<const ui::Image> thumbnailOf(const RP_ChatMessageItem_R& message);
    // The picture's shown size: the longer side at most 120, 0 x 0 without a picture.
    static ui::Size shownPictureSize(const std::shared_ptr<const ui::Image>& picture);
    static double windowWidth();
    // The text style of both bubbles, links marked.
    static void styleMessageText(ImotiTextView& view);
    static void setMessageText(ImotiTextView& view, const std::string& text);

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // The text each bubble shows: a row bound again to the same message keeps its laid-out text.
    std::string myShownText_, otherShownText_;

    void build();
    void showSender(const RP_ChatMessageItem_R& message);
    void place(const std::shared_ptr<ui::View>& view, bool right, double top, double left, double rightMargin,
               std::optional<ui::Size> size = std::nullopt);
};
