#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "entity/models/NoteMessageModels.h"
#include "frameworks/communication/FileDownLoadManager.h"
#include "frameworks/communication/TcpReceiverDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "ui/base/TableBaseViewController.h"
#include "ui/layout/UIRelativeLayout.h"

// The attachments of a message, one row a file: a tapped file is fetched into the message files
// and opened; a file not meant for phones is refused with a warning.
class FileListViewController : public TableBaseViewController, public TcpReceiverDelegate {
  public:
    static constexpr double barHeight = 50;

    FileListViewController();

    std::optional<std::int64_t> msgId;
    std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> files;
    std::shared_ptr<UIRelativeLayout> titleBar;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleTextView;
    std::shared_ptr<FileDownLoadManager> downloadManager;

    virtual void openFile(const RP_GetMessageListItem_File_R& file);

    void viewDidLoad() override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                  const ui::IndexPath& indexPath) override;
    void selectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void responseTcpData(std::int32_t status, std::int32_t requestType,
                         const std::optional<std::string>& responseCode,
                         const std::optional<std::string>& data, bool isCached,
                         const std::optional<std::string>& cacheKey, const RequestKey& requestKey) override;
};
