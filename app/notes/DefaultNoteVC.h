#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/BaseMainVC.h"
#include "entity/models/OrganisationModels.h"
#include "frameworks/bottomsheet/SheetPanelController.h"
#include "notes/NoteListSupport.h"
#include "notes/NoteListViews.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

// The box list of the notes tab: the notes of one box or category, twenty at a time and newest
// first, narrowed by type, period and keyword; it also builds the box table the drawer shows and
// opens the composer.
class DefaultNoteVC : public BaseVC,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::TextFieldDelegate,
                      public SheetPanelControllerDelegate,
                      public CommonDialogDelegate {
  public:
    // The box list whose view loaded last; the favourite and deleted pages reach the drawer and the
    // composer through it.
    static std::shared_ptr<DefaultNoteVC> current();
    static void setCurrent(std::shared_ptr<DefaultNoteVC> screen);

    ~DefaultNoteVC() override;

    NoteListViews views;
    std::shared_ptr<ui::RefreshControl> refreshControl = std::make_shared<ui::RefreshControl>();

    bool moreDataPossible = true;
    bool isLoading = false;
    int selectedType = 0;
    int selectedDate = 2;
    int currentGroupId = NoteListSupport::allBoxes;
    int selectedFavIdx = -1;
    NoteItems data;
    entity::ModelList<RP_MsgCatItem_R> catalogData;
    // The composer's panel while it is up.
    std::shared_ptr<SheetPanelController> sheetPanel;

    // --- life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- actions
    void refresh();
    void closeSubMenu();
    void textFieldTouchDown();
    void textFieldDidChange();
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void removeKeyword();
    void onClickInitSearch();
    void showFilterView(int tag);
    void selectedTypeFilter(int tag);
    void selectedDateFilter(int tag);
    void selectNoteType(int id, const std::string& title);
    void setFavoriteStatus(int tag);
    void sendToDetail(int tag);
    void toSendNote();
    void toOpenMenu();
    void dismissSheetPanel();
    void onClickBack();
    void onSelectTab(const ui::Notification& notification);
    void openSendNote(const std::optional<std::string>& content,
                      const entity::ModelList<RP_DptUser_R>& toList,
                      const entity::ModelList<RP_DptUser_R>& ccList,
                      const std::optional<entity::ModelList<RP_GetMessageListItem_File_R>>& files,
                      std::optional<std::int64_t> originMsgID);

    // --- list
    void updateKeywordView();
    // Empties the list and asks for its first page; answers to earlier requests are then dropped.
    void reloadFromStart();
    void reloadList();
    void requestMessageList();
    void requestCategoryList();
    void makeTypeFilterButtons();
    void makeDateFilterButtons();
    // The box table from the category answer: the seven fixed rows, then the categories by seq.
    void buildCatalog(const entity::ModelList<RP_MsgCatItem_R>& catItems);
    std::string keyword() const;

    // --- table, scrolling, panel, dialog
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<std::string> itemIdentifierForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void panelDidEndDragging(SheetPanelController& panel, ui::Point velocity) override;
    void onDialogResult(int, int) override {}

  private:
    std::shared_ptr<DefaultNoteVC> self();
    void observe();
    void onListAnswer(std::uint64_t generation, std::int32_t status, const std::optional<std::string>& code,
                      const std::optional<std::string>& data, const std::string& key);
    void onCategoryAnswer(std::int32_t status, const std::optional<std::string>& code,
                          const std::optional<std::string>& data);
    void onFavoriteAnswer(std::int64_t messageId, std::int32_t status, const std::optional<std::string>& code,
                          const std::optional<std::string>& data);
    void reloadRow(long row);

    std::uint64_t searchGeneration_ = 0;
    bool observing_ = false;
    bool observingTabs_ = false;
};
