/*
 * Declares the read-only memo screen; the opener sets memoID before the screen appears, and data
 * holds the last detail fetched for it.
 */
#pragma once

#include <memory>
#include <string>

#include "entity/models/MemoBookmarkModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextView.h"
#include "ui/base/BaseVC.h"

class Model;

// One memo, read-only: subject, modification date and text. Fetched on every appearance.
class MemoDetailVC : public BaseVC {
  public:
    // Height of the back-button bar, measured below the safe-area top.
    static constexpr double topBarHeight = 50;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> dateLabel;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Button> backButton;
    std::string memoID;
    // Null until the first reply; showDetail does nothing while it is.
    std::shared_ptr<RP_MemoDetail_R> data;

    virtual void showDetail();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void requestDetail();
    void onClickBack();
    void handleSwipe();

  private:
    std::shared_ptr<ui::View> topBar_;
    std::shared_ptr<ui::View> line_;
};
