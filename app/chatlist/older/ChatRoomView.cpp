/*
 * Builds and binds one row of the older chat list: a checkbox, the room picture, an unread badge,
 * the title, the last message, the date and a favourite star. The constructor places each subview
 * through ControlHelper cell params and attaches four gesture recognizers that share one delegate,
 * and gestureRecognizerShouldBegin picks which tap owns a touch from where it lands. setData fills
 * the row from a room. The tap handlers pass checking, opening and favouriting to the parent list
 * layout through its weak pointer, so a row whose layout is gone does nothing.
 */
#include "chatlist/older/ChatRoomListLayout.h"

#include "core/AppFunc.h"
#include "entity/models/ChatRoomModels.h"
#include "platform/foundation/Log.h"
#include "platform/render/Font.h"
#include "ui/layout/ControlHelper.h"

ChatRoomListLayout::ChatRoomView::ChatRoomView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    checkBoxButton = std::make_shared<Checkbox>();
    ControlHelper::addCellParams(*this, false, false, false, false, 20, 20, 20, 10, 0, 0)->baseView =
        checkBoxButton;
    chatImageView = std::make_shared<ProfileImageView>();
    chatImageView->setClipsToBounds(true);
    chatImageView->setContentMode(ui::ContentMode::aspectFit);
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 40, 0, 0)->baseView =
        chatImageView;
    // The badge image and the count label below get the same params, so the number is drawn on top
    // of the image.
    newChatImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_unread.png"));
    ControlHelper::addCellParams(*this, false, false, false, false, 26, 16, 40, 64, 0, 0)->baseView =
        newChatImageView;
    newChatTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                       std::nullopt, 26, 16, 40, 64, 0, 0, 10);
    newChatTextView->setTextAlignment(ui::TextAlignment::center);
    roomTitleTextView = ControlHelper::createCellLabel(*this, false, false, false, false, true,
                                                       ui::Color::blackColor(), std::nullopt, matchParentSize,
                                                       25, 10, 90, dateRight + dateWidth, 0, 14);
    // params.back() is the entry createCellLabel just added for the title; it is kept so the date
    // can later borrow width from it.
    auto titleParams = params.back();
    lastContentTextView = std::make_shared<ImotiLabel>();
    lastContentTextView->setFont(ui::Font::named("Helvetica", 11));
    lastContentTextView->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    ControlHelper::addCellParams(*this, false, false, false, false, matchParentSize, 15, 35, 95, 70, 0)
        ->baseView = lastContentTextView;
    lastDateTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                      ui::Color::fromRGB255(59, 89, 152), std::nullopt,
                                                      dateWidth, 25, 5, 0, dateRight, 0, 11);
    // dateFit_ pairs the date's params with the title's, which is what fitDate resizes between.
    dateFit_.emplace(params.back(), titleParams);
    lastDateTextView->setTextAlignment(ui::TextAlignment::right);
    bookmarkImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, true, true, 24, 24, 0, 0, 10, 10)->baseView =
        bookmarkImageView;

    addSubview(checkBoxButton);
    addSubview(chatImageView);
    addSubview(newChatImageView);
    addSubview(newChatTextView);
    addSubview(roomTitleTextView);
    addSubview(lastContentTextView);
    addSubview(lastDateTextView);
    addSubview(bookmarkImageView);
    // The count label shares its frame with the badge image and must stay above it.
    bringSubviewToFront(newChatTextView);

    // The lambdas call through a raw pointer; the recognizers also get target, a weak pointer to
    // alive_, alongside each callback.
    auto* raw = this;
    std::weak_ptr<const void> target = alive_;
    // Aliasing constructor: the pointer shares alive_'s control block but points at this cell, so
    // it expires with alive_ and the cell itself never needs to be owned by a shared_ptr.
    std::weak_ptr<ui::GestureRecognizerDelegate> delegate = std::shared_ptr<ui::GestureRecognizerDelegate>(
        alive_, static_cast<ui::GestureRecognizerDelegate*>(this));
    imageTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->toggleCheck(sender); });
    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer&) { raw->openChatRoom(); });
    bookmarkTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer&) { raw->toggleBookmark(); });
    captionLongPress = std::make_shared<ui::LongPressGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->toggleCheck(sender); });
    // All four recognizers get the same delegate, so the routing in gestureRecognizerShouldBegin
    // applies to each of them.
    for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
         {std::static_pointer_cast<ui::GestureRecognizer>(imageTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionTap),
          std::static_pointer_cast<ui::GestureRecognizer>(bookmarkTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionLongPress)}) {
        recognizer->setDelegate(delegate);
        addGestureRecognizer(recognizer);
    }
}

