/*
 * Builds and drives the settings row that picks the member sort order, kept in CommonFunc's store
 * under alignmentKey as byName or byPosition. The constructor makes a title, two box images with
 * their labels and a tap button over each pair. updateCell fills the texts and ticks the box that
 * matches the stored value, storing byName when nothing is stored. A tap stores the new choice and
 * swaps the ticks. layoutSubviews places every view at fixed coordinates inside the content view.
 */
#include "profile/settings/SettingAlignmetlCell.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "platform/foundation/Log.h"
#include "platform/render/Font.h"

namespace {

// A missing text gives an empty string, so the label is cleared rather than keeping old text.
std::string keyText(const char* key) {
    return localizedMessage(key, CommonFunc::getLanguage()).value_or("");
}

std::shared_ptr<ui::Image> box(bool ticked) {
    return AppFunc::loadBundleImage(ticked ? "checkbox_selected.png" : "checkbox_unselected.png");
}

}  // namespace

SettingAlignmetlCell::SettingAlignmetlCell() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    lblCellTitle = std::make_shared<ui::Label>();
    lblCellTitle->setFont(ui::Font::named("Helvetica-Bold", 16));
    imgCheckBox1 = std::make_shared<ui::ImageView>();
    imgCheckBox2 = std::make_shared<ui::ImageView>();
    lblName = std::make_shared<ui::Label>();
    lblPosition = std::make_shared<ui::Label>();
    for (const auto& label : {lblName, lblPosition})
        label->setFont(ui::Font::named("Helvetica", 14));
    nameButton = std::make_shared<ui::Button>();
    positionButton = std::make_shared<ui::Button>();
    // The buttons are this cell's own subviews: they never outlive it.
    nameButton->addAction([this](ui::Control&, const ui::Event*) { selectNameOrder(); },
                          ui::ControlEvent::touchUpInside);
    positionButton->addAction([this](ui::Control&, const ui::Event*) { selectPositionOrder(); },
                              ui::ControlEvent::touchUpInside);
    // The buttons are added last, so they lie above the boxes and labels and receive the taps.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             lblCellTitle, imgCheckBox1, lblName, imgCheckBox2, lblPosition, nameButton, positionButton})
        contentView()->addSubview(view);
}

void SettingAlignmetlCell::updateCell() {
    // Only the SettingAlignment row is filled. A missing cellName also compares unequal and
    // returns here.
    if (cellName != "SettingAlignment")
        return;
    lblCellTitle->setText(keyText("TEXTUSERALIGNMENTTITLE"));
    lblName->setText(keyText("TEXTPRIVATENAME"));
    lblPosition->setText(keyText("TEXTPRIVATEPOSITION"));
    // Both boxes are cleared first, so a stored value that is neither byName nor byPosition leaves
    // no box ticked.
    imgCheckBox1->setImage(box(false));
    imgCheckBox2->setImage(box(false));
    const auto stored = CommonFunc::getData(alignmentKey);
    // A missing or empty value makes name order the default, and it is written back so later reads
    // find it.
    if (!stored || stored->empty()) {
        CommonFunc::setData(byName, alignmentKey);
        imgCheckBox1->setImage(box(true));
    } else if (*stored == byName) {
        imgCheckBox1->setImage(box(true));
    } else if (*stored == byPosition) {
        imgCheckBox2->setImage(box(true));
    }
}

void SettingAlignmetlCell::selectNameOrder() {
    ui::log("onClickAlignmentName");
    // Tapping the choice already stored does nothing. The stored optional equals byName only when
    // it holds that text.
    if (CommonFunc::getData(alignmentKey) == byName)
        return;
    CommonFunc::setData(byName, alignmentKey);
    tick(true);
}

void SettingAlignmetlCell::selectPositionOrder() {
    ui::log("onClickAlignmentPosition");
    if (CommonFunc::getData(alignmentKey) == byPosition)
        return;
    CommonFunc::setData(byPosition, alignmentKey);
    tick(false);
}

// Exactly one box is ticked: true ticks the name box, false the position box.
void SettingAlignmetlCell::tick(bool name) {
    imgCheckBox1->setImage(box(name));
    imgCheckBox2->setImage(box(!name));
}

void SettingAlignmetlCell::layoutSubviews() {
    SettingCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    lblCellTitle->setFrame({20, 16, bounds.width() - 40, 24});
    const double boxY = 50;
    imgCheckBox1->setFrame({20, boxY, 22, 22});
    lblName->setFrame({48, boxY, 80, 22});
    imgCheckBox2->setFrame({140, boxY, 22, 22});
    lblPosition->setFrame({168, boxY, 80, 22});
    // Each tap area reaches 6 points left of its box and 8 above it, and is 38 high against the
    // box's 22. The name area spans x 14 to 134 and the position area 134 to 254, so the two meet
    // without overlapping.
    nameButton->setFrame({14, boxY - 8, 120, 38});
    positionButton->setFrame({134, boxY - 8, 120, 38});
}
