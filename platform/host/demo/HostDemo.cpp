// A navigation controller with a label, a text field and a list of 50 rows, shown by the desktop
// host: try touches, scrolling, typing (with an input method) and snapshots before the app exists.
//
//   kavro-host-demo                                   a phone-sized window
//   KAVRO_DEVICE=tablet kavro-host-demo               a tablet-sized one
//   KAVRO_SNAPSHOT=demo.png KAVRO_EXIT_AFTER_SNAPSHOT=1 xvfb-run -a kavro-host-demo

#include <memory>
#include <string>

#include "platform/host/DesktopHost.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewCell.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"

namespace {

using namespace ui;

class DemoViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
  public:
    static constexpr int rowCount = 50;

    void viewDidLoad() override {
        setTitle("Host demo");
        auto root = view();
        root->setBackgroundColor(Color::whiteColor());

        label_ = std::make_shared<Label>();
        label_->setText("Kavro desktop host");
        label_->setFont(Font::boldSystemFont(20));
        label_->setTextColor(Color::fromWhite(0.1));
        root->addSubview(label_);

        field_ = std::make_shared<TextField>();
        field_->setPlaceholder("Type here");
        field_->setBorderStyle(TextBorderStyle::roundedRect);
        root->addSubview(field_);

        table_ = std::make_shared<TableView>();
        table_->registerCellFactory(
            "row", [] { return std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "row"); });
        auto self = std::dynamic_pointer_cast<DemoViewController>(shared_from_this());
        table_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
        table_->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
        root->addSubview(table_);
    }

    void viewDidLayoutSubviews() override {
        const Rect& b = view()->bounds();
        label_->setFrame({16, 16, b.width() - 32, 28});
        field_->setFrame({16, 56, b.width() - 32, 36});
        table_->setFrame({0, 104, b.width(), b.height() - 104});
    }

    long numberOfRowsInSection(TableView&, long) override { return rowCount; }

    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row", path);
        cell->textLabel()->setText("Row " + std::to_string(path.row + 1));
        return cell;
    }

    void didSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        label_->setText("Selected row " + std::to_string(path.row + 1));
        table.deselectRowAtIndexPath(path, true);
    }

  private:
    std::shared_ptr<Label> label_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<TableView> table_;
};

class DemoDelegate : public ApplicationDelegate {
  public:
    bool didFinishLaunchingWithOptions(Application&, const Dictionary&) override {
        window_ = std::make_shared<Window>();
        auto navigation = std::make_shared<NavigationController>(std::make_shared<DemoViewController>());
        navigation->navigationBar()->setBarTintColor(Color::fromRGB255(0, 92, 175));
        navigation->navigationBar()->titleLabel()->setTextColor(Color::whiteColor());
        window_->setRootViewController(navigation);
        window_->makeKeyAndVisible();
        return true;
    }

  private:
    std::shared_ptr<Window> window_;
};

}  // namespace

// The system libraries SDL loads for a display (X11, D-Bus, input methods) keep allocations for the
// life of the process; a sanitised build of this demo should not fail on them at exit.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main() {
    DesktopHost host(HostOptions::fromEnvironment());
    auto application = Application::shared();
    application->setDelegate(std::make_shared<DemoDelegate>());
    application->launch();
    return host.run();
}
