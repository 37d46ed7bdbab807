/*
 * Builds a rounded, bordered memo card in the constructor and fills it from data when the list
 * configures the cell. Both dates go through memoDateText, so an unreadable date leaves only its
 * label prefix.
 */
#include "profile/memo/MemoItemCell.h"

#include "platform/render/Font.h"
#include "profile/memo/MemoDateText.h"

MemoItemCell::MemoItemCell() {
    auto& content = *contentView();
    content.setBackgroundColor(ui::Color::fromRGB255(255, 251, 224));
    content.layer().cornerRadius = 8;
    content.layer().borderWidth = 1;
    content.layer().borderColor = ui::Color::fromRGB255(221, 221, 221);
    title = std::make_shared<ui::Label>();
    title->setFont(ui::Font::named("Helvetica-Bold", 16));
    create = std::make_shared<ui::Label>();
    modify = std::make_shared<ui::Label>();
    for (const auto& label : {create, modify}) {
        label->setFont(ui::Font::named("Helvetica", 12));
        label->setTextColor(ui::Color::fromRGB255(128, 128, 133));
    }
    content.addSubview(title);
    content.addSubview(create);
    content.addSubview(modify);
}

void MemoItemCell::setData() {
    if (!data)
        return;
    title->setText(data->subject().value_or(""));
    create->setText("생성일자 : " + memoDateText(data->insDate()));
    modify->setText("수정일자 : " + memoDateText(data->modDate()));
}

void MemoItemCell::layoutSubviews() {
    CommonCCell::layoutSubviews();
    // Labels keep 16-point side margins: in a 300-wide content view each is 268 wide, stacked at
    // 14, 50 and 74.
    const double width = contentView()->bounds().width() - 32;
    title->setFrame({16, 14, width, 24});
    create->setFrame({16, 50, width, 18});
    modify->setFrame({16, 74, width, 18});
}
