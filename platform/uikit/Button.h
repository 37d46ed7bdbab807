#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/AttributedString.h"
#include "platform/render/Image.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace ui {

enum class ButtonType { custom, system };

// A control with a title, an image and a background image per state. What is shown for a state
// falls back to what was set for the normal state. The image sits left of the title; both are
// placed together by the content alignments inside the content edge insets, then moved by their
// own edge insets.
class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::custom);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::custom);

    ButtonType buttonType() const { return type_; }

    // Exactly what was set for the state (none: nothing set).
    std::optional<std::string> title(ControlState state) const;
    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<Color> titleColor(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    std::optional<AttributedString> attributedTitle(ControlState state) const;
    void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
    std::shared_ptr<Image> image(ControlState state) const;
    void setImage(std::shared_ptr<Image> image, ControlState state);
    std::shared_ptr<Image> backgroundImage(ControlState state) const;
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);

    // What the current state shows.
    std::optional<std::string> currentTitle() const;
    Color currentTitleColor() const;
    std::optional<AttributedString> currentAttributedTitle() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Style the title through this label (font, line-break mode); its text and colour follow the state.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(Canvas& canvas, const Rect& dirty) override;

  protected:
    void stateDidChange() override;
    ControlEvent touchUpInsideEvents() const override {
        return ControlEvent::touchUpInside | ControlEvent::primaryActionTriggered;
    }

  private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& table, ControlState state);
    void contentChanged();
    void updateContent();
    Size titleSize(double maxWidth) const;
    Size imageSize() const;
    // The image and title rects before their own insets move them.
    void placeContent(const Rect& contentRect, Rect* imageRect, Rect* titleRect) const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgroundImages_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
