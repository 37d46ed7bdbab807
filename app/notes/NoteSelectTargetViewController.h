/*
 * Declares the receiver picker of the note composer and the callback it reports to.
 * SendNoteViewController::toAddTarget copies its to and cc lists into toMemberList and
 * ccMemberList, sets itself as the weak delegate and presents the picker over its own screen. The
 * choice comes back through didSelectTargets, where the composer replaces both of its lists with
 * the two it is given and rewrites its name labels. Group receivers are not part of this exchange:
 * the composer keeps its group list as it was.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "entity/Fields.h"
#include "entity/Model.h"
#include "entity/models/OrganisationModels.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewDataSource.h"
#include "platform/uikit/CollectionViewDelegateFlowLayout.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewDataSource.h"
#include "platform/uikit/TableViewDelegate.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextFieldDelegate.h"
#include "ui/base/BaseVC.h"

// The note composer, told the chosen receivers.
class NoteSelectTargetViewControllerDelegate {
  public:
    virtual ~NoteSelectTargetViewControllerDelegate() = default;
    // The composer takes each list whole, so an empty list here clears that kind of receiver
    // there.
    virtual void didSelectTargets(const entity::ModelList<RP_DptUser_R>& toList,
                                  const entity::ModelList<RP_DptUser_R>& ccList) = 0;
};

// Chooses a note's to and cc receivers: members found by a keyword, ticked and switched between to
// and cc, shown as two rows of removable chips.
class NoteSelectTargetViewController : public BaseVC,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::TextFieldDelegate,
                                       public ui::CollectionViewDataSource,
                                       public ui::CollectionViewDelegateFlowLayout {
  public:
    std::shared_ptr<ui::View> panelV;
    std::shared_ptr<ui::Label> titleL;
    std::shared_ptr<ui::Button> closeBtn;
    std::shared_ptr<ui::Button> doneBtn;
    std::shared_ptr<ui::CollectionView> toMemberCV;
    std::shared_ptr<ui::CollectionView> ccMemberCV;
    std::shared_ptr<ui::TextField> searchTextTF;
    std::shared_ptr<ui::View> searchTextV;
    std::shared_ptr<ui::Button> searchBtn;
    std::shared_ptr<ui::Button> removeSearchBtn;
    std::shared_ptr<ui::TableView> searchedMemberTV;
    std::shared_ptr<ui::Label> ccMemberL;
    std::shared_ptr<ui::Label> toMemberL;
    std::shared_ptr<ui::Label> toCaptionL;
    std::shared_ptr<ui::Label> ccCaptionL;
    // Weak, so the picker never keeps the composer that presented it alive; if the composer is
    // gone, locking it yields nothing.
    std::weak_ptr<NoteSelectTargetViewControllerDelegate> noteSelectTargetViewControllerDelegate;
    // Members found by the last search.
    entity::ModelList<RP_DptUser_R> searchList;
    // Filled by the composer before the picker is shown, so a second opening starts from the
    // receivers already chosen.
    entity::ModelList<RP_DptUser_R> toMemberList;
    // Filled the same way as toMemberList; these members are sent as cc ids without the user type
    // the to ids carry.
    entity::ModelList<RP_DptUser_R> ccMemberList;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    virtual void searchMembers();
    virtual void updateMemberLists(const std::shared_ptr<RP_DptUser_R>& member);
    virtual void reloadMemberViews();
    virtual void updateSearchTextView();
    virtual void doneSelectMember();
    virtual void setupViews();
    void close();
    // Escape closes the picker as its close button does, choosing nothing.
    std::vector<ui::KeyCommand> keyCommands() override;
    void removeSearchText();
    void setSearchMemberChecked(int tag);
    void changeAddMemberType(int tag);
    void removeSelectedToMember(int tag);
    void removeSelectedCcMember(int tag);
    // The search's answer.
    void onSearchAnswer(const std::shared_ptr<Model>& answer);

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                   ui::CollectionViewFlowLayout& layout,
                                                   const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<NoteSelectTargetViewController> self();
    void updateCounts();
};
