#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatroom/files/FileInfoView.h"
#include "chatroom/files/FileListBars.h"
#include "entity/models/NoteMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/services/DocumentInteractionController.h"
#include "ui/base/TableBaseViewController.h"

// The attachments of a message, one row a file. A tapped file opens from the message's folder when
// it is there, else it is fetched into that folder first; pictures open in the image pager, which
// fetches them itself; a file not meant for phones is refused with a dialog.
class FileListViewController : public TableBaseViewController, public TcpReceiverDelegate {
  public:
    using FileInfoView = ::FileInfoView;
    using FileListTitleBar = ::FileListTitleBar;
    using FileListTabBar = ::FileListTabBar;
    using File = std::shared_ptr<RP_GetMessageListItem_File_R>;

    static constexpr const char* DEF_FILEINFOVIEW_NAME = "fileInfoView";
    static constexpr double rowHeightValue = 60;

    FileListViewController();

    std::optional<std::int64_t> msgId;
    std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> files;
    std::shared_ptr<FileListTitleBar> titleBar;
    std::shared_ptr<FileListTabBar> tabBar;
    std::shared_ptr<ui::DocumentInteractionController> documentController;

    virtual void openFile(const File& file);
    virtual void openPdf(const File& file);
    virtual void openDocument(const File& file);
    // Where the file lives on the device; none for a server name that is not a plain file name.
    std::optional<std::filesystem::path> attachmentPath(const RP_GetMessageListItem_File_R& file) const;

    void viewWillAppear(bool animated) override;
    double rowHeight(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;

  private:
    File fileAt(std::size_t row) const;
    // Every download has its own manager, kept until it has answered.
    std::vector<std::shared_ptr<FileDownLoadManager>> downloads_;
};
