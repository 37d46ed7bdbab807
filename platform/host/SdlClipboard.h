#pragma once

#include "platform/uikit/Pasteboard.h"

namespace ui {

// The desktop's clipboard through SDL, as the general pasteboard reaches it. SDL can only reach it
// while its video is running; before and after, the text stays in the process.
struct SdlClipboard {
    static Pasteboard::Clipboard make();
};

}  // namespace ui
