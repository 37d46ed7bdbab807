/*
 * Declares the attached-file row, with its subviews and the tap that opens the file.
 */
#pragma once

#include <memory>

#include "entity/models/NoteMessageModels.h"
#include "platform/uikit/GestureRecognizerDelegate.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TapGestureRecognizer.h"
#include "ui/layout/UIRelativeTableViewCell.h"

class FileListViewController;

// One attached file: icon, name, size and the new badge. A tap anywhere but on the icon opens it.
class FileInfoView : public UIRelativeTableViewCell, public ui::GestureRecognizerDelegate {
  public:
    FileInfoView(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // Held weakly, so taps open nothing once the list is gone.
    std::weak_ptr<FileListViewController> parentVC;
    // The row's record; may be null, which shows an empty row.
    std::shared_ptr<RP_GetMessageListItem_File_R> __data;
    std::shared_ptr<ui::ImageView> fileImageView;
    std::shared_ptr<ui::ImageView> checkImageView;
    std::shared_ptr<ui::Label> fileNameTextView;
    std::shared_ptr<ui::Label> fileSizeTextView;
    std::shared_ptr<ui::ImageView> newImageView;
    std::shared_ptr<ui::TapGestureRecognizer> imageTap;  // never made
    std::shared_ptr<ui::TapGestureRecognizer> captionTap;

    // Virtual, so a subclass can fill the row its own way.
    virtual void setData(const std::shared_ptr<RP_GetMessageListItem_File_R>& data);
    void openDownloadedFile();
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  private:
    // Handed to the tap recognizer together with its callback when the constructor makes it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
