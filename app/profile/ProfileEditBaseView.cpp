/*
 * A plain row for the older profile edit tables: the constructor places an initially hidden chat
 * icon and the title and content labels, and setData shows a profile entry and tints the
 * background by whether it may be edited.
 */
#include "profile/ProfileEditBaseView.h"

#include "ui/layout/ControlHelper.h"

ProfileEditBaseView::ProfileEditBaseView() {
    chatImageView = std::make_shared<ui::ImageView>();
    auto imageParams = ControlHelper::addCellParams(*this, false, false, false, false, 40, 40, 10, 10, 0, 0);
    imageParams->baseView = chatImageView;
    titleTextView =
        ControlHelper::createCellLabel(*this, false, false, false, false, true, ui::Color::blackColor(),
                                       ui::Color::clearColor(), 60, 40, 10, 30, 10, 0, 14);
    contentTextView = ControlHelper::createCellLabel(
        *this, false, false, false, false, false, ui::Color::fromRGB255(128, 128, 133),
        ui::Color::clearColor(), matchParentSize, 40, 10, 90, 10, 0, 11);
    addSubview(chatImageView);
    addSubview(titleTextView);
    addSubview(contentTextView);
    chatImageView->setHidden(true);
}

void ProfileEditBaseView::setData(const std::shared_ptr<ProfileData>& data) {
    __data = data;
    // A missing entry or a missing title or content shows empty text, so a reused row never keeps
    // the previous entry's words.
    titleTextView->setText(data && data->title ? *data->title : std::string());
    contentTextView->setText(data && data->content ? *data->content : std::string());
    // Only an entry whose userEditable is present and true counts as editable; a null entry, or
    // one with no flag, gets the grey background.
    const bool editable = data && data->userEditable.value_or(false);
    setBackgroundColor(editable ? ui::Color::fromRGB255(255, 255, 255)
                                : ui::Color::fromRGB255(221, 221, 223));
}
