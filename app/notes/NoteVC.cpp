#include "notes/NoteVC.h"

#include "core/ScreenFactory.h"

void NoteVC::registerFactory() {
    ScreenFactory::shared().tabScreens[2] = [] { return std::make_shared<NoteVC>(); };
}

void NoteVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
