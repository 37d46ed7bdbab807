/*
 * Draws one person in the room editor's horizontal strip and lets a fresh pick be dropped from it.
 * ChatEditVC sets data and calls configureCell, then hides the remove button for people already in
 * the room. layoutSubviews centres the 48-point photo and puts the remove button on its
 * upper-right corner. A tap on that button takes the person out of the current editor's newDict
 * and has the editor redraw both its strip and its result list.
 */
#include "chatlist/ChatEditJoinUserCell.h"

#include "chatlist/ChatEditVC.h"
#include "chatlist/ChatlistRules.h"
#include "entity/models/OrganisationModels.h"
#include "ui/layout/ViewExtensions.h"
#include "ui/views/ProfileImageView.h"

ChatEditJoinUserCell::ChatEditJoinUserCell() {
    profile = ChatlistRules::makeProfile(48);
    name = std::make_shared<ui::Label>();
    name->setFont(ui::Font::boldSystemFont(12));
    name->setTextAlignment(ui::TextAlignment::center);
    desc = std::make_shared<ui::Label>();
    desc->setFont(ui::Font::systemFont(11));
    desc->setTextColor(ui::Color::fromRGB255(139, 139, 139));
    desc->setTextAlignment(ui::TextAlignment::center);
    clear = std::make_shared<ui::Button>();
    clear->setTitle(std::string("✕"), ui::ControlState::normal);
    clear->setTitleColor(ui::Color::whiteColor(), ui::ControlState::normal);
    clear->titleLabel()->setFont(ui::Font::boldSystemFont(10));
    clear->setBackgroundColor(ui::Color::fromRGB255(120, 120, 120));
    setCornerRadius(*clear, 9);
    // The button lives in this item only, so the item outlives its action.
    clear->addAction([this](ui::Control&, const ui::Event*) { removeUser(); },
                     ui::ControlEvent::touchUpInside);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{profile, name, desc, clear})
        contentView()->addSubview(v);
}

void ChatEditJoinUserCell::configureCell() {
    if (!data)
        return;
    profile->setPic(data->pic());
    name->setText(data->uNM().value_or(""));
    desc->setText(data->poz().value_or(""));
}

void ChatEditJoinUserCell::removeUser() {
    // The editor is reached through the one whose view loaded last, not through any link held by
    // the item.
    auto editor = ChatEditVC::current();
    if (!data || !editor)
        return;
    // Erasing by id drops only a fresh pick: joinDict is untouched, and a user without an id
    // erases the empty key.
    editor->newDict.erase(data->uID().value_or(""));
    editor->reloadJoinList();
    // The result rows are redrawn too, so the matching search row's check box is redrawn unchecked
    // from newDict.
    editor->tableView->reloadData();
}

void ChatEditJoinUserCell::layoutSubviews() {
    CommonCCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    profile->setFrame({(w - 48) / 2, 6, 48, 48});
    setImageMask(*profile, ProfileImageView::placeholderImageName);
    // Example: in a 72-wide item the photo spans 12 to 60, so the 18-point button starts at 48 and
    // covers the photo's top-right corner by 12 points.
    clear->setFrame({(w + 48) / 2 - 12, 2, 18, 18});
    name->setFrame({0, 58, w, 16});
    desc->setFrame({0, 74, w, 14});
}
