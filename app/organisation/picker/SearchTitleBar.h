#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/layout/InsetTextField.h"
#include "ui/layout/UIRelativeLayout.h"

class OrganogramPopupViewController;

// The picker's bar in search mode: back to the tree, the keyword field, clear.
class SearchTitleBar : public UIRelativeLayout, public ui::TextFieldDelegate {
  public:
    SearchTitleBar();

    // The blue bars' keyword field: white Helvetica 18 on the bar, the search placeholder in grey,
    // return key "search", no autocorrection; placed from the top left with these margins.
    static std::shared_ptr<InsetTextField> makeSearchField(UIRelativeLayout& bar, double left, double right);
    // The bars' image buttons at the right edge: 40 x 50, image insets 10 top and bottom, 5 sides.
    static std::shared_ptr<ui::Button> makeEdgeButton(UIRelativeLayout& bar, const std::string& image,
                                                      double right);
    // The back arrow at the top left, 50 x 50.
    static std::shared_ptr<ui::Button> makeBackButton(UIRelativeLayout& bar);
    // The bars' blue.
    static ui::Color barColor();

    void onBackClick();
    void onClearClick();
    bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

    std::weak_ptr<OrganogramPopupViewController> parentVC;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<InsetTextField> searchTextView;
    std::shared_ptr<ui::Button> clearButton;

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
