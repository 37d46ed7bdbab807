/*
 * Builds a file row's views once in the constructor and fills them from a file record in setData.
 * A tap on the row outside the icon asks the parent list to open the file.
 */
#include "chatroom/files/FileInfoView.h"

#include "chatroom/files/FileListViewController.h"
#include "core/AppFunc.h"
#include "ui/layout/ControlHelper.h"

namespace {
const ui::Color& rowGrey() {
    static const ui::Color color = ui::Color::fromRGB255(238, 238, 238);
    return color;
}
}  // namespace

FileInfoView::FileInfoView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : UIRelativeTableViewCell(style, std::move(reuseIdentifier)) {
    // Rows start grey; setData switches them to white unless the file is checked.
    setBackgroundColor(rowGrey());
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    auto add = [this](const std::shared_ptr<ui::View>& view, bool right, double w, double h, double top,
                      double left, double rightMargin) {
        auto params =
            ControlHelper::addCellParams(*this, false, false, false, right, w, h, top, left, rightMargin, 0);
        params->baseView = view;
        addSubview(view);
    };
    fileImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_attached_file.png"));
    add(fileImageView, false, 40, 40, 10, 10, 0);
    checkImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("list_icon_check.png"));
    checkImageView->setHidden(true);
    // The check mark sits in the icon's place, hidden until the file is checked.
    add(checkImageView, false, 40, 40, 10, 10, 0);

    fileNameTextView = std::make_shared<ui::Label>();
    fileNameTextView->setFont(ControlHelper::font(false, 13));
    fileNameTextView->setTextColor(ui::Color::blackColor());
    fileNameTextView->setNumberOfLines(0);
    fileNameTextView->setLineBreakMode(ui::LineBreakMode::truncateMiddle);
    // Name and size leave 60 points on each side. That clears the 10-point margin and 40-point
    // icon on the left, and the 30-point badge 15 points from the right edge.
    add(fileNameTextView, false, matchParentSize, 30, 10, 60, 60);

    fileSizeTextView = std::make_shared<ui::Label>();
    fileSizeTextView->setFont(ControlHelper::font(false, 10));
    fileSizeTextView->setTextColor(ui::Color::fromRGB255(59, 89, 152));
    add(fileSizeTextView, false, matchParentSize, 13, 44, 60, 60);

    newImageView = std::make_shared<ui::ImageView>(AppFunc::loadBundleImage("navigation_new_msg.png"));
    newImageView->setHidden(true);
    add(newImageView, true, 30, 30, 15, 0, 15);

    captionTap = std::make_shared<ui::TapGestureRecognizer>(
        alive_, [this](ui::GestureRecognizer&) { openDownloadedFile(); });
    addGestureRecognizer(captionTap);
}

void FileInfoView::setData(const std::shared_ptr<RP_GetMessageListItem_File_R>& data) {
    __data = data;
    // Set here rather than in the constructor, where shared_from_this is not yet usable, and only
    // on the first call.
    if (!captionTap->delegate())
        captionTap->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(shared_from_this()));
    // A null record clears both labels and hides the check mark and the badge.
    fileNameTextView->setText(data ? data->name().value_or("") : "");
    fileSizeTextView->setText(data ? AppFunc::fileSizeText(data->size()) : "");
    const bool checked = data && data->isCheck();
    checkImageView->setHidden(!checked);
    setBackgroundColor(checked ? rowGrey() : ui::Color::whiteColor());
    newImageView->setHidden(!(data && data->isNew()));
    setNeedsLayout();
}

void FileInfoView::openDownloadedFile() {
    // Does nothing once the list is gone or before any data is set.
    if (auto list = parentVC.lock(); list && __data)
        list->openFile(__data);
}

bool FileInfoView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    // The icon itself is no target.
    return !fileImageView->bounds().contains(recognizer.locationInView(fileImageView.get()));
}
