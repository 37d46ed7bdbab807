#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notes/NoteListSupport.h"
#include "notes/NoteListViews.h"
#include "platform/foundation/Notification.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"
#include "ui/popup/CommonDialog.h"

// The deleted-notes page of the notes tab: deleted notes of every box, twenty at a time and newest
// first, narrowed by period and keyword; ticked notes are restored together.
class DeletedNoteVC : public BaseVC,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::TextFieldDelegate,
                      public CommonDialogDelegate {
  public:
    ~DeletedNoteVC() override;

    NoteListViews views;
    bool moreDataPossible = true;
    int selectedDate = 2;
    int currentGroupId = NoteListSupport::allBoxes;
    NoteItems data;
    // The ticked notes' ids as decimal texts, in the order they were ticked.
    std::vector<std::string> selectedMsgIds;
    bool isPaging = false;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;

    void onSelectTab(const ui::Notification& notification);
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void makeDateFilterButtons();
    void updateKeywordView();
    void onClickInitSearch();
    void selectedDateFilter(int tag);
    void requestMessageList();
    void mergeMessages(const NoteItems& page, const std::string& key);
    void setSearchMemberChecked(int tag);
    void recoverMessages();
    void textFieldDidChange();
    void textFieldTouchDown();
    void closeSubMenu();
    void removeKeyword();
    void showFilterView();
    void goBackToDefaultNote();
    void toSendNote();
    void toOpenMenu();
    void showSearchEmptyToast();
    // Empties the list and asks for its first page; answers to earlier requests are then dropped.
    void freshSearch();

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void onDialogResult(int, int) override {}

  private:
    std::shared_ptr<DeletedNoteVC> self();
    void onAnswer(std::uint64_t generation, std::int32_t status, const std::optional<std::string>& code,
                  const std::optional<std::string>& data, const std::string& key);

    std::uint64_t searchGeneration_ = 0;
    bool observingTabs_ = false;
};
