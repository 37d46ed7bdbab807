#include "organisation/SearchViewController.h"

#include "core/ScreenFactory.h"

void SearchViewController::registerFactory() {
    ScreenFactory::shared().olderSearch = [] {
        auto screen = std::make_shared<SearchViewController>();

        return screen;
    };
}

void SearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
}
