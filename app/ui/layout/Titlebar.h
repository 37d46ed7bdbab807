#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

// A button pinned to the left or right edge of a Titlebar. The owner sets all five fields.
class TitleButton : public ui::Button {
  public:
    using ui::Button::Button;

    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> leftRightMargin;
    std::optional<std::int64_t> topMargin;
    std::optional<bool> leftAlign;
};

class TitlebarButtonDelegate {
  public:
    virtual ~TitlebarButtonDelegate() = default;
    virtual void titleButtonTapped(int tag) = 0;
};

// The shared top bar: a centred one-line title (or subtitle in the same place), a thin bottom line
// and buttons pinned to either edge; taps on the buttons reach the delegate by tag.
class Titlebar : public ui::View {
  public:
    explicit Titlebar(const ui::Rect& frame);

    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<ui::Label> subTitleTextView;
    std::vector<std::shared_ptr<TitleButton>> titleButtons;
    std::shared_ptr<ui::View> bottomLineView;
    std::optional<bool> forWebView;
    std::weak_ptr<TitlebarButtonDelegate> titleBarButtonDelegate;

    void layoutSubviews() override;
    // The buttons' action.
    void onClick(const ui::View& sender);
};
