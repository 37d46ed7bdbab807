#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/View.h"

class BaseViewController;
class RP_ChatRoomListItem_R;

// What the hub asks of its chat-room page. The page itself belongs to the chat list
// (`ChatRoomListLayout`); a test may set `maker` to put another page in its place.
class HubRoomPage {
  public:
    using Maker = std::function<std::shared_ptr<HubRoomPage>(const ui::Rect& frame)>;

    virtual ~HubRoomPage() = default;
    virtual std::shared_ptr<ui::View> view() = 0;
    virtual void setParentVC(const std::weak_ptr<BaseViewController>& hub) = 0;
    virtual void queryData() = 0;
    virtual void refreshData() = 0;
    virtual void search(const std::string& keyword) = 0;
    // Unchecks every room (of the search result in search mode) and reports the count left.
    virtual void clearChecks() = 0;
    virtual bool isSearchMode() const = 0;
    // Enters or leaves search mode with no result yet, and shows it.
    virtual void setSearchMode(bool on) = 0;
    virtual void openRoomNameEdit() = 0;
    virtual void confirmExitChecked() = 0;
    virtual void openChatRoom(const std::shared_ptr<RP_ChatRoomListItem_R>& room) = 0;
    // Marks the list changed and back on its first page with no rows.
    virtual void resetRows() = 0;

    static Maker& maker();
    // The page the hub shows: the registered one, else the chat list's.
    static std::shared_ptr<HubRoomPage> make(const ui::Rect& frame);
};
