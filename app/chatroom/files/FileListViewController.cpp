#include "chatroom/files/FileListViewController.h"

#include "core/AppFunc.h"
#include "core/LocalizedMessage.h"
#include "platform/foundation/URL.h"
#include "platform/services/DocumentInteractionController.h"
#include "ui/layout/ControlHelper.h"

namespace {
constexpr const char* fileRowName = "fileRow";
}

FileListViewController::FileListViewController() {
    screenLayout->setBackgroundColor(ui::Color::fromRGB255(250, 250, 250));
    titleBar = std::make_shared<UIRelativeLayout>();
    titleBar->setBackgroundColor(ui::Color::fromRGB255(59, 89, 152));
    backButton = ControlHelper::createButton(*titleBar, false, false, false, false, false, std::nullopt,
                                             std::nullopt, AppFunc::loadBundleImage("navigation_prev.png"),
                                             nullptr, nullptr, nullptr, 50, 50, 0, 0, 0, 0, 14, std::nullopt);
    titleTextView =
        ControlHelper::createLabel(*titleBar, false, false, false, false, false, ui::Color::whiteColor(),
                                   std::nullopt, matchParentSize, 30, 10, 50, 50, 0, 18);
    titleTextView->setText(localizedMessage("TEXTMESSAGELOGDETAILATTACHFILE"));
    titleBar->addSubview(backButton);
    titleBar->addSubview(titleTextView);
    screenLayout->addParamsWithHeight(barHeight)->baseView = titleBar;
    screenLayout->addSubview(titleBar);
    if (auto params = findLayoutParams(screenLayout.get(), overScrollTableView.get()))
        params->topMargin = barHeight;
    overScrollTableView->registerClass<ui::TableViewCell>(fileRowName);
    backButton->addTarget(
        alive_, [this](ui::Control&, const ui::Event*) { dismiss(true); }, ui::ControlEvent::touchUpInside);
}

void FileListViewController::viewDidLoad() {
    TableBaseViewController::viewDidLoad();
    dataList = std::make_shared<ListRows>();
    if (files)
        for (const auto& file : *files)
            dataList->push_back(file);
    overScrollTableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> FileListViewController::cellForRow(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    if (!dataList || indexPath.row >= static_cast<long>(dataList->size()))
        return TableBaseViewController::cellForRow(tableView, indexPath);
    auto cell = tableView.dequeueReusableCellWithIdentifier(fileRowName, indexPath);
    const auto& file = std::any_cast<const std::shared_ptr<RP_GetMessageListItem_File_R>&>(
        (*dataList)[static_cast<std::size_t>(indexPath.row)]);
    cell->textLabel()->setText(file->name().value_or(""));
    return cell;
}

void FileListViewController::selectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    if (!dataList || indexPath.row >= static_cast<long>(dataList->size()))
        return;
    openFile(*std::any_cast<const std::shared_ptr<RP_GetMessageListItem_File_R>&>(
        (*dataList)[static_cast<std::size_t>(indexPath.row)]));
}

void FileListViewController::openFile(const RP_GetMessageListItem_File_R& file) {
    if (!file.isMobile()) {
        showToast(localizedMessage("TOASTWARNINGNOTMOBILEFILE"), ui::Color::fromRGBA(0, 0, 0, 0.8),
                  ui::Color::whiteColor(), 2.5f);
        return;
    }
    if (!downloadManager)
        downloadManager = std::make_shared<FileDownLoadManager>();
    auto receiver = std::dynamic_pointer_cast<TcpReceiverDelegate>(sharedController());
    startLoadingView();
    downloadManager->requestImage(receiver, file.name(), file.size(), std::nullopt,
                                  FileDownLoadManager::destMessage, msgId, std::nullopt,
                                  RequestKey(file.name().value_or("")));
}

void FileListViewController::responseTcpData(std::int32_t status, std::int32_t,
                                             const std::optional<std::string>& responseCode,
                                             const std::optional<std::string>&, bool,
                                             const std::optional<std::string>&,
                                             const RequestKey& requestKey) {
    stopLoadingView();
    if (status != 0 || responseCode != "svok") {
        showErrorDialog(status);
        return;
    }
    auto path = FileDownLoadManager::cachedFilePath(requestKey.asString(), std::nullopt,
                                                    FileDownLoadManager::destMessage, msgId);
    if (!path)
        return;
    auto opener =
        ui::DocumentInteractionController::interactionControllerWithURL(ui::URL::fileURL(path->string()));
    opener->presentOpenInMenuFromRect(view()->bounds(), view(), true);
}
