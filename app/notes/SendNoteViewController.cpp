#include "notes/SendNoteViewController.h"

void SendNoteViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
