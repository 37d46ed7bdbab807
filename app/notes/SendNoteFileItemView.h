#pragma once

#include <memory>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

// One attachment row of the note composer: the file's name and its remove button.
class SendNoteFileItemView : public ui::View {
  public:
    static constexpr double rowHeight = 32;

    SendNoteFileItemView();

    std::shared_ptr<ui::Label> fileNameL;
    std::shared_ptr<ui::Button> removeBtn;

    void layoutSubviews() override;
    ui::Size intrinsicContentSize() const override { return {ui::View::noIntrinsicMetric, rowHeight}; }
};
