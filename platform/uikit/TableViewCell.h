#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace ui {

enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellAccessoryType {
    none,
    disclosureIndicator,
    detailDisclosureButton,
    checkmark,
    detailButton
};
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class TableViewCellSeparatorStyle { none, singleLine };

// One row of a table. Subclasses add their views to `contentView`. The standard labels and the image
// view are made on first use and placed by the style; the accessory takes room on the right.
class TableViewCell : public View {
  public:
    static constexpr double accessoryWidth = 38;
    static constexpr double margin = 15;

    TableViewCell();
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Set by the table that made the cell from a registration.
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    // Before a waiting cell is handed out again; reset what the data source does not always set.
    virtual void prepareForReuse() {}

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    // None for the default style, which shows no detail.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the standard accessory when set.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while selected or highlighted (a grey one when none is set), unless the style is none.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // None: the table's inset.
    const std::optional<EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<EdgeInsets> inset);
    // The separator the table asks the cell to draw under itself.
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& tableInset);

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& dirty) override;

  private:
    void updateSelectionBackground();
    bool showsAccessory() const;

    TableViewCellStyle style_ = TableViewCellStyle::defaultStyle;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> defaultSelectedBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
    std::optional<EdgeInsets> separatorInset_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::none;
    Color separatorColor_;
    EdgeInsets tableSeparatorInset_;
};

}  // namespace ui
