/*
 * Composer variant that keeps all receivers in one list, `__users`, and splits them into To and CC
 * through the `dicTOorCC` map. The user names, ids, list screen and removals all derive from that
 * one list. The receiver and attachment bars get a different detail image and an extra image-bar
 * button. Its body holds only the plain text. A camera picture replaces every earlier attachment.
 */
#include "messagebox/compose/SendMessageViewController2.h"

#include <algorithm>

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "messagebox/compose/SendMessageBars.h"
#include "ui/layout/ControlHelper.h"
#include "ui/layout/LayoutParams.h"

SendMessageViewController2::SendMessageViewController2() {
    // Relies on the base constructor having already created `tabBar`, `ccTabBar` and `imgBar`.
    for (const auto& button : {tabBar->detailButton, ccTabBar->detailButton}) {
        button->setImage(AppFunc::loadBundleImage("navigation_hidden_function.png"),
                         ui::ControlState::normal);
        button->setImageEdgeInsets({});
    }
    // The clear button moves 30 in from the right. The new button is created with the same
    // arguments the clear button first got, so it takes the clear button's old place.
    if (auto params = findLayoutParams(imgBar.get(), imgBar->clearButton.get()))
        params->rightMargin = 30;
    imgDetailButton =
        ControlHelper::createButton(*imgBar, false, false, false, true, false, std::nullopt, std::nullopt,
                                    AppFunc::loadBundleImage("navigation_hidden_function.png"), nullptr,
                                    nullptr, nullptr, 30, 30, 0, 0, 0, 0, 14, std::nullopt);
    imgBar->addSubview(imgDetailButton);
}

// A user counts as To unless the map holds an entry for their id. With no map at all, every user
// is To. A user without an id is looked up under "".
entity::ModelList<RP_DptUser_R> SendMessageViewController2::receivers(bool to) const {
    entity::ModelList<RP_DptUser_R> out;
    if (!__users)
        return out;
    for (const auto& user : *__users) {
        bool isTO = true;
        if (dicTOorCC)
            if (auto found = dicTOorCC->find(user->getUserId().value_or("")); found != dicTOorCC->end())
                isTO = found->second;
        if (isTO == to)
            out.push_back(user);
    }
    return out;
}

std::string SendMessageViewController2::getToReceiverNames() {
    return namesOf(receivers(true), std::nullopt);
}

std::string SendMessageViewController2::getCcReceiverNames() {
    return namesOf(receivers(false), std::nullopt);
}

std::string SendMessageViewController2::getToUserIdList() {
    return toIdsOf(receivers(true));
}

std::string SendMessageViewController2::getCcUserIdList() {
    return ccIdsOf(receivers(false));
}

// Replaces the base body entirely: group lists, HTML and the text field are not set here.
void SendMessageViewController2::fillBody(RP_SendMessage_S& request, const std::string& text) {
    request.setMsgContent(text);
}

// The title uses the single-send text for zero or one receiver and the group text otherwise. The
// screen gets the current map and reports back to this controller as its delegate.
void SendMessageViewController2::openReceiverList() {
    auto list = std::make_shared<ReceiversViewController>();
    std::vector<std::string> ids;
    for (const auto& user : __users.value_or(entity::ModelList<RP_DptUser_R>{}))
        ids.push_back(user->getUserId().value_or(""));
    list->titleBar->titleTextView->setText(
        localizedMessage(ids.size() < 2 ? "TITLETEXTSINGLESENDMESSE" : "TITLETEXTGROUPSENDMESSAGE"));
    list->userIds = std::move(ids);
    list->dicTOorCC = dicTOorCC;
    list->isShowTO = true;
    list->__delegate = std::static_pointer_cast<TOorCCDelegate>(self());
    list->isEditable = true;
    present(list, true);
}

// The first list is not used. The new map replaces the old one, and users are removed by id match.
// Removed entries that are null or have no id are skipped.
void SendMessageViewController2::updateReceivers(const std::optional<ReceiverList>&,
                                                 const std::optional<ReceiverList>& delUsers,
                                                 const std::optional<TOorCCMap>& map) {
    dicTOorCC = map;
    // Those taken off the list get nothing.
    if (delUsers && __users)
        for (const auto& gone : *delUsers) {
            if (!gone || !gone->userId())
                continue;
            std::erase_if(*__users, [&](const auto& user) { return user->getUserId() == gone->userId(); });
        }
    updateNames();
}

void SendMessageViewController2::takeCameraImage(ui::ImagePickerController& picker,
                                                 const ui::ImagePickerInfo& info) {
    // A picker that is not the camera is only dismissed.
    if (picker.sourceType() != ui::ImagePickerSourceType::camera) {
        picker.dismiss(true);
        return;
    }
    // Without an image, the call returns and leaves the picker open.
    if (!info.originalImage)
        return;
    // The picture replaces whatever was attached.
    removeCopies();
    ++pictureGeneration_;
    // The resized count stays 0 until both saves are done. Until then `sendMessage` sees fewer
    // resized pictures than selected and does not send.
    selectedImageCount = 1;
    resizedImageCount = 0;
    resizedImagePathes.emplace();
    thumbnailPathes.emplace();
    localFileNames.emplace();
    // The single picture sits at index 0, named after today's date.
    setLocalFileName("Camera_" + AppFunc::todayDateString() + ".jpg", 0);
    saveResizedImage(info.originalImage, 0, 0);
    saveResizedImage(info.originalImage, 0, 1);
    resizedImageCount = 1;
    showPictureBar(true);
    picker.dismiss(true);
}
