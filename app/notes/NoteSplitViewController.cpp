/*
 * Shows a note's detail beside the list when "TO_OPEN_NOTE_DETAIL" arrives, reusing one detail
 * screen for every note.
 */
#include "notes/NoteSplitViewController.h"

#include "notes/NoteDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"

NoteSplitViewController::~NoteSplitViewController() {
    // The observer block is registered against this pointer, so it is removed here to stop the
    // center calling it later.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
}

void NoteSplitViewController::viewDidLoad() {
    ui::SplitViewController::viewDidLoad();
    setPreferredDisplayMode(ui::SplitDisplayMode::oneBesideSecondary);
    std::weak_ptr<NoteSplitViewController> weak =
        std::static_pointer_cast<NoteSplitViewController>(shared_from_this());
    ui::NotificationCenter::defaultCenter().addObserver(
        this, "TO_OPEN_NOTE_DETAIL", [weak](const ui::Notification& n) {
            auto self = weak.lock();
            if (!self || n.userInfo.empty())
                return;
            // A detail given by the owner is used as it is; otherwise one is made, shown once and
            // kept for later notes.
            if (!self->noteDetailViewController) {
                self->noteDetailViewController = std::make_shared<NoteDetailViewController>();
                self->showDetailViewController(self->noteDetailViewController);
            }
            self->noteDetailViewController->messageItem = n.userInfo;
            self->noteDetailViewController->setHidesBottomBarWhenPushed(true);
            // The request runs after messageItem is set, so it works on the note just received.
            self->noteDetailViewController->requestReadMessage();
        });
}
