/*
 * Builds, lays out and draws one table row. The constructor makes a white 320 by 44 cell with a
 * content view over its bounds. The text labels and the image view are made only when first asked
 * for, are added to that content view and mark the cell for layout. layoutSubviews first narrows
 * the content view to leave room on the right for an accessory, then places the image and labels
 * by the cell's style. Selection and highlight share one background slot, which
 * updateSelectionBackground refreshes after any change to either flag, to the selection style or
 * to the selected background view, and draw paints the standard accessory and the separator that
 * the table passes in through setSeparator.
 */
#include "platform/uikit/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Path.h"

namespace ui {

namespace {

const Color& detailGrey() {
    static const Color grey = Color::fromRGB255(142, 142, 147);
    return grey;
}

}  // namespace

TableViewCell::TableViewCell() : TableViewCell(TableViewCellStyle::defaultStyle, "") {}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    // The content view starts at the cell's bounds; layoutSubviews narrows it later when an
    // accessory takes room.
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The default style has no detail label, so callers get null here and must check before use.
    if (style_ == TableViewCellStyle::defaultStyle) {
        return nullptr;
    }
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Only the subtitle style stacks the detail under the text in a smaller font; value1 and
        // value2 show it at the text label's size beside the text.
        bool subtitle = style_ == TableViewCellStyle::subtitle;
        detailTextLabel_->setFont(Font::systemFont(subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(subtitle ? Color::blackColor() : detailGrey());
        if (style_ == TableViewCellStyle::value1) {
            detailTextLabel_->setTextAlignment(TextAlignment::right);
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Inserted at index 0 so the image lies beneath any labels already in the content view.
        contentView_->insertSubview(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    // Display as well as layout is needed, because draw paints the standard accessories rather
    // than adding subviews for them.
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old accessory view is detached before the new one is stored, so a swap never leaves two
    // accessory views in the cell.
    if (accessoryView_) {
        accessoryView_->removeFromSuperview();
    }
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        addSubview(accessoryView_);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionBackground();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // At index 0, below the content view and below any selection background, which is inserted
        // directly under the content view.
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = std::move(view);
    updateSelectionBackground();
}

void TableViewCell::setSelected(bool selected, bool animated) {
    // Setting the same state again returns early, so the background is not rebuilt.
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    if (textLabel_) {
        textLabel_->setNeedsDisplay();
    }
    updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
    // Shown while either flag is set unless the selection style is none; for example, highlighted
    // with style gray shows it, while selected with style none hides it.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none;
    // The default background is taken out on every call, so a cell that gets a custom selected
    // background while the default one shows does not keep both.
    if (defaultSelectedBackground_) {
        defaultSelectedBackground_->removeFromSuperview();
    }
    std::shared_ptr<View> view = selectedBackgroundView_;
    // The default background is made once, and only when there is no custom one and something must
    // show.
    if (!view && show) {
        if (!defaultSelectedBackground_) {
            defaultSelectedBackground_ = std::make_shared<View>();
            defaultSelectedBackground_->setBackgroundColor(Color::fromRGB255(209, 209, 214));
        }
        view = defaultSelectedBackground_;
    }
    // With no custom view and nothing to show, there is also nothing to remove.
    if (!view) {
        return;
    }
    if (show) {
        // Above the background view, under the content.
        insertSubviewBelow(view, contentView_);
        // The frame is set on every showing because the bounds may have changed since the last
        // one.
        view->setFrame(bounds());
    } else {
        view->removeFromSuperview();
    }
}

void TableViewCell::setSeparatorInset(std::optional<EdgeInsets> inset) {
    separatorInset_ = std::move(inset);
    setNeedsDisplay();
}

void TableViewCell::setSeparator(TableViewCellSeparatorStyle style, const Color& color,
                                 const EdgeInsets& tableInset) {
    separatorStyle_ = style;
    separatorColor_ = color;
    tableSeparatorInset_ = tableInset;
    setNeedsDisplay();
}

bool TableViewCell::showsAccessory() const {
    // A custom accessory view replaces the drawn one, so the type counts only while no view is
    // set.
    return accessoryType_ != TableViewCellAccessoryType::none && !accessoryView_;
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    double right = b.width();
    // For example, a 30-wide accessory view in a 320-wide cell lands at x = 320 - 15 - 30 = 275,
    // and the content view becomes 275 wide.
    if (accessoryView_) {
        Size size = accessoryView_->bounds().size;
        accessoryView_->setFrame(
            {b.width() - margin - size.width, (b.height() - size.height) / 2, size.width, size.height});
        right = accessoryView_->frame().minX();
    } else if (showsAccessory()) {
        // A drawn accessory keeps accessoryWidth free on the right, so a 320-wide cell leaves 282
        // for the content view.
        right = b.width() - accessoryWidth;
    }
    contentView_->setFrame({0, 0, right, b.height()});
    if (backgroundView_) {
        backgroundView_->setFrame(b);
    }
    for (auto& selectedView : {selectedBackgroundView_, defaultSelectedBackground_}) {
        if (selectedView) {
            selectedView->setFrame(b);
        }
    }

    double width = contentView_->bounds().width();
    double height = b.height();
    double x = margin;
    // An image view that exists but holds no image takes no room, and the text then starts at
    // margin.
    if (imageView_ && imageView_->image()) {
        Size size = imageView_->sizeThatFits({});
        size.height = std::min(size.height, height);
        imageView_->setFrame({margin, (height - size.height) / 2, size.width, size.height});
        x = imageView_->frame().maxX() + margin;
    }
    // Labels get what is left after the leading x and a trailing margin, never below zero; for
    // example, a width of 282 with an image ending at 55 gives x = 70 and available = 282 - 70 -
    // 15 = 197.
    double available = std::max(0.0, width - x - margin);
    switch (style_) {
        case TableViewCellStyle::defaultStyle:
            if (textLabel_) {
                textLabel_->setFrame({x, 0, available, height});
            }
            break;
        case TableViewCellStyle::subtitle: {
            double top = textLabel_ ? textLabel_->sizeThatFits({available, 0}).height : 0;
            double bottom = detailTextLabel_ ? detailTextLabel_->sizeThatFits({available, 0}).height : 0;
            // The two labels are stacked and centred as one block; each height is what that label
            // needs at the available width.
            double y = (height - top - bottom) / 2;
            if (textLabel_) {
                textLabel_->setFrame({x, y, available, top});
            }
            if (detailTextLabel_) {
                detailTextLabel_->setFrame({x, y + top, available, bottom});
            }
            break;
        }
        case TableViewCellStyle::value1: {
            // The detail takes its natural width, up to all of the room, at the right end; the
            // text label gets whatever is left on the left.
            double detail =
                detailTextLabel_ ? std::min(available, detailTextLabel_->sizeThatFits({}).width) : 0;
            if (textLabel_) {
                textLabel_->setFrame({x, 0, std::max(0.0, available - detail), height});
            }
            if (detailTextLabel_) {
                detailTextLabel_->setFrame({x + available - detail, 0, detail, height});
            }
            break;
        }
        case TableViewCellStyle::value2: {
            // The text column is 30% of the room rounded down, and the detail starts 6 points
            // after it; for example, 197 available gives a column of 59 and a detail at x + 65
            // that is 132 wide.
            double column = std::floor(available * 0.3);
            if (textLabel_) {
                textLabel_->setTextAlignment(TextAlignment::right);
                textLabel_->setFrame({x, 0, column, height});
            }
            if (detailTextLabel_) {
                detailTextLabel_->setFrame(
                    {x + column + 6, 0, std::max(0.0, available - column - 6), height});
            }
            break;
        }
    }
}

void TableViewCell::draw(Canvas& canvas, const Rect& dirty) {
    Rect b = bounds();
    if (showsAccessory()) {
        // The accessory is centred in the strip kept free on the right; in a 320 by 44 cell the
        // centre is (301, 22).
        Point c{b.width() - accessoryWidth / 2, b.height() / 2};
        canvas.save();
        canvas.setLineWidth(2);
        Path path;
        if (accessoryType_ == TableViewCellAccessoryType::checkmark) {
            canvas.setStrokeColor(tintColor());
            path.moveTo({c.x - 7, c.y}).lineTo({c.x - 2, c.y + 5}).lineTo({c.x + 7, c.y - 6});
        } else {
            canvas.setStrokeColor(Color::fromRGB255(196, 196, 199));
            path.moveTo({c.x - 3, c.y - 7}).lineTo({c.x + 3, c.y}).lineTo({c.x - 3, c.y + 7});
        }
        canvas.strokePath(path);
        canvas.restore();
    }
    if (separatorStyle_ == TableViewCellSeparatorStyle::singleLine) {
        // The cell's own inset wins over the table's. The line is half a point high at the bottom
        // edge and is narrowed by the left and right insets.
        EdgeInsets inset = separatorInset_.value_or(tableSeparatorInset_);
        canvas.save();
        canvas.setFillColor(separatorColor_);
        canvas.fillRect(
            {inset.left, b.height() - 0.5, std::max(0.0, b.width() - inset.left - inset.right), 0.5});
        canvas.restore();
    }
}

}  // namespace ui
