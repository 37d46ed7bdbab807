/*
 * Builds the employee-search result row in code: a photo with a small presence icon over it, a
 * bold name line and a grey detail line. configureCell redraws all four from data and does nothing
 * while data is empty.
 */
#include "organisation/chart/EmpSearchUserCell.h"

#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "ui/layout/ViewExtensions.h"

EmpSearchUserCell::EmpSearchUserCell()
    : CommonCell(ui::TableViewCellStyle::defaultStyle, "EmpSearchUserCell") {
    profile = std::make_shared<ProfileImageView>(ui::Rect{{0, 0}, {46, 46}});
    state = std::make_shared<ui::ImageView>();
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::named("Helvetica-Bold", 15));
    name->setTextColor(ui::Color::blackColor());
    desc = std::make_shared<ui::Label>();
    desc->setFont(ui::Font::named("Helvetica", 13));
    desc->setTextColor(ui::Color::fromRGB255(120, 120, 120));
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{profile, state, name, desc})
        contentView()->addSubview(v);
    // The image setup in awakeFromNib runs here, once profile exists.
    awakeFromNib();
}

void EmpSearchUserCell::awakeFromNib() {
    profile->FDM = std::make_shared<FileDownLoadManager>();
    setImageMask(*profile, "profile_empty");
}

std::string EmpSearchUserCell::nameText(const RP_DptUser_R& user) {
    // Absent fields become empty strings, so a name "A" with no position gives "A  " with two
    // trailing spaces.
    return user.uNM().value_or("") + " " + user.poz().value_or("") + " ";
}

std::string EmpSearchUserCell::descText(const RP_DptUser_R& user) {
    const std::string dept = user.dept().value_or("");
    // Department "Sales" with duty "Lead" gives "Sales | Lead"; no duty gives "Sales"; an empty
    // department gives just "Lead".
    if (!user.biz())
        return dept;
    if (dept.empty())
        return *user.biz();
    return dept + " | " + *user.biz();
}

void EmpSearchUserCell::configureCell() {
    if (!data)
        return;
    profile->setPic(data->pic());
    state->setImage(_Utils::shared().presenceImage(data->sta()));
    name->setText(nameText(*data));
    desc->setText(descText(*data));
}

void EmpSearchUserCell::layoutSubviews() {
    CommonCell::layoutSubviews();
    const ui::Size size = contentView()->bounds().size;
    profile->setFrame({{14, (size.height - 46) / 2}, {46, 46}});
    // At the row height of 66 the photo spans y 10 to 56 and x 14 to 60, and the 14-point icon at
    // x 46, y 42 sits on its lower-right corner.
    state->setFrame({{46, (size.height - 46) / 2 + 32}, {14, 14}});
    name->setFrame({{72, size.height / 2 - 22}, {size.width - 84, 20}});
    desc->setFrame({{72, size.height / 2 + 2}, {size.width - 84, 18}});
}
