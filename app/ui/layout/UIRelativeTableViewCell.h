#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/TableViewCell.h"
#include "ui/layout/LayoutParams.h"

// A table row on the relative engine. Children are added to the cell itself (not its content view)
// and take the cell's margin rule (RelativeLayoutPass::MarginRule::cell).
class UIRelativeTableViewCell : public ui::TableViewCell {
  public:
    UIRelativeTableViewCell();
    UIRelativeTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void addSubview(std::shared_ptr<ui::View> view);
    void layoutSubviews() override;
    virtual ui::Size layoutRelativeChildren();

    std::vector<std::shared_ptr<RelativeLayoutParams>> params;
    std::vector<std::shared_ptr<ui::View>> views;
};
