#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace ui {

// A reusable section header or footer of a table. Subclasses add their views to `contentView`; the
// text label is made on first use (the table uses it to show a section's title).
class TableViewHeaderFooterView : public View {
  public:
    TableViewHeaderFooterView();
    explicit TableViewHeaderFooterView(std::string reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    virtual void prepareForReuse() {}

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    std::shared_ptr<Label> textLabel();
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    void layoutSubviews() override;

  private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<View> backgroundView_;
};

}  // namespace ui
