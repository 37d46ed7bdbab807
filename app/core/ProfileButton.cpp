/*
 * Shows the placeholder at once, then asks the download manager for the photo of the newest
 * descriptor and shows it when the matching answer arrives. Each request carries the incremented
 * nIndex as its key, and responseTcpData drops every answer whose key differs. A slow answer for
 * an older descriptor therefore never overwrites a newer one.
 */
#include "core/ProfileButton.h"

#include "core/AppFunc.h"
#include "platform/render/Image.h"
#include "ui/views/ProfileImageView.h"

ProfileButton::ProfileButton() : FDM(std::make_shared<FileDownLoadManager>()) {}

void ProfileButton::showImage(std::shared_ptr<ui::Image> image) {
    setImage(image, ui::ControlState::normal);
    setImage(image, ui::ControlState::highlighted);
}

void ProfileButton::setProfileImage(const std::optional<std::string>& picturePath) {
    // Cancels the pending download before a new descriptor replaces it.
    if (FDM)
        FDM->cancel();
    sPic = picturePath;
    showImage(AppFunc::loadBundleImage(placeholderFile));
    if (!picturePath || !FDM)
        return;
    // A size that is no decimal number cannot be asked for: the placeholder stays.
    const auto parsed = ProfileImageView::parseDescriptor(*picturePath);
    if (!parsed || parsed->fileName == ProfileImageView::noPhotoFileName)
        return;
    // An emptied counter restarts at 1; from 0 the first request is key 1, the next key 2.
    nIndex = nIndex.value_or(0) + 1;
    // The aliasing constructor shares the button's ownership, so the button stays alive while the
    // manager holds it as delegate.
    auto self = std::dynamic_pointer_cast<ProfileButton>(sharedView());
    FDM->requestImage(std::shared_ptr<TcpReceiverDelegate>(self, static_cast<TcpReceiverDelegate*>(this)),
                      parsed->fileName, parsed->fileSize, parsed->fileDate,
                      FileDownLoadManager::destProfilePhoto, std::nullopt, std::nullopt, RequestKey(*nIndex));
}

void ProfileButton::responseTcpData(std::int32_t status, std::int32_t,
                                    const std::optional<std::string>& responseCode,
                                    const std::optional<std::string>& data, bool,
                                    const std::optional<std::string>&, const RequestKey& requestKey) {
    const auto key = requestKey.asInt64();
    // Keys that are not integers, that are doubles, or that are not the latest counter are
    // ignored.
    if (!key || std::holds_alternative<double>(requestKey.storage()) || !nIndex || *key != *nIndex)
        return;
    std::shared_ptr<ui::Image> photo;
    // A photo is decoded only for status 0 with "svok" and data present.
    if (status == 0 && responseCode == "svok" && data)
        photo = ui::Image::fromData({reinterpret_cast<const std::uint8_t*>(data->data()), data->size()});
    // Data that is no picture shows the placeholder too.
    showImage(photo ? photo : AppFunc::loadBundleImage(placeholderFile));
}
