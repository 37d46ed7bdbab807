#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Image.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ScrollView.h"
#include "ui/base/BaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// Receives the action code of the chosen row, or -1 when the sheet was cancelled.
class CommonActionSheetViewControllerDelegate {
  public:
    virtual ~CommonActionSheetViewControllerDelegate() = default;
    virtual void onSelectAction(int code) = 0;
};

// The older screens' own bottom sheet: a titled list of rows and a Cancel row slide up over the
// darkened screen; the choice is reported once the sheet has slid away and been dismissed. Escape
// is the Cancel row.
class CommonActionSheetViewController : public BaseViewController {
  public:
    static constexpr double rowHeight = 50;
    // Room above and below a title that needs more than one row's height.
    static constexpr double titleInset = 8;
    static constexpr double slideSeconds = 0.35;
    static constexpr int cancelCode = -1;

    // One row: a full-size button carrying the action code as its tag, an optional icon and a text.
    class ActionButton : public UIRelativeLayout {
      public:
        ActionButton();
        explicit ActionButton(const ui::Rect& frame);
        virtual void setData(const std::shared_ptr<ui::Image>& image, const std::optional<std::string>& title,
                             int code);

        std::shared_ptr<ui::Button> backButton;
        std::shared_ptr<ui::ImageView> titleImageView;
        std::shared_ptr<ui::Label> titleTextView;
    };

    CommonActionSheetViewController();

    static void show(const std::shared_ptr<ui::ViewController>& presenter,
                     const std::shared_ptr<CommonActionSheetViewController>& sheet);
    virtual void addActionButton(const std::shared_ptr<ui::Image>& image,
                                 const std::optional<std::string>& title, int code);
    virtual void dismissWithSelection(const ui::View& sender);
    virtual void dismissWithCancel();
    // Row action; the presence sheet overrides it.
    virtual void selectAction(const ui::View& sender);
    void closeThis();

    // The panel's frames in the sheet's view: just below the window, and in place.
    static ui::Rect hiddenFrame();
    static ui::Rect shownFrame();

    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::vector<ui::KeyCommand> keyCommands() override;

    std::shared_ptr<CommonActionSheetViewControllerDelegate> actionSheetDelegate;
    std::shared_ptr<UIRelativeLayout> baseLayout;
    std::shared_ptr<ui::View> titleBackView;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<UIRelativeLayout> bodyLayout;
    std::shared_ptr<ui::ScrollView> scrollLayout;
    std::optional<std::vector<std::shared_ptr<ActionButton>>> actionButtons;
    std::shared_ptr<ActionButton> cancelButton;
    std::optional<std::string> titleStr;

  private:
    void buildPanel();
    void dismissReporting(int code);
    bool closing_ = false;
};
