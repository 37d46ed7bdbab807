/*
 * Drives one page of the picture pager: a black root holding a zoomable ImageScrollView and a
 * centred spinner. loadImage and removeCachedImage record the image, show the spinner and send a
 * request through a new FileDownLoadManager, with this page as the receiver and a RequestKey
 * naming the request. responseTcpData acts only on the requestImage answer: it shows the decoded
 * picture or falls back to the expired one, then reports to the pager so it can set its delete
 * button.
 */
#include "chatroom/AlbumUnitViewController.h"

#include "chatroom/AlbumViewController.h"
#include "core/AppFunc.h"
#include "entity/models/ChatMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "platform/foundation/Log.h"
#include "platform/render/Image.h"
#include "platform/render/ImageCodec.h"

namespace {
constexpr double progressSide = 30;
}  // namespace

AlbumUnitViewController::AlbumUnitViewController(std::size_t index) : pageIndex(index) {
    ui::log("__pageIndex : " + std::to_string(index));
}

void AlbumUnitViewController::loadView() {
    auto root = std::make_shared<ui::View>();
    root->setBackgroundColor(ui::Color::blackColor());
    setView(root);
    scrollView = std::make_shared<ImageScrollView>();
    scrollView->setBackgroundColor(ui::Color::blackColor());
    // A page built without an index is treated as page 0.
    scrollView->setIndex(pageIndex.value_or(0));
    progressBar = std::make_shared<ui::ActivityIndicatorView>();
    progressBar->setHidden(true);
    root->addSubview(scrollView);
    root->addSubview(progressBar);
}

void AlbumUnitViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    const ui::Rect b = view()->bounds();
    scrollView->setFrame(b);
    // For bounds of 320×480 the spinner goes to (145, 225, 30, 30).
    progressBar->setFrame(
        {(b.width() - progressSide) / 2, (b.height() - progressSide) / 2, progressSide, progressSide});
}

void AlbumUnitViewController::showProgress() {
    // The pager calls loadImage before the page is placed on screen, so the views may not exist
    // yet.
    loadViewIfNeeded();
    progressBar->setHidden(false);
    progressBar->startAnimating();
}

void AlbumUnitViewController::hideProgress() {
    progressBar->setHidden(true);
    progressBar->stopAnimating();
}

void AlbumUnitViewController::loadImage(const std::shared_ptr<RP_ChatType_Image_R>& image, std::int32_t dest,
                                        std::int64_t msgId) {
    imageData = image;
    showProgress();
    if (!image)
        return;
    // shared_from_this needs the page to be owned by a shared_ptr, as the pager's make_shared
    // pages are.
    auto self = std::dynamic_pointer_cast<TcpReceiverDelegate>(shared_from_this());
    std::make_shared<FileDownLoadManager>()->requestImage(self, image->uniqueFileName(), image->fileSize(),
                                                          std::nullopt, dest, msgId, image->fileId(),
                                                          RequestKey(std::string("requestImage")));
}

void AlbumUnitViewController::removeCachedImage(const std::shared_ptr<RP_ChatType_Image_R>& image) {
    imageData = image;
    showProgress();
    if (!image)
        return;
    auto self = std::dynamic_pointer_cast<TcpReceiverDelegate>(shared_from_this());
    // The answer comes back keyed "deleteImage", which responseTcpData ignores.
    std::make_shared<FileDownLoadManager>()->deleteImage(self, image->uniqueFileName(), image->fileSize(),
                                                         std::nullopt,
                                                         RequestKey(std::string("deleteImage")));
}

void AlbumUnitViewController::showExpiredImage() {
    loadViewIfNeeded();
    // A false showsPicture makes the pager hide its delete button for this page.
    showsPicture = false;
    scrollView->displayImage(
        AppFunc::redrawImage(AppFunc::loadBundleImage("chat_img_termination.png"), expiredSide, expiredSide));
    hideProgress();
}

void AlbumUnitViewController::responseTcpData(std::int32_t status, std::int32_t,
                                              const std::optional<std::string>& responseCode,
                                              const std::optional<std::string>& data, bool,
                                              const std::optional<std::string>&,
                                              const RequestKey& requestKey) {
    // Only the download answer changes the page; the delete answer is dropped here.
    if (requestKey.asString() != "requestImage")
        return;
    loadViewIfNeeded();
    std::shared_ptr<ui::Image> picture;
    // A picture needs status 0, the "svok" code and a body. A body that fails to decode leaves
    // picture null and ends at the expired image like any failed request.
    if (status == 0 && responseCode == "svok" && data)
        picture = ui::ImageCodec::decode(
                      std::span(reinterpret_cast<const std::uint8_t*>(data->data()), data->size()))
                      .image;
    if (picture) {
        scrollView->displayImage(picture);
        scrollView->setSavable(true);
        showsPicture = true;
    } else {
        showExpiredImage();
        // Set after showExpiredImage so the placeholder cannot be saved.
        scrollView->setSavable(false);
    }
    hideProgress();
    // Only the page on screen decides the pager's delete button.
    if (auto pager = parentVC.lock())
        pager->pageAnswered(*this);
}
