/*
 * Builds the two bars at the top of the file list. The title bar holds a back button, a title
 * label and a download button that starts hidden, and the tab strip holds one centred localized
 * label. Back dismisses the list only while the bar's parentVC can still be locked.
 */
#include "chatroom/files/FileListBars.h"

#include "chatroom/files/FileListViewController.h"
#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/uikit/ModalKeys.h"
#include "ui/layout/ControlHelper.h"

FileListTitleBar::FileListTitleBar() {
    setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*this, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    backButton->setImageEdgeInsets({10, 10, 10, 10});
    // The handler is registered with alive_, the bar's own token, and only forwards the touch to
    // onBackClick.
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { onBackClick(); }, ui::ControlEvent::touchUpInside);
    ui::ModalKeys::goesBackOnEscape(backButton);
    titleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 100, 0, 18);
    downloadButton =
        ControlHelper::createButton(*this, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_attached_file.png"), nullptr,
                                    nullptr, nullptr, 40, 50, 0, 0, 0, 0, 14, std::nullopt);
    downloadButton->setImageEdgeInsets({10, 5, 10, 5});
    downloadButton->setHidden(true);
    addSubview(backButton);
    addSubview(titleTextView);
    addSubview(downloadButton);
}

void FileListTitleBar::onBackClick() {
    // parentVC is weak and is filled in by the list's viewWillAppear, so a tap after the list is
    // gone does nothing.
    if (auto list = parentVC.lock())
        list->dismiss(true);
}

FileListTabBar::FileListTabBar() {
    setBackgroundColor(ui::Color::fromRGB255(42, 65, 113));
    recvTitleTextView =
        ControlHelper::createLabel(*this, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 16, 7, 15, 15, 0, 12);
    recvTitleTextView->setTextAlignment(ui::TextAlignment::center);
    recvTitleTextView->setText(localizedMessage("TEXTADDEDFILELIST"));
    addSubview(recvTitleTextView);
}
