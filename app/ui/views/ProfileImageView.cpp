/*
 * Shows a profile photo named by a comma-separated descriptor of file name, size and date, fetched
 * through a FileDownLoadManager. setPic cancels the last download, shows the placeholder and, for
 * a usable descriptor, asks for the photo under a fresh integer key kept in nIndex;
 * responseTcpData acts only on the answer carrying that key.
 */
#include "ui/views/ProfileImageView.h"

#include <charconv>
#include <vector>

#include "core/AppFunc.h"
#include "platform/foundation/Text.h"
#include "platform/render/Image.h"

ProfileImageView::ProfileImageView(const ui::Rect& frame)
    : ui::ImageView(frame), FDM(std::make_shared<FileDownLoadManager>()) {
    setClipsToBounds(true);
}

ProfileImageView::ProfileImageView() = default;

ProfileImageView::ProfileImageView(std::shared_ptr<ui::Image> image) : ui::ImageView(std::move(image)) {}

std::optional<ProfileImageView::PhotoDescriptor> ProfileImageView::parseDescriptor(
    const std::string& descriptor) {
    // For "p.jpg,2048,d" the name is p.jpg, the size 2048 and the date d; fields past the third
    // are ignored.
    auto parts = ui::Text::split(descriptor, ",");
    if (parts.size() < 3) {
        return std::nullopt;
    }
    PhotoDescriptor result;
    result.fileName = parts[0];
    const auto& size = parts[1];
    auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), result.fileSize);
    // The whole field must parse: "12k" stops before its end and is refused, as is an empty field.
    if (size.empty() || error != std::errc() || end != size.data() + size.size()) {
        return std::nullopt;
    }
    result.fileDate = parts[2];
    return result;
}

void ProfileImageView::showPlaceholder() {
    setImage(ui::Image::named(placeholderImageName));
}

void ProfileImageView::setPic(const std::optional<std::string>& descriptor) {
    // A view built without a manager gets one on first use.
    if (!FDM) {
        FDM = std::make_shared<FileDownLoadManager>();
    }
    FDM->cancel();
    sPic = descriptor;
    // Shown first, so it stays for a missing, malformed or no-photo descriptor.
    showPlaceholder();
    if (!descriptor) {
        return;
    }
    // A descriptor whose size is no number cannot be asked for: the placeholder stays.
    auto parsed = parseDescriptor(*descriptor);
    if (!parsed || parsed->fileName == noPhotoFileName) {
        return;
    }
    // Each request gets a new key: after two calls the key is 2, and a late answer carrying 1 is
    // ignored.
    nIndex = nIndex.value_or(0) + 1;
    auto self = std::dynamic_pointer_cast<ProfileImageView>(sharedView());
    FDM->requestImage(std::shared_ptr<TcpReceiverDelegate>(self, static_cast<TcpReceiverDelegate*>(this)),
                      parsed->fileName, parsed->fileSize, parsed->fileDate,
                      FileDownLoadManager::destProfilePhoto, 0, std::nullopt, RequestKey(*nIndex));
}

void ProfileImageView::responseTcpData(std::int32_t status, std::int32_t,
                                       const std::optional<std::string>& responseCode,
                                       const std::optional<std::string>& data, bool,
                                       const std::optional<std::string>&, const RequestKey& requestKey) {
    auto key = requestKey.asInt64();
    // Only integer keys are ours; an answer to an earlier descriptor is stale.
    if (!key || std::holds_alternative<double>(requestKey.storage()) || !nIndex || *key != *nIndex) {
        return;
    }
    // Anything but status 0, code "svok" and a body, including a missing body, shows the failure
    // image.
    if (status == 0 && responseCode == "svok" && data) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
        setImage(ui::Image::fromData({bytes, data->size()}));
        return;
    }
    setImage(AppFunc::loadBundleImage(failureImageFile));
}
