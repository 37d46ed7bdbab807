#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/layout/UIRelativeLayout.h"

class FileListViewController;

// The file list's title bar: back closes the list.
class FileListTitleBar : public UIRelativeLayout {
  public:
    static constexpr double height = 50;

    FileListTitleBar();
    void onBackClick();

    std::weak_ptr<FileListViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    // Made as the screen always had it, never shown.
    std::shared_ptr<ui::Button> downloadButton;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The strip under the title bar naming the list.
class FileListTabBar : public UIRelativeLayout {
  public:
    static constexpr double height = 30;

    FileListTabBar();

    std::shared_ptr<ui::Label> recvTitleTextView;
};
