/*
 * Shows one profile text for editing and hands the trimmed result to its delegate. The title is
 * set before the view appears and the content after it. Pressing return and tapping the confirm
 * button both lead to saveValue, which lowers the keyboard and defers the hand-over. handOverValue
 * then dismisses the editor and passes the index, 0 when unset, with the trimmed text.
 */
#include "profile/MemberProfileEditCellViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

MemberProfileEditCellViewController::MemberProfileEditCellViewController() {
    titleEditText->setDelegate(
        std::shared_ptr<ui::TextFieldDelegate>(alive_, static_cast<ui::TextFieldDelegate*>(this)));
    auto* raw = this;
    confirmButton->addTarget(
        alive_, [raw](ui::Control&, const ui::Event*) { raw->saveValue(); }, ui::ControlEvent::touchUpInside);
}

void MemberProfileEditCellViewController::viewWillAppear(bool animated) {
    EditBaseViewController::viewWillAppear(animated);
    titleTextView->setText(currentTitle.value_or(""));
    titleEditText->becomeFirstResponder();
}

void MemberProfileEditCellViewController::viewDidAppear(bool animated) {
    EditBaseViewController::viewDidAppear(animated);
    titleEditText->setText(currentContent.value_or(""));
}

bool MemberProfileEditCellViewController::textFieldShouldReturn(ui::TextField&) {
    saveValue();
    return true;
}

void MemberProfileEditCellViewController::saveValue() {
    titleEditText->resignFirstResponder();
    if (!delegate)
        return;
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The hand-over runs on a later main-loop turn, and the weak reference turns it into nothing
    // if the editor is freed first.
    ui::RunLoop::main().async([weak] {
        if (auto s = std::dynamic_pointer_cast<MemberProfileEditCellViewController>(weak.lock()))
            s->handOverValue();
    });
}

void MemberProfileEditCellViewController::handOverValue() {
    dismiss(true);
    if (delegate)
        delegate->onProfileEdited(currentIndex.value_or(0),
                                  ui::Text::trimWhitespaceAndNewlines(titleEditText->text()));
}
