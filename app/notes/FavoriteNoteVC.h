/*
 * Declares the favourites page, which acts as table data source, table delegate, text field
 * delegate and dialog delegate. The list state lives in data, the filter indexes and the paging
 * flags. The private generation counter lets answers from superseded searches be told apart.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "notes/NoteListSupport.h"
#include "notes/NoteListViews.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

// The favourites page of the notes tab: the user's starred notes of every box, twenty at a time and
// newest first, narrowed by type, period and keyword; the star takes a note out.
class FavoriteNoteVC : public BaseVC,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::TextFieldDelegate,
                       public CommonDialogDelegate {
  public:
    ~FavoriteNoteVC() override;

    NoteListViews views;
    // Set false when a page adds no notes and true when a page adds some; it gates
    // scroll-triggered paging.
    bool moreDataPossible = true;
    int currentGroupId = NoteListSupport::allBoxes;
    NoteItems data;
    bool isPaging = false;
    // The row of the last star tap. The removal itself finds the note by id.
    int selectedFavIdx = -1;
    // Index into typeFilterData; it is mapped to a message type only when a request is built.
    int selectedType = 0;
    // Index into dateFilterData. It starts at 2, the same value onClickInitSearch restores.
    int selectedDate = 2;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void onSelectTab(const ui::Notification& notification);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void textFieldTouchDown();
    void textFieldDidChange();
    void closeSubMenu();
    void updateKeywordView();
    void onClickInitSearch();
    void requestMessageList();
    void mergeMessages(const NoteItems& page, const std::string& key);
    void makeTypeFilterButtons();
    void makeDateFilterButtons();
    void selectedTypeFilter(int tag);
    void selectedDateFilter(int tag);
    void showFilterView(int tag);
    void setFavoriteStatus(int tag);
    void sendToDetail(int tag);
    void removeKeyword();
    void goBackToDefaultNote();
    void toSendNote();
    void toOpenMenu();
    // Empties the list and asks for its first page; answers to earlier requests are then dropped.
    void freshSearch();

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void onDialogResult(int, int) override {}

  private:
    std::shared_ptr<FavoriteNoteVC> self();
    void onListAnswer(std::uint64_t generation, std::int32_t status, const std::optional<std::string>& code,
                      const std::optional<std::string>& data, const std::string& key);
    void onRemoveAnswer(std::int64_t messageId, std::int32_t status, const std::optional<std::string>& code);

    // freshSearch bumps this counter, and any list answer carrying an older value is dropped.
    std::uint64_t searchGeneration_ = 0;
    // Set once the tab observer is added, so viewWillAppear adds it only once.
    bool observingTabs_ = false;
};
