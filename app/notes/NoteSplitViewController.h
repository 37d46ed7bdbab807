#pragma once

#include <memory>

#include "platform/uikit/SplitViewController.h"

class NoteDetailViewController;

// A list beside a note's detail; "TO_OPEN_NOTE_DETAIL" puts the note into the detail. Without a
// detail given by its owner it makes and shows one of its own.
class NoteSplitViewController : public ui::SplitViewController {
  public:
    ~NoteSplitViewController() override;

    std::shared_ptr<ui::ViewController> masterViewController;
    std::shared_ptr<NoteDetailViewController> noteDetailViewController;

    void viewDidLoad() override;
};
