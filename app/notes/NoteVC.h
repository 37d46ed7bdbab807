#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/TabBarController.h"

// The notes tab: three pages without a tab bar of their own (box list, deleted notes, favourites),
// switched by "CHANGE_NOTE_TAB"; it opens a note's detail on "TO_OPEN_NOTE_DETAIL".
class NoteVC : public ui::TabBarController {
  public:
    enum Page { boxList = 0, deleted = 1, favourites = 2 };

    // Makes core's main screen put this screen in its tab, and gives core the note screens it
    // opens itself.
    static void registerFactory();

    ~NoteVC() override;

    void viewDidLoad() override;
    void setUpTabs();
    // Phone: pushed onto this tab's navigation; tablet: the split screen's right side, cleared first.
    void openNoteDetail(const ui::Dictionary& userInfo);
};
