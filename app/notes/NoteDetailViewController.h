#pragma once

#include <cstdint>

#include "platform/foundation/Value.h"
#include "ui/base/BaseVC.h"

// One note's detail. For now it holds what its openers set and shows an empty screen.
class NoteDetailViewController : public BaseVC {
  public:
    // The list row's values: "messageId", "recvType", "receiverNames", "messageClass".
    ui::Dictionary messageItem;
    std::int64_t messageId = 0;
    std::int32_t msgType = 0;
    std::int32_t messageClass = 0;

    void viewDidLoad() override;
    // Reads the note named by messageItem again.
    void requestReadMessage();
};
