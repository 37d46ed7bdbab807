#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

// The box that shows what was typed on the secure keypad: one dot a character, never the
// characters; the hint while nothing is typed; a caret after the dots while editing.
class SecureInputView : public ui::View {
  public:
    static constexpr const char* dot = "●";

    SecureInputView();

    std::size_t count() const { return count_; }
    void setCount(std::size_t count);
    void setHint(std::string hint, const ui::Font& font);
    const std::string& hint() const { return hint_; }
    void setEditing(bool editing);
    void setShowsCursor(bool shows);
    void setCentered(bool centered);

    // What the box shows now: dots, or the hint.
    const std::string& shownText() const { return label_->text(); }
    bool isCursorVisible() const { return !cursor_->isHidden(); }

    void layoutSubviews() override;

  private:
    void update();

    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::View> cursor_;
    std::string hint_;
    ui::Font hintFont_ = ui::Font::systemFont(15);
    std::size_t count_ = 0;
    bool editing_ = false;
    bool showsCursor_ = true;
    bool centered_ = false;
};