// at is in the cell's own coordinates and onStar in the star's. The strip is the left
// checkStripWidth points of the top 60.
bool ChatRoomListLayout::ChatRoomView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    const ui::Point at = recognizer.locationInView(this);
    const bool inStrip = at.x >= 0 && at.x < checkStripWidth && at.y >= 0 && at.y < 60;
    const ui::Point onStar = recognizer.locationInView(bookmarkImageView.get());
    const ui::Size star = bookmarkImageView->bounds().size;
    const bool inStar = onStar.x >= 0 && onStar.x < star.width && onStar.y >= 0 && onStar.y < star.height;
    // The three taps claim separate regions, so one touch fires one action: a touch on the star
    // starts only bookmarkTap, one in the strip only imageTap, and anything else only captionTap.
    // The long press falls to the final true and may begin anywhere.
    if (&recognizer == imageTap.get())
        return inStrip;
    if (&recognizer == bookmarkTap.get())
        return inStar;
    if (&recognizer == captionTap.get())
        return !inStrip && !inStar;
    return true;
}

// A null room only clears __data; the views keep whatever they showed before.
void ChatRoomListLayout::ChatRoomView::setData(const ChatRoomListLayout::Room& room) {
    __data = room;
    if (!room)
        return;
    ui::log("roomid : " + room->roomId().value_or(""));
    roomTitleTextView->setText(room->roomName().value_or(""));
    lastContentTextView->setImotiText(room->lastChatContent().value_or(""));
    lastDateTextView->setText(AppFunc::listTimeText(AppFunc::parseServerDate(room->lastChatTime())));
    fitDate();
    // Rooms with fewer than three chatters show the display user's picture. When the layout is
    // gone or has no picture for dispUserIds, the bundled placeholder replaces whatever the reused
    // row showed.
    if (room->chatterCount() < 3) {
        std::optional<std::string> picture;
        if (auto layout = parentLayout.lock())
            picture = layout->pictureOfDisplayUser(room->dispUserIds());
        if (picture) {
            chatImageView->setPic(picture);
        } else {
            if (chatImageView->FDM)
                chatImageView->FDM->cancel();
            chatImageView->setImage(AppFunc::loadBundleImage("list_icon_no_picture.png"));
        }
    } else {
        if (chatImageView->FDM)
            chatImageView->FDM->cancel();
        chatImageView->setImage(AppFunc::loadBundleImage("list_icon_multi_chat.png"));
    }
    checkBoxButton->setIsChecked(room->isCheck());
    // Checked rows are tinted grey so the selection shows even where the checkbox is small.
    setBackgroundColor(room->isCheck() ? ui::Color::fromRGB255(238, 238, 238) : ui::Color::whiteColor());
    bookmarkImageView->setImage(AppFunc::loadBundleImage(
        room->favorite() == 1 ? "list_icon_favorite_on.png" : "list_icon_favorite_off.png"));
    // A count of 0 hides both badge views; a count of 5 shows them with "5". The text is set even
    // while hidden.
    const bool unread = room->newChatCount() >= 1;
    newChatTextView->setHidden(!unread);
    newChatImageView->setHidden(!unread);
    newChatTextView->setText(std::to_string(room->newChatCount()));
}

// dateFit_ is filled in the constructor, so fitDate relies on a fully built cell. Relayout is
// requested only when fit reports a change.
void ChatRoomListLayout::ChatRoomView::fitDate() {
    // A date drawn wider than its place (the digits in a wider face of the device's language) takes
    // the room it needs from the name rather than showing cut.
    if (dateFit_->fit(*lastDateTextView))
        setNeedsLayout();
}

// Called by imageTap and by captionLongPress; both flip the bound room's check flag.
void ChatRoomListLayout::ChatRoomView::toggleCheck(ui::GestureRecognizer& sender) {
    // A long press reports every phase and acts only when it is recognised.
    if (dynamic_cast<const ui::LongPressGestureRecognizer*>(&sender) &&
        sender.state() != ui::GestureRecognizerState::began)
        return;
    if (!__data)
        return;
    __data->setIsCheck(!__data->isCheck());
    auto data = __data;  // the reload may bind this row to another room
    auto layout = parentLayout.lock();
    if (!layout)
        return;
    // The row is looked up by room, not by this cell; when the room has no row, nothing is
    // reloaded but the checked count is still refreshed.
    if (auto row = layout->indexPathOfRoom(data))
        layout->overScrollTableView->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::none);
    layout->updateCheckedCount();
}

// Does nothing without a live layout and a bound room.
void ChatRoomListLayout::ChatRoomView::openChatRoom() {
    if (auto layout = parentLayout.lock(); layout && __data)
        layout->openChatRoom(__data);
}

// Same guard as openChatRoom; the layout decides what toggling the favourite means.
void ChatRoomListLayout::ChatRoomView::toggleBookmark() {
    if (auto layout = parentLayout.lock(); layout && __data)
        layout->toggleFavorite(__data);
}
