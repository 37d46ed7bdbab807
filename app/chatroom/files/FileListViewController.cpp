/*
 * Shows a message's attachments in a table, one FileInfoView row per file, under a fixed title bar
 * and tab strip. viewWillAppear copies files into dataList, and cellForRow hands each cell its
 * file and this controller. openFile refuses files not meant for phones and sends png, jpg and
 * jpeg files to the album pager. A file already cached in the message folder opens at once; any
 * other file is fetched first by a FileDownLoadManager keyed by that file. responseTcpData writes
 * the answer into that folder and then opens it as a PDF page or through the open-in menu.
 */
#include "chatroom/files/FileListViewController.h"

#include <algorithm>
#include <cctype>

#include "chatroom/AlbumViewController.h"
#include "core/LocalizedMessage.h"
#include "entity/models/ChatMessageModels.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "ui/layout/LayoutParams.h"
#include "ui/popup/CommonDialog.h"
#include "ui/views/NewWebViewViewController.h"

namespace {

// Returns the extension without its dot, lower-cased: "Report.PDF" gives "pdf" and
// "archive.tar.gz" gives "gz". A name with no dot gives an empty string, which matches no type
// checked below.
std::string lowerExtension(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    // extension() keeps the leading dot, so it is dropped here.
    if (!ext.empty())
        ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// True only when a path was given, it names an existing entry that is not a directory, and reading
// it succeeds; the read loads the whole file just to test it.
bool isReadableFile(const std::optional<std::filesystem::path>& path) {
    return path && ui::FileManager::fileExists(*path) && !ui::FileManager::isDirectory(*path) &&
           ui::FileManager::read(*path).has_value();
}

}  // namespace

FileListViewController::FileListViewController() {
    overScrollTableView->setBackgroundColor(ui::Color::fromRGB255(238, 238, 238));
    overScrollTableView->registerClass<FileInfoView>(DEF_FILEINFOVIEW_NAME);
    overScrollTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    overScrollTableView->setSeparatorColor(ui::Color::fromRGB255(204, 204, 204));
    // The table starts below both bars: 50 + 30 = 80 points from the top.
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = FileListTitleBar::height + FileListTabBar::height;

    titleBar = std::make_shared<FileListTitleBar>();
    screenLayout->addParamsWithHeight(FileListTitleBar::height)->baseView = titleBar;
    tabBar = std::make_shared<FileListTabBar>();
    auto tabParams = screenLayout->addParamsWithHeight(FileListTabBar::height);
    // The tab strip sits directly under the 50-point title bar.
    tabParams->topMargin = FileListTitleBar::height;
    tabParams->baseView = tabBar;
    screenLayout->addSubview(titleBar);
    screenLayout->addSubview(tabBar);
}

void FileListViewController::viewWillAppear(bool animated) {
    TableBaseViewController::viewWillAppear(animated);
    titleBar->parentVC = std::dynamic_pointer_cast<FileListViewController>(sharedBase());
    // Rebuilt on every appearance from files, clearing each file's new and checked marks; with no
    // files the table is empty.
    dataList = std::make_shared<ListRows>();
    if (files)
        for (const auto& file : *files) {
            file->setIsNew(false);
            file->setIsCheck(false);
            dataList->push_back(file);
        }
    overScrollTableView->reloadData();
}

// Returns null for a row past the end or a row that does not hold a File, so callers need no
// separate bounds check.
FileListViewController::File FileListViewController::fileAt(std::size_t row) const {
    if (!dataList || row >= dataList->size())
        return nullptr;
    const auto* file = std::any_cast<File>(&(*dataList)[row]);
    return file ? *file : nullptr;
}

double FileListViewController::rowHeight(ui::TableView&, const ui::IndexPath&) {
    return rowHeightValue;
}

std::shared_ptr<ui::TableViewCell> FileListViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    // A negative row, or a row with no file, falls back to the base class cell.
    auto file = indexPath.row >= 0 ? fileAt(static_cast<std::size_t>(indexPath.row)) : nullptr;
    if (!file)
        return TableBaseViewController::cellForRow(tableView, indexPath);
    auto cell = std::dynamic_pointer_cast<FileInfoView>(
        tableView.dequeueReusableCellWithIdentifier(DEF_FILEINFOVIEW_NAME, indexPath));
    // Each dequeued cell is given this controller and its file again, because a reused cell still
    // holds what an earlier row set.
    cell->parentVC = std::dynamic_pointer_cast<FileListViewController>(sharedBase());
    cell->setData(file);
    return cell;
}

