/*
 * A table cell for one chat log row: a check box, an icon, the room title and a date, with
 * gestures that mark the row or open it. The constructor lays out the four subviews and attaches
 * two taps and a long press that share one delegate. gestureRecognizerShouldBegin splits the two
 * taps by where the touch lands. setData fills the cell from a Log, and toggleCheck and
 * openChatRoom reach the owning layout through the weak parentLayout pointer.
 */
#include "chatlist/older/ChatLogListLayout.h"

#include "core/AppFunc.h"
#include "ui/layout/ControlHelper.h"

ChatLogListLayout::ChatRoomView::ChatRoomView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    checkBoxButton = std::make_shared<Checkbox>();
    ControlHelper::addCellParams(*this, false, false, false, false, 20, 20, 20, 10, 0, 0)->baseView =
        checkBoxButton;
    chatImageView = std::make_shared<ui::ImageView>();
    ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 40, 0, 0)->baseView =
        chatImageView;
    roomTitleTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       std::nullopt, matchParentSize, 26, 17, 90, 70, 0, 14);
    lastDateTextView = ControlHelper::createCellLabel(*this, false, false, false, true, false,
                                                      ui::Color::fromRGB255(59, 89, 152), std::nullopt, 90,
                                                      25, 5, 0, 10, 0, 11);
    lastDateTextView->setTextAlignment(ui::TextAlignment::right);
    addSubview(checkBoxButton);
    addSubview(chatImageView);
    addSubview(roomTitleTextView);
    addSubview(lastDateTextView);

    auto* raw = this;
    // The delegate is an aliasing shared_ptr: it shares alive_'s ownership but points at this
    // cell, so the weak pointer expires with alive_ and never owns the cell.
    std::weak_ptr<const void> target = alive_;
    std::weak_ptr<ui::GestureRecognizerDelegate> delegate = std::shared_ptr<ui::GestureRecognizerDelegate>(
        alive_, static_cast<ui::GestureRecognizerDelegate*>(this));
    imageTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->toggleCheck(sender); });
    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        target, [raw](ui::GestureRecognizer&) { raw->openChatRoom(); });
    captionLongPress = std::make_shared<ui::LongPressGestureRecognizer>(
        target, [raw](ui::GestureRecognizer& sender) { raw->toggleCheck(sender); });
    for (const std::shared_ptr<ui::GestureRecognizer>& recognizer :
         {std::static_pointer_cast<ui::GestureRecognizer>(imageTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionTap),
          std::static_pointer_cast<ui::GestureRecognizer>(captionLongPress)}) {
        recognizer->setDelegate(delegate);
        addGestureRecognizer(recognizer);
    }
}

// The long press always begins. The two taps cover the same cell: imageTap begins only inside the
// strip (x in [0, checkStripWidth), y in [0, 60)), and captionTap only outside it, so one tap
// reaches one handler. A touch at x = 10, y = 30 starts imageTap whenever checkStripWidth is above
// 10.
bool ChatLogListLayout::ChatRoomView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (&recognizer != imageTap.get() && &recognizer != captionTap.get())
        return true;
    const ui::Point at = recognizer.locationInView(this);
    const bool inStrip = at.x >= 0 && at.x < checkStripWidth && at.y >= 0 && at.y < 60;
    return &recognizer == imageTap.get() ? inStrip : !inStrip;
}

void ChatLogListLayout::ChatRoomView::setData(const ChatLogListLayout::Log& log) {
    // Stored even when null, so a later toggle or open finds no log and does nothing.
    __data = log;
    if (!log)
        return;
    roomTitleTextView->setText(log->roomName().value_or(""));
    lastDateTextView->setText(AppFunc::dateTimeText(AppFunc::parseServerDate(log->createdDate())));
    // Two or more chatters get the group icon; a count of 0 or 1 gets the single icon.
    chatImageView->setImage(AppFunc::loadBundleImage(log->chatterCount() >= 2 ? "list_icon_multi_chat.png"
                                                                              : "list_icon_no_picture.png"));
    checkBoxButton->setIsChecked(log->isCheck());
    setBackgroundColor(ui::Color::fromWhite(log->isCheck() ? 238.0 / 255 : 250.0 / 255));
}

void ChatLogListLayout::ChatRoomView::toggleCheck(ui::GestureRecognizer& sender) {
    // A long press reports several states; only began flips the mark, so one hold toggles once.
    // Taps pass straight through.
    if (dynamic_cast<const ui::LongPressGestureRecognizer*>(&sender) &&
        sender.state() != ui::GestureRecognizerState::began)
        return;
    if (!__data)
        return;
    // The mark is flipped on the log itself before the layout is looked up, so it holds even when
    // the layout is gone.
    __data->setIsCheck(!__data->isCheck());
    auto data = __data;
    auto layout = parentLayout.lock();
    if (!layout)
        return;
    // Only this log's row is reloaded, and only if the layout still lists it; the count is
    // refreshed either way.
    if (auto row = layout->indexPathOf(data))
        layout->overScrollTableView->reloadRowsAtIndexPaths({*row}, ui::TableViewRowAnimation::none);
    layout->updateSelectionCount();
}

void ChatLogListLayout::ChatRoomView::openChatRoom() {
    if (auto layout = parentLayout.lock(); layout && __data)
        layout->openChatLog(__data);
}
