// Capturing a run of message rows into one picture and sending it to a chosen room.
#include "chatroom/ChatRoomChooser.h"
#include "chatroom/ChatVC.h"
#include "core/AppFunc.h"
#include "platform/render/Image.h"
#include "platform/uikit/ModalKeys.h"
#include "ui/layout/ViewExtensions.h"

namespace {
constexpr const char* chooseFirstText = "캡처를 시작할 말풍선을 선택해주세요.";
constexpr const char* chooseRoomText = "전달 대상 선택 버튼을 선택해주세요.";
}  // namespace

void ChatVC::startCapture() {
    emoticonAreaV->setHidden(true);
    emoticonPreviewAreaV->setHidden(true);
    captureV->setHidden(false);
    lockB->setHidden(true);
    updateDownButton();
    captureRoomSelect->setEnabled(false);
    captureLB->setText(chooseFirstText);
    view()->setNeedsLayout();
    holdKeys(captureV, &ChatVC::cancelCapture);
}

// Rows can only be chosen while the capture bar is up. The first tap sets both ends. A tap outside
// the range extends it, and a tap inside moves the nearer end, with a tie moving the end. For
// example, with rows 3 to 9, tapping 5 gives 5-3=2 against 9-5=4, so the start moves to 5. Tapping
// 6 instead ties at 3 against 3, so the end becomes 6.
void ChatVC::selectCaptureRow(long r) {
    if (captureV->isHidden())
        return;
    if (captureStart < 0 || captureEnd < 0) {
        captureStart = captureEnd = r;
    } else if (r < captureStart) {
        captureStart = r;
    } else if (r > captureEnd) {
        captureEnd = r;
    } else if (r - captureStart < captureEnd - r) {
        captureStart = r;
    } else {
        captureEnd = r;
    }
    updateCaptureArea();
}

void ChatVC::clearCaptureChoice() {
    captureStart = captureEnd = -1;
    updateCaptureArea();
}

void ChatVC::cancelCapture() {
    captureV->setHidden(true);
    ui::ModalKeys::layerDidDisappear(*captureV);
    lockB->setHidden(false);
    updateDownButton();
    clearCaptureChoice();
}

// Every call first resets to the no-choice state, so any early return leaves nothing marked and
// the table scrollable.
void ChatVC::updateCaptureArea() {
    if (!captureArea)
        return;
    captureArea->setFrame({});
    setDashedBorder(*captureMaskV, true, {});
    captureRoomSelect->setEnabled(false);
    tableView->setScrollEnabled(true);
    captureLB->setText(chooseFirstText);
    if (captureStart < 0 || captureEnd < 0)
        return;
    auto first = tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(captureStart, 0));
    auto last = tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(captureEnd, 0));
    // If either end's cell cannot be had from the table, the choice is left unmarked and the room
    // button stays disabled.
    if (!first || !last)
        return;
    const ui::Rect top = first->frame();
    const ui::Rect bottom = last->frame();
    // The area runs from the top of the first cell to the bottom of the last. For example, a first
    // cell at y 100 and a last cell ending at 400 give an area at y 100 with height 300.
    const ui::Rect area{top.origin.x, top.origin.y, top.width(), bottom.maxY() - top.origin.y};
    captureArea->setFrame(area);
    // The mask's dashed border is drawn in the capture bar's coordinates, so the area's origin is
    // converted from the table's.
    const ui::Point origin = tableView->convertPointTo(area.origin, captureV.get());
    setDashedBorder(*captureMaskV, true, {origin.x, origin.y, area.width(), area.height()});
    captureRoomSelect->setEnabled(true);
    // Scrolling stays off while a range is marked, so the marked area keeps matching the cells'
    // frames.
    tableView->setScrollEnabled(false);
    captureLB->setText(chooseRoomText);
}

void ChatVC::captureAndChooseRoom() {
    auto picture = captureContent(*tableView, *captureArea);
    // If no picture comes back, capture mode stays as it was.
    if (!picture)
        return;
    captureImage = picture;
    // Capture mode ends; the picture goes on to the room chosen for it.
    cancelCapture();
    // The chooser holds only a weak reference, so a room closed meanwhile sends nothing.
    auto weak = weakSelf();
    auto onSelect = [weak](const std::string& chosen) {
        if (auto s = weak.lock())
            s->sendCapture(chosen);
    };
    std::shared_ptr<ui::ViewController> chooser;
    if (makeRoomChooser) {
        chooser = makeRoomChooser(onSelect);
    } else {
        auto least = std::make_shared<ChatRoomChooser>();
        least->onSelect = onSelect;
        chooser = least;
    }
    chooser->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    present(chooser, false);
}

// The chosen room is stored before the upload, so the upload's answer can find where the picture
// goes. The picture goes up in two sizes, 1024 and 120.
void ChatVC::sendCapture(const std::string& chosenRoomId) {
    if (!captureImage)
        return;
    captureRoomId = chosenRoomId;
    uploadPicture(AppFunc::resizeImage(captureImage, 1024), AppFunc::resizeImage(captureImage, 120),
                  "captureUpload");
}