std::optional<std::filesystem::path> FileListViewController::attachmentPath(
    const RP_GetMessageListItem_File_R& file) const {
    // The server's name is joined only as a plain file name.
    return FileDownLoadManager::cachedFilePath(file.name(), std::nullopt, FileDownLoadManager::destMessage,
                                               msgId);
}

void FileListViewController::openFile(const File& file) {
    if (!file)
        return;
    // A file not marked for mobile stops here with an OK dialog and is never looked up or fetched.
    if (!file->isMobile()) {
        CommonDialog::showDialog(sharedBase(), nullptr, std::nullopt,
                                 localizedMessage("TOASTWARNINGNOTMOBILEFILE"), localizedMessage("COMMON_OK"),
                                 std::nullopt, 0);
        return;
    }
    const auto ext = lowerExtension(file->name().value_or(""));
    // Pictures are handed over by name and size only, and the album pager fetches them from the
    // message destination itself. msgId becomes 0 when the list has none.
    if (ext == "png" || ext == "jpg" || ext == "jpeg") {
        auto image = std::make_shared<RP_ChatType_Image_R>();
        image->setUniqueFileName(file->name());
        image->setFileSize(file->size());
        auto album = std::make_shared<AlbumViewController>();
        album->startPage = 0;
        album->files = entity::ModelList<RP_ChatType_Image_R>{image};
        album->imageType = FileDownLoadManager::destMessage;
        album->msgId = msgId.value_or(0);
        present(album, true);
        return;
    }
    const auto path = attachmentPath(*file);
    if (!path)
        return;  // a name that would leave the message's folder opens nothing
    // A file already on disk opens at once: a PDF in a web page, anything else through the open-in
    // menu.
    if (isReadableFile(path)) {
        ext == "pdf" ? openPdf(file) : openDocument(file);
        return;
    }
    // Otherwise the loading view stays up until responseTcpData runs. The manager is kept in
    // downloads_ until it stops running.
    startLoadingView();
    auto manager = std::make_shared<FileDownLoadManager>();
    downloads_.push_back(manager);
    // The file itself travels as the request key, so the answer can be tied back to it.
    manager->requestImage(std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedBase()), file->name(),
                          file->size(), std::nullopt, FileDownLoadManager::destMessage, msgId, std::nullopt,
                          RequestKey(file));
}

void FileListViewController::openPdf(const File& file) {
    // The path is checked again here because openPdf and openDocument are public and can be
    // reached without openFile.
    const auto path = attachmentPath(*file);
    if (!path)
        return;
    auto page = std::make_shared<NewWebViewViewController>();
    page->startURL = ui::URL::fileURL(path->string());
    page->titleStr = file->name();
    present(page, true);
}

void FileListViewController::openDocument(const File& file) {
    const auto path = attachmentPath(*file);
    if (!path)
        return;
    documentController =
        ui::DocumentInteractionController::interactionControllerWithURL(ui::URL::fileURL(path->string()));
    // The menu is anchored to a fixed 320 by 100 rectangle at the top-left of the view. Its
    // controller is stored in documentController rather than in a local.
    documentController->presentOpenInMenuFromRect({0, 0, 320, 100}, view(), true);
}

void FileListViewController::responseTcpData(std::int32_t status, std::int32_t,
                                             const std::optional<std::string>& responseCode,
                                             const std::optional<std::string>& data, bool,
                                             const std::optional<std::string>&,
                                             const RequestKey& requestKey) {
    // Finished managers are dropped on every answer, including this one once it reports it is no
    // longer running.
    std::erase_if(downloads_, [](const auto& manager) { return !manager->isRunning(); });
    auto file = requestKey.asObject<RP_GetMessageListItem_File_R>();
    // Only an answer with status 0, response code svok and a body is written; any other answer
    // just ends the loading view.
    if (file && status == 0 && responseCode == "svok" && data) {
        if (const auto path = attachmentPath(*file)) {
            // The message folder may not exist yet on a first download, so it is created before
            // the atomic write.
            ui::FileManager::createDirectory(path->parent_path());
            ui::FileManager::writeAtomically(*path, *data);
            // The file is read back before it is opened, so a failed write opens nothing.
            if (isReadableFile(path))
                lowerExtension(file->name().value_or("")) == "pdf" ? openPdf(file) : openDocument(file);
        }
        // The listed row holding this same file object gets its new and checked marks cleared
        // before the table reloads.
        if (dataList)
            for (const auto& row : *dataList)
                if (const auto* listed = std::any_cast<File>(&row); listed && *listed == file) {
                    file->setIsCheck(false);
                    file->setIsNew(false);
                }
        overScrollTableView->reloadData();
    }
    // Runs for every answer, failed or not, and ends the loading view that openFile started.
    stopLoadingView();
}
